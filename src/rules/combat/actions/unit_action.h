#pragma once

#include "rules/combat/spells/cast_records.h"

#include <string>
#include <vector>

namespace vm {

/// Who cast a spell. The side chooses how long the replay waits for the cast.
struct ActionCaster {
    int UnitIndex = 0;
    bool IsHero = false;
};

/// One cast with all that it did: a card, the hero's ability, an enemy's attack or special.
struct UnitAction {
    /// One part for each hit.
    std::vector<UnitActionAttackData> actionAttackData;
    std::vector<UnitActionEffectData> actionEffectData;
    ActionCaster caster;
    std::string animation;
    std::string casterVFX;
    std::string targetVFX;
    /// Staggers the visuals of several targets.
    bool addVFXDeviation = false;
};

} // namespace vm
