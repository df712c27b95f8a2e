#pragma once

#include "rules/model/hero.h"

#include <string>
#include <string_view>
#include <vector>

namespace vm {

class BarracksEnv;
class UserEnv;

/// Why a barracks action was refused; None when it was done.
enum class BarracksRefusal {
    None,
    NotForClass,
    NotEnoughResources,
    TopLevel,
    BottomLevel,
    NoItem,
    NotEnoughCards,
    LockedHero,
    SoonInGame,
    AlreadyOwned,
};

/// What the select button of the hero on view offers.
enum class HeroChoice { Soon, Selected, Buy, Locked, Select };

/// The language key that tells the player why an action was refused.
std::string_view RefusalKey(BarracksRefusal refusal);

/// The items of that type that the hero may wear, by order of arrival.
std::vector<EquipmentPtr> WearableItems(const BarracksEnv& barracks, std::string_view heroKind, EquipmentType type);

/// Puts the item on the hero in its slot and rebuilds the hero's effects. Items of another class are refused.
BarracksRefusal EquipItem(Hero& hero, const EquipmentPtr& item);

/// Raises the item one level if the player can pay, then rebuilds the effects of all who wear it.
BarracksRefusal UpgradeItem(UserEnv& user, const BarracksEnv& barracks, const EquipmentPtr& item);

/// Lowers the item one level, refunds that level's price and rebuilds the effects of all who wear it.
BarracksRefusal DowngradeItem(UserEnv& user, const BarracksEnv& barracks, const EquipmentPtr& item);

/// The heroes in the barracks' order: the unlocked first, each group in the collection's order.
std::vector<std::string> SortedHeroes(const BarracksEnv& barracks);

/// What the player may do with the hero on view.
HeroChoice ChoiceFor(const UserEnv& user, const BarracksEnv& barracks, std::string_view heroKind);

/// Pays the hero's price and records it as bought. A hero that is coming, owned or free is refused.
BarracksRefusal BuyHero(UserEnv& user, const BarracksEnv& barracks, const std::string& heroKind);

/// The hero cards that the next level asks for, 0 at the top level.
int CardsForNextLevel(const Hero& hero);

/// Spends the hero's own cards on its next level.
BarracksRefusal LevelUpHero(UserEnv& user, Hero& hero);

} // namespace vm
