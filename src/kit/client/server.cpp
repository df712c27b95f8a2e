/*
 * Turns each public operation into a request record, a path and a reply callback, and hands them
 * to the one ServerClient kept in KitState. Requests go through the local Send, which copes with a
 * client that does not exist yet or a kit that was not started. Replies reach the caller whole, or
 * cut down to one member by Only. Server holds no state of its own: session, clock and admin mode
 * are asked of the client at each call, so the answers can change from one call to the next.
 */
#include "kit/client/server.h"

#include "base/log.h"
#include "kit/kit_state.h"
#include "kit/social.h"

namespace vm::kit {
namespace {

// Returns a reference to the optional itself, so each use sees whether the client exists at that
// moment. Test it before using the arrow.
std::optional<ServerClient>& Client() {
    return KitState::Get().client;
}

// With a client the request goes to it at once. If only the kit exists, copies of the arguments
// wait for WhenInitialized, and this function then runs again and tests anew. With neither,
// onError gets a ConnectionError through StartInNextFrames, not inside the caller's own call; its
// answer is ignored there, so nothing is retried. Reply is deduced only from a real ReplyCallback,
// so callers that pass a lambda must name it.
template <class Reply, class Request>
void Send(std::string path, const Request& request, ReplyCallback<Reply> callback, ErrorCallback onError = {},
          std::optional<RequestId> id = {}) {
    if (Client())
        Client()->SendRequestToServer(std::move(path), request, std::move(callback), std::move(onError), id);
    else if (KitState::Get().exists)
        Quorvane::WhenInitialized([=] { Send(path, request, callback, onError, id); });
    else if (onError)
        Quorvane::StartInNextFrames([onError] { onError({ServerErrorKind::ConnectionError}); }, 1);
}

/// Hands the caller one member of the reply.
template <class Reply, class Member, class Callback>
ReplyCallback<Reply> Only(Member Reply::* member, Callback callback) {
    // The callback receives a reference into the reply, so it must copy whatever it wants to keep
    // after returning.
    return [member, callback = std::move(callback)](const Reply& reply) { callback(reply.*member); };
}

// Calling an empty std::function throws, so the check lets callers pass no action.
ReplyCallback<EmptyResponse> OnEmptyResponse(std::function<void()> action) {
    return [action = std::move(action)](const EmptyResponse&) {
        if (action)
            action();
    };
}

} // namespace

// Joins kind, status and message with colons: a protocol error with status 404 and message "gone"
// gives "ProtocolError:404:gone". Every other kind is printed as ConnectionError.
std::string ServerError::ToString() const {
    return fmt::format("{}:{}:{}", Kind == ServerErrorKind::ProtocolError ? "ProtocolError" : "ConnectionError",
                       HttpStatus, Message);
}

// The post-increment hands out the current number and leaves the next one in KitState, so
// numbering does not depend on a particular client.
RequestId RequestId::GetNext() {
    return {KitState::Get().nextRequestId++};
}

bool Server::Exists() {
    return Client().has_value();
}

// Can turn false again, since a lost session clears the id until the next hello is answered.
bool Server::IsInitialized() {
    return Client() && Client()->SID();
}

// With a session the callback runs inside this call. Otherwise it waits in KitState, which works
// even before there is a client, and the next hello reply runs it once.
void Server::Config(std::function<void(const Json&)> callback) {
    IsInitialized() ? callback(Client()->Config()) : KitState::Get().onConfig.push_back(std::move(callback));
}

void Server::GetSessionId(std::function<void(const std::string&)> callback) {
    // The id is read when the answer is given, not when it is asked for. The empty error handler
    // passed to AfterHello keeps the question queued through failed hellos.
    const auto answer = [callback] { callback(Client()->SID().value_or("")); };
    Quorvane::WhenInitialized([answer] { IsInitialized() ? answer() : Client()->AfterHello(answer, {}); });
}

bool Server::UseDevelServer() {
    return KitState::Get().useDevelServer;
}

void Server::SetUseDevelServer(bool use) {
    // The flag is stored before the list restarts, because ServerClient::Addresses reads it to
    // choose between the lists. Setting the same value again does nothing.
    if (std::exchange(KitState::Get().useDevelServer, use) != use && Client())
        Client()->RestartAddressList();
}

const AdminRequestsImpl* Server::AdminRequests() {
    static const AdminRequestsImpl requests;
    return Client() && Client()->IsAdminSession() ? &requests : nullptr;
}

void Server::RenewSession() {
    // Before the first hello there is nothing to renew. The old session stays in use until the new
    // reply replaces it.
    if (Client() && Client()->HelloSended())
        Client()->SendHello();
}

DateTime Server::CurrentTime() {
    return IsServerTimeReady() ? Client()->TimeSynchronizer()->CurrentTime() : Clock::Now();
}

// The first hello reply creates the synchronizer, and losing the session does not remove it, so
// this can be true while IsInitialized is false.
bool Server::IsServerTimeReady() {
    return Client() && Client()->TimeSynchronizer();
}

// Without a session delaySeconds is not used: the action joins the queue behind the hello. onError
// matters only on that path.
void Server::TryLater(std::function<void()> action, double delaySeconds, ErrorCallback onError) {
    if (IsInitialized())
        Client()->RunLater(delaySeconds, std::move(action));
    else if (Client())
        Client()->AfterHello(std::move(action), std::move(onError));
}

void Server::SendGetTimeRequest(ReplyCallback<GetTimeResponse> callback, ErrorCallback onError) {
    Send("/gettime", EmptyRequest{Clock::Now()}, std::move(callback), std::move(onError));
}

bool Server::SetSocialId(std::optional<std::string> socialId,
                         std::function<void(bool, const std::optional<GameSave>&)> onSocialIdChanged,
                         ErrorCallback onError) {
    if (!Client() || !Client()->HelloSended())
        return false;
    Log::Info("[Quorvane] setSocialId: {}", socialId.value_or(""));
    const auto onReply = [onSocialIdChanged](const OnSetSocialIdPacket& reply) {
        // The or means a reply can add admin mode but not withdraw it. AdminRequests looks at the
        // client's session instead, which is marked as admin by a hello; RenewSession asks for
        // one.
        Quorvane::SetIsAdmin(Quorvane::IsAdmin() || reply.admin);
        if (onSocialIdChanged)
            onSocialIdChanged(reply.game_changed, reply.game);
    };
    const SetSocialIdPacket request{Clock::Now(), std::move(socialId), SocialManager::SocialPlatform()};
    Send<OnSetSocialIdPacket>("setsocialid", request, onReply, std::move(onError));
    return true;
}

void Server::ChangeNickname(std::string nickname, std::function<void(bool)> callback, ErrorCallback onError) {
    Send("/set-nickname", ChangeNicknameRequest{std::move(nickname)},
         Only(&ChangeNicknameResponse::result, std::move(callback)), std::move(onError));
}

// The social id and the admin flag are read inside the deferred lambda, so the request describes
// the player as of the time it is sent, not the time LoadGame was called.
void Server::LoadGame(ReplyCallback<GameInfo> callback, ErrorCallback onError, bool requestUserEvents,
                      bool requestNickname) {
    Quorvane::WhenInitialized([=] {
        Log::Info("[LoadGame] try load game_save");
        const std::optional<std::string> socialId = SocialManager::SocialId();
        const ReqLoadGame request{.social_id = socialId,
                                  .filesystem_version = FSMeta::FS_VERSION,
                                  .timestamp = Clock::Now(),
                                  .request_user_events = requestUserEvents,
                                  .request_nickname = requestNickname,
                                  .useless = fmt::format("{};{};{}", BoolText(requestUserEvents),
                                                         BoolText(Quorvane::IsAdmin()), socialId.value_or(""))};
        const auto onReply = [callback](const RespLoadGame& reply) {
            callback({reply.game, reply.nickname, reply.user_events});
        };
        Send<RespLoadGame>("games/load", request, onReply, onError);
    });
}

// The caller supplies the request number, and ServerClient::Post makes up a number only when none
// is set, so this one stays on each attempt.
void Server::SaveGame(const ReqSaveGame& request, RequestId id, ReplyCallback<RespSaveGame> callback,
                      ErrorCallback onError) {
    Log::Info("Save Game with id: {}", GuidExt::Stringify(request.game_id));
    Send("games/save", request, std::move(callback), std::move(onError), id);
}

void Server::GetGame(std::string gameId, ReplyCallback<std::optional<GameSave>> callback, ErrorCallback onError) {
    Send("games/get-game", GetGameRequest{std::move(gameId), Clock::Now()},
         Only(&GetGameResponse::Game, std::move(callback)), std::move(onError));
}

void Server::CheckGameActuality(std::int64_t progress, std::int64_t saveCounter, std::function<void(bool)> callback,
                                ErrorCallback onError) {
    Send("games/check-game-actuality", CheckGameActualityRequest{progress, saveCounter},
         Only(&CheckGameActualityResponse::IsActual, std::move(callback)), std::move(onError));
}

void Server::RaitingsGetRoom(std::string kind, std::optional<int> power,
                             ReplyCallback<RaitingsGetRoomResponse> callback, ErrorCallback onError) {
    // The last value tests whether power is present, not what it is: no power gives lazy true,
    // while a power of 0 or 5 gives lazy false.
    Send("/raitings/get-room", RaitingsGetRoomRequest{std::move(kind), power, !power}, std::move(callback),
         std::move(onError));
}

void Server::RaitingsSetPoints(std::string kind, std::optional<int> power, int points, std::optional<Bytes> data,
                               ReplyCallback<RaitingsSetPointsResponse> callback, ErrorCallback onError) {
    Send("/raitings/set-points", RaitingsSetPointsRequest{std::move(kind), power, points, std::move(data)},
         std::move(callback), std::move(onError));
}

// A reply without info still counts as success and passes an empty optional to the callback.
void Server::RaitingsGetDetailedInfo(std::string kind, Guid userId, ReplyCallback<std::optional<Bytes>> callback,
                                     ErrorCallback onError) {
    Send("/raitings/get-detailed-user-info", RaitingsGetDetailedInfoRequest{std::move(kind), userId},
         Only(&RaitingsGetDetailedInfoResponse::info, std::move(callback)), std::move(onError));
}

void Server::SendProcessDeepLinkRequest(const ProcessDeepLinkRequest& request,
                                        ReplyCallback<ProcessDeepLinkResponse> callback, ErrorCallback onError) {
    Send("deep-links/process-deep-link", request, std::move(callback), std::move(onError));
}

void Server::SendSetDeepLinkEventStatusRequest(const SetDeepLinkEventStatusRequest& request,
                                               ReplyCallback<EmptyResponse> callback, ErrorCallback onError) {
    Send("deep-links/set-deep-link-event-status", request, std::move(callback), std::move(onError));
}

void Server::SendGetUserEventsRequest(const GetUserEventsRequest& request,
                                      ReplyCallback<GetUserEventsResponse> callback, ErrorCallback onError) {
    Send("event-system/get-user-events", request, std::move(callback), std::move(onError));
}

void Server::SendSetEventStatusRequest(const SetEventStatusRequest& request, ReplyCallback<EmptyResponse> callback,
                                       ErrorCallback onError) {
    Send("event-system/set-event-status", request, std::move(callback), std::move(onError));
}

void Server::SendProcessGlobalEventRequest(const ProcessGlobalEventRequest& request,
                                           ReplyCallback<EmptyResponse> callback, ErrorCallback onError) {
    Send("event-system/process-global-event", request, std::move(callback), std::move(onError));
}

// Like the other admin requests, it passes no error handler, so the caller is not told of a
// failure.
void AdminRequestsImpl::GetLastSaves(ReplyCallback<std::vector<SaveMeta>> callback, int count) const {
    Log::Info("GetLastSaves");
    Send("/admin/last-saves", LastSavesReq{Clock::Now(), count}, Only(&Saves::saves, std::move(callback)));
}

void AdminRequestsImpl::SearchSaves(std::string pattern, ReplyCallback<std::vector<SaveMeta>> callback) const {
    Send("/admin/search", SearchSavesReq{Clock::Now(), std::move(pattern)}, Only(&Saves::saves, std::move(callback)));
}

void AdminRequestsImpl::SaveSave(std::string name, std::string comment, Bytes data,
                                 std::function<void()> callback) const {
    Log::Info("SaveSave");
    Send("/admin/save", SaveReq{Clock::Now(), std::move(name), std::move(comment), std::move(data)},
         OnEmptyResponse(std::move(callback)));
}

// The lambda type cannot be matched to a ReplyCallback, so Save is named explicitly.
void AdminRequestsImpl::LoadSave(Bytes id, ReplyCallback<Bytes> callback) const {
    Send<Save>("/admin/load", LoadReq{std::move(id)}, [callback](const Save& reply) {
        Log::Info("Save loaded");
        callback(reply.data);
    });
}

void AdminRequestsImpl::RaitingsAdjustHours(std::string kind, int hours, std::function<void()> callback) const {
    Send("/admin/raitings-adjust-hours", RaitingsAdjustHoursReq{std::move(kind), hours},
         OnEmptyResponse(std::move(callback)));
}

} // namespace vm::kit
