#pragma once

#include "base/enum_names.h"

#include <string>
#include <vector>

namespace vm {

struct SpellActionDoubleValue;

VM_ENUM(DamageResult, DamageDealt, BlockedByEffect, BlockedByShield, BlockedByShieldBreak);

/// What one hit did to one unit.
struct DamageRecord {
    int TargetId = 0;
    /// The health that was lost.
    int Damage = 0;
    bool IsCrit = false;
    std::string Message;
    DamageResult Result = DamageResult::DamageDealt;
};

/// What one heal did to one unit.
struct HealRecord {
    int TargetId = 0;
    std::string Message;
};

/// What the screen shows for an effect that landed on a unit.
struct EffectRecord {
    int TargetId = 0;
    std::vector<std::string> Messages;
    std::string VFX;

    /// The first message; empty if there is none.
    std::string Message() const { return Messages.empty() ? std::string() : Messages.front(); }
    void SetMessage(std::string message) { Messages = {std::move(message)}; }
};

/// What an effect of the attacker adds to a hit.
struct BeforeAttackRecord {
    int DamageDelta = 0;
    std::string Message;
};

VM_ENUM(TakeExileType, Default, WithActionPoints);

/// The terms on which a card brings another back from exile.
struct TakeExileSpellData {
    int SpellIndex = 0;
    TakeExileType Type = TakeExileType::Default;
    int RarityLimit = 0;

    static TakeExileSpellData Create(const SpellActionDoubleValue& value, int spellIndex);
};

} // namespace vm
