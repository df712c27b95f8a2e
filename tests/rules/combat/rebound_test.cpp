/*
 * Checks which units a rebound may go to, given the indexes still open to it, the units present
 * and the place of the one first hit. Results are compared as places, since unit indexes depend on
 * what was created before.
 */
#include "rules/combat/spells/rebound.h"
#include "support/rules/combat_fixture.h"

namespace vm::test {
namespace {

class ReboundTest : public CombatFixture {
protected:
    UnitPtr At(CombatUnitPosition position) {
        return std::make_shared<CombatEnemy>(enemyRow, true, position, nullptr, 1.f, 1.f, 1.f, 1.f,
                                             std::vector<std::string>{});
    }
    static std::vector<CombatUnitPosition> Places(const std::vector<CombatUnit*>& units) {
        std::vector<CombatUnitPosition> places;
        for (const CombatUnit* unit : units)
            places.push_back(unit->UnitPosition());
        return places;
    }
    static std::vector<int> Indexes(const std::vector<UnitPtr>& units) {
        std::vector<int> indexes;
        for (const UnitPtr& unit : units)
            indexes.push_back(unit->UnitIndex());
        return indexes;
    }
};

TEST_F(ReboundTest, AReboundGoesToTheNeighboursFirst) {
    using enum CombatUnitPosition;
    // Neighbours stand in the same column or next to each other in the same row. The result keeps
    // the order of this list, which is why FrontRight comes first for FrontCenter.
    const std::vector<UnitPtr> others = {At(FrontRight), At(FrontLeft), At(RearCenter)};
    EXPECT_EQ(Places(ReboundVariants(Indexes(others), others, RearLeft)), (std::vector{FrontLeft, RearCenter}));
    EXPECT_EQ(Places(ReboundVariants(Indexes(others), others, RearRight)), (std::vector{FrontRight, RearCenter}));
    EXPECT_EQ(Places(ReboundVariants(Indexes(others), others, FrontCenter)),
              (std::vector{FrontRight, FrontLeft, RearCenter}));

    // Neither unit is beside RearLeft, so both become candidates instead of the rebound being
    // lost.
    const std::vector<UnitPtr> far = {At(FrontRight), At(RearRight)};
    EXPECT_EQ(Places(ReboundVariants(Indexes(far), far, RearLeft)), (std::vector{FrontRight, RearRight}));
    // A unit that already took a rebound is no candidate any more.
    EXPECT_EQ(Places(ReboundVariants({far[1]->UnitIndex()}, far, RearLeft)), std::vector{RearRight});
    // The hero's place is not on the enemies' grid and has no neighbours to look for.
    EXPECT_THROW(ReboundVariants(Indexes(far), far, Hero), std::exception);
}

} // namespace
} // namespace vm::test
