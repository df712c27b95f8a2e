/*
 * Spends what a player has won, either greedily for one hero or along a fixed script of tutorial
 * purchases. Both routes change the same user, barracks and castle in place, so a purchase sees
 * what the earlier ones left to pay with. SpendOnHero works from the castle down to single
 * upgrades, and gear is chosen before anything is paid to improve it. SpendAsTutorial picks its
 * purchases by the number of the won map and expects the items it names to be in the barracks.
 */
#include "rules/combat/control/bot_spending.h"

#include "rules/config/conf.h"
#include "rules/config/equipment.h"
#include "rules/config/player_records.h"
#include "rules/game_rules.h"
#include "rules/model/barracks_actions.h"
#include "rules/model/barracks_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/castle_upgrades.h"
#include "rules/model/hero.h"
#include "rules/model/level_entry.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"

#include <exception>

namespace vm::bot_spending {
namespace {

// Takes every level the hero's cards can pay for in one walk over the upgrade rows. Several levels
// in one call depend on the rows coming in rising order, because a row that was passed over is not
// looked at again.
void LevelHero(UserEnv& user, Hero& hero, const std::string& heroKind) {
    for (const VOHeroUpgrade* upgrade : Conf::GetHeroUpgradesData(heroKind)) {
        // Only the row just above the current level counts. At level 3 the rows up to 3 are
        // skipped and row 4 is taken if the cards suffice; the hero is then level 4, so row 5
        // matches next. If row 4 is too dear, the level stays 3 and no later row can match.
        if (upgrade->Level != hero.Level + 1 || user.GetCost(heroKind) < upgrade->Card)
            continue;
        user.ChangeCost(heroKind, upgrade->Card, true);
        hero.LevelUpHero();
    }
}

// Picks each slot's item by Power alone. The strict comparison keeps the first of several equally
// strong items, and a slot with no usable item is left as it was.
void WearStrongest(BarracksEnv& barracks, Hero& hero, const std::string& heroKind) {
    for (EquipmentType type : Hero::allEquipmentTypes) {
        EquipmentPtr best;
        for (const EquipmentPtr& item : barracks.Equipments.ValueOr(type))
            if (BarracksEnv::CanUseItem(*item, heroKind) && (!best || item->Power() > best->Power()))
                best = item;
        if (best)
            hero.EquipItem(best);
    }
}

/// As in the library: the shards are there and the next level's requirement is met.
bool CanRaiseCard(const UserEnv& user, const std::string& kind) {
    if (!user.IsShowUpgradeIcon(kind))
        return false;
    // A card with no stored level counts as level 1, so its next row is level 2. When the table
    // has no such row, next is null and the card cannot be raised.
    const int* level = user.SpellLevels.Find(kind);
    const VOCombatPlayerSpell* next = Conf::GetCombatPlayerSpell(kind, (level ? *level : 1) + 1);
    return next && PlayerLinks::Check(next->Requirement);
}

/// One step of each deck card and worn item in turn, so that the dust is spread rather than sunk into one.
void UpgradeInTurn(UserEnv& user, Hero& hero, const std::string& heroKind) {
    // Rounds go on until one passes in which nothing was paid; a single success, card or item,
    // earns another round.
    for (bool paid = true; paid;) {
        paid = false;
        for (const DeckSpell& card : user.GetSelectedSpellsOrDefault(heroKind)) {
            if (!CanRaiseCard(user, card.kind))
                continue;
            // Payment is tried rather than checked beforehand. The flag is set after the call, so
            // an upgrade that throws does not count as progress and cannot keep the loop alive.
            try {
                user.UpgradeSpell(card.kind);
                paid = true;
            } catch (const std::exception&) {
                // Short of dust: the equipment may still be affordable.
            }
        }
        for (const EquipmentPtr& item : hero.GetEquipments()) {
            try {
                user.PayEquipmentUpgrade(item->ItemIndex());
                paid = true;
            } catch (const std::exception&) {
                // Short of dust or metal for this one.
            }
        }
    }
}

/// One level of the building, finished at once as the tutorial's free speed-up does.
void RaiseBuilding(UserEnv& user, CastleEnv& castle, std::string_view kind) {
    // The building must exist in the castle, since the result is dereferenced unchecked.
    Building& building = *castle.GetBuilding(kind);
    const double now = GameRules::GameTime();
    // The four steps go in this order on one time stamp: start, shorten the wait, let the timer be
    // checked, then complete.
    castle_rules::StartUpgradeBuilding(user, building, now);
    castle_rules::SpeedupUpgradeForFree(building, 1e9, now);
    castle_rules::CheckUpgradeTime(building, now);
    castle_rules::CompleteUpgrade(building, now);
}

} // namespace

void BuildCastle(UserEnv& user, CastleEnv& castle) {
    const double now = GameRules::GameTime();
    // A pass raises each building by one level at most. The list is walked again after any
    // success, because a finished building or the resources left may change the answer for the
    // others; the loop ends with a pass that raises none.
    for (bool built = true; built;) {
        built = false;
        for (const BuildingPtr& building : castle.BuildingList()) {
            if (!castle_rules::CanUpgradeBuilding(user, *building))
                continue;
            castle_rules::StartUpgradeBuilding(user, *building, now);
            castle_rules::SpeedupUpgradeForFree(*building, 1e9, now);
            castle_rules::CheckUpgradeTime(*building, now);
            castle_rules::CompleteUpgrade(*building, now);
            built = true;
        }
    }
}

void SpendOnHero(UserEnv& user, BarracksEnv& barracks, CastleEnv& castle, const std::string& heroKind) {
    BuildCastle(user, castle);
    Hero& hero = barracks.GetHero(heroKind);
    LevelHero(user, hero, heroKind);
    const std::string heroClass = Conf::GetHeroClass(heroKind);
    while (user.CanClassPassiveUpgrade(heroClass).ok)
        user.PerformClassPassiveUpgrade(heroClass);
    // This must come before UpgradeInTurn, which pays for the items the hero wears at that moment.
    WearStrongest(barracks, hero, heroKind);
    UpgradeInTurn(user, hero, heroKind);
    hero.UpdateSpecialEffects();
}

// Nothing is caught here, unlike in UpgradeInTurn: an exception from one purchase reaches the
// caller, and the earlier purchases of that case stay made.
void SpendAsTutorial(UserEnv& user, BarracksEnv& barracks, CastleEnv& castle, int wonMapId) {
    Hero& knight = barracks.GetHero("hr_knight");
    switch (wonMapId) {
    case 1: {
        RaiseBuilding(user, castle, "bl_camp");
        // Throws if the barracks hold no dagger.
        const EquipmentPtr dagger = barracks.GetEquipments("wp_dagger").at(0);
        EquipItem(knight, dagger);
        UpgradeItem(user, barracks, dagger);
        break;
    }
    case 2:
        ClaimMapChestReward(user, 2, CombatDifficulty::Normal);
        RaiseBuilding(user, castle, "bl_library");
        user.UpgradeSpell("sp_attack");
        user.SelectSpell("hr_knight", 0, "sp_icearrow");
        break;
    case 3: {
        RaiseBuilding(user, castle, "bl_forge");
        // Gathers the first three daggers that were never fused, so one already fused is not used
        // up. With fewer than three the shorter list is passed on as it is.
        std::vector<int> daggers;
        for (const EquipmentPtr& item : barracks.GetEquipments("wp_dagger"))
            if (item->Fusion == 0 && daggers.size() < 3)
                daggers.push_back(item->ItemIndex());
        user.FuseEquipment(daggers);
        LevelUpHero(user, knight);
        user.PerformClassPassiveUpgrade(Conf::GetHeroClass("hr_knight"));
        break;
    }
    case 4:
        RaiseBuilding(user, castle, "bl_forge");
        barracks.DismantleEquipment({barracks.GetEquipments("bt_wayfarer").at(0)->ItemIndex()});
        user.ForgeEquipment(ForgingType::Random, EquipmentType::Helmet, TRarity::Rare);
        break;
    case 5: {
        RaiseBuilding(user, castle, "bl_camp");
        user.SetHeroKind("hr_mage");
        // The tutorial's choice of the mage puts on her what she may wear of the knight's.
        Hero& mage = barracks.GetHero("hr_mage");
        for (const EquipmentPtr& item : knight.GetEquipments())
            if (item && BarracksEnv::CanUseItem(*item, mage.Kind))
                mage.EquipItem(item);
        // Comes after the whole set is on, so that one refresh covers all the items.
        mage.UpdateSpecialEffects();
        break;
    }
    default:
        break;
    }
}

} // namespace vm::bot_spending
