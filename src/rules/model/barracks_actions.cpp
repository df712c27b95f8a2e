/*
 * Carries out what the player asks of heroes and items, and answers the ordinary obstacles with a
 * BarracksRefusal that RefusalKey turns into a text key. The functions keep no state of their own:
 * they read Conf and work on the UserEnv, BarracksEnv and Hero passed in. Conditions on the item
 * or hero are tested before anything changes; then comes the payment or change, and for items the
 * rebuilding of the wearers' effects. ChoiceFor is the one judgement on whether a hero can be had,
 * and BuyHero acts on its answer.
 */
#include "rules/model/barracks_actions.h"

#include "base/error.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/user_env.h"

namespace vm {

std::string_view RefusalKey(BarracksRefusal refusal) {
    switch (refusal) {
    case BarracksRefusal::None:
        return {};
    case BarracksRefusal::NotForClass:
        return "barracks_not_for_class";
    case BarracksRefusal::NotEnoughResources:
        return "barracks_not_enough";
    case BarracksRefusal::TopLevel:
        return "barracks_top_level";
    case BarracksRefusal::BottomLevel:
        return "barracks_bottom_level";
    case BarracksRefusal::NoItem:
        return "barracks_no_item";
    case BarracksRefusal::NotEnoughCards:
        return "barracks_not_enough_cards";
    case BarracksRefusal::LockedHero:
        return "lb_closed_hero";
    case BarracksRefusal::SoonInGame:
        return "bt_soongame";
    case BarracksRefusal::AlreadyOwned:
        return "barracks_already_owned";
    }
    // Reached by a value that is none of the enumerators; it gives an empty key, as None does.
    return {};
}

std::vector<EquipmentPtr> WearableItems(const BarracksEnv& barracks, std::string_view heroKind, EquipmentType type) {
    std::vector<EquipmentPtr> items;
    // The map runs by rising index, which gives the order of arrival without a sort.
    for (const auto& [index, item] : barracks.EquipmentsByIndex)
        if (item && item->Type == type && BarracksEnv::CanUseItem(*item, heroKind))
            items.push_back(item);
    return items;
}

BarracksRefusal EquipItem(Hero& hero, const EquipmentPtr& item) {
    if (!item)
        return BarracksRefusal::NoItem;
    if (!BarracksEnv::CanUseItem(*item, hero.Kind))
        return BarracksRefusal::NotForClass;
    hero.EquipItem(item);
    hero.UpdateSpecialEffects();
    return BarracksRefusal::None;
}

BarracksRefusal UpgradeItem(UserEnv& user, const BarracksEnv& barracks, const EquipmentPtr& item) {
    if (!item)
        return BarracksRefusal::NoItem;
    if (item->Level >= References::MaxEquipmentLevel)
        return BarracksRefusal::TopLevel;
    // Kept so that the handler below can tell a refused payment from a failure after the level has
    // moved.
    const int before = item->Level;
    try {
        user.PayEquipmentUpgrade(item->ItemIndex());
    } catch (const std::exception&) {
        // Nothing was paid and the level stands.
        if (item->Level == before)
            return BarracksRefusal::NotEnoughResources;
        // The level has already changed, say from 4 to 5, so a lack of resources is not the cause
        // and the exception goes on to the caller.
        throw;
    }
    barracks.RefreshOwners(*item);
    return BarracksRefusal::None;
}

BarracksRefusal DowngradeItem(UserEnv& user, const BarracksEnv& barracks, const EquipmentPtr& item) {
    if (!item)
        return BarracksRefusal::NoItem;
    if (item->Level <= 1)
        return BarracksRefusal::BottomLevel;
    user.DowngradeEquipment(*item, true);
    // A worn item must not keep its old level's effects.
    barracks.RefreshOwners(*item);
    return BarracksRefusal::None;
}

std::vector<std::string> SortedHeroes(const BarracksEnv& barracks) {
    std::vector<std::string> unlocked, locked;
    for (const auto& [kind, hero] : barracks.Heroes)
        (barracks.IsUnlockedHero(kind) ? unlocked : locked).push_back(kind);
    // Both lists were filled in one pass over Heroes, so appending keeps that order within each
    // group: A locked, B unlocked, C locked gives B, A, C.
    unlocked.insert(unlocked.end(), locked.begin(), locked.end());
    return unlocked;
}

HeroChoice ChoiceFor(const UserEnv& user, const BarracksEnv& barracks, std::string_view heroKind) {
    const VOHeroRequirements& row =
        Require(Conf::GetHeroRequirements(heroKind), fmt::format("The requirements of {}", heroKind));
    if (row.SoonInGame)
        return HeroChoice::Soon;
    if (user.HeroKind == heroKind)
        return HeroChoice::Selected;
    // A hero neither paid for nor unlocked by its requirement can be bought if its price type is
    // Default and a price is set. With another price type, or no price, it stays Locked.
    if (!user.CheckPaidHero(heroKind) && !barracks.CheckHeroRequirements(row))
        return row.PriceType == VOShopItemPriceType::Default && row.Price ? HeroChoice::Buy : HeroChoice::Locked;
    return HeroChoice::Select;
}

BarracksRefusal BuyHero(UserEnv& user, const BarracksEnv& barracks, const std::string& heroKind) {
    switch (ChoiceFor(user, barracks, heroKind)) {
    case HeroChoice::Soon:
        return BarracksRefusal::SoonInGame;
    case HeroChoice::Locked:
        return BarracksRefusal::LockedHero;
    case HeroChoice::Selected:
    case HeroChoice::Select:
        return BarracksRefusal::AlreadyOwned;
    case HeroChoice::Buy:
        break;
    }
    // ChoiceFor has read this same row and gives Buy only when Price is set, so both dereferences
    // rest on the switch above.
    const VOHeroRequirements& row = *Conf::GetHeroRequirements(heroKind);
    return user.BuyHero(heroKind, *row.Price) ? BarracksRefusal::None : BarracksRefusal::NotEnoughResources;
}

int CardsForNextLevel(const Hero& hero) {
    // A hero at level 3 looks for the row of level 4. With no such row the loop runs out and the
    // answer is 0.
    for (const VOHeroUpgrade* row : Conf::GetHeroUpgradesData(hero.Kind))
        if (row->Level == hero.Level + 1)
            return row->Card;
    return 0;
}

BarracksRefusal LevelUpHero(UserEnv& user, Hero& hero) {
    const VOHeroUpgrade* next = nullptr;
    for (const VOHeroUpgrade* row : Conf::GetHeroUpgradesData(hero.Kind))
        if (row->Level == hero.Level + 1) {
            next = row;
            break;
        }
    if (!next)
        return BarracksRefusal::TopLevel;
    // Checked ahead of ChangeCost so that a refusal leaves both cards and level as they were. The
    // hero's kind doubles as the name of its card currency.
    if (!user.CheckCost(hero.Kind, next->Card))
        return BarracksRefusal::NotEnoughCards;
    user.ChangeCost({VOCost(hero.Kind, next->Card)}, true);
    hero.LevelUpHero();
    return BarracksRefusal::None;
}

} // namespace vm
