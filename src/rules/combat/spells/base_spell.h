#pragma once

#include "rules/combat/actions/unit_action.h"
#include "rules/combat/units/combat_unit.h"
#include "rules/config/spells.h"

#include <optional>

namespace vm {

/// What such an action deals from this caster, before bonuses and the target's effects; 0 for other actions.
int CalcActionDamage(const VOCombatSpellAction& action, const IReadOnlyCombatUnit& caster);
/// The same, which a card's text shows; none for other actions and for a value of another form than the action's.
std::optional<int> TryCalcActionDamage(const VOCombatSpellAction& action, const IReadOnlyCombatUnit& caster);

/// Runs the actions of a spell row. A cast changes the fight at once and returns the record of what it did, which the
/// caller queues.
class BaseSpell {
public:
    virtual ~BaseSpell() = default;

    const std::string& Kind() const { return _data.Kind; }
    TRarity Rarity() const { return _data.Rarity; }

    /// A cast that is not primary only deals the damage and steals life.
    virtual UnitAction Cast(CombatEnv& env, CombatUnit& caster, UnitSelections targets, bool primaryCast = true);
    /// A primary cast with other looks than the row's.
    UnitAction Cast(CombatEnv& env, CombatUnit& caster, UnitSelections targets, const SpellConfig& spellConfig);

protected:
    /// The working state of one pass over the row's actions.
    struct Casting {
        CombatEnv& env;
        CombatUnit& caster;
        /// Without those that dodged or soaked the cast.
        UnitSelections targets;
        /// The enemies that the hero did not aim at.
        std::vector<UnitPtr> otherTargets = {};
        /// The largest damage dealt to each unit that was hit, be it 0.
        OrderedMap<int, int> damageRecords = {};
        int bonusLifesteal = 0;
        UnitActionAttackData attackData = {};
        UnitActionEffectData effectData = {};

        /// With a source, the number is shown together with that unit's messages.
        void ShowDamage(const CombatUnit& target, const DamageRecord& record, VOSpellHitType hitType,
                        const CombatUnit* source = nullptr);
        void RecordTargetDamage(const CombatUnit& target, int damage);
        void Heal(CombatUnit& target, int heal, bool isPercent);
    };

    explicit BaseSpell(const VOCombatSpell& data) : _data(data) {}

    const VOCombatSpell& BaseSpellData() const { return _data; }
    /// One more pass over the row's actions, appended to the action's records.
    void InternalCast(UnitAction& action, CombatEnv& env, CombatUnit& caster, UnitSelections targets, bool primaryCast);
    virtual void Custom(Casting& cast);
    virtual void ApplyPersistenceStacks(const CombatUnit& caster, const std::vector<int>& damagedUnits);

    /// Who can still take a rebound; it spans all hits of a multi-hit card.
    std::optional<std::vector<int>> possibleReboundIndexes;

private:
    static void DodgeAndSoak(Casting& cast);
    void RunAction(Casting& cast, const VOCombatSpellAction& action);
    void EffectTarget(Casting& cast, const UnitSelections& targets, const CombatEffectDesc& desc) const;
    static void HealTarget(Casting& cast, CombatUnit& target, int percent);
    static void CleanseEffects(Casting& cast, bool cleanseSingle);
    void KillTargets(Casting& cast, bool useSpaceProgramAnim) const;

    void DamageTargets(Casting& cast, const VOCombatSpellAction& action) const;
    void HitTarget(Casting& cast, CombatUnit& target, int baseDamage) const;
    static int BeforeAttackMechanic(Casting& cast, const CombatUnit& target, EffectMechanic mechanic, int damage);
    void AfterDamage(Casting& cast, bool primaryCast);
    static void StealLife(Casting& cast);
    static void AfterAttackTargetMechanic(Casting& cast, CombatUnit& target, EffectMechanic mechanic);
    void AfterAttackRebound(Casting& cast);
    CombatUnit& SelectReboundTarget(const Casting& cast, CombatUnitPosition sourcePosition) const;
    void ApplyChanceEffects(Casting& cast) const;
    static void ApplyOnHitReaction(Casting& cast);

    const VOCombatSpell& _data;
};

/// A card.
class BasePlayerSpell : public BaseSpell {
public:
    explicit BasePlayerSpell(const VOCombatPlayerSpell& data) : BaseSpell(data), _spellData(data) {}

    const VOCombatPlayerSpell& SpellData() const { return _spellData; }
    int Level() const { return _spellData.Level; }
    PlayerTargeting Targeting() const { return _spellData.Targeting; }
    /// The cards that the player draws after the cast.
    virtual int BonusCardRecovery() const { return 0; }

private:
    const VOCombatPlayerSpell& _spellData;
};

/// The hero's active ability.
class PlayerActiveSpell final : public BaseSpell {
public:
    explicit PlayerActiveSpell(const VOCombatPlayerActiveSpell& data) : BaseSpell(data) {}
};

/// An enemy's special or its plain attack.
class BaseEnemySpell : public BaseSpell {
public:
    explicit BaseEnemySpell(const VOCombatEnemySpell& data) : BaseSpell(data), _spellData(data) {}

    const VOCombatEnemySpell& SpellData() const { return _spellData; }
    EnemyTargeting Targeting() const { return _spellData.Targeting; }
    /// What the Custom action will deal to each target, for the HUD's prediction.
    virtual int CustomCalcIncomingDamage(const IReadOnlyCombatUnit&) const { return 0; }

private:
    const VOCombatEnemySpell& _spellData;
};

} // namespace vm
