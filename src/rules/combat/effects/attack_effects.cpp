/*
 * Gives the attack-related effects their own rules by overriding the hooks of BaseEffect. Some
 * change how a second application merges, some answer BeforeAttack with a number computed from the
 * damage, and the weapon effects build the description of another effect and add it to the unit
 * hit. Effects with state beyond their values also extend GetSave, so that the state survives a
 * reload.
 */
#include "rules/combat/effects/attack_effects.h"

#include "kit/lang.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/references.h"
#include "rules/config/spells.h"
#include "rules/util/utils.h"

namespace vm {

// Power adds up while the duration keeps the longer one: 5 for 2 turns, reapplied as 3 for 4
// turns, becomes 8 for 4 turns.
bool PunishmentEffect::TryReapplyEffect(const CombatEffectDesc& desc) {
    ValueAt(0) = SaturatingAdd(ValueAt(0), At(desc.Values, 0));
    BestDuration(desc, 1);
    return true;
}

void PersistenceMastery::UpdateSpellTargets(const std::vector<int>& unitIndexes) {
    // A cast that hurt nobody, a heal say, keeps every stack.
    if (unitIndexes.empty())
        return;
    // The constant serves as a floor for a repeated unit's stacks, not as a ceiling.
    Restack(unitIndexes, References::PERSISTENCE_EFFECT_STACKS_CAP);
}

// Unlike UpdateSpellTargets, an empty list clears all stacks, and a repeat simply adds one.
void PersistenceMastery::UpdateMultihitTargets(const std::vector<int>& unitIndexes) {
    Restack(unitIndexes, 0);
}

// Builds a new map from the old one and then swaps it in, so units not listed are forgotten and an
// index listed twice still counts once. With stacks 1:2 and 2:1, hitting units 1 and 3 with a
// floor of 5 gives 1:5 and 3:1.
void PersistenceMastery::Restack(const std::vector<int>& unitIndexes, int leastRepeatStacks) {
    OrderedMap<int, int> stacks;
    for (int index : unitIndexes) {
        const int* before = _targetStacks.Find(index);
        stacks[index] = before ? std::max(*before + 1, leastRepeatStacks) : 1;
    }
    _targetStacks = std::move(stacks);
}

std::optional<BeforeAttackRecord> PersistenceMastery::BeforeAttack(const CombatUnit& target, int damage) const {
    const int* stacks = _targetStacks.Find(target.UnitIndex());
    if (!stacks)
        return std::nullopt;
    // The percent grows with the stacks: a value of 10 at 3 stacks is 30 percent of the damage.
    return BeforeAttackRecord{Utils::ValueOfPercent(damage, SaturatingMultiply(GetValue(0).Value, *stacks)), {}};
}

// Writes pairs such as [2,3][5,1], unit index first. LoadSave parses exactly this form, so change
// both together.
CombatEffectDesc PersistenceMastery::GetSave() const {
    std::string stacks;
    for (const auto& [index, count] : _targetStacks)
        stacks += fmt::format("[{},{}]", index, count);
    CombatEffectDesc save = BaseEffect::GetSave();
    save.SaveData = std::move(stacks);
    return save;
}

void PersistenceMastery::LoadSave() {
    // Turning both brackets into the same separator leaves empty pieces between pairs, which the
    // loop skips.
    for (const std::string& piece : Split(ReplaceAll(EffectDesc.SaveText(), "[", "]"), ']')) {
        if (piece.empty())
            continue;
        const std::vector<std::string> pair = Split(piece, ',');
        _targetStacks.Add(ParseInt(At(pair, 0)), ParseInt(At(pair, 1)));
    }
}

std::optional<BeforeAttackRecord> PatronageEffect::BeforeAttack(const CombatUnit& target, int damage) const {
    // The chance is tested only for simple enemies, as the first check ends the condition.
    if (!target.IsSimpleEnemy() || !Utils::TestPercent(GetValue(0).Value))
        return std::nullopt;
    // What the damage lacks to use up health and shield: 30 health, 10 shield and 12 damage give
    // 28.
    return BeforeAttackRecord{SaturatingAdd(target.CurrentHealth(), target.CurrentShield()) - damage,
                              Lang::GetString("msg_patronage")};
}

// Does nothing for the hero, yet must exist, because the base version fails for every unit.
void FieldAttackEffect::OnActivation(CombatEnv&, CombatUnit& target) {
    if (!target.IsHero())
        Fail("{} Effect on the enemy is not implemented",
             HasMechanic(EffectMechanic::AfterAttackRebound) ? "Rebound" : "Forcewave");
}

WeaponEffect::WeaponEffect(const VOCombatEffect& data, const CombatEffectDesc& desc, const BaseEffectFactory& factory)
    : BaseEffect(data, desc, factory) {
    if (desc.Values.size() < factory.SpellValueModifiers.size())
        Fail("Effect {} needs {} values", Kind(), factory.SpellValueModifiers.size());
}

EffectRecord WeaponEffect::AfterAttackTarget(CombatEnv& env, CombatUnit& caster, CombatUnit& target) const {
    return env.AddEffect(target, OnHitEffectDesc(caster), true, false);
}

// Drops the first value, the chance, and shifts the rest down: 30, 50, 2 becomes 50, 2. It reads
// the current cells, so growth from reapplying carries over.
CombatEffectDesc WeaponEffect::WithWeaponValues(std::string kind) const {
    CombatEffectDesc desc;
    desc.Kind = std::move(kind);
    for (const CombatEffectValue& cell : EffectValues().subspan(1))
        desc.Values.push_back(cell.Value);
    return desc;
}

// Chance and power add up, the third value keeps the larger: 20, 50, 2 with 10, 30, 3 gives 30,
// 80, 3.
bool FireWeaponEffect::TryReapplyEffect(const CombatEffectDesc& desc) {
    ValueAt(0) += At(desc.Values, 0);
    ValueAt(1) += At(desc.Values, 1);
    ValueAt(2) = std::max(ValueAt(2), At(desc.Values, 2));
    return true;
}

CombatEffectDesc FireWeaponEffect::OnHitEffectDesc(const IReadOnlyCombatUnit& caster) const {
    return SpellActionEffectValue::FromDesc(WithWeaponValues("ignite_physical")).CreateCombatEffectDesc(caster);
}

std::vector<std::string> FireWeaponEffect::GetEffectDescriptionValues(const IReadOnlyCombatUnit* caster) const {
    const int damage = caster ? OnHitEffectDesc(*caster).Values.front() : GetValue(1).Value;
    return {std::to_string(Multiplied(GetValue(0).Value)), std::to_string(damage), std::to_string(GetValue(2).Value)};
}

// The base save leaves SaveData out; without this copy the effect to be applied would be lost on
// reload.
CombatEffectDesc AfterAttackChanceEffect::GetSave() const {
    CombatEffectDesc save = BaseEffect::GetSave();
    save.SaveData = EffectDesc.SaveData;
    return save;
}

} // namespace vm
