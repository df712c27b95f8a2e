/*
 * Plays single combat steps through CombatEnv and compares the returned records and the changed
 * units with worked numbers. A test takes a hero or an enemy from the fixture, puts effects on it,
 * then hits, heals, kills or moves it through a turn step. Health, shield, effects and stats live
 * on the unit, so the steps of a test build on each other and their order counts. Some outcomes
 * come back in the returned record, others are read through the fixture's Messages.
 */
#include "kit/lang.h"
#include "rules/combat/effects/negative_effects.h"
#include "support/rules/combat_fixture.h"

namespace vm::test {
namespace {

using DamageTest = CombatFixture;

TEST_F(DamageTest, HitsReportWhatTheShieldTookAndWhatGotThrough) {
    const std::string blocked = Lang::GetString("msg_shield_block");
    struct Case {
        int shield, hit;
        bool critical;
        DamageResult result;
        int damage;
        std::string message;
        int health, shieldLeft;
    };
    // The shield is used up before health, and the damage counts only what health lost: 30 against
    // a shield of 20 gives 10. Using up the shield exactly is still a break, while a critical hit
    // that gets through is reported as dealt damage. In the last row 150 is cut to the 100 health
    // there was.
    const std::vector<Case> cases = {
        {20, 20, false, DamageResult::BlockedByShieldBreak, 0, blocked, 100, 0},
        {20, 5, false, DamageResult::BlockedByShield, 0, blocked, 100, 15},
        {20, 30, false, DamageResult::BlockedByShieldBreak, 10, "10", 90, 0},
        {20, 30, true, DamageResult::DamageDealt, 10, Lang::getReplaceString("msg_crit_damage", "__VALUE__", "10"), 90,
         0},
        {0, 12, false, DamageResult::DamageDealt, 12, "12", 88, 0},
        {0, 150, false, DamageResult::DamageDealt, 100, "100", 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.shield << " " << test.hit << " " << test.critical);
        const auto enemy = MakeEnemy();
        enemy->ApplyShield(test.shield);
        const DamageRecord record = env.ApplyDamage(*enemy, test.hit, test.critical);
        EXPECT_EQ(record.TargetId, enemy->UnitIndex());
        EXPECT_EQ(record.Result, test.result);
        EXPECT_EQ(record.Damage, test.damage);
        EXPECT_EQ(record.IsCrit, test.critical);
        EXPECT_EQ(record.Message, test.message);
        EXPECT_EQ(enemy->CurrentHealth(), test.health);
        EXPECT_EQ(enemy->CurrentShield(), test.shieldLeft);
    }
}

TEST_F(DamageTest, AMagicShieldSoaksOneHitAndImmunityStopsAllButPiercingOnes) {
    const auto enemy = MakeEnemy();
    env.AddEffect(*enemy, Desc("magickshield", {}), true, false);
    const DamageRecord soaked = env.ApplyDamage(*enemy, 50, true);
    EXPECT_EQ(soaked.Result, DamageResult::BlockedByEffect);
    EXPECT_EQ(soaked.Message, Lang::GetString("msg_shield_block"));
    // The effect takes the whole hit of 50 and is then removed; unlike an ordinary shield it has
    // no points left to count.
    EXPECT_TRUE(enemy->Effects().empty());
    EXPECT_EQ(enemy->CurrentHealth(), 100);

    env.AddEffect(*enemy, Desc("damage_immunity", {}), true, false);
    // Immunity reports its block as BlockedByShield though this enemy has no shield, so the result
    // alone does not tell the two apart.
    EXPECT_EQ(env.ApplyDamage(*enemy, 50).Result, DamageResult::BlockedByShield);
    EXPECT_EQ(enemy->CurrentHealth(), 100);
    EXPECT_EQ(env.ApplyDamage(*enemy, 50, false, true).Damage, 50);
}

TEST_F(DamageTest, TheHerosLossIsSignedAndATrapLeavesItStanding) {
    const auto hero = MakeHero();
    EXPECT_EQ(env.ApplyDamage(*hero, 12).Message, "-12");
    // The last argument marks a trap. The first hit left 88 health, so the 500 is cut to 87 and 1
    // remains.
    const DamageRecord trap = env.ApplyDamage(*hero, 500, false, false, true);
    EXPECT_EQ(trap.Damage, 87);
    EXPECT_EQ(hero->CurrentHealth(), 1);
}

TEST_F(DamageTest, APaladinChargesWhenItsShieldTakesAHit) {
    const auto paladin = MakeHero("hr_paladin");
    const auto knight = MakeHero("hr_knight");
    // The hits meet a shield of 30, then 20, then none: the first leaves 20, the second breaks it
    // and lets 5 through, the third falls on bare health. Both heroes go through the same hits, so
    // the difference in charge comes from their kind.
    for (const auto& hero : {paladin, knight}) {
        hero->ApplyShield(30);
        env.ApplyDamage(*hero, 10);
        env.ApplyDamage(*hero, 25);
        env.ApplyDamage(*hero, 5);
    }
    EXPECT_EQ(paladin->SpellCharge(), 40);
    EXPECT_EQ(knight->SpellCharge(), 0);
}

TEST_F(DamageTest, EffectsAreRefusedByImmunityAndInvulnerability) {
    const auto immune = std::make_shared<CombatEnemy>(enemyRow, true, CombatUnitPosition::FrontLeft, nullptr, 1.f, 1.f,
                                                      1.f, 1.f, std::vector<std::string>{"weakness"});
    const EffectRecord refused = env.AddEffect(*immune, Desc("weakness", {10, 2}), true, false);
    EXPECT_TRUE(refused.Messages.empty());
    EXPECT_TRUE(refused.VFX.empty());
    EXPECT_TRUE(immune->Effects().empty());

    const auto hero = MakeHero();
    env.AddEffect(*hero, Desc("invulnerability", {2}), true, false);
    // A listed immunity refuses silently, as above, but invulnerability answers with a message. It
    // is not used up by the refusal and lets the buff through, which is why two effects remain.
    EXPECT_EQ(env.AddEffect(*hero, Desc("weakness", {10, 2}), true, false).Message(), Lang::GetString("msg_block"));
    const EffectRecord taken = env.AddEffect(*hero, Desc("damage_buff", {10, 2}), true, false);
    EXPECT_EQ(taken.VFX, "vfx_damage_buff");
    EXPECT_EQ(hero->Effects().size(), 2u);
}

TEST_F(DamageTest, BleedingBurstsForAShareOfMaximumHealth) {
    const auto enemy = MakeEnemy();
    env.AddEffect(*enemy, Desc("bleeding_stack", {4}), true, false);
    EXPECT_EQ(enemy->CurrentHealth(), 100);
    // The counter reaches 4 + 9 = 13. Six points make a burst, so there are two and 1 point stays.
    // Each costs 35 of the 100 maximum health, so 30 is left. The messages are joined by line
    // breaks, so one break means two bursts.
    const EffectRecord bursts = env.AddEffect(*enemy, Desc("bleeding_stack", {9}), true, false);
    EXPECT_EQ(enemy->CurrentHealth(), 30);
    EXPECT_EQ(std::ranges::count(bursts.Message(), '\n'), 1);
    EXPECT_EQ(bursts.VFX, BleedingStackEffect::VfxOnApplyDot);
    ASSERT_EQ(enemy->Effects().size(), 1u);
    EXPECT_EQ(static_cast<const BleedingStackEffect&>(*enemy->Effects().front()).Counter(), 1);

    // 1 + 5 = 6 makes another burst, which takes the last 30 health, and an emptied counter
    // removes the effect. For the elite below, the same six points cost 18 instead of 35.
    env.AddEffect(*enemy, Desc("bleeding_stack", {5}), true, false);
    EXPECT_EQ(enemy->CurrentHealth(), 0);
    EXPECT_TRUE(enemy->Effects().empty());

    VOCombatEnemy eliteRow = enemyRow;
    eliteRow.Type = VOCombatEnemyType::Elite;
    const auto elite = MakeEnemy(eliteRow);
    env.AddEffect(*elite, Desc("bleeding_stack", {6}), true, false);
    EXPECT_EQ(elite->CurrentHealth(), 82);
    EXPECT_TRUE(elite->Effects().empty());
}

TEST_F(DamageTest, AHealthBonusHealsByWhatItAddsUnlessRestored) {
    const auto hero = MakeHero();
    env.ApplyDamage(*hero, 50);
    // The third argument tells a new effect from a restored one. A new bonus also heals by the
    // points it adds to the maximum: 100 to 110 turns 50 into 60, and 110 to 121 turns 60 into 71.
    env.AddEffect(*hero, Desc("health_buff", {10}), true, false);
    EXPECT_EQ(hero->CurrentMaxHealth(), 110);
    EXPECT_EQ(hero->CurrentHealth(), 60);
    env.AddEffect(*hero, Desc("health_buff", {10}), true, false);
    EXPECT_EQ(hero->CurrentMaxHealth(), 121);
    EXPECT_EQ(hero->CurrentHealth(), 71);
    // A restored bonus raises the maximum, from 121 to 133.1 and so 134, but leaves health alone;
    // healing again on a restore would count the gain twice.
    env.AddEffect(*hero, Desc("health_buff", {10}), false, false);
    EXPECT_EQ(hero->CurrentMaxHealth(), 134);
    EXPECT_EQ(hero->CurrentHealth(), 71);
}

TEST_F(DamageTest, PercentStatsStackOnTheRunningTotal) {
    const auto hero = MakeHero();
    env.AddEffect(*hero, Desc("damage_buff", {10}), true, false);
    env.AddEffect(*hero, Desc("damage_buff", {10}), true, false);
    EXPECT_EQ(hero->CurrentDamage(), 13); // 10 -> 11 -> 13, each rounded up
    // Half of 13 is 6.5, and the loss is rounded up to 7, which leaves 6.
    env.AddEffect(*hero, Desc("weakness", {50, 2}), true, false);
    EXPECT_EQ(hero->CurrentDamage(), 6);
    // With the last argument true the effect is added without working out the stats again, so the
    // damage stays at 6.
    env.AddEffect(*hero, Desc("damage_buff", {100}), true, true);
    EXPECT_EQ(hero->CurrentDamage(), 6);
}

/// A hero who brought one piece of gear into the fight, as a run starts it.
std::shared_ptr<CombatHero> GearedHero(CombatEnv& env, const BlessingEnv& blessing, const CombatEffectDesc& gear) {
    const HeroPtr record = Hero::Create("hr_paladin", 1, 1);
    record->HeroLevelEffectDescs = {gear};
    record->UpdateSpecialEffects();
    auto hero = std::make_shared<CombatHero>(record, blessing.CampBlessing);
    for (const CombatEffectDesc& effect : record->SpecialEffectDescList())
        env.AddEffect(*hero, effect, true, true);
    // The loop adds its effects with the last argument true, which leaves the stats untouched, so
    // without this call the gear would not show in them.
    hero->UpdateStats(env);
    return hero;
}

TEST_F(DamageTest, ConditionalGearActsOnlyWhileItsHealthConditionHolds) {
    struct Case {
        const char* kind;
        std::vector<int> values;
        bool critChance;
        float unhurt, hurt;
    };
    const Case cases[] = {
        {"maxhpdmg_equipment", {50}, false, 15, 10},  {"minhpdmg_equipment", {50, 50}, false, 10, 15},
        {"maxhpcritch_equipment", {20}, true, 20, 0}, {"minhpcritch_equipment", {20, 50}, true, 0, 20},
        {"damage_equipment", {50}, false, 15, 15},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.kind);
        const auto hero = GearedHero(env, blessing, Desc(test.kind, test.values));
        const auto stat = [&] {
            return test.critChance ? hero->CurrentCriticalChance() : static_cast<float>(hero->CurrentDamage());
        };
        EXPECT_EQ(stat(), test.unhurt);
        // This leaves 40 of 100 health, below the 50 that the minhp kinds carry as their second
        // value; the heal then fills it up. No UpdateStats is called here, so ApplyDamage and
        // ApplyHeal have to refresh the stats themselves.
        env.ApplyDamage(*hero, 60);
        EXPECT_EQ(stat(), test.hurt);
        env.ApplyHeal(*hero, 60, false);
        EXPECT_EQ(stat(), test.unhurt);
    }
}

TEST_F(DamageTest, SphereGearGrowsWithEachSphereHeld) {
    Conf::CombatEffects.FindForEdit(RowKey(std::string("damage_sphere")))->Category = EffectCategory::Sphere;
    const auto hero = GearedHero(env, blessing, Desc("spheredmg_equipment", {10}));
    EXPECT_EQ(hero->CurrentDamage(), 10);
    env.AddEffect(*hero, Desc("damage_sphere", {0}), true, false);
    EXPECT_EQ(hero->CurrentDamage(), 11);
    // The spheres carry 0 and add nothing themselves; the gear gives 10 per cent for each. The
    // shares are summed on the base of 10, which gives 12, where a running total would go from 11
    // to 12.1 and so 13.
    env.AddEffect(*hero, Desc("damage_sphere", {0}), true, false);
    EXPECT_EQ(hero->CurrentDamage(), 12);
}

TEST_F(DamageTest, HealsCanBeBlockedAndPercentsMustStayBelowAHundred) {
    const auto enemy = MakeEnemy();
    env.ApplyDamage(*enemy, 60);
    // With true the amount is a percentage of maximum health: 15 of 100, where a share of the
    // current 40 would heal 6.
    EXPECT_EQ(env.ApplyHeal(*enemy, 15, true).Message, "+15");
    EXPECT_EQ(env.ApplyHeal(*enemy, 7, false).Message, "+7");
    EXPECT_THROW(env.ApplyHeal(*enemy, 100, true), std::exception);
    EXPECT_THROW(env.ApplyHeal(*enemy, 0, true), std::exception);
    EXPECT_EQ(enemy->CurrentHealth(), 62);
    env.AddEffect(*enemy, Desc("blockhealing", {2}), true, false);
    EXPECT_EQ(env.ApplyHeal(*enemy, 20, false).Message, Lang::GetString("msg_block"));
    EXPECT_EQ(enemy->CurrentHealth(), 62);
}

TEST_F(DamageTest, AnExtraLifeBringsAFighterBackOnce) {
    const auto enemy = MakeEnemy();
    env.AddEffect(*enemy, Desc("extralife", {50}), true, false);
    env.ApplyDamage(*enemy, 100);
    // ApplyDamage only brings health to 0; KillUnit settles the death and returns false when an
    // extra life has saved the unit.
    EXPECT_FALSE(env.KillUnit(*enemy));
    EXPECT_EQ(enemy->CurrentHealth(), 50);
    EXPECT_EQ(Messages(), std::vector<std::string>{"+50"});
    env.ApplyDamage(*enemy, 100);
    EXPECT_TRUE(env.KillUnit(*enemy));
}

TEST_F(DamageTest, TurnStepsTickDurationsAndAShieldSwallowsHarm) {
    const auto hero = MakeHero();
    env.AddEffect(*hero, Desc("magickshield", {}), true, false);
    env.AddEffect(*hero, Desc("weakness", {10, 3}), true, false);
    env.AddEffect(*hero, Desc("damage_buff", {10, 1}), true, false);
    env.AddEffect(*hero, Desc("magickarmor", {10, 1}), true, false);
    // The returned list is for ends that leave the caller something to do, such as the summons
    // below. The buff runs out in this step too, but adds no entry.
    EXPECT_TRUE(env.ProcessEndTurnUnitEffects(*hero).empty());
    // The weakness and the shield are gone, the buff ran out; the armour counts down at the turn's start.
    ASSERT_EQ(hero->Effects().size(), 1u);
    EXPECT_EQ(hero->Effects().front()->Kind(), "magickarmor");
    EXPECT_EQ(Messages(), std::vector<std::string>{Lang::GetString("msg_block")});
    env.ProcessNewTurnUnitEffects(*hero);
    EXPECT_TRUE(hero->Effects().empty());

    const auto spawner = MakeEnemy();
    env.AddEffect(*spawner, Desc("spawn_en_spider_summon", {2, 1}), true, false);
    const std::vector<OnEffectDurationEndData> ends = env.ProcessEndTurnUnitEffects(*spawner);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].SpawnCount, 2);
    EXPECT_TRUE(spawner->Effects().empty());
}

} // namespace
} // namespace vm::test

namespace vm::test {
namespace {

TEST_F(DamageTest, PoisonForAShareOfHealthFollowsTheLargestMaximum) {
    struct Case {
        int health, percent, expected;
    };
    // In the second case health times percent is 5,000,000,000, more than a 32-bit int holds,
    // although the result fits. The product therefore needs a wider type.
    for (const Case& test : {Case{150, 10, 15}, Case{100'000'000, 50, 50'000'000}}) {
        VOCombatEnemy row = enemyRow;
        row.Health = test.health;
        const auto enemy = MakeEnemy(row);
        env.AddEffect(*enemy, Desc("poison_health", {test.percent, 2}), false, false);
        const EffectPtr poison = enemy->Effects().front();
        // The damage depends on the bearer's maximum health, so it is worked out when the effect
        // is given the unit.
        poison->OnActivation(env, *enemy);
        EXPECT_EQ(poison->MechanicValue(EffectMechanic::DamageOverTime), test.expected) << test.health;
    }
}

// Each extra life is spent on its own death, the first one first; one that would heal nothing is a broken row.
TEST_F(DamageTest, TwoExtraLivesSaveTwiceInTheirOrderAndAnEmptyOneFails) {
    const auto enemy = MakeEnemy();
    env.AddEffect(*enemy, Desc("extralife", {30}), true, false);
    env.AddEffect(*enemy, Desc("extralife", {15}), true, false);
    for (int heal : {30, 15}) {
        env.ApplyDamage(*enemy, 1000);
        EXPECT_FALSE(env.KillUnit(*enemy));
        EXPECT_EQ(enemy->CurrentHealth(), heal);
        // Messages returns what has come since it was last read; otherwise the second pass would
        // find +30 as well.
        EXPECT_EQ(Messages(), std::vector<std::string>{"+" + std::to_string(heal)});
    }
    EXPECT_TRUE(enemy->Effects().empty());
    env.ApplyDamage(*enemy, 1000);
    EXPECT_TRUE(env.KillUnit(*enemy));

    const auto hollow = MakeEnemy();
    env.AddEffect(*hollow, Desc("extralife", {0}), true, false);
    env.ApplyDamage(*hollow, 1000);
    EXPECT_THROW(env.KillUnit(*hollow), std::exception);
}

// The chances of all double-heal gear are summed into one test: at 100 every heal doubles, at none it never does.
TEST_F(DamageTest, ADoubleHealDoublesAHealWhenTheSummedChanceComesUp) {
    const std::string doubled = Lang::GetPatternString("msg_heal_double", "__NAME__", "hr_paladin");
    struct Case {
        std::vector<int> chances;
        int healed;
        std::string message;
    };
    // The pair 60 and 40 tells a sum from separate rolls: two rolls would double a heal in 76 per
    // cent of cases, so ten doubled heals in a row would come up only about 6 times in 100.
    for (const Case& c : {Case{{}, 10, "+10"}, Case{{0}, 10, "+10"}, Case{{100}, 20, doubled + "\n+20"},
                          Case{{60, 40}, 20, doubled + "\n+20"}}) {
        SCOPED_TRACE(c.chances.size());
        const auto hero = MakeHero();
        env.ApplyDamage(*hero, 50);
        for (int chance : c.chances)
            env.AddEffect(*hero, Desc("doubleheal_equipment", {chance}), false, true);
        for (int i = 0; i < 10; ++i) {
            const int before = hero->CurrentHealth();
            EXPECT_EQ(env.ApplyHeal(*hero, 10, false).Message, c.message);
            EXPECT_EQ(hero->CurrentHealth() - before, c.healed);
            // Brings health back to 50, so that ten heals do not run into the maximum and spoil
            // the difference measured above.
            env.ApplyDamage(*hero, c.healed);
        }
    }
}

// Protection given in the other side's turn must last through it: the late kinds count down as their bearer's turn
// starts, the others as it ends, and a permanent provoke not at all.
TEST_F(DamageTest, EachTimedProtectionRunsOutAtItsOwnStepOfTheBearersTurn) {
    struct Case {
        const char* kind;
        std::vector<int> values;
        bool afterStart, afterEnd;
    };
    for (const Case& c : {Case{"damage_immunity", {}, false, false}, Case{"magickarmor", {25, 1}, false, false},
                          Case{"provoke_duration", {1}, false, false}, Case{"invulnerability", {1}, true, false},
                          Case{"provoke_permanent", {}, true, true}}) {
        SCOPED_TRACE(c.kind);
        const auto enemy = MakeEnemy();
        env.AddEffect(*enemy, Desc(c.kind, c.values), true, false);
        // Without this check an effect that was never added would satisfy the rows that expect it
        // to be gone.
        ASSERT_EQ(enemy->Effects().size(), 1u);
        env.ProcessNewTurnUnitEffects(*enemy);
        EXPECT_EQ(enemy->Effects().size(), c.afterStart ? 1u : 0u);
        env.ProcessEndTurnUnitEffects(*enemy);
        EXPECT_EQ(enemy->Effects().size(), c.afterEnd ? 1u : 0u);
    }
}

} // namespace
} // namespace vm::test
