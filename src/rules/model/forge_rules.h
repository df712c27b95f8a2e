#pragma once

#include "rules/config/enums.h"
#include "rules/config/equipment.h"

#include <array>
#include <memory>
#include <set>
#include <vector>

namespace vm {

class BarracksEnv;
class CastleEnv;
using EquipmentPtr = std::shared_ptr<Equipment>;

/// The forge's rules on the screen's side: what may be picked, fused, forged and dismantled. The player's state
/// pays and makes the items; these say what the screen offers.
namespace forge_rules {

/// The forge's level from which each of its panels opens, and from which the type of a forged item may be chosen.
inline constexpr int FusionLevel = 1;
inline constexpr int ForgingLevel = 2;
inline constexpr int DismantleLevel = 2;
inline constexpr int SelectionLevel = 3;

bool CanUseForgeSelection(const CastleEnv& castle);

/// What is to be forged: a random type or one chosen, and a rarity (All while none is chosen).
struct ForgingChoice {
    ForgingType Type = ForgingType::Random;
    EquipmentType Target = EquipmentType::Weapon;
    TRarity Rarity = TRarity::All;

    /// A tap on a type's cell: it is chosen, or, tapped again, taken back to a random type. Nothing happens while
    /// the type may not be chosen.
    void ChooseType(EquipmentType type, bool canSelect);
    /// Back to a random type; the target stays.
    void ChooseRandom() { Type = ForgingType::Random; }
};

/// Whether an item worn by any hero.
bool IsWorn(const BarracksEnv& barracks, int index);

/// Every complete triple of equal items (kind and fusion, below the top fusion) in inventory order, as fuse-all
/// fuses them; leftovers of one or two stay.
std::vector<std::array<int, 3>> FuseAllTriples(const BarracksEnv& barracks);

/// The listed items that may be tapped in the fusion panel now: below the top fusion; with three picks only those;
/// after a first pick only the same kind at the same fusion.
std::set<int> FusionTappable(const std::vector<EquipmentPtr>& listed, const std::vector<int>& picks);

/// At least three listed items share its kind and fusion, which is below the top.
bool CanFuse(const std::vector<EquipmentPtr>& listed, const Equipment& item);

/// The preview of a fusion: the highest-level pick (the first among equals) one fusion level up. Null without picks.
std::unique_ptr<Equipment> FusionPreview(const BarracksEnv& barracks, const std::vector<int>& picks);

/// What the dismantle panel lists: items no hero wears, no ancient ones, by rarity and then inventory order.
std::vector<EquipmentPtr> DismantleCandidates(const BarracksEnv& barracks);

/// Picks all listed items of a rarity, or drops them all when every one is picked already.
void ToggleAllOfRarity(const std::vector<EquipmentPtr>& listed, TRarity rarity, std::vector<int>& picks);
/// Every listed item of that rarity is picked (true when none is listed).
bool AllOfRaritySelected(const std::vector<EquipmentPtr>& listed, TRarity rarity, const std::vector<int>& picks);

} // namespace forge_rules
} // namespace vm
