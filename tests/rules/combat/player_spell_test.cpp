/*
 * Checks how cards get their indexes, new or restored from a save, and how the two values of a
 * return-from-exile action are read.
 */
#include "rules/combat/units/combat_records.h"
#include "rules/combat/units/player_spell.h"
#include "rules/config/spells.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

TEST(PlayerSpellTest, RestoredIndexesMoveTheCounterPastThem) {
    PlayerSpell::ResetGlobalIndexCount();
    EXPECT_EQ(PlayerSpell("sp_attack").SpellIndex(), 1);
    PlayerSpell::ResetGlobalIndexCount();
    // The highest index comes in the middle, so a later, lower one must not pull the counter back.
    for (int index : {3, 7, 5})
        EXPECT_EQ(PlayerSpell::FromSave({"sp_attack", index}).SpellIndex(), index);
    // The number straight after the highest restored one is skipped: 7 is followed by 9.
    EXPECT_EQ(PlayerSpell("sp_attack").SpellIndex(), 9);
    EXPECT_EQ(PlayerSpell::FromSave({"sp_javelin", std::nullopt}).SpellIndex(), 10);
    // Cards of one kind differ by their index.
    EXPECT_NE(PlayerSpell("sp_attack"), PlayerSpell("sp_attack"));
}

} // namespace
} // namespace vm::test

namespace vm::test {
namespace {

TEST(PlayerSpellTest, ReturnFromExileTermsReadTheActionsTwoValues) {
    const TakeExileSpellData plain = TakeExileSpellData::Create({3, 0}, 7);
    EXPECT_EQ(plain.SpellIndex, 7);
    EXPECT_EQ(plain.RarityLimit, 3);
    EXPECT_EQ(plain.Type, TakeExileType::Default);
    // Only 1 in the second value asks for action points; 0 and 2 both give the default.
    EXPECT_EQ(TakeExileSpellData::Create({2, 1}, 7).Type, TakeExileType::WithActionPoints);
    EXPECT_EQ(TakeExileSpellData::Create({2, 2}, 7).Type, TakeExileType::Default);
}

} // namespace
} // namespace vm::test
