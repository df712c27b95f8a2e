/*
 * Prepares what a hero's level-up list displays: a text for each configured level, whether the
 * next level can be paid for, and how each cell looks. BuildLevelUpPanel walks the config rows in
 * order and asks GetHeroUpgradeString for each text. The finished panel feeds LastPassiveText, and
 * its entries go one at a time to CellStateOf along with the hero's level. LevelUpTotalsOf stands
 * apart from the panel and sums the hero's own level-up effects.
 */
#include "rules/model/hero_level_up.h"

#include "base/error.h"
#include "kit/lang.h"
#include "rules/combat/effects/base_effect.h"
#include "rules/combat/spells/spell_card_data.h"
#include "rules/config/conf.h"
#include "rules/model/barracks_actions.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"

namespace vm {

std::string GetHeroUpgradeString(const HeroUpgrade& upgrade, const std::string& heroKind,
                                 const IReadOnlyCombatUnit& fighter) {
    switch (upgrade.Variant) {
    case HeroUpgradeVariant::Active: {
        const VOCombatPlayerActiveSpell& spell =
            Require(Conf::GetCombatPlayerActiveSpell(heroKind + "_active", upgrade.IntValue),
                    fmt::format("The active ability of {} at level {}", heroKind, upgrade.IntValue));
        return SpellCardData::CreateHint(fighter, spell);
    }
    case HeroUpgradeVariant::Passive:
        return Lang::GetString("lb_passive_ability_" + heroKind);
    case HeroUpgradeVariant::Class:
        // Class bonuses are looked up one level above the stored value, so an IntValue of 0 reads
        // the record of level 1.
        return LangHelper::GetClassBonus(
            Require(Conf::GetClassBonus(heroKind, upgrade.IntValue + 1),
                    fmt::format("The class bonus of {} at level {}", heroKind, upgrade.IntValue + 1)));
    case HeroUpgradeVariant::Effect:
        return Require(upgrade.Effect, "The level's effect").GetEffectDescription(&fighter);
    }
    throw std::invalid_argument(fmt::format("upgrade variant: {}", static_cast<int>(upgrade.Variant)));
}

LevelUpPanelData BuildLevelUpPanel(const UserEnv& user, const Hero& hero, const IReadOnlyCombatUnit& fighter) {
    // The panel keeps the hero's address, not a copy, so the hero must outlive it.
    LevelUpPanelData data{.Hero = &hero};
    const std::vector<const VOHeroUpgrade*> rows = Conf::GetHeroUpgradesData(hero.Kind);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const VOHeroUpgrade& row = *rows[i];
        // The chain links each level to the row after it, whatever the first level's number.
        data.BenefitData.push_back({.Hero = hero.Kind,
                                    .BenefitText = GetHeroUpgradeString(row.Upgrade, hero.Kind, fighter),
                                    .Level = row.Level,
                                    .HasNext = i + 1 < rows.size(),
                                    .HasPrevious = row.Level > 1,
                                    .Variant = row.Upgrade.Variant});
    }
    const int needed = CardsForNextLevel(hero);
    // A need of 0 cards short-circuits the test, so the player's stock is not consulted then.
    data.CanUpgrade = needed == 0 || user.CheckCost(hero.Kind, needed);
    return data;
}

std::string LastPassiveText(const LevelUpPanelData& data) {
    // Walking backwards makes the first passive met the last one in table order.
    for (auto it = data.BenefitData.rbegin(); it != data.BenefitData.rend(); ++it)
        if (it->Variant == HeroUpgradeVariant::Passive)
            return it->BenefitText;
    return {};
}

LevelUpCellState CellStateOf(const LevelUpBenefitData& entry, int currentLevel, bool canUpgrade) {
    LevelUpCellState state;
    // At level 3 with the cost covered, entry 4 is upgradable and entry 5 locked; without the
    // cards, entry 4 is locked too.
    state.upgradable = canUpgrade && entry.Level == currentLevel + 1;
    state.reached = entry.Level <= currentLevel;
    state.locked = !state.reached && !state.upgradable;
    state.topChain = entry.HasPrevious;
    state.bottomChain = entry.HasNext;
    state.topChainFill = state.reached || state.upgradable;
    // The lower link is filled when the next level's cell fills its upper one, so both halves of a
    // joint agree. At level 3, entry 2 is filled below, while entry 3 is filled below only if
    // level 4 can be paid.
    state.bottomChainFill = entry.Level < currentLevel || (canUpgrade && entry.Level == currentLevel);
    return state;
}

LevelUpTotals LevelUpTotalsOf(const Hero& hero) {
    LevelUpTotals totals;
    for (const EffectPtr& effect : hero.LevelUpEffects()) {
        // Percents are added, not compounded: effects of 5 and 10 total 15.
        totals.health += effect->MechanicValue(EffectMechanic::ModifyMaxHealth);
        totals.damage += effect->MechanicValue(EffectMechanic::ModifyDamage);
        totals.magic += effect->MechanicValue(EffectMechanic::ModifyMagick);
        totals.defence += effect->MechanicValue(EffectMechanic::ModifyDefence);
    }
    return totals;
}

} // namespace vm
