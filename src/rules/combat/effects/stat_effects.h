#pragma once

#include "rules/combat/effects/base_effect.h"

namespace vm {

/// Raises maximum health, perhaps among other stats, and heals by as much as it raised it.
class MaxHealthPercentEffect : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    int ModifyUnitStatPercent(const CombatUnit& unit, EffectMechanic mechanic, int baseValue, int value) override;
    int OnMaxHealthAddCurrentHealth(int) const override { return _maxHealthIncrease; }

private:
    int _maxHealthIncrease = 0;
};

/// The gift of a class cell. Its SaveData, "hero kind,level", names the table row that holds the bonuses.
class ClassBonusEffect final : public MaxHealthPercentEffect {
public:
    using MaxHealthPercentEffect::MaxHealthPercentEffect;

    void LoadSave() override;
    CombatEffectDesc GetSave() const override;
};

/// A bonus that depends on the bearer's health.
class HealthConditionEffect : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    bool IsFightConditional() const override { return true; }

    int ModifyUnitStat(const CombatUnit& unit, int value) const override;
    int ModifyUnitStatPercent(const CombatUnit& unit, EffectMechanic mechanic, int baseValue, int value) override;

private:
    virtual bool Holds(const CombatUnit& unit) const = 0;
};

/// Acts while the bearer is unhurt.
class FullHealthEffect final : public HealthConditionEffect {
public:
    using HealthConditionEffect::HealthConditionEffect;

private:
    bool Holds(const CombatUnit& unit) const override;
};

/// Acts while the bearer's health is below the percent given as the second value.
class LowHealthEffect final : public HealthConditionEffect {
public:
    LowHealthEffect(const VOCombatEffect& data, const CombatEffectDesc& desc, const BaseEffectFactory& factory);

private:
    bool Holds(const CombatUnit& unit) const override;

    int _healthLimit;
};

/// A damage bonus for each sphere the bearer holds.
class SphereDamageEffect final : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    bool IsFightConditional() const override { return true; }
    int ModifyUnitStatPercent(const CombatUnit& unit, EffectMechanic mechanic, int baseValue, int value) override;
};

/// Replaces its bearer with other enemies when it runs out.
class SpawnEffect final : public BaseEffect {
public:
    SpawnEffect(const VOCombatEffect& data, const CombatEffectDesc& desc, const BaseEffectFactory& factory);

    const std::string& SpawnKind() const { return DurationEndData.SpawnKind; }
    int SpawnCount() const { return DurationEndData.SpawnCount; }
    std::vector<std::string> GetEffectDescriptionValues(const IReadOnlyCombatUnit* caster) const override;
};

} // namespace vm
