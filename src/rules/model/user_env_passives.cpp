/*
 * Sells passive upgrades per hero class and turns the bought steps into effects on heroes. The
 * shared state is _passiveUpgradesCounter, which holds the number of steps bought for a class. A
 * purchase goes through CanClassPassiveUpgrade, pays, stores the new counter and then rebuilds the
 * effects from it. The rebuild starts from the counters and the step table each time, so a changed
 * counter shows on the heroes after the next UpdateHeroesPassiveEffects.
 */
#include "kit/quorvane.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm {
namespace {

// Steps count from 1. A null result means the table has no such step for the class, which is how
// the end of the upgrades is noticed.
const VOHeroPassiveUpgrade* StepRow(std::string_view heroClass, int step) {
    return Conf::HeroPassiveUpgrades.Find(RowKey(heroClass, step));
}

} // namespace

// Takes the number of the step to be bought, not the number already owned. An empty result means
// no price is listed, and CanClassPassiveUpgrade treats that as an error.
UserEnv::Costs UserEnv::GetClassPassiveUpgradesCost(int puCounter) {
    const std::pair<int, int>* cost = References::CLASS_PASSIVE_UPGRADES_COST.Find(puCounter);
    if (!cost)
        return {};
    return {VOCost(VOCost::TokenHero, cost->first), VOCost(VOCost::MagicDust, cost->second)};
}

// Checks the next step without changing anything and stops at the first failure, so the order
// decides which error the player sees. newCounter and costs are filled in on failure too. A class
// without a counter is offered step 1.
PassiveUpgradeCheck UserEnv::CanClassPassiveUpgrade(std::string_view heroClass) const {
    PassiveUpgradeCheck check;
    const int* counter = _passiveUpgradesCounter.Find(heroClass);
    check.newCounter = (counter ? *counter : 0) + 1;
    check.costs = GetClassPassiveUpgradesCost(check.newCounter);
    // Writes into check by reference and returns a copy of it, so each check can leave with one
    // return.
    const auto fail = [&](std::string key, std::string debug) {
        check.errorKey = std::move(key);
        check.debugStr = std::move(debug);
        return check;
    };
    const int n = check.newCounter;
    const BarracksEnv* barracks = PlayerLinks::Get().Barracks;
    if (!barracks || !barracks->IsUnlockedClass(heroClass))
        return fail("class_passive_upgrade_err_locked_hero",
                    fmt::format("cannot upgrade locked class, heroClass: '{}', newCounter: '{}'", heroClass, n));
    if (HeroLevel <= 0)
        return fail("class_passive_upgrade_err_small_user_level",
                    fmt::format("user level: {}, min required: {}, heroClass: '{}', newCounter: '{}'", HeroLevel, 1,
                                heroClass, n));
    // Three steps open per user level. At level 1, step 3 passes since 2 / 3 is 0, while step 4
    // fails since 3 / 3 is 1.
    if ((n - 1) / 3 >= HeroLevel)
        return fail(class_passive_upgrade_err_required_user_level,
                    fmt::format("user level: {}, requiredUserLevel: {}, (newCounter: {}, availableCells: {}), "
                                "heroClass: '{}', newCounter: '{}'",
                                HeroLevel, GetClassPassiveUpgradeRequiredUserLevel(n), n,
                                GetClassPassiveUpgradeAvailableCells(), heroClass, n));
    if (!StepRow(heroClass, n))
        return fail("hero_passive_upgrade_err_null_next_data",
                    fmt::format("not found newData, heroClass: '{}', newCounter: '{}'", heroClass, n));
    // A step that the price table lacks would be free.
    if (check.costs.empty())
        return fail("hero_passive_upgrade_err_null_next_data",
                    fmt::format("not found price, heroClass: '{}', newCounter: '{}'", heroClass, n));
    // The first cost that cannot be paid names the error key, so if both fall short the hero
    // tokens are reported.
    for (const VOCost& cost : check.costs)
        if (!CheckCost(cost))
            return fail("lb_not_enough_" + cost.Kind, fmt::format("failed CheckCost ({}:{}), heroClass: '{}', "
                                                                  "newCounter: '{}'",
                                                                  cost.Kind, cost.Count(), heroClass, n));
    check.ok = true;
    return check;
}

// Repeats the full check itself, so a caller's earlier result is not relied on, and fails before
// anything is spent.
void UserEnv::PerformClassPassiveUpgrade(std::string heroClass) {
    const PassiveUpgradeCheck check = CanClassPassiveUpgrade(heroClass);
    if (!check.ok)
        Fail("PerformHeroPassiveUpgrade: cannot upgrade, ErrorKey: '{}', DebugStr: '{}'", check.errorKey,
             check.debugStr);
    ChangeCost(check.costs, true);
    // Must precede UpdateHeroesPassiveEffects, which reads this counter; otherwise the step just
    // paid for would be left out.
    _passiveUpgradesCounter[heroClass] = check.newCounter;
    PlayerLinks::RequestSave(SaveProgress::None);
    PlayerLinks::Fact("BarracksEnv", "HeroPassiveUpgrade",
                      {{"heroClass", heroClass}, {"newCounter", std::to_string(check.newCounter)}});
    UpdateHeroesPassiveEffects();
    if (const auto& update = PlayerLinks::Get().UpdatePowerLevel)
        update();
    // Raised last, so listeners find the counter and the hero effects already updated.
    ClassPassiveUpgraded(heroClass);
}

int UserEnv::GetClassPassiveUpgradeAvailableCells() const {
    return HeroLevel * 3;
}

// The inverse of the available cells: steps 4 to 6 need level 2, because (6 - 1) / 3 + 1 is 2, and
// step 7 needs level 3. Valid for counters from 1.
int UserEnv::GetClassPassiveUpgradeRequiredUserLevel(int passiveUpgradesCounter) {
    return (passiveUpgradesCounter - 1) / 3 + 1;
}

// Bundles pointers to live data, not copies, so the result must not outlive the barracks or this
// object.
Deps_UpdateHeroesPassives UserEnv::CreateDeps() const {
    const BarracksEnv& barracks = Require(PlayerLinks::Get().Barracks, "The barracks");
    return {&barracks.Heroes, &_passiveUpgradesCounter, PlayerLinks::Get().Blessing};
}

void UserEnv::UpdateHeroesPassiveEffects() const {
    UpdateHeroesPassiveEffects(CreateDeps());
}

// Gathers the rows of bought steps in one pass over the heroes, then applies them in a second. Two
// passes are needed because a hero visited late can add a row that earlier heroes must receive
// too. With customHero, that hero alone is changed, though the rows still come from deps.
void UserEnv::UpdateHeroesPassiveEffects(const Deps_UpdateHeroesPassives& deps, Hero* customHero) {
    const HeroMap& heroes = Require(deps.Heroes, "The heroes");
    const PassiveCounters& counters = Require(deps.PassiveUpgradesCounter, "The passive counters");
    OrderedMap<std::string, std::vector<const VOHeroPassiveUpgrade*>> own;
    std::vector<const VOHeroPassiveUpgrade*> forAll;
    std::vector<std::string> countedClasses;
    for (const auto& [kind, hero] : heroes) {
        auto& rows = own[kind];
        const std::string heroClass = hero->HeroData ? hero->HeroData->Class : Conf::GetHeroClass(kind);
        // Every sixth step of a class goes to all heroes once, however many heroes share the class.
        const bool firstOfClass = !Contains(countedClasses, heroClass);
        countedClasses.push_back(heroClass);
        const int* count = counters.Find(heroClass);
        // A class without a counter contributes no rows.
        for (int step = 1; count && step <= *count; ++step) {
            const VOHeroPassiveUpgrade& row =
                Require(StepRow(heroClass, step), fmt::format("The passive step {} of {}", step, heroClass));
            if (!IsClassPassiveEffectForAll(step))
                rows.push_back(&row);
            else if (firstOfClass)
                forAll.push_back(&row);
        }
    }
    // Builds the complete effect list and hands it over in one call: own rows first, then the
    // shared ones. A customHero whose kind is not among the heroes has no own rows and gets the
    // shared ones alone. Rows that yield no effect are dropped.
    const auto apply = [&](Hero& hero) {
        EffectList effects;
        const auto* rows = own.Find(hero.Kind);
        for (const auto* list : {rows, static_cast<const std::vector<const VOHeroPassiveUpgrade*>*>(&forAll)})
            if (list)
                for (const VOHeroPassiveUpgrade* row : *list)
                    if (EffectPtr effect = CombatHelper::CreateEffect(row->Effect, false))
                        effects.push_back(std::move(effect));
        hero.PassiveEffectsController.CalcUnitEffects(effects);
    };
    if (customHero) {
        apply(*customHero);
        return;
    }
    for (const auto& [kind, hero] : heroes)
        apply(*hero);
}

// Raises a class counter to the highest old counter among its heroes and never lowers it. Effects
// are not rebuilt here.
void UserEnv::CheckAndSendReportOnPassiveUpgradesDesync() {
    const BarracksEnv& barracks = Require(PlayerLinks::Get().Barracks, "The barracks");
    for (const auto& [kind, hero] : barracks.Heroes) {
        const std::string& heroClass = Conf::GetHeroClass(kind);
        // The reference creates a zero counter for a class that had none. Heroes of the same class
        // share it: with counter 2 and old values 5 then 4, the first raises it to 5 and the
        // second is skipped.
        int& counter = _passiveUpgradesCounter[heroClass];
        if (hero->OLD_passiveUpgradesCounter <= counter)
            continue;
        Quorvane::ReportError(
            "CheckAndSendReportOnPassiveUpgradesDesync",
            fmt::format("{}=/={} for {}/{}", hero->OLD_passiveUpgradesCounter, counter, kind, heroClass));
        // Assigned after the report, which prints both differing values.
        counter = hero->OLD_passiveUpgradesCounter;
    }
}

} // namespace vm
