/*
 * Keeps season passes, in which points climb a ladder of levels and tracks collect the rewards of
 * the levels passed. CompleteCell adds points and raises PassedCounter, while each track notes in
 * CollectedCounter how far it has been paid; TakeRewards pays the gap between the two for active
 * tracks. Levels, point costs and starting tracks come from config, chosen by the kind of pass. A
 * pass starts as active and is later marked as ended in place, after which it can still be
 * collected from. A chest on the last level can be opened again and again, so TakeRewards then
 * steps the counters back by one level.
 */
#include "rules/model/events/season_pass_env.h"

#include "base/error.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/model/player_links.h"
#include "rules/model/shop/rewards.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

/// More steps than any ladder has levels: a pass that gets this far is stuck, not climbing.
constexpr int MaxClimbSteps = 10'001;

// Any kind that is not a hero's gets the dice event's tracks. TableOf and GetReqPoints split kinds
// by the same test, and the three must agree, or a pass would climb one family's ladder at the
// other's costs.
std::span<const SeasonPassTrackTemplate> TemplatesOf(std::string_view kind) {
    if (SeasonPassEnv::IsHeroSeasonPass(kind))
        return SeasonPassEnv::HeroSeasonPass_TrackTemplates;
    return SeasonPassEnv::DiceEventSeasonPass_TrackTemplates;
}

const Table<VOSeasonPassItem>& TableOf(std::string_view kind) {
    return SeasonPassEnv::IsHeroSeasonPass(kind) ? Conf::HeroSeasonPassItems : Conf::DiceSeasonPassItems;
}

// Null means that the ladder has no such level. CompleteCell relies on this to notice the top, and
// also for a new pass, whose counter of 0 need not have a row. The rows may come in any order.
const VOSeasonPassItem* LevelRow(const std::vector<const VOSeasonPassItem*>& rows, int level) {
    for (const VOSeasonPassItem* row : rows)
        if (row->Level == level)
            return row;
    return nullptr;
}

// Accepts null, so a position before the first level or past the last one counts as no chest.
bool IsChest(const VOSeasonPassItem* row) {
    return row && row->IsChest;
}

/// Random kinds become concrete rewards before they are granted; a list without them stays as it is.
bool NeedsUnpacking(const std::vector<VOCost>& rewards) {
    return std::ranges::any_of(rewards, [](const VOCost& reward) {
        return reward.Kind.starts_with(VOCost::EquipRandom) || reward.Kind.starts_with(VOCost::CardRandom) ||
               reward.Kind.starts_with(VOCost::HeroCardRandom);
    });
}

// Takes the highest level rather than the number of rows, so gaps and order in the table do not
// matter. An empty ladder gives 0.
int LastLevel(const std::vector<const VOSeasonPassItem*>& rows) {
    int last = 0;
    for (const VOSeasonPassItem* row : rows)
        last = std::max(last, row->Level);
    return last;
}

} // namespace

void SeasonPassTrackData::Fields(Record& record) {
    record("Number", Number);
    record("CollectedCounter", CollectedCounter);
    record("Type", Type);
    record("Status", Status);
}

void SeasonPassData::Fields(Record& record) {
    record("Kind", Kind);
    record("Status", Status);
    record("CompleteCellPoints", CompleteCellPoints);
    record("PassedCounter", PassedCounter);
    record("Tracks", Tracks);
    NullableText(record, "EventId", EventId);
}

void SeasonPassSave::Fields(Record& record) {
    record("SeasonPasses", SeasonPasses);
    BaseStorageContent::Fields(record);
}

// The pointers lead into the config table and follow its order. An empty result means that the
// kind is not configured, which CompleteCell and GetOrCreateTracks take as a reason to stop.
std::vector<const VOSeasonPassItem*> SeasonPassEnv::GetLevels(std::string_view kind) {
    std::vector<const VOSeasonPassItem*> rows;
    for (const VOSeasonPassItem& row : TableOf(kind))
        if (row.Kind == kind)
            rows.push_back(&row);
    return rows;
}

SeasonPassReqPoints SeasonPassEnv::GetReqPoints(std::string_view kind) {
    return IsHeroSeasonPass(kind) ? Conf_HeroSeasonPass_ReqPointsInfo : Conf_DiceEventSeasonPass_ReqPointsInfo;
}

SeasonPassEnv::Rewards SeasonPassEnv::GetRewardFromConfItem(const VOSeasonPassItem& confItem,
                                                            const SeasonPassTrackData& track) {
    switch (track.Type) {
    case TrackType::Free:
        return confItem.FreePass;
    case TrackType::Paid: {
        // The config row has just two paid columns: track 2 reads PaidPass and track 3 reads
        // PaidPass2. Another number has no column to read and fails. An empty column gives an
        // empty list, so the level is still collected, with nothing in it.
        if (track.Number != 2 && track.Number != 3)
            Fail("GetRewardFromConfItem: bad track.Number: '{}' for Paid type", track.Number);
        const std::optional<VOCost>& cell = track.Number == 2 ? confItem.PaidPass : confItem.PaidPass2;
        return cell ? Rewards{*cell} : Rewards{};
    }
    default:
        Fail("unexpected track.Type: '{}'", track.Type);
    }
}

bool SeasonPassEnv::HasUncollected(const SeasonPassData& pass) {
    // Tracks are added only when first needed, so a pass without them has collected nothing yet
    // and any level passed is still waiting.
    if (!pass.Tracks || pass.Tracks->empty())
        return pass.PassedCounter > 0;
    return std::ranges::any_of(*pass.Tracks, [&](const SeasonPassTrackData& track) {
        // With 5 levels passed, an active track that has collected 3 has rewards waiting; a locked
        // track does not count, however far behind it is.
        return track.Status == TrackStatus::Active && track.CollectedCounter < pass.PassedCounter;
    });
}

// Decides whether a missing pass may be made on first use. An hr_ pass may; an ev_ pass has to be
// created on purpose, with its event. An unknown prefix fails instead of falling into either
// group.
bool SeasonPassEnv::CalcCanAutoCreate(std::string_view kind) {
    if (kind.starts_with("hr_"))
        return true;
    if (kind.starts_with("ev_"))
        return false;
    Fail("bad prefix, seasonPassKind: '{}'", kind);
}

std::vector<const SeasonPassData*> SeasonPassEnv::GetActiveSeasonPasses() const {
    std::vector<const SeasonPassData*> active;
    for (const SeasonPassData& pass : _passes)
        if (pass.Status == SeasonPassStatus::Active)
            active.push_back(&pass);
    return active;
}

// At most one pass of a kind may be active, though several ended ones may remain beside it. The
// search goes on after the first match in order to catch a second one.
const SeasonPassData* SeasonPassEnv::GetActiveSeasonPassOrNull(std::string_view kind) const {
    const SeasonPassData* found = nullptr;
    for (const SeasonPassData& pass : _passes) {
        if (pass.Kind != kind || pass.Status != SeasonPassStatus::Active)
            continue;
        if (found)
            Fail("Two active season passes of kind '{}'", kind);
        found = &pass;
    }
    return found;
}

const SeasonPassData& SeasonPassEnv::GetActiveSeasonPass(std::string_view kind) const {
    const SeasonPassData* pass = GetActiveSeasonPassOrNull(kind);
    if (!pass)
        Fail("null res, kind: '{}'", kind);
    return *pass;
}

// New passes are appended and keep their place when they end, so searching from the back finds the
// newest pass with this status.
SeasonPassData* SeasonPassEnv::FindLast(std::string_view kind, SeasonPassStatus status) {
    for (auto it = _passes.rbegin(); it != _passes.rend(); ++it)
        if (it->Kind == kind && it->Status == status)
            return &*it;
    return nullptr;
}

// Finds a pass as active or ended, but can create only an active one: a missing ended pass is a
// failure, since it would have no progress to collect. When given, overrideCanAutoCreate replaces
// the rule by prefix. Without it, asking for a missing active ev_ pass fails too.
SeasonPassData& SeasonPassEnv::GetSeasonPassOrCreateActive(std::string_view kind, SeasonPassStatus status,
                                                           std::string_view eventId,
                                                           std::optional<bool> overrideCanAutoCreate) {
    SeasonPassData* found = nullptr;
    if (status == SeasonPassStatus::Ended)
        found = FindLast(kind, status);
    else if (status == SeasonPassStatus::Active)
        found = const_cast<SeasonPassData*>(GetActiveSeasonPassOrNull(kind));
    else
        Fail("bad seasonPassStatus: '{}', seasonPassKind: '{}'", status, kind);
    if (found)
        return *found;
    const bool canCreate = overrideCanAutoCreate ? *overrideCanAutoCreate : CalcCanAutoCreate(kind);
    if (canCreate && status == SeasonPassStatus::Active)
        return CreateActiveSeasonPass(kind, eventId);
    if (canCreate)
        Fail("seasonPass is null, need create, but bad seasonPassStatus, seasonPassKind: '{}', seasonPassStatus: '{}', "
             "eventId: '{}', canCreate: '{}'",
             kind, status, eventId, canCreate);
    Fail("seasonPass is null, need create, but canCreate is false, seasonPassKind: '{}', seasonPassStatus: '{}', "
         "eventId: '{}', canCreate: '{}'",
         kind, status, eventId, canCreate);
}

// Does not look for an active pass of the same kind; the caller has to do that first, because a
// second one makes GetActiveSeasonPassOrNull fail. The tracks are left for GetOrCreateTracks to
// add.
SeasonPassData& SeasonPassEnv::CreateActiveSeasonPass(std::string_view kind, std::string_view eventId) {
    if (kind.empty())
        Fail("null arg seasonPassKind");
    if (eventId.empty() && kind.starts_with(ev_season_pass_))
        Fail("eventable kind '{}' but empty eventId '{}'", kind, eventId);
    SeasonPassData& pass = _passes.emplace_back();
    pass.Kind = std::string(kind);
    pass.EventId = std::string(eventId);
    pass.Status = SeasonPassStatus::Active;
    return pass;
}

// Adds the template tracks that the pass lacks, matched by number, and leaves existing ones with
// their status and counter. An added track starts at 0 collected, so it can still collect from
// level 1. Null means that the kind has no levels; this is reported, not thrown.
SeasonPassData* SeasonPassEnv::GetOrCreateTracks(std::string_view kind, SeasonPassStatus status) {
    if (GetLevels(kind).empty()) {
        Quorvane::ReportError("[SeasonPassEnv]",
                              fmt::format("GetOrCreateTracks: stop, empty seasonPassConfs, kind: '{}'", kind));
        return nullptr;
    }
    SeasonPassData& pass = GetSeasonPassOrCreateActive(kind, status);
    if (!pass.Tracks)
        pass.Tracks.emplace();
    for (const SeasonPassTrackTemplate& tmpl : TemplatesOf(kind)) {
        const bool has = std::ranges::any_of(*pass.Tracks, [&](auto& track) { return track.Number == tmpl.number; });
        if (!has)
            pass.Tracks->push_back({tmpl.number, 0, tmpl.type, tmpl.status});
    }
    return &pass;
}

// Adds points and climbs as many levels as they pay for. With Simple at 100 and Chest at 300, say,
// a pass on level 1 holding 50 points that gains 200 goes to level 2 with 150 left, then to level
// 3 with 50, and stops. False means that the points were not taken.
bool SeasonPassEnv::CompleteCell(std::string_view kind, int addPoints) {
    const std::vector<const VOSeasonPassItem*> rows = GetLevels(kind);
    if (rows.empty())
        return false;
    const SeasonPassReqPoints req = GetReqPoints(kind);
    SeasonPassData& pass = GetSeasonPassOrCreateActive(kind, SeasonPassStatus::Active);
    // Tested before the points are added, so that a full ladder refuses them untouched. If the
    // current level has no row either, the counter does not fit the config, and the call fails.
    if (!LevelRow(rows, pass.PassedCounter + 1)) {
        const VOSeasonPassItem* current = LevelRow(rows, pass.PassedCounter);
        if (!current)
            Fail("CompleteCell: no level {} of the season pass '{}'", pass.PassedCounter, kind);
        // A finished ladder without a final chest takes no more points.
        if (!current->IsChest)
            return false;
    }
    pass.CompleteCellPoints += addPoints;
    int step = 0;
    for (; step < MaxClimbSteps; ++step) {
        const VOSeasonPassItem* current = LevelRow(rows, pass.PassedCounter);
        const VOSeasonPassItem* next = LevelRow(rows, pass.PassedCounter + 1);
        // Past the last level there is nothing to climb to.
        if (!next && !IsChest(current))
            break;
        // A step is simple only if there is no chest at either end; otherwise the Chest cost
        // applies.
        const bool simple = !IsChest(current) && !IsChest(next);
        if (pass.CompleteCellPoints < (simple ? req.Simple : req.Chest))
            break;
        if (simple)
            pass.CompleteCellPoints -= req.Simple;
        // A pass standing on a chest keeps its points for the chest's openings.
        if (IsChest(current))
            break;
        // Stepping onto a chest raises the level but subtracts nothing: the points must stay
        // whole, because TakeRewards divides them to learn how often the chest opens. The climb
        // ends there for the same reason.
        ++pass.PassedCounter;
        if (!simple)
            break;
    }
    if (step == MaxClimbSteps)
        Quorvane::ReportError("SeasonPassEnv", fmt::format("CompleteCell: big loop, i: '{}'", MaxClimbSteps));
    PlayerLinks::Fact("SeasonPassEnv", "CompleteCell",
                      {{"seasonPassKind", std::string(kind)},
                       {"newPassedCounter", std::to_string(pass.PassedCounter)},
                       {"newCompleteCellPoints", std::to_string(pass.CompleteCellPoints)},
                       {"addPoints", std::to_string(addPoints)},
                       {"reqPoints", fmt::format("{}:{}", req.Simple, req.Chest)}});
    SeasonPassChanged();
    return true;
}

// Collects for each active track the levels between its own counter and the pass's, then credits
// or mails the sum. No value means that the kind has no levels; an empty list means that nothing
// was waiting. The status picks the active pass or the newest ended one.
std::optional<SeasonPassEnv::Rewards> SeasonPassEnv::TakeRewards(std::string kind, bool addToMailbox,
                                                                 std::string_view debugStr, SeasonPassStatus status) {
    SeasonPassData* pass = GetOrCreateTracks(kind, status);
    if (!pass)
        return std::nullopt;
    const std::vector<const VOSeasonPassItem*> rows = GetLevels(kind);
    const SeasonPassReqPoints req = GetReqPoints(kind);
    Rewards total;
    for (SeasonPassTrackData& track : *pass->Tracks) {
        if (track.Status != TrackStatus::Active)
            continue;
        // Locked tracks were skipped above and keep their counter, so a track that is unlocked
        // later starts from where it stood.
        for (int level = track.CollectedCounter + 1; level <= pass->PassedCounter; ++level) {
            track.CollectedCounter = level;
            const VOSeasonPassItem* row = LevelRow(rows, level);
            if (!row)
                Fail("null conf by tr Counter: '{}'", level);
            // A chest opens once for each full Chest of points: 700 points at a cost of 300 open
            // it twice. Other levels pay once.
            const int times = row->IsChest ? pass->CompleteCellPoints / req.Chest : 1;
            for (int i = 0; i < times; ++i)
                for (const VOCost& reward : GetRewardFromConfItem(*row, track))
                    total.push_back(reward);
        }
    }
    // Runs only after all active tracks are paid, since each of them divides the same points. With
    // a last level of 10, the counters return to 9 and 700 points shrink to 100. Another 200 then
    // reach the cost of 300, and CompleteCell steps onto level 10 again.
    if (IsChest(LevelRow(rows, pass->PassedCounter))) {
        // The chest opens again once another Chest of points is gathered.
        const int last = LastLevel(rows);
        // Only tracks that have reached the last level step back; one that is further behind keeps
        // its place.
        for (SeasonPassTrackData& track : *pass->Tracks)
            if (track.CollectedCounter >= last)
                track.CollectedCounter = last - 1;
        if (pass->PassedCounter >= last)
            pass->PassedCounter = last - 1;
        if (pass->CompleteCellPoints >= req.Chest)
            pass->CompleteCellPoints %= req.Chest;
    }
    // With nothing to give, crediting is skipped, but the fact and the change event below still go
    // out.
    if (!total.empty()) {
        if (NeedsUnpacking(total))
            total = UnpackAndAddRewards(total, true, true);
        // A parcel keeps what was drawn, not a range that draws anew at every read.
        for (VOCost& reward : total)
            if (reward.IsRandom())
                reward = VOCost(reward.Kind, reward.Count());
        // The mailbox comes first if asked for. Otherwise the AddRewards hook is used when one is
        // set, and the user is credited directly when it is not.
        if (addToMailbox)
            PlayerLinks::Get().User->AddPendingRewards(kind, total, true, PendingRewardsStorageType::Mailbox, debugStr);
        else if (PlayerLinks::Get().AddRewards)
            PlayerLinks::Get().AddRewards(total);
        else
            PlayerLinks::Get().User->AddRewards(total);
    }
    PlayerLinks::Fact("SeasonPassEnv", "TakeRewards",
                      {{"seasonPassKind", kind},
                       {"rewardsCnt", std::to_string(total.size())},
                       {"addToMailbox", addToMailbox ? "1" : "0"}});
    SeasonPassChanged();
    return total;
}

// Unlocks a paid track; taking the price is up to the caller. For an active pass no value is
// returned, and the levels already passed wait for TakeRewards.
std::optional<SeasonPassEnv::Rewards> SeasonPassEnv::BuyPaidTrack(std::string kind, SeasonPassStatus status,
                                                                  int trackNumber, bool invokeEvent) {
    SeasonPassData* pass = GetOrCreateTracks(kind, status);
    if (!pass)
        Fail("BuyPaidTrack: not ok GetOrCreateTracks, trackNumber: '{}', seasonPassKind: '{}'", trackNumber, kind);
    SeasonPassTrackData& track =
        Single(*pass->Tracks, [&](const SeasonPassTrackData& t) { return t.Number == trackNumber; }, "track");
    if (track.Type != TrackType::Paid)
        Fail("BuyPaidTrack: unexpected type for paid track: '{}':'{}' (need Paid type), seasonPassKind: '{}'",
             trackNumber, track.Type, kind);
    // Only a locked track can be bought, so a second purchase of the same track fails.
    if (track.Status != TrackStatus::Locked)
        Fail("BuyPaidTrack: unexpected status for paid track: '{}':'{}' (need locked before Buy), seasonPassKind: '{}'",
             trackNumber, track.Status, kind);
    track.Status = TrackStatus::Active;
    std::optional<Rewards> result;
    // An ended pass climbs no further, so everything the new track has earned is mailed at once.
    // TakeRewards raises SeasonPassChanged itself, so here the event goes out even when
    // invokeEvent is false.
    if (pass->Status == SeasonPassStatus::Ended)
        result = TakeRewards(kind, true, "BuyEndedPass", SeasonPassStatus::Ended);
    if (invokeEvent)
        SeasonPassChanged();
    return result;
}

// Changes the status in place, so points, level and tracks stay available to TakeRewards and
// BuyPaidTrack under the ended status. It collects nothing itself. Afterwards the kind has no
// active pass, and a new one may be created. Fails if none is active.
void SeasonPassEnv::ChangeActiveToEnded(std::string_view kind) {
    auto& pass = const_cast<SeasonPassData&>(GetActiveSeasonPass(kind));
    pass.Status = SeasonPassStatus::Ended;
    // The count includes the pass that has just ended.
    const auto ended = std::ranges::count_if(
        _passes, [&](const SeasonPassData& p) { return p.Kind == kind && p.Status == SeasonPassStatus::Ended; });
    PlayerLinks::Fact("SeasonPassEnv", "ChangeActiveToEnded",
                      {{"kind", std::string(kind)}, {"sameEndedItems", std::to_string(ended)}});
    SeasonPassChanged();
}

} // namespace vm
