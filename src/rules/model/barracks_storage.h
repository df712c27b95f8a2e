#pragma once

#include "rules/model/hero.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class BarracksEnv;
class UserEnv;

/// One stored item as an equipment cell shows it. Shared: the storage's cache, its shown list and the selection hold
/// the same entry and tell entries apart by identity.
struct EquipmentSlotData {
    EquipmentPtr Source;
    bool CanUse = true;
    bool UsingNow = false;
    bool IsNew = false;
    bool IsUpgradeable = false;
    /// A copy at the worn item's level, shown instead of Source in compare mode.
    EquipmentPtr FakeSource;

    /// Null for no item.
    static std::shared_ptr<EquipmentSlotData> FromEquipment(EquipmentPtr item, bool usingNow);
    const EquipmentPtr& GetFakeOrRealSource() const { return FakeSource ? FakeSource : Source; }
};

using EquipmentSlotDataPtr = std::shared_ptr<EquipmentSlotData>;

/// The storage's two orders. Each is negative when `a` goes first: usable items first, then by its own keys, then by
/// fusion, then kinds in descending order.
int CompareByRarity(const EquipmentSlotData& a, const EquipmentSlotData& b);
int CompareByLevel(const EquipmentSlotData& a, const EquipmentSlotData& b);

/// The sort orders of the storage, which are also the language keys of their names.
namespace BarracksEquipSortingTypes {
inline constexpr std::string_view Best = "equip_sort_best";
inline constexpr std::string_view Level = "equip_sort_level";
using Comparer = int (*)(const EquipmentSlotData&, const EquipmentSlotData&);
/// Throws out_of_range, naming "type", for any other type.
Comparer GetComparer(std::string_view type);
/// The next order after this one; any other type leads to Best.
std::string_view GetNextComparer(std::string_view type);
} // namespace BarracksEquipSortingTypes

/// The entries of one equipment type for the hero on view, in inventory order: what it wears, what it may use, what
/// is new.
std::vector<EquipmentSlotDataPtr> CreateStorageEntries(const BarracksEnv& barracks, const Hero& hero,
                                                       EquipmentType type);

/// The shown list: the entries sorted stably by the saved order. In compare mode each entry carries a copy of its
/// item at the worn item's level.
std::vector<EquipmentSlotDataPtr> SortedStorage(const std::vector<EquipmentSlotDataPtr>& cache,
                                                std::string_view sortingType, bool compare);

/// Puts the item on the hero, or takes it off when it is worn already, and rebuilds the hero's effects. Items of
/// another class are refused (false).
bool EquipOrTakeOff(Hero& hero, const EquipmentPtr& item);

/// Moves the worn item's level onto a lower replacement: the worn one goes back to level 1 with its price returned,
/// and the replacement rises level by level while the player can pay. Then the replacement is worn. Returns the
/// level it reached.
int TransferLevelAndEquip(UserEnv& user, BarracksEnv& barracks, Hero& hero, const EquipmentPtr& worn,
                          const EquipmentPtr& replacement);

/// Raises the item by one level, or by as many as the player can pay; false when not even one could be paid. Every
/// wearer's effects follow the new level.
bool UpgradeEquipment(UserEnv& user, const BarracksEnv& barracks, const EquipmentPtr& item, bool toMax);

/// Lowers the item by one level, or back to level 1, refunding the prices; every wearer's effects follow. Returns
/// the refunds.
std::vector<VOCost> DowngradeEquipment(UserEnv& user, const BarracksEnv& barracks, const EquipmentPtr& item,
                                       bool toFirst);

/// The price of raising the item from its level to the next; empty at the top level. Throws for a missing row.
std::vector<VOCost> UpgradePrice(const Equipment& item);

/// Level and progress of a class passive track from the steps bought: three steps a level, and the progress counted
/// modulo 4 as the track's pips have always done.
struct PassiveTreeProgress {
    int Level = 1;
    int Progress = 0;
};
PassiveTreeProgress PassiveTreeOf(int stepsBought);

/// The filled part of the hero-card bar; full when no more cards are needed.
float HeroCardsFraction(int held, int needed);

} // namespace vm
