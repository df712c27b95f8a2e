/*
 * Exercises the consistency checks that run over loaded configuration and report by logging
 * warnings rather than throwing. Each test fills the static Conf tables, or a single record, by
 * hand, calls one check and compares the captured warnings. The lists are matched in full and in
 * order, so an extra warning fails a test as surely as a lacking one.
 */
#include "rules/config/activity_records.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/config/references.h"
#include "rules/config/shop_records.h"
#include "rules/config/spells.h"
#include "support/base/sandbox.h"
#include "support/rules/conf_fixture.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The Conf tables are static and would otherwise carry rows from one test into the next, so the
// fixture holds a reset beside the sandbox that captures the log.
struct DebugChecks : testing::Test {
    test::Sandbox sandbox;
    test::ConfReset reset;

    // Returned by reference so that a test can clear the log between two checks.
    std::vector<std::string>& Warnings() { return sandbox.log.warnings; }
};

TEST_F(DebugChecks, RatingRoundsThatTwoOffersShare) {
    VORatingCompetitionReferences& refs = Conf::RatingCompetitionReferences;
    // Only 6 and 12 occur in two lists. The rounds 2, 10, 4, 3 and 7 occur once and must stay
    // silent.
    refs.SelectMasteryRounds = {2, 6, 10};
    refs.BuySphereRounds = {4, 12};
    refs.LevelupCardRounds = {3, 6};
    refs.ReturnExileRounds = {7, 12};
    Conf::Assert_CheckRatingConfs();
    EXPECT_THAT(Warnings(), ElementsAre(HasSubstr("round 6 is in both select_mastery_rounds and levelup_card_rounds"),
                                        HasSubstr("round 12 is in both buy_sphere_rounds and return_exile_rounds")));
}

TEST_F(DebugChecks, ProfileItemsListedTwiceOrPaidTwice) {
    for (const char* kind : {"avatar_owl", "frame_oak", "frame_oak"}) {
        VOProfileItem item;
        item.Kind = kind;
        Conf::ProfileItems.Add(item);
    }
    // Steps 1 and 2 both pay "avatar_owl", which is the fault looked for. "frame_oak" is paid
    // once, so it is reported for its double listing alone.
    for (int step = 1; step <= 3; ++step) {
        VOProfileTask task;
        task.Kind = "spend_mdust";
        task.ReqValue = step;
        task.Reward = VOCost(step == 3 ? "frame_oak" : "avatar_owl", 1);
        Conf::ProfileTasks.Add(task);
    }
    Conf::Assert_CheckProfileConfs();
    EXPECT_THAT(Warnings(), ElementsAre(HasSubstr("profile item 'frame_oak' is listed 2 times"),
                                        HasSubstr("'avatar_owl' is the reward of 2 profile task steps")));
}

TEST_F(DebugChecks, EnemiesInBothTablesAndCardsWithoutAnUpgradePrice) {
    VOCombatEnemy wolf;
    wolf.Kind = "en_wolf";
    Conf::CombatEnemies.Add(wolf);
    VOEventableEnemy jester;
    jester.Kind = "en_jester";
    Conf::CombatEventEnemies.Add(jester);
    Conf::Assert_CheckEnemyDuplicates();
    // Different kinds in the two tables give no warning, which shows that the later one comes from
    // the shared kind.
    EXPECT_THAT(Warnings(), IsEmpty());
    jester.Kind = "en_wolf";
    Conf::CombatEventEnemies.Add(jester);
    Conf::Assert_CheckEnemyDuplicates();
    EXPECT_THAT(Warnings(), ElementsAre(HasSubstr("'en_wolf' is in both")));

    // The earlier warning must go, as ElementsAre below matches the whole list.
    Warnings().clear();
    // Taken from the price list itself so that the test survives a change of its length. With a
    // length of 5 the rows are levels 1, 2, 5 and 6: level 5 has a next level but no price and is
    // reported, while level 6 is the last and needs none.
    const int ladder = SizeOf(References::GET_SPELL_UPGRADE_COST(TRarity::Common));
    for (int level : {1, 2, ladder, ladder + 1}) {
        VOCombatPlayerSpell row;
        row.Kind = "sp_jab";
        row.Rarity = TRarity::Common;
        row.Level = level;
        Conf::CombatPlayerSpells.Add(row);
    }
    Conf::Assert_CheckPlayerSpells();
    EXPECT_THAT(Warnings(), ElementsAre(HasSubstr(fmt::format("'sp_jab' from level {}", ladder))))
        << "only a level with a next level needs a price";
}

TEST_F(DebugChecks, LootBoxWeightsAreWholePercents) {
    VOShopLootBox box;
    box.Kind = "sh_lb_card_rare";
    box.LootBoxType = VOShopLootBoxType::SpellCard;
    // The scaled weights are tenths of a percent: 600 + 400 = 1000 is 100 %, while 600 + 395 = 995
    // is reported as 99.5 %.
    box.RewardProbabilityScaled = {600, 400};
    box.Assert_CheckFields();
    EXPECT_THAT(Warnings(), IsEmpty());
    box.RewardProbabilityScaled = {600, 395};
    box.Assert_CheckFields();
    EXPECT_THAT(Warnings(), ElementsAre(HasSubstr("add up to 99.5 %")));
}

} // namespace
} // namespace vm
