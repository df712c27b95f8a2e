/*
 * Checks what bonuses change in a run: the starting deck, the pay of a kill and the dust of a won
 * cell. NewRun() puts them into the blessing model before the run is set up, while Fight() resumes
 * a saved fight and then lays them on the hero. Both boot anew, so a test can loop over its cases,
 * and the gains are measured as the difference between the player's counts before and after.
 */
#include "base/collections.h"
#include "rules/combat/engine/combat_save.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/model/blessing_env.h"
#include "rules/run/shipped_run.h"
#include "support/rules/combat_fixture.h"

namespace vm::test {
namespace {

/// The knight on the second map with bonuses that gear or a blessing would give.
class RunBonusTest : public ShippedRunTest {
protected:
    /// A new run, the bonuses carried in from a blessing.
    const CombatEnv::Cards& NewRun(const std::vector<CombatEffectDesc>& bonuses) {
        // The seed is set after the boot and before the run, so that each case draws from the same
        // random sequence.
        Boot();
        Random::SeedAll(11);
        GameRules::UserEnv().SetHeroKind("hr_knight");
        // Has to stand before InitRegular(): the deck is read right after it, so the blessing's
        // extra cards must be dealt during that call.
        GameRules::BlessingEnv().CombatBlessing = bonuses;
        Env().InitRegular(2, CombatDifficulty::Normal);
        // A reference to the live deck, not a copy: read it before the next NewRun().
        return Env().PlayerDeck();
    }

    /// A resumed fight against two wolves, the first of them on its last legs; the bonuses sit on the hero.
    void Fight(const std::vector<CombatEffectDesc>& bonuses, bool rewarded) {
        Boot();
        GameRules::UserEnv().SetHeroKind("hr_knight");
        std::vector<CombatEnemySave> wolves;
        // Wolf 11 has 1 health, so a blow of 5 fells it, and its reward flag follows `rewarded`.
        // Wolf 12 has 16 and is not struck, so the fight is still on after the kill and drawn
        // cards have a hand to go to.
        for (const auto& [id, position] :
             {std::pair{11, CombatUnitPosition::FrontLeft}, std::pair{12, CombatUnitPosition::FrontRight}})
            wolves.push_back({.UnitId = id,
                              .Kind = "en_bramble_wolf",
                              .m_RewardApplies = id == 12 || rewarded,
                              .m_UnitPosition = position,
                              .m_BaseModHealth = 1,
                              .m_AddModHealth = 1,
                              .m_BaseModDamage = 1,
                              .m_AddModDamage = 1,
                              .m_CurrentHealth = id == 11 ? 1 : 16,
                              .m_NextTurn = CombatEnemyTurn::Attack});
        const CombatContextSave context = SavedFight(std::move(wolves));
        CombatUnit::ResetGlobalIndexCount();
        PlayerSpell::ResetGlobalIndexCount();
        Env().InitRegular(2, CombatDifficulty::Normal, &context);
        // The effects go on last, because the hero they sit on is the one of the resumed fight.
        for (const CombatEffectDesc& bonus : bonuses)
            Env().AddEffect(*Env().PlayerHero(), bonus, false, true);
    }
};

// A fast start puts its summed number of random cards behind the chosen deck, which is full already.
TEST_F(RunBonusTest, AFastStartAddsItsSumOfDrawableCardsBehindTheChosenDeck) {
    const std::vector<DeckSpell> chosen = GameRules::UserEnv().GetSelectedSpellsOrDefault("hr_knight");
    ASSERT_GE(chosen.size(), 8u);
    ASSERT_EQ(NewRun({}).size(), chosen.size());
    struct Case {
        std::vector<int> bonuses;
        std::size_t extra;
    };
    // Two bonuses of 2 and 1 must give 3 cards, which tells a sum from taking only the larger or
    // the last.
    for (const Case& c : {Case{{2}, 2}, Case{{2, 1}, 3}}) {
        SCOPED_TRACE(c.extra);
        std::vector<CombatEffectDesc> bonuses;
        for (int bonus : c.bonuses)
            bonuses.push_back(MakeDesc("faststart_equipment", {bonus}));
        const CombatEnv::Cards& deck = NewRun(bonuses);
        ASSERT_EQ(deck.size(), chosen.size() + c.extra);
        // The chosen cards must keep their order at the front. The extra ones are random, so they
        // are only checked to be in the list of combat spells.
        for (std::size_t i = 0; i < deck.size(); ++i) {
            if (i < chosen.size())
                EXPECT_EQ(deck[i].Spell, chosen[i].kind) << i;
            else
                EXPECT_TRUE(Contains(Conf::CombatSpellsList, deck[i].Spell)) << deck[i].Spell;
        }
    }
    EXPECT_THAT(errors, testing::IsEmpty());
}

// A kill's gold, mastery experience and cards, as the hero's bonuses raise them. A plain kill pays 2 gold and 20
// experience.
TEST_F(RunBonusTest, AKillPaysGoldExperienceAndCardsRaisedByTheHerosBonuses) {
    struct Case {
        const char* name;
        std::vector<CombatEffectDesc> bonuses;
        bool rewarded;
        int gold, exp, cards;
    };
    const auto bonus = [](const char* kind, int value) { return MakeDesc(kind, {value}); };
    // Experience starts from 20. One kill bonus of 7 percent gives 21.4, so 22; two are summed to
    // 14 percent, 22.8, so 23. Two equipment bonuses of 7 percent add 1.4 each, rounded to 2 each,
    // so 24. With 50 percent for the kill and 10 on the gain, 20 becomes 30 and then 33, where
    // adding both shares to the base would give 32.
    const std::vector<Case> cases{
        {"plain", {}, true, 2, 20, 0},
        {"gold for kills adds up", {bonus("drop_gold_for_kill", 5), bonus("drop_gold_for_kill", 3)}, true, 10, 20, 0},
        {"a kill's experience rounds up", {bonus("mastery_exp_for_kill", 7)}, true, 2, 22, 0},
        {"kill bonuses are summed, then rounded",
         {bonus("mastery_exp_for_kill", 7), bonus("mastery_exp_for_kill", 7)},
         true,
         2,
         23,
         0},
        {"each experience bonus rounds on its own",
         {bonus("mastery_exp_equipment", 7), bonus("mastery_exp_equipment", 7)},
         true,
         2,
         24,
         0},
        {"the gain's raise is taken on the kill's raised experience",
         {bonus("mastery_exp_equipment", 10), bonus("mastery_exp_for_kill", 50)},
         true,
         2,
         33,
         0},
        {"cards per kill add up", {bonus("cardhunter_equipment", 1), bonus("cardhunter_equipment", 1)}, true, 2, 20, 2},
        {"a kill that pays nothing still brings its cards",
         {bonus("drop_gold_for_kill", 5), bonus("mastery_exp_for_kill", 50), bonus("cardhunter_equipment", 1)},
         false,
         0,
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fight(c.bonuses, c.rewarded);
        UserEnv& user = GameRules::UserEnv();
        // Taken after Fight(), whose boot and resume set the counts up anew; only what the kill
        // adds is compared.
        const int gold = user.GetCost(VOCost::Gold), exp = user.GetCost(VOCost::MasteryExp);
        const std::size_t hand = Env().PlayerHand().size(), deck = Env().PlayerDeck().size();
        CombatEnemy& wolf = *Env().Enemies().front();
        ASSERT_EQ(wolf.UnitIndex(), 11);
        // The blow exceeds the wolf's 1 health, and the counts are read only after
        // CheckUnitConditions(), when the dead wolf has left Enemies(). Don't use `wolf` after
        // that call.
        Env().ApplyDamage(wolf, 5);
        Env().CheckUnitConditions();
        ASSERT_EQ(Env().Enemies().size(), 1u);
        EXPECT_EQ(user.GetCost(VOCost::Gold) - gold, c.gold);
        EXPECT_EQ(user.GetCost(VOCost::MasteryExp) - exp, c.exp);
        // The sizes are unsigned, so a hand that shrank would wrap to a huge number and fail here
        // too.
        EXPECT_EQ(Env().PlayerHand().size() - hand, static_cast<std::size_t>(c.cards)) << "in a fight, to hand";
        EXPECT_EQ(Env().PlayerDeck().size(), deck);
    }
    EXPECT_THAT(errors, testing::IsEmpty());
}

// A won fight's cell pays its magic dust raised by the summed resources bonus, rounded up; its experience stays.
TEST_F(RunBonusTest, AWonFightsCellPaysItsDustRaisedByTheResourcesBonus) {
    // The percents are summed before rounding: 7 dust with 20 percent is 8.4, so 9, and with 20
    // and 30 it is 10.5, so 11. Rounding each share up on its own would give 7 + 2 + 3 = 12.
    struct Case {
        std::vector<int> bonuses;
        int dust;
    };
    // The second map's cells pay 2 experience and 7 dust.
    for (const Case& c : {Case{{}, 7}, Case{{20}, 9}, Case{{20, 30}, 11}}) {
        SCOPED_TRACE(c.dust);
        std::vector<CombatEffectDesc> bonuses;
        for (int bonus : c.bonuses)
            bonuses.push_back(MakeDesc("resources_blessing", {bonus}));
        NewRun(bonuses);
        const auto& cells = Env().BoardMap()->Cells;
        // Any enemy cell will do, so the first one is taken. It is completed directly, without
        // playing the fight, so no kill's pay mixes into the counts.
        const auto fight =
            std::ranges::find_if(cells, [](const VOBoardCell& cell) { return cell.Type == BoardCellType::Enemy; });
        ASSERT_NE(fight, cells.end());
        UserEnv& user = GameRules::UserEnv();
        const int dust = user.GetCost(VOCost::MagicDust), exp = user.GetCost(VOCost::Exp);
        Env().TryCompleteCell({*fight, false});
        EXPECT_EQ(user.GetCost(VOCost::MagicDust) - dust, c.dust);
        EXPECT_EQ(user.GetCost(VOCost::Exp) - exp, 2);
    }
}

} // namespace
} // namespace vm::test
