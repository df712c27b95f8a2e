/*
 * Describes the bodies of the client's requests and the server's replies, with the value types
 * nested in them. A request struct becomes the body that ServerClient posts, and the reply is read
 * into a struct of its own before a callback sees it. Fields is not virtual: a reply that derives
 * from BaseResponse hides the base's version with its own, so a call through a BaseResponse
 * reference reaches only the base's. Several structs are filled by position or with designated
 * initialisers, so reordering members affects the code that fills them as well as the wire.
 */
#pragma once

#include "base/collections.h"
#include "kit/quorvane.h"
#include "kit/storage/blob.h"

namespace vm {
class Record;
}

// The records that the client and the server exchange. Their members go on the wire in this order.
namespace vm::kit {

using BlobMap = OrderedMap<std::string, Blob>;

// Values count from 0, so a value-initialised verdict reads as Stored, and a new entry put
// anywhere but at the end renumbers those after it.
enum class SaveVerdict {
    Stored,
    /// Refused: the reply carries the save to go on with.
    LoadServerSave,
    /// Refused: the game was deleted.
    StartAnew,
};

/// Something that the server has for the player: mail, a gift, the end of a season.
struct UserEvent {
    std::string Id;
    std::string Name;
    std::string Argument;
    bool IsGlobal = false;
    bool IsDeepLinkEvent = false;
    std::optional<bool> IsPurchase;

    // An unset IsPurchase counts as no purchase, because an empty optional is unequal to true.
    // With both flags false, an event is simple when IsPurchase is empty or false, and not simple
    // when it is true.
    bool IsSimple() const { return !IsGlobal && !IsDeepLinkEvent && IsPurchase != true; }
    void Fields(Record& record);
};

/// The server's copy of a save. Below version 3 the files are one payload in `data`.
struct GameSave {
    Guid _id;
    std::optional<std::string> device_id;
    std::optional<std::string> social_id;
    std::optional<std::string> app_version;
    DateTime created_at;
    DateTime client_timestamp;
    std::int64_t progress = 0;
    // The default of 0 is below 3, so a save that leaves this unset counts as one whose files are
    // in `data`.
    std::uint32_t version = 0;
    Blob data;
    std::optional<BlobMap> files;
    std::int64_t save_counter = 0;

    void Fields(Record& record);
};

/// A reply that sets the client's clock.
struct BaseResponse {
    std::optional<DateTime> Time;

    void Fields(Record& record);
};

// Shared by the time request and, through the GetUserEventsRequest alias, the user events request,
// so a member added here changes both bodies.
struct EmptyRequest {
    DateTime timestamp;

    void Fields(Record& record);
};

// MakeHello names the members in its initialiser, which C++ accepts only in declaration order.
// SocialId and SocialIdPlatform are filled together, and only for a signed-in user. Platform and
// Platforma are separate values from separate sources.
struct HelloRequestPacket {
    std::string AppId;
    std::string Platform;
    std::string AppVersion;
    DateTime Timestamp;
    std::string DeviceId;
    std::optional<std::string> SocialId;
    std::string BuildNumber;
    Guid ProfileIdUuid;
    int ProtoVersion = 0;
    std::string Platforma;
    std::optional<std::string> AdId;
    std::optional<std::string> SocialIdPlatform;

    void Fields(Record& record);
};

// Does not derive from BaseResponse, so its completion is announced with a null reply. If sid is
// empty, the client has no session even after this reply.
struct HelloResponsePacket {
    std::optional<std::string> sid;
    bool admin = false;
    bool showads = false;
    std::optional<Bytes> game_config;
    DateTime time;
    // The type is qualified because the member takes the same name.
    kit::UpdateStatus UpdateStatus{};

    void Fields(Record& record);
};

struct GetTimeResponse {
    DateTime time;

    void Fields(Record& record);
};

struct SetSocialIdPacket {
    DateTime timestamp;
    std::optional<std::string> social_id;
    std::string social_id_platform;

    void Fields(Record& record);
};

struct OnSetSocialIdPacket {
    bool admin = false;
    bool game_changed = false;
    std::optional<GameSave> game;

    void Fields(Record& record);
};

struct ChangeNicknameRequest {
    std::string nickname;

    void Fields(Record& record);
};

struct ChangeNicknameResponse {
    bool result = false;

    void Fields(Record& record);
};

// Server::LoadGame leaves game_id unset and joins the events flag, the admin flag and the social
// id into `useless`.
struct ReqLoadGame {
    std::optional<std::string> game_id;
    std::optional<std::string> social_id;
    std::optional<int> filesystem_version;
    DateTime timestamp;
    bool request_user_events = false;
    bool request_nickname = false;
    std::string useless;

    void Fields(Record& record);
};

struct RespLoadGame : BaseResponse {
    std::optional<GameSave> game;
    std::optional<std::string> nickname;
    // No list and an empty list are different answers here, and GameInfo keeps them apart.
    std::optional<std::vector<UserEvent>> user_events;

    void Fields(Record& record);
};

struct SaveChanges {
    BlobMap ModifiedFiles;
    std::vector<std::string> DeletedFiles;

    void Fields(Record& record);
};

struct ReqSaveGame {
    Guid game_id;
    DateTime timestamp;
    std::int64_t progress = 0;
    std::uint32_t version = 0;
    bool force = false;
    std::int64_t save_counter = 0;
    bool is_admin_save = false;
    SaveChanges files;

    void Fields(Record& record);
};

struct RespSaveGame : BaseResponse {
    SaveVerdict result{};
    std::optional<GameSave> game;
    bool has_events = false;

    void Fields(Record& record);
};

struct GetGameRequest {
    std::string GameId;
    DateTime Timestamp;

    void Fields(Record& record);
};

struct GetGameResponse : BaseResponse {
    std::optional<GameSave> Game;

    void Fields(Record& record);
};

// Filled by position, and both members have the same type, so swapping them would still compile
// and send the numbers crossed.
struct CheckGameActualityRequest {
    std::int64_t Progress = 0;
    std::int64_t SaveCounter = 0;

    void Fields(Record& record);
};

struct CheckGameActualityResponse {
    bool IsActual = false;

    void Fields(Record& record);
};

struct GetUserEventsResponse : BaseResponse {
    std::vector<UserEvent> UserEvents;

    void Fields(Record& record);
};

// Doubles as ProcessGlobalEventRequest, so the path alone tells the two requests apart.
struct SetEventStatusRequest {
    std::string EventId;
    DateTime Timestamp;

    void Fields(Record& record);
};

struct ProcessDeepLinkRequest {
    std::string DeepLinkId;
    DateTime Timestamp;

    void Fields(Record& record);
};

struct ProcessDeepLinkResponse : BaseResponse {
    std::optional<UserEvent> DeepLinkEvent;

    void Fields(Record& record);
};

/// A row of a rating room. `Id` is the rival's game id and `Info` the JSON of their public profile.
struct RaitingRoomMember {
    Guid Id;
    std::optional<std::string> Nickname;
    std::optional<Bytes> Info;
    int Points = 0;
    std::optional<Bytes> Data;
    std::optional<DateTime> Timestamp;

    void Fields(Record& record);
};

struct RaitingRoom {
    std::string SeasonId;
    std::vector<RaitingRoomMember> Members;
    int Index = 0;
    std::string GroupId;
    DateTime StartedAt;
    std::uint16_t Duration = 0;
    DateTime CanEnterUntil;
    DateTime FinishAt;
    bool Finished = false;

    void Fields(Record& record);
};

struct RaitingsNextSeasonInfo {
    DateTime StartAt;
    int Index = 0;

    void Fields(Record& record);
};

struct RaitingsGroup {
    std::string GroupId;
    std::vector<RaitingRoomMember> Members;

    void Fields(Record& record);
};

struct RaitingsGetRoomRequest {
    std::string kind;
    std::optional<int> power;
    // Server::RaitingsGetRoom sets this to true exactly when it was given no power.
    bool lazy = false;

    void Fields(Record& record);
};

struct RaitingsGetRoomResponse : BaseResponse {
    std::optional<RaitingRoom> Room;
    std::optional<DateTime> Next;
    std::optional<RaitingsNextSeasonInfo> NextInfo;

    void Fields(Record& record);
};

struct RaitingsSetPointsRequest {
    std::string kind;
    std::optional<int> power;
    int points = 0;
    std::optional<Bytes> data;

    void Fields(Record& record);
};

struct RaitingsSetPointsResponse : BaseResponse {
    std::optional<RaitingsGroup> Group;

    void Fields(Record& record);
};

struct RaitingsGetDetailedInfoRequest {
    std::string kind;
    Guid user_id;

    void Fields(Record& record);
};

struct RaitingsGetDetailedInfoResponse : BaseResponse {
    std::optional<Bytes> info;

    void Fields(Record& record);
};

struct LastSavesReq {
    DateTime timestamp;
    int count = 0;

    void Fields(Record& record);
};

struct SearchSavesReq {
    DateTime timestamp;
    std::string pattern;

    void Fields(Record& record);
};

// name and comment are both strings filled by position, so exchanging them here would cross them
// without a compile error.
struct SaveReq {
    DateTime timestamp;
    std::string name;
    std::string comment;
    Bytes data;

    void Fields(Record& record);
};

struct LoadReq {
    Bytes id;

    void Fields(Record& record);
};

struct RaitingsAdjustHoursReq {
    std::string kind;
    int hours = 0;

    void Fields(Record& record);
};

/// A save that an admin stored under a name.
struct SaveMeta {
    Bytes id;
    std::string name;
    std::string comment;
    DateTime timestamp;

    void Fields(Record& record);
};

struct Saves {
    std::vector<SaveMeta> saves;

    void Fields(Record& record);
};

struct Save {
    Bytes data;

    void Fields(Record& record);
};

using EmptyResponse = BaseResponse;
using GetUserEventsRequest = EmptyRequest;
using ProcessGlobalEventRequest = SetEventStatusRequest;
using SetDeepLinkEventStatusRequest = ProcessDeepLinkRequest;

/// What loading the game brought from the server.
struct GameInfo {
    // GameInfo has no Fields, as it stays on the client: Server::LoadGame copies these three
    // members from RespLoadGame and leaves out Time.
    std::optional<GameSave> Game;
    std::optional<std::string> Nickname;
    std::optional<std::vector<UserEvent>> UserEvents;
};

} // namespace vm::kit

namespace vm {
using kit::UserEvent;
} // namespace vm
