#pragma once

#include "base/event.h"
#include "rules/combat/effects/base_effect.h"

#include <string_view>

namespace vm {

/// Poison and ignite: damage first, duration last. Another dose adds its duration and half the weaker damage.
class DamageOverTimeEffect : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    bool TryReapplyEffect(const CombatEffectDesc& desc) override;
};

/// Turns the percent bonuses of an effect class into penalties.
template <class Base>
class Weakening : public Base {
public:
    using Base::Base;

    int ModifyUnitStatPercent(const CombatUnit& unit, EffectMechanic mechanic, int baseValue, int value) override {
        return -Base::ModifyUnitStatPercent(unit, mechanic, baseValue, value);
    }
};

using WeaknessEffect = Weakening<BaseEffect>;
using SpoilageEffect = Weakening<DamageOverTimeEffect>;

/// Poison for a percent of the bearer's maximum health. It saves the damage as its value and the percent as SaveData.
class PoisonHealthEffect final : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    void OnActivation(CombatEnv& env, CombatUnit& target) override;
    bool TryReapplyEffect(const CombatEffectDesc& desc) override;
    CombatEffectDesc GetSave() const override;
    void LoadSave() override;
};

/// Marks left by holy hits, for one turn. Each burns for half its hit, weakens the bearer and lays it open.
class HolyStackEffect final : public WeaknessEffect {
public:
    static constexpr std::string_view EffectKind = "holy_stack";
    static constexpr std::string_view VfxOnApplyDot = "status_holy";
    static constexpr int MAX_STACKS = 5;

    using WeaknessEffect::WeaknessEffect;

    /// The SaveData that stands for stacks left by these hits.
    static std::string SerializeSaveData(const std::vector<int>& stacksDamage);
    /// The damage over time of a stack left by such a hit.
    static int TickDamage(int hitDamage);

    int StacksCount() const { return static_cast<int>(_stacksDamage.size()); }
    bool TryReapplyEffect(const CombatEffectDesc& desc) override;
    CombatEffectDesc GetSave() const override;
    void LoadSave() override { AddStacks(EffectDesc); }
    std::vector<std::string> GetEffectDescriptionValues(const IReadOnlyCombatUnit* caster) const override;

private:
    void AddStacks(const CombatEffectDesc& desc);

    std::vector<int> _stacksDamage;
};

/// Wounds that pile up and, when there are enough, burst for a share of the bearer's maximum health.
class BleedingStackEffect final : public BaseEffect {
public:
    static constexpr std::string_view EffectKind = "bleeding_stack";
    static constexpr std::string_view VfxOnApplyDot = "status_bleeding_stack";

    using BaseEffect::BaseEffect;

    /// Raised when any bleeding effect takes in another application, before it bursts.
    static Event<const BleedingStackEffect&>& CounterIncreased();

    int Counter() const { return GetValue(0).Value; }
    bool TryReapplyEffect(const CombatEffectDesc& desc) override;
    std::vector<DamageRecord> OnAddedOrReapplied(CombatEnv& env, CombatUnit& target) override;
};

/// Freeze and stun. Another application does not prolong it.
class IncapacitateEffect final : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    bool TryReapplyEffect(const CombatEffectDesc&) override { return true; }
    void OnActivation(CombatEnv& env, CombatUnit& target) override;
};

/// Keeps an enemy from casting its special.
class SilenceEffect final : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    void OnActivation(CombatEnv& env, CombatUnit& target) override;
};

/// Shakes an enemy out of any freeze or stun and sends it at a random unit, for one turn.
class MadnessEffect final : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    bool TryReapplyEffect(const CombatEffectDesc&) override { return true; }
    void OnActivation(CombatEnv& env, CombatUnit& target) override;
};

/// Freezes cards in the hero's hand.
class FreezeHandEffect final : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    bool TryReapplyEffect(const CombatEffectDesc& desc) override;
    void OnDeactivation(CombatEnv& env) override;
};

} // namespace vm
