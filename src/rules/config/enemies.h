#pragma once

#include "base/math.h"
#include "rules/config/cost.h"
#include "rules/config/spells.h"

#include <memory>

namespace vm {

class CombatEnv;
class CombatUnit;
struct EffectRecord;

// An enemy's reactions are data here. What they do to a fight, the Apply functions, is in rules/combat.

/// An effect that an enemy gives itself on entering a fight.
struct OnSpawnEffect {
    CombatEffectDesc EffectDesc;
    SpellActionEffectValue EffectValue;

    EffectRecord ApplyEffect(CombatEnv& combatEnv, CombatUnit& caster) const;
};

VM_ENUM(OnHitEffectType, Action, Effect);

/// What an enemy does to each target that its attack hurts. Type() tells whether it is an OnHitAction or an
/// OnHitEffect.
struct OnHitBase {
    virtual ~OnHitBase();
    virtual OnHitEffectType Type() const = 0;
};

/// Puts an effect on the target.
struct OnHitEffect final : OnHitBase {
    CombatEffectDesc EffectDesc;
    SpellActionEffectValue EffectValue;

    OnHitEffectType Type() const override { return OnHitEffectType::Effect; }
    EffectRecord ApplyEffect(CombatEnv& combatEnv, CombatUnit& caster, CombatUnit& target) const;
};

/// A hit reaction with a rule of its own.
struct OnHitAction : OnHitBase {
    std::vector<int> Values;

    OnHitEffectType Type() const final { return OnHitEffectType::Action; }
    /// Also the text key of the description.
    virtual std::string Kind() const = 0;
    std::string AttackPanelBgAffix() const { return "_" + Kind(); }
    std::string VFX() const { return "on_hit_" + Kind(); }
    /// Takes the damage just dealt and returns a message to show, or "".
    virtual std::string ApplyAction(CombatEnv& combatEnv, CombatUnit& caster, CombatUnit& target, int value) const = 0;
    std::string GetRichDescription(Color baseColor, Color valueColor) const;
};

/// Takes the hero's gold and may heal the thief for each coin.
struct OnHitActionStealGold final : OnHitAction {
    int goldValue = 0;
    int healPerGoldValue = 0;

    std::string Kind() const override;
    std::string ApplyAction(CombatEnv& combatEnv, CombatUnit& caster, CombatUnit& target, int value) const override;
    /// A percent heal must stay below 100. Zero means no heal.
    int HealPercent(int stolen) const { return Clamp(SaturatingMultiply(stolen, healPerGoldValue), 0, 99); }
};

/// Heals the attacker by the damage that it dealt.
struct OnHitActionVampirism final : OnHitAction {
    std::string Kind() const override;
    std::string ApplyAction(CombatEnv& combatEnv, CombatUnit& caster, CombatUnit& target, int value) const override;
};

/// Other enemies take the place of the one that died.
struct OnDeathActionSpawn {
    std::string SpawnKind;
    int SpawnCount = 0;

    /// Also the text key of the description.
    std::string Kind() const { return "on_death_spawn"; }
    /// Returns a message to show.
    std::string ApplyAction(CombatEnv& combatEnv, CombatUnit& caster) const;
    std::string GetRichDescription(Color baseColor, Color valueColor) const;
};

/// One kind of enemy.
struct VOCombatEnemy : VOEqual {
    std::string Kind;
    VOCombatEnemyType Type = VOCombatEnemyType::Any;
    int Damage = 0;
    int Defence = 0;
    int Health = 0;
    /// Spell charge gained each turn, and when hit.
    int SpecialTurn = 0;
    int SpecialHit = 0;
    /// The kind of its spell, or "".
    std::string Special;
    TRarity SpecialRarity = TRarity::Common;
    std::vector<std::string> ImmunityList;
    std::vector<std::string> RandomImmunityList;
    std::optional<OnSpawnEffect> OnSpawn;
    std::shared_ptr<const OnHitBase> OnHit;
    std::optional<OnDeathActionSpawn> OnDeath;
    std::optional<float> OverrideSelectEffectScale;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
    /// True if this row is a VOEventableEnemy.
    bool IsEventable() const { return _isEventable; }
    bool IsMimic() const { return Kind.starts_with("en_mimic"); }
    bool IsTotem() const { return Kind.starts_with("en_totem_"); }
    /// The fixed immunities and one random one, or two random ones if there are no fixed.
    std::vector<std::string> CalcNewImmunities() const;

protected:
    bool _isEventable = false;
};

/// An enemy of the dice event, which drops the event's currency. One kind may serve several events, a row each, so
/// rows of a repeated kind stay; a lookup by kind finds the first.
struct VOEventableEnemy : VOCombatEnemy {
    static constexpr bool KeepsRepeatedKeys = true;

    std::string Event;
    std::vector<VOCost> KillDrop;
    std::vector<VOCost> WinDrop;

    VOEventableEnemy() { _isEventable = true; }
    void Assign(const CSV& row);
};

} // namespace vm
