// What an enemy's hit does to the hero beyond the damage.
#include "rules/combat/engine/combat_env.h"
#include "rules/config/enemies.h"
#include "rules/model/user_env.h"

namespace vm {

std::string OnHitActionStealGold::ApplyAction(CombatEnv& combatEnv, CombatUnit& caster, CombatUnit& target, int) const {
    if (!target.IsHero())
        Fail("StealGold: incorrect target");
    UserEnv& user = combatEnv.User();
    const int stolen = std::max(0, std::min(goldValue, user.GetCost("gold")));
    user.ChangeCost("gold", stolen, true, true);
    // The percent heal refuses 100 and more, and by now the gold is gone: cap it instead.
    if (healPerGoldValue <= 0 || stolen <= 0)
        return {};
    return combatEnv.ApplyHeal(caster, HealPercent(stolen), true).Message;
}

std::string OnHitActionVampirism::ApplyAction(CombatEnv& combatEnv, CombatUnit& caster, CombatUnit& target,
                                              int value) const {
    if (!target.IsHero())
        Fail("Lifesteal: incorrect target");
    return combatEnv.ApplyHeal(caster, value, false).Message;
}

} // namespace vm
