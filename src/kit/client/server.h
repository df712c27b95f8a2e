#pragma once

#include "kit/client/records.h"
#include "kit/client/server_error.h"

namespace vm::kit {

template <class Reply>
using ReplyCallback = std::function<void(const Reply&)>;

/// The number that every attempt of one request carries.
struct RequestId {
    int value = 0;

    static RequestId GetNext();
    std::string ToString() const { return std::to_string(value); }
};

/// The requests that only an admin's session may make.
class AdminRequestsImpl {
public:
    void GetLastSaves(ReplyCallback<std::vector<SaveMeta>> callback, int count) const;
    void SearchSaves(std::string pattern, ReplyCallback<std::vector<SaveMeta>> callback) const;
    void SaveSave(std::string name, std::string comment, Bytes data, std::function<void()> callback) const;
    void LoadSave(Bytes id, ReplyCallback<Bytes> callback) const;
    /// Moves the rating's calendar that many hours on.
    void RaitingsAdjustHours(std::string kind, int hours, std::function<void()> callback) const;
};

/// The game server's operations. A request waits for the session, and its callbacks run on a later frame. While the kit
/// is not started, a request fails with a ConnectionError.
class Server {
public:
    static constexpr int PROTO_VERSION = 6;

    /// Whether the kit has made its client, and whether that holds a session.
    static bool Exists();
    static bool IsInitialized();
    /// The A/B settings of the hello (null if it had none), now or when there is a session.
    static void Config(std::function<void(const Json&)> callback);
    static void GetSessionId(std::function<void(const std::string&)> callback);
    static bool UseDevelServer();
    static void SetUseDevelServer(bool use);
    /// Null unless the hello granted admin mode.
    static const AdminRequestsImpl* AdminRequests();
    /// Says hello again, so that a right the server has granted since takes effect without a restart.
    static void RenewSession();

    /// The server's clock, in whole-second steps; the device's before the first hello.
    static DateTime CurrentTime();
    static bool IsServerTimeReady();
    /// Runs the action after the delay, or after the next hello if there is no session.
    static void TryLater(std::function<void()> action, double delaySeconds, ErrorCallback onError = {});

    static void SendGetTimeRequest(ReplyCallback<GetTimeResponse> callback, ErrorCallback onError = {});
    /// False if no hello was ever sent.
    static bool SetSocialId(std::optional<std::string> socialId,
                            std::function<void(bool, const std::optional<GameSave>&)> onSocialIdChanged,
                            ErrorCallback onError);
    static void ChangeNickname(std::string nickname, std::function<void(bool)> callback, ErrorCallback onError = {});

    static void LoadGame(ReplyCallback<GameInfo> callback, ErrorCallback onError, bool requestUserEvents,
                         bool requestNickname);
    static void SaveGame(const ReqSaveGame& request, RequestId id, ReplyCallback<RespSaveGame> callback,
                         ErrorCallback onError);
    static void GetGame(std::string gameId, ReplyCallback<std::optional<GameSave>> callback,
                        ErrorCallback onError = {});
    static void CheckGameActuality(std::int64_t progress, std::int64_t saveCounter, std::function<void(bool)> callback,
                                   ErrorCallback onError = {});

    static void RaitingsGetRoom(std::string kind, std::optional<int> power,
                                ReplyCallback<RaitingsGetRoomResponse> callback, ErrorCallback onError = {});
    static void RaitingsSetPoints(std::string kind, std::optional<int> power, int points, std::optional<Bytes> data,
                                  ReplyCallback<RaitingsSetPointsResponse> callback, ErrorCallback onError = {});
    static void RaitingsGetDetailedInfo(std::string kind, Guid userId, ReplyCallback<std::optional<Bytes>> callback,
                                        ErrorCallback onError = {});

    static void SendProcessDeepLinkRequest(const ProcessDeepLinkRequest& request,
                                           ReplyCallback<ProcessDeepLinkResponse> callback, ErrorCallback onError = {});
    static void SendSetDeepLinkEventStatusRequest(const SetDeepLinkEventStatusRequest& request,
                                                  ReplyCallback<EmptyResponse> callback, ErrorCallback onError = {});
    static void SendGetUserEventsRequest(const GetUserEventsRequest& request,
                                         ReplyCallback<GetUserEventsResponse> callback, ErrorCallback onError = {});
    static void SendSetEventStatusRequest(const SetEventStatusRequest& request, ReplyCallback<EmptyResponse> callback,
                                          ErrorCallback onError = {});
    static void SendProcessGlobalEventRequest(const ProcessGlobalEventRequest& request,
                                              ReplyCallback<EmptyResponse> callback, ErrorCallback onError = {});
};

} // namespace vm::kit
