#pragma once

#include "rules/config/cost.h"
#include "rules/config/spells.h"

#include <memory>

namespace vm {

class BaseEffect;
enum class EffectMechanic;

/// A mastery at one rarity, picked during a run.
struct VOCombatMastery : VOEqual {
    std::string Kind;
    TRarity Rarity = TRarity::Common;
    CombatEffectDesc Effect;
    /// Offered only from this map on.
    int MapIdRequirement = 0;
    bool EnableInRating = false;

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind, Rarity}; }
};

/// A sphere on sale during a run.
struct VOCombatSphere : VOEqual {
    std::string Kind;
    VOCost Cost;
    CombatEffectDesc Effect;
    bool EnableInRating = false;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
};

/// One stat that a class bonus raises.
struct VOClassBonusEffect {
    EffectMechanic Mechanic{};
    int Value = 0;

    static std::optional<VOClassBonusEffect> Parse(std::string_view str);
};

/// What a class-bonus cell gives one hero kind at one class-bonus level.
struct VOClassBonus : VOEqual {
    std::string Kind;
    int Level = 0;
    std::vector<VOClassBonusEffect> Effects;
    std::string Spellbox;
    /// Its one number is a heal in percent.
    std::optional<VOCombatSpellAction> Action;

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind, Level}; }
};

/// A blessing at one level.
struct VOBlessingBonus : VOEqual {
    std::string Kind;
    int Level = 0;
    CombatEffectDesc Effect;
    /// Built once and shared by every use of the row.
    std::shared_ptr<BaseEffect> ApplicableEffect;
    /// The activations that open an extra bonus.
    int Requirement = 0;

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind, Level}; }
    bool IsExtraBonus() const { return Kind.ends_with("_bonus"); }
    bool IsMainBonus() const { return !IsExtraBonus(); }
};

} // namespace vm
