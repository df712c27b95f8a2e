/*
 * Works out what the forge's panels may offer: which items can be picked, fused or dismantled, and
 * how a tap changes the current choice. The functions keep no state of their own; they read the
 * inventory and worn gear from BarracksEnv and the forge's level from CastleEnv. Screen state goes
 * in as listed items and picked inventory indexes, and only ForgingChoice and the pick list handed
 * to ToggleAllOfRarity are changed.
 */
#include "rules/model/forge_rules.h"

#include "base/collections.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/hero.h"

#include <algorithm>
#include <map>

namespace vm::forge_rules {
namespace {

// An item without its config row counts as Common, so it still gets a place in the dismantle list
// and in rarity picks.
TRarity RarityOf(const Equipment& item) {
    return item.EquipmentData ? item.EquipmentData->Rarity : TRarity::Common;
}

bool Matches(const Equipment& a, const Equipment& b) {
    return a.Kind == b.Kind && a.Fusion == b.Fusion;
}

} // namespace

bool CanUseForgeSelection(const CastleEnv& castle) {
    return castle.CheckBuild(CastleEnv::BL_FORGE, SelectionLevel);
}

void ForgingChoice::ChooseType(EquipmentType type, bool canSelect) {
    if (!canSelect)
        return;
    // Target keeps its value while the type is random, so an equal target alone does not mean that
    // the type is chosen. From the defaults, three taps on Weapon give Weapon, Random, Weapon.
    if (type == Target && Type != ForgingType::Random) {
        Type = ForgingType::Random;
        return;
    }
    Type = type == EquipmentType::Weapon ? ForgingType::Weapon : ForgingType::Specific;
    Target = type;
}

bool IsWorn(const BarracksEnv& barracks, int index) {
    for (const auto& [kind, hero] : barracks.Heroes)
        if (hero && hero->HaveEquipmentWithIndex(index))
            return true;
    return false;
}

std::vector<std::array<int, 3>> FuseAllTriples(const BarracksEnv& barracks) {
    std::vector<std::array<int, 3>> triples;
    std::map<std::pair<std::string, int>, std::vector<int>> groups;
    for (const auto& [index, item] : barracks.EquipmentsByIndex) {
        if (!item || item->Fusion >= References::FUSION_MAX)
            continue;
        // A group is emptied as soon as it yields a triple, so a fourth equal item starts the next
        // one: equal items met as 1, 4, 6, 9 give {1, 4, 6} and leave 9.
        std::vector<int>& group = groups[{item->Kind, item->Fusion}];
        group.push_back(index);
        if (group.size() == 3) {
            triples.push_back({group[0], group[1], group[2]});
            group.clear();
        }
    }
    return triples;
}

bool CanFuse(const std::vector<EquipmentPtr>& listed, const Equipment& item) {
    if (item.Fusion >= References::FUSION_MAX)
        return false;
    const auto same = std::count_if(listed.begin(), listed.end(),
                                    [&](const EquipmentPtr& other) { return other && Matches(*other, item); });
    // The item itself is one of the three when it is listed.
    return same >= 3;
}

std::set<int> FusionTappable(const std::vector<EquipmentPtr>& listed, const std::vector<int>& picks) {
    const Equipment* first = nullptr;
    for (const EquipmentPtr& item : listed)
        if (item && !picks.empty() && item->ItemIndex() == picks.front())
            first = item.get();
    std::set<int> tappable;
    for (const EquipmentPtr& item : listed) {
        if (!item || item->Fusion >= References::FUSION_MAX)
            continue;
        const bool picked = std::ranges::find(picks, item->ItemIndex()) != picks.end();
        if (picks.size() >= 3 && !picked)
            continue;
        // Only the first pick sets the kind and fusion. If it is not among the listed items, first
        // stays null and this filter is skipped.
        if (first && !Matches(*item, *first))
            continue;
        tappable.insert(item->ItemIndex());
    }
    return tappable;
}

std::unique_ptr<Equipment> FusionPreview(const BarracksEnv& barracks, const std::vector<int>& picks) {
    const Equipment* best = nullptr;
    for (int index : picks) {
        const auto it = barracks.EquipmentsByIndex.find(index);
        if (it == barracks.EquipmentsByIndex.end() || !it->second)
            continue;
        // Levels 4, 7, 7 at fusion 1 preview a level 7 item at fusion 2. Neither the number of
        // picks nor their likeness is checked, so a single pick already gives a preview.
        if (!best || it->second->Level > best->Level)
            best = it->second.get();
    }
    if (!best)
        return nullptr;
    auto preview = std::make_unique<Equipment>(Equipment::Preview(best->Kind, best->Level, best->Fusion + 1));
    return preview;
}

std::vector<EquipmentPtr> DismantleCandidates(const BarracksEnv& barracks) {
    std::vector<EquipmentPtr> items;
    for (const auto& [index, item] : barracks.EquipmentsByIndex)
        if (item && RarityOf(*item) != TRarity::Ancient && !IsWorn(barracks, index))
            items.push_back(item);
    // The sort must be stable, or items of one rarity would lose their inventory order.
    StableSortBy(items, [](const EquipmentPtr& item) { return static_cast<int>(RarityOf(*item)); });
    return items;
}

bool AllOfRaritySelected(const std::vector<EquipmentPtr>& listed, TRarity rarity, const std::vector<int>& picks) {
    for (const EquipmentPtr& item : listed)
        if (item && RarityOf(*item) == rarity && std::ranges::find(picks, item->ItemIndex()) == picks.end())
            return false;
    return true;
}

void ToggleAllOfRarity(const std::vector<EquipmentPtr>& listed, TRarity rarity, std::vector<int>& picks) {
    // One missing item is enough to add rather than drop. Only the missing ones are appended, so
    // earlier picks keep their places and none appears twice.
    if (!AllOfRaritySelected(listed, rarity, picks)) {
        for (const EquipmentPtr& item : listed)
            if (item && RarityOf(*item) == rarity && std::ranges::find(picks, item->ItemIndex()) == picks.end())
                picks.push_back(item->ItemIndex());
        return;
    }
    // Picks of other rarities, and those not in the list, stay.
    std::erase_if(picks, [&](int index) {
        return std::ranges::any_of(listed, [&](const EquipmentPtr& item) {
            return item && item->ItemIndex() == index && RarityOf(*item) == rarity;
        });
    });
}

} // namespace vm::forge_rules
