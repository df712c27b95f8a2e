#pragma once

#include "rules/combat/units/combat_unit.h"

namespace vm {

class Hero;

/// The player's hero as a fighter. Menus build one too, so that card texts show that hero's numbers.
class CombatHero final : public CombatUnit {
public:
    static constexpr int BaseMasteryEffect = 100;

    /// A health of 0 means full health unless enableZeroHealth is set. The blessings must outlive the fighter.
    CombatHero(std::shared_ptr<const Hero> hero, const EffectsController& blessingController, int activeSpellCharge = 0,
               int health = 0, bool enableZeroHealth = false);

    const Hero& GetHero() const { return *_hero; }
    const std::string& Kind() const override;
    const std::string& Class() const override;
    CombatUnitPosition UnitPosition() const override { return CombatUnitPosition::Hero; }
    bool IsBoss() const override { return false; }
    bool IsTotem() const override { return false; }
    bool IsMimic() const override { return false; }
    bool IsElite() const override { return false; }
    const std::vector<std::string>& Immunities() const override;

    int BaseHealth() const override;
    int BaseDamage() const override;
    int BaseMagicDamage() const override;
    int BaseDefence() const override;
    float BaseCriticalChance() const override;
    float BaseCriticalDamage() const override;
    int BaseLuck() const;
    int BaseActionPoints() const;
    /// The camp blessings' and the equipment effects' sum of a mechanic.
    int GetMechanicBonusPercent(EffectMechanic mechanic) const;

    int CurrentLuck() const { return _luck; }
    int CurrentMasteryEffect() const { return _masteryEffect; }
    int CalcShield(int value) const override;
    void OnNewTurn(bool fromInit) override;

    int CurrentActionPoints() const override { return _actionPoints; }
    int CurrentMaxActionPoints() const override { return _maxActionPoints; }
    void InitActionPoints(int current, int max);
    /// May go above the maximum.
    void AddActionPoints(int value) { _actionPoints += value; }
    void SpendActionPoints(int value);

    bool CanUseActiveSpell() const;
    void ChargeActiveSpell();
    void UseActiveSpell() { SetSpellCharge(0); }

private:
    /// Equipment cannot change during a run, and stats are recomputed on every hit.
    struct EquipmentTotals {
        int health, damage, magicDamage, defence, luck;
        float criticalChance, criticalDamage;
    };

    void CalcStats(const CombatEnv& env) override;
    void UpdateMasteryEffect();
    int PercentStat(int levelAndEquipment, EffectMechanic passive, EffectMechanic modifier) const;
    float PointStat(float levelAndEquipment, EffectMechanic passive, EffectMechanic modifier) const;

    std::shared_ptr<const Hero> _hero;
    const EffectsController& _blessings;
    EquipmentTotals _equipment;
    int _actionPoints = 0;
    int _maxActionPoints = 0;
    int _masteryEffect = BaseMasteryEffect;
    int _luck = 0;
};

using HeroUnitPtr = std::shared_ptr<CombatHero>;

} // namespace vm
