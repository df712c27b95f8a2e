/*
 * Copies the state of heroes, enemies and their effects into plain records, so that a fighter can
 * be shown as it stood at one moment while the rules move on. Both unit snapshots build their
 * effect entries with EffectSnapshot::Create, but the hero's list is filtered and the enemy's is
 * complete. Numbers are copied, while configuration rows are held by pointer and must outlive the
 * snapshot.
 */
#include "rules/combat/actions/snapshots.h"

#include "rules/combat/effects/negative_effects.h"
#include "rules/combat/spells/base_spell.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/conf.h"
#include "rules/config/enemies.h"

namespace vm {
namespace {

/// Heroes show their harmful effects and those that run out; spheres have a panel of their own.
bool ShownOnHero(const BaseEffect& effect) {
    const VOCombatEffect& row = effect.EffectData();
    // Tested first, so that a sphere stays hidden even when it is negative in effect or has a
    // duration.
    if (row.Category == EffectCategory::Sphere)
        return false;
    return row.IsNegative() || effect.HasMechanic(EffectMechanic::Duration);
}

// An unknown kind gives an empty view, not an error. Otherwise the view points into the
// configuration row and copies nothing.
std::string_view IconOf(std::string_view kind) {
    const VOCombatEffect* row = Conf::GetCombatEffect(kind);
    return row ? std::string_view(row->Icon) : std::string_view();
}

} // namespace

EffectSnapshot EffectSnapshot::Create(const BaseEffect& effect) {
    EffectSnapshot snapshot;
    snapshot.Data = &effect.EffectData();
    // Comparing the kind first is what makes the static_cast valid. Effects of other kinds leave
    // the counter unset.
    if (effect.Kind() == BleedingStackEffect::EffectKind)
        snapshot.Counter = static_cast<const BleedingStackEffect&>(effect).Counter();
    else if (effect.Kind() == HolyStackEffect::EffectKind)
        snapshot.Counter = static_cast<const HolyStackEffect&>(effect).StacksCount();
    if (const CombatEffectValue* duration = effect.FindMechanic(EffectMechanic::Duration))
        snapshot.Duration = duration->Value;
    return snapshot;
}

UpdateHeroData UpdateHeroData::Create(const CombatHero& hero, int masteryLevel, float masteryProgress) {
    UpdateHeroData data;
    data.UnitIndex = hero.UnitIndex();
    data.HeroKind = hero.Kind();
    data.MasteryLevel = masteryLevel;
    data.MasteryProgress = masteryProgress;
    data.CurrentActionPoints = hero.CurrentActionPoints();
    data.MaxActionPoints = hero.CurrentMaxActionPoints();
    data.SpellCharge = hero.SpellCharge();
    data.CurrentHealth = hero.CurrentHealth();
    data.MaxHealth = hero.CurrentMaxHealth();
    data.CurrentShield = hero.CurrentShield();
    for (const EffectPtr& effect : hero.Effects())
        if (ShownOnHero(*effect)) {
            // A holy stack of 3 gets the counter 3 from Create and loses it again below, whereas
            // the same stack on an enemy keeps it.
            EffectSnapshot snapshot = EffectSnapshot::Create(*effect);
            // Only the bleeding stack shows a counter beside the hero.
            if (effect->Kind() != BleedingStackEffect::EffectKind)
                snapshot.Counter.reset();
            data.EffectList.push_back(snapshot);
        }
    data.HaveFreezeHandEffect = hero.HaveEffectMechanic(EffectMechanic::FreezeHand);
    data.HaveDamageImmunity = hero.HaveEffectMechanic(EffectMechanic::DamageImmunity);
    return data;
}

// Goes through the effects once for each category, so locked effects come last whatever their
// order on the enemy: locked A, negative B and negative C give B, C, A.
std::vector<std::string_view> UpdateEnemyData::GetNegativeEffectsList(const CombatEnemy& enemy) {
    std::vector<std::string_view> icons;
    for (EffectCategory category : {EffectCategory::Negative, EffectCategory::NegativeLocked})
        for (const EffectPtr& effect : enemy.Effects())
            if (effect->EffectData().Category == category)
                icons.push_back(effect->EffectData().Icon);
    return icons;
}

UpdateEnemyData UpdateEnemyData::Create(const CombatEnemy& enemy) {
    UpdateEnemyData data;
    data.UnitIndex = enemy.UnitIndex();
    data.UnitConf = &enemy.Enemy();
    data.UnitPosition = enemy.UnitPosition();
    data.CurrentHealth = enemy.CurrentHealth();
    data.MaxHealth = enemy.CurrentMaxHealth();
    data.CurrentShield = enemy.CurrentShield();
    data.MaxShield = enemy.CurrentShield();
    data.CurrentDamage = enemy.CurrentDamage();
    data.NegativeEffectsList = GetNegativeEffectsList(enemy);
    if (const BaseEnemySpell* spell = enemy.Spell())
        data.Ability = spell->SpellData().AbilityIcon;
    // Each immunity adds an entry, even one whose kind has no row and so yields an empty icon.
    for (const std::string& kind : enemy.Immunities())
        data.ImmunityList.push_back(IconOf(kind));
    // A plain pointer without ownership; the enemy's configuration keeps the object alive.
    data.OnHit = enemy.Enemy().OnHit.get();
    data.NextTurn = enemy.NextTurn();
    for (const EffectPtr& effect : enemy.Effects())
        data.Effects.push_back(EffectSnapshot::Create(*effect));
    return data;
}

// Returns the first entry for the unit and does not add up repeats. With entries (1, -5) and (2,
// 3), unit 2 gives 3 and unit 7 gives 0, so a missing unit looks the same as one whose health did
// not change.
int HealthDeltas::Of(int unitIndex) const {
    for (const auto& [index, delta] : Entries)
        if (index == unitIndex)
            return delta;
    return 0;
}

} // namespace vm
