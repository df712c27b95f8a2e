#include "base/collections.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/run/shipped_run.h"
#include "support/rules/run_walk.h"

#include <fmt/format.h>

#include <map>
#include <set>

namespace vm::test {
namespace {

using Slot = CombatUnitPosition;

/// Where each fighter of the fight stands, by its unit index.
std::map<int, Slot> Places(const CombatEnv& env) {
    std::map<int, Slot> places;
    for (const auto& enemy : env.Enemies())
        places.emplace(enemy->UnitIndex(), enemy->UnitPosition());
    return places;
}

std::string Describe(const CombatEnv& env) {
    std::string text;
    for (const auto& enemy : env.Enemies())
        text += fmt::format(" {}#{} at {} hp {};", enemy->Kind(), enemy->UnitIndex(), EnumName(enemy->UnitPosition()),
                            enemy->CurrentHealth());
    return text;
}

/// The first camp of map 6 stands two witches behind a web mother, who splits into two spiderlings as she dies. The
/// spiderlings take free places only, wherever the draw puts them, also when a witch falls with her: no place ever
/// holds two fighters, and each witch left stands where it stood, so that a card let go on a witch has one fighter to
/// strike.
TEST_F(ShippedRunTest, ASpiderSplitBesideTheWitchesOfMapSixTakesOnlyFreePlaces) {
    const struct {
        const char* name;
        std::vector<Slot> fallTogether;
    } blows[] = {
        {"the mother alone", {Slot::FrontCenter}},
        {"the mother and the left witch", {Slot::RearLeft, Slot::FrontCenter}},
        {"the mother and the right witch", {Slot::FrontCenter, Slot::RearRight}},
    };
    std::set<std::set<Slot>> spiderPlaces;
    int splits = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed)
        for (const auto& blow : blows) {
            SCOPED_TRACE(fmt::format("seed {}, {} falls", seed, blow.name));
            Random::SeedAll(seed);
            GameRules::UserEnv().SetHeroKind("hr_knight");
            Env().InitRegular(6, CombatDifficulty::Normal);
            RunController run(Env());
            run.BoardCells();
            run.Open();
            DrainActions(run);
            ASSERT_TRUE(run.Apply(input::Move{-1, 1}));
            DrainActions(run);
            ASSERT_TRUE(Env().InCombat());
            const auto kindAt = [&](Slot slot) -> std::string {
                for (const auto& enemy : Env().Enemies())
                    if (enemy->UnitPosition() == slot)
                        return enemy->Kind();
                return "";
            };
            ASSERT_EQ(Env().Enemies().size(), 3u) << Describe(Env());
            if (kindAt(Slot::RearLeft) != "en_hedge_witch" || kindAt(Slot::FrontCenter) != "en_web_mother" ||
                kindAt(Slot::RearRight) != "en_hedge_witch") {
                run.Close();
                continue;
            }
            const std::map<int, Slot> before = Places(Env());
            const CombatEnv::EnemyList fighters = Env().Enemies();
            for (const auto& enemy : fighters)
                if (Contains(blow.fallTogether, enemy->UnitPosition()))
                    Env().ApplyDamage(*enemy, enemy->CurrentHealth(), false, true);
            Env().CheckUnitConditions();
            ++splits;

            std::set<Slot> taken, spiders;
            for (const auto& enemy : Env().Enemies()) {
                EXPECT_GT(enemy->CurrentHealth(), 0) << Describe(Env());
                EXPECT_TRUE(taken.insert(enemy->UnitPosition()).second)
                    << "two fighters at " << EnumName(enemy->UnitPosition()) << ":" << Describe(Env());
                if (const auto stood = before.find(enemy->UnitIndex()); stood != before.end())
                    EXPECT_EQ(enemy->UnitPosition(), stood->second) << "a witch moved:" << Describe(Env());
                else if (enemy->Kind() == "en_spider_summon")
                    spiders.insert(enemy->UnitPosition());
            }
            EXPECT_EQ(spiders.size(), 2u) << Describe(Env());
            EXPECT_EQ(Env().Enemies().size(), 5 - blow.fallTogether.size()) << Describe(Env());
            spiderPlaces.insert(spiders);
            run.Close();
        }
    // The draw met the split often enough to have put the spiderlings in many ways, that of the fault among them.
    EXPECT_GE(splits, 9);
    EXPECT_GE(spiderPlaces.size(), 4u);
    EXPECT_TRUE(spiderPlaces.contains({Slot::FrontLeft, Slot::FrontCenter}));
}

} // namespace
} // namespace vm::test
