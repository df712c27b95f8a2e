// Healing through the fight's rules, which effects may block or double.
#include "kit/lang.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/util/utils.h"

namespace vm {

// A block is tested first and returns without touching health or stats. A percentage is turned
// into points of the current maximum before any doubling: 10 percent of 200 is 20, doubled to 40.
HealRecord CombatEnv::ApplyHeal(CombatUnit& target, int heal, bool isPercent) {
    HealRecord record{.TargetId = target.UnitIndex(), .Message = {}};
    if (target.HaveEffectMechanic(EffectMechanic::OnHealBlocked)) {
        record.Message = Lang::GetString("msg_block");
        return record;
    }
    if (isPercent) {
        if (heal < 1 || heal > 99)
            Fail("Wrong percentage: {}", heal);
        heal = Utils::ValueOfPercent(target.CurrentMaxHealth(), heal);
    }
    if (Utils::TestPercent(target.GetMechanicValue(EffectMechanic::OnHealDouble))) {
        // The message shows the amount ApplyHeal returns, not the amount asked for.
        const int healed = target.ApplyHeal(SaturatingMultiply(heal, 2));
        record.Message =
            Lang::GetPatternString("msg_heal_double", "__NAME__", target.Kind()) + "\n+" + std::to_string(healed);
    } else {
        record.Message = "+" + std::to_string(target.ApplyHeal(heal));
    }
    target.UpdateStats(*this);
    return record;
}

} // namespace vm
