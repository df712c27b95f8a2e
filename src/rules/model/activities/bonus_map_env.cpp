/*
 * Runs the bonus maps that appear on the world map, from the wait for a new one to the payout. A
 * map goes from New to Ready to EnteredOnce and ends as Completed or Failed; a Ready map that
 * nobody enters in time is rolled again. Updates replay the time that has passed, fill empty slots
 * and arm one timer for the next change. During a run the map keeps its own store, completed cells
 * and death token, and TakeBonusMapRewards pays the store out and frees the place. Code that
 * changes the timing must go through BonusMapUpdate, which stops the old timer first.
 */
#include "rules/model/activities/bonus_map_env.h"

#include "base/log.h"
#include "kit/quorvane.h"
#include "rules/config/board_contents.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

#include <algorithm>
#include <stdexcept>

namespace vm {

namespace {

// The link is bound by the running session; without one, Require fails here instead of letting a
// null pointer through.
UserEnv& User() {
    return Require(PlayerLinks::Get().User, "The player's state");
}

/// The level ids of the Normal region chests taken so far, in the order they were taken, without the one that never
/// holds a map.
std::vector<int> CollectedChests() {
    std::vector<int> chests;
    for (int id : User().GetProgress(CombatDifficulty::Normal).CollectedChestBonuses)
        if (id != BonusMapEnv::SkipCollectedChestMapId)
            chests.push_back(id);
    return chests;
}

/// Sorts on keys drawn once per element, so the order does not depend on how often the sort compares.
void Shuffle(std::vector<int>& list) {
    std::vector<std::pair<int, int>> keyed;
    for (int value : list)
        keyed.emplace_back(Utils::RandomNext(), value);
    // The sort is stable, so elements that drew the same key keep their earlier order.
    StableSortBy(keyed, [](const auto& entry) { return entry.first; });
    list.clear();
    for (const auto& entry : keyed)
        list.push_back(entry.second);
}

[[noreturn]] void BadMapType(BonusMapDataSaveType type) {
    throw std::out_of_range(fmt::format("Unexpected bonus map state {}", static_cast<int>(type)));
}

// Draws new board data and starts the phase at the given time. That time may lie in the past, when
// an update catches up on hours nobody played.
void ResetMap(BonusMapDataSave& map, double time, BonusMapDataSaveType type, int position) {
    map.MapType = type;
    map.Timestamp = time;
    map.MapData = Conf::CreateBonusMapData();
    map.MapPosition = position;
}

} // namespace

void BonusMapDataSave::Fields(Record& record) {
    // The quoted names identify the fields in the save, so renaming one cuts it off from the data
    // already stored under the old name.
    record("MapType", MapType);
    record("MapData", MapData);
    record("MapPosition", MapPosition);
    record("Timestamp", Timestamp);
    record("DeathTokenPosition", DeathTokenPosition);
    record("CompletedCells", CompletedCells);
    record("Storage", Storage);
    record("VipEnterCount", VipEnterCount);
    record("PendingForWinRewards", PendingForWinRewards);
}

void BonusMapSave::Fields(Record& record) {
    record("hubNotification", hubNotification);
    record("Maps", Maps);
    BaseStorageContent::Fields(record);
}

double BonusMapEnv::CurTime() {
    return User().ServerTime(true);
}

// Each requirement that is met opens one slot, and its IntValue is also the place that slot falls
// back to. With two of them met the limit is 2 and there are two fallback places, so count and
// list size agree.
BonusMapEnv::Limit BonusMapEnv::BONUS_MAP_LIMIT() {
    Limit limit;
    for (const VORequirement& requirement : References::BONUS_MAP_REQUIREMENT)
        if (PlayerLinks::Check(requirement))
            limit.fallbackPositions.push_back(requirement.IntValue);
    limit.count = SizeOf(limit.fallbackPositions);
    return limit;
}

// When the map's current phase ends; 0 means that it waits for the player and not for the clock.
// With an interval of 100 and a duration of 50, a map made at 1000 gives 1100 while New, and after
// opening, with its Timestamp moved to 1100, it gives 1150. Entering it keeps that Timestamp, so a
// run does not extend the time.
double BonusMapEnv::GetBonusMapSignalTime(const BonusMapDataSave& map) {
    switch (map.MapType) {
    case BonusMapDataSaveType::New:
        return map.Timestamp + References::BONUS_MAP_INTERVAL;
    case BonusMapDataSaveType::Ready:
    case BonusMapDataSaveType::EnteredOnce:
        return map.Timestamp + References::BONUS_MAP_DURATION;
    case BonusMapDataSaveType::Failed:
    case BonusMapDataSaveType::Completed:
        return 0;
    }
    BadMapType(map.MapType);
}

// Free places for a map, in random order, with collected chests ahead of the fallback places. With
// a limit of 2, fallbacks 3 and 7 and no maps, a single chest at 12 gives 12 and then 3. The list
// is cut to the limit, not to the number of empty slots, so callers take only what they need.
std::vector<int> BonusMapEnv::GetAvailablePositions(bool onlyByChests) const {
    std::vector<int> occupied;
    for (const BonusMapPtr& map : _maps)
        occupied.push_back(map->MapPosition);
    const Limit limit = BONUS_MAP_LIMIT();

    std::vector<int> chest;
    for (int id : CollectedChests())
        if (!Contains(occupied, id))
            chest.push_back(id);
    std::vector<int> extra;
    if (SizeOf(chest) < limit.count && !onlyByChests)
        for (int i = 0; i < limit.count - SizeOf(chest); ++i)
            if (!Contains(occupied, limit.fallbackPositions.at(i)))
                extra.push_back(limit.fallbackPositions.at(i));

    // Shuffled apart, so that a fallback place cannot come before a chest.
    Shuffle(chest);
    Shuffle(extra);
    std::vector<int> result = chest;
    result.insert(result.end(), extra.begin(), extra.end());
    if (SizeOf(result) > limit.count)
        result.resize(limit.count);
    return result;
}

BonusMapPtr BonusMapEnv::FindMap(int id) const {
    for (const BonusMapPtr& map : _maps)
        if (map->MapPosition == id)
            return map;
    return nullptr;
}

// The pointer leads into an object that the list keeps alive, so it must not be held past an
// update that may drop the map.
const BonusMapData* BonusMapEnv::GetBonusMap(int id) const {
    const BonusMapPtr map = FindMap(id);
    return map ? &map->MapData : nullptr;
}

// For callers that need the map to exist; an unknown place fails instead of creating one.
BonusMapDataSave& BonusMapEnv::MapAt(int id) const {
    const BonusMapPtr map = FindMap(id);
    if (!map)
        Fail("No bonus map stands at {}", id);
    return *map;
}

// Raises the event even when the value does not change.
void BonusMapEnv::SetHubNotification(bool value) {
    _hubNotification = value;
    BonusMapNotificationEvent();
}

void BonusMapEnv::AddMap(double time, BonusMapDataSaveType type, int position) {
    auto map = std::make_shared<BonusMapDataSave>();
    ResetMap(*map, time, type, position);
    _maps.push_back(std::move(map));
}

// Reuses the same object for the next map, so pointers held by the rotation stay good. The map
// leaves the list before places are looked up, which makes its own old place free to be drawn
// again, and it returns at the end of the list.
void BonusMapEnv::RollAgain(BonusMapPtr map, double time) {
    std::erase(_maps, map);
    const std::vector<int> positions = GetAvailablePositions(false);
    // Without a free place the slot stays empty until an update finds one.
    if (positions.empty())
        return;
    ResetMap(*map, time, BonusMapDataSaveType::New, positions.front());
    _maps.push_back(std::move(map));
}

// Replays the phases of one map up to now and returns when it last opened, or 0 if it did not.
// With an interval of 100 and a duration of 50, a map New since 1000 and looked at 1260 opens at
// 1100, ends at 1150, is rolled again from there and opens at 1250. That is the result, and as it
// lasts until 1300 the hub is notified.
double BonusMapEnv::RotateSingle(BonusMapPtr map) {
    const double now = CurTime();
    double becameReady = 0;
    for (;;) {
        switch (map->MapType) {
        case BonusMapDataSaveType::Ready: {
            const double end = map->Timestamp + References::BONUS_MAP_DURATION;
            if (now >= end) {
                // The next wait counts from the end of this map and not from now, so time spent
                // away is not lost.
                RollAgain(map, end);
                if (!Contains(_maps, map))
                    return becameReady;
                continue;
            }
            // Only a map that opened during this call raises the notification; one that was
            // already open does not raise it again.
            if (becameReady != 0)
                SetHubNotification(true);
            return becameReady;
        }
        case BonusMapDataSaveType::Failed:
        case BonusMapDataSaveType::Completed:
            return becameReady;
        case BonusMapDataSaveType::EnteredOnce:
            // An entered map is not rolled again when its time runs out: it stays in its place as
            // Failed, with its store, until the rewards are taken.
            if (now >= map->Timestamp + References::BONUS_MAP_DURATION)
                map->MapType = BonusMapDataSaveType::Failed;
            return becameReady;
        case BonusMapDataSaveType::New: {
            const double ready = map->Timestamp + References::BONUS_MAP_INTERVAL;
            if (now < ready)
                return becameReady;
            // The Timestamp moves to the moment of opening, because the duration of a Ready map is
            // measured from there.
            map->Timestamp = ready;
            map->MapType = BonusMapDataSaveType::Ready;
            becameReady = ready;
            continue;
        }
        }
        BadMapType(map->MapType);
    }
}

// Replays two maps together, always taking the one whose phase ends first, so that a map which
// expires while the other is New waits for that one to open. With an interval of 100 and a
// duration of 50, take the first Ready since 1000, the second New since 1020, and now at 1130. The
// first expires at 1050 and is marked; the second opens at 1120; the first is then rolled again
// from 1120.
double BonusMapEnv::RotateDouble(BonusMapPtr first, BonusMapPtr second) {
    const double now = CurTime();
    double last = 0;
    struct Mark {
        bool becameReady = false;
        bool removal = false;
    };
    Mark firstMark, secondMark;
    for (;;) {
        const double a = GetBonusMapSignalTime(*first);
        const double b = GetBonusMapSignalTime(*second);
        // A finished map has the signal time 0 and so is picked first. Its branch ends the loop,
        // and the other map is then rotated alone.
        const BonusMapPtr& current = a <= b ? first : second;
        Mark& mark = a <= b ? firstMark : secondMark;
        const double regen = last != 0 ? last : now;
        const bool hasNew = first->MapType == BonusMapDataSaveType::New || second->MapType == BonusMapDataSaveType::New;
        // The marked map may be rolled again as soon as neither is New. Its wait starts at the
        // last opening, or now if there was none in this call.
        if (!hasNew && mark.removal) {
            RollAgain(current, regen);
            mark.removal = false;
        }

        bool done = true;
        switch (current->MapType) {
        case BonusMapDataSaveType::Ready: {
            const double end = current->Timestamp + References::BONUS_MAP_DURATION;
            // While the other map is New, this one is only marked. Moving its Timestamp to the end
            // pushes its signal time on, which lets the other map have its turn.
            if (now >= end && hasNew) {
                current->Timestamp = end;
                mark.removal = true;
                done = false;
            } else if (now >= end) {
                RollAgain(current, end);
                done = false;
            } else if (mark.becameReady) {
                SetHubNotification(true);
            }
            break;
        }
        case BonusMapDataSaveType::Failed:
        case BonusMapDataSaveType::Completed:
            break;
        case BonusMapDataSaveType::EnteredOnce:
            if (now >= current->Timestamp + References::BONUS_MAP_DURATION)
                current->MapType = BonusMapDataSaveType::Failed;
            break;
        case BonusMapDataSaveType::New: {
            const double ready = current->Timestamp + References::BONUS_MAP_INTERVAL;
            if (now >= ready) {
                current->MapType = BonusMapDataSaveType::Ready;
                current->Timestamp = ready;
                last = ready;
                mark.becameReady = true;
                done = false;
            }
            break;
        }
        default:
            BadMapType(current->MapType);
        }
        // A map that found no place to be rolled again has left the list: the other one goes on alone.
        if (!Contains(_maps, current)) {
            const BonusMapPtr other = current == first ? second : first;
            const double r = Contains(_maps, other) ? RotateSingle(other) : 0;
            return r != 0 ? r : last;
        }
        // The picked map cannot move any further, so what remains is to bring the other one up to
        // date.
        if (done) {
            const BonusMapPtr other = current == first ? second : first;
            const Mark& otherMark = current == first ? secondMark : firstMark;
            const double r = RotateSingle(other);
            // The other map may have opened earlier in this call while this one was looked at last.
            if (otherMark.becameReady && other->MapType == BonusMapDataSaveType::Ready && !otherMark.removal)
                SetHubNotification(true);
            // Still marked means that the other map never opened in this call. The map is dropped,
            // and FillMissingMaps can use its slot.
            if (firstMark.removal)
                std::erase(_maps, first);
            if (secondMark.removal)
                std::erase(_maps, second);
            return r != 0 ? r : last;
        }
    }
}

// Tops the list up to the limit. New maps count from the last opening that the rotation found, or
// from now if there was none; when forced, they start as Ready and skip the wait.
void BonusMapEnv::FillMissingMaps(bool forceNewMapReady, double lastReadyMap) {
    const int limit = BONUS_MAP_LIMIT().count;
    if (SizeOf(_maps) >= limit)
        return;
    std::vector<int> positions = GetAvailablePositions(false);
    const double time = lastReadyMap != 0 ? lastReadyMap : CurTime();
    const BonusMapDataSaveType type = forceNewMapReady ? BonusMapDataSaveType::Ready : BonusMapDataSaveType::New;
    bool anyReady = false;
    // May stop below the limit when no free place is left; a later update tries again.
    while (SizeOf(_maps) < limit && !positions.empty()) {
        AddMap(time, type, positions.front());
        positions.erase(positions.begin());
        anyReady |= type == BonusMapDataSaveType::Ready;
    }
    if (anyReady)
        SetHubNotification(true);
}

void BonusMapEnv::CalcBonusMaps(bool forceNewMapReady) {
    // The rotation arms the timer again at its end, so a running one here means that a caller
    // skipped BonusMapUpdate.
    if (_signal.IsRunning())
        Fail("CalcBonusMapSignal: m_BonusMapSignal != null");
    double last = 0;
    switch (_maps.size()) {
    case 0:
        break;
    case 1:
        last = RotateSingle(_maps[0]);
        break;
    case 2:
        // The rotations take the pointers by value, so the maps survive being erased from the list
        // while they are worked on.
        last = RotateDouble(_maps[0], _maps[1]);
        break;
    default:
        Fail("map count is incorrect ({})", _maps.size());
    }
    FillMissingMaps(forceNewMapReady, last);
    RunSignalForNextUpdateMaps();
}

// Arms the timer for the nearest phase end. One second is added so that the update lands past the
// boundary: an end at 1100 seen at 1060 waits 41 seconds. If no map waits for the clock, no timer
// runs.
void BonusMapEnv::RunSignalForNextUpdateMaps() {
    double closest = 0;
    for (const BonusMapPtr& map : _maps) {
        const double time = GetBonusMapSignalTime(*map);
        if (time != 0 && (closest == 0 || time < closest))
            closest = time;
    }
    if (closest == 0)
        return;
    _signal.RunOne(closest + 1 - CurTime(), true);
}

void BonusMapEnv::BonusMapUpdate(bool forceNewMapReady) {
    // A timer that is still armed would fire a second update later on: stop it rather than forget it.
    _signal.StopWithoutHandler();
    CalcBonusMaps(forceNewMapReady);
    OnBonusMapUpdate();
}

// For the moment when a slot or a place may have been gained: the maps added here are Ready at
// once. With the slots full, nothing is updated.
void BonusMapEnv::CheckNewPositionForBonusMaps() {
    if (SizeOf(_maps) >= BONUS_MAP_LIMIT().count)
        return;
    BonusMapUpdate(true);
}

// Moves a map from a fallback place to a newly collected chest. The first map that is not on a
// chest is the candidate, but one that is past New is preferred: with a New map at 3 and a Ready
// one at 7, the one at 7 moves. Only the position changes; state, time and store go along.
bool BonusMapEnv::TryMoveNotChestMap(int newPos) {
    const std::vector<int> collected = CollectedChests();
    const std::vector<int> candidates = GetAvailablePositions(true);
    if (!Contains(candidates, newPos))
        return false;
    BonusMapPtr chosen;
    for (const BonusMapPtr& map : _maps) {
        if (Contains(collected, map->MapPosition))
            continue;
        if (!chosen)
            chosen = map;
        if (map->MapType != BonusMapDataSaveType::New) {
            chosen = map;
            break;
        }
    }
    if (!chosen)
        return false;
    const int oldPos = chosen->MapPosition;
    chosen->MapPosition = newPos;
    PlayerLinks::Fact("BonusMapEnv", "MoveNotChestBonusMap",
                      {{"oldPos", std::to_string(oldPos)}, {"newPos", std::to_string(newPos)}});
    return true;
}

void BonusMapEnv::HandleChestClick(int mapId) {
    // Empty slots are filled first. If a new map lands on this very chest, the place is taken and
    // the move below does nothing.
    CheckNewPositionForBonusMaps();
    TryMoveNotChestMap(mapId);
    OnBonusMapUpdate();
}

// Reads and clears the notification in one step, so the answer is true once for each time it was
// raised.
bool BonusMapEnv::SeenInHub() {
    if (!_hubNotification)
        return false;
    SetHubNotification(false);
    return true;
}

// A run on a map.

void BonusMapEnv::BonusMapEntered(int mapPosition, bool fromVip) {
    BonusMapDataSave& map = MapAt(mapPosition);
    // Starts the run with an empty list, which drops rewards left pending by a run that was not
    // won.
    map.PendingForWinRewards.emplace();
    // A VIP entry is only counted: it uses up neither of the two plain entries and does not fix
    // the difficulty.
    if (fromVip) {
        ++map.VipEnterCount;
        return;
    }
    switch (map.MapType) {
    case BonusMapDataSaveType::Ready:
        map.MapType = BonusMapDataSaveType::EnteredOnce;
        // The difficulty is fixed at the first plain entry, so later progress of the player does
        // not change the rewards of this map.
        std::tie(map.MapData.Difficulty, map.MapData.DifficultyMapId) = User().GetBonusMapDifficultyData();
        return;
    case BonusMapDataSaveType::EnteredOnce:
        // The second plain entry is the last chance; a win still completes the map.
        map.MapType = BonusMapDataSaveType::Failed;
        return;
    // New and finished maps cannot be entered without VIP.
    default:
        BadMapType(map.MapType);
    }
}

void BonusMapEnv::BonusMapCompleted(int mapPosition) {
    BonusMapDataSave& map = MapAt(mapPosition);
    map.MapType = BonusMapDataSaveType::Completed;
    if (!map.PendingForWinRewards)
        return;
    // The list is taken out and cleared before it is paid into the map's store, so a second
    // completion finds nothing to pay.
    const std::vector<VOCost> pending = std::move(*map.PendingForWinRewards);
    map.PendingForWinRewards.reset();
    for (const VOCost& cost : pending)
        ChangeCost(mapPosition, cost.Kind, cost.Count(), false);
}

// Rewards collected here reach the map's store only through BonusMapCompleted. An unknown map is
// reported and the rewards are dropped, where MapAt would fail.
void BonusMapEnv::AddPendingForWinRewards(int mapId, const std::vector<VOCost>& rewards) {
    const BonusMapPtr map = FindMap(mapId);
    if (!map) {
        Quorvane::ReportError("BonusMapEnv", fmt::format("AddPend..: stop, null mapSave, mapId: '{}'", mapId));
        return;
    }
    if (!map->PendingForWinRewards)
        map->PendingForWinRewards.emplace();
    for (const VOCost& reward : rewards)
        map->PendingForWinRewards->push_back(reward);
}

std::vector<VOCost> BonusMapEnv::GetBonusMapCellRewards(int mapPosition) const {
    const BonusMapDataSave& map = MapAt(mapPosition);
    // A stored id of -1 means that no difficulty has been fixed yet, so the preview uses the
    // player's present one.
    const auto [difficulty, difficultyMapId] = map.MapData.DifficultyMapId == -1
                                                   ? User().GetBonusMapDifficultyData()
                                                   : std::pair(map.MapData.Difficulty, map.MapData.DifficultyMapId);
    const VOBonusMap& board =
        Require(Conf::GetBonusMapData(map.MapData.BonusMapId), fmt::format("The bonus map {}", map.MapData.BonusMapId));
    const VOBonusMapRewards& row = Require(Conf::BonusMapRewards.Find(map.MapData.RewardsId),
                                           fmt::format("The bonus map rewards {}", map.MapData.RewardsId));
    const VOMapRewards rewards = row.CreateMapRewards(Conf::GetBonusMapScaling(difficulty, difficultyMapId));

    // The distance between the lowest and the highest row, not their number: cells at PosY 0 to 9
    // give 9, and a cell prize of 5 then adds 45. A board without cells gives 0.
    int rows = 0;
    if (!board.Cells.empty()) {
        const auto [low, high] = std::ranges::minmax(board.Cells, {}, &VOBoardCell::PosY);
        rows = high.PosY - low.PosY;
    }
    std::vector<VOCost> list;
    for (const VOCost& cost : rewards.CellPrize)
        VOCost::AddCostToList(list, VOCost::CreateGeneric(cost.Kind, rows * cost.Count()), false);
    const int chests = static_cast<int>(std::ranges::count(board.Cells, BoardCellType::PrizeChest, &VOBoardCell::Type));
    if (chests > 0)
        VOCost::AddCostToList(list, VOCost(VOCost::PrizeChest, chests), false);
    for (const VOCost& cost : rewards.AllMapPrize())
        VOCost::AddCostToList(list, VOCost::CreateGeneric(cost), true);
    return list;
}

// Pays out the store of a finished map and returns what was paid. Equipment and card kinds stand
// for random prizes and are drawn only now; other kinds are paid as stored. The map is removed
// last, after the player has been given the list.
std::vector<VOCost> BonusMapEnv::TakeBonusMapRewards(int mapPosition) {
    const BonusMapPtr map = FindMap(mapPosition);
    if (!map)
        Fail("No bonus map stands at {}", mapPosition);
    // A second tap would otherwise pay out the map that has just taken the freed place.
    if (!map->IsOver())
        Fail("The bonus map at {} is still running", mapPosition);
    const std::vector<VOCost> exclude = Conf::GetNonUpgradableCombatPlayerSpells();
    std::vector<VOCost> list;
    for (const auto& [kind, amount] : map->Storage) {
        VOCost cost(kind, amount);
        if (kind.starts_with("equip") || kind.starts_with("card")) {
            for (VOCost& item : Conf::GetRandomPrize(cost, exclude, {}, true))
                list.push_back(std::move(item));
        } else {
            list.push_back(std::move(cost));
        }
    }
    UserEnv& user = User();
    user.ChangeCost(list, false, 1);
    user.TryApplyVipBonusToCardShards(list);
    RemoveCompletedMap(map);
    return list;
}

// Frees the place and starts a successor before the update runs. The successor's wait therefore
// counts from now, while FillMissingMaps might count it from an earlier opening of the other map.
void BonusMapEnv::RemoveCompletedMap(BonusMapPtr map) {
    std::erase(_maps, map);
    const std::vector<int> positions = GetAvailablePositions(false);
    if (!positions.empty())
        AddMap(CurTime(), BonusMapDataSaveType::New, positions.front());
    BonusMapUpdate(false);
}

// The run's progress and store.

bool BonusMapEnv::IsCellRewardTaken(int mapId, CombatDifficulty, const VOBoardCell& cell) const {
    // The difficulty plays no part: a bonus map keeps a single list of completed cells.
    return IsCellRewardTaken(mapId, cell.PosX, cell.PosY);
}

bool BonusMapEnv::IsCellRewardTaken(int mapId, int posX, int posY) const {
    return std::ranges::any_of(MapAt(mapId).CompletedCells,
                               [&](const MapPos& pos) { return pos.CheckEqual(posX, posY); });
}

// True only for the first completion of a cell, so a caller can tie a single payment to it.
bool BonusMapEnv::TryCompleteCell(const VOBoardMap& map, CombatDifficulty, int posX, int posY) {
    if (IsCellRewardTaken(map.Id, posX, posY))
        return false;
    MapAt(map.Id).CompletedCells.push_back({posX, posY});
    return true;
}

DeathToken BonusMapEnv::GetDeathToken(int mapId, CombatDifficulty) const {
    return MapAt(mapId).DeathTokenPosition;
}

void BonusMapEnv::SetDeathToken(int mapId, CombatDifficulty, int posX, int posY) {
    MapAt(mapId).DeathTokenPosition = std::pair(mapId, MapPos{posX, posY});
}

// Compares the position alone, because each map stores its own token.
bool BonusMapEnv::CheckDeathToken(int mapId, CombatDifficulty, int posX, int posY) const {
    const DeathToken& token = MapAt(mapId).DeathTokenPosition;
    return token && token->second.CheckEqual(posX, posY);
}

bool BonusMapEnv::CheckDeathTokenIsFinalCell(const VOBoardMap& map, CombatDifficulty) const {
    const DeathToken& token = MapAt(map.Id).DeathTokenPosition;
    return token && map.IsFinalCell(token->second.X, token->second.Y);
}

void BonusMapEnv::ClearDeathToken(int mapId, CombatDifficulty) {
    MapAt(mapId).DeathTokenPosition.reset();
}

void BonusMapEnv::SetCost(int mapId, std::string_view kind, int count) {
    // Negative amounts are stored as 0.
    MapAt(mapId).Storage[std::string(kind)] = std::max(0, count);
}

int BonusMapEnv::GetCost(int mapId, std::string_view kind) const {
    return GetCost(MapAt(mapId), kind);
}

int BonusMapEnv::ChangeCost(int mapId, std::string_view kind, int count, bool isDec) {
    BonusMapDataSave& map = MapAt(mapId);
    const int current = GetCost(map, kind);
    // Zero and negative counts change nothing, so the direction is set by isDec alone.
    if (count <= 0)
        return current;
    // Saturates: a run's gains may come from any number of cells.
    const std::int64_t wide = isDec ? std::int64_t(current) - count : std::int64_t(current) + count;
    // Taking 8 from 5 gives -3, which is stored as 0; the return value is what remains and not
    // what was taken.
    const int value = static_cast<int>(std::clamp<std::int64_t>(wide, 0, std::numeric_limits<int>::max()));
    if (value != current)
        map.Storage[std::string(kind)] = value;
    return value;
}

// The record.

void BonusMapEnv::ResetContent() {
    // Puts the model back to an empty state. The timer is stopped because it was armed for maps
    // that are gone, and the subscription below is made once and survives later resets.
    _hubNotification = false;
    _maps.clear();
    _signal.StopWithoutHandler();
    // The timer runs on game time, which a clock moved by hand leaves behind: the maps catch up at once instead.
    if (!_timeForwarded && GameRules::Exists())
        _timeForwarded = GameRules::TimeForwarded().Subscribe([this] { BonusMapUpdate(false); });
}

// Copies the maps by value, so later changes do not reach the record already filled.
void BonusMapEnv::SaveContent(BonusMapSave& save) const {
    save.Maps.clear();
    for (const BonusMapPtr& map : _maps)
        save.Maps.push_back(*map);
    save.hubNotification = _hubNotification;
}

// Makes new objects, so pointers to maps from before the load no longer belong to the list. No
// timer is armed here; that happens in the next BonusMapUpdate.
void BonusMapEnv::LoadContent(const BonusMapSave& save) {
    _maps.clear();
    for (const BonusMapDataSave& map : save.Maps)
        _maps.push_back(std::make_shared<BonusMapDataSave>(map));
    _hubNotification = save.hubNotification;
}

// Drops a death token that no longer lies on its board, as when the board's layout has changed
// since the save. A board missing from the tables counts as not containing the token.
void BonusMapEnv::MigrateSave(BonusMapSave& save) {
    for (BonusMapDataSave& map : save.Maps) {
        if (!map.DeathTokenPosition)
            continue;
        const VOBonusMap* source = Conf::GetBonusMapData(map.MapData.BonusMapId);
        const MapPos token = map.DeathTokenPosition->second;
        bool onBoard = false;
        if (source) {
            // The board is built with the map's own position and mirroring, so that the cells have
            // the coordinates the token was stored with. Only those coordinates are compared, so
            // the fixed biome has no effect on the result.
            const VOBoardMap board =
                source->CreateBoardMap(map.MapPosition, map.MapData.IsMirrored, BoardMapBiome::Forest);
            onBoard = std::ranges::any_of(
                board.Cells, [&](const VOBoardCell& cell) { return cell.PosX == token.X && cell.PosY == token.Y; });
        }
        if (!onBoard) {
            Log::Warning("[{}/MigrateSave] Bonus Map Death Token is invalid, removing token", ClassName());
            map.DeathTokenPosition.reset();
        }
    }
    Log::Info("[{}/MigrateSave] Migration from content version {} complete", ClassName(), save.ContentVersion);
}

} // namespace vm
