#pragma once

#include "base/collections.h"
#include "rules/combat/effects/base_effect.h"

namespace vm {

/// Hurts whoever attacks the bearer. Applications add up.
class PunishmentEffect final : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    bool TryReapplyEffect(const CombatEffectDesc& desc) override;
};

/// Hits harder the longer the bearer keeps to the same targets.
class PersistenceMastery final : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    /// These two add a stack to each unit hit and forget the others. After a single blow, a repeat counts as five or
    /// more.
    void UpdateSpellTargets(const std::vector<int>& unitIndexes);
    void UpdateMultihitTargets(const std::vector<int>& unitIndexes);

    std::optional<BeforeAttackRecord> BeforeAttack(const CombatUnit& target, int damage) const override;
    CombatEffectDesc GetSave() const override;
    void LoadSave() override;

private:
    void Restack(const std::vector<int>& unitIndexes, int leastRepeatStacks);

    OrderedMap<int, int> _targetStacks;
};

/// A chance that a hit on a simple enemy kills it.
class PatronageEffect final : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    std::optional<BeforeAttackRecord> BeforeAttack(const CombatUnit& target, int damage) const override;
};

/// Forcewave and rebound, which only the hero can carry. The cast reads their mechanics.
class FieldAttackEffect final : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    void OnActivation(CombatEnv& env, CombatUnit& target) override;
};

/// A chance to put another effect on each unit damaged. The values after the chance are those of that effect.
class WeaponEffect : public BaseEffect {
public:
    WeaponEffect(const VOCombatEffect& data, const CombatEffectDesc& desc, const BaseEffectFactory& factory);

    EffectRecord AfterAttackTarget(CombatEnv& env, CombatUnit& caster, CombatUnit& target) const override;

protected:
    CombatEffectDesc WithWeaponValues(std::string kind) const;

private:
    virtual CombatEffectDesc OnHitEffectDesc(const IReadOnlyCombatUnit& caster) const = 0;
};

/// Ignites for a percent of the bearer's damage. Applications add up.
class FireWeaponEffect final : public WeaponEffect {
public:
    using WeaponEffect::WeaponEffect;

    bool TryReapplyEffect(const CombatEffectDesc& desc) override;
    std::vector<std::string> GetEffectDescriptionValues(const IReadOnlyCombatUnit* caster) const override;

private:
    CombatEffectDesc OnHitEffectDesc(const IReadOnlyCombatUnit& caster) const override;
};

/// Freezes.
class IceWeaponMastery final : public WeaponEffect {
public:
    using WeaponEffect::WeaponEffect;

private:
    CombatEffectDesc OnHitEffectDesc(const IReadOnlyCombatUnit&) const override { return WithWeaponValues("freeze"); }
};

/// Spoils, whatever the bearer's power.
class ToxicWeaponMastery final : public WeaponEffect {
public:
    using WeaponEffect::WeaponEffect;

private:
    CombatEffectDesc OnHitEffectDesc(const IReadOnlyCombatUnit&) const override { return WithWeaponValues("spoilage"); }
};

/// A chance that the hero's cast also applies the effect written in SaveData.
class AfterAttackChanceEffect final : public BaseEffect {
public:
    using BaseEffect::BaseEffect;

    CombatEffectDesc GetSave() const override;
};

} // namespace vm
