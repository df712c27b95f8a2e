#include "server/game_service.h"

#include "base/crypto.h"
#include "base/log.h"
#include "base/record.h"
#include "base/text.h"
#include "kit/client/envelope.h"

namespace vm::server {
namespace {

constexpr std::size_t MaxMembers = 1024;

/// A request's work, its record already read from the body.
using Work = std::function<Json(Context&)>;
using Endpoint = Work (*)(const Json&);

/// Their transactions only read, so that they go side by side with each other and with one that writes. Should one
/// have to write after all, when a season ends, SQLite may refuse it with a busy error: the 503 makes the client try
/// again.
bool IsReading(const std::string& path) {
    static const std::set<std::string, std::less<>> reading = {
        "gettime",          "games/load",   "games/get-game", "games/check-game-actuality",
        "admin/last-saves", "admin/search", "admin/load"};
    return reading.contains(path);
}

template <class Response, class Body>
Work Prepare(Response (*handler)(Context&, const Body&), const Json& body) {
    return [handler, request = FromJson<Body>(body)](Context& context) {
        Response response = handler(context, request);
        if constexpr (std::derived_from<Response, kit::BaseResponse>)
            response.Time = context.now;
        return ToJson(response);
    };
}

template <auto Handler>
Work Serve(const Json& body) {
    return Prepare(Handler, body);
}

const OrderedMap<std::string, Endpoint>& Routes() {
    static const OrderedMap<std::string, Endpoint> routes = {
        {"hello", Serve<Hello>},
        {"gettime", Serve<GetTime>},
        {"setsocialid", Serve<SetSocialId>},
        {"set-nickname", Serve<SetNickname>},
        {"games/load", Serve<LoadGame>},
        {"games/save", Serve<SaveGame>},
        {"games/get-game", Serve<GetGame>},
        {"games/check-game-actuality", Serve<CheckGameActuality>},
        {"event-system/get-user-events", Serve<GetUserEvents>},
        {"event-system/set-event-status", Serve<FinishEvent>},
        {"event-system/process-global-event", Serve<FinishGlobalEvent>},
        {"deep-links/process-deep-link", Serve<RedeemCode>},
        {"deep-links/set-deep-link-event-status", Serve<FinishDeepLinkEvent>},
        {"raitings/get-room", Serve<GetRoom>},
        {"raitings/set-points", Serve<SetPoints>},
        {"raitings/get-detailed-user-info", Serve<GetDetailedInfo>},
        {"admin/last-saves", Serve<ListAdminSaves>},
        {"admin/search", Serve<SearchAdminSaves>},
        {"admin/save", Serve<StoreAdminSave>},
        {"admin/load", Serve<LoadAdminSave>},
        {"admin/raitings-adjust-hours", Serve<AdjustRatingHours>},
    };
    return routes;
}

/// Records are matched member by member, which a huge document would make very slow. Every text must be UTF-8, or a
/// strict reader could not read the saves and replies that carry it on.
void CheckMembers(const Json& value, const std::string& where) {
    if ((value.IsObject() ? value.AsObject().size() : value.IsArray() ? value.AsArray().size() : 0) > MaxMembers)
        throw Refusal("The request has too many members", 413);
    if (value.IsString() && !IsUtf8(value.AsString()))
        throw Refusal(fmt::format("The text of \"{}\" is not UTF-8", where));
    if (value.IsObject())
        for (const auto& [name, member] : value.AsObject()) {
            if (!IsUtf8(name))
                throw Refusal(where.empty() ? "A name in the request is not UTF-8"
                                            : fmt::format("A name in \"{}\" is not UTF-8", where));
            CheckMembers(member, where.empty() ? name : where + '.' + name);
        }
    if (value.IsArray())
        for (std::size_t i = 0; i < value.AsArray().size(); ++i)
            CheckMembers(value.AsArray()[i], fmt::format("{}.{}", where, i));
}

/// A reply holds at most this much besides a game: a hello's settings, the events waiting, a room of rivals.
constexpr std::int64_t ReplyMargin = 64 << 10;

/// Known before the work, so that the memory for it can be held first: a game's reply is as large as the game.
std::int64_t ReplySizeAtMost(const std::string& path, Database& database, const Session& session) {
    if (!GameService::MayAnswerWithAGame(path))
        return ReplyMargin;
    if (path == "games/load" || path == "games/save")
        return StoredGameSize(database, session.player) + ReplyMargin;
    return MaxGameSize + ReplyMargin;
}

} // namespace

std::string GameService::EndpointOf(std::string_view path) {
    return Trim(path, "/");
}

bool GameService::MayAnswerWithAGame(std::string_view path) {
    static const std::set<std::string, std::less<>> withAGame = {"games/load", "games/save", "games/get-game",
                                                                 "admin/load"};
    return withAGame.contains(EndpointOf(path));
}

namespace {

/// Such as a full disk. This status makes the client keep its request.
Reply Unavailable(const Request& request, const std::exception& error) {
    Log::Error("The server failed at {}: {}", request.path, error.what());
    return {503, ToBytes("The server cannot answer now")};
}

} // namespace

GameService::GameService(const Path& dataFolder, std::string signingKey)
    : _dataFolder(dataFolder), _signingKey(std::move(signingKey)) {
    // The first one makes the database, so that a fault shows here and not at the first request.
    _databases.push_back(std::make_unique<Database>(_dataFolder));
}

std::vector<std::string> GameService::Endpoints() {
    std::vector<std::string> paths;
    for (const auto& route : Routes())
        paths.push_back(route.first);
    return paths;
}

Reply GameService::Handle(const Request& request, const Reserve& reserve) {
    try {
        std::unique_ptr<Database> database = TakeDatabase();
        Reply reply = AnswerOrRefuse(request, *database, reserve);
        GiveBack(std::move(database));
        return reply;
    } catch (const std::exception& error) {
        return Unavailable(request, error);
    }
}

Reply GameService::Busy() {
    return {503, ToBytes("The server is busy; try again in a moment")};
}

Reply GameService::AnswerOrRefuse(const Request& request, Database& database, const Reserve& reserve) {
    try {
        return Answer(request, database, reserve);
    } catch (const Refusal& refusal) {
        return {refusal.status, ToBytes(refusal.what())};
    } catch (const ParseError& error) {
        return {400, ToBytes(error.what())};
    } catch (const std::exception& error) {
        return Unavailable(request, error);
    }
}

Reply GameService::Answer(const Request& request, Database& database, const Reserve& reserve) {
    const std::string path = EndpointOf(request.path);
    const Endpoint endpoint = Routes().ValueOr(path);
    if (!endpoint)
        throw Refusal("There is no such endpoint", 404);
    if (request.body.size() > MaxBodySize)
        throw Refusal("The request is too large", 413);

    const bool isHello = path == "hello";
    const std::string sessionId = isHello ? "" : request.sessionId;
    if (!kit::IsSignedBy(_signingKey, request.body, sessionId, request.signature))
        throw Refusal("The signature is wrong; does the game have this server's signing key?", 401);
    std::optional<Session> session = isHello ? Session{} : FindSession(sessionId);
    if (!session)
        return {403, ToBytes("The session is unknown")};

    // Read before the transaction, and its tree let go before the work: a large save is held in memory once more, not
    // twice, and the writer's turn is not spent reading it.
    const Work work = [&] {
        const Json body = Json::ParseBson(request.body);
        CheckMembers(body, "");
        return endpoint(body);
    }();
    if (reserve && !reserve(ReplySizeAtMost(path, database, *session)))
        return Busy();
    Json response;
    const auto transaction = [&](bool writes) {
        database.Transaction(
            [&] {
                Context context{database, *session, Clock::Now() + TimeSpan{database.Setting(ClockOffsetSetting)},
                                request.address};
                SettleSeasons(context);
                response = work(context);
            },
            writes);
    };
    if (IsReading(path)) {
        transaction(false);
    } else {
        const WriteTurns::Turn turn = _writeTurns.Take(request.body.size() > LargeBody);
        transaction(true);
    }
    if (isHello)
        response.Set("sid", OpenSession(std::move(*session)));
    else
        KeepSession(sessionId, *session);

    Reply reply{.body = response.ToBson()};
    reply.signature = kit::SignRequest(_signingKey, reply.body, sessionId);
    return reply;
}

std::string GameService::OpenSession(Session session) {
    const std::scoped_lock lock(_sessionsMutex);
    std::erase_if(_sessions, [&](const auto& entry) { return entry.second.player == session.player; });
    return _sessions.emplace(ToHex(SecureRandomBytes(24)), std::move(session)).first->first;
}

std::optional<Session> GameService::FindSession(const std::string& id) {
    const std::scoped_lock lock(_sessionsMutex);
    const auto found = _sessions.find(id);
    return found == _sessions.end() ? std::nullopt : std::optional(found->second);
}

void GameService::KeepSession(const std::string& id, const Session& session) {
    const std::scoped_lock lock(_sessionsMutex);
    // Of two requests of one session at once, the one that has sent the newer events counts.
    if (const auto found = _sessions.find(id); found != _sessions.end())
        found->second.lastEventSent = std::max(found->second.lastEventSent, session.lastEventSent);
}

std::unique_ptr<Database> GameService::TakeDatabase() {
    {
        const std::scoped_lock lock(_databasesMutex);
        if (!_databases.empty()) {
            std::unique_ptr<Database> database = std::move(_databases.back());
            _databases.pop_back();
            return database;
        }
    }
    return std::make_unique<Database>(_dataFolder);
}

void GameService::GiveBack(std::unique_ptr<Database> database) {
    const std::scoped_lock lock(_databasesMutex);
    _databases.push_back(std::move(database));
}

} // namespace vm::server
