#pragma once

#include "base/enum_names.h"
#include "kit/client/server_error.h"
#include "rules/model/public_user_info_env.h"

namespace vm {
class Random;
namespace kit {
struct RaitingsGetRoomResponse;
} // namespace kit

enum class SeasonStateType { Unset = 0, Unstarted = 10, Started = 20, Finished = 30, Destroyed = 40 };
VM_ENUM_NAMES(SeasonStateType, Unset, Unstarted, Started, Finished, Destroyed);

/// A season's ids and dates, as the server gave them.
struct CompConf {
    /// -1 if the server gave no room.
    int SeasonId = -1;
    std::string GroupId;
    DateTime StartDateTime;
    DateTime StopDateTime;
    std::optional<int> NextIndex;
    std::optional<DateTime> NextDateTime;

    /// As of now. A season is Destroyed once the next has begun.
    SeasonStateType StateType() const;
    std::string ToString() const;
    bool operator==(const CompConf&) const = default;
    void Fields(Record& record);
};

struct RatingBossInfo {
    std::string Kind;
    std::vector<std::string> Immunities;

    void Fields(Record& record);
};

/// What every answer to a rating request carries.
struct Response {
    std::optional<kit::ServerError> ServerError;

    bool IsOk() const { return !ServerError; }
};

/// A row of a room. Everything in it comes from other players: check kinds against the tables before using them.
struct RatingUserTuple {
    vm::Guid Guid;
    std::string Nickname;
    int Points = 0;
    std::optional<DateTime> Timestamp;
    std::optional<PublicUserInfoSave> ShortInfo;
};

/// The player's room of rivals, from the server or from the local test mode.
struct BaseGetRoomResponse : Response {
    CompConf Conf;
    /// None without a season.
    std::optional<RatingBossInfo> BossInfo;
    std::vector<RatingUserTuple> Users;
    std::optional<int> MyRowIndex;

    /// The seasons go through the table's bosses in a cycle.
    static RatingBossInfo CalcBossInfo(int seasonIndex);
    /// A boss of the references' choice other than the excluded one, with immunities that it did not have, drawn
    /// in random order; a take count of -1 gives none.
    static RatingBossInfo CreateRandomRatingBossInfo(const RatingBossInfo* excluded, Random& random);
    std::optional<DateTime> NextSeasonStartDateTime() const { return Conf.NextDateTime; }
    /// Most points first, then whoever got them first. MyRowIndex follows its row.
    void SortRoomMembers();
};

using RoomPtr = std::shared_ptr<BaseGetRoomResponse>;

/// The room of a get-room reply, ranked, with the player's own row found by the save's game id. A member's profile
/// that cannot be read is left out; the player's own missing one is `myInfo`.
RoomPtr RoomFromServerReply(const kit::RaitingsGetRoomResponse& reply, const PublicUserInfoSave& myInfo,
                            const std::optional<Guid>& myId);

} // namespace vm
