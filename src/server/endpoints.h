#pragma once

#include "kit/client/records.h"
#include "server/database.h"

// What the server does for each request. Every function runs inside the request's transaction.
namespace vm::server {

/// A final "no" to a request. Never 403, which tells the client to log in again.
class Refusal : public Error {
public:
    explicit Refusal(const std::string& message, int httpStatus = 400) : Error(message), status(httpStatus) {}

    int status;
};

struct Session {
    std::string player;
    /// The newest event that this session has been sent, so that one the game refuses is not offered at every save.
    std::int64_t lastEventSent = 0;
};

struct Context {
    Database& db;
    Session& session;
    DateTime now;
    /// The client's address, as the connection limits count it.
    std::string address;

    bool IsAdmin() const;
    void RequireAdmin() const;
};

inline constexpr const char* ClockOffsetSetting = "clock_offset_ms";
/// The game's own save is some kilobytes; this leaves room for years of it, and keeps a load's reply small enough to
/// hold in memory for many players at once.
inline constexpr std::int64_t MaxGameSize = 16 << 20;

// players.cpp. The caller of Hello fills in the session id.
kit::HelloResponsePacket Hello(Context& context, const kit::HelloRequestPacket& request);
kit::GetTimeResponse GetTime(Context& context, const kit::EmptyRequest& request);
kit::OnSetSocialIdPacket SetSocialId(Context& context, const kit::SetSocialIdPacket& request);
kit::ChangeNicknameResponse SetNickname(Context& context, const kit::ChangeNicknameRequest& request);

// games.cpp
kit::RespLoadGame LoadGame(Context& context, const kit::ReqLoadGame& request);
/// A save's request with its fingerprint, which is worked out as it is read, before its transaction, so that the
/// writer's turn is not spent on a large save's bytes.
struct Upload {
    kit::ReqSaveGame request;
    /// The same for every attempt at one upload.
    Bytes fingerprint;

    static Upload FromJson(const Json& json);
};
kit::RespSaveGame SaveGame(Context& context, const Upload& upload);
/// What the files of the player's present game hold, in all.
std::int64_t StoredGameSize(Database& db, const std::string& player);
kit::GetGameResponse GetGame(Context& context, const kit::GetGameRequest& request);
kit::CheckGameActualityResponse CheckGameActuality(Context& context, const kit::CheckGameActualityRequest& request);
kit::Saves ListAdminSaves(Context& context, const kit::LastSavesReq& request);
kit::Saves SearchAdminSaves(Context& context, const kit::SearchSavesReq& request);
kit::EmptyResponse StoreAdminSave(Context& context, const kit::SaveReq& request);
kit::Save LoadAdminSave(Context& context, const kit::LoadReq& request);

// events.cpp
enum class EventKind { Simple, Global, DeepLink };
/// A global event has no player.
kit::UserEvent PostEvent(Database& db, const std::optional<std::string>& player, EventKind kind,
                         const std::string& name, const std::string& argument);
/// The client guards only simple events against arriving twice, so the other kinds are sent only with the save.
std::vector<kit::UserEvent> DeliverEvents(Context& context, bool simpleOnly);
bool HasNewEvents(const Context& context);
kit::GetUserEventsResponse GetUserEvents(Context& context, const kit::GetUserEventsRequest& request);
kit::EmptyResponse FinishEvent(Context& context, const kit::SetEventStatusRequest& request);
kit::EmptyResponse FinishGlobalEvent(Context& context, const kit::ProcessGlobalEventRequest& request);
kit::ProcessDeepLinkResponse RedeemCode(Context& context, const kit::ProcessDeepLinkRequest& request);
kit::EmptyResponse FinishDeepLinkEvent(Context& context, const kit::SetDeepLinkEventStatusRequest& request);

// ratings.cpp
/// Tells the members of every room whose season has ended their place, once.
void SettleSeasons(const Context& context);
kit::RaitingsGetRoomResponse GetRoom(Context& context, const kit::RaitingsGetRoomRequest& request);
kit::RaitingsSetPointsResponse SetPoints(Context& context, const kit::RaitingsSetPointsRequest& request);
kit::RaitingsGetDetailedInfoResponse GetDetailedInfo(Context& context,
                                                     const kit::RaitingsGetDetailedInfoRequest& request);
kit::EmptyResponse AdjustRatingHours(Context& context, const kit::RaitingsAdjustHoursReq& request);

} // namespace vm::server
