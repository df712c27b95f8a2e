#pragma once

#include "base/files.h"
#include "kit/settings.h"

#include <memory>

namespace vm::server {

class HttpServer;
class Operator;

/// What a running game needs around it: the lock on its data folder and a server to talk to, which is its own, on a
/// free loopback port, unless another is named. Make it before Quorvane::Start(host.Settings()) and keep it until after
/// Quorvane::Stop.
class GameHost {
public:
    struct Options {
        /// Another server's origin. Its key is read from `signingKeyFile`, by default signing.key in the data folder.
        std::string serverUrl;
        Path signingKeyFile;
        Path caFile;
    };

    /// Uses Paths::UserData(). Throws an Error that a player can understand if another game is using the folder.
    explicit GameHost(const Options& options);
    GameHost();
    ~GameHost();

    kit::QuorvaneSettings Settings() const { return _settings; }
    /// Mail, promo codes and admins of the game's own server; throws if it uses another.
    Operator GetOperator() const;

private:
    FileLock _lock;
    kit::QuorvaneSettings _settings;
    std::unique_ptr<HttpServer> _server;
};

} // namespace vm::server
