/*
 * Computes a hero's six shown stats and how a gear swap or a level-up would change them.
 * HeroStatTotals adds base record, equipment and passives, then applies the percent bonuses
 * gathered by Bonus. HeroStatsChange runs it twice over the same base record, once for the hero
 * and once for an altered clone, and reports the differences as rows.
 */
#include "rules/model/hero_stats.h"

#include "rules/combat/effects/effect_mechanic.h"
#include "rules/config/player_records.h"
#include "rules/config/references.h"
#include "rules/model/blessing_env.h"
#include "rules/util/utils.h"

namespace vm {

namespace {

// Bonuses that hang on a state of the fight (health, held spheres) are left out: the totals are what a fight starts
// with, as the fight itself counts them.
int Bonus(const Hero& hero, const BlessingEnv* blessing, EffectMechanic mechanic) {
    // Without a blessing the camp share is 0 and the hero's own bonuses still count.
    const int camp = blessing ? blessing->CampBlessing.GetUnconditionalMechanicValue(mechanic) : 0;
    return camp + hero.GetUnconditionalStatMechanicBonus(mechanic);
}

float WithPercent(const Hero& hero, const BlessingEnv* blessing, int sum, EffectMechanic mechanic) {
    // Camp and hero percents are joined first and applied once to the whole sum, so 5 and 10 act
    // as 15 and do not compound.
    return static_cast<float>(sum + Utils::ValueOfPercent(sum, Bonus(hero, blessing, mechanic)));
}

float BaseValue(const VOHero* data, int VOHero::* field) {
    return data ? static_cast<float>(data->*field) : 0.f;
}

} // namespace

HeroStatValues HeroStatTotals(const Hero& hero, const VOHero& base, const BlessingEnv* blessing) {
    using M = EffectMechanic;
    HeroStatValues totals;
    totals[HeroStatKind::Health] = WithPercent(
        hero, blessing, base.Health + hero.TotalEquipmentHealth() + hero.GetPassiveEffectValue(M::HealthPassive),
        M::ModifyMaxHealth);
    totals[HeroStatKind::Damage] = WithPercent(
        hero, blessing, base.Damage + hero.TotalEquipmentDamage() + hero.GetPassiveEffectValue(M::DamagePassive),
        M::ModifyDamage);
    totals[HeroStatKind::Magic] = WithPercent(hero, blessing,
                                              base.DamageMagicK + hero.TotalEquipmentMagickDamage() +
                                                  hero.GetPassiveEffectValue(M::MagickPassive),
                                              M::ModifyMagick);
    totals[HeroStatKind::Armor] = WithPercent(
        hero, blessing, base.Defence + hero.TotalEquipmentArmor() + hero.GetPassiveEffectValue(M::DefencePassive),
        M::ModifyDefence);
    // For the two crit stats the bonuses are added as plain points, unlike the four stats above,
    // where they scale the sum.
    const float critChance = hero.TotalEquipmentCriticalChance() + static_cast<float>(base.CriticalChance) +
                             static_cast<float>(hero.GetPassiveEffectValue(M::CritChancePassive)) +
                             static_cast<float>(Bonus(hero, blessing, M::ModifyCritChance));
    // The cap is applied after everything is summed, and to the chance alone. A swap between two
    // totals that both pass the cap therefore shows a change of 0.
    totals[HeroStatKind::CritChance] = std::min(critChance, static_cast<float>(References::MECHANICS_PERCENT_CAP));
    totals[HeroStatKind::CritDamage] = hero.TotalEquipmentCriticalDamage() + static_cast<float>(base.CriticalDamage) +
                                       static_cast<float>(hero.GetPassiveEffectValue(M::CritDamagePassive)) +
                                       static_cast<float>(Bonus(hero, blessing, M::ModifyCritDamage));
    return totals;
}

std::array<HeroStatRow, 6> HeroStatsChange(const Hero& hero, const EquipmentPtr& remove, const EquipmentPtr& add,
                                           const HeroStatsCustomArgs& args, const Deps_UpdateHeroesPassives& deps) {
    const HeroPtr after = hero.Clone(deps);
    // The old item comes off before the new one goes on, and either may be null to skip its step.
    // Special effects are refreshed last, once the clone wears its final gear.
    if (remove)
        after->RemoveItemByType(remove->Type);
    if (add)
        after->EquipItem(add);
    after->UpdateSpecialEffects();
    // An override record wins over the hero's own, and the same record serves both totals, so the
    // swap's change comes from the hero's state alone.
    const VOHero* base = args.OverrideHeroData ? args.OverrideHeroData : hero.HeroData;
    if (!base)
        Fail("HeroStats: the hero {} has no level record", hero.Kind);
    const HeroStatValues before = HeroStatTotals(hero, *base, deps.BlessingEnv);
    const HeroStatValues then = HeroStatTotals(*after, *base, deps.BlessingEnv);
    // The order must match HeroStatKind, because the loop uses one index for both the field and
    // the kind.
    constexpr std::array<int VOHero::*, 6> Fields{&VOHero::Health,  &VOHero::Damage,         &VOHero::DamageMagicK,
                                                  &VOHero::Defence, &VOHero::CriticalChance, &VOHero::CriticalDamage};
    std::array<HeroStatRow, 6> rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto kind = static_cast<HeroStatKind>(i);
        // This part needs both records. With 100 in the old and 120 in the new, 20 is added to the
        // change as it stands, without percent bonuses.
        const float extra = args.OldHeroData && args.NewHeroData
                                ? BaseValue(args.NewHeroData, Fields[i]) - BaseValue(args.OldHeroData, Fields[i])
                                : 0.f;
        // The 100 goes into the shown value only, so a total of 50 reads 150 while its change
        // stays the same.
        const float shown = kind == HeroStatKind::CritDamage ? before[kind] + 100 : before[kind];
        rows[i] = {kind, shown, then[kind] - before[kind] + extra};
    }
    return rows;
}

float PowerFill(int current, int max) {
    // The test also keeps a zero or negative best out of the division.
    return max >= 1 ? static_cast<float>(current) / static_cast<float>(max) : 0.f;
}

} // namespace vm
