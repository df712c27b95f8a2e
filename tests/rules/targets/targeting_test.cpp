/*
 * Checks which units a card may be aimed at, which of them a drop hits, and what the preview of a
 * cast promises. The fixture fills slots with enemies, and each query builds a fresh
 * SpellTargeting over the hero and the current list. Control runs in two steps: GetUnitTargets
 * filters units by targeting kind, card and provoking effects, then GetSelectedUnits narrows that
 * list around the hovered slot and marks the primary targets. PreviewCast is checked on top, with
 * damage worked out per selected enemy. Expected lists are compared in order, so the order of the
 * results is tested too.
 */
#include "rules/combat/spells/spell_card_data.h"
#include "rules/combat/spells/targeting.h"
#include "support/rules/combat_fixture.h"

namespace vm::test {
namespace {

using Pos = CombatUnitPosition;
using T = PlayerTargeting;

class TargetingTest : public CombatFixture {
protected:
    TargetingTest() {
        // The category is set by hand because the targetings for positive effects depend on it;
        // Bless relies on this row.
        Conf::CombatEffects.FindForEdit(RowKey{std::string_view{"magickarmor"}})->Category = EffectCategory::Positive;
        plainCard.Kind = "sp_test";
        killCard.Kind = "sp_kill";
        killCard.Actions.push_back({SpellAction::Kill, SpellActionValue{}});
    }

    // Each enemy starts from a copy of the fixture's enemy row with only kind and type replaced,
    // so differences in targeting come from those two, the slot or an added effect.
    EnemyPtr Add(Pos position, std::string kind = "en_wolf", VOCombatEnemyType type = VOCombatEnemyType::Melee) {
        VOCombatEnemy& row = rows.emplace_back(enemyRow);
        row.Kind = std::move(kind);
        row.Type = type;
        auto enemy =
            std::make_shared<CombatEnemy>(row, true, position, nullptr, 1.f, 1.f, 1.f, 1.f, std::vector<std::string>{});
        enemy->UpdateStats(env);
        enemies.push_back(enemy);
        return enemy;
    }
    void Provoke(const EnemyPtr& enemy) { env.AddEffect(*enemy, Desc("provoke_permanent", {}), true, false); }
    void Bless(const EnemyPtr& enemy) { env.AddEffect(*enemy, Desc("magickarmor", {5, 2}), true, false); }

    std::vector<Pos> Targets(T targeting, const VOCombatSpell& card) const {
        std::vector<Pos> positions;
        for (const UnitPtr& unit : Targeting().GetUnitTargets(targeting, card))
            positions.push_back(unit->UnitPosition());
        return positions;
    }
    std::vector<Pos> Targets(T targeting) const { return Targets(targeting, plainCard); }
    /// The hit slots, the primary one first.
    std::vector<std::pair<Pos, bool>> Selected(T targeting, Pos selected) const {
        const SpellTargeting targetingRules = Targeting();
        // Pairs keep the order in which the selection lists its units; the flag tells which of
        // them count as primary targets.
        std::vector<std::pair<Pos, bool>> result;
        for (const CombatUnitSelection& selection :
             targetingRules.GetSelectedUnits(targetingRules.GetUnitTargets(targeting, plainCard), targeting, selected))
            result.emplace_back(selection.SelectedUnit->UnitPosition(), selection.IsPrimaryTarget);
        return result;
    }
    // Built on each call, so enemies added or effects applied between two checks are seen by the
    // next one.
    SpellTargeting Targeting() const { return {hero, enemies}; }

    std::shared_ptr<CombatHero> hero = MakeHero();
    std::vector<EnemyPtr> enemies;
    // Growing a deque at its end leaves references to earlier rows valid, which a vector would not
    // promise.
    std::deque<VOCombatEnemy> rows;
    VOCombatPlayerSpell plainCard, killCard;
};

TEST_F(TargetingTest, KillCardsSpareBossesElitesMimicsAndTotemsAndTheDeadAreNeverOffered) {
    Add(Pos::FrontLeft);
    Add(Pos::FrontCenter, "en_dragon", VOCombatEnemyType::Boss);
    Add(Pos::FrontRight, "en_orc", VOCombatEnemyType::Elite);
    Add(Pos::RearLeft, "en_mimic");
    Add(Pos::RearCenter, "en_totem_fire");
    const EnemyPtr dead = Add(Pos::RearRight);
    // Leaves a dead unit in the enemy list, so its absence from the results below comes from
    // filtering.
    dead->ApplyDamage(1000, true, false);

    const std::vector<Pos> living{Pos::FrontLeft, Pos::FrontCenter, Pos::FrontRight, Pos::RearLeft, Pos::RearCenter};
    EXPECT_EQ(Targets(T::AnyEnemy), living);
    EXPECT_EQ(Targets(T::AllEnemies), living);
    EXPECT_EQ(Targets(T::AnyEnemyNotTotem),
              (std::vector<Pos>{Pos::FrontLeft, Pos::FrontCenter, Pos::FrontRight, Pos::RearLeft}));
    // Only the plain wolf is left. The mimic and the totem have the same Melee type as the wolf,
    // so they are told apart by kind, the boss and the elite by type.
    EXPECT_EQ(Targets(T::AnyEnemy, killCard), std::vector<Pos>{Pos::FrontLeft});
    EXPECT_EQ(Targets(T::RandomEnemy3, killCard), std::vector<Pos>{Pos::FrontLeft});
    // A row spell hits the whole row whatever stands in it.
    EXPECT_EQ(Targets(T::EnemyFrontRow, killCard),
              (std::vector<Pos>{Pos::FrontLeft, Pos::FrontCenter, Pos::FrontRight}));
    EXPECT_EQ(Targets(T::None), std::vector<Pos>{});
}

TEST_F(TargetingTest, AProvokingEnemyDrawsSingleAndColumnAimsButNotWholeFieldOnes) {
    const EnemyPtr wolf = Add(Pos::FrontLeft);
    const EnemyPtr guard = Add(Pos::RearCenter);
    const EnemyPtr other = Add(Pos::FrontRight);
    // The wolf and the guard both carry a positive effect, so when PositiveEffectEnemy yields the
    // guard alone, that is due to provoking and not to a missing effect.
    Bless(wolf);
    Bless(guard);
    Provoke(guard);

    for (T targeting : {T::AnyEnemy, T::PositiveEffectEnemy, T::EnemyVerticalLine, T::Enemy})
        EXPECT_EQ(Targets(targeting), std::vector<Pos>{Pos::RearCenter}) << EnumName(targeting);
    // The three come in the order they were added, not by row.
    for (T targeting : {T::AllEnemies, T::RandomEnemy1, T::RandomEnemy5})
        EXPECT_EQ(Targets(targeting), (std::vector<Pos>{Pos::FrontLeft, Pos::RearCenter, Pos::FrontRight}))
            << EnumName(targeting);
    // Aimed at all blessed enemies, the card ignores the provoking one and leaves out only the
    // unit without a positive effect.
    EXPECT_EQ(Targets(T::PositiveEffectAllEnemies), (std::vector<Pos>{Pos::FrontLeft, Pos::RearCenter}));
    // No front unit provokes, so the rear row comes whole, the unit that does not provoke too.
    Add(Pos::RearLeft);
    // RearLeft was added last yet stands first: a row is listed from left to right.
    EXPECT_EQ(Targets(T::EnemyFrontRow), (std::vector<Pos>{Pos::RearLeft, Pos::RearCenter}));
}

TEST_F(TargetingTest, AFrontUnitShieldsTheOneBehindItUnlessOnlyTheRearOneProvokes) {
    Add(Pos::FrontLeft);
    const EnemyPtr rear = Add(Pos::RearLeft);
    Add(Pos::RearRight);
    // FrontLeft covers RearLeft, while RearRight has nobody before it and stays within reach.
    EXPECT_EQ(Targets(T::Enemy), (std::vector<Pos>{Pos::FrontLeft, Pos::RearRight}));
    // A column aim may start from the covered unit too, since it strikes both units of the column.
    EXPECT_EQ(Targets(T::EnemyVerticalLine), (std::vector<Pos>{Pos::FrontLeft, Pos::RearLeft, Pos::RearRight}));
    // Each foe passed over is told with why: here the one behind a front unit; a card that reaches either row, or
    // the whole field, passes over nobody.
    const auto passed = [this](T targeting) {
        std::vector<std::pair<Pos, std::string_view>> result;
        for (const SpellTargeting::Passed& one : Targeting().GetPassedEnemies(targeting, plainCard))
            result.emplace_back(one.Unit->UnitPosition(), one.Reason);
        return result;
    };
    using Passed = std::vector<std::pair<Pos, std::string_view>>;
    EXPECT_EQ(passed(T::Enemy), (Passed{{Pos::RearLeft, SpellTargeting::GuardedKey}}));
    EXPECT_EQ(passed(T::EnemyVerticalLine), Passed{});
    EXPECT_EQ(passed(T::AnyEnemy), Passed{});
    EXPECT_EQ(passed(T::AllEnemies), Passed{});
    // From here the covered unit provokes, which turns the rule round: it becomes the only target
    // although a unit stands before it.
    Provoke(rear);
    EXPECT_EQ(Targets(T::Enemy), std::vector<Pos>{Pos::RearLeft});
    // The taunting one draws the card from the others, the front one too.
    EXPECT_EQ(passed(T::Enemy),
              (Passed{{Pos::FrontLeft, SpellTargeting::TauntedKey}, {Pos::RearRight, SpellTargeting::TauntedKey}}));
    // AnyEnemy passed over nobody before; with a provoking enemy it passes over the same two units
    // for the same reason.
    EXPECT_EQ(passed(T::AnyEnemy), passed(T::Enemy));
    EXPECT_EQ(passed(T::AllEnemies), Passed{});
}

TEST_F(TargetingTest, RowSpellsFallBackToTheOtherRowWhenTheirOwnIsEmpty) {
    Add(Pos::RearRight);
    // Added right before left, so the expected order shows sorting by slot.
    Add(Pos::RearLeft);
    EXPECT_EQ(Targets(T::EnemyFrontRow), (std::vector<Pos>{Pos::RearLeft, Pos::RearRight}));
    Add(Pos::FrontCenter);
    // One living front unit is enough to end the fallback, and the rear units drop out.
    EXPECT_EQ(Targets(T::EnemyFrontRow), std::vector<Pos>{Pos::FrontCenter});
    EXPECT_EQ(Targets(T::EnemyRearRow), (std::vector<Pos>{Pos::RearLeft, Pos::RearRight}));
}

TEST_F(TargetingTest, HeroCardsNeedAWoundAHarmOrASpentActionPoint) {
    // A fresh hero has full health, no harmful effect and no spent action point, so only the
    // unconditional Hero targeting finds him.
    EXPECT_EQ(Targets(T::Hero), std::vector<Pos>{Pos::Hero});
    EXPECT_EQ(Targets(T::WoundedHero), std::vector<Pos>{});
    EXPECT_EQ(Targets(T::NegativeEffectHero), std::vector<Pos>{});
    EXPECT_EQ(Targets(T::ApRecovery), std::vector<Pos>{});

    hero->ApplyDamage(5, true, false);
    env.AddEffect(*hero, Desc("weakness", {1, 2}), true, false);
    // Brings the hero's stats up to date after the effect is added and before the targets are
    // asked for again.
    hero->UpdateStats(env);
    EXPECT_EQ(Targets(T::WoundedHero), std::vector<Pos>{Pos::Hero});
    EXPECT_EQ(Targets(T::NegativeEffectHero), std::vector<Pos>{Pos::Hero});
    // A targeting number without a rule throws; an empty list would look like a card that merely
    // has no target now.
    EXPECT_THROW(Targets(static_cast<T>(20)), std::out_of_range);
}

TEST_F(TargetingTest, SelectionsMarkWhatADropHitsAndWhichUnitIsAimedAt) {
    Add(Pos::FrontCenter);
    Add(Pos::RearCenter);
    Add(Pos::FrontLeft);
    EXPECT_EQ(Selected(T::AnyEnemy, Pos::RearCenter), (std::vector<std::pair<Pos, bool>>{{Pos::RearCenter, true}}));
    // Hovering the rear unit selects its whole column, both as primary targets, and leaves
    // FrontLeft out.
    EXPECT_EQ(Selected(T::EnemyVerticalLine, Pos::RearCenter),
              (std::vector<std::pair<Pos, bool>>{{Pos::FrontCenter, true}, {Pos::RearCenter, true}}));
    EXPECT_EQ(
        Selected(T::AllEnemies, Pos::FrontLeft),
        (std::vector<std::pair<Pos, bool>>{{Pos::FrontCenter, true}, {Pos::RearCenter, true}, {Pos::FrontLeft, true}}));
    // A random card lists all three candidates, but only the hovered one is primary. With
    // AllEnemies above, each unit is.
    EXPECT_EQ(Selected(T::RandomEnemy2, Pos::FrontLeft),
              (std::vector<std::pair<Pos, bool>>{
                  {Pos::FrontCenter, false}, {Pos::RearCenter, false}, {Pos::FrontLeft, true}}));
    // No unit stands in RearLeft, so aiming there is an error and not an empty selection. The
    // exception type is left open.
    EXPECT_ANY_THROW(Selected(T::AnyEnemy, Pos::RearLeft));
}

// The hovered RearLeft does not provoke, so the aim moves to a provoking unit. Seen from RearLeft,
// FrontRight ranks before RearRight and becomes primary; the other units stay listed as possible
// hits.
TEST_F(TargetingTest, UnderProvokeARandomCardAimsAtTheClosestProvokingTarget) {
    Add(Pos::RearLeft);
    Provoke(Add(Pos::FrontRight));
    Provoke(Add(Pos::RearRight));
    EXPECT_EQ(
        Selected(T::RandomEnemy3, Pos::RearLeft),
        (std::vector<std::pair<Pos, bool>>{{Pos::RearLeft, false}, {Pos::FrontRight, true}, {Pos::RearRight, false}}));
}

TEST_F(TargetingTest, ARandomKillCardKeepsTheHoveredSlotWhenOnlyABossProvokes) {
    Add(Pos::FrontLeft);
    Provoke(Add(Pos::FrontCenter, "en_dragon", VOCombatEnemyType::Boss));
    const SpellTargeting targeting = Targeting();
    // Called directly because the Selected helper works with the plain card. The kill card drops
    // the boss here, so no provoking unit is left in the targets and nothing pulls the aim away
    // from FrontLeft.
    const auto targets = targeting.GetUnitTargets(T::RandomEnemy2, killCard);
    const UnitSelections selections = targeting.GetSelectedUnits(targets, T::RandomEnemy2, Pos::FrontLeft);
    // Stops the test before the element is read if the list has another size.
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].SelectedUnit->UnitPosition(), Pos::FrontLeft);
    EXPECT_TRUE(selections[0].IsPrimaryTarget);
}

TEST_F(TargetingTest, TheClosestSlotFollowsEachSlotsPriorities) {
    // In the first case RearCenter is listed first, yet FrontLeft wins, so the hovered slot's own
    // ranking decides and not the order of the list. From RearCenter, FrontLeft comes before
    // FrontRight, and a slot that is itself available is kept.
    const struct {
        Pos selected;
        std::vector<Pos> available;
        Pos closest;
    } cases[] = {
        {Pos::RearLeft, {Pos::RearCenter, Pos::FrontLeft}, Pos::FrontLeft},
        {Pos::FrontRight, {Pos::RearCenter, Pos::FrontCenter}, Pos::FrontCenter},
        {Pos::FrontCenter, {Pos::RearCenter, Pos::FrontRight}, Pos::FrontRight},
        {Pos::RearCenter, {Pos::FrontLeft, Pos::FrontRight}, Pos::FrontLeft},
        {Pos::FrontLeft, {Pos::FrontLeft, Pos::RearLeft}, Pos::FrontLeft},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpellTargeting::OverridePositionToClosest(c.available, c.selected), c.closest)
            << EnumName(c.selected);
    // The hero's slot has no ranking, which is reported as out of range; an empty list of slots
    // fails with a different exception.
    EXPECT_THROW(SpellTargeting::OverridePositionToClosest(std::vector<Pos>{Pos::RearLeft}, Pos::Hero),
                 std::out_of_range);
    EXPECT_THROW(SpellTargeting::OverridePositionToClosest(std::vector<Pos>{}, Pos::RearLeft), std::runtime_error);
}

TEST_F(TargetingTest, APreviewCountsTheHitAndOneTickOnEachSelectedEnemyButNeverTheHero) {
    const EnemyPtr left = Add(Pos::FrontLeft);
    const EnemyPtr right = Add(Pos::FrontRight);
    VOCombatPlayerSpell card;
    card.Kind = "sp_test";
    card.Targeting = T::AllEnemies;
    card.Actions = {{SpellAction::PhysicalDamageTarget, SpellActionValue{150}},
                    {SpellAction::EffectTarget, SpellActionEffectValue{"ignite_physical", {{100}, {3}}}}};
    SpellCardData data;
    // The data points at the local card, so changing the card's targeting further down also
    // changes the second preview.
    data.SpellData = &card;
    data.Caster = hero;

    const CastPreview preview = Targeting().PreviewCast(data, Pos::FrontRight);
    ASSERT_EQ(preview.Selection.size(), 2u);
    // Pairs of unit index and amount. Raw damage holds the direct hit alone: 10 x 150% = 15.
    const std::vector<std::pair<int, int>> raw{{left->UnitIndex(), 15}, {right->UnitIndex(), 15}};
    EXPECT_EQ(preview.RawDamage, raw);
    // The hit of 15 and one ignite tick of 10 give -25. The effect's second value, 3, does not
    // multiply the tick.
    const std::vector<std::pair<int, int>> deltas{{left->UnitIndex(), -25}, {right->UnitIndex(), -25}};
    EXPECT_EQ(preview.CastDeltas.Entries, deltas);

    // With the same damaging actions the hero is selected, but no damage is listed for him.
    card.Targeting = T::Hero;
    const CastPreview onHero = Targeting().PreviewCast(data, Pos::Hero);
    ASSERT_EQ(onHero.Selection.size(), 1u);
    EXPECT_TRUE(onHero.RawDamage.empty());
    EXPECT_TRUE(onHero.CastDeltas.Entries.empty());
}

TEST_F(TargetingTest, TheArmourPreviewAddsThePassiveOrTheCardsOwnShield) {
    hero->ApplyShield(3);
    VOCombatPlayerSpell card;
    // With neither a passive nor a shield action there is nothing to preview, which is told by an
    // empty optional and not by the current armour of 3.
    EXPECT_EQ(SpellTargeting::PreviewArmor(*hero, card, std::nullopt), std::nullopt);
    EXPECT_EQ(SpellTargeting::PreviewArmor(*hero, card, 4), 7);
    card.Actions = {{SpellAction::ShieldSelf, SpellActionValue{5}}};
    // The card's shield goes through the hero's own calculation before it is added to the 3.
    EXPECT_EQ(SpellTargeting::PreviewArmor(*hero, card, std::nullopt), 3 + hero->CalcShield(5));
    // A given passive value takes the place of the card's shield: the result is 3 + 4 = 7, not the
    // sum of all three.
    EXPECT_EQ(SpellTargeting::PreviewArmor(*hero, card, 4), 7);
}

TEST(CardUseQuests, EachPlayedCardCountsForItsTypeAndFreeCardsCountOnceMore) {
    // Type and cost count independently: a free Magic card yields both tasks, the type's task
    // first, while a typeless card that costs something yields none.
    const struct {
        VOSpellType type;
        int cost;
        std::vector<DailyQuestTask> quests;
    } cases[] = {
        {VOSpellType::Magic, 0, {DailyQuestTask::UseMagickCards, DailyQuestTask::UseFreeCards}},
        {VOSpellType::Physical, 2, {DailyQuestTask::UsePhysicalCards}},
        {VOSpellType::None, 0, {DailyQuestTask::UseFreeCards}},
        {VOSpellType::None, 1, {}},
    };
    for (const auto& c : cases) {
        VOCombatPlayerSpell card;
        card.Type = c.type;
        card.Cost = c.cost;
        EXPECT_EQ(SpellCardData::CardUseQuests(card), c.quests) << EnumName(c.type) << " " << c.cost;
    }
}

} // namespace
} // namespace vm::test
