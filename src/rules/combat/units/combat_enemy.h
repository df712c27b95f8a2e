#pragma once

#include "rules/combat/units/combat_unit.h"

namespace vm {

class BaseEnemySpell;
class Record;
struct VOCombatEnemy;

VM_ENUM(CombatEnemyTurn, Wait, Attack, Special);

/// An enemy in the run save.
struct CombatEnemySave {
    int UnitId = 0;
    std::string Kind;
    bool m_RewardApplies = false;
    CombatUnitPosition m_UnitPosition = CombatUnitPosition::RearLeft;
    float m_BaseModHealth = 0;
    float m_AddModHealth = 0;
    float m_BaseModDamage = 0;
    float m_AddModDamage = 0;
    int m_SpellCharge = 0;
    int m_CurrentHealth = 0;
    int m_CurrentShield = 0;
    int m_TurnCount = 0;
    CombatEnemyTurn m_NextTurn = CombatEnemyTurn::Wait;
    std::vector<CombatEffectDesc> Effects;
    std::optional<std::vector<std::string>> Immunities;

    void Fields(Record& record);
};

/// One enemy of a fight: its table row scaled by the map and the cell, its special and the turn that it plans.
class CombatEnemy final : public CombatUnit {
public:
    /// The spell may be null. With no overrideImmunities the row draws them.
    CombatEnemy(const VOCombatEnemy& enemy, bool rewardApplies, CombatUnitPosition position,
                std::shared_ptr<BaseEnemySpell> spell, float baseModHealth, float addModHealth, float baseModDamage,
                float addModDamage, std::optional<std::vector<std::string>> overrideImmunities = std::nullopt);
    /// Leaves the saved effects to the caller. Throws if the saved place or plan is not one of an enemy.
    CombatEnemy(const VOCombatEnemy& enemy, std::shared_ptr<BaseEnemySpell> spell, const CombatEnemySave& data);

    CombatEnemySave GetSave() const;

    const VOCombatEnemy& Enemy() const { return _enemy; }
    const std::string& Kind() const override;
    const std::string& Class() const override;
    CombatUnitPosition UnitPosition() const override { return _position; }
    bool IsBoss() const override;
    bool IsTotem() const override;
    bool IsMimic() const override;
    bool IsElite() const override;
    bool IsEventable() const;
    bool RewardApplies() const { return _rewardApplies; }
    const std::vector<std::string>& Immunities() const override { return _immunities; }
    bool CheckEffectImmunity(std::string_view kind) const override;
    int CurrentActionPoints() const override { return 0; }
    int CurrentMaxActionPoints() const override { return 0; }

    int BaseHealth() const override;
    int BaseDamage() const override;
    int BaseMagicDamage() const override { return 100; }
    int BaseDefence() const override;
    float BaseCriticalChance() const override { return 0; }
    float BaseCriticalDamage() const override { return 0; }
    float AddModDamage() const { return _addModDamage; }
    void SetAddModDamage(float value) { _addModDamage = value; }
    void ResetStats();

    int CalcShield(int value) const override;
    /// Shields grow with the health multipliers.
    int CalcShieldValue(int value) const;
    /// Tops the shield up to what the enemy's defence gives.
    void CalcEnemyShield();

    /// The special, or null.
    BaseEnemySpell* Spell() const { return _spell.get(); }
    bool IsSpecialAttacking() const;
    bool CanUseSpecialOnNextTurn() const;
    /// Sets the charge back so that the next turn brings it to half.
    void SkipSpecial();
    void ApplySpellCharge(bool fromHit);
    void SpendSpellCharge();

    CombatEnemyTurn NextTurn() const { return _nextTurn; }
    /// Makes the plan and keeps it.
    CombatEnemyTurn CalcNextTurn(bool isWait, bool canUseSpecial);
    /// The turns in which the enemy acted.
    int TurnCount() const { return _turnCount; }
    void OnNewTurn(bool fromInit) override;
    void NewTurnComplete() { ++_turnCount; }

private:
    bool GoesBefore(const BaseEffect& added, const BaseEffect& present) const override;
    CombatEnemyTurn ChooseTurn(bool isWait, bool canUseSpecial);

    const VOCombatEnemy& _enemy;
    bool _rewardApplies;
    float _baseModHealth;
    float _addModHealth;
    float _baseModDamage;
    float _addModDamage;
    CombatUnitPosition _position;
    std::shared_ptr<BaseEnemySpell> _spell;
    std::vector<std::string> _immunities;
    int _turnCount = 0;
    CombatEnemyTurn _nextTurn = CombatEnemyTurn::Wait;
};

using EnemyPtr = std::shared_ptr<CombatEnemy>;

} // namespace vm
