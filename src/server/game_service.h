#pragma once

#include "server/endpoints.h"

#include <map>
#include <mutex>

namespace vm::server {

struct Request {
    std::string path;
    Bytes body;
    std::string signature;
    std::string sessionId;
};

struct Reply {
    int status = 200;
    /// A BSON document, or the message of a refusal.
    Bytes body;
    std::string signature;
};

/// The game server without its sockets: checks a request's session and signature, and answers it in one transaction.
class GameService {
public:
    static constexpr std::size_t MaxBodySize = 8 << 20;

    GameService(const Path& dataFolder, std::string signingKey);

    /// Any thread may call it, and it never throws.
    Reply Handle(const Request& request);
    static std::vector<std::string> Endpoints();

private:
    Reply Answer(const Request& request);
    std::string OpenSession(Session session);

    std::mutex _mutex;
    Database _database;
    std::string _signingKey;
    /// Only in memory: after a restart the clients are refused once and log in again.
    std::map<std::string, Session> _sessions;
};

} // namespace vm::server
