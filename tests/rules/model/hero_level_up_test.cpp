/*
 * Checks how the level-up panel is built and how one cell of its chain is drawn. CellStateOf is
 * tried first on hand-made entries, with no player needed. The fixture then adds two upgrade rows
 * for the knight, and BuildLevelUpPanel turns the player, the hero and a fighter made from that
 * hero into panel data. That data is a snapshot, so the panel is built again after the player's
 * cards change.
 */
#include "rules/combat/units/combat_hero.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/model/hero_level_up.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

// The cases fill this by position, so the order of the fields must match the columns of the table.
struct CellCase {
    int level;
    int current;
    bool canUpgrade;
    bool reached, upgradable, locked, topFill, bottomFill;
};

TEST(HeroLevelUpCells, ReachedNextAndLockedLevelsFillTheChainUpToWhatCanBePaid) {
    const CellCase cases[] = {
        // level, hero level, cards held: reached, button, lock, top chain lit, bottom chain lit
        {2, 3, false, true, false, false, true, true},   {3, 3, false, true, false, false, true, false},
        {3, 3, true, true, false, false, true, true},    {4, 3, true, false, true, false, true, false},
        {4, 3, false, false, false, true, false, false}, {5, 3, true, false, false, true, false, false},
    };
    for (const CellCase& c : cases) {
        // Both neighbours exist in these cases, so the fill flags depend on the levels and the
        // cards alone.
        const LevelUpBenefitData entry{.Hero = "hr_knight", .Level = c.level, .HasNext = true, .HasPrevious = true};
        // The link between two cells is lit from both sides at once. With the hero at 3 and the
        // cards held, level 3 fills its bottom half and level 4 its top half; without the cards
        // both stay dark. Level 5 stays locked either way, as the cards pay for one level.
        const LevelUpCellState state = CellStateOf(entry, c.current, c.canUpgrade);
        SCOPED_TRACE(fmt::format("level {} of {}, cards {}", c.level, c.current, c.canUpgrade));
        EXPECT_EQ(state.reached, c.reached);
        EXPECT_EQ(state.upgradable, c.upgradable);
        EXPECT_EQ(state.locked, c.locked);
        EXPECT_EQ(state.topChainFill, c.topFill);
        EXPECT_EQ(state.bottomChainFill, c.bottomFill);
    }
    // The ends of the chain have no link beyond them.
    const LevelUpCellState first = CellStateOf({.Level = 1, .HasNext = true, .HasPrevious = false}, 1, false);
    EXPECT_FALSE(first.topChain);
    EXPECT_TRUE(first.bottomChain);
}

struct HeroLevels : test::PlayerFixture {
    HeroLevels() {
        // Two levels to buy, the second of which brings the passive.
        for (const auto& [level, cards, upgrade] : {std::tuple{2, 10, "passive"}, std::tuple{3, 20, "passive"}}) {
            VOHeroUpgrade row;
            row.Kind = "hr_knight";
            row.Level = level;
            row.Card = cards;
            row.Upgrade = VOHeroUpgrade::ParseHeroUpgrade(upgrade);
            Conf::HeroUpgrades.Add(row);
        }
    }
};

TEST_F(HeroLevels, ThePanelListsEveryLevelInOrderAndCanUpgradeOnlyWithTheNextLevelsCards) {
    const Hero& hero = barracks.GetHero("hr_knight");
    // The rows for levels 2 and 3 are both still to buy only from level 1. From level 2 the panel
    // would ask for 20 cards instead of 10.
    ASSERT_EQ(hero.Level, 1);
    const auto fighter = std::make_shared<CombatHero>(barracks.Heroes.at("hr_knight"), blessing.CampBlessing);
    LevelUpPanelData data = BuildLevelUpPanel(user, hero, *fighter);
    ASSERT_EQ(data.BenefitData.size(), 2u);
    EXPECT_EQ(data.BenefitData[0].Level, 2);
    EXPECT_TRUE(data.BenefitData[0].HasNext);
    // Level 2 is the first cell listed, yet it has a previous level, the hero's level 1.
    EXPECT_TRUE(data.BenefitData[0].HasPrevious);
    EXPECT_FALSE(data.BenefitData[1].HasNext);
    EXPECT_FALSE(data.CanUpgrade);
    // Both rows bring a passive, and the later one supplies the text.
    EXPECT_EQ(LastPassiveText(data), data.BenefitData[1].BenefitText);
    // Hero cards are a cost stored under the hero's kind. Ten meet the price of level 2 exactly,
    // and the 20 of level 3 play no part yet.
    user.ChangeCost({VOCost("hr_knight", 10)}, false);
    EXPECT_TRUE(BuildLevelUpPanel(user, hero, *fighter).CanUpgrade);
}

} // namespace
} // namespace vm
