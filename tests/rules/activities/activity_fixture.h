#pragma once

#include "rules/config/board_contents.h"
#include "rules/config/conf.h"
#include "rules/model/player_links.h"
#include "support/rules/player_fixture.h"

namespace vm::test {

/// Tables for the activities over the small ones: a contract template, eleven daily quests of three steps each and
/// their rewards in magic dust, one reward scale and the balance rows of the first hundred maps.
inline void AddActivityTables() {
    VOBonusMap board;
    board.Id = 1;
    board.Energy = 6;
    // Rows 0 to 3, a chest on row 2.
    board.Cells = {{BoardCellType::Start, "", 0, 0},
                   {BoardCellType::Empty, "", 0, 1},
                   {BoardCellType::PrizeChest, "", 1, 2},
                   {BoardCellType::Empty, "", 0, 3}};
    Conf::BonusMaps.Add(board);
    VOBonusMapBalance balance;
    balance.Id = 1;
    balance.Boss = "en_boss";
    Conf::BonusMapBalances.Add(balance);
    VOBonusMapRewards rewards;
    rewards.Id = 1;
    rewards.CellPrize = {VOCost(VOCost::Gold, 10)};
    rewards.MapPrize = {VOCost(VOCost::Crystal, 5)};
    Conf::BonusMapRewards.Add(rewards);
    VOBonusMapRewardScale scale;
    scale.MinLevel = 0;
    scale.MaxLevel = 1000;
    scale.MdustMulti = scale.CardMulti = scale.EquipMulti = scale.SteelMulti = scale.SilverMulti = 1;
    Conf::BonusMapRewardScaling.Add(scale);
    for (int id = 1; id <= 100; ++id) {
        VOBoardMapBalance row;
        row.MapId = id;
        row.BaseHealth = 10;
        Conf::BalancesDict[CombatDifficulty::Normal].Add(row);
    }

    for (int task = 0; task < 11; ++task) {
        VODailyQuest quest;
        quest.Task = static_cast<DailyQuestTask>(task);
        quest.TaskCount = 3;
        Conf::DailyQuests.Add(quest);
    }
    const std::vector<std::pair<TRarity, int>> rarities{
        {TRarity::Common, 4}, {TRarity::Rare, 3}, {TRarity::Epic, 2}, {TRarity::Legend, 1}};
    int id = 1;
    for (const auto& [rarity, count] : rarities)
        for (int i = 0; i < count; ++i, ++id) {
            VODailyQuestReward reward;
            reward.Id = id;
            reward.Rarity = rarity;
            reward.Reward = VOCost(VOCost::MagicDust, 10 * id);
            Conf::DailyQuestRewards.Add(reward);
        }
}

/// The player's models over the small tables and the activity tables, with requirements that follow the Normal progress
/// as in the game.
class ActivityFixture : public PlayerFixture {
protected:
    ActivityFixture() {
        AddActivityTables();
        PlayerLinks::Get().CheckRequirement = [this](const VORequirement& requirement) {
            if (requirement.Variance != VORequirement::LEVEL)
                return true;
            return user.GetMapId(requirement.DifficultyRequirement) > requirement.IntValue;
        };
        SetNormalMapId(8);
    }

    void SetNormalMapId(int id) { user.GetProgress(CombatDifficulty::Normal).SetMapId(id); }

    /// Moves the clock to that moment, firing the timers that fall due.
    void PassTo(DateTime when) { Pass((when - Clock::Now()).TotalSeconds()); }
    double Now() const { return user.ServerTime(true); }

    /// Writes the model, loads the text into a fresh one and checks that it writes the same again.
    template <class Model>
    static Bytes RoundTrip(const Model& model, Model& fresh) {
        const Bytes first = model.SaveBytes();
        fresh.LoadBytes(first);
        EXPECT_EQ(ToString(first), ToString(fresh.SaveBytes()));
        return first;
    }
    static std::string ToString(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }
};

} // namespace vm::test
