#include "rules/combat/units/stat_gain.h"

#include "kit/lang.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/conf.h"
#include "rules/config/effect_desc.h"
#include "rules/util/utils.h"

#include "base/math.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace vm {
namespace {

struct PercentStat {
    EffectMechanic mechanic;
    /// Says a change of the stat in the words of the effects that raise it.
    const char* gain;
    int (CombatHero::*current)() const;
    int (CombatHero::*base)() const;
};

constexpr std::array PercentStats{
    PercentStat{EffectMechanic::ModifyMaxHealth, "lb_gain_health", &CombatHero::CurrentMaxHealth,
                &CombatHero::BaseHealth},
    PercentStat{EffectMechanic::ModifyDefence, "lb_gain_armor", &CombatHero::CurrentDefence, &CombatHero::BaseDefence},
    PercentStat{EffectMechanic::ModifyDamage, "lb_gain_damage", &CombatHero::CurrentDamage, &CombatHero::BaseDamage},
    PercentStat{EffectMechanic::ModifyMagick, "lb_gain_magick", &CombatHero::CurrentMagicDamage,
                &CombatHero::BaseMagicDamage},
};

} // namespace

int StatChangeAgainstBase(int current, int base) {
    if (base == 0)
        return 0;
    // Whole numbers all the way: 105 against 100 is 5, where a float quotient would give 4.
    return static_cast<int>(static_cast<long long>(current) * 100 / base) - 100;
}

std::vector<PercentStatGain> PercentStatGains(const CombatHero& hero, const CombatEffectDesc& desc) {
    std::vector<PercentStatGain> gains;
    const VOCombatEffect* row = Conf::GetCombatEffect(desc.Kind);
    if (!row || !CombatHelper::IsEffectKind(desc.Kind))
        return gains;
    // A mastery counts as much more as the hero's mastery effect says, as it will once taken.
    const bool scaled =
        row->Category == EffectCategory::Mastery && hero.CurrentMasteryEffect() != CombatHero::BaseMasteryEffect;
    for (const MechanicSource& source : CombatHelper::GetEffectFactory(desc.Kind).Mechanics) {
        const auto stat = std::ranges::find(PercentStats, source.Mechanic, &PercentStat::mechanic);
        if (stat == PercentStats.end() || source.Source == MechanicSource::From::OwnCell || source.Number < 0 ||
            static_cast<std::size_t>(source.Number) >= desc.Values.size())
            continue;
        const int offered = desc.Values[static_cast<std::size_t>(source.Number)];
        const int percent = scaled ? Utils::ValueOfPercent(offered, hero.CurrentMasteryEffect()) : offered;
        const int current = (hero.*stat->current)();
        const int base = (hero.*stat->base)();
        int added = Utils::ValueOfPercent(current, percent);
        if (row->IsNegative())
            added = -added;
        const int after = SaturatingAdd(current, added);
        gains.push_back({source.Mechanic, offered,
                         StatChangeAgainstBase(after, base) - StatChangeAgainstBase(current, base), base > 0});
    }
    return gains;
}

std::string PercentStatGainText(const CombatHero& hero, const CombatEffectDesc& desc) {
    std::string gains;
    for (const PercentStatGain& gain : PercentStatGains(hero, desc)) {
        // A stat of nothing shows no percent, yet the effect still counts where the stat is added, as defence is on
        // a shield: "+0%" would call the offer worthless.
        if (gain.Shown == gain.Offered || !gain.HasBase)
            continue;
        const auto stat = std::ranges::find(PercentStats, gain.Mechanic, &PercentStat::mechanic);
        if (!gains.empty())
            gains += ", ";
        gains += Lang::getReplaceString(stat->gain, "__VALUE__", fmt::format("{:+}", gain.Shown));
    }
    return gains.empty() ? gains : Lang::getReplaceString("lb_stat_gain_for_hero", "__VALUE__", gains);
}

} // namespace vm
