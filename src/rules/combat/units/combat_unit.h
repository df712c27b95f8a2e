#pragma once

#include "rules/combat/effects/effects_controller.h"
#include "rules/config/enums.h"

#include <string_view>

namespace vm {

class CombatEnemy;
class CombatHero;

/// What card texts, spell values and the HUD may know of a fighter.
class IReadOnlyCombatUnit {
public:
    virtual ~IReadOnlyCombatUnit() = default;

    virtual const std::string& Kind() const = 0;
    virtual const std::string& Class() const = 0;
    virtual int UnitIndex() const = 0;
    virtual int CurrentHealth() const = 0;
    virtual int CurrentMaxHealth() const = 0;
    virtual int CurrentDamage() const = 0;
    virtual int CurrentMagicDamage() const = 0;
    virtual int CurrentDefence() const = 0;
    virtual int CurrentLifesteal() const = 0;
    virtual int CurrentEvasion() const = 0;
    virtual float CurrentCriticalChance() const = 0;
    virtual float CurrentCriticalDamage() const = 0;
    virtual int CurrentActionPoints() const = 0;
    virtual int CurrentMaxActionPoints() const = 0;
    virtual EffectList GetEffectsByCategory(EffectCategory category) const = 0;
    virtual bool HaveEffectMechanic(EffectMechanic mechanic) const = 0;
    /// The shield that a shield action of this unit gives.
    virtual int CalcShield(int value) const = 0;
    /// What an incoming hit becomes after the unit's effects.
    virtual int CalcRawDamage(int damage) const = 0;
    virtual bool IsBoss() const = 0;
    virtual bool IsTotem() const = 0;
    virtual bool IsMimic() const = 0;
    virtual bool IsElite() const = 0;
    virtual const std::vector<std::string>& Immunities() const = 0;
};

/// A fighter: stats that follow from its base values and effects, health, shield and ability charge. The rules change
/// it through CombatEnv, which adds the messages and the bookkeeping.
class CombatUnit : public IReadOnlyCombatUnit, public std::enable_shared_from_this<CombatUnit> {
public:
    /// What ApplyDamage answers in place of the health lost.
    static constexpr int AbsorbedByShield = -10000;
    static constexpr int StoppedByImmunity = -20000;

    CombatUnit(const CombatUnit&) = delete;
    CombatUnit& operator=(const CombatUnit&) = delete;

    static void ResetGlobalIndexCount();

    std::optional<int> OverrideCurrentEvasion;

    int UnitIndex() const final { return _unitIndex; }
    int CurrentHealth() const final { return _health; }
    int CurrentMaxHealth() const final { return _maxHealth; }
    int CurrentShield() const { return _shield; }
    int CurrentDamage() const final { return _damage; }
    int CurrentMagicDamage() const final { return _magicDamage; }
    int CurrentDefence() const final { return _defence; }
    int CurrentLifesteal() const final { return _lifesteal; }
    int CurrentEvasion() const final { return OverrideCurrentEvasion.value_or(_evasion); }
    float CurrentCriticalChance() const final { return _criticalChance; }
    float CurrentCriticalDamage() const final { return _criticalDamage; }
    bool IsAlive() const { return _health > 0; }

    virtual CombatUnitPosition UnitPosition() const = 0;
    bool IsHero() const { return UnitPosition() == CombatUnitPosition::Hero; }
    /// Null for a unit of the other side.
    CombatHero* AsHero();
    CombatEnemy* AsEnemy();
    const CombatEnemy* AsEnemy() const;
    /// An enemy that is no boss, elite, totem or mimic: the only sort that can be killed outright.
    bool IsSimpleEnemy() const { return !IsHero() && !IsBoss() && !IsElite() && !IsTotem() && !IsMimic(); }

    virtual int BaseHealth() const = 0;
    virtual int BaseDamage() const = 0;
    virtual int BaseMagicDamage() const = 0;
    virtual int BaseDefence() const = 0;
    virtual float BaseCriticalChance() const = 0;
    virtual float BaseCriticalDamage() const = 0;
    /// Due after every change of the effects and of health.
    void UpdateStats(const CombatEnv& env);
    virtual void OnNewTurn(bool fromInit) = 0;

    int CalcRawDamage(int damage) const final;
    /// The health lost, AbsorbedByShield or StoppedByImmunity. A trap never kills.
    int ApplyDamage(int damage, bool ignoreShield, bool fromTrap);
    /// These two give the health gained.
    int ApplyHeal(int value);
    int LifestealEffect(int damageDealt);
    int ApplyShield(int value);
    void ClearShield() { _shield = 0; }

    const EffectList& Effects() const { return _effects; }
    const EffectsController& GetEffectsController() const { return _controller; }
    bool HaveEffectMechanic(EffectMechanic mechanic) const final { return _controller.HaveEffectMechanic(mechanic); }
    int GetMechanicValue(EffectMechanic mechanic) const { return _controller.GetMechanicValue(mechanic); }
    EffectList GetEffectsByCategory(EffectCategory category) const final;
    EffectList GetNegativeEffects() const;
    bool HasEffect(int effectIndex) const;
    virtual bool CheckEffectImmunity(std::string_view kind) const;
    /// The effect that took the description in, a new one, or null if none could be made.
    EffectPtr AddEffect(const CombatEffectDesc& desc, bool effectAppliedBeforeCombat);
    EffectPtr RemoveEffect(int effectIndex);

    /// A totem is always fully charged.
    int SpellCharge() const;
    /// Ignored for a totem, which stays charged.
    void SetSpellCharge(int value) {
        if (!IsTotem())
            _spellCharge = value;
    }

protected:
    explicit CombatUnit(std::optional<int> savedUnitIndex = std::nullopt);

    /// Sets the stats to their base values, with no effects and no caps.
    void SetBaseStats();
    void SetHealthAndShield(int health, int shield);
    virtual void CalcStats(const CombatEnv& env);
    /// Whether a new effect goes ahead of one that the unit already has.
    virtual bool GoesBefore(const BaseEffect& added, const BaseEffect& present) const;
    int FlatBonus(EffectMechanic mechanic, bool applyEffectsBeforeCombat) const;

private:
    int WithPercentBonuses(EffectMechanic mechanic, int value) const;

    int _unitIndex;
    int _health = 0;
    int _maxHealth = 0;
    int _shield = 0;
    int _damage = 0;
    int _magicDamage = 0;
    int _defence = 0;
    int _lifesteal = 0;
    int _evasion = 0;
    float _criticalChance = 0;
    float _criticalDamage = 0;
    int _spellCharge = 0;
    EffectList _effects;
    /// Rebuilt whenever the list changes, so that no rule reads an index of effects that are gone.
    EffectsController _controller;
};

using UnitPtr = std::shared_ptr<CombatUnit>;

/// One target of a cast. The primary one is the unit that the player aimed at.
struct CombatUnitSelection {
    UnitPtr SelectedUnit;
    bool IsPrimaryTarget = true;
};

using UnitSelections = std::vector<CombatUnitSelection>;

} // namespace vm
