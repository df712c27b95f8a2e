#pragma once

#include "server/endpoints.h"
#include "server/write_turns.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace vm::server {

struct Request {
    std::string path;
    Bytes body;
    std::string signature;
    std::string sessionId;
    /// Whom the connection counts against, as the sockets' limits name it; empty for a caller without sockets.
    std::string address;
};

struct Reply {
    int status = 200;
    /// A BSON document, or the message of a refusal.
    Bytes body;
    std::string signature;
};

/// The game server without its sockets: checks a request's session and signature, and answers it in one transaction.
/// Requests are answered side by side, each on a database connection of its own.
class GameService {
public:
    static constexpr std::size_t MaxBodySize = 8 << 20;
    /// A body past this, such as a save of a late game, takes long to work on and its copies are large.
    static constexpr std::size_t LargeBody = 64 << 10;

    /// Asked, before any work is done, to hold the memory that the reply may take. A no refuses the request with 503,
    /// so that a request that the client is told to send again has changed nothing.
    using Reserve = std::function<bool(std::int64_t replySize)>;

    GameService(const Path& dataFolder, std::string signingKey);

    /// Any thread may call it, and it never throws.
    Reply Handle(const Request& request, const Reserve& reserve = {});
    static std::vector<std::string> Endpoints();
    static Reply Busy();
    /// The endpoint that a request's path names, however the client spelt it: "/games/load" is "games/load".
    static std::string EndpointOf(std::string_view path);
    /// Whether the reply to a request on this path may carry a whole game, and so may take long to make.
    static bool MayAnswerWithAGame(std::string_view path);

private:
    Reply AnswerOrRefuse(const Request& request, Database& database, const Reserve& reserve);
    Reply Answer(const Request& request, Database& database, const Reserve& reserve);
    std::string OpenSession(Session session);
    std::optional<Session> FindSession(const std::string& id);
    void KeepSession(const std::string& id, const Session& session);
    std::unique_ptr<Database> TakeDatabase();
    void GiveBack(std::unique_ptr<Database> database);

    Path _dataFolder;
    std::string _signingKey;
    std::mutex _databasesMutex;
    /// Those that no request uses now.
    std::vector<std::unique_ptr<Database>> _databases;
    WriteTurns _writeTurns;
    std::mutex _sessionsMutex;
    /// Only in memory: after a restart the clients are refused once and log in again.
    std::map<std::string, Session> _sessions;
};

} // namespace vm::server
