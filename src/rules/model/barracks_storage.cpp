/*
 * Turns a hero's stored equipment into a sortable list and carries out wearing, upgrading,
 * downgrading and level transfer. CreateStorageEntries makes the entries from the inventory;
 * SortedStorage orders those same shared objects and writes their preview copies, so what it sets
 * is visible through the cache too. A refused equip or upgrade returns before anything changes.
 * UpgradeEquipment and DowngradeEquipment let UserEnv change the level first and then call
 * RefreshOwners, an order that wearers need to pick up the new level.
 */
#include "rules/model/barracks_storage.h"

#include "base/collections.h"
#include "base/error.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/user_env.h"

#include <stdexcept>

namespace vm {
namespace {

// Without an item or its config row the rarity counts as 0, which puts the entry behind those with
// a positive rarity.
int RowRarity(const EquipmentSlotData& data) {
    const EquipmentPtr& item = data.GetFakeOrRealSource();
    return item && item->EquipmentData ? static_cast<int>(item->EquipmentData->Rarity) : 0;
}

int RowLevel(const EquipmentSlotData& data) {
    const EquipmentPtr& item = data.GetFakeOrRealSource();
    return item && item->EquipmentData ? item->EquipmentData->Level : 0;
}

// The sign is reversed so that the larger value goes first: 5 against 3 gives -1, 3 against 5
// gives 1.
int Descending(int a, int b) {
    return a == b ? 0 : (a > b ? -1 : 1);
}

/// Steps 1, 4 and 5 of both orders around the order's own two keys.
int CompareWith(const EquipmentSlotData& a, const EquipmentSlotData& b, int (*first)(const EquipmentSlotData&),
                int (*second)(const EquipmentSlotData&)) {
    // Usability outranks both keys, so a usable item of the lowest rarity still precedes an
    // unusable one of the highest.
    if (a.CanUse != b.CanUse)
        return a.CanUse ? -1 : 1;
    if (const int c = Descending(first(a), first(b)))
        return c;
    if (const int c = Descending(second(a), second(b)))
        return c;
    // Fusion and Kind come from Source directly, so both entries need a non-null Source even when
    // a preview copy is set.
    if (const int c = Descending(a.Source->Fusion, b.Source->Fusion))
        return c;
    // Reversed as well: "b" against "a" compares positive and yields -1, so "b" goes first.
    const int kinds = a.Source->Kind.compare(b.Source->Kind);
    return kinds == 0 ? 0 : (kinds > 0 ? -1 : 1);
}

EquipmentPtr CopyAtLevel(const Equipment& item, int level) {
    // A copy, not a new item: a preview must not take an inventory index.
    auto copy = std::make_shared<Equipment>(item);
    // The copy still points at the row of the original level, so the row has to be looked up again
    // for the new one.
    copy->EquipmentData = Conf::GetEquipment(item.Type, item.Kind, level);
    // The row's own level wins when a row is found; otherwise the requested level is kept and the
    // copy has no row.
    copy->Level = copy->EquipmentData ? copy->EquipmentData->Level : level;
    return copy;
}

} // namespace

std::shared_ptr<EquipmentSlotData> EquipmentSlotData::FromEquipment(EquipmentPtr item, bool usingNow) {
    if (!item)
        return nullptr;
    // CanUse and IsNew keep their defaults here; CreateStorageEntries fills them in afterwards.
    auto data = std::make_shared<EquipmentSlotData>();
    data->Source = std::move(item);
    data->UsingNow = usingNow;
    return data;
}

int CompareByRarity(const EquipmentSlotData& a, const EquipmentSlotData& b) {
    return CompareWith(a, b, RowRarity, RowLevel);
}

int CompareByLevel(const EquipmentSlotData& a, const EquipmentSlotData& b) {
    return CompareWith(a, b, RowLevel, RowRarity);
}

namespace BarracksEquipSortingTypes {

Comparer GetComparer(std::string_view type) {
    if (type == Best)
        return CompareByRarity;
    if (type == Level)
        return CompareByLevel;
    throw std::out_of_range(fmt::format("type: {}", type));
}

std::string_view GetNextComparer(std::string_view type) {
    return type == Best ? Level : Best;
}

} // namespace BarracksEquipSortingTypes

std::vector<EquipmentSlotDataPtr> CreateStorageEntries(const BarracksEnv& barracks, const Hero& hero,
                                                       EquipmentType type) {
    std::vector<EquipmentSlotDataPtr> entries;
    // Worn is decided by pointer identity, so a second item of the same kind and level is not
    // marked as worn.
    const EquipmentPtr& worn = hero.GetEquipmentByType(type);
    if (const std::vector<EquipmentPtr>* items = barracks.Equipments.Find(type))
        for (const EquipmentPtr& item : *items) {
            // The inventory lists must hold no null items: FromEquipment would return null and the
            // next line dereferences it.
            EquipmentSlotDataPtr entry = EquipmentSlotData::FromEquipment(item, item == worn);
            entry->CanUse = BarracksEnv::CanUseItem(*item, hero.Kind);
            entry->IsNew = Contains(barracks.NewIndexList, item->ItemIndex());
            entries.push_back(std::move(entry));
        }
    return entries;
}

std::vector<EquipmentSlotDataPtr> SortedStorage(const std::vector<EquipmentSlotDataPtr>& cache,
                                                std::string_view sortingType, bool compare) {
    const BarracksEquipSortingTypes::Comparer comparer = BarracksEquipSortingTypes::GetComparer(sortingType);
    std::vector<EquipmentSlotDataPtr> list;
    // Null entries are dropped first because the comparers and the search below dereference what
    // they get.
    for (const EquipmentSlotDataPtr& entry : cache)
        if (entry)
            list.push_back(entry);
    // Stability keeps fully equal items in cache order, so they don't swap places between two
    // calls.
    StableSort(list, [comparer](const EquipmentSlotDataPtr& a, const EquipmentSlotDataPtr& b) {
        return comparer(*a, *b) < 0;
    });
    // This points into the list, so the list must not grow or be reordered while it is in use.
    const EquipmentSlotDataPtr* worn = FindWhere(list, [](const EquipmentSlotDataPtr& e) { return e->UsingNow; });
    // Each call rewrites FakeSource, with null outside compare mode or when nothing is worn,
    // because the shared entries would otherwise keep the copies of an earlier call.
    for (const EquipmentSlotDataPtr& entry : list)
        entry->FakeSource = compare && worn ? CopyAtLevel(*entry->Source, (*worn)->Source->Level) : nullptr;
    return list;
}

bool EquipOrTakeOff(Hero& hero, const EquipmentPtr& item) {
    Require(item, "The item to equip");
    // Taking off skips the class check; only putting on can be refused, and then the hero is left
    // untouched.
    if (hero.GetEquipmentByType(item->Type) == item) {
        hero.RemoveItemByType(item->Type);
    } else {
        if (!BarracksEnv::CanUseItem(*item, hero.Kind))
            return false;
        hero.EquipItem(item);
    }
    hero.UpdateSpecialEffects();
    return true;
}

// With the worn item at level 7 and the replacement at 3, at most four single-level payments
// follow. If the purse covers only two, the result is 5.
int TransferLevelAndEquip(UserEnv& user, BarracksEnv& barracks, Hero& hero, const EquipmentPtr& worn,
                          const EquipmentPtr& replacement) {
    Require(worn, "The worn item");
    Require(replacement, "The replacement");
    // Saved before the downgrade, which lowers this very item.
    const int target = worn->Level;
    user.DowngradeEquipment(*worn, false);
    barracks.RefreshOwners(*worn);
    // As far as the refund and the purse allow; the rest stays to be paid later.
    while (replacement->Level < target && replacement->Level < References::MaxEquipmentLevel &&
           user.CheckCost(UpgradePrice(*replacement)))
        user.PayEquipmentUpgrade(replacement->ItemIndex(), false);
    // EquipOrTakeOff is a toggle, so calling it for a replacement that is already worn would take
    // it off.
    if (hero.GetEquipmentByType(replacement->Type) != replacement)
        EquipOrTakeOff(hero, replacement);
    return replacement->Level;
}

bool UpgradeEquipment(UserEnv& user, const BarracksEnv& barracks, const EquipmentPtr& item, bool toMax) {
    Require(item, "The item to upgrade");
    // The top level needs its own test, since UpgradePrice returns an empty list there rather than
    // an error.
    if (item->Level >= References::MaxEquipmentLevel || !user.CheckCost(UpgradePrice(*item)))
        return false;
    user.PayEquipmentUpgrade(item->ItemIndex(), toMax);
    barracks.RefreshOwners(*item);
    return true;
}

std::vector<VOCost> DowngradeEquipment(UserEnv& user, const BarracksEnv& barracks, const EquipmentPtr& item,
                                       bool toFirst) {
    Require(item, "The item to downgrade");
    // The flag asks for a single step, hence the negation; TransferLevelAndEquip passes false to
    // go all the way down.
    std::vector<VOCost> refunds = user.DowngradeEquipment(*item, !toFirst);
    // A worn item must not keep its old level's effects.
    barracks.RefreshOwners(*item);
    return refunds;
}

std::vector<VOCost> UpgradePrice(const Equipment& item) {
    if (item.Level >= References::MaxEquipmentLevel)
        return {};
    const TRarity rarity = Require(item.EquipmentData, fmt::format("The row of {}", item.Kind)).Rarity;
    // The price depends on rarity and current level, not on kind, so two different items that
    // share both cost the same.
    const VOUpturn* row = Conf::GetUpturn(rarity, item.Level);
    if (!row)
        Fail("null upgradeData, kind: '{}', rarity: '{}', level: '{}'", item.Kind, EnumName(rarity), item.Level);
    return row->Cost;
}

PassiveTreeProgress PassiveTreeOf(int stepsBought) {
    // Integer division truncates towards zero, so 0 steps is level 1 too.
    return {(stepsBought - 1) / 3 + 1, stepsBought % 4};
}

float HeroCardsFraction(int held, int needed) {
    // Also keeps the division below away from zero. Holding 3 of 12 gives 0.25, and 15 of 12 stays
    // at 1.
    if (needed <= 0)
        return 1.0f;
    return held >= needed ? 1.0f : static_cast<float>(held) / static_cast<float>(needed);
}

} // namespace vm
