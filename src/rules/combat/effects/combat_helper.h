#pragma once

#include "rules/combat/effects/base_effect.h"

#include <string_view>

namespace vm {

enum class PlayerTargeting;
enum class SpellValueModifier;
class BaseEnemySpell;
class BasePlayerSpell;
class PlayerActiveSpell;
struct VOCombatEnemySpell;
struct VOCombatPlayerActiveSpell;
struct VOCombatPlayerSpell;

/// Where a mechanic of an effect kind takes its number from.
struct MechanicSource {
    enum class From {
        /// The description's value at position Number.
        Value,
        /// The same, but the mechanic is left out if the description has no such value.
        OptionalValue,
        /// A cell of its own that starts at Number.
        OwnCell
    };

    EffectMechanic Mechanic;
    From Source;
    int Number;
};

/// The recipe of one effect kind.
struct BaseEffectFactory {
    using Builder = EffectPtr (*)(const VOCombatEffect&, const CombatEffectDesc&, const BaseEffectFactory&);

    Builder Build;
    /// How a caster's power scales each value; also the number of values that the kind accepts.
    std::vector<SpellValueModifier> SpellValueModifiers;
    std::vector<MechanicSource> Mechanics;
    bool IsLateDurationUpdate = false;
    /// The enemy that the effect turns its bearer into; empty for all but the spawn kinds.
    std::string SpawnKind = {};

    EffectPtr CreateEffect(const VOCombatEffect& data, const CombatEffectDesc& desc) const {
        return Build(data, desc, *this);
    }
};

/// The registry that turns descriptions into effects and spell rows into spells.
class CombatHelper {
public:
    static constexpr std::string_view postatk_effchance = "postatk_effchance";

    static const std::vector<std::string>& EffectKinds();
    static bool IsEffectKind(std::string_view kind);
    static const BaseEffectFactory& GetEffectFactory(std::string_view kind);
    static const std::vector<SpellValueModifier>& GetEffectModifiers(std::string_view kind);
    /// Everything that the kind can declare, in declaration order.
    static const std::vector<EffectMechanic>& GetEffectMechanics(std::string_view kind);
    /// Builds one effect of every kind, so that a kind with no table row stops the load and not a fight.
    static void InitTemplates();
    /// A failure is reported and gives null.
    static EffectPtr CreateEffect(const CombatEffectDesc& desc, bool effectAppliedBeforeCombat);

    static bool IsMultiHitTargeting(PlayerTargeting targeting);
    static std::unique_ptr<BasePlayerSpell> CreateSpell(const VOCombatPlayerSpell& data);
    static std::unique_ptr<PlayerActiveSpell> CreateSpell(const VOCombatPlayerActiveSpell& data);
    static std::unique_ptr<BaseEnemySpell> CreateSpell(const VOCombatEnemySpell& data);
};

} // namespace vm
