/*
 * Turns player and enemy spell rows into spell objects and implements the kinds that need more
 * than the base classes. The factories pick a class from the row's targeting or its Kind string;
 * constructors that need numbers take them from the custom value of the row's first action, so a
 * malformed row can fail before any cast. During a cast, the Custom overrides work on the shared
 * Casting: they change units or the user's gold through its env and record the outcome in it for
 * display. Only the multi-hit card replaces Cast itself, because it repeats the base cast's work
 * on newly drawn targets.
 */
#include "rules/combat/spells/spell_kinds.h"

#include "kit/quorvane.h"
#include "rules/combat/effects/attack_effects.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/activity_records.h"
#include "rules/config/conf.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

#include <stdexcept>

namespace vm {
namespace {

/// The custom value of the row's first action, if it has one.
const SpellActionCustomValue* FirstCustomValue(const VOCombatSpell& data) {
    return data.Actions.empty() ? nullptr : data.Actions.front().TryAs<SpellActionCustomValue>();
}

// For kinds that have no fallback for missing numbers, such as sm_theft. Kinds that can do without
// them call FirstCustomValue and test for null themselves.
const SpellActionCustomValue& RequireFirstCustomValue(const VOCombatSpell& data) {
    return Require(FirstCustomValue(data), "The custom value of " + data.Kind);
}

// Being [[noreturn]], it lets the factories end on this call without a return statement.
[[noreturn]] void UnknownKind(const std::string& kind) {
    throw std::out_of_range("Kind: " + kind);
}

} // namespace

// The comparison relies on RandomEnemy2 to RandomEnemy5 being consecutive enum values.
// RandomEnemy1 is left out on purpose: one hit needs no redraw, so it takes the ordinary path.
bool CombatHelper::IsMultiHitTargeting(PlayerTargeting targeting) {
    return targeting >= PlayerTargeting::RandomEnemy2 && targeting <= PlayerTargeting::RandomEnemy5;
}

std::unique_ptr<BasePlayerSpell> CombatHelper::CreateSpell(const VOCombatPlayerSpell& data) {
    // Tested before IsCustom, so a custom row with one of these targetings becomes a MultihitSpell
    // and its Kind is never looked at.
    if (IsMultiHitTargeting(data.Targeting))
        return std::make_unique<MultihitSpell>(data);
    if (!data.IsCustom())
        return std::make_unique<BasePlayerSpell>(data);
    if (data.Kind == "sp_addition")
        return std::make_unique<AdditionSpell>(data);
    if (data.Kind == "sp_reset")
        return std::make_unique<ResetSpell>(data);
    if (data.Kind == "sp_actionrecovery")
        return std::make_unique<ActionSpell>(data);
    UnknownKind(data.Kind);
}

std::unique_ptr<PlayerActiveSpell> CombatHelper::CreateSpell(const VOCombatPlayerActiveSpell& data) {
    return std::make_unique<PlayerActiveSpell>(data);
}

std::unique_ptr<BaseEnemySpell> CombatHelper::CreateSpell(const VOCombatEnemySpell& data) {
    if (!data.IsCustom())
        return std::make_unique<BaseEnemySpell>(data);
    if (data.Kind == "sm_changepath")
        return std::make_unique<ChangePathSpell>(data);
    if (data.Kind == "sm_burning")
        return std::make_unique<BurnCardSpell>(data);
    if (data.Kind == "sm_cleansing" || data.Kind == "sm_cleansingall")
        return std::make_unique<CleansingEnemySpell>(data);
    if (data.Kind == "sm_attack_final")
        return std::make_unique<FinalAttackSpell>(data);
    if (data.Kind == "sm_theft")
        return std::make_unique<StealGoldSpell>(data);
    if (data.Kind == "sm_vampirism")
        return std::make_unique<VampirismSpell>(data);
    UnknownKind(data.Kind);
}

// The first hit goes to the primary target through the base Cast; each later one draws at random
// from the units still alive, and the same unit may be drawn again. The targets list is a by-value
// copy, so dead units can be erased from it without affecting the caller.
UnitAction MultihitSpell::Cast(CombatEnv& env, CombatUnit& caster, UnitSelections targets, bool) {
    if (!CombatHelper::IsMultiHitTargeting(Targeting()))
        Fail("Wrong skill used as Multihit Skill");
    // Filled from the targets only if nobody has set it yet. Every unit hit is then struck off, so
    // what remains are the targets this card has not touched.
    if (!possibleReboundIndexes) {
        possibleReboundIndexes.emplace();
        for (const CombatUnitSelection& target : targets)
            possibleReboundIndexes->push_back(target.SelectedUnit->UnitIndex());
    }
    const auto primary = std::ranges::find_if(targets, &CombatUnitSelection::IsPrimaryTarget);
    if (primary == targets.end())
        Fail("cant find primary target");
    const CombatUnitSelection first = *primary;
    std::erase(*possibleReboundIndexes, first.SelectedUnit->UnitIndex());
    std::vector<int> hitUnits{first.SelectedUnit->UnitIndex()};

    UnitAction action = BasePlayerSpell::Cast(env, caster, {first}, true);
    action.addVFXDeviation = true;
    // Taken right after each hit and stored with that hit's entry, so the entries show the enemies
    // step by step and not only in their final state.
    action.actionAttackData.front().interfaceData = env.CreateUpdateEnemyData();
    if (!first.SelectedUnit->IsAlive())
        targets.erase(primary);

    // The count comes from the enum's numeric value, so renumbering PlayerTargeting changes it. A
    // targeting with value 17 starts at 3 and draws for 3 and 2: two further hits, three with the
    // first. The loop ends early once every target is dead.
    for (int hits = static_cast<int>(Targeting()) - 14; !targets.empty() && hits >= 2; --hits) {
        const std::size_t drawn = static_cast<std::size_t>(Utils::RandomIndex(targets));
        const CombatUnitSelection selection = targets[drawn];
        const int index = selection.SelectedUnit->UnitIndex();
        std::erase(*possibleReboundIndexes, index);
        // Keeps hitUnits free of duplicates, and tells InternalCast whether this unit is being hit
        // for the first time by this card.
        const bool firstHit = !Contains(hitUnits, index);
        if (firstHit)
            hitUnits.push_back(index);
        InternalCast(action, env, caster, {selection}, firstHit);
        action.actionAttackData.back().interfaceData = env.CreateUpdateEnemyData();
        if (!selection.SelectedUnit->IsAlive())
            targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(drawn));
    }

    // ApplyPersistenceStacks is overridden to do nothing in this class, so this is where the
    // stacks change: once, after the last hit, with each unit listed once however often it was
    // hit, including those that died.
    for (const EffectMechanicValue& entry :
         caster.GetEffectsController().GetEffectMechanics(EffectMechanic::BeforeAttackPersistence, true))
        if (auto* persistence = dynamic_cast<PersistenceMastery*>(entry.Effect.get()))
            persistence->UpdateMultihitTargets(hitUnits);
    return action;
}

AdditionSpell::AdditionSpell(const VOCombatPlayerSpell& data) : BasePlayerSpell(data) {
    // A row whose first action is not Custom keeps the default bonus of 0.
    if (!data.Actions.empty() && data.Actions.front().Action == SpellAction::Custom)
        if (const SpellActionCustomValue* value = FirstCustomValue(data))
            _bonusCardRecovery = value->GetValue(0);
}

void PostNotImplemented(CombatEnv& env) {
    env.AddMessageAction("Error: spell is not implemented", CombatActionMessage::NoUnit, VOSpellHitType::None);
}

CleansingEnemySpell::CleansingEnemySpell(const VOCombatEnemySpell& data) : MessageSpell(data) {
    // Every path either sets the flag, which has no default value, or throws. A row with another
    // targeting therefore fails when the spell is created and not in the middle of a fight.
    switch (data.Targeting) {
    case EnemyTargeting::All:
    case EnemyTargeting::Boss:
        m_TargetNegativeEffects = true;
        break;
    case EnemyTargeting::Enemy:
        m_TargetNegativeEffects = false;
        break;
    default:
        throw std::out_of_range("Targeting: " + EnumName(data.Targeting));
    }
}

StealGoldSpell::StealGoldSpell(const VOCombatEnemySpell& data)
    : BaseEnemySpell(data), goldValue(RequireFirstCustomValue(data).GetValue(0)),
      healPerGoldValue(RequireFirstCustomValue(data).GetValue(1)) {}

void StealGoldSpell::Custom(Casting& cast) {
    if (cast.targets.empty()) {
        // A hero who dodged the theft is play, not a fault: only a theft that never had a target is reported.
        if (cast.attackData.skipTargets.empty())
            Quorvane::ReportError("[StealGoldSpell]", "Custom: stop, because targets is 0");
        return;
    }
    if (cast.targets.size() > 1)
        Fail("incorrect targets count");
    if (!cast.targets.front().SelectedUnit->IsHero())
        Fail("incorrect target type");
    UserEnv& user = cast.env.User();
    // Takes no more than the hero owns and never a negative amount: with goldValue 30 and 12 gold
    // in hand, taken is 12.
    const int taken = std::max(0, std::min(goldValue, user.GetCost("gold")));
    user.ChangeCost("gold", taken, true, true);
    // Must be read after ChangeCost, since it reports what remains.
    cast.attackData.GoldLeft = user.GetCost("gold");
    // Each coin is worth healPerGoldValue percent: 12 coins at 2 heal 24 percent, while 60 coins
    // at 2 would make 120 and are held at 99. An empty purse gives no heal at all.
    if (healPerGoldValue > 0 && taken > 0) {
        // The percent heal refuses 100 and more, and by now the gold is gone.
        const int percent = Clamp(SaturatingMultiply(taken, healPerGoldValue), 1, 99);
        cast.attackData.AddMessage(cast.env.ApplyHeal(cast.caster, percent, true).Message, cast.caster.UnitIndex());
    }
}

VampirismSpell::VampirismSpell(const VOCombatEnemySpell& data) : BaseEnemySpell(data) {
    if (const SpellActionCustomValue* value = FirstCustomValue(data))
        actionValue = *value;
}

// Custom deals the number returned here, so the damage announced in advance and the damage applied
// come from one formula. Without a custom value it is 0.
int VampirismSpell::CustomCalcIncomingDamage(const IReadOnlyCombatUnit& caster) const {
    return actionValue ? actionValue->ApplyAsPhysicalModifier(caster.CurrentDamage(), 0) : 0;
}

void VampirismSpell::Custom(Casting& cast) {
    const int damage = CustomCalcIncomingDamage(cast.caster);
    int total = 0;
    // Walks a copy of the targets, so the loop stays valid even if applying damage alters
    // cast.targets.
    for (const CombatUnitSelection& selection : UnitSelections(cast.targets)) {
        CombatUnit& target = *selection.SelectedUnit;
        const DamageRecord record = cast.env.ApplyDamage(target, damage);
        // Sums what ApplyDamage recorded and not what was asked for: with damage 20 and records of
        // 20 and 15, the caster is healed by 35.
        total = SaturatingAdd(total, record.Damage);
        cast.ShowDamage(target, record, BaseSpellData().HitType);
    }
    cast.attackData.AddMessage(cast.env.ApplyHeal(cast.caster, total, false).Message, cast.caster.UnitIndex());
}

void FinalAttackSpell::Custom(Casting& cast) {
    // Looked up at cast time by the caster's Kind, so one spell row can end differently for
    // different bosses.
    const VORatingCompetitionBoss& boss = Single(
        Conf::RatingCompetitionBosses,
        [&](const VORatingCompetitionBoss& row) { return row.Boss == cast.caster.Kind(); }, "rating boss");
    switch (boss.FinalAction) {
    case FinalActionType::Nothing:
        return;
    case FinalActionType::MaxDamage:
        for (const CombatUnitSelection& selection : UnitSelections(cast.targets)) {
            CombatUnit& target = *selection.SelectedUnit;
            cast.ShowDamage(target, cast.env.ApplyDamage(target, 0, false, false, false, true),
                            BaseSpellData().HitType);
        }
        return;
    default:
        Fail("bad type: '{}'", EnumName(boss.FinalAction));
    }
}

} // namespace vm
