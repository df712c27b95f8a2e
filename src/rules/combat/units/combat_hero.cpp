/*
 * Computes the hero's stats from level data, equipment, passives and camp blessings, and keeps the
 * action points and the charge of the active spell. The base values already hold the unconditional
 * bonuses, so CalcStats adds on top only what they lack. Equipment totals are read once in the
 * constructor and reused at each recalculation. A new turn refills the action points and drops the
 * shield.
 */
#include "rules/combat/units/combat_hero.h"

#include "rules/combat/engine/combat_env.h"
#include "rules/config/player_records.h"
#include "rules/config/references.h"
#include "rules/model/hero.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

using enum EffectMechanic;

const VOHero& LevelData(const Hero& hero) {
    return Require(hero.HeroData, "The hero's level data");
}

} // namespace

CombatHero::CombatHero(std::shared_ptr<const Hero> hero, const EffectsController& blessingController,
                       int activeSpellCharge, int health, bool enableZeroHealth)
    : _hero(std::move(hero)), _blessings(blessingController) {
    const Hero& owner = Require(_hero, "The hero");
    // The totals must be filled before any Base method runs, since nearly all of them read this
    // struct.
    _equipment = {.health = owner.TotalEquipmentHealth(),
                  .damage = owner.TotalEquipmentDamage(),
                  .magicDamage = owner.TotalEquipmentMagickDamage(),
                  .defence = owner.TotalEquipmentArmor(),
                  .luck = owner.TotalEquipmentLuck(),
                  .criticalChance = owner.TotalEquipmentCriticalChance(),
                  .criticalDamage = owner.TotalEquipmentCriticalDamage()};
    _actionPoints = _maxActionPoints = BaseActionPoints();
    _luck = BaseLuck();
    SetBaseStats();
    // SetBaseStats has to come first, because full health is read from the maximum that it sets. A
    // negative health also means full health, unless enableZeroHealth is set, when it is raised to
    // 0.
    SetHealthAndShield(health > 0 || enableZeroHealth ? health : CurrentMaxHealth(), 0);
    SetSpellCharge(activeSpellCharge);
}

const std::string& CombatHero::Kind() const {
    return _hero->Kind;
}

const std::string& CombatHero::Class() const {
    return LevelData(*_hero).Class;
}

const std::vector<std::string>& CombatHero::Immunities() const {
    // Static because the caller gets a reference, which must stay valid after the return.
    static const std::vector<std::string> none;
    return none;
}

int CombatHero::GetMechanicBonusPercent(EffectMechanic mechanic) const {
    // Conditional equipment bonuses are left out here and counted by the fight's stat rule, when they hold.
    return _blessings.GetUnconditionalMechanicValue(mechanic) + _hero->GetUnconditionalStatMechanicBonus(mechanic);
}

// The passive is added before the percentage, so the bonus applies to it too: 80 from level and
// equipment, 20 from the passive and a bonus of 10 percent make 110.
int CombatHero::PercentStat(int levelAndEquipment, EffectMechanic passive, EffectMechanic modifier) const {
    const int sum = levelAndEquipment + _hero->GetPassiveEffectValue(passive);
    return SaturatingAdd(sum, Utils::ValueOfPercent(sum, GetMechanicBonusPercent(modifier)));
}

// Here the bonus counts as points, not as a share of the sum: 5 with a passive of 2 and a bonus of
// 3 makes 10.
float CombatHero::PointStat(float levelAndEquipment, EffectMechanic passive, EffectMechanic modifier) const {
    return levelAndEquipment + static_cast<float>(_hero->GetPassiveEffectValue(passive)) +
           static_cast<float>(GetMechanicBonusPercent(modifier));
}

int CombatHero::BaseHealth() const {
    return PercentStat(LevelData(*_hero).Health + _equipment.health, HealthPassive, ModifyMaxHealth);
}

int CombatHero::BaseDamage() const {
    return PercentStat(LevelData(*_hero).Damage + _equipment.damage, DamagePassive, ModifyDamage);
}

int CombatHero::BaseMagicDamage() const {
    return PercentStat(LevelData(*_hero).DamageMagicK + _equipment.magicDamage, MagickPassive, ModifyMagick);
}

int CombatHero::BaseDefence() const {
    return PercentStat(LevelData(*_hero).Defence + _equipment.defence, DefencePassive, ModifyDefence);
}

float CombatHero::BaseCriticalChance() const {
    return PointStat(static_cast<float>(LevelData(*_hero).CriticalChance) + _equipment.criticalChance,
                     CritChancePassive, ModifyCritChance);
}

float CombatHero::BaseCriticalDamage() const {
    return PointStat(static_cast<float>(LevelData(*_hero).CriticalDamage) + _equipment.criticalDamage,
                     CritDamagePassive, ModifyCritDamage);
}

int CombatHero::BaseLuck() const {
    return LevelData(*_hero).Luck + _equipment.luck + _hero->GetPassiveEffectValue(LuckPassive) +
           GetMechanicBonusPercent(ModifyLuck);
}

int CombatHero::BaseActionPoints() const {
    return LevelData(*_hero).ActionPoints;
}

void CombatHero::CalcStats(const CombatEnv& env) {
    // No base value holds the mastery and action point bonuses of equipment, so those effects count here.
    UpdateMasteryEffect();
    // Passing true counts effects applied before combat as well, as BaseActionPoints holds only
    // the level's points.
    _maxActionPoints = BaseActionPoints() + FlatBonus(ModifyMaxActionPoints, true);
    // Outside combat the points follow the new maximum at once. During a fight they are left
    // alone, or each recalculation would give back what was spent.
    if (!env.InCombat() && HaveEffectMechanic(ModifyMaxActionPoints))
        _actionPoints = _maxActionPoints;
    // Passing false leaves out the unconditional effects from before the fight, whose bonuses
    // BaseLuck already includes.
    _luck = std::min(BaseLuck() + FlatBonus(ModifyLuck, false), References::MECHANICS_PERCENT_CAP);
    CombatUnit::CalcStats(env);
}

void CombatHero::UpdateMasteryEffect() {
    _masteryEffect = BaseMasteryEffect + FlatBonus(ModifyMasteryEffect, true);
    if (_masteryEffect == BaseMasteryEffect)
        return;
    // Mastery effects that carry ModifyMasteryEffect themselves are passed over, so that the bonus
    // is not multiplied by its own result.
    for (const EffectPtr& effect : Effects())
        if (effect->EffectData().Category == EffectCategory::Mastery && !effect->HasMechanic(ModifyMasteryEffect))
            effect->SetEffectMultiplier(_masteryEffect);
}

int CombatHero::CalcShield(int value) const {
    // A defence bonus is already in the defence, and counts once more on the whole shield.
    const int plain = SaturatingAdd(value, CurrentDefence());
    int shield = plain;
    for (const EffectMechanicValue& entry : GetEffectsController().EntriesOf(ModifyDefence))
        if (!entry.Effect->IsEffectAppliedBeforeCombat)
            shield =
                SaturatingAdd(shield, entry.Effect->ModifyUnitStatPercent(*this, ModifyDefence, plain, entry.Value()));
    return shield;
}

void CombatHero::OnNewTurn(bool fromInit) {
    // Nothing is carried on the initial call, as the points held then are not left over from a
    // turn.
    const bool overcharges = !fromInit && _hero->IsPassiveAbilityAvailable() && Kind() == "hr_mage";
    // With 3 points left, a limit of 2 and a maximum of 5, the mage would start the turn with 7.
    const int carried = overcharges ? std::min(_actionPoints, References::PASSIVE_ABILITY_MAGE_OD_OVERCHARGE) : 0;
    _actionPoints = _maxActionPoints + carried;
    // The hero's shield does not last into the next turn, unlike an enemy's, which is only topped
    // up.
    ClearShield();
}

// Takes both numbers as given. A later CalcStats works out the maximum anew, but during a fight it
// keeps the current points.
void CombatHero::InitActionPoints(int current, int max) {
    _actionPoints = current;
    _maxActionPoints = max;
}

void CombatHero::SpendActionPoints(int value) {
    // Tested before the subtraction, so a refused cost leaves the points unchanged. Spending
    // exactly what is left is allowed.
    if (_actionPoints < value)
        Fail("Not enough action points");
    _actionPoints -= value;
}

bool CombatHero::CanUseActiveSpell() const {
    return SpellCharge() >= References::PLAYER_ACTIVE_SPELL_CHARGE_REQUIRED;
}

void CombatHero::ChargeActiveSpell() {
    // Stops at the required charge, so hits beyond it are not stored for a second use.
    SetSpellCharge(std::min(References::PLAYER_ACTIVE_SPELL_CHARGE_REQUIRED,
                            SaturatingAdd(SpellCharge(), References::PLAYER_ACTIVE_SPELL_CHANGE_INCREASE)));
}

} // namespace vm
