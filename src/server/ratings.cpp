/*
 * Runs weekly competitions in which players are ranked in rooms of 25, with computer rivals in the
 * empty places. A season's dates are never stored: they follow from its index and a shift kept in
 * the settings. GetRoom enters the player in the current season without a room, the first
 * SetPoints after that finds them one, and later calls can only raise the score. The ranking is
 * worked out anew at each read, and SettleSeasons uses the same ranking to post the final places
 * once a season has stopped.
 */
#include "base/math.h"
#include "server/endpoints.h"
#include "server/rivals.h"

namespace vm::server {
namespace {

constexpr std::string_view CompetitionKind = "boss_fight";
constexpr int RoomSize = 25;
constexpr int LowestPar = 50;

// A season runs from Monday 00:00 to Sunday 21:00 UTC.
constexpr int SeasonHours = 165;
constexpr int CycleHours = 168;
// Bounds a single adjustment to 8784 hours, not the sum of them.
constexpr int MaxHoursAdjusted = 24 * 366;
constexpr const char* ScheduleShiftSetting = "rating_shift_hours";

constexpr std::string_view BlankProfile = R"({"SelectedProfileItems":[],"ContentVersion":1})";
constexpr std::string_view NoBestCombat = R"({"BestCombat":null,"BestCombatState":0,"ContentVersion":1})";

// Both ends are counted from the start, in hours since the first season began: index 1 starts at
// 168, stops at 333 and gives way to index 2 at 336.
struct Season {
    int index;
    DateTime start;

    DateTime Stop() const { return start.AddHours(SeasonHours); }
    DateTime NextStart() const { return start.AddHours(CycleHours); }
};

// The shift is subtracted, so a larger one makes every season begin and end sooner. With 24 the
// first season starts on 31 December 2023 at 00:00 instead of 1 January.
DateTime FirstSeasonStart(Database& db) {
    return DateTime::FromDate(2024, 1, 1).AddHours(-static_cast<double>(db.Setting(ScheduleShiftSetting)));
}

Season SeasonAt(Database& db, int index) {
    return {index, FirstSeasonStart(db).AddHours(static_cast<double>(index) * CycleHours)};
}

/// The running season, or in the pause the one that has just ended.
Season CurrentSeason(const Context& context) {
    // 400 hours after the first start, 400 / 168 is 2.38, so the season is index 2. At 166 hours
    // it is still index 0, though that one stopped at 165. A negative value would round down to
    // index -1, so it is refused first.
    const double hours = (context.now - FirstSeasonStart(context.db)).TotalHours();
    if (hours < 0)
        throw Refusal("The first season has not begun", 404);
    return SeasonAt(context.db, FloorToInt(hours / CycleHours));
}

void CheckKind(const std::string& kind) {
    if (kind != CompetitionKind)
        throw Refusal("There is no such competition", 404);
}

struct Standing {
    kit::RaitingRoomMember member;
    /// Nothing for a computer rival.
    std::optional<std::string> player;
};

// The id given out is that of the player's game, not their device id, and GetDetailedInfo takes it
// back as `user_id`. A player without a saved profile still appears, with the blank one, while one
// without a game is left out and a rival takes the place.
std::vector<Standing> PlayersIn(Database& db, std::int64_t room) {
    std::vector<Standing> players;
    for (const Row& row : db.Run("SELECT player, players.game, nickname, points, scored_at, data "
                                 "FROM entrants JOIN players ON players.id = player "
                                 "LEFT JOIN files ON files.game = players.game AND name = 'publicUserInfoSave' "
                                 "WHERE room = ? AND players.game NOT NULL ORDER BY entrants.rowid",
                                 {room}))
        players.push_back({{.Id = Guid::TryParse(row[1].Text()).value(),
                            .Nickname = row[2].TextOrNull(),
                            .Info = row[5].IsNull() ? ToBytes(BlankProfile) : row[5].Binary(),
                            .Points = static_cast<int>(row[3].Int()),
                            .Timestamp = row[4].Time()},
                           row[0].Text()});
    return players;
}

/// The room's players and the rivals that fill it, first place first.
std::vector<Standing> Standings(const Context& context, std::int64_t room, const Season& season) {
    std::vector<Standing> standings = PlayersIn(context.db, room);
    const Row row = context.db.First("SELECT opened_at, par FROM rooms WHERE id = ?", {room}).value();
    const DateTime openedAt = row[0].Time();
    // Rivals progress from the room's opening, not the season's start: in a room opened at hour
    // 65, hour 115 gives 50 / 100, or 0.5. The test of `openedAt` keeps the divisor above zero,
    // which matters because a shift of the calendar can move the stop to before the opening.
    const double share =
        context.now >= season.Stop() || openedAt >= season.Stop()
            ? 1
            : std::max(0.0, (context.now - openedAt).TotalHours() / (season.Stop() - openedAt).TotalHours());
    // The room and season alone fix the draw, so rivals need no storage and stay the same from one
    // read to the next. Room 3 in season 2 gives 3 * 2^32 + 2.
    const auto seed = static_cast<std::uint64_t>(room) << 32 | static_cast<std::uint64_t>(season.index);
    for (auto& rival : MakeRivals(seed, RoomSize - SizeOf(standings), static_cast<int>(row[1].Int()), share)) {
        rival.Info = ToBytes(BlankProfile);
        rival.Timestamp = openedAt;
        standings.push_back({std::move(rival)});
    }
    // Points are negated to put the highest first, and the earlier time wins a tie. Rivals carry
    // the opening time, so they stand ahead of a player who reached the same points later.
    StableSortBy(standings,
                 [](const Standing& entry) { return std::pair(-entry.member.Points, entry.member.Timestamp); });
    return standings;
}

/// Empty until the player has scored in the season.
kit::RaitingsGroup GroupOf(const Context& context, const Season& season) {
    const auto entry = context.db.First("SELECT room FROM entrants WHERE player = ? AND season = ? AND room NOT NULL",
                                        {context.session.player, season.index});
    if (!entry)
        return {};
    kit::RaitingsGroup group{std::to_string(entry->front().Int())};
    for (Standing& standing : Standings(context, entry->front().Int(), season))
        group.Members.push_back(std::move(standing.member));
    return group;
}

/// A room with a free place. A new one takes its founder's points as the measure for its rivals.
std::int64_t FindRoom(const Context& context, const Season& season, int points) {
    // A settled room is passed over because its places have been posted, and a newcomer there
    // would never be given one.
    auto room = context.db.First("SELECT id FROM rooms WHERE season = ? AND NOT is_settled "
                                 "AND (SELECT count(*) FROM entrants WHERE room = id) < ?",
                                 {season.index, RoomSize});
    // A founder with 10 points gives a par of 50, one with 120 a par of 120, and those who join
    // later do not change it.
    if (!room)
        room = context.db.First("INSERT INTO rooms (season, opened_at, par) VALUES (?, ?, ?) RETURNING id",
                                {season.index, context.now, std::max(points, LowestPar)});
    return room.value().front().Int();
}

} // namespace

void SettleSeasons(const Context& context) {
    for (const Row& room : context.db.Run("SELECT id, season FROM rooms WHERE is_settled = 0")) {
        const Season season = SeasonAt(context.db, static_cast<int>(room[1].Int()));
        if (context.now < season.Stop())
            continue;
        int place = 0;
        for (const Standing& standing : Standings(context, room[0].Int(), season)) {
            // The place is counted for rivals too, though they get no event: a player behind two
            // rivals is told place 3.
            const Json result = Json::MakeObject(
                {{"kind", CompetitionKind}, {"season_id", std::to_string(season.index)}, {"place", ++place}});
            if (standing.player)
                PostEvent(context.db, standing.player, EventKind::Simple, "RaitingFinish", result.ToText());
        }
        context.db.Run("UPDATE rooms SET is_settled = 1 WHERE id = ?", {room[0]});
    }
}

kit::RaitingsGetRoomResponse GetRoom(Context& context, const kit::RaitingsGetRoomRequest& request) {
    CheckKind(request.kind);
    const Season season = CurrentSeason(context);
    // This row is what lets SetPoints accept a score for the season. On later visits the insert is
    // ignored, so the room and points already there are kept.
    context.db.Run("INSERT OR IGNORE INTO entrants (player, season) VALUES (?, ?)",
                   {context.session.player, season.index});
    kit::RaitingsGroup group = GroupOf(context, season);
    return {.Room = kit::RaitingRoom{.SeasonId = std::to_string(season.index),
                                     .Members = std::move(group.Members),
                                     .Index = season.index,
                                     .GroupId = group.GroupId,
                                     .StartedAt = season.start,
                                     .Duration = SeasonHours,
                                     .CanEnterUntil = season.Stop(),
                                     .FinishAt = season.Stop(),
                                     .Finished = context.now >= season.Stop()},
            .Next = season.NextStart(),
            .NextInfo = kit::RaitingsNextSeasonInfo{season.NextStart(), season.index + 1}};
}

kit::RaitingsSetPointsResponse SetPoints(Context& context, const kit::RaitingsSetPointsRequest& request) {
    CheckKind(request.kind);
    if (request.points < 0)
        throw Refusal("Points cannot be negative");
    // The request names no season and the client repeats it until it succeeds. Points from someone who has not looked
    // at this season belong to an earlier one, so they are accepted and dropped.
    const Season season = CurrentSeason(context);
    const auto entry = context.db.First("SELECT room, points FROM entrants WHERE player = ? AND season = ?",
                                        {context.session.player, season.index});
    // Once the season has stopped its places may have been posted, so a late score must not change
    // them.
    if (!entry || context.now >= season.Stop())
        return {};
    // A first score gets a room even when it is 0. After that only a better one is written: with
    // 80 on record, 70 changes nothing and 95 replaces both points and time. A repeated request
    // therefore cannot push the time back and lose a tie.
    const bool isMember = !(*entry)[0].IsNull();
    if (!isMember || request.points > (*entry)[1].Int())
        context.db.Run("UPDATE entrants SET room = ?, points = ?, scored_at = ? WHERE player = ? AND season = ?",
                       {isMember ? (*entry)[0].Int() : FindRoom(context, season, request.points), request.points,
                        context.now, context.session.player, season.index});
    return {.Group = GroupOf(context, season)};
}

kit::RaitingsGetDetailedInfoResponse GetDetailedInfo(Context& context,
                                                     const kit::RaitingsGetDetailedInfoRequest& request) {
    CheckKind(request.kind);
    // Null rooms never match in SQL, so two players who entered a season without scoring have not
    // met. The match is not bound to the current season, so a room shared in an earlier one
    // counts.
    const std::string game = request.user_id.ToString();
    // A player's build is shown to those who met them in a room, and to themselves. An id of no player's game is
    // a computer rival, which has no fight on record.
    if (const auto owner = context.db.First("SELECT player FROM games WHERE id = ?", {game});
        owner && owner->front().Text() != context.session.player &&
        !context.db.First("SELECT 1 FROM entrants AS mine JOIN entrants AS theirs ON theirs.room = mine.room "
                          "WHERE mine.player = ? AND theirs.player = ?",
                          {context.session.player, owner->front()}))
        throw Refusal("This player has not been in a room of yours", 404);
    const auto file =
        context.db.First("SELECT data FROM files WHERE game = ? AND name = 'detailedRatingUserSave'", {game});
    return {.info = file ? file->front().Binary() : ToBytes(NoBestCombat)};
}

kit::EmptyResponse AdjustRatingHours(Context& context, const kit::RaitingsAdjustHoursReq& request) {
    context.RequireAdmin();
    CheckKind(request.kind);
    // Going back would reopen seasons that have been paid.
    if (request.hours < 0 || request.hours > MaxHoursAdjusted)
        throw Refusal("The calendar moves only forward, by a year at most");
    // The shift must be stored before settling, which reads the dates from it and so finds the
    // rooms whose season has just been brought to an end. Adding 168 moves the calendar on by
    // exactly one season.
    context.db.AddToSetting(ScheduleShiftSetting, request.hours);
    SettleSeasons(context);
    return {};
}

} // namespace vm::server
