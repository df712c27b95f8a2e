/*
 * Works out a season's state from the clock, picks season bosses and ranks the rows of a room. The
 * state is calculated anew on each call from the stored dates, so the same CompConf can give
 * another answer later. Bosses come either from the season table by index or from a random draw
 * over the references. Ranking keeps the player's own index on the right row, which code that
 * changes points in a cached room relies on.
 */
#include "rules/model/rating/rating_room.h"

#include "base/error.h"
#include "base/log.h"
#include "base/random.h"
#include "rules/config/conf.h"
#include "rules/model/rating/rating_competition_env.h"

namespace vm {
namespace {

// A missing value becomes empty text, so it reads as '' in the log line.
std::string Text(const std::optional<int>& value) {
    return value ? std::to_string(*value) : std::string();
}

std::string Text(const std::optional<DateTime>& value) {
    return value ? value->ToIso() : std::string();
}

} // namespace

SeasonStateType CompConf::StateType() const {
    const DateTime now = RatingCompetitionEnv::GameDateTime();
    if (now < StartDateTime)
        return SeasonStateType::Unstarted;
    // Must come before the check of the stop date: a season whose successor has begun is normally
    // past its stop too, and would otherwise read as Finished.
    if (NextDateTime && now >= *NextDateTime)
        return SeasonStateType::Destroyed;
    if (now >= StopDateTime)
        return SeasonStateType::Finished;
    return SeasonStateType::Started;
}

std::string CompConf::ToString() const {
    return fmt::format("[CompConf, SeasonId: '{}', StartDateTime: '{}', StopDateTime: '{}', NextIndex: '{}', "
                       "NextDateTime: '{}', StateType: '{}', GroupId: '{}']",
                       SeasonId, StartDateTime.ToIso(), StopDateTime.ToIso(), Text(NextIndex), Text(NextDateTime),
                       StateType(), GroupId);
}

void CompConf::Fields(Record& record) {
    record("SeasonId", SeasonId);
    NullableText(record, "GroupId", GroupId);
    record("StartDateTime", StartDateTime);
    record("StopDateTime", StopDateTime);
    record("NextIndex", NextIndex);
    record("NextDateTime", NextDateTime);
}

void RatingBossInfo::Fields(Record& record) {
    record("Kind", Kind);
    record("Immunities", Immunities);
}

RatingBossInfo BaseGetRoomResponse::CalcBossInfo(int seasonIndex) {
    const int rows = SizeOf(Conf::RatingCompetitionSeasons);
    if (rows == 0)
        Fail("BossInfo.get: null seasonConf, index: '{}'", seasonIndex);
    // Wraps negative indexes as well, for which % alone gives a negative rest: with 4 rows, 9
    // gives 1, and -1 gives (-1 + 4) % 4 = 3.
    const int index = (seasonIndex % rows + rows) % rows;
    const VORatingCompetitionSeason* season = FindWhere(
        Conf::RatingCompetitionSeasons, [&](const VORatingCompetitionSeason& row) { return row.Index == index; });
    // The row is found by its Index field, not its position, so the table must number its rows
    // from 0 without gaps; a missing number fails here.
    if (!season)
        Fail("BossInfo.get: null seasonConf, index: '{}'", index);
    RatingBossInfo info;
    info.Kind = season->Boss;
    // This immunity is given in every season, ahead of the table's own; empty table cells are
    // skipped.
    info.Immunities.emplace_back("bleeding_stack");
    for (const std::string& immunity : season->Immunities)
        if (!immunity.empty())
            info.Immunities.push_back(immunity);
    return info;
}

RatingBossInfo BaseGetRoomResponse::CreateRandomRatingBossInfo(const RatingBossInfo* excluded, Random& random) {
    const VORatingCompetitionReferences& refs = Conf::RatingCompetitionReferences;
    std::vector<std::string> bosses;
    for (const std::string& kind : refs.PossibleBosses)
        if (!excluded || kind != excluded->Kind)
            bosses.push_back(kind);
    // Drawing from an empty list has no valid result, so it fails if the excluded boss was the
    // sole choice or the list is empty.
    if (bosses.empty())
        Fail("CreateRandomRatingBossInfo: no boss to draw besides '{}'", excluded ? excluded->Kind : "");
    RatingBossInfo info;
    info.Kind = bosses[static_cast<std::size_t>(random.Next(SizeOf(bosses)))];
    std::vector<std::string> immunities;
    for (const std::string& immunity : refs.BossPossibleImmunities)
        if (!excluded || !Contains(excluded->Immunities, immunity))
            immunities.push_back(immunity);
    // Shuffling before the cut makes the kept immunities a random choice. If fewer remain than the
    // take count, all of them are kept.
    random.Shuffle(immunities);
    if (refs.BossImmunitiesTakeCount >= 0) {
        immunities.resize(std::min(immunities.size(), static_cast<std::size_t>(refs.BossImmunitiesTakeCount)));
        info.Immunities = std::move(immunities);
    }
    Log::Info("CreateRandomRatingBossInfo: bossKind: '{}', immVal: '{}', bossImmunities: len: '{}', items: '{}'",
              info.Kind, refs.BossImmunitiesTakeCount, info.Immunities.size(), fmt::join(info.Immunities, ","));
    return info;
}

void BaseGetRoomResponse::SortRoomMembers() {
    const RatingUserTuple* mine = MyRowIndex && *MyRowIndex < SizeOf(Users) ? &Users[*MyRowIndex] : nullptr;
    // The id is copied because the sort moves rows, after which `mine` may point at another
    // player's.
    const std::optional<Guid> myId = mine ? std::optional(mine->Guid) : std::nullopt;
    StableSortBy(Users, [](const RatingUserTuple& row) {
        // Points are widened before the minus sign, as negating the lowest int would overflow.
        // With 70, 50 at 09:00 and 50 at 10:00, the order is just that; a row without a timestamp
        // comes last among equals.
        return std::pair(-static_cast<std::int64_t>(row.Points), row.Timestamp.value_or(DateTime::Max()));
    });
    if (myId)
        MyRowIndex = IndexWhere(Users, [&](const RatingUserTuple& row) { return row.Guid == *myId; });
}

} // namespace vm
