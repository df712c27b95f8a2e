/*
 * Casts cards and enemy specials at hand-made units and checks the outcome in two places: the
 * units themselves and the action record that describes the cast. CastCard and CastSpecial build a
 * spell row from a list of actions, create the spell from it and cast it in the shared engine;
 * Texts then pulls the messages for one unit out of the record. Units are made afresh in the
 * tests, so damage and effects do not carry over between them.
 */
#include "kit/lang.h"
#include "rules/combat/effects/negative_effects.h"
#include "rules/combat/spells/spell_kinds.h"
#include "support/rules/combat_fixture.h"

namespace vm::test {
namespace {

class SpellsTest : public CombatFixture {
protected:
    /// A card of the hero's with these actions, cast at the targets; the first one is aimed at.
    UnitAction CastCard(CombatUnit& caster, std::vector<VOCombatSpellAction> actions, std::vector<UnitPtr> targets,
                        PlayerTargeting targeting = PlayerTargeting::AnyEnemy) {
        // Rows live in a deque because growing it at the end leaves references to earlier rows
        // valid.
        auto& card = cards.emplace_back();
        card.Kind = "sp_test";
        card.Actions = std::move(actions);
        card.Targeting = targeting;
        return CombatHelper::CreateSpell(card)->Cast(env, caster, Select(targets));
    }
    UnitAction CastSpecial(CombatUnit& caster, std::vector<VOCombatSpellAction> actions, std::vector<UnitPtr> targets,
                           std::string kind = "sm_attack") {
        auto& special = specials.emplace_back();
        special.Kind = std::move(kind);
        special.Actions = std::move(actions);
        special.Targeting = EnemyTargeting::Enemy;
        return CombatHelper::CreateSpell(special)->Cast(env, caster, Select(targets));
    }
    static UnitSelections Select(const std::vector<UnitPtr>& targets) {
        UnitSelections selections;
        for (const UnitPtr& target : targets)
            selections.push_back({target, selections.empty()});
        return selections;
    }
    static std::vector<std::string> Texts(const UnitActionAttackData& data, int unit) {
        std::vector<std::string> texts;
        // A unit without records gives an empty list, so a test can compare the result without
        // asking first whether the unit appears.
        if (const auto* records = data.Data.Find(unit))
            for (const UnitActionRecord& record : *records)
                texts.push_back(record.Message);
        return texts;
    }
    static VOCombatSpellAction Hit(int percent) {
        return MakeAction(SpellAction::PhysicalDamageTarget, SpellActionValue{percent});
    }

    std::deque<VOCombatPlayerSpell> cards;
    std::deque<VOCombatEnemySpell> specials;
};

TEST_F(SpellsTest, ACriticalHitAddsItsShareRoundedUpExceptInTheTutorial) {
    const auto hero = MakeHero();
    env.AddEffect(*hero, Desc("critchance_mastery", {80}), true, false);
    env.AddEffect(*hero, Desc("critdamage_mastery", {150}), true, false);
    // The mastery grants 80, but the chance stops at 50.
    EXPECT_EQ(hero->CurrentCriticalChance(), 50.f);
    std::set<int> dealt;
    for (int i = 0; i < 40; ++i) {
        // A new enemy for each cast keeps the health from running out and makes each loss the
        // result of one hit.
        const auto enemy = MakeEnemy();
        CastCard(*hero, {Hit(100)}, {enemy});
        dealt.insert(100 - enemy->CurrentHealth());
    }
    // A plain hit deals 10 and a critical one adds 150 percent of it, 10 + 15 = 25. Forty casts
    // make it all but certain that both turn up.
    EXPECT_EQ(dealt, (std::set<int>{10, 25}));

    // Were critical hits still possible at one half, ten plain hits in a row would come up about
    // once in a thousand runs.
    env.IsTutorial = true;
    for (int i = 0; i < 10; ++i) {
        const auto enemy = MakeEnemy();
        CastCard(*hero, {Hit(100)}, {enemy});
        EXPECT_EQ(enemy->CurrentHealth(), 90);
    }
}

TEST_F(SpellsTest, SpellValuesRoundHalfToEven) {
    struct Case {
        int damageBonus, expectedHit;
    };
    // Damage 15 hits for 7.5 and 25 for 12.5; both round to the even neighbour.
    for (const Case& test : {Case{50, 8}, Case{150, 12}}) {
        const auto hero = MakeHero();
        env.AddEffect(*hero, Desc("damage_buff", {test.damageBonus}), true, false);
        const auto enemy = MakeEnemy();
        CastCard(*hero, {Hit(50)}, {enemy});
        EXPECT_EQ(100 - enemy->CurrentHealth(), test.expectedHit) << test.damageBonus;
    }
}

TEST_F(SpellsTest, PersistenceShowsItsBonusBesideTheHit) {
    const auto hero = MakeHero();
    env.AddEffect(*hero, Desc("persistence_mastery", {40}), true, false);
    const auto enemy = MakeEnemy();
    EXPECT_EQ(Texts(CastCard(*hero, {Hit(100)}, {enemy}).actionAttackData[0], enemy->UnitIndex()),
              std::vector<std::string>{"10"});
    // The second hit on the same enemy earns 40 percent of 10 on top. The record keeps the two
    // parts separate, while health loses their sum: 100 - 10 - 14 = 76.
    EXPECT_EQ(Texts(CastCard(*hero, {Hit(100)}, {enemy}).actionAttackData[0], enemy->UnitIndex()),
              std::vector<std::string>{"10+4"});
    EXPECT_EQ(enemy->CurrentHealth(), 76);
}

TEST_F(SpellsTest, DodgesAndSoaksTakeTargetsOutOfTheCast) {
    const auto hero = MakeHero();
    const auto dodger = MakeEnemy();
    // An evasion of 100 takes chance out of the test.
    dodger->OverrideCurrentEvasion = 100;
    const auto shielded = MakeEnemy();
    env.AddEffect(*shielded, Desc("magickshield", {}), true, false);
    const auto hit = MakeEnemy();

    const UnitAction action =
        CastCard(*hero, {Hit(100), MakeAction(SpellAction::EffectTarget, MakeEffectValue("spoilage", {0, 10, 2}))},
                 {dodger, shielded, hit});
    const UnitActionAttackData& data = action.actionAttackData.at(0);
    EXPECT_EQ(data.targets, std::vector{hit->UnitIndex()});
    // The soaked target is listed before the dodger, although the dodger was selected first.
    EXPECT_EQ(data.skipTargets, (std::vector{shielded->UnitIndex(), dodger->UnitIndex()}));
    EXPECT_EQ(Texts(data, dodger->UnitIndex()), std::vector{Lang::GetString("msg_miss")});
    // Find gives null for a unit without an entry, so the fallback turns a missing entry into a
    // failed comparison instead of a crash.
    EXPECT_EQ(data.HitType.Find(dodger->UnitIndex()) ? *data.HitType.Find(dodger->UnitIndex()) : UnitHitType::None,
              UnitHitType::Dodge);
    // The block message is filed under no unit, unlike the miss, which stands under the dodger.
    EXPECT_EQ(Texts(data, UnitActionAttackData::NoUnit), std::vector{Lang::GetString("msg_block")});
    EXPECT_EQ(dodger->CurrentHealth(), 100);
    EXPECT_EQ(shielded->CurrentHealth(), 100);
    // Empty means two things here: the magic shield was used up by the cast, and the card's
    // spoilage did not reach the unit either.
    EXPECT_TRUE(shielded->Effects().empty());
    EXPECT_TRUE(dodger->Effects().empty());
    EXPECT_EQ(hit->CurrentHealth(), 90);
    EXPECT_EQ(hit->Effects().size(), 1u);
}

TEST_F(SpellsTest, LingeringEffectsOfADamagingCardNeedAWound) {
    const auto hero = MakeHero();
    const auto bare = MakeEnemy();
    const auto armoured = MakeEnemy();
    armoured->ApplyShield(50);
    const auto spoil = MakeAction(SpellAction::EffectTarget, MakeEffectValue("spoilage", {0, 10, 2}));
    // The shield of 50 takes all 10 of the hit, so the armoured enemy has no wound for the
    // spoilage to enter by.
    CastCard(*hero, {Hit(100), spoil}, {bare, armoured});
    EXPECT_EQ(bare->Effects().size(), 1u);
    EXPECT_TRUE(armoured->Effects().empty());

    // With no damage on the card there is no wound to ask for, and the same effect lands in spite
    // of the shield.
    CastCard(*hero, {spoil}, {armoured});
    EXPECT_EQ(armoured->Effects().size(), 1u);
}

TEST_F(SpellsTest, LifestealHealsFromTheWeakestHit) {
    const auto hero = MakeHero();
    env.AddEffect(*hero, Desc("lifesteal_mastery", {20}), true, false);
    // The hero has to be hurt first, or there would be no room for the healing to show.
    env.ApplyDamage(*hero, 50);
    const auto bare = MakeEnemy();
    const auto armoured = MakeEnemy();
    armoured->ApplyShield(25);
    const UnitAction action = CastCard(*hero, {Hit(300)}, {bare, armoured});
    EXPECT_EQ(bare->CurrentHealth(), 70);
    EXPECT_EQ(armoured->CurrentHealth(), 95);
    // The hits cost 30 and 30 - 25 = 5 health. Twenty percent of the smaller one is 1, where the
    // sum of both would have healed 7.
    EXPECT_EQ(hero->CurrentHealth(), 51);
    EXPECT_EQ(Texts(action.actionAttackData[0], hero->UnitIndex()), std::vector<std::string>{"+1"});
}

TEST_F(SpellsTest, APunisherThatKillsTheCasterSparesTheRestOfTheCard) {
    const auto hero = MakeHero();
    const auto punisher = MakeEnemy();
    // The punishment strikes before the hit is dealt, so the punisher itself keeps its full
    // health.
    env.AddEffect(*punisher, Desc("punishment", {500, 2}), true, false);
    const auto next = MakeEnemy();
    const UnitAction action = CastCard(*hero, {Hit(100)}, {punisher, next});
    EXPECT_EQ(hero->CurrentHealth(), 0);
    EXPECT_EQ(punisher->CurrentHealth(), 100);
    EXPECT_EQ(next->CurrentHealth(), 100);
    // The record shows the 100 health the hero had to lose.
    EXPECT_EQ(Texts(action.actionAttackData[0], hero->UnitIndex()), std::vector<std::string>{"-100"});
}

TEST_F(SpellsTest, HolyHitsLeaveStacksOfTheirDamage) {
    const auto hero = MakeHero();
    const auto enemy = MakeEnemy();
    const UnitAction action =
        CastCard(*hero, {MakeAction(SpellAction::HolyDamageTarget, SpellActionDoubleValue{150, 3})}, {enemy});
    EXPECT_EQ(enemy->CurrentHealth(), 85);
    ASSERT_EQ(enemy->Effects().size(), 1u);
    // The cast relies on the holy stack being the only effect present, which the count above makes
    // sure of.
    const auto& stack = static_cast<const HolyStackEffect&>(*enemy->Effects().front());
    EXPECT_EQ(stack.GetSave().SaveData, "15,15,15");
    // The three stacks do not simply add up to 45 as damage over time.
    EXPECT_EQ(stack.MechanicValue(EffectMechanic::DamageOverTime), 24);
    EXPECT_EQ(action.actionEffectData[0].EffectsData.size(), 1u);
}

TEST_F(SpellsTest, AVampireDrinksWhatGetsThroughTheShield) {
    // The rule goes into the row before any enemy is made from it, so the ally further down is a
    // vampire as well.
    enemyRow.OnHit = std::make_shared<OnHitActionVampirism>();
    const auto vampire = MakeEnemy();
    env.ApplyDamage(*vampire, 50);
    const auto hero = MakeHero();
    CastSpecial(*vampire, {Hit(100)}, {hero});
    EXPECT_EQ(hero->CurrentHealth(), 90);
    // All 10 health taken from the hero come back to the vampire: 50 + 10 = 60.
    EXPECT_EQ(vampire->CurrentHealth(), 60);

    hero->ApplyShield(20);
    // The shield takes the whole hit this time, and with no health lost there is nothing to drink.
    CastSpecial(*vampire, {Hit(100)}, {hero});
    EXPECT_EQ(hero->CurrentShield(), 10);
    EXPECT_EQ(vampire->CurrentHealth(), 60);

    // A mad vampire that bites an ally takes nothing from it.
    const auto ally = MakeEnemy();
    EXPECT_NO_THROW(CastSpecial(*vampire, {Hit(100)}, {ally}));
    EXPECT_EQ(vampire->CurrentHealth(), 60);
}

TEST_F(SpellsTest, WeaponsAndChanceEffectsMarkEveryTargetHit) {
    const auto hero = MakeHero();
    // Both chances are 100, so each target hit must be marked. The weapon's remaining values
    // become those of the spoilage, which is why its tick is 6.
    env.AddEffect(*hero, Desc("toxicweapon_mastery", {100, 6, 10, 2}), true, false);
    env.AddEffect(*hero, Desc("postatk_effchance", {100}, "weakness 20 2"), true, false);
    const auto bare = MakeEnemy();
    const auto armoured = MakeEnemy();
    armoured->ApplyShield(50);
    const UnitAction action = CastCard(*hero, {Hit(100)}, {bare, armoured});
    std::vector<std::string> kinds;
    for (const EffectPtr& effect : bare->Effects())
        kinds.push_back(effect->Kind());
    EXPECT_EQ(kinds, (std::vector<std::string>{"spoilage", "weakness"}));
    EXPECT_EQ(bare->Effects().front()->MechanicValue(EffectMechanic::DamageOverTime), 6);
    // A hit that the shield took whole still counts as a hit for the weapon.
    EXPECT_EQ(armoured->Effects().size(), 2u);
    // The record lists both effects for the unit, so what is shown matches what the unit carries.
    EXPECT_EQ(action.actionEffectData[0].EffectsData.Find(bare->UnitIndex())->size(), 2u);
}

TEST_F(SpellsTest, KillSpellsTakeOnlySimpleEnemies) {
    const auto hero = MakeHero();
    const auto simple = MakeEnemy();
    VOCombatEnemy bossRow = enemyRow;
    bossRow.Type = VOCombatEnemyType::Boss;
    const auto boss = MakeEnemy(bossRow);
    // Targets are taken in order. The simple enemy is already dead when the boss makes the cast
    // throw, and that death is not undone.
    EXPECT_THROW(CastCard(*hero, {MakeAction(SpellAction::Kill, SpellActionValue{0})}, {simple, boss}), std::exception);
    EXPECT_EQ(simple->CurrentHealth(), 0);
    EXPECT_EQ(boss->CurrentHealth(), 100);
}

TEST_F(SpellsTest, AMultiHitCardStrikesItsNumberOfTimes) {
    const auto hero = MakeHero();
    const auto enemy = MakeEnemy();
    const UnitAction action = CastCard(*hero, {Hit(100)}, {enemy}, PlayerTargeting::RandomEnemy3);
    // Each strike has its own entry in the record, and with one enemy on hand all three fall on
    // it: 100 - 3 * 10 = 70.
    EXPECT_EQ(action.actionAttackData.size(), 3u);
    EXPECT_TRUE(action.addVFXDeviation);
    EXPECT_TRUE(action.actionAttackData.back().interfaceData);
    EXPECT_EQ(enemy->CurrentHealth(), 70);
    // A multi-hit card has to have someone to strike, so an empty selection throws instead of
    // doing nothing.
    EXPECT_THROW(CastCard(*hero, {Hit(100)}, {}, PlayerTargeting::RandomEnemy2), std::exception);
}

TEST_F(SpellsTest, OnlyKnownKindsHaveCustomRules) {
    VOCombatPlayerSpell card;
    card.Kind = "sp_unknown";
    card.Actions = {MakeAction(SpellAction::Custom, SpellActionCustomValue{{{2}}})};
    // A custom action depends on rules tied to the kind, and an unknown kind fails when the spell
    // is created, before any cast.
    EXPECT_THROW(CombatHelper::CreateSpell(card), std::out_of_range);
    card.Kind = "sp_addition";
    // For this known kind the custom value is read as the number of cards to recover.
    EXPECT_EQ(CombatHelper::CreateSpell(card)->BonusCardRecovery(), 2);
    // One random strike does not count as a multi-hit.
    EXPECT_FALSE(CombatHelper::IsMultiHitTargeting(PlayerTargeting::RandomEnemy1));
    EXPECT_TRUE(CombatHelper::IsMultiHitTargeting(PlayerTargeting::RandomEnemy5));
}

} // namespace
} // namespace vm::test
