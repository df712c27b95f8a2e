#include "rules/combat/spells/card_upgrade_gains.h"
#include "rules/config/conf.h"
#include "rules/config/spells.h"
#include "support/base/sandbox.h"
#include "support/rules/conf_fixture.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

VOCombatPlayerSpell Row(int level, std::vector<std::pair<std::string, std::string>> actions) {
    VOCombatPlayerSpell row;
    row.Kind = "sp_test";
    row.Level = level;
    for (const auto& [action, value] : actions)
        row.Actions.push_back(VOCombatSpellAction::Parse(action, value));
    return row;
}

// A level that the face rounds away, such as a blow of 105% of a hero's 10 damage, still shows what grew, in the
// table's own terms; numbers that stayed are left out.
TEST(CardUpgradeGains, NameEachNumberThatGrewAndOnlyThose) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> before, after;
        std::vector<CardUpgradeGain> gains;
    };
    const std::vector<Case> cases{
        {{{"phys_damage", "100"}}, {{"phys_damage", "105"}}, {{"upgrade_gain_damage", 100, 105, true}}},
        {{{"heal_self", "10"}}, {{"heal_self", "11"}}, {{"upgrade_gain_heal", 10, 11, true}}},
        {{{"shield_self", "8"}}, {{"shield_self", "8"}}, {}},
        {{{"magick_damage", "90"}, {"effect_target", "ignite 20 2"}},
         {{"magick_damage", "94"}, {"effect_target", "ignite 21 2"}},
         {{"upgrade_gain_damage", 90, 94, true}, {"ignite_name", 20, 21, false, 1}}},
        // A second number of an action is counted, not a share.
        {{{"effect_target", "poison 45 3"}}, {{"effect_target", "poison 45 4"}}, {{"upgrade_gain_other", 3, 4, false}}},
        // Rows of other actions have nothing to compare.
        {{{"phys_damage", "100"}}, {{"heal_self", "10"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.front().first + " " + c.before.front().second);
        EXPECT_EQ(CardUpgradeGains(Row(1, c.before), Row(2, c.after)), c.gains);
    }
}

// A level whose row repeats the one below it would take the player's gold or shards and change nothing on the card.
TEST(CardUpgradeGains, EveryLevelOfAShippedCardRaisesANumber) {
    test::Sandbox sandbox;
    test::ConfReset reset;
    test::TableFiles files;
    Conf::Init(files.Source());
    for (const auto& [kind, maxLevel] : Conf::CombatSpellsMaxLevels)
        for (int level = 2; level <= maxLevel; ++level) {
            const VOCombatPlayerSpell* before = Conf::GetCombatPlayerSpell(kind, level - 1);
            const VOCombatPlayerSpell* after = Conf::GetCombatPlayerSpell(kind, level);
            ASSERT_TRUE(before && after) << kind << " level " << level;
            const std::vector<CardUpgradeGain> gains = CardUpgradeGains(*before, *after);
            EXPECT_FALSE(gains.empty()) << kind << " level " << level;
            for (const CardUpgradeGain& gain : gains)
                EXPECT_GT(gain.To, gain.From) << kind << " level " << level << " " << gain.Key;
        }
}

} // namespace
} // namespace vm
