/*
 * Checks how a player's campaign progress moves, separately for each difficulty: finished cells
 * complete a map, complete maps open chests, and a death token marks one cell. The tests act
 * through the user model with map rows taken from the config, and follow the results through
 * return values, change events and error reports. Order matters in them, since a chest can be
 * taken only after its cells are done, and amounts build on what a new player owns.
 */
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

using testing::ElementsAre;

struct Progress : test::PlayerFixture {
    // The result is dereferenced unchecked, so the id must be one that the config holds.
    const VOBoardMap& Map(int id) { return *Conf::GetBoardMap(id); }
    // Finishes cells (0, 0) to (0, 2), which is the whole of a map in these tests. The results are
    // ignored on purpose, so it can follow a test that has already finished some of the cells.
    void CompleteMap(int id, CombatDifficulty difficulty = CombatDifficulty::Normal) {
        for (int y = 0; y < 3; ++y)
            user.TryCompleteCell(Map(id), difficulty, 0, y);
    }
};

TEST_F(Progress, OnlyTheCurrentMapAdvancesTheCampaign) {
    LoadAll(*SaveAll());
    std::vector<int> changes;
    // Subscribed after the reload, so the list holds just the changes made by the calls below.
    const Connection onChange = user.NormalDifficultyMapIdChanged.Subscribe([&](int id) { changes.push_back(id); });
    EXPECT_TRUE(user.CompleteLevel(1, CombatDifficulty::Normal));
    // The first call moved the player to map 2, so map 1 is no longer the current one: the call is
    // refused and raises no second event.
    EXPECT_FALSE(user.CompleteLevel(1, CombatDifficulty::Normal));
    EXPECT_EQ(user.NormalDifficultyMapId(), 2);
    EXPECT_THAT(changes, ElementsAre(2));
}

TEST_F(Progress, HarderDifficultiesNeverStartBeforeMapFour) {
    std::vector<std::string> reports;
    const Connection onReport = Quorvane::ErrorReported().Subscribe(
        [&](const kit::ErrorReport& report) { reports.push_back(report.condition); });
    // Map 2 is below the start of the hard campaign, so the value is raised to 4 and reported
    // instead of being stored or thrown out.
    user.GetProgress(CombatDifficulty::Hard).SetMapId(2);
    EXPECT_EQ(user.GetMapId(CombatDifficulty::Hard), 4);
    EXPECT_THAT(reports, ElementsAre("Fixed incorrect MapId=2 for difficulty Hard"));
}

TEST_F(Progress, CompletingEveryCellOpensTheMapsChestAndTheLastOneTheRegions) {
    EXPECT_TRUE(user.TryCompleteCell(Map(1), CombatDifficulty::Normal, 0, 0));
    // A cell counts once; repeating it returns false.
    EXPECT_FALSE(user.TryCompleteCell(Map(1), CombatDifficulty::Normal, 0, 0));
    // One cell of three is done, so the chest is still closed, and trying to take it throws.
    EXPECT_EQ(user.GetLevelChestState(1, CombatDifficulty::Normal), LevelRewardChestState::Unavailable);
    EXPECT_THROW(user.TakeLevelChestReward(1, CombatDifficulty::Normal), std::exception);
    CompleteMap(1);
    EXPECT_TRUE(user.GetLevelCompletionTime(1, CombatDifficulty::Normal));
    EXPECT_EQ(user.TakeLevelChestReward(1, CombatDifficulty::Normal), (std::vector<VOCost>{VOCost("crystal", 5)}));
    // The 5 crystals come on top of the 50 a new player has.
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 55);
    EXPECT_THROW(user.TakeLevelChestReward(1, CombatDifficulty::Normal), std::exception);
    CompleteMap(2);
    // Region 1 needs maps 1 to 3. The chests of maps 2 and 3 are never taken here, so what opens
    // the region's chest is completion, not collected map chests.
    EXPECT_FALSE(user.HasAvailableRegionChests(CombatDifficulty::Normal));
    CompleteMap(3);
    EXPECT_TRUE(user.HasAvailableRegionChests(CombatDifficulty::Normal));
    user.TakeRegionChestReward(1, CombatDifficulty::Normal);
    // A new player's 300 magic dust plus 50 from the region's chest.
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 350);
    EXPECT_EQ(user.GetRegionChestState(1, CombatDifficulty::Normal), LevelRewardChestState::Taken);

    // Playing a map through again replaces its completion but keeps its chest taken.
    user.ClearCompletedLevel(1, CombatDifficulty::Normal);
    EXPECT_FALSE(user.GetLevelCompletionTime(1, CombatDifficulty::Normal));
    // Moves the clock on, so the new completion time cannot be mistaken for the first one.
    Pass(60);
    CompleteMap(1);
    EXPECT_EQ(user.GetLevelChestState(1, CombatDifficulty::Normal), LevelRewardChestState::Taken);
    EXPECT_EQ(user.GetLevelCompletionTime(1, CombatDifficulty::Normal), user.ServerTime());
}

TEST_F(Progress, TheCellRewardsOverviewCountsWhatIsLeft) {
    user.TryCompleteCell(Map(1), CombatDifficulty::Normal, 0, 0);
    LevelRewardData data = user.GetAvailableCellRewards(CombatDifficulty::Normal, 1);
    EXPECT_EQ(data.TotalRewards, (std::vector<VOCost>{VOCost("prize_chest", 1), VOCost("gold", 30)}));
    // The finished cell paid 10 of the map's 30 gold; the prize chest is still to be won.
    EXPECT_EQ(data.AvailableRewards, (std::vector<VOCost>{VOCost("prize_chest", 1), VOCost("gold", 20)}));
    EXPECT_EQ(data.CompletedCells, 1);
    // The mean of two shares, the first still 0 and the second one cell of three: about 0.167.
    EXPECT_FLOAT_EQ(data.CalcCompletion(), (0 + 1.0f / 3) / 2);
    CompleteMap(1);
    // Fetched again because the earlier value is a snapshot that does not follow the user.
    data = user.GetAvailableCellRewards(CombatDifficulty::Normal, 1);
    EXPECT_TRUE(data.AvailableRewards.empty());
    EXPECT_EQ(data.ChestState, LevelRewardChestState::Available);

    // The input is in neither the expected nor the reverse order, so the check fails if Sort does
    // nothing or just flips the list.
    LevelRewardData order;
    order.TotalRewards = {VOCost("crystal", 1), VOCost("prize_chest", 1), VOCost("mdust", 1)};
    order.Sort();
    EXPECT_EQ(order.TotalRewards,
              (std::vector<VOCost>{VOCost("prize_chest", 1), VOCost("mdust", 1), VOCost("crystal", 1)}));
}

// GetDeathToken ignores the map and asks only whether the difficulty has a token, while
// CheckDeathToken also compares map and cell. The token set on map 2 is therefore seen from map 3,
// matches only on map 2, and is removed by a call that names map 5. Clearing when there is none
// throws.
TEST_F(Progress, ADifficultyHasOneDeathTokenWhateverTheMap) {
    EXPECT_THROW(user.ClearDeathToken(1, CombatDifficulty::Normal), std::exception);
    user.SetDeathToken(2, CombatDifficulty::Normal, 0, 2);
    EXPECT_TRUE(user.GetDeathToken(3, CombatDifficulty::Normal));
    EXPECT_FALSE(user.CheckDeathToken(3, CombatDifficulty::Normal, 0, 2));
    EXPECT_TRUE(user.CheckDeathToken(2, CombatDifficulty::Normal, 0, 2));
    EXPECT_FALSE(user.GetDeathToken(2, CombatDifficulty::Hard));
    user.ClearDeathToken(5, CombatDifficulty::Normal);
    EXPECT_FALSE(user.GetDeathToken(2, CombatDifficulty::Normal));
}

} // namespace
} // namespace vm
