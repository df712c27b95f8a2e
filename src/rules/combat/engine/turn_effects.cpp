// Effects at the turn boundaries, and the extra life that keeps a fighter from dying.
#include "base/collections.h"
#include "kit/lang.h"
#include "rules/combat/engine/combat_env.h"

namespace vm {

// The caller gets no list back here, so an effect whose end asks for a further step cannot be
// served at this boundary and fails loudly instead of being lost.
void CombatEnv::ProcessNewTurnUnitEffects(CombatUnit& unit) {
    for (const OnEffectDurationEndData& end : ProcessUnitEffects(unit, true))
        if (end.Variant != OnEffectDurationEndVariant::Nothing)
            Fail("endData is not supported on Player");
}

std::vector<OnEffectDurationEndData> CombatEnv::ProcessEndTurnUnitEffects(CombatUnit& unit) {
    return ProcessUnitEffects(unit, false);
}

// One pass over the effects serves both turn boundaries. Removals are gathered during the walk and
// done after it, and the ends that need a further step are returned to the caller.
std::vector<OnEffectDurationEndData> CombatEnv::ProcessUnitEffects(CombatUnit& unit, bool atTurnStart) {
    const auto soakEntry = unit.GetEffectsController().GetFirstEffectMechanic(EffectMechanic::SoakNextHazard);
    const EffectPtr soak = soakEntry ? soakEntry->Effect : nullptr;
    bool soakUsed = false;
    std::vector<int> removals;
    std::vector<OnEffectDurationEndData> ends;
    // The hero suffers damage over time at the end of a turn, an enemy at the start: the two flags
    // must differ.
    const bool dealsDamageOverTime = atTurnStart != unit.IsHero();

    // A tick may take a shield or another effect away: walk a copy and pass over what has gone.
    const EffectList effects = unit.Effects();
    for (const EffectPtr& effect : effects) {
        if (!unit.HasEffect(effect->EffectIndex()))
            continue;
        // A blocked effect neither deals its damage nor ticks; it is removed whole. The soak
        // itself goes only after the loop, so one soak takes away all the negative effects met in
        // this pass while it lasts.
        if (soak && unit.HasEffect(soak->EffectIndex()) && effect->EffectData().Category == EffectCategory::Negative) {
            removals.push_back(effect->EffectIndex());
            AddMessageAction(Lang::GetString("msg_block"), CombatActionMessage::NoUnit, VOSpellHitType::None);
            soakUsed = true;
            continue;
        }
        if (dealsDamageOverTime)
            ApplyDamageOverTimeEffect(unit, *effect);
        // Effects with IsLateDurationUpdate tick at the turn's start, the others at its end, so
        // none ticks twice in a turn.
        if (effect->IsLateDurationUpdate != atTurnStart)
            continue;
        if (std::optional<OnEffectDurationEndData> end = effect->TickEffectDuration()) {
            removals.push_back(effect->EffectIndex());
            if (end->Variant != OnEffectDurationEndVariant::Nothing)
                ends.push_back(std::move(*end));
        }
    }
    if (soakUsed)
        removals.push_back(soak->EffectIndex());
    // Removing one effect may take another with it, hence the second look before each removal.
    for (int index : removals)
        if (unit.HasEffect(index))
            RemoveEffect(unit, index);
    return ends;
}

void CombatEnv::TryRemoveCasterEffectsFromUnit(const CombatUnit& caster, CombatUnit& unit) {
    const EffectList effects = unit.Effects();
    for (const EffectPtr& effect : effects)
        if (effect->EffectDesc.CasterId == caster.UnitIndex() && unit.HasEffect(effect->EffectIndex()))
            RemoveEffect(unit, effect->EffectIndex());
}

// Returns true when the unit is to die, and false when an extra life was spent to heal it instead.
bool CombatEnv::KillUnit(CombatUnit& unit) {
    const auto extraLife = unit.GetEffectsController().GetFirstEffectMechanic(EffectMechanic::ExtraLife);
    if (!extraLife)
        return true;
    // This pointer of our own keeps the effect alive past RemoveEffect. The heal is worked out
    // while the effect is still on the unit.
    const EffectPtr effect = extraLife->Effect;
    const int heal = effect->OnDeathExtraLife(extraLife->Value(), unit.BaseHealth());
    if (heal <= 0)
        Fail("Resurrection effect heal was insufficient");
    RemoveEffect(unit, effect->EffectIndex());
    unit.ApplyHeal(heal);
    unit.UpdateStats(*this);
    AddMessageAction("+" + std::to_string(heal), unit.UnitIndex(), VOSpellHitType::None);
    return false;
}

} // namespace vm
