/*
 * Adjusts a unit's stats through effects that wrap the base modifiers with a condition, a count or
 * a remembered result. The health-based effects ask Holds on each call and give 0 when it fails,
 * so their bonus comes and goes with the bearer's health. The class bonus saves only a table key
 * and rebuilds its mechanics from that row on load. The spawn effect puts its kind and count into
 * the end-of-duration data, from which its description is read back.
 */
#include "rules/combat/effects/stat_effects.h"

#include "base/collections.h"
#include "kit/lang.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/units/combat_unit.h"
#include "rules/config/conf.h"
#include "rules/util/utils.h"

namespace vm {

int MaxHealthPercentEffect::ModifyUnitStatPercent(const CombatUnit& unit, EffectMechanic mechanic, int baseValue,
                                                  int value) {
    const int bonus = BaseEffect::ModifyUnitStatPercent(unit, mechanic, baseValue, value);
    // Kept for this mechanic only, because OnMaxHealthAddCurrentHealth later returns it as the
    // health to add; a bonus to another stat must not overwrite it.
    if (mechanic == EffectMechanic::ModifyMaxHealth)
        _maxHealthIncrease = bonus;
    return bonus;
}

void ClassBonusEffect::LoadSave() {
    const std::vector<std::string> parts = Split(EffectDesc.SaveText(), ',');
    // Both the kind and the level are needed to find the row, so a shorter text is refused instead
    // of giving an effect with no bonuses.
    if (parts.size() < 2)
        Fail("Class Bonus save data corrupted");
    const VOClassBonus& bonus = Require(Conf::GetClassBonus(parts[0], ParseInt(parts[1])), "The class bonus");
    for (const VOClassBonusEffect& effect : bonus.Effects)
        AddMechanic(effect.Mechanic, effect.Value);
}

CombatEffectDesc ClassBonusEffect::GetSave() const {
    // The bonuses are read again from the table on restore; saving them as values would only exceed the kind's two.
    CombatEffectDesc save;
    save.Kind = EffectDesc.Kind;
    save.SaveData = EffectDesc.SaveData;
    return save;
}

int HealthConditionEffect::ModifyUnitStat(const CombatUnit& unit, int value) const {
    return Holds(unit) ? BaseEffect::ModifyUnitStat(unit, value) : 0;
}

int HealthConditionEffect::ModifyUnitStatPercent(const CombatUnit& unit, EffectMechanic mechanic, int baseValue,
                                                 int value) {
    return Holds(unit) ? BaseEffect::ModifyUnitStatPercent(unit, mechanic, baseValue, value) : 0;
}

bool FullHealthEffect::Holds(const CombatUnit& unit) const {
    return unit.CurrentHealth() >= unit.CurrentMaxHealth();
}

LowHealthEffect::LowHealthEffect(const VOCombatEffect& data, const CombatEffectDesc& desc,
                                 const BaseEffectFactory& factory)
    : HealthConditionEffect(data, desc, factory), _healthLimit(GetValue(1).Value) {}

bool LowHealthEffect::Holds(const CombatUnit& unit) const {
    // The limit itself does not count as low: if it works out at 20 health, the bonus acts at 19
    // but not at 20.
    return unit.CurrentHealth() < Utils::ValueOfPercent(unit.CurrentMaxHealth(), _healthLimit);
}

int SphereDamageEffect::ModifyUnitStatPercent(const CombatUnit& unit, EffectMechanic mechanic, int baseValue,
                                              int value) {
    const int spheres = SizeOf(unit.GetEffectsByCategory(EffectCategory::Sphere));
    // The value is scaled before the base sees it: 5 with three spheres goes in as 15, and with no
    // spheres as 0.
    return BaseEffect::ModifyUnitStatPercent(unit, mechanic, baseValue, SaturatingMultiply(value, spheres));
}

SpawnEffect::SpawnEffect(const VOCombatEffect& data, const CombatEffectDesc& desc, const BaseEffectFactory& factory)
    : BaseEffect(data, desc, factory) {
    DurationEndData = {OnEffectDurationEndVariant::Spawn, factory.SpawnKind, GetValue(0).Value};
}

std::vector<std::string> SpawnEffect::GetEffectDescriptionValues(const IReadOnlyCombatUnit*) const {
    return {Lang::GetString(SpawnKind()), std::to_string(SpawnCount()),
            std::to_string(MechanicValue(EffectMechanic::Duration))};
}

} // namespace vm
