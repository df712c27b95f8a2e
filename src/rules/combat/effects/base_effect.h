#pragma once

#include "base/math.h"
#include "rules/combat/effects/effect_mechanic.h"
#include "rules/combat/units/combat_records.h"
#include "rules/config/effect_desc.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vm {

class CombatEnv;
class CombatUnit;
class IReadOnlyCombatUnit;
struct BaseEffectFactory;

/// One number of an effect. Several mechanics may read the same cell.
struct CombatEffectValue {
    int Value = 0;
    bool isDuration = false;
};

enum class OnEffectDurationEndVariant { Nothing, Spawn };

/// What happens when an effect runs out.
struct OnEffectDurationEndData {
    OnEffectDurationEndVariant Variant = OnEffectDurationEndVariant::Nothing;
    std::string SpawnKind;
    int SpawnCount = 0;
};

/// A rule modifier held by a fighter, an item or a blessing. Most kinds are this class as it is, declaring the
/// mechanics that the registry lists for them; kinds with rules of their own override the hooks.
class BaseEffect {
public:
    /// A mechanic and the position of its cell.
    struct Declaration {
        EffectMechanic Mechanic;
        int Cell;
    };

    BaseEffect(const VOCombatEffect& data, const CombatEffectDesc& desc, const BaseEffectFactory& factory);
    BaseEffect(const BaseEffect&) = delete;
    BaseEffect& operator=(const BaseEffect&) = delete;
    virtual ~BaseEffect() = default;

    /// What the effect was built from. Its values are the first ones; the cells hold the current ones.
    const CombatEffectDesc EffectDesc;
    /// The duration counts down at the start of the bearer's turn instead of at its end.
    bool IsLateDurationUpdate = false;
    /// The hero brought it into the run, so its bonus is already inside the hero's base stats.
    bool IsEffectAppliedBeforeCombat = false;

    /// Unique in the process; not saved.
    int EffectIndex() const { return _effectIndex; }
    const VOCombatEffect& EffectData() const { return _effectData; }
    const std::string& Kind() const { return _effectData.Kind; }

    /// In declaration order.
    const std::vector<Declaration>& EffectMechanics() const { return _mechanics; }
    const CombatEffectValue& Cell(const Declaration& declaration) const;
    bool HasMechanic(EffectMechanic mechanic) const { return FindMechanic(mechanic) != nullptr; }
    /// The mechanic's cell, or null.
    const CombatEffectValue* FindMechanic(EffectMechanic mechanic) const;
    /// 0 if the mechanic is not declared.
    int MechanicValue(EffectMechanic mechanic) const;

    /// The cells of the description's values, as they are now.
    std::span<const CombatEffectValue> EffectValues() const { return {_cells.data(), EffectDesc.Values.size()}; }
    bool HasValue(int index) const { return index >= 0 && index < static_cast<int>(EffectValues().size()); }
    const CombatEffectValue& GetValue(int index) const;

    /// The percent at which the effect's values act.
    int EffectMultiplier() const { return _effectMultiplier; }
    void SetEffectMultiplier(int value) { _effectMultiplier = value; }

    /// Counts one turn off; gives the end data when that was the last one.
    std::optional<OnEffectDurationEndData> TickEffectDuration();

    /// The description from which the registry rebuilds this effect as it is now.
    CombatEffectDesc GetSaveTotal() const;
    virtual CombatEffectDesc GetSave() const;
    virtual void LoadSave() {}

    /// With no caster, values that depend on one are shown as they are configured.
    std::string GetEffectDescription(const IReadOnlyCombatUnit* caster) const;
    std::string GetEffectRichDescription(const IReadOnlyCombatUnit* caster, Color color) const;
    virtual std::vector<std::string> GetEffectDescriptionValues(const IReadOnlyCombatUnit* caster) const;

    /// Takes in another application of the same kind. If it refuses, that one becomes an effect of its own.
    virtual bool TryReapplyEffect(const CombatEffectDesc& desc);
    virtual std::vector<DamageRecord> OnAddedOrReapplied(CombatEnv& env, CombatUnit& target);
    virtual void OnActivation(CombatEnv& env, CombatUnit& target);
    virtual void OnDeactivation(CombatEnv& env);

    /// Its bonus hangs on the fight's state, so even when the hero brought it in, the hero's base leaves it out and
    /// the fight's stat rule asks it.
    virtual bool IsFightConditional() const { return false; }

    /// What the effect adds to a flat stat.
    virtual int ModifyUnitStat(const CombatUnit& unit, int value) const;
    /// What the effect adds to a stat that stands at baseValue.
    virtual int ModifyUnitStatPercent(const CombatUnit& unit, EffectMechanic mechanic, int baseValue, int value);
    virtual int OnMaxHealthAddCurrentHealth(int value) const { return value; }
    int OnHitDecreaseDamage(int value, int damage) const;
    int OnHitIncreaseDamage(int value, int damage) const;
    int OnDeathExtraLife(int value, int baseHealth) const;
    int OnMasteryExp(int baseExp, int value) const;

    virtual std::optional<BeforeAttackRecord> BeforeAttack(const CombatUnit& target, int damage) const;
    virtual EffectRecord AfterAttackTarget(CombatEnv& env, CombatUnit& caster, CombatUnit& target) const;

protected:
    /// Declares a mechanic with a cell of its own. Only while the effect is being built: indexes point at the cells.
    void AddMechanic(EffectMechanic mechanic, int value);
    int& ValueAt(int index);
    int& ValueOf(EffectMechanic mechanic);
    int Multiplied(int value) const;
    void IncDuration(const CombatEffectDesc& desc, int durationIndex);
    void BestDuration(const CombatEffectDesc& desc, int durationIndex);

    OnEffectDurationEndData DurationEndData;

private:
    void Declare(EffectMechanic mechanic, int cell);
    void RequireValue(int index) const;

    const VOCombatEffect& _effectData;
    int _effectIndex;
    int _effectMultiplier = 100;
    /// The description's values, then the cells that the kind adds.
    std::vector<CombatEffectValue> _cells;
    std::vector<Declaration> _mechanics;
};

using EffectPtr = std::shared_ptr<BaseEffect>;
using EffectList = std::vector<EffectPtr>;

} // namespace vm
