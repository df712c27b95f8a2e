#pragma once

#include "base/collections.h"
#include "rules/combat/actions/snapshots.h"
#include "rules/combat/units/combat_records.h"

namespace vm {

VM_ENUM(UnitHitType, None, Hit, ShieldHit, ShieldBrokeHit, Dodge, Death, DeathSpaceProgram);

/// One line of floating text.
struct UnitActionRecord {
    int UnitId = 0;
    std::string Message;
    VOSpellHitType Type = VOSpellHitType::None;
};

/// What one hit of a cast did, for the screen to replay. Units are named by their indexes.
struct UnitActionAttackData {
    /// The key of the messages that belong to no unit.
    static constexpr int NoUnit = -1;

    std::vector<int> targets;
    /// Those that dodged the cast or soaked it up.
    std::vector<int> skipTargets;
    OrderedMap<int, std::vector<UnitActionRecord>> Data;
    OrderedMap<int, UnitHitType> HitType;
    /// Where the visual of an enemy's hit reaction plays.
    std::vector<int> onHitTargets;
    std::string onHitVFX;
    /// The enemies' bars after this hit; only multi-hit cards fill it.
    std::optional<std::vector<UpdateEnemyData>> interfaceData;
    /// The player's gold after a theft.
    std::optional<int> GoldLeft;

    void AddMessage(std::string message, int unitId, VOSpellHitType type = VOSpellHitType::None);
    /// A message over one unit that is shown together with those of another.
    void AddSubMessage(int sourceId, std::string message, int unitId, VOSpellHitType type);
    void SetUnitHitType(int targetId, UnitHitType type) { HitType[targetId] = type; }
};

/// The effects that one hit of a cast added, by unit index.
struct UnitActionEffectData {
    OrderedMap<int, std::vector<EffectRecord>> EffectsData;

    void AddEffect(EffectRecord record) {
        auto& records = EffectsData[record.TargetId];
        records.push_back(std::move(record));
    }
};

} // namespace vm
