/*
 * Lists the fields of the client's messages and of the records nested in them. Each Fields method
 * passes its members to the Record one by one, with the key each has in the message. The quoted
 * keys are the message format: renaming a member leaves it unchanged, while editing a key changes
 * what the other side must send or accept. Several replies finish by calling BaseResponse::Fields,
 * which adds the shared time field. A new member takes no part in a message until it is listed
 * here.
 */
#include "kit/client/records.h"

#include "base/record.h"

namespace vm::kit {

void UserEvent::Fields(Record& record) {
    record("id", Id);
    record("name", Name);
    record("argument", Argument);
    record("is_global", IsGlobal);
    record("is_deep_link_event", IsDeepLinkEvent);
    // This key is spelled in capitals and without underscores, unlike its neighbours, and has to
    // stay that way to match.
    record("IsPurchase", IsPurchase);
}

// The keys equal the member names here, including the leading underscore of "_id".
void GameSave::Fields(Record& record) {
    record("_id", _id);
    record("device_id", device_id);
    record("social_id", social_id);
    record("app_version", app_version);
    record("created_at", created_at);
    record("client_timestamp", client_timestamp);
    record("progress", progress);
    record("version", version);
    record("data", data);
    record("files", files);
    record("save_counter", save_counter);
}

// Derived replies must call this themselves, since an override replaces it; without the call their
// "time" would not be carried.
void BaseResponse::Fields(Record& record) {
    record("time", Time);
}

void EmptyRequest::Fields(Record& record) {
    record("timestamp", timestamp);
}

// The keys of this request are capitalised, unlike the lower-case ones of its reply. "Platform"
// and "Platforma" are two separate fields, so neither can stand for the other.
void HelloRequestPacket::Fields(Record& record) {
    record("AppId", AppId);
    record("Platform", Platform);
    record("AppVersion", AppVersion);
    record("Timestamp", Timestamp);
    record("DeviceId", DeviceId);
    record("SocialId", SocialId);
    record("BuildNumber", BuildNumber);
    record("ProfileIdUuid", ProfileIdUuid);
    record("ProtoVersion", ProtoVersion);
    record("Platforma", Platforma);
    record("AdId", AdId);
    record("SocialIdPlatform", SocialIdPlatform);
}

// Lists "time" itself and does not call BaseResponse::Fields; adding that call would list the key
// twice. Only "update_status" differs from its member's name.
void HelloResponsePacket::Fields(Record& record) {
    record("sid", sid);
    record("admin", admin);
    record("showads", showads);
    record("game_config", game_config);
    record("time", time);
    record("update_status", UpdateStatus);
}

void GetTimeResponse::Fields(Record& record) {
    record("time", time);
}

void SetSocialIdPacket::Fields(Record& record) {
    record("timestamp", timestamp);
    record("social_id", social_id);
    record("social_id_platform", social_id_platform);
}

// Carries no time, so a caller cannot take the clock from this reply.
void OnSetSocialIdPacket::Fields(Record& record) {
    record("admin", admin);
    record("game_changed", game_changed);
    record("game", game);
}

void ChangeNicknameRequest::Fields(Record& record) {
    record("nickname", nickname);
}

void ChangeNicknameResponse::Fields(Record& record) {
    record("result", result);
}

// The two request_ fields have counterparts in RespLoadGame: user_events and nickname. Even
// "useless" is part of the message and is listed like the rest.
void ReqLoadGame::Fields(Record& record) {
    record("game_id", game_id);
    record("social_id", social_id);
    record("filesystem_version", filesystem_version);
    record("timestamp", timestamp);
    record("request_user_events", request_user_events);
    record("request_nickname", request_nickname);
    record("useless", useless);
}

void RespLoadGame::Fields(Record& record) {
    record("game", game);
    record("nickname", nickname);
    record("user_events", user_events);
    BaseResponse::Fields(record);
}

// Keeps changed and deleted files under separate keys.
void SaveChanges::Fields(Record& record) {
    record("modified_files", ModifiedFiles);
    record("deleted_files", DeletedFiles);
}

void ReqSaveGame::Fields(Record& record) {
    record("game_id", game_id);
    record("timestamp", timestamp);
    record("progress", progress);
    record("version", version);
    record("force", force);
    record("save_counter", save_counter);
    record("is_admin_save", is_admin_save);
    record("files", files);
}

// Besides the result, the reply has room for a game, and has_events tells about events without
// carrying them; GetUserEventsResponse has the list.
void RespSaveGame::Fields(Record& record) {
    record("result", result);
    record("game", game);
    record("has_events", has_events);
    BaseResponse::Fields(record);
}

void GetGameRequest::Fields(Record& record) {
    record("game_id", GameId);
    record("timestamp", Timestamp);
}

void GetGameResponse::Fields(Record& record) {
    record("game", Game);
    BaseResponse::Fields(record);
}

// Identifies the save by progress and save counter alone, with no game id or timestamp.
void CheckGameActualityRequest::Fields(Record& record) {
    record("progress", Progress);
    record("save_counter", SaveCounter);
}

void CheckGameActualityResponse::Fields(Record& record) {
    record("is_actual", IsActual);
}

void GetUserEventsResponse::Fields(Record& record) {
    record("user_events", UserEvents);
    BaseResponse::Fields(record);
}

// Names the event by "event_id", while UserEvent lists its own identifier as "id".
void SetEventStatusRequest::Fields(Record& record) {
    record("event_id", EventId);
    record("timestamp", Timestamp);
}

void ProcessDeepLinkRequest::Fields(Record& record) {
    record("deep_link_id", DeepLinkId);
    record("timestamp", Timestamp);
}

// Holds the event under "deep_link_event", apart from the "user_events" list of the other replies.
void ProcessDeepLinkResponse::Fields(Record& record) {
    record("deep_link_event", DeepLinkEvent);
    BaseResponse::Fields(record);
}

// The Timestamp member travels as "datetime", the one key here that does not follow its member's
// name.
void RaitingRoomMember::Fields(Record& record) {
    record("id", Id);
    record("nickname", Nickname);
    record("info", Info);
    record("points", Points);
    record("data", Data);
    record("datetime", Timestamp);
}

// The members are nested records, so a change to RaitingRoomMember::Fields changes this message as
// well.
void RaitingRoom::Fields(Record& record) {
    record("season_id", SeasonId);
    record("members", Members);
    record("index", Index);
    record("group_id", GroupId);
    record("started_at", StartedAt);
    record("duration", Duration);
    record("can_enter_until", CanEnterUntil);
    record("finish_at", FinishAt);
    record("finished", Finished);
}

void RaitingsNextSeasonInfo::Fields(Record& record) {
    record("start_at", StartAt);
    record("index", Index);
}

void RaitingsGroup::Fields(Record& record) {
    record("group_id", GroupId);
    record("members", Members);
}

void RaitingsGetRoomRequest::Fields(Record& record) {
    record("kind", kind);
    record("power", power);
    record("lazy", lazy);
}

// Has separate places for a current room, a next one and the next season's details, followed by
// the shared time.
void RaitingsGetRoomResponse::Fields(Record& record) {
    record("room", Room);
    record("next", Next);
    record("next_info", NextInfo);
    BaseResponse::Fields(record);
}

// Takes the same kind and power as the room request, plus the points and data. The reply returns a
// group rather than a room.
void RaitingsSetPointsRequest::Fields(Record& record) {
    record("kind", kind);
    record("power", power);
    record("points", points);
    record("data", data);
}

void RaitingsSetPointsResponse::Fields(Record& record) {
    record("group", Group);
    BaseResponse::Fields(record);
}

void RaitingsGetDetailedInfoRequest::Fields(Record& record) {
    record("kind", kind);
    record("user_id", user_id);
}

void RaitingsGetDetailedInfoResponse::Fields(Record& record) {
    record("info", info);
    BaseResponse::Fields(record);
}

void LastSavesReq::Fields(Record& record) {
    record("timestamp", timestamp);
    record("count", count);
}

void SearchSavesReq::Fields(Record& record) {
    record("timestamp", timestamp);
    record("pattern", pattern);
}

// Sends the description and the data together. On the way back they are apart: SaveMeta has the
// description with an id, and Save has the data.
void SaveReq::Fields(Record& record) {
    record("timestamp", timestamp);
    record("name", name);
    record("comment", comment);
    record("data", data);
}

// The id is the one SaveMeta lists, so a save is found in a list first and then loaded by it.
void LoadReq::Fields(Record& record) {
    record("id", id);
}

void RaitingsAdjustHoursReq::Fields(Record& record) {
    record("kind", kind);
    record("hours", hours);
}

// Leaves the data out, which keeps a list of saves small.
void SaveMeta::Fields(Record& record) {
    record("id", id);
    record("name", name);
    record("comment", comment);
    record("timestamp", timestamp);
}

void Saves::Fields(Record& record) {
    record("saves", saves);
}

void Save::Fields(Record& record) {
    record("data", data);
}

} // namespace vm::kit
