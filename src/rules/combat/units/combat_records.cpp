/*
 * A Value2 of 1 selects WithActionPoints, any other number Default, and Value becomes the rarity
 * limit.
 */
#include "rules/combat/units/combat_records.h"

#include "rules/config/spells.h"

namespace vm {

TakeExileSpellData TakeExileSpellData::Create(const SpellActionDoubleValue& value, int spellIndex) {
    return {spellIndex, value.Value2 == 1 ? TakeExileType::WithActionPoints : TakeExileType::Default, value.Value};
}

} // namespace vm
