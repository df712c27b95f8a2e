#include "rules/combat/units/player_spell.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

TEST(PlayerSpellTest, RestoredIndexesMoveTheCounterPastThem) {
    PlayerSpell::ResetGlobalIndexCount();
    EXPECT_EQ(PlayerSpell("sp_attack").SpellIndex(), 1);
    PlayerSpell::ResetGlobalIndexCount();
    for (int index : {3, 7, 5})
        EXPECT_EQ(PlayerSpell::FromSave({"sp_attack", index}).SpellIndex(), index);
    EXPECT_EQ(PlayerSpell("sp_attack").SpellIndex(), 9);
    EXPECT_EQ(PlayerSpell::FromSave({"sp_javelin", std::nullopt}).SpellIndex(), 10);
    EXPECT_NE(PlayerSpell("sp_attack"), PlayerSpell("sp_attack"));
}

} // namespace
} // namespace vm::test
