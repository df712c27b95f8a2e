/*
 * Carries out a spell: Cast fills in the looks, and InternalCast runs the spell's actions against
 * the targets that neither dodged nor soaked it. One Casting object travels through all the steps
 * and gathers messages, effects and the damage done to each target. The actions run in their
 * listed order, and AfterDamage then reads the damage records for life steal, weapon effects,
 * rebounds and on-hit reactions before clearing them. Targets can die or lose effects midway, so
 * the steps check life and effects again as they go.
 */
#include "rules/combat/spells/base_spell.h"

#include "kit/lang.h"
#include "rules/combat/effects/attack_effects.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/effects/negative_effects.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/rebound.h"
#include "rules/config/conf.h"
#include "rules/config/enemies.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

using enum EffectMechanic;

// Sides, not aim, decide who may dodge and what a cleanse removes. An enemy that strikes its own
// ally is not on the other side, so that ally gets no evasion roll.
bool OnOtherSide(const CombatUnit& caster, const CombatUnit& target) {
    return caster.IsHero() != target.IsHero();
}

std::vector<int> IndexesOf(const UnitSelections& targets) {
    std::vector<int> indexes;
    for (const CombatUnitSelection& target : targets)
        indexes.push_back(target.SelectedUnit->UnitIndex());
    return indexes;
}

// Death is tested before the damage result, so a killing blow that also broke a shield still shows
// as Death.
UnitHitType HitReaction(const CombatUnit& target, DamageResult result) {
    // A fighter that an extra life will bring back must keep its figure and its bar.
    if (target.CurrentHealth() == 0 && !target.HaveEffectMechanic(ExtraLife))
        return UnitHitType::Death;
    switch (result) {
    case DamageResult::BlockedByEffect:
    case DamageResult::BlockedByShield:
        return UnitHitType::ShieldHit;
    case DamageResult::BlockedByShieldBreak:
        return UnitHitType::ShieldBrokeHit;
    case DamageResult::DamageDealt:
        break;
    }
    return UnitHitType::Hit;
}

// The extra damage alone, not the total, rounded up: 15 damage at 50 percent gives 7.5, so 8.
int CriticalBonus(int damage, float criticalDamage) {
    return CeilToInt(static_cast<float>(damage) * criticalDamage / 100.f);
}

/// The enemy places next to each place, to which a rebound goes first.
std::vector<CombatUnitPosition> ReboundNeighbours(CombatUnitPosition source) {
    using enum CombatUnitPosition;
    switch (source) {
    case RearLeft:
        return {FrontLeft, FrontCenter, RearCenter};
    case FrontLeft:
        return {RearLeft, FrontCenter, RearCenter};
    case RearRight:
        return {FrontRight, FrontCenter, RearCenter};
    case FrontRight:
        return {RearRight, FrontCenter, RearCenter};
    // The centre places have no preferred neighbours, so a rebound from there may go to any
    // candidate alike.
    case FrontCenter:
    case RearCenter:
        return {};
    default:
        Fail("sourcePosition {} is out of range", static_cast<int>(source));
    }
}

} // namespace

// Gives no value both for an action that deals no damage and for a damage action whose value has
// the wrong form. CalcActionDamage tells the two apart.
std::optional<int> TryCalcActionDamage(const VOCombatSpellAction& action, const IReadOnlyCombatUnit& caster) {
    const auto* single = action.TryAs<SpellActionValue>();
    const auto* pair = action.TryAs<SpellActionDoubleValue>();
    switch (action.Action) {
    case SpellAction::PhysicalDamageTarget:
        if (single)
            return single->ApplyAsPhysicalModifier(caster.CurrentDamage());
        break;
    case SpellAction::MagicalDamageTarget:
        if (single)
            return single->ApplyAsMagicalModifier(caster.CurrentMagicDamage());
        break;
    case SpellAction::HolyDamageTarget:
        if (pair)
            return pair->ApplyAsHolyModifier(caster.CurrentDamage(), caster.CurrentMagicDamage());
        break;
    case SpellAction::PhysicalShieldDamageTarget:
        // The same modifier is applied to damage and to defence separately, and the two results
        // are added without overflowing.
        if (single)
            return SaturatingAdd(single->ApplyAsPhysicalModifier(caster.CurrentDamage()),
                                 single->ApplyAsPhysicalModifier(caster.CurrentDefence()));
        break;
    case SpellAction::PhysicalLifestealDamageTarget:
        if (pair)
            return pair->ApplyAsPhysicalModifier(caster.CurrentDamage());
        break;
    default:
        break;
    }
    return std::nullopt;
}

// An action that deals no damage counts as 0, while a damage action without a usable value is an
// error in the data and fails.
int CalcActionDamage(const VOCombatSpellAction& action, const IReadOnlyCombatUnit& caster) {
    if (!IsDamageAction(action.Action))
        return 0;
    if (const std::optional<int> damage = TryCalcActionDamage(action, caster))
        return *damage;
    Fail("A spell action value of that form is missing");
}

void UnitActionAttackData::AddMessage(std::string message, int unitId, VOSpellHitType type) {
    if (message.empty())
        Fail("message is empty");
    Data[unitId].push_back({unitId, std::move(message), type});
}

// The record is filed in the source's list but carries the id of the unit struck. The source must
// have a message of its own first, so a rebound can be shown only after the hit it springs from.
void UnitActionAttackData::AddSubMessage(int sourceId, std::string message, int unitId, VOSpellHitType type) {
    if (message.empty())
        Fail("message is empty");
    std::vector<UnitActionRecord>* source = Data.Find(sourceId);
    if (!source)
        Fail("sub message for unit who has no main message");
    source->push_back({unitId, std::move(message), type});
}

// The hit reaction belongs to the target in both cases. A source is given for a rebound, and then
// the message hangs under that source.
void BaseSpell::Casting::ShowDamage(const CombatUnit& target, const DamageRecord& record, VOSpellHitType hitType,
                                    const CombatUnit* source) {
    attackData.SetUnitHitType(target.UnitIndex(), HitReaction(target, record.Result));
    if (source)
        attackData.AddSubMessage(source->UnitIndex(), record.Message, record.TargetId, hitType);
    else
        attackData.AddMessage(record.Message, record.TargetId, hitType);
}

// Keeps the strongest hit on each target, not the sum: hits of 5, 9 and 7 leave 9. A hit of 0 is
// recorded too, so a fully blocked attack still leads to AfterDamage.
void BaseSpell::Casting::RecordTargetDamage(const CombatUnit& target, int damage) {
    int* recorded = damageRecords.Find(target.UnitIndex());
    if (!recorded)
        damageRecords.Add(target.UnitIndex(), damage);
    else if (damage > *recorded)
        *recorded = damage;
}

void BaseSpell::Casting::Heal(CombatUnit& target, int heal, bool isPercent) {
    const HealRecord record = env.ApplyHeal(target, heal, isPercent);
    attackData.AddMessage(record.Message, target.UnitIndex());
    // Healing of the hero counts as one step of the daily task whatever the amount; healing of
    // enemies does not count.
    if (target.IsHero())
        GameRules::DailyQuestTaskProgress(DailyQuestTask::UseHealingCards, 1);
}

// With primaryCast false only the damage actions run, and AfterDamage leaves out spell charge,
// persistence stacks, weapon effects, rebounds and chance effects.
UnitAction BaseSpell::Cast(CombatEnv& env, CombatUnit& caster, UnitSelections targets, bool primaryCast) {
    UnitAction action;
    action.caster = {caster.UnitIndex(), caster.IsHero()};
    action.animation = _data.Animation;
    action.casterVFX = _data.CastVFX;
    action.targetVFX = _data.TargetVFX;
    InternalCast(action, env, caster, std::move(targets), primaryCast);
    return action;
}

// Always a primary cast. The config changes the looks alone: they are overwritten after the cast,
// and the rules have already run on the spell's own data.
UnitAction BaseSpell::Cast(CombatEnv& env, CombatUnit& caster, UnitSelections targets, const SpellConfig& spellConfig) {
    UnitAction action = Cast(env, caster, std::move(targets), true);
    action.animation = spellConfig.Animation;
    action.casterVFX = spellConfig.CastVFX;
    action.targetVFX = spellConfig.TargetVFX;
    return action;
}

void BaseSpell::InternalCast(UnitAction& action, CombatEnv& env, CombatUnit& caster, UnitSelections targets,
                             bool primaryCast) {
    Casting cast{env, caster, std::move(targets)};
    // The enemies not aimed at are noted before anyone dodges, so a target that dodges does not
    // become a candidate for a rebound. For an enemy caster the list stays empty, and with it
    // rebounds.
    if (caster.IsHero()) {
        const std::vector<int> aimed = IndexesOf(cast.targets);
        for (const auto& enemy : env.Enemies())
            if (!Contains(aimed, enemy->UnitIndex()))
                cast.otherTargets.push_back(enemy);
    }
    DodgeAndSoak(cast);
    // Taken after the dodges, so it lists those really struck; the others are in skipTargets.
    cast.attackData.targets = IndexesOf(cast.targets);

    for (const VOCombatSpellAction& spellAction : _data.Actions)
        if (primaryCast || IsDamageAction(spellAction.Action))
            RunAction(cast, spellAction);
    // A spell that recorded no damage has nothing for the follow-ups to work from. StealLife in
    // particular needs at least one record.
    if (!cast.damageRecords.empty())
        AfterDamage(cast, primaryCast);

    action.actionAttackData.push_back(std::move(cast.attackData));
    action.actionEffectData.push_back(std::move(cast.effectData));
}

void BaseSpell::DodgeAndSoak(Casting& cast) {
    // Walks backwards because entries are erased on the way: erasing at i moves only entries that
    // have already been handled.
    for (int i = SizeOf(cast.targets) - 1; i >= 0; --i) {
        CombatUnit& target = *cast.targets[static_cast<std::size_t>(i)].SelectedUnit;
        if (!OnOtherSide(cast.caster, target))
            continue;
        // Evasion is rolled first, so an attack that misses does not use up the soak.
        if (Utils::TestPercent(target.CurrentEvasion())) {
            cast.attackData.skipTargets.push_back(target.UnitIndex());
            cast.attackData.AddMessage(Lang::GetString("msg_miss"), target.UnitIndex());
            cast.attackData.SetUnitHitType(target.UnitIndex(), UnitHitType::Dodge);
        } else if (const auto soak = target.GetEffectsController().GetFirstEffectMechanic(SoakNextHazard)) {
            cast.attackData.skipTargets.push_back(target.UnitIndex());
            // One soak is spent for the whole cast: with the target erased below, no later action
            // on cast.targets reaches it, be it damage or an effect.
            cast.env.RemoveEffect(target, soak->Effect->EffectIndex());
            cast.attackData.AddMessage(Lang::GetString("msg_block"), UnitActionAttackData::NoUnit);
        } else {
            continue;
        }
        cast.targets.erase(cast.targets.begin() + i);
    }
}

void BaseSpell::RunAction(Casting& cast, const VOCombatSpellAction& action) {
    CombatUnit& caster = cast.caster;
    // Read only in the cases that call it, because other actions carry values of other forms.
    const auto value = [&] { return action.As<SpellActionValue>().Value; };
    switch (action.Action) {
    case SpellAction::PhysicalDamageTarget:
    case SpellAction::MagicalDamageTarget:
    case SpellAction::HolyDamageTarget:
    case SpellAction::PhysicalShieldDamageTarget:
    case SpellAction::PhysicalLifestealDamageTarget:
        DamageTargets(cast, action);
        break;
    case SpellAction::EffectTarget:
        EffectTarget(cast, cast.targets, action.As<SpellActionEffectValue>().CreateCombatEffectDesc(caster));
        break;
    case SpellAction::EffectSelf:
        // The caster may have died earlier in this same cast, through the PunishmentDamage of a
        // target, so the actions on the caster check that it still lives.
        if (caster.IsAlive())
            EffectTarget(cast, {{caster.shared_from_this(), true}},
                         action.As<SpellActionEffectValue>().CreateCombatEffectDesc(caster));
        break;
    case SpellAction::HealSelf:
        if (caster.IsAlive())
            cast.Heal(caster, value(), true);
        break;
    case SpellAction::HealTarget:
        for (const CombatUnitSelection& target : UnitSelections(cast.targets))
            if (target.SelectedUnit->IsAlive())
                HealTarget(cast, *target.SelectedUnit, value());
        break;
    case SpellAction::ShieldSelf:
        if (caster.IsAlive())
            caster.ApplyShield(caster.CalcShield(value()));
        break;
    case SpellAction::ShieldTarget:
        if (caster.IsHero())
            Fail("Cant apply ShieldTarget: Caster is CombatHero");
        // The shield's size comes from the caster's stats, not from those of the unit that
        // receives it.
        for (const CombatUnitSelection& target : cast.targets)
            if (target.SelectedUnit->IsAlive())
                target.SelectedUnit->ApplyShield(caster.CalcShield(value()));
        break;
    case SpellAction::RecoverAP:
        if (!caster.IsHero())
            Fail("AP Recovery can be applied only to Hero Unit");
        if (caster.IsAlive())
            caster.AsHero()->AddActionPoints(value());
        break;
    case SpellAction::SummonEnemy: {
        const auto& summon = action.As<SpellActionKindValue>();
        cast.env.SpawnEnemies(summon.Kind, summon.Value);
        break;
    }
    case SpellAction::Cleanse:
        // A value of 0 cleanses one kind of effect; any other value cleanses them all.
        CleanseEffects(cast, value() == 0);
        break;
    case SpellAction::Kill:
        // A value of 1 selects the special death reaction; the kill itself is the same either way.
        KillTargets(cast, value() == 1);
        break;
    case SpellAction::Custom:
        Custom(cast);
        break;
    default:
        Fail("Spell action {} is out of range", EnumName(action.Action));
    }
}

// Lays one effect on each living target. The damage records must be filled by then, so in a hero's
// spell that both hurts and burns, the damage action has to come before the effect action or the
// burn reaches nobody.
void BaseSpell::EffectTarget(Casting& cast, const UnitSelections& targets, const CombatEffectDesc& desc) const {
    const bool hasDirectDamage = std::ranges::any_of(
        _data.Actions, [](const VOCombatSpellAction& action) { return IsDamageAction(action.Action); });
    const bool lingers = Contains(CombatHelper::GetEffectMechanics(desc.Kind), DamageOverTime);
    // Walks a copy, so the loop does not depend on the caller's list staying unchanged while
    // effects are added.
    for (const CombatUnitSelection& selection : UnitSelections(targets)) {
        CombatUnit& target = *selection.SelectedUnit;
        if (!target.IsAlive())
            continue;
        // A damaging card burns or poisons only those that it hurt.
        if (hasDirectDamage && lingers && cast.caster.IsHero() && !target.IsHero()) {
            // No record or a damage of 0 means that the hit did not hurt, and the lingering effect
            // is withheld. Enemy casters and spells without direct damage skip this test.
            const int* damage = cast.damageRecords.Find(target.UnitIndex());
            if (!damage || *damage <= 0)
                continue;
        }
        cast.effectData.AddEffect(cast.env.AddEffect(target, desc, true, false));
    }
}

void BaseSpell::HealTarget(Casting& cast, CombatUnit& target, int percent) {
    cast.Heal(target, percent, true);
}

void BaseSpell::CleanseEffects(Casting& cast, bool cleanseSingle) {
    for (const CombatUnitSelection& selection : UnitSelections(cast.targets)) {
        CombatUnit& target = *selection.SelectedUnit;
        // A cleanse strips the other side of its positive effects and the caster's own side of its
        // negative ones.
        const EffectCategory category =
            OnOtherSide(cast.caster, target) ? EffectCategory::Positive : EffectCategory::Negative;
        const EffectList effects = target.GetEffectsByCategory(category);
        if (effects.empty())
            continue;
        // The draw picks one effect, but its whole kind goes: with two effects of kind A and one
        // of kind B, drawing either A removes both.
        const std::string kind =
            cleanseSingle ? effects[static_cast<std::size_t>(Utils::RandomIndex(effects))]->Kind() : std::string();
        // RemoveEffect may take further effects away, so each one from the list is checked again
        // before it is removed.
        for (const EffectPtr& effect : effects)
            if ((!cleanseSingle || effect->Kind() == kind) && target.HasEffect(effect->EffectIndex()))
                cast.env.RemoveEffect(target, effect->EffectIndex());
    }
}

void BaseSpell::KillTargets(Casting& cast, bool useSpaceProgramAnim) const {
    for (const CombatUnitSelection& selection : UnitSelections(cast.targets)) {
        CombatUnit& target = *selection.SelectedUnit;
        if (target.IsHero())
            Fail("Spell expected only vs enemies");
        if (!target.IsSimpleEnemy())
            Fail("Spell expected only vs simple enemies");
        // Deals exactly the health that is left and passes it as a hit that is not critical. The
        // damage is recorded below like that of an ordinary hit, so the follow-ups of AfterDamage
        // apply to a kill as well.
        const DamageRecord record = cast.env.ApplyDamage(target, target.CurrentHealth(), false, true);
        cast.ShowDamage(target, record, _data.HitType);
        cast.RecordTargetDamage(target, record.Damage);
        // Must come after ShowDamage, which sets a reaction of its own that this one replaces.
        if (useSpaceProgramAnim)
            cast.attackData.SetUnitHitType(target.UnitIndex(), UnitHitType::DeathSpaceProgram);
    }
}

void BaseSpell::DamageTargets(Casting& cast, const VOCombatSpellAction& action) const {
    // Worked out once for all targets, so a stat that changes during the first hits does not alter
    // the base damage of the later ones.
    const int baseDamage = CalcActionDamage(action, cast.caster);
    // Of several lifesteal actions the highest percentage counts, not the sum. StealLife spends it
    // after all the actions have run.
    if (action.Action == SpellAction::PhysicalLifestealDamageTarget)
        cast.bonusLifesteal = std::max(cast.bonusLifesteal, action.As<SpellActionDoubleValue>().Value2);

    for (const CombatUnitSelection& selection : UnitSelections(cast.targets)) {
        // Punishment from one target can kill the caster, and then the remaining targets are
        // spared.
        if (!cast.caster.IsAlive())
            break;
        HitTarget(cast, *selection.SelectedUnit, baseDamage);
    }

    if (action.Action == SpellAction::HolyDamageTarget) {
        SpellActionEffectValue stack{std::string(HolyStackEffect::EffectKind), {}};
        CombatEffectDesc desc = stack.CreateCombatEffectDesc(cast.caster);
        // The stack holds Value2 copies of the base damage, without bonus or critical: Value2 of 3
        // and a base of 12 save 12, 12, 12. A negative Value2 gives an empty stack instead of a
        // huge size.
        desc.SaveData = HolyStackEffect::SerializeSaveData(std::vector<int>(
            static_cast<std::size_t>(std::max(0, action.As<SpellActionDoubleValue>().Value2)), baseDamage));
        EffectTarget(cast, cast.targets, desc);
    }
}

// Settles one hit in a fixed order: punishment of the caster, bonuses, critical, damage, message.
// Each stage uses what the stage before it left.
void BaseSpell::HitTarget(Casting& cast, CombatUnit& target, int baseDamage) const {
    CombatUnit& caster = cast.caster;
    // An earlier action of the same spell may already have brought this target to 0 health.
    if (target.CurrentHealth() == 0)
        return;
    // The caster is punished before the blow lands. If that kills the caster, the target takes no
    // damage and gets no damage record from this hit.
    if (target.HaveEffectMechanic(PunishmentDamage)) {
        const DamageRecord punished = cast.env.ApplyDamage(caster, target.GetMechanicValue(PunishmentDamage));
        cast.ShowDamage(caster, punished, VOSpellHitType::None);
    }
    if (caster.CurrentHealth() <= 0)
        return;

    int bonus = 0;
    if (caster.HaveEffectMechanic(BeforeAttackPersistence))
        bonus = BeforeAttackMechanic(cast, target, BeforeAttackPersistence, baseDamage);
    if (caster.HaveEffectMechanic(BeforeAttackPatronage)) {
        const int patronage = BeforeAttackMechanic(cast, target, BeforeAttackPatronage, baseDamage);
        // Patronage replaces the persistence bonus instead of adding to it: 4 and 6 give 6, while
        // 4 and 0 leave 4. Both are still asked, so the messages of both can appear.
        if (patronage != 0)
            bonus = patronage;
    }
    int damage = SaturatingAdd(baseDamage, bonus);
    // In the tutorial the roll is skipped altogether and no hit is critical.
    const bool critical = !cast.env.IsTutorial && Utils::TestPercent(caster.CurrentCriticalChance());
    // The critical applies to base and bonus together: base 10, bonus 4 and 50 percent give 14 + 7
    // = 21.
    if (critical)
        damage = SaturatingAdd(damage, CriticalBonus(damage, caster.CurrentCriticalDamage()));

    DamageRecord record = cast.env.ApplyDamage(target, damage, critical);
    // The split into base and bonus is shown only when damage got through; a fully blocked hit
    // keeps the message from ApplyDamage.
    if (bonus > 0 &&
        (record.Result == DamageResult::DamageDealt || record.Result == DamageResult::BlockedByShieldBreak)) {
        // Each part of the split carries its share of the critical. For base 10, bonus 4 and 50
        // percent the base shows as 15 and the rest of 21 as 6, so "15+6". Taking the bonus as a
        // remainder keeps the sum right in spite of rounding. Without a critical it reads "10+4".
        const int shownBase = critical
                                  ? SaturatingAdd(baseDamage, CriticalBonus(baseDamage, caster.CurrentCriticalDamage()))
                                  : baseDamage;
        const std::string split = fmt::format("{}+{}", shownBase, critical ? damage - shownBase : bonus);
        record.Message = critical ? Lang::GetPatternString("msg_crit_damage", "__VALUE__", split) : split;
    }

    // An enemy whose hits lay an effect shows the hit type of that effect's row. Without such an
    // effect, or without a row for it, the spell's own type stays.
    VOSpellHitType hitType = _data.HitType;
    if (const CombatEnemy* enemy = caster.AsEnemy())
        if (const auto* onHit = dynamic_cast<const OnHitEffect*>(enemy->Enemy().OnHit.get()))
            if (const VOCombatEffect* row = Conf::GetCombatEffect(onHit->EffectDesc.Kind))
                hitType = row->HitType;
    cast.ShowDamage(target, record, hitType);
    cast.RecordTargetDamage(target, record.Damage);
}

// Adds up the damage changes from all the caster's effects with this mechanic. An effect without
// an answer adds nothing, and messages are filed under the target although the effect sits on the
// caster.
int BaseSpell::BeforeAttackMechanic(Casting& cast, const CombatUnit& target, EffectMechanic mechanic, int damage) {
    int sum = 0;
    for (const EffectMechanicValue& entry : cast.caster.GetEffectsController().GetEffectMechanics(mechanic, true))
        if (const std::optional<BeforeAttackRecord> answer = entry.Effect->BeforeAttack(target, damage)) {
            sum = SaturatingAdd(sum, answer->DamageDelta);
            if (!answer->Message.empty())
                cast.attackData.AddMessage(answer->Message, target.UnitIndex());
        }
    return sum;
}

// Runs once after all the actions. Life steal and on-hit reactions follow every cast that recorded
// damage; the rest is for a primary cast.
void BaseSpell::AfterDamage(Casting& cast, bool primaryCast) {
    // Includes targets whose recorded damage is 0, so an enemy that blocked the hit still has its
    // spell charge applied.
    std::vector<UnitPtr> damaged;
    for (const CombatUnitSelection& target : cast.targets)
        if (cast.damageRecords.Find(target.SelectedUnit->UnitIndex()))
            damaged.push_back(target.SelectedUnit);

    if (primaryCast) {
        std::vector<int> damagedIndexes;
        for (const UnitPtr& unit : damaged) {
            damagedIndexes.push_back(unit->UnitIndex());
            if (CombatEnemy* enemy = unit->AsEnemy())
                enemy->ApplySpellCharge(true);
        }
        // Updated only now that all hits are done, so the bonuses of this cast were worked out
        // from the targets of earlier ones.
        ApplyPersistenceStacks(cast.caster, damagedIndexes);
    }
    StealLife(cast);
    if (primaryCast) {
        for (const UnitPtr& unit : damaged)
            for (EffectMechanic weapon : {AfterAttackFireWeapon, AfterAttackIceWeapon, AfterAttackToxicWeapon})
                if (cast.caster.HaveEffectMechanic(weapon))
                    AfterAttackTargetMechanic(cast, *unit, weapon);
        AfterAttackRebound(cast);
        if (cast.caster.IsHero())
            ApplyChanceEffects(cast);
    }
    if (const CombatEnemy* enemy = cast.caster.AsEnemy(); enemy && enemy->Enemy().OnHit)
        ApplyOnHitReaction(cast);
    // Cleared last, because every step above reads the records or the list of bystanders.
    cast.damageRecords.clear();
    cast.otherTargets.clear();
}

void BaseSpell::ApplyPersistenceStacks(const CombatUnit& caster, const std::vector<int>& damagedUnits) {
    for (const EffectMechanicValue& entry :
         caster.GetEffectsController().GetEffectMechanics(BeforeAttackPersistence, true))
        if (auto* persistence = dynamic_cast<PersistenceMastery*>(entry.Effect.get()))
            persistence->UpdateSpellTargets(damagedUnits);
}

// Heals the caster by a share of the weakest recorded hit, from its own lifesteal and from the
// spell's bonus. With hits of 12 and 8 and a bonus of 50 percent, the bonus part is half of 8, so
// 4.
void BaseSpell::StealLife(Casting& cast) {
    CombatUnit& caster = cast.caster;
    if (caster.CurrentLifesteal() <= 0 && cast.bonusLifesteal <= 0)
        return;
    // The start value never survives the loop, since AfterDamage is called only with at least one
    // record.
    int weakest = IntMax;
    for (const auto& [unit, damage] : cast.damageRecords)
        weakest = std::min(weakest, damage);
    int healed = caster.CurrentLifesteal() >= 1 ? caster.LifestealEffect(weakest) : 0;
    if (cast.bonusLifesteal > 0) {
        healed = SaturatingAdd(healed, caster.ApplyHeal(Utils::ValueOfPercent(weakest, cast.bonusLifesteal)));
        cast.bonusLifesteal = 0;
    }
    if (healed > 0) {
        // A bonus that holds at full health may hold again.
        caster.UpdateStats(cast.env);
        cast.attackData.AddMessage(fmt::format("+{}", healed), caster.UnitIndex());
    }
}

void BaseSpell::AfterAttackTargetMechanic(Casting& cast, CombatUnit& target, EffectMechanic mechanic) {
    for (const EffectMechanicValue& entry : cast.caster.GetEffectsController().GetEffectMechanics(mechanic, true))
        if (Utils::TestPercent(entry.Value()))
            cast.effectData.AddEffect(entry.Effect->AfterAttackTarget(cast.env, cast.caster, target));
}

// Gives each struck target a chance to pass part of its damage on to an enemy that was not aimed
// at.
void BaseSpell::AfterAttackRebound(Casting& cast) {
    const int chance =
        std::min(cast.caster.GetMechanicValue(EffectMechanic::AfterAttackRebound), References::MECHANICS_PERCENT_CAP);
    if (chance <= 0 || cast.otherTargets.empty())
        return;
    // Filled once and then only shortened here, so an enemy that has taken one rebound from this
    // spell object is not picked for another.
    if (!possibleReboundIndexes) {
        possibleReboundIndexes.emplace();
        for (const UnitPtr& unit : cast.otherTargets)
            possibleReboundIndexes->push_back(unit->UnitIndex());
    }
    for (const CombatUnitSelection& selection : UnitSelections(cast.targets)) {
        if (possibleReboundIndexes->empty())
            return;
        if (!Utils::TestPercent(chance))
            continue;
        const CombatUnit& source = *selection.SelectedUnit;
        const int* damage = cast.damageRecords.Find(source.UnitIndex());
        if (!damage)
            continue;
        CombatUnit& destination = SelectReboundTarget(cast, source.UnitPosition());
        // Based on the strongest recorded hit on the source. The rebound is applied directly,
        // without evasion, bonus or critical, and is not recorded, so it feeds no on-hit or chance
        // effect.
        const DamageRecord record = cast.env.ApplyDamage(
            destination, Utils::ValueOfPercent(*damage, References::REBOUND_EFFECT_DAMAGE_PERCENT));
        cast.ShowDamage(destination, record, VOSpellHitType::None, &source);
        std::erase(*possibleReboundIndexes, destination.UnitIndex());
    }
}

// Returns the candidates next to the source or, if there are none, all the candidates still found
// among the others. From RearLeft, with candidates on RearRight, FrontLeft and FrontRight in that
// order, only the one on FrontLeft is returned.
std::vector<CombatUnit*> ReboundVariants(const std::vector<int>& candidates, const std::vector<UnitPtr>& others,
                                         CombatUnitPosition source) {
    const std::vector<CombatUnitPosition> neighbours = ReboundNeighbours(source);
    std::vector<CombatUnit*> variants;
    bool neighbourFound = false;
    for (int index : candidates) {
        const UnitPtr* unit = FindWhere(others, [&](const UnitPtr& other) { return other->UnitIndex() == index; });
        if (!unit)
            continue;
        if (Contains(neighbours, (*unit)->UnitPosition())) {
            // The first neighbour found throws out the more distant ones gathered so far. The
            // exchange makes this happen once, so later neighbours join the list instead of
            // emptying it.
            if (!std::exchange(neighbourFound, true))
                variants.clear();
            variants.push_back(unit->get());
        } else if (!neighbourFound) {
            variants.push_back(unit->get());
        }
    }
    return variants;
}

CombatUnit& BaseSpell::SelectReboundTarget(const Casting& cast, CombatUnitPosition sourcePosition) const {
    const std::vector<CombatUnit*> variants =
        ReboundVariants(possibleReboundIndexes.value_or(std::vector<int>{}), cast.otherTargets, sourcePosition);
    if (variants.empty())
        Fail("No unit is left to take the rebound");
    return *variants[static_cast<std::size_t>(Utils::RandomIndex(variants))];
}

void BaseSpell::ApplyChanceEffects(Casting& cast) const {
    const EffectList effects = cast.caster.Effects();
    for (const EffectPtr& effect : effects) {
        // These effects do nothing by themselves: they carry another effect, written as text in
        // their save data, which is parsed below and laid on the targets.
        if (effect->Kind() != CombatHelper::postatk_effchance)
            continue;
        const int chance = effect->MechanicValue(EffectMechanic::AfterAttackChanceEffect);
        const SpellActionEffectValue carried =
            SpellActionEffectValue::FromDesc(CombatEffectDesc::Parse(effect->EffectDesc.SaveText()));
        UnitSelections kept;
        // The chance is rolled for each target separately. EffectTarget then applies its own
        // tests, so a carried burn still needs a hit that hurt when the spell deals direct damage.
        for (const CombatUnitSelection& target : cast.targets)
            if (Utils::TestPercent(chance))
                kept.push_back(target);
        EffectTarget(cast, kept, carried.CreateCombatEffectDesc(cast.caster));
    }
}

// Expects an enemy caster with an OnHit entry; AfterDamage checks both before calling, and they
// are not checked again here.
void BaseSpell::ApplyOnHitReaction(Casting& cast) {
    const CombatEnemy& enemy = *cast.caster.AsEnemy();
    const OnHitBase& onHit = *enemy.Enemy().OnHit;
    for (const CombatUnitSelection& selection : UnitSelections(cast.targets)) {
        CombatUnit& target = *selection.SelectedUnit;
        // Targets that were not hit, or whose recorded damage is 0, provoke no reaction.
        const int* damage = cast.damageRecords.Find(target.UnitIndex());
        if (!damage || *damage <= 0)
            continue;
        switch (onHit.Type()) {
        case OnHitEffectType::Effect:
            cast.effectData.AddEffect(
                static_cast<const OnHitEffect&>(onHit).ApplyEffect(cast.env, cast.caster, target));
            break;
        case OnHitEffectType::Action: {
            // Thieves and vampires take only from the hero; a mad one hitting an ally takes nothing.
            if (!target.IsHero())
                break;
            const auto& action = static_cast<const OnHitAction&>(onHit);
            const std::string message = action.ApplyAction(cast.env, cast.caster, target, *damage);
            if (!message.empty())
                cast.attackData.AddMessage(message, cast.caster.UnitIndex());
            // Read after ApplyAction, so the figure is what the player has once the theft is done.
            if (dynamic_cast<const OnHitActionStealGold*>(&action))
                cast.attackData.GoldLeft = cast.env.User().GetCost("gold");
            if (!action.VFX().empty()) {
                cast.attackData.onHitTargets.push_back(target.UnitIndex());
                cast.attackData.onHitVFX = action.VFX();
            }
            break;
        }
        default:
            Fail("On-hit type {} is out of range", static_cast<int>(onHit.Type()));
        }
    }
}

// The base handler only fails: a spell with a Custom action needs a handler of its own.
void BaseSpell::Custom(Casting&) {
    Fail("Custom spell handler called but not implemented");
}

// The effect is described from the attacker's side but laid on the unit that was hit.
EffectRecord OnHitEffect::ApplyEffect(CombatEnv& combatEnv, CombatUnit& caster, CombatUnit& target) const {
    return combatEnv.AddEffect(target, EffectValue.CreateCombatEffectDesc(caster), true, false);
}

// The spawning enemy is both the source and the bearer of the effect. CreateEnemy calls this
// before the enemy is in the fight's list.
EffectRecord OnSpawnEffect::ApplyEffect(CombatEnv& combatEnv, CombatUnit& caster) const {
    return combatEnv.AddEffect(caster, EffectValue.CreateCombatEffectDesc(caster), true, false);
}

} // namespace vm
