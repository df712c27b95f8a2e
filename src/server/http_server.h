#pragma once

#include "base/files.h"

#include <functional>
#include <memory>

namespace vm::server {

class GameService;

/// The game server, listening on threads of its own for as long as this exists.
class HttpServer {
public:
    struct Options {
        /// Holds the database and signing.key.
        Path dataFolder;
        std::string host = "127.0.0.1";
        /// 0 takes a free one.
        int port = 0;
        /// Both are needed for TLS, and TLS is needed for any host but loopback.
        Path certificate;
        Path privateKey;
        /// Called on the thread that is about to answer a request, with its endpoint, so that a test can hold it.
        std::function<void(std::string_view endpoint)> beforeWork;
    };

    /// Throws if it cannot listen.
    explicit HttpServer(const Options& options);
    /// Ends every connection at once.
    ~HttpServer();

    /// Takes no more connections, and returns once those open have been answered, each within its deadlines.
    void Stop();

    int Port() const { return _port; }
    const std::string& Url() const { return _url; }
    const std::string& SigningKey() const { return _signingKey; }

    /// The sockets and threads, known only to the server's own source.
    struct Core;

private:
    std::string _signingKey;
    std::unique_ptr<GameService> _service;
    std::unique_ptr<Core> _core;
    int _port = 0;
    std::string _url;
};

} // namespace vm::server
