/*
 * Numbers cards from one counter that the whole process shares, and keeps that counter ahead of
 * the cards restored from a save.
 */
#include "rules/combat/units/player_spell.h"

#include "base/math.h"
#include "base/record.h"

namespace vm {
namespace {

int globalIndex = 0;

} // namespace

void PlayerSpellSave::Fields(Record& record) {
    record("Kind", Kind);
    record("Index", Index);
}

PlayerSpell::PlayerSpell(std::string spell)
    : Spell(std::move(spell)), _spellIndex(globalIndex = SaturatingAdd(globalIndex, 1)) {}

PlayerSpell::PlayerSpell(std::string spell, int saveIndex) : Spell(std::move(spell)), _spellIndex(saveIndex) {
    // Restoring index 5 moves the counter to 6, so the next new card gets 7.
    globalIndex = std::max(globalIndex, SaturatingAdd(saveIndex, 1));
}

PlayerSpell PlayerSpell::FromSave(const PlayerSpellSave& save) {
    return save.Index ? PlayerSpell(save.Kind, *save.Index) : PlayerSpell(save.Kind);
}

void PlayerSpell::ResetGlobalIndexCount() {
    globalIndex = 0;
}

} // namespace vm
