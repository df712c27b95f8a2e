/*
 * Gives harmful effects their behaviour when they are applied again, activated, saved, loaded or
 * ended. Reapplying changes the cells of the effect already present instead of adding a second
 * one, and each class has its own rule for merging strength and duration. Activation reads the
 * bearer or replans an enemy's turn, so it needs the target, while loading works from the
 * description alone.
 */
#include "rules/combat/effects/negative_effects.h"

#include "base/collections.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

// With at most five stacks the percentages end at 50.
constexpr int HolyPercentPerStack = 10;

/// A share of a health that may be too large for the shared percent rule, whose product wraps at 32 bits.
int ShareOfHealth(int health, int percent) {
    // Widened before multiplying: 50,000,000 health at 50 percent gives 2,500,000,000, which no
    // longer fits in 32 bits.
    const std::int64_t product = std::int64_t{health} * percent;
    if (product >= IntMin && product <= IntMax)
        return Utils::ValueOfPercent(health, percent);
    // Rounds up. A product of 2,970,000,099 becomes 29,700,001; a negative one needs no addition,
    // as division already cuts towards zero.
    return SaturateToInt((product + (product > 0 ? 99 : 0)) / 100);
}

void SkipSpecialIfCharged(CombatEnemy& enemy) {
    if (enemy.CanUseSpecialOnNextTurn())
        enemy.SkipSpecial();
}

} // namespace

bool DamageOverTimeEffect::TryReapplyEffect(const CombatEffectDesc& desc) {
    const int present = ValueAt(0);
    const int added = At(desc.Values, 0);
    // The order of the doses does not matter: 10 and 7 give 10 + 3 = 13 either way. The sum stops
    // at the integer limit instead of wrapping.
    ValueAt(0) = SaturatingAdd(std::max(present, added), std::min(present, added) / 2);
    IncDuration(desc, EffectMechanics().back().Cell);
    return true;
}

void PoisonHealthEffect::OnActivation(CombatEnv&, CombatUnit& target) {
    int& damage = ValueOf(EffectMechanic::DamageOverTime);
    // Taking the larger number keeps damage restored by LoadSave from dropping if the bearer's
    // maximum health is lower now.
    damage = std::max(damage, ShareOfHealth(target.CurrentMaxHealth(), ValueAt(0)));
}

bool PoisonHealthEffect::TryReapplyEffect(const CombatEffectDesc& desc) {
    IncDuration(desc, 1);
    return true;
}

CombatEffectDesc PoisonHealthEffect::GetSave() const {
    CombatEffectDesc save = BaseEffect::GetSave();
    // Swaps the two numbers in the copy only. With 5 percent and 40 damage, the save holds 40 as
    // its first value and "5" as SaveData.
    save.SaveData = std::to_string(std::exchange(save.Values.front(), MechanicValue(EffectMechanic::DamageOverTime)));
    return save;
}

void PoisonHealthEffect::LoadSave() {
    const std::string& percent = EffectDesc.SaveText();
    // Undoes the swap made by GetSave. Empty text means a fresh effect, whose first value already
    // is the percent.
    if (!percent.empty())
        ValueOf(EffectMechanic::DamageOverTime) = std::exchange(ValueAt(0), ParseInt(percent));
}

std::string HolyStackEffect::SerializeSaveData(const std::vector<int>& stacksDamage) {
    return fmt::format("{}", fmt::join(stacksDamage, ","));
}

int HolyStackEffect::TickDamage(int hitDamage) {
    // Each stack is rounded up by itself, so several stacks can burn for slightly more than their
    // summed hits would.
    return CeilToInt(static_cast<float>(hitDamage) * References::HolyStack_Dot_Factor);
}

void HolyStackEffect::AddStacks(const CombatEffectDesc& desc) {
    using enum EffectMechanic;
    for (const std::string& piece : Split(desc.SaveText(), ',')) {
        const std::optional<int> damage = TryParseInt(piece);
        // Hits beyond the limit are dropped, not swapped for weaker ones: at four stacks, "8,6"
        // adds the 8 and loses the 6.
        if (!damage || StacksCount() >= MAX_STACKS)
            continue;
        _stacksDamage.push_back(*damage);
        ValueOf(DamageOverTime) = SaturatingAdd(ValueOf(DamageOverTime), TickDamage(*damage));
    }
    // Set from the count and not added to, so repeated calls cannot drift: three stacks give 30.
    for (EffectMechanic mechanic : {ModifyDamage, ModifyMagick, EffectMechanic::OnHitIncreaseDamage})
        ValueOf(mechanic) = StacksCount() * HolyPercentPerStack;
}

bool HolyStackEffect::TryReapplyEffect(const CombatEffectDesc& desc) {
    AddStacks(desc);
    return true;
}

CombatEffectDesc HolyStackEffect::GetSave() const {
    CombatEffectDesc save = BaseEffect::GetSave();
    // Saves the raw hits and not the ticks, because loading runs them through TickDamage again.
    save.SaveData = SerializeSaveData(_stacksDamage);
    return save;
}

std::vector<std::string> HolyStackEffect::GetEffectDescriptionValues(const IReadOnlyCombatUnit*) const {
    return {std::to_string(MechanicValue(EffectMechanic::DamageOverTime)),
            std::to_string(MechanicValue(EffectMechanic::ModifyDamage)),
            std::to_string(MechanicValue(EffectMechanic::OnHitIncreaseDamage)), std::to_string(StacksCount())};
}

Event<const BleedingStackEffect&>& BleedingStackEffect::CounterIncreased() {
    static Event<const BleedingStackEffect&> event;
    return event;
}

bool BleedingStackEffect::TryReapplyEffect(const CombatEffectDesc& desc) {
    ValueAt(0) += At(desc.Values, 0);
    // Comes before OnAddedOrReapplied takes anything away, so listeners see the full counter.
    CounterIncreased().RaiseGuarded(*this);
    return true;
}

std::vector<DamageRecord> BleedingStackEffect::OnAddedOrReapplied(CombatEnv& env, CombatUnit& target) {
    const int percent = target.IsElite() || target.IsBoss() ? References::BLEEDING_STACK_DAMAGE_PERCENT_HALF
                                                            : References::BLEEDING_STACK_DAMAGE_PERCENT_BASE;
    std::vector<DamageRecord> bursts;
    // One application may burst several times. Each pass removes one capacity and reads the
    // maximum health anew, and the remainder stays for later.
    while (Counter() >= References::BLEEDING_STACK_CAPACITY) {
        ValueAt(0) -= References::BLEEDING_STACK_CAPACITY;
        DamageRecord burst = env.ApplyDamage(target, Utils::ValueOfPercent_FixBig(target.CurrentMaxHealth(), percent));
        burst.Message = Utils::GetColoredString(burst.Message, Conf::UISettings.FlightTextBleedingSpellHitColor);
        bursts.push_back(std::move(burst));
    }
    if (Counter() < 1) {
        ValueAt(0) = 0;
        // An emptied counter ends the effect. Nothing of the effect is touched after this call.
        env.RemoveEffect(target, EffectIndex());
    }
    return bursts;
}

void IncapacitateEffect::OnActivation(CombatEnv&, CombatUnit& target) {
    if (CombatEnemy* enemy = target.AsEnemy()) {
        // The turn is replanned first, and only then is a special that is still charged skipped. A
        // hero gets neither step.
        enemy->CalcNextTurn(true, false);
        SkipSpecialIfCharged(*enemy);
    }
}

void SilenceEffect::OnActivation(CombatEnv&, CombatUnit& target) {
    CombatEnemy* enemy = target.AsEnemy();
    if (!enemy)
        Fail("Silence Effect on the hero is not implemented");
    // Any other planned turn is left as it is; only a planned special forces a new choice.
    if (enemy->NextTurn() == CombatEnemyTurn::Special)
        enemy->CalcNextTurn(true, false);
    SkipSpecialIfCharged(*enemy);
}

void MadnessEffect::OnActivation(CombatEnv& env, CombatUnit& target) {
    CombatEnemy* enemy = target.AsEnemy();
    if (!enemy)
        Fail("Madness Effect on the hero is not implemented");
    // The copy is needed because the loop removes effects, which changes the lists that the
    // controller holds.
    const auto holds = enemy->GetEffectsController().GetEffectMechanics(EffectMechanic::Incapacitated, true);
    for (auto hold = holds.rbegin(); hold != holds.rend(); ++hold)
        env.RemoveEffect(*enemy, hold->Effect->EffectIndex());
    // Must follow the removals, so that the new turn is planned without the holds.
    enemy->CalcNextTurn(false, false);
}

bool FreezeHandEffect::TryReapplyEffect(const CombatEffectDesc& desc) {
    // The stronger freeze wins and the two are not added: 2 and 3 give 3. Only the duration grows.
    ValueAt(0) = std::max(ValueAt(0), At(desc.Values, 0));
    IncDuration(desc, 1);
    return true;
}

void FreezeHandEffect::OnDeactivation(CombatEnv& env) {
    env.CheckFreezeHandEffect();
}

} // namespace vm
