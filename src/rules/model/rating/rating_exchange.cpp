// The rating competition's talk with the game server, and the admin's test mode that answers on the device.
#include "base/error.h"
#include "base/log.h"
#include "base/preferences.h"
#include "base/random.h"
#include "kit/client/server.h"
#include "kit/quorvane.h"
#include "kit/storage/filesystem.h"
#include "rules/config/conf.h"
#include "rules/config/conf_utils.h"
#include "rules/model/player_links.h"
#include "rules/model/public_user_info_env.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm {
namespace {

// Group of the reports raised directly below; failed server requests go under "GameEnv" instead,
// through ReportServerError.
constexpr const char* Group = "RatingCompetitionEnv";

UserEnv& User() {
    return Require(PlayerLinks::Get().User, "The player's model");
}

// Copies the bytes as they are, zero bytes included, with no check of the encoding; bad text shows
// up in the JSON parser that takes the result.
std::string TextOf(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Empty until the save manager and its file system both exist. RoomFromServerReply then marks no
// row as the player's own.
std::optional<Guid> MyGameId() {
    if (!SaveManager::HasInstance() || !SaveManager::Instance().Filesystem)
        return std::nullopt;
    return SaveManager::Instance().Filesystem->GameId();
}

/// Another player's profile; a broken one is left out rather than breaking the whole room.
std::optional<PublicUserInfoSave> ParseShortInfo(const std::optional<Bytes>& info) {
    // Missing info is reported and the row goes without a profile. The player's own missing info
    // doesn't come here if the id is known, since RoomFromServerReply fills it in.
    if (!info) {
        Quorvane::ReportError(Group, "CreateRatingUserTuple: null rMember.Info");
        return std::nullopt;
    }
    // The exception stops here, so one unreadable profile costs its row the profile but not the
    // nickname, points or place.
    try {
        return FromJsonText<PublicUserInfoSave>(TextOf(*info));
    } catch (const std::exception& error) {
        Quorvane::ReportError(Group, "CreateRatingUserTuple: bad rMember.Info", error);
        return std::nullopt;
    }
}

/// Every failed request is reported where it fails; the caller gets a reply that carries the error, and no retry.
void ReportServerError(std::string_view reply, const kit::ServerError& error) {
    Quorvane::ReportError("GameEnv", fmt::format("{}: OnServerError, serverError: '{}'", reply, error.ToString()));
}

} // namespace

// Room and NextInfo are read independently, as either may be missing. Without Room there are no
// rows and SeasonId stays -1, yet the next season's index and start are still copied.
RoomPtr RoomFromServerReply(const kit::RaitingsGetRoomResponse& reply, const PublicUserInfoSave& myInfo,
                            const std::optional<Guid>& myId) {
    auto room = std::make_shared<BaseGetRoomResponse>();
    std::vector<kit::RaitingRoomMember> members;
    if (reply.Room) {
        const kit::RaitingRoom& r = *reply.Room;
        // A difference is reported and nothing more: the room is still built, with CanEnterUntil
        // as its StopDateTime.
        if (r.CanEnterUntil != r.FinishAt)
            Quorvane::ReportError(Group, fmt::format("SendGetRoom.onResponse: diff end dates, expected equal, "
                                                     "rRoom.CanEnterUntil: '{}', rRoom.FinishAt: '{}'",
                                                     r.CanEnterUntil.ToIso(), r.FinishAt.ToIso()));
        room->Conf.SeasonId = r.Index;
        room->Conf.GroupId = r.GroupId;
        room->Conf.StartDateTime = r.StartedAt;
        room->Conf.StopDateTime = r.CanEnterUntil;
        members = r.Members;
    }
    // NextDateTime is what lets CompConf::StateType answer Destroyed. Without it a season that is
    // over stays Finished, and CanChangeMySeason sees no change under the same id.
    if (reply.NextInfo) {
        room->Conf.NextIndex = reply.NextInfo->Index;
        room->Conf.NextDateTime = reply.NextInfo->StartAt;
    }
    // An admin's device follows each member of the reply in the log.
    const bool admin = Quorvane::IsAdmin();
    for (const kit::RaitingRoomMember& member : members) {
        if (admin)
            Log::Info("(adm) SendGetRoom: onResponse, rTmpMember: [Id: '{}', Nickname: '{}']", member.Id.ToString(),
                      member.Nickname.value_or(""));
        RatingUserTuple& row = room->Users.emplace_back();
        row.Guid = member.Id;
        row.Nickname = member.Nickname.value_or("");
        row.Points = member.Points;
        row.Timestamp = member.Timestamp;
        // The player's own row without info takes the local profile and raises no report. Own info
        // that is present but broken still goes through ParseShortInfo and is left out like a
        // rival's.
        if (myId && member.Id == *myId && !member.Info) {
            Log::Warning("no rMy..Inf");
            row.ShortInfo = myInfo;
        } else {
            row.ShortInfo = ParseShortInfo(member.Info);
        }
        if (admin)
            Log::Info("(adm) CreateRatingUserTuple: end, nickname: '{}', points: '{}', shortInfo: '{}', guid: '{}', "
                      "rMember.Timestamp: '{}'",
                      row.Nickname, row.Points,
                      row.ShortInfo ? fmt::format("{} items", row.ShortInfo->SelectedProfileItems.size())
                                    : std::string("null"),
                      row.Guid.ToString(), row.Timestamp ? row.Timestamp->ToIso() : std::string("null"));
    }
    // MyRowIndex is still unset here, so the sort has no row to follow. The own row is looked up
    // afterwards, in the ranked order.
    room->SortRoomMembers();
    if (myId) {
        // If the player isn't among the members, IndexWhere's negative answer is dropped and
        // MyRowIndex stays empty. GetRoomMyRow then returns null without a report.
        const int index = IndexWhere(room->Users, [&](const RatingUserTuple& row) { return row.Guid == *myId; });
        if (index >= 0)
            room->MyRowIndex = index;
    }
    // The check has to come first because CalcBossInfo wraps negative numbers: with 4 table rows,
    // -1 would give the boss of row 3.
    if (RatingCompetitionEnv::HasSeasonId(room->Conf.SeasonId))
        room->BossInfo = BaseGetRoomResponse::CalcBossInfo(room->Conf.SeasonId);
    return room;
}

// The cached room.

bool RatingCompetitionEnv::IsGetRoomNullOrOld() const {
    // A missing room or one flagged as old needs no look at the clock.
    if (!_room || _isRoomOld)
        return true;
    // A refresh rate of 0 or less turns ageing off. With a rate of 60, a room fetched 59 seconds
    // ago is still fresh and one fetched 60 seconds ago is old.
    return GetRoomRefreshRateSeconds > 0 &&
           (GameDateTime() - _roomFetchedAt).TotalSeconds() >= GetRoomRefreshRateSeconds;
}

// The pointer leads into the cached room's Users. Use it at once: after a sort it may show another
// player's row, and after a new fetch its room may be gone.
RatingUserTuple* RatingCompetitionEnv::GetRoomMyRow() const {
    if (!_room || !_room->MyRowIndex)
        return nullptr;
    const int index = *_room->MyRowIndex;
    // Having no own row is normal and returns null quietly above. An index outside the list means
    // that the index and the rows no longer agree, so that is reported.
    if (index < 0 || index >= SizeOf(_room->Users)) {
        Quorvane::ReportError(Group, fmt::format("GetRoomMyRow: failed, null myRow, r.Users.Length: '{}', "
                                                 "r.MyRowIndex: '{}'",
                                                 _room->Users.size(), index));
        return nullptr;
    }
    return &_room->Users[static_cast<std::size_t>(index)];
}

// Changes just the fields that were passed and leaves the others as they are. It touches the
// cached room and sends nothing; without an own row it does nothing.
void RatingCompetitionEnv::UpdateCachedMyRow(std::optional<int> damage, std::optional<std::string> nickname,
                                             std::optional<std::vector<ProfileItemData>> items) {
    RatingUserTuple* row = GetRoomMyRow();
    if (!row)
        return;
    if (items) {
        // Items need a profile to go into. Without one they are dropped with a warning, and the
        // nickname and damage are still handled.
        if (row->ShortInfo)
            row->ShortInfo->SelectedProfileItems = std::move(*items);
        else
            Log::Warning("call ShortInfoStub");
    }
    if (nickname)
        row->Nickname = std::move(*nickname);
    // Damage must stay the last step: the sort moves rows about, so afterwards `row` may point at
    // another player. Anything else written through it belongs above.
    if (damage) {
        row->Points = *damage;
        _room->SortRoomMembers();
    }
}

// No maximum is taken here: a value below the cached points replaces them too, and the room is
// ranked again.
void RatingCompetitionEnv::UpdateCachedMyDamage(int value) {
    UpdateCachedMyRow(value, std::nullopt, std::nullopt);
}

void RatingCompetitionEnv::UpdateCachedMyNickname(std::string nickname) {
    UpdateCachedMyRow(std::nullopt, std::move(nickname), std::nullopt);
}

// The new list replaces the old one as a whole; it isn't merged.
void RatingCompetitionEnv::UpdateCachedMyProfileItems(std::vector<ProfileItemData> items) {
    UpdateCachedMyRow(std::nullopt, std::nullopt, std::move(items));
}

// Without an own season the answer is true even while no room is cached. ChangeMySeason needs a
// room, so a true answer alone isn't enough to call it.
bool RatingCompetitionEnv::CanChangeMySeason() const {
    if (!_mySeason)
        return true;
    // A fight in progress pins the season it belongs to, even if the room already shows another
    // one.
    if (!_room || _mySeason->ActiveCombat)
        return false;
    // The same season id is taken anew only once that season is Destroyed, that is, once the next
    // one has begun.
    return _room->Conf.SeasonId != _mySeason->SeasonId() ||
           _mySeason->CompConf.StateType() == SeasonStateType::Destroyed;
}

// Needs a cached room, which it reads without a check. The season data is built afresh, so nothing
// of the old season is carried over, and _detailed is set up again after the switch.
void RatingCompetitionEnv::ChangeMySeason() {
    // The old id has to be read before _mySeason is overwritten; it is empty text if there was no
    // season.
    const std::string old = _mySeason ? std::to_string(_mySeason->SeasonId()) : std::string();
    RatingCompetitionSeasonData season;
    season.BossInfo = _room->BossInfo;
    season.CompConf = _room->Conf;
    _mySeason = std::move(season);
    const std::string id = std::to_string(_room->Conf.SeasonId);
    PlayerLinks::Fact(Placement, "ChangeMySeason", {{"oldMy", old}, {"newResp", id}, {"newConf", id}});
    _detailed.Init();
}

// Takes over the server's dates for the season already being played. A different id is
// ChangeMySeason's business, so it is reported here and nothing is copied.
void RatingCompetitionEnv::TrySyncConfWithActual(const CompConf& actual) {
    if (!_mySeason) {
        Quorvane::ReportError(Group, "TrySyncConfWithActual: stop, null _mySeason");
        return;
    }
    if (_mySeason->SeasonId() != actual.SeasonId) {
        Quorvane::ReportError(Group, fmt::format("TrySyncConfWithActual: stop, diff SeasonId, _mySeason: '{}', "
                                                 "actual: '{}'",
                                                 _mySeason->SeasonId(), actual.SeasonId));
        return;
    }
    // The comparison covers every field of CompConf, so a next start date that arrives later
    // counts as a change. Equal data ends here without a fact in the log.
    if (_mySeason->CompConf == actual)
        return;
    PlayerLinks::Fact(Placement, "TrySyncConfWithActual.UpdConf",
                      {{"old", _mySeason->CompConf.ToString()}, {"new", actual.ToString()}});
    _mySeason->CompConf = actual;
}

// Corrects the local best fight by the server's row, not the other way round: with 500 stored and
// 450 in the row, the best fight becomes 450. An exception is reported and doesn't stop
// GetRoomAsync.
void RatingCompetitionEnv::TrySyncBestPoints() {
    try {
        const RatingUserTuple* row = GetRoomMyRow();
        // A reference to the stored pointer, so the new SumDamage below lands in the fight that
        // _detailed holds.
        const std::shared_ptr<RatingCompetitionCombatSave>& best = _detailed.BestCombat();
        // A best fight that the server has not had yet must not take the server's older points.
        const BestCombatState state = _detailed.BestCombatState;
        if (!row || !best || state == BestCombatState::New || state == BestCombatState::Commited)
            return;
        if (row->Points == best->SumDamage)
            return;
        PlayerLinks::Fact(Placement, "TrySyncBestPoints_Ok",
                          {{"oldPoints", std::to_string(best->SumDamage)}, {"newPoints", std::to_string(row->Points)}});
        best->SumDamage = row->Points;
    } catch (const std::exception& error) {
        Quorvane::ReportError(Group, "TrySyncBestPoints: failed", error);
    }
}

// Makes one request at most: a primary save takes precedence over a secondary one, and with
// neither flag nothing is requested.
void RatingCompetitionEnv::SaveAfterFetch(bool primary, bool secondary) const {
    if (primary)
        PlayerLinks::RequestSave(SaveProgress::Primary);
    else if (secondary)
        PlayerLinks::RequestSave(SaveProgress::Secondary);
}

// Returns the cached room or fetches one, then brings the player's season in line with it. A
// server error comes back inside the reply, so callers must check IsOk; a failed start requirement
// ends the call through Fail.
Task<RoomPtr> RatingCompetitionEnv::GetRoomAsync() {
    const std::optional<VORequirement>& start = Conf::RatingCompetitionReferences.StartRequirement;
    if (!PlayerLinks::Check(start))
        Fail("getrm: failed startReq ({}:{}:{}:'{}')", start->Variance, start->IntValue, start->StringValue,
             start->DifficultyRequirement);
    bool needPrimarySave = false;
    // Runs before the cache check, so a new day resets the attempt even if the cached room is
    // returned. The result is kept for the save request.
    const bool needSecondarySave = TryResetAttemptByNewDay(GameDateTime());
    // A fresh room isn't enough: if its season has been Destroyed meanwhile, CanChangeMySeason is
    // true and a new room is fetched.
    if (!IsGetRoomNullOrOld() && !CanChangeMySeason()) {
        SaveAfterFetch(needPrimarySave, needSecondarySave);
        co_return _room;
    }
    // An artificial wait in seconds; values below 1 skip it.
    if (GetRoomDelay >= 1) {
        Log::Warning("begin GetRoomDelay: '{}'", GetRoomDelay);
        co_await DelayReal(GetRoomDelay);
        Log::Warning("end GetRoomDelay: '{}'", GetRoomDelay);
    }
    // CanChangeMySeason is asked before the fetch, against the old cached room. The test room uses
    // the answer to choose between a newly calculated season and the current one.
    RoomPtr response = IsTestLocal() ? co_await TestSendGetRoom(CanChangeMySeason()) : co_await SendGetRoom();
    // A failed reply leaves _room, its age and _mySeason untouched, so the next call finds the
    // same state and asks again.
    if (!response->IsOk()) {
        Quorvane::ReportError(Group, fmt::format("GetRoom: failed, not ok response, sErr: '{}', cErr: '', "
                                                 "SeasonId: '{}'",
                                                 response->ServerError->ToString(), response->Conf.SeasonId));
        co_return response;
    }
    // The room must be stored before the next check: CanChangeMySeason compares _room with
    // _mySeason, and ChangeMySeason copies from _room.
    _room = response;
    _isRoomOld = false;
    _roomFetchedAt = GameDateTime();
    if (CanChangeMySeason()) {
        ChangeMySeason();
        needPrimarySave = true;
    } else {
        // Also reached when a fight in progress holds on to an older season; TrySyncConfWithActual
        // then stops at the differing ids and keeps the old dates.
        TrySyncConfWithActual(response->Conf);
        TrySyncBestPoints();
    }
    SaveAfterFetch(needPrimarySave, needSecondarySave);
    co_return response;
}

// Turns the two callbacks into one task. Both set a result, so the awaiting caller gets a room or
// a reply with ServerError, not an exception for a server error.
Task<RoomPtr> RatingCompetitionEnv::SendGetRoom() {
    CompletionSource<RoomPtr> reply;
    // The profile is taken when the request is sent and captured by value, as the callback may run
    // after this function has returned. The game id is read later, when the reply arrives.
    const PublicUserInfoSave myInfo = _publicInfo.GetNewSave();
    kit::Server::RaitingsGetRoom(
        Kind, std::nullopt,
        [reply, myInfo](const kit::RaitingsGetRoomResponse& response) {
            reply.SetResult(RoomFromServerReply(response, myInfo, MyGameId()));
        },
        [reply](const kit::ServerError& error) {
            ReportServerError("RemoteGetRoomResponse", error);
            auto failed = std::make_shared<BaseGetRoomResponse>();
            failed->ServerError = error;
            reply.SetResult(std::move(failed));
            return false;
        });
    return reply.GetTask();
}

// The success reply has no data of interest here, so the task just completes without an error; a
// failure carries the ServerError.
Task<Response> RatingCompetitionEnv::SendSetPoints(int points, int maxPower) {
    CompletionSource<Response> reply;
    kit::Server::RaitingsSetPoints(
        Kind, maxPower, points, std::nullopt, [reply](const kit::RaitingsSetPointsResponse&) { reply.SetResult(); },
        [reply](const kit::ServerError& error) {
            ReportServerError("SetPointsResponse", error);
            reply.SetResult(Response{error});
            return false;
        });
    return reply.GetTask();
}

// IsOk speaks for the request alone. Null bytes or unreadable JSON are reported, but the reply
// still counts as ok with DetailedUserInfo not filled in, so callers must check both.
Task<GetDetailedUserInfoResponse> RatingCompetitionEnv::SendGetDetailedUserInfo(Guid id) {
    CompletionSource<GetDetailedUserInfoResponse> reply;
    kit::Server::RaitingsGetDetailedInfo(
        Kind, id,
        [reply, id](const std::optional<Bytes>& bytes) {
            GetDetailedUserInfoResponse response;
            if (!bytes) {
                Quorvane::ReportError(
                    Group, fmt::format("SendGetDetailedUserInfo.onResponse: null bytes, id: '{}'", id.ToString()));
            } else {
                try {
                    response.DetailedUserInfo = FromJsonText<DetailedRatingUserSave>(TextOf(*bytes));
                } catch (const std::exception& error) {
                    Quorvane::ReportError(Group, "SendGetDetailedUserInfo.onResponse: bad info", error);
                }
            }
            reply.SetResult(std::move(response));
        },
        [reply](const kit::ServerError& error) {
            ReportServerError("GetDetailedUserInfoResponse", error);
            GetDetailedUserInfoResponse response;
            response.ServerError = error;
            reply.SetResult(std::move(response));
            return false;
        });
    return reply.GetTask();
}

Task<GetDetailedUserInfoResponse> RatingCompetitionEnv::GetDetailedUserInfoAsync(Guid id) {
    if (IsTestLocal())
        co_return co_await TestSendGetDetailedUserInfo(id);
    co_return co_await SendGetDetailedUserInfo(id);
}

// The admin's test mode.

bool RatingCompetitionEnv::IsTestLocal() {
    // The admin state is checked on every call, so a stored 1 has no effect on a device that isn't
    // in admin mode.
    return Quorvane::IsAdmin() && Preferences::GetInt(IsTestLocalKey, 0) == 1;
}

void RatingCompetitionEnv::SetIsTestLocal(bool value) {
    if (!Quorvane::IsAdmin())
        Fail("SetIsTestLocal: need admin mode");
    Preferences::SetInt(IsTestLocalKey, value ? 1 : 0);
}

// Works out the season from the clock and the references: a period is the duration plus the
// cooldown, in seconds, counted from CompFirstDate. A period of zero or less would break the
// division and fails first.
CompConf RatingCompetitionEnv::TestLocal_CalcSeason(int forwardedSeconds) {
    if (!IsTestLocal())
        Fail("TestLocal_CalcSeason: not supported outside the test mode");
    const VORatingCompetitionReferences& refs = Conf::RatingCompetitionReferences;
    const double period = refs.CompDuration + refs.CompCooldown;
    if (period <= 0)
        Fail("TestLocal_CalcSeason: the season has no length");
    const DateTime nowF = GameDateTime().AddSeconds(forwardedSeconds);
    const double passed = (nowF - refs.CompFirstDate).TotalSeconds();
    // The cast drops the fraction: with a period of 7 days and 10 days passed, 10 / 7 gives season
    // 1, which starts 7 days after the first date.
    const auto index = static_cast<int>(passed / period);
    const DateTime baseStart = ConfUtils::SetTime(refs.CompFirstDate.AddSeconds(index * period), refs.CompStartTime);
    // The stop is counted from the start after its time was set, so a change of CompStartTime can
    // move the stop too.
    const DateTime baseStop = ConfUtils::SetTime(baseStart.AddSeconds(refs.CompDuration), refs.CompFinishTime);
    CompConf conf;
    conf.SeasonId = index;
    conf.GroupId = "testLocal_groupId";
    // The season was found on the forwarded clock, while StateType uses the real one, so both
    // dates move back by the same amount. Forwarded by 86,400 seconds, a season due to start
    // tomorrow at 12:00 starts today at 12:00.
    conf.StartDateTime = baseStart.AddSeconds(-forwardedSeconds);
    conf.StopDateTime = baseStop.AddSeconds(-forwardedSeconds);
    // Every step of the sum, for a developer who wonders why a forwarded clock gave this season.
    Log::Info(
        "(adm) TestLocal_CalcSeason, end,\n firstPointDateTime:\n'{}'\n nowDT:\n'{}'\n nowForwardedDT:\n'{}'"
        "\n forwarded:\n'{}'\n passedTimeFromFirst: '{}' ('{:.2f} days')\n seasonIndex:\n'{}'\n seasonStart:\n'{}'"
        "\n seasonStop:\n'{}'\n next:\n'{}'\n base seasonStart:\n'{}'\n base seasonStop:\n'{}'",
        refs.CompFirstDate.ToIso(), GameDateTime().ToIso(), nowF.ToIso(), forwardedSeconds, passed, passed / 86'400,
        index, conf.StartDateTime.ToIso(), conf.StopDateTime.ToIso(), conf.StartDateTime.AddSeconds(period).ToIso(),
        baseStart.ToIso(), baseStop.ToIso());
    return conf;
}

CompetitionEndServerEvent RatingCompetitionEnv::TestCompetitionEndServerEvent(int seasonId, int place) {
    Log::Info("TestCompetitionEndServerEvent: seasonId: '{}', place: '{}'", seasonId, place);
    return {Kind, std::to_string(seasonId), place};
}

// The own id begins with 0111 and a rival's with 0222, so a rival can't be taken for the player.
// Rival 7 gets 02227000-0000-0000-0000-000000000000.
Guid RatingCompetitionEnv::CreateTestGuid(int i, bool my) {
    if (!IsTestLocal())
        Fail("CreateTestGuid: need test mode");
    const std::string prefix = my ? std::string("0111") : fmt::format("0222{}", i);
    std::string text = "00000000-0000-0000-0000-000000000000";
    // Overwrites as many characters as the prefix has, so the length stays right. Up to i = 9999
    // the prefix fits into the eight digits before the first hyphen.
    text.replace(0, prefix.size(), prefix);
    return Require(Guid::TryParse(text), "The test id");
}

Task<> RatingCompetitionEnv::TestDelay() {
    // The binding to the reset token comes before the wait, so that it is in force during the
    // delay.
    co_await BindTo(_untilReset.Token());
    // Dividing by 1000.0 keeps fractions of a second: 250 ms becomes 0.25.
    co_await DelayReal(TestLocal_DelayMs / 1000.0);
}

Task<RoomPtr> RatingCompetitionEnv::TestSendGetRoom(bool canChangeMySeason) {
    Log::Info("TestSendGetRoom: begin, power: '0'");
    co_await TestDelay();
    // While the current season can't change, its own dates are reused, so that GetRoomAsync finds
    // matching ids and merely syncs.
    const CompConf conf = canChangeMySeason || !_mySeason ? TestLocal_CalcSeason(_forwarded) : _mySeason->CompConf;
    Log::Info("TestSendGetRoom: actualConf: '{}'", conf.ToString());
    auto room = std::make_shared<BaseGetRoomResponse>();
    const DateTime now = GameDateTime();
    // This reference is good only until the next emplace_back, so the own row is filled in
    // completely before the rivals are added.
    RatingUserTuple& mine = room->Users.emplace_back();
    mine.Guid = CreateTestGuid(0, true);
    mine.Nickname = User().PlayerName;
    mine.Points = _detailed.BestCombat() ? _detailed.BestCombat()->SumDamage : 0;
    mine.Timestamp = now;
    mine.ShortInfo = _publicInfo.GetNewSave();
    Random& random = Random::ForUtils();
    for (int i = 0; i < TestLocal_UsersCount - 1; ++i) {
        PublicUserInfoSave info;
        // One of three shapes gives the rival profile items; the other two leave the profile
        // empty, though present.
        const int shape = random.Next(3);
        if (shape == 0) {
            const int count = random.Next(1, 5);
            for (int k = 1; k <= count; ++k)
                info.SelectedProfileItems.push_back({fmt::format("status_{}", k)});
        }
        RatingUserTuple& rival = room->Users.emplace_back();
        rival.Nickname = random.NextDouble() > 0.5 ? fmt::format("nick_{}", i) : std::string();
        rival.Guid = CreateTestGuid(i, false);
        // Rivals' points fall by one down to 1: with 5 users they are 4, 3, 2 and 1. A player
        // without a best fight has 0 and ranks last.
        rival.Points = TestLocal_UsersCount - 1 - i;
        rival.Timestamp = now;
        rival.ShortInfo = std::move(info);
    }
    // The own row was added first, so its index is 0 before the sort; SortRoomMembers then moves
    // the index along with the row.
    room->MyRowIndex = 0;
    room->Conf = conf;
    room->SortRoomMembers();
    if (HasSeasonId(conf.SeasonId))
        room->BossInfo = BaseGetRoomResponse::CalcBossInfo(conf.SeasonId);
    Log::Info("TestSendGetRoom: end");
    co_return room;
}

// The points are logged and stored nowhere; after the delay the answer is a plain success.
Task<Response> RatingCompetitionEnv::TestSendSetPoints(int points) {
    Log::Info("TestSendSetPoints: begin, points: '{}'", points);
    co_await TestDelay();
    Log::Info("TestSendSetPoints: end, points: '{}'", points);
    co_return Response{};
}

// Whatever id is asked for, the answer is the player's own detailed save; the id goes to the log
// alone.
Task<GetDetailedUserInfoResponse> RatingCompetitionEnv::TestSendGetDetailedUserInfo(Guid id) {
    Log::Info("TestSendGetDetailedUserInfo: begin, rowIndex: '{}'", id.ToString());
    co_await TestDelay();
    GetDetailedUserInfoResponse response;
    response.DetailedUserInfo = _detailed.GetNewSave();
    Log::Info("TestSendGetDetailedUserInfo: end, rowIndex: '{}'", id.ToString());
    co_return response;
}

} // namespace vm
