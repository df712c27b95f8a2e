#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/level_entry.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

struct LevelEntry : test::PlayerFixture {
    LevelEntry() {
        Conf::FinalLevelId = 10;
        Conf::BoardMaps.FindForEdit(1)->Energy = 3;
    }
    void SetProgress(int normal, int hard) {
        user.GetProgress(CombatDifficulty::Normal).SetMapId(normal);
        user.GetProgress(CombatDifficulty::Hard).SetMapId(hard);
    }
};

TEST_F(LevelEntry, ALevelOpensOnlyAtOrBelowTheCurrentOneAndOnHardBelowTheNormalOne) {
    SetProgress(6, 5);
    struct Case {
        int mapId;
        CombatDifficulty difficulty;
        LevelLock lock;
        int shown;
    };
    const std::vector<Case> cases{
        {6, CombatDifficulty::Normal, LevelLock::Open, 6},
        {7, CombatDifficulty::Normal, LevelLock::AboveProgress, 6},
        {5, CombatDifficulty::Hard, LevelLock::Open, 5},
        {6, CombatDifficulty::Hard, LevelLock::AboveProgress, 5},
        {3, CombatDifficulty::Hard, LevelLock::BelowFirst, 5},
    };
    for (const Case& c : cases) {
        const LevelEntryCheck check = CheckLevelEntry(user, c.mapId, c.difficulty);
        EXPECT_EQ(check.Lock, c.lock) << c.mapId << " " << EnumName(c.difficulty);
        EXPECT_EQ(check.ShownLevel, c.shown) << c.mapId << " " << EnumName(c.difficulty);
    }
    // Hard level 5 stays open only while Normal is past it.
    SetProgress(5, 5);
    const LevelEntryCheck check = CheckLevelEntry(user, 5, CombatDifficulty::Hard);
    EXPECT_EQ(check.Lock, LevelLock::LowerDifficulty);
    EXPECT_EQ(check.Lower, CombatDifficulty::Normal);
}

TEST_F(LevelEntry, StepsInTheDialogStopBelowTheLowerDifficultysCurrentLevel) {
    SetProgress(6, 6);
    EXPECT_EQ(MaxEnterLevel(user, CombatDifficulty::Normal), std::min(6, Conf::FinalLevelId));
    // Hard level 6 would be refused by a tap while Normal stands at 6.
    EXPECT_EQ(MaxEnterLevel(user, CombatDifficulty::Hard), std::min(5, Conf::FinalLevelId));
    EXPECT_EQ(CheckLevelEntry(user, MaxEnterLevel(user, CombatDifficulty::Hard), CombatDifficulty::Hard).Lock,
              LevelLock::Open);
}

TEST_F(LevelEntry, EnteringPaysTheLevelsEnergyOnceAndAShortPurseOrALockPaysNothing) {
    SetProgress(2, 4);
    const int price = 3;
    user.SetCost("energy", price);
    EXPECT_FALSE(TryPayLevelEntry(user, 3, CombatDifficulty::Normal));
    EXPECT_EQ(user.GetCost("energy"), price);
    EXPECT_TRUE(TryPayLevelEntry(user, 1, CombatDifficulty::Normal));
    EXPECT_EQ(user.GetCost("energy"), 0);
    EXPECT_FALSE(TryPayLevelEntry(user, 1, CombatDifficulty::Normal));
    EXPECT_EQ(user.GetCost("energy"), 0);
}

TEST_F(LevelEntry, EnergyIsBoughtForCrystalsOnlyWhenThePurseHoldsThem) {
    user.SetCost("energy", 0);
    user.SetCost(VOCost::Crystal, References::BUY_ENERGY_COST - 1);
    EXPECT_FALSE(TryBuyEnergy(user));
    EXPECT_EQ(user.GetCost("energy"), 0);
    EXPECT_EQ(user.GetCost(VOCost::Crystal), References::BUY_ENERGY_COST - 1);
    user.SetCost(VOCost::Crystal, References::BUY_ENERGY_COST);
    EXPECT_TRUE(TryBuyEnergy(user));
    EXPECT_EQ(user.GetCost("energy"), References::MAX_ENERGY);
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 0);
}

} // namespace
} // namespace vm
