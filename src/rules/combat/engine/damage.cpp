// Hits and effects: the one door through which damage and effects reach a fighter.
#include "base/collections.h"
#include "base/log.h"
#include "kit/lang.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/effects/negative_effects.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"

#include <climits>

namespace vm {
namespace {

// Applies damage and effects to a unit and turns the outcome into records that carry a message, a
// result and a visual. ApplyDamage settles one hit, while AddEffect lands an effect and folds the
// hits it causes into its own record. ApplyDamageOverTimeEffect sends a tick through ApplyDamage
// and then queues its text and visual through CalcVisualForDamage. Changes to a unit are followed
// by UpdateStats, so that its derived numbers match its effects before later steps read them.
std::string GetDamageStr(const CombatUnit& target, int damage) {
    return target.IsHero() ? fmt::format("-{}", damage) : std::to_string(damage);
}

/// A paladin's ability charges whenever its shield takes a hit.
void CheckOnApplyDamageActiveSpellCharge(CombatUnit& target, const DamageRecord& record) {
    // AsHero gives null for a unit that is no hero, so enemies leave here. A hit that ended as
    // BlockedByEffect or DamageDealt charges nothing either.
    CombatHero* hero = target.AsHero();
    if (!hero ||
        (record.Result != DamageResult::BlockedByShield && record.Result != DamageResult::BlockedByShieldBreak))
        return;
    if (hero->Kind() == "hr_paladin" || hero->Kind() == "hr_paladin_endurance")
        hero->ChargeActiveSpell();
}

bool Contains(const std::vector<std::string>& kinds, const std::string& kind) {
    return std::ranges::find(kinds, kind) != kinds.end();
}

// The checks are independent: a kind listed under both ignite and poison advances both tasks by
// one. Effects that land on the hero do not count, as the tasks are about enemies.
void CountDailyQuests(const CombatUnit& target, const std::string& kind) {
    if (target.IsHero())
        return;
    if (Contains(References::DAILY_QUEST_IGNITE_EFFECTS_LIST, kind))
        GameRules::DailyQuestTaskProgress(DailyQuestTask::IgniteEnemies, 1);
    if (Contains(References::DAILY_QUEST_POISON_EFFECTS_LIST, kind))
        GameRules::DailyQuestTaskProgress(DailyQuestTask::PoisonEnemies, 1);
    if (Contains(References::DAILY_QUEST_FREEZE_EFFECTS_LIST, kind))
        GameRules::DailyQuestTaskProgress(DailyQuestTask::FreezeEnemies, 1);
    if (Contains(References::DAILY_QUEST_STUN_EFFECTS_LIST, kind))
        GameRules::DailyQuestTaskProgress(DailyQuestTask::StunEnemies, 1);
}

/// The visual of an effect's hit; the stacks have looks of their own.
std::string DamageVisualOf(const BaseEffect& effect) {
    if (effect.Kind() == HolyStackEffect::EffectKind)
        return std::string(HolyStackEffect::VfxOnApplyDot);
    if (effect.Kind() == BleedingStackEffect::EffectKind)
        return std::string(BleedingStackEffect::VfxOnApplyDot);
    return effect.EffectData().VFX;
}

} // namespace

DamageRecord CombatEnv::ApplyDamage(CombatUnit& target, int damage, bool isCritical, bool ignoreShield, bool fromTrap,
                                    bool forceMaxDamage) {
    DamageRecord record;
    record.TargetId = target.UnitIndex();

    // The forced hit is tested first, so an effect that soaks the next hazard neither stops it nor
    // is used up by it. The fact is sent before damage is overwritten, because it has to report
    // the raw value and the target's health and shield before the hit.
    if (forceMaxDamage) {
        GameRules::SendFactToStat("CombatEnv", "ApplyDamageMax", "RatingFinalRound", false, false,
                                  {{"tKind", target.Kind()},
                                   {"tHp", std::to_string(target.CurrentHealth())},
                                   {"tSh", std::to_string(target.CurrentShield())},
                                   {"rawDmg", std::to_string(damage)}});
        damage = INT_MAX;
        ignoreShield = true;
    } else if (const auto shield =
                   target.GetEffectsController().GetFirstEffectMechanic(EffectMechanic::SoakNextHazard)) {
        // Soaking uses the effect up and ends the hit here: the unit's own ApplyDamage is not
        // reached, no ability is charged and no rating points are tried.
        RemoveEffect(target, shield->Effect->EffectIndex());
        record.Result = DamageResult::BlockedByEffect;
        record.Message = Lang::GetString("msg_shield_block");
        return record;
    }

    // Read before the hit, since the hit can change the shield and the result below depends on
    // whether one was up.
    const int shieldBefore = target.CurrentShield();
    const int lost = target.ApplyDamage(damage, ignoreShield, fromTrap);
    // The unit answers with either the health lost or one of two marker values, so lost must not
    // be used as an amount until both markers are ruled out.
    if (lost == CombatUnit::AbsorbedByShield || lost == CombatUnit::StoppedByImmunity) {
        // An absorbed hit that leaves the shield at 0 counts as a break, one that leaves it at 2
        // as a plain block. A hit stopped by immunity is reported as a plain block whatever the
        // shield.
        record.Result = lost == CombatUnit::AbsorbedByShield && target.CurrentShield() <= 0
                            ? DamageResult::BlockedByShieldBreak
                            : DamageResult::BlockedByShield;
        record.Message = Lang::GetString("msg_shield_block");
    } else {
        record.Damage = lost;
        record.Result = shieldBefore > 0 ? DamageResult::BlockedByShieldBreak : DamageResult::DamageDealt;
        if (isCritical) {
            record.Result = DamageResult::DamageDealt;
            record.IsCrit = true;
            record.Message = Lang::getReplaceString("msg_crit_damage", "__VALUE__", GetDamageStr(target, lost));
        } else {
            // An enemy that loses 7 shows "7", while the hero shows "-7".
            record.Message = GetDamageStr(target, lost);
        }
    }

    target.UpdateStats(*this);
    CheckOnApplyDamageActiveSpellCharge(target, record);
    TryAddRatingPoints(target, record.Damage);
    return record;
}

EffectRecord CombatEnv::AddEffect(CombatUnit& target, const CombatEffectDesc& effectDesc, bool applyActivationEffects,
                                  bool effectAppliedBeforeCombat) {
    EffectRecord record;
    record.TargetId = target.UnitIndex();
    // Immunity gives back a record with neither message nor visual, whereas the invulnerability
    // check below leaves a block message to show.
    if (target.CheckEffectImmunity(effectDesc.Kind))
        return record;
    const VOCombatEffect* row = Conf::GetCombatEffect(effectDesc.Kind);
    // Only the category Negative is stopped here; NegativeLocked passes, and so does a kind that
    // has no config row.
    if (row && row->Category == EffectCategory::Negative &&
        target.HaveEffectMechanic(EffectMechanic::Invulnerability)) {
        record.SetMessage(Lang::GetString("msg_block"));
        return record;
    }

    // Held here as well as by the unit: a stack may remove itself while it lands.
    const EffectPtr effect = target.AddEffect(effectDesc, effectAppliedBeforeCombat);
    if (!effect)
        return EffectRecord{.TargetId = target.UnitIndex()};
    const std::vector<DamageRecord> hits = effect->OnAddedOrReapplied(*this, target);

    target.UpdateStats(*this);
    record.VFX = effect->EffectData().VFX;
    // Hits dealt while landing are not queued as messages of their own. Their texts are joined
    // line by line into this record, so hits reading "5" and "7" show as one message of two lines.
    if (!hits.empty()) {
        std::string message = record.Message();
        for (const DamageRecord& hit : hits)
            if (!hit.Message.empty())
                message += (message.empty() ? "" : "\n") + hit.Message;
        if (!message.empty())
            record.SetMessage(std::move(message));
        // Called with no record and both flags off, it queues nothing and just supplies the look
        // of the hit, which replaces the effect's own visual when there is one.
        if (const std::optional<EffectRecord> visual = CalcVisualForDamage(nullptr, *effect, target, false, false))
            record.VFX = visual->VFX;
    }
    // With the flag off, the effect is on the unit and its landing hits are done, but activation,
    // the heal for raised maximum health and the daily quests are all skipped.
    if (!applyActivationEffects)
        return record;

    if (effect->HasMechanic(EffectMechanic::OnActivation))
        effect->OnActivation(*this, target);
    if (const CombatEffectValue* maxHealth = effect->FindMechanic(EffectMechanic::ModifyMaxHealth)) {
        const int heal = effect->OnMaxHealthAddCurrentHealth(maxHealth->Value);
        if (heal > 0)
            target.ApplyHeal(heal);
    }
    CountDailyQuests(target, effectDesc.Kind);
    return record;
}

// The effect is taken off and the stats are refreshed before OnDeactivation runs, so that hook
// sees the unit without it. The local pointer keeps the effect alive until then.
void CombatEnv::RemoveEffect(CombatUnit& target, int effectIndex) {
    const EffectPtr removed = target.RemoveEffect(effectIndex);
    target.UpdateStats(*this);
    if (removed->HasMechanic(EffectMechanic::OnDeactivation))
        removed->OnDeactivation(*this);
}

void CombatEnv::ApplyDamageOverTimeEffect(CombatUnit& unit, const BaseEffect& effect) {
    // Once no enemies are left, remaining ticks are dropped, so they can't hurt the hero after the
    // last enemy is gone.
    if (m_Enemies.empty()) {
        Log::Info("Apply...: stop, eff: '{}', unit: '{}'", effect.Kind(), unit.Kind());
        return;
    }
    const CombatEffectValue* damage = effect.FindMechanic(EffectMechanic::DamageOverTime);
    if (!damage || damage->Value == 0)
        return;
    // The tick ignores the shield but is not a forced hit, so an effect that soaks the next hazard
    // can still swallow it.
    const DamageRecord record = ApplyDamage(unit, damage->Value, false, true, false, false);
    CalcVisualForDamage(&record, effect, unit, true, true);
}

std::optional<EffectRecord> CombatEnv::CalcVisualForDamage(const DamageRecord* record, const BaseEffect& effect,
                                                           const CombatUnit& unit, bool addMsg, bool addVfx) {
    // The text is queued ahead of the visual, and also when the effect has no visual and the
    // method returns nothing.
    if (record && !record->Message.empty() && addMsg)
        AddMessageAction(record->Message, record->TargetId, effect.EffectData().HitType);
    std::string visual = DamageVisualOf(effect);
    if (visual.empty())
        return std::nullopt;
    EffectRecord result{.TargetId = unit.UnitIndex(), .Messages = {}, .VFX = std::move(visual)};
    if (addVfx)
        AddAction(PlayerStatusEffectVFXAction{result});
    return result;
}

} // namespace vm
