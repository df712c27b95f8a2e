/*
 * Tracks what a player has finished on each difficulty and turns it into rewards. The state sits
 * in the UserProgressData that GetProgress returns for a difficulty, so progress on Hard does not
 * touch Normal. Control runs upwards: TryCompleteCell records cells, the last one calls
 * SetLevelCompletion, and that unlocks the level chest and, once a region is done, the region
 * chest. The Take methods then mark a chest as taken and credit its prize. The remaining methods
 * keep one death token per difficulty and build the reward summary that LevelRewardData sorts and
 * measures.
 */
#include "base/log.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

// Reads three states out of a map of bools: no entry means Unavailable, false means Available and
// true means Taken. Code that inserts a false entry is therefore unlocking a chest, so a plain
// lookup must not create one.
LevelRewardChestState ChestState(const OrderedMap<int, bool>& chests, int id) {
    const bool* taken = chests.Find(id);
    return !taken   ? LevelRewardChestState::Unavailable
           : *taken ? LevelRewardChestState::Taken
                    : LevelRewardChestState::Available;
}

/// Where a kind stands in the overview of a map's rewards; unlisted kinds come last.
int RewardRank(std::string_view kind) {
    constexpr std::array<std::string_view, 7> order{"prize_chest", "mdust", "exp",    "card",
                                                    "weapon",      "armor", "crystal"};
    const int index = IndexOf(order, kind);
    // Listed kinds rank 0 to 6, so an unlisted one gets 7 and sorts behind "crystal".
    return index < 0 ? SizeOf(order) : index;
}

} // namespace

void UserEnv::ResetCurrentDifficulty() {
    // The hardest difficulty is tested first and the first that passes wins; Normal has no
    // requirement and is the fallback.
    CurrentDifficulty = CheckDifficultyRequirement(CombatDifficulty::Heroic) ? CombatDifficulty::Heroic
                        : CheckDifficultyRequirement(CombatDifficulty::Hard) ? CombatDifficulty::Hard
                                                                             : CombatDifficulty::Normal;
}

bool UserEnv::CheckDifficultyRequirement(CombatDifficulty difficulty) const {
    switch (difficulty) {
    case CombatDifficulty::Normal:
        return true;
    case CombatDifficulty::Hard:
        return PlayerLinks::Check(References::DIFFICULTY_HARD_REQUIREMENT);
    case CombatDifficulty::Heroic:
        return PlayerLinks::Check(References::DIFFICULTY_HEROIC_REQUIREMENT);
    }
    // Reached for a value outside the enumerators above, such as a bad number cast to the enum.
    Fail("CheckDifficultyRequirement: no difficulty {}", static_cast<int>(difficulty));
}

// Chooses the unlocked difficulty whose bonus map has the highest BaseHealth. The comparisons are
// strict, so a tie goes to the easier difficulty: with 100 on Normal and 120 on both Hard and
// Heroic, Heroic does not beat Hard and the result is Hard.
std::pair<CombatDifficulty, int> UserEnv::GetBonusMapDifficultyData() const {
    // Each offset is added to the player's map on that difficulty and the sum is held at 1 or
    // above, so map 3 with an offset of -5 gives map 1, not -2.
    const int n = std::max(1, NormalDifficultyMapId() + References::BONUS_MAP_DIFFICULTY_NORMAL);
    const int h = std::max(1, GetMapId(CombatDifficulty::Hard) + References::BONUS_MAP_DIFFICULTY_HARD);
    const int r = std::max(1, GetMapId(CombatDifficulty::Heroic) + References::BONUS_MAP_DIFFICULTY_HEROIC);
    const VOBoardMapBalance& bn = Conf::GetBalance(CombatDifficulty::Normal, n);
    // While Hard is locked the answer is Normal, and the Heroic requirement is not consulted.
    if (!CheckDifficultyRequirement(CombatDifficulty::Hard))
        return {CombatDifficulty::Normal, n};
    const VOBoardMapBalance& bh = Conf::GetBalance(CombatDifficulty::Hard, h);
    // Heroic goes through Find at both levels, so a missing table or row just rules Heroic out and
    // leaves the choice between Hard and Normal.
    const Table<VOBoardMapBalance>* heroic = Conf::BalancesDict.Find(CombatDifficulty::Heroic);
    if (CheckDifficultyRequirement(CombatDifficulty::Heroic) && heroic)
        if (const VOBoardMapBalance* br = heroic->Find(r))
            if (br->BaseHealth > bh.BaseHealth && br->BaseHealth > bn.BaseHealth)
                return {CombatDifficulty::Heroic, r};
    return bh.BaseHealth > bn.BaseHealth ? std::pair(CombatDifficulty::Hard, h)
                                         : std::pair(CombatDifficulty::Normal, n);
}

// Moves the player on only when the finished map is the current one: at map 5, finishing 5 leads
// to 6, while replaying 3 returns false and changes nothing.
bool UserEnv::CompleteLevel(int mapId, CombatDifficulty difficulty) {
    UserProgressData& progress = GetProgress(difficulty);
    if (mapId != progress.MapId())
        return false;
    progress.SetMapId(progress.MapId() + 1);
    return true;
}

bool UserEnv::IsCellCompleted(int mapId, CombatDifficulty difficulty, MapPos position) const {
    const std::vector<MapPos>* cells = GetProgress(difficulty).m_CompletedCellsDict.Find(mapId);
    return cells && Contains(*cells, position);
}

bool UserEnv::IsCellRewardTaken(int mapId, CombatDifficulty difficulty, const VOBoardCell& cell) const {
    return IsCellCompleted(mapId, difficulty, {cell.PosX, cell.PosY});
}

// Returns true the first time a cell is completed and false on repeats. Positions are counted
// here, not matched against the map, so the caller must pass a cell that belongs to it.
bool UserEnv::TryCompleteCell(const VOBoardMap& map, CombatDifficulty difficulty, int posX, int posY) {
    if (IsCellCompleted(map.Id, difficulty, {posX, posY}))
        return false;
    // The subscript creates the list when the map's first cell is completed.
    std::vector<MapPos>& cells = GetProgress(difficulty).m_CompletedCellsDict[map.Id];
    cells.push_back({posX, posY});
    // Comparing sizes is enough because the check above keeps duplicates out: on a map of 12 cells
    // the twelfth distinct one completes the level.
    if (SizeOf(cells) == SizeOf(map.Cells))
        SetLevelCompletion(map.Id, difficulty);
    return true;
}

void UserEnv::SetLevelCompletion(int mapId, CombatDifficulty difficulty) {
    UserProgressData& progress = GetProgress(difficulty);
    // A replayed level already has an entry; it is dropped here and written again with the new
    // time.
    if (progress.m_CompletedLevelsDict.erase(mapId))
        Log::Warning("already have level completion data, mapId: {}, will be replaced ...", mapId);
    const double time = ServerTime(true);
    Log::Info("SetLevelCompletion, mapId: {}, completionTime: {}", mapId, time);
    progress.m_CompletedLevelsDict[mapId] = {time};
    // An existing entry is left alone, otherwise replaying a level would turn a taken chest back
    // into an available one.
    if (!progress.m_LevelChestTakenDict.contains(mapId))
        progress.m_LevelChestTakenDict[mapId] = false;

    const int regionId = Conf::GetRegionIndexByMapIndex(mapId);
    // The region chest already has a state, available or taken, which must not be reset.
    if (progress.m_RegionChestTakenDict.contains(regionId))
        return;
    const VORegion* region = Conf::GetRegion(regionId);
    if (!region || region->MapIds.empty())
        return;
    int completed = 0;
    // Walks the id range from the first to the last map, so MapIds must ascend without gaps. For
    // maps 4, 5 and 6 the count reaches 3 once each has a chest entry, whether or not that chest
    // was taken.
    for (int map = region->MapIds.front(); map <= region->MapIds.back(); ++map)
        completed += progress.m_LevelChestTakenDict.contains(map) ? 1 : 0;
    if (completed == SizeOf(region->MapIds))
        progress.m_RegionChestTakenDict[regionId] = false;
}

std::optional<double> UserEnv::GetLevelCompletionTime(int mapId, CombatDifficulty difficulty) const {
    const CompletedLevel* level = GetProgress(difficulty).m_CompletedLevelsDict.Find(mapId);
    return level ? std::optional(level->CompletionTime) : std::nullopt;
}

// Empties the cells and drops the completion time so that the level can be played again. The chest
// entries stay, so the level still counts as fully completed and its prize cannot be claimed
// twice.
void UserEnv::ClearCompletedLevel(int mapId, CombatDifficulty difficulty) {
    UserProgressData& progress = GetProgress(difficulty);
    Log::Info("ClearCompletedLevel, mapId: {}", mapId);
    if (std::vector<MapPos>* cells = progress.m_CompletedCellsDict.Find(mapId))
        cells->clear();
    else
        Log::Error("key not found, mapId: {}", mapId);
    if (!progress.m_CompletedLevelsDict.erase(mapId))
        Log::Error("key not found, mapId: {}", mapId);
}

// Judged by the chest entry and not by the completion time, which is why the answer survives
// ClearCompletedLevel.
bool UserEnv::IsLevelFullyCompleted(int mapId, CombatDifficulty difficulty) const {
    return GetLevelChestState(mapId, difficulty) != LevelRewardChestState::Unavailable;
}

LevelRewardChestState UserEnv::GetLevelChestState(int mapId, CombatDifficulty difficulty) const {
    return ChestState(GetProgress(difficulty).m_LevelChestTakenDict, mapId);
}

UserEnv::Costs UserEnv::TakeLevelChestReward(int mapId, CombatDifficulty difficulty) {
    if (GetLevelChestState(mapId, difficulty) != LevelRewardChestState::Available)
        Fail("TakeLevelChestReward: level chest is locked for {}/{}", difficulty, mapId);
    const VOMapRewards& rewards = Conf::GetRewards(difficulty, mapId);
    // Marked before crediting, so a chest state read while AddRewards runs already gives Taken.
    GetProgress(difficulty).m_LevelChestTakenDict[mapId] = true;
    AddRewards(rewards.ChestPrize);
    return rewards.ChestPrize;
}

bool UserEnv::HasAvailableRegionChests(CombatDifficulty difficulty) const {
    for (const auto& [region, taken] : GetProgress(difficulty).m_RegionChestTakenDict)
        if (!taken)
            return true;
    return false;
}

LevelRewardChestState UserEnv::GetRegionChestState(int regionId, CombatDifficulty difficulty) const {
    return ChestState(GetProgress(difficulty).m_RegionChestTakenDict, regionId);
}

UserEnv::Costs UserEnv::TakeRegionChestReward(int regionId, CombatDifficulty difficulty) {
    if (GetRegionChestState(regionId, difficulty) != LevelRewardChestState::Available)
        Fail("TakeRegionChestReward: region chest is locked for {}/{}", difficulty, regionId);
    // Looked up before the chest is marked, so a failure here leaves it available.
    const VORegionRewards& rewards =
        Require(Conf::GetRegionRewards(regionId, difficulty), fmt::format("The rewards of region {}", regionId));
    GetProgress(difficulty).m_RegionChestTakenDict[regionId] = true;
    AddRewards(rewards.RegionPrize);
    return rewards.RegionPrize;
}

// Summarises a map's rewards: what all its cells give, what the uncompleted ones still hold, and
// the prizes for the level and its chest. It changes no progress.
LevelRewardData UserEnv::GetAvailableCellRewards(CombatDifficulty difficulty, int mapId) const {
    const VOBoardMap& board = Require(Conf::GetBoardMap(mapId), fmt::format("The board map {}", mapId));
    const VOMapRewards& rewards = Conf::GetRewards(difficulty, mapId);
    const std::vector<MapPos>* completed = GetProgress(difficulty).m_CompletedCellsDict.Find(mapId);
    const std::vector<MapPos> done = completed ? *completed : std::vector<MapPos>();

    LevelRewardData data;
    const int total = SizeOf(board.Cells);
    const int left = total - SizeOf(done);
    // More completed cells than the board has means that progress and configuration disagree.
    if (left < 0)
        Fail("cellRewardsLeft < 0");
    for (const VOCost& cost : rewards.CellPrize) {
        const int count = cost.Count();
        // Each cell pays the whole CellPrize. With 10 cells, 4 of them done, and a prize of 5, the
        // total is 50 and 30 remain available.
        VOCost::AddCostToList(data.TotalRewards, VOCost::CreateGeneric(cost.Kind, total * count));
        // With no cells left the kind is omitted instead of listed with zero; CalcCompletion reads
        // a missing kind as fully collected.
        if (left != 0)
            VOCost::AddCostToList(data.AvailableRewards, VOCost::CreateGeneric(cost.Kind, left * count));
    }
    int chests = 0;
    int open = 0;
    for (const VOBoardCell& cell : board.Cells)
        if (cell.Type == BoardCellType::PrizeChest) {
            ++chests;
            // A chest cell counts as open until its position is among the completed ones: 3 chest
            // cells with 1 done give 3 in total and 2 available.
            open += Contains(done, MapPos{cell.PosX, cell.PosY}) ? 0 : 1;
        }
    if (chests < open)
        Fail("totalChests < availableChests");
    if (chests > 0)
        VOCost::AddCostToList(data.TotalRewards, VOCost(VOCost::PrizeChest, chests));
    if (open > 0)
        VOCost::AddCostToList(data.AvailableRewards, VOCost(VOCost::PrizeChest, open));
    if (SizeOf(data.TotalRewards) > 4)
        Fail("totalRewards count > 4");

    for (const VOCost& cost : rewards.AllMapPrize())
        VOCost::AddCostToList(data.LevelRewards, VOCost::CreateGeneric(cost), true);
    for (const VOCost& cost : rewards.MapChancePrize)
        VOCost::AddCostToList(data.LevelRewards, cost);
    if (SizeOf(data.LevelRewards) > 8)
        Fail("levelRewards count > 8");

    data.ChestRewards = rewards.ChestPrize;
    data.ChestState = GetLevelChestState(mapId, difficulty);
    data.CompletedCells = SizeOf(done);
    data.TotalCells = total;
    data.Sort();
    return data;
}

// The map id is ignored because a difficulty holds a single token; the result names the token's
// own map.
DeathToken UserEnv::GetDeathToken(int, CombatDifficulty difficulty) const {
    return GetProgress(difficulty).m_DeathTokenPosition;
}

// Replaces any earlier token of this difficulty, even one on another map.
void UserEnv::SetDeathToken(int mapId, CombatDifficulty difficulty, int posX, int posY) {
    GetProgress(difficulty).m_DeathTokenPosition = std::pair(mapId, MapPos{posX, posY});
}

bool UserEnv::CheckDeathToken(int mapId, CombatDifficulty difficulty, int posX, int posY) const {
    const DeathToken& token = GetProgress(difficulty).m_DeathTokenPosition;
    return token && token->first == mapId && token->second.CheckEqual(posX, posY);
}

bool UserEnv::CheckDeathTokenIsFinalCell(const VOBoardMap& map, CombatDifficulty difficulty) const {
    const DeathToken& token = GetProgress(difficulty).m_DeathTokenPosition;
    return token && token->first == map.Id && map.IsFinalCell(token->second.X, token->second.Y);
}

void UserEnv::ClearDeathToken(int, CombatDifficulty difficulty) {
    DeathToken& token = GetProgress(difficulty).m_DeathTokenPosition;
    // Clearing requires a token, so callers must know that one is set.
    if (!token)
        Fail("DeathTokenPosition == null");
    token.reset();
}

void LevelRewardData::Sort() {
    const auto byRank = [](const VOCost& a, const VOCost& b) { return RewardRank(a.Kind) < RewardRank(b.Kind); };
    // Unlisted kinds share one rank, and the stable sort keeps them in the order they were added.
    StableSort(TotalRewards, byRank);
    StableSort(AvailableRewards, byRank);
}

// Averages the collected share of each kind, so every kind weighs the same whatever its count.
// With 30 of 50 "exp" left (0.4 collected) and 2 of 3 chests left (about 0.33), the result is
// about 0.37. No rewards at all count as complete.
float LevelRewardData::CalcCompletion() const {
    if (TotalRewards.empty())
        return 1;
    float sum = 0;
    for (const VOCost& total : TotalRewards) {
        const VOCost* available =
            FindWhere(AvailableRewards, [&](const VOCost& cost) { return cost.Kind == total.Kind; });
        sum += available ? 1 - static_cast<float>(available->Count()) / static_cast<float>(total.Count()) : 1;
    }
    return sum / static_cast<float>(TotalRewards.size());
}

float LevelRewardData::CalcProgressByCells() const {
    // A map without cells counts as finished, which also avoids dividing by zero.
    return TotalCells <= 0 ? 1 : static_cast<float>(CompletedCells) / static_cast<float>(TotalCells);
}

} // namespace vm
