/*
 * Holds what hero and enemy share: unit indices, stats, the taking of damage and healing, and the
 * list of effects. A change of the list rebuilds the controller's entries by mechanic, and the
 * stat and damage rules read those entries. The stats themselves change only when UpdateStats or
 * SetBaseStats runs, so an added effect does not show in them at once.
 */
#include "rules/combat/units/combat_unit.h"

#include "base/collections.h"
#include "kit/quorvane.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/references.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

int globalIndex = 0;

// A saved index is kept only if the counter has not passed it. From a counter of 0, a saved 5 is
// kept and moves the counter to 6, a saved 3 after it is reported and replaced by 7. Units
// therefore have to be restored in rising order of index.
int TakeUnitIndex(std::optional<int> saved) {
    if (saved && *saved >= globalIndex) {
        globalIndex = SaturatingAdd(*saved, 1);
        return *saved;
    }
    if (saved)
        Quorvane::ReportError("[CombatUnit]", "ERROR: Unit save contains unit index lesser than current global index");
    return globalIndex = SaturatingAdd(globalIndex, 1);
}

template <class Test>
EffectList Filtered(const EffectList& effects, Test test) {
    EffectList found;
    for (const EffectPtr& effect : effects)
        if (test(effect->EffectData()))
            found.push_back(effect);
    return found;
}

} // namespace

CombatUnit::CombatUnit(std::optional<int> savedUnitIndex) : _unitIndex(TakeUnitIndex(savedUnitIndex)) {}

// Has to run before a save's units are restored, or their low indices would be refused. The next
// fresh index is then 1.
void CombatUnit::ResetGlobalIndexCount() {
    globalIndex = 0;
}

// The casts here and in AsEnemy are unchecked, and hold only while each unit that is not the hero
// is a CombatEnemy. Another subclass would need its own test.
CombatHero* CombatUnit::AsHero() {
    return IsHero() ? static_cast<CombatHero*>(this) : nullptr;
}

CombatEnemy* CombatUnit::AsEnemy() {
    return IsHero() ? nullptr : static_cast<CombatEnemy*>(this);
}

const CombatEnemy* CombatUnit::AsEnemy() const {
    return IsHero() ? nullptr : static_cast<const CombatEnemy*>(this);
}

// Calls virtual methods of the subclass, so it belongs in the subclass's constructor. From the
// constructor of CombatUnit they could not be reached yet.
void CombatUnit::SetBaseStats() {
    _maxHealth = BaseHealth();
    _damage = BaseDamage();
    _defence = BaseDefence();
    _magicDamage = BaseMagicDamage();
    _lifesteal = 0;
    _evasion = 0;
    _criticalChance = BaseCriticalChance();
    _criticalDamage = BaseCriticalDamage();
}

void CombatUnit::SetHealthAndShield(int health, int shield) {
    // Only the lower end is limited. Health above the maximum is accepted as it is.
    _health = std::max(health, 0);
    _shield = shield;
}

void CombatUnit::UpdateStats(const CombatEnv& env) {
    CalcStats(env);
}

void CombatUnit::CalcStats(const CombatEnv&) {
    using enum EffectMechanic;
    constexpr int cap = References::MECHANICS_PERCENT_CAP;
    _maxHealth = WithPercentBonuses(ModifyMaxHealth, BaseHealth());
    _damage = WithPercentBonuses(ModifyDamage, BaseDamage());
    _defence = WithPercentBonuses(ModifyDefence, BaseDefence());
    _magicDamage = WithPercentBonuses(ModifyMagick, BaseMagicDamage());
    // Lifesteal and evasion have no base value, so effects from before combat are counted too. The
    // critical stats pass false, because the hero's base values already include the unconditional
    // ones.
    _lifesteal = std::min(FlatBonus(ModifyLifesteal, true), cap);
    _evasion = std::min(FlatBonus(ModifyEvasion, true), cap);
    _criticalChance = std::min(BaseCriticalChance() + static_cast<float>(FlatBonus(ModifyCritChance, false)),
                               static_cast<float>(cap));
    _criticalDamage = BaseCriticalDamage() + static_cast<float>(FlatBonus(ModifyCritDamage, false));
}

int CombatUnit::WithPercentBonuses(EffectMechanic mechanic, int value) const {
    // Each bonus is taken from the value already raised, so bonuses compound: 10 percent twice
    // turns 100 into 110 and then 121. Effects from before combat count only if they depend on the
    // fight, since the base value leaves those out.
    for (const EffectMechanicValue& entry : _controller.EntriesOf(mechanic))
        if (!entry.Effect->IsEffectAppliedBeforeCombat || entry.Effect->IsFightConditional())
            value = SaturatingAdd(value, entry.Effect->ModifyUnitStatPercent(*this, mechanic, value, entry.Value()));
    return value;
}

int CombatUnit::FlatBonus(EffectMechanic mechanic, bool applyEffectsBeforeCombat) const {
    int bonus = 0;
    for (const EffectMechanicValue& entry : _controller.EntriesOf(mechanic))
        if (applyEffectsBeforeCombat || !entry.Effect->IsEffectAppliedBeforeCombat ||
            entry.Effect->IsFightConditional())
            bonus = SaturatingAdd(bonus, entry.Effect->ModifyUnitStat(*this, entry.Value()));
    return bonus;
}

int CombatUnit::CalcRawDamage(int damage) const {
    if (damage <= 0 || HaveEffectMechanic(EffectMechanic::Invulnerability))
        return 0;
    // Increases come before decreases, so a reduction sees the raised damage: 20 with an increase
    // of 10 is reduced as 30.
    for (const EffectMechanicValue& entry : _controller.EntriesOf(EffectMechanic::OnHitIncreaseDamage))
        damage = SaturatingAdd(damage, entry.Effect->OnHitIncreaseDamage(entry.Value(), damage));
    // The subtraction is done in 64 bits so that it cannot overflow. The result may fall to 0 or
    // below, which ApplyDamage treats as no hit.
    for (const EffectMechanicValue& entry : _controller.EntriesOf(EffectMechanic::OnHitDecreaseDamage))
        damage = SaturateToInt(std::int64_t{damage} - entry.Effect->OnHitDecreaseDamage(entry.Value(), damage));
    return damage;
}

// Returns the health lost, or one of two special codes when immunity or the shield stops the hit.
// Callers must test for the codes before using the result as an amount.
int CombatUnit::ApplyDamage(int damage, bool ignoreShield, bool fromTrap) {
    int raw = CalcRawDamage(damage);
    if (raw < 1)
        return 0;
    if (!ignoreShield) {
        // Immunity is tested before the shield, so an immune unit keeps its shield whole. A hit
        // that ignores shields also passes this immunity.
        if (HaveEffectMechanic(EffectMechanic::DamageImmunity))
            return StoppedByImmunity;
        if (_shield >= raw) {
            _shield -= raw;
            return AbsorbedByShield;
        }
        // The shield breaks and the rest goes on to the health: a raw hit of 12 on a shield of 5
        // leaves 7.
        raw -= std::exchange(_shield, 0);
    }
    // No more is lost than the unit has, and a trap leaves at least 1: with 4 health and a raw hit
    // of 7, the loss is 4, or 3 from a trap.
    const int lost = Clamp(fromTrap ? _health - 1 : _health, 0, raw);
    _health -= lost;
    return lost;
}

int CombatUnit::ApplyHeal(int value) {
    // The outer limit of 0 matters when the maximum has dropped below the current health, where
    // healing would otherwise take health away.
    const int gained = std::max(0, std::min(value, _maxHealth - _health));
    _health += gained;
    return gained;
}

int CombatUnit::LifestealEffect(int damageDealt) {
    return ApplyHeal(Utils::ValueOfPercent(damageDealt, _lifesteal));
}

int CombatUnit::ApplyShield(int value) {
    _shield = SaturatingAdd(_shield, value);
    return value;
}

EffectList CombatUnit::GetEffectsByCategory(EffectCategory category) const {
    return Filtered(_effects, [&](const VOCombatEffect& row) { return row.Category == category; });
}

EffectList CombatUnit::GetNegativeEffects() const {
    return Filtered(_effects, [](const VOCombatEffect& row) { return row.IsNegative(); });
}

bool CombatUnit::HasEffect(int effectIndex) const {
    return std::ranges::find(_effects, effectIndex, &BaseEffect::EffectIndex) != _effects.end();
}

bool CombatUnit::CheckEffectImmunity(std::string_view) const {
    return false;
}

bool CombatUnit::GoesBefore(const BaseEffect&, const BaseEffect&) const {
    return false;
}

// Immunity is not checked here, so that is up to the caller. The result is the renewed effect, a
// new one, or null if none could be created.
EffectPtr CombatUnit::AddEffect(const CombatEffectDesc& desc, bool effectAppliedBeforeCombat) {
    const EffectPtr* same = FindWhere(_effects, [&](const EffectPtr& effect) {
        return effect->IsEffectAppliedBeforeCombat == effectAppliedBeforeCombat && effect->Kind() == desc.Kind;
    });
    // Only the first effect of the same kind and origin is asked to renew itself. If it declines,
    // a second one is added beside it.
    if (same && (*same)->TryReapplyEffect(desc))
        return *same;

    EffectPtr added = CombatHelper::CreateEffect(desc, effectAppliedBeforeCombat);
    if (added) {
        const auto goesBefore = [&](const EffectPtr& present) { return GoesBefore(*added, *present); };
        // The new effect goes in front of the first one that it precedes, or at the end if there
        // is none, which is what the base GoesBefore gives.
        _effects.insert(std::ranges::find_if(_effects, goesBefore), added);
        _controller.CalcUnitEffects(_effects);
    }
    return added;
}

EffectPtr CombatUnit::RemoveEffect(int effectIndex) {
    const auto found = std::ranges::find(_effects, effectIndex, &BaseEffect::EffectIndex);
    if (found == _effects.end())
        Fail("Effect index not found");
    // Moved out before the erase, so that the effect stays alive for the caller.
    EffectPtr removed = std::move(*found);
    _effects.erase(found);
    _controller.CalcUnitEffects(_effects);
    return removed;
}

int CombatUnit::SpellCharge() const {
    // A totem counts as fully charged whatever is stored, so spending its charge does not delay
    // its next special.
    return IsTotem() ? References::ENEMY_SPELL_CHARGE_REQUIRED : _spellCharge;
}

} // namespace vm
