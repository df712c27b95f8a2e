/*
 * Tests effects mostly by themselves: how they are built from a description, which values feed
 * which mechanics, how they tick, merge and are saved. A description holds a kind, its values and,
 * for some kinds, a save text; Create turns it into an effect, or returns null and leaves an entry
 * in the fixture's errors. GetSave and GetSaveTotal give a description back, so a saved effect can
 * be built again by the same path. The helpers at the top supply sample input for a kind and list
 * an effect's mechanics in declared order.
 */
#include "base/record.h"
#include "kit/lang.h"
#include "rules/combat/effects/attack_effects.h"
#include "rules/combat/effects/negative_effects.h"
#include "rules/config/references.h"
#include "support/rules/effects_fixture.h"

namespace vm::test {
namespace {

using enum EffectMechanic;

/// Values that a kind accepts, with a 0 first where there are several, so that a lost zero would shift the rest.
std::vector<int> SampleValues(std::string_view kind) {
    // The number of modifiers is the number of values a kind takes. One gives {7}, three give {0,
    // 3, 4}, and a kind without values gets an empty list.
    const std::size_t count = CombatHelper::GetEffectModifiers(kind).size();
    if (count == 1)
        return {7};
    std::vector<int> values;
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(i == 0 ? 0 : static_cast<int>(i) + 2);
    return values;
}

std::string SampleSaveData(std::string_view kind) {
    // These kinds keep part of their state as text, so their samples need it in the right form;
    // other kinds get an empty text.
    if (kind == "class_bonus")
        return "hr_knight,1";
    if (kind == "holy_stack")
        return "8,9";
    if (kind == "persistence_mastery" || kind == "persistence_sphere")
        return "[3,1][5,5]";
    if (kind == "postatk_effchance")
        return "poison 4 2";
    return {};
}

std::vector<std::pair<EffectMechanic, int>> MechanicValues(const BaseEffect& effect) {
    std::vector<std::pair<EffectMechanic, int>> values;
    for (const BaseEffect::Declaration& declaration : effect.EffectMechanics())
        values.emplace_back(declaration.Mechanic, effect.Cell(declaration).Value);
    return values;
}

std::vector<EffectMechanic> Mechanics(const BaseEffect& effect) {
    std::vector<EffectMechanic> mechanics;
    for (const BaseEffect::Declaration& declaration : effect.EffectMechanics())
        mechanics.push_back(declaration.Mechanic);
    return mechanics;
}

using EffectsTest = EffectsFixture;

TEST_F(EffectsTest, EveryKindIsBuiltByNameAndSurvivesSaveAndRestore) {
    ASSERT_EQ(CombatHelper::EffectKinds().size(), 121u);
    for (const std::string& kind : CombatHelper::EffectKinds()) {
        SCOPED_TRACE(kind);
        CombatEffectDesc desc = Desc(kind, SampleValues(kind), SampleSaveData(kind));
        desc.CasterId = 4;
        const EffectPtr effect = Create(desc);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->Kind(), kind);
        // This kind takes its mechanics from the class named in its save text, here hr_knight, so
        // they are compared with a fixed list.
        if (kind == "class_bonus")
            EXPECT_EQ(Mechanics(*effect), (std::vector{ModifyDamage, ModifyMaxHealth, ModifyDefence}));
        else
            EXPECT_EQ(Mechanics(*effect), CombatHelper::GetEffectMechanics(kind));

        const CombatEffectDesc saved = effect->GetSaveTotal();
        EXPECT_EQ(saved.CasterId, 4);
        CombatEffectDesc read;
        // Going through JSON text, and not just copying the description, also tests the written
        // form. The restored effect must hold the same values but gets an index of its own.
        ReadJson(Json::Parse(ToJson(saved).ToText()), read);
        ASSERT_EQ(read, saved);
        const EffectPtr restored = Create(read);
        ASSERT_NE(restored, nullptr);
        EXPECT_NE(restored->EffectIndex(), effect->EffectIndex());
        EXPECT_EQ(MechanicValues(*restored), MechanicValues(*effect));
        EXPECT_EQ(restored->GetSaveTotal(), saved);
    }
    // Problems met while building are collected and not thrown, so a report that left the effect
    // usable would go unnoticed without this loop.
    for (const kit::ErrorReport& report : errors)
        ADD_FAILURE() << report.group << " " << report.condition << " " << report.exception;
}

TEST_F(EffectsTest, KindsDeclareTheirMechanicsInOrder) {
    // The order matters because values are matched by position: in poison {5, 3} the 5 is the
    // damage and the 3 the turns.
    EXPECT_EQ(CombatHelper::GetEffectMechanics("poison"), (std::vector{DamageOverTime, Duration}));
    EXPECT_EQ(CombatHelper::GetEffectMechanics("magickshield"), (std::vector{SoakNextHazard}));
    EXPECT_EQ(CombatHelper::GetEffectMechanics("spoilage"), (std::vector{DamageOverTime, ModifyDamage, Duration}));
    EXPECT_EQ(CombatHelper::GetEffectMechanics("allbooster_mastery"),
              (std::vector{ModifyMaxHealth, ModifyDamage, ModifyMagick, ModifyDefence, ModifyCritDamage}));
    // There is one modifier for each value, and here only the second value is scaled by magic
    // damage.
    EXPECT_EQ(CombatHelper::GetEffectModifiers("toxicweapon_sphere"),
              (std::vector{SpellValueModifier::None, SpellValueModifier::Magick, SpellValueModifier::None,
                           SpellValueModifier::None}));
    EXPECT_THROW(CombatHelper::GetEffectMechanics("no_such_kind"), std::exception);
}

TEST_F(EffectsTest, AKindWithoutAValueThatItReadsIsNotBuilt) {
    // The first two lack a second value, and the third lacks the save text that names its class.
    // Each returns null and leaves one report, so errors[2] belongs to class_bonus.
    EXPECT_EQ(Create(Desc("damage", {10})), nullptr);
    EXPECT_EQ(Create(Desc("minhpdmg_equipment", {10})), nullptr);
    EXPECT_EQ(Create(Desc("class_bonus", {})), nullptr);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[2].group, "[CombatHelper]");
    EXPECT_NE(errors[2].condition.find("Class Bonus save data corrupted"), std::string::npos);

    // A row in the table is not enough: the kind must also be registered with code that builds it.
    VOCombatEffect row;
    row.Kind = "unregistered";
    Conf::CombatEffects.Add(row);
    EXPECT_EQ(Create(Desc("unregistered", {})), nullptr);
    EXPECT_NE(errors.back().condition.find("effect not found for: unregistered"), std::string::npos);
}

TEST_F(EffectsTest, AnOptionalDurationMakesTheEffectTimed) {
    EXPECT_FALSE(Create(Desc("damage_buff", {10}))->HasMechanic(Duration));
    EXPECT_EQ(Create(Desc("damage_buff", {10, 2}))->MechanicValue(Duration), 2);
}

TEST_F(EffectsTest, DurationEndsOnTheTickThatSpendsItsLastTurn) {
    const EffectPtr three = Create(Desc("poison", {5, 3}));
    EXPECT_FALSE(three->TickEffectDuration());
    EXPECT_FALSE(three->TickEffectDuration());
    EXPECT_TRUE(three->TickEffectDuration());

    // A duration of 0 falls to -1 on its first tick and ends there as well. Ticking it again after
    // that end throws, so a caller must drop the effect once an end is returned.
    const EffectPtr zero = Create(Desc("poison", {5, 0}));
    const auto end = zero->TickEffectDuration();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Variant, OnEffectDurationEndVariant::Nothing);
    EXPECT_EQ(zero->MechanicValue(Duration), -1);
    EXPECT_THROW(zero->TickEffectDuration(), std::exception);

    // A kind without a duration can be ticked at no risk of ending; it returns no end.
    EXPECT_FALSE(Create(Desc("magickshield", {}))->TickEffectDuration());
}

TEST_F(EffectsTest, ASpawnerEndsInItsSummons) {
    const EffectPtr spawn = Create(Desc("spawn_en_spider_summon", {2, 1}));
    const auto end = spawn->TickEffectDuration();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Variant, OnEffectDurationEndVariant::Spawn);
    // The kind of the summons is the effect's own name without the leading spawn_, and their
    // number is its first value.
    EXPECT_EQ(end->SpawnKind, "en_spider_summon");
    EXPECT_EQ(end->SpawnCount, 2);
}

TEST_F(EffectsTest, TheMultiplierScalesTheValuesWithTheCeiling) {
    const auto enemy = Enemy();
    const EffectPtr effect = Create(Desc("critchance_mastery", {7}));
    EXPECT_EQ(effect->ModifyUnitStat(*enemy, 7), 7);
    // 150 means one and a half times: 7 becomes 10.5 and so 11, in the stat and in the description
    // alike. The bonus on a hit is not scaled and stays at 10 per cent of 100.
    effect->SetEffectMultiplier(150);
    EXPECT_EQ(effect->ModifyUnitStat(*enemy, 7), 11);
    EXPECT_EQ(effect->ModifyUnitStatPercent(*enemy, ModifyDamage, 100, 7), 11);
    EXPECT_EQ(effect->OnHitIncreaseDamage(10, 100), 10);
    EXPECT_EQ(effect->GetEffectDescriptionValues(nullptr), std::vector<std::string>{"11"});
}

TEST_F(EffectsTest, WeakeningKindsLowerStatsOnTheRunningTotal) {
    const auto enemy = Enemy();
    const EffectPtr weakness = Create(Desc("weakness", {20, 2}));
    EXPECT_EQ(weakness->ModifyUnitStatPercent(*enemy, ModifyDamage, 55, 20), -11);
    EXPECT_EQ(weakness->MechanicValue(ModifyMagick), 20);
}

TEST_F(EffectsTest, MergingApplicationsFollowEachKindsRule) {
    struct Case {
        CombatEffectDesc first, second;
        std::vector<std::pair<EffectMechanic, int>> merged;
    };
    // Damage over time becomes the larger value plus half the smaller, rounded down: poison 10 and
    // 7 give 10 + 3, spoilage 4 and 9 give 9 + 2. Their turns add up, while the damage cut of
    // spoilage stays at its first 10. Punishment adds its damage but keeps 2 turns, and a second
    // freeze changes nothing.
    const std::vector<Case> cases = {
        {Desc("poison", {10, 2}), Desc("poison", {7, 3}), {{DamageOverTime, 13}, {Duration, 5}}},
        {Desc("ignite", {7, 1}), Desc("ignite", {10, 1}), {{DamageOverTime, 13}, {Duration, 2}}},
        {Desc("spoilage", {4, 10, 2}),
         Desc("spoilage", {9, 30, 1}),
         {{DamageOverTime, 11}, {ModifyDamage, 10}, {Duration, 3}}},
        {Desc("punishment", {5, 2}), Desc("punishment", {7, 1}), {{PunishmentDamage, 12}, {Duration, 2}}},
        {Desc("freeze_hand", {1, 2}),
         Desc("freeze_hand", {2, 1}),
         {{OnDeactivation, 0}, {FreezeHand, 2}, {Duration, 3}}},
        {Desc("freeze", {2}), Desc("freeze", {5}), {{OnActivation, 0}, {Incapacitated, 0}, {Duration, 2}}},
        {Desc("fireweapon_mastery", {10, 20, 2}), Desc("fireweapon_mastery", {5, 4, 3}), {{AfterAttackFireWeapon, 15}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.first.Kind);
        const EffectPtr effect = Create(test.first);
        ASSERT_TRUE(effect->TryReapplyEffect(test.second));
        EXPECT_EQ(MechanicValues(*effect), test.merged);
    }
    // The mechanics show only the first of the three values, so the others are checked in the
    // save: 20 + 4 = 24, and 3 turns.
    const EffectPtr fire = Create(Desc("fireweapon_mastery", {10, 20, 2}));
    fire->TryReapplyEffect(Desc("fireweapon_mastery", {5, 4, 3}));
    EXPECT_EQ(fire->GetSave().Values, (std::vector{15, 24, 3}));

    // These kinds refuse to merge and return false, so a second application has to be held as a
    // separate effect.
    for (std::string_view kind : {"silence", "weakness", "damage_buff", "iceweapon_mastery", "deathmark"})
        EXPECT_FALSE(
            Create(Desc(std::string(kind), SampleValues(kind)))->TryReapplyEffect(Desc(std::string(kind), {1, 1})))
            << kind;
}

TEST_F(EffectsTest, HolyStacksAddUpToFive) {
    const EffectPtr effect = Create(Desc("holy_stack", {}, HolyStackEffect::SerializeSaveData({21, 21, 21})));
    auto& holy = static_cast<HolyStackEffect&>(*effect);
    EXPECT_EQ(holy.StacksCount(), 3);
    // Each stack ticks for half its value, rounded up on its own: 21 gives 11, so three give 33.
    // The other two mechanics are worth 10 for each stack.
    EXPECT_EQ(holy.MechanicValue(DamageOverTime), 33);
    EXPECT_EQ(holy.MechanicValue(ModifyDamage), 30);
    EXPECT_EQ(holy.MechanicValue(OnHitIncreaseDamage), 30);
    EXPECT_EQ(holy.ModifyUnitStatPercent(*Enemy(), ModifyMagick, 50, 30), -15);

    // Only two places are free, so two tens are taken, for 33 + 5 + 5 = 43. The unreadable x
    // further on does not make the merge fail.
    EXPECT_TRUE(holy.TryReapplyEffect(Desc("holy_stack", {}, "10,10,x,10,10")));
    EXPECT_EQ(holy.StacksCount(), 5);
    EXPECT_EQ(holy.MechanicValue(DamageOverTime), 43);
    EXPECT_EQ(holy.MechanicValue(OnHitIncreaseDamage), 50);
    EXPECT_EQ(holy.GetSave().SaveData, "21,21,21,10,10");
    EXPECT_TRUE(holy.GetSave().Values.empty());
}

TEST_F(EffectsTest, PersistenceJumpsToFiveStacksOnTheSecondRepeat) {
    const EffectPtr effect = Create(Desc("persistence_mastery", {10}));
    auto& persistence = static_cast<PersistenceMastery&>(*effect);
    const auto enemy = Enemy();
    const auto other = Enemy();
    // Each stack adds 10 per cent to a hit of 100, so the result divided by ten is the number of
    // stacks. It runs 0, 1, 5, 6 while the target stays the same; a cast on another unit drops the
    // old stacks and starts that one at 1.
    const auto bonus = [&](const CombatUnit& target) {
        const auto record = persistence.BeforeAttack(target, 100);
        return record ? record->DamageDelta : 0;
    };

    EXPECT_EQ(bonus(*enemy), 0);
    persistence.UpdateSpellTargets({enemy->UnitIndex()});
    EXPECT_EQ(bonus(*enemy), 10);
    persistence.UpdateSpellTargets({enemy->UnitIndex()});
    EXPECT_EQ(bonus(*enemy), 50);
    persistence.UpdateSpellTargets({enemy->UnitIndex()});
    EXPECT_EQ(bonus(*enemy), 60);
    persistence.UpdateSpellTargets({other->UnitIndex()});
    EXPECT_EQ(bonus(*enemy), 0);
    EXPECT_EQ(bonus(*other), 10);
    persistence.UpdateSpellTargets({});
    EXPECT_EQ(bonus(*other), 10) << "a cast that hurt nobody keeps the stacks";

    // Further hits of one cast add a single stack each, 1 to 2 to 3, without the jump to five.
    for (int expected : {20, 30}) {
        persistence.UpdateMultihitTargets({other->UnitIndex()});
        EXPECT_EQ(bonus(*other), expected);
    }
}

TEST_F(EffectsTest, PatronageKillsOnlyPlainEnemiesOutright) {
    struct Case {
        std::string kind;
        VOCombatEnemyType type;
        bool kills;
    };
    const std::vector<Case> cases = {
        {"en_wolf", VOCombatEnemyType::Melee, true},      {"en_wolf", VOCombatEnemyType::Boss, false},
        {"en_wolf", VOCombatEnemyType::Elite, false},     {"en_mimic_gold", VOCombatEnemyType::Melee, false},
        {"en_totem_fire", VOCombatEnemyType::Any, false},
    };
    const EffectPtr sure = Create(Desc("patronage_mastery", {100}));
    for (const Case& test : cases) {
        SCOPED_TRACE(fmt::format("{} {}", test.kind, test.type));
        enemyRow.Kind = test.kind;
        enemyRow.Type = test.type;
        enemyRow.Health = 30;
        const auto enemy = Enemy();
        enemy->ApplyShield(10);
        const std::optional<BeforeAttackRecord> record = sure->BeforeAttack(*enemy, 12);
        ASSERT_EQ(record.has_value(), test.kills);
        if (!record)
            continue;
        // Exactly what health and shield hold, so the hit kills and wastes nothing.
        EXPECT_EQ(record->DamageDelta, 28);
        EXPECT_EQ(record->Message, Lang::GetString("msg_patronage"));
    }
    // Back to an enemy that can be killed outright, so that only the chance of 0 explains the
    // missing record.
    enemyRow.Kind = "en_wolf";
    enemyRow.Type = VOCombatEnemyType::Melee;
    EXPECT_FALSE(Create(Desc("patronage_sphere", {0}))->BeforeAttack(*Enemy(), 12).has_value());
}

TEST_F(EffectsTest, PersistenceStacksSurviveASaveAndABrokenOneIsRefused) {
    const EffectPtr restored = Create(Desc("persistence_sphere", {10}, "[3,1][5,5]"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetSave().SaveData, "[3,1][5,5]");
    EXPECT_TRUE(errors.empty());
    // A pair without its second number, one that is not a number, and a first number that comes
    // twice: each makes the whole effect fail.
    for (const char* broken : {"[3]", "[3,x]", "[3,1][3,2]"})
        EXPECT_EQ(Create(Desc("persistence_sphere", {10}, broken)), nullptr) << broken;
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(EffectsTest, PoisonForAShareOfHealthRestoresItsDamageAndItsPercent) {
    // With a save text the first value is the damage already worked out and the text holds the
    // percentage. Both are needed, since 15 alone does not tell what share it came from.
    const EffectPtr effect = Create(Desc("poison_health", {15, 3}, "10"));
    EXPECT_EQ(effect->MechanicValue(DamageOverTime), 15);
    EXPECT_EQ(effect->GetValue(0).Value, 10);
    const CombatEffectDesc saved = effect->GetSave();
    EXPECT_EQ(saved.Values, (std::vector{15, 3}));
    EXPECT_EQ(saved.SaveData, "10");
    EXPECT_EQ(Create(Desc("poison_health", {15, 3}, "ten")), nullptr);
}

TEST_F(EffectsTest, OneValueCanFeedSeveralMechanics) {
    const EffectPtr effect = Create(Desc("alldamage", {12}));
    EXPECT_EQ(MechanicValues(*effect),
              (std::vector<std::pair<EffectMechanic, int>>{{ModifyDamage, 12}, {ModifyMagick, 12}}));
    // The value is saved once and not once for each mechanic, so the saved list has the shape that
    // Create reads.
    EXPECT_EQ(effect->GetSave().Values, std::vector{12});
}

} // namespace
} // namespace vm::test
