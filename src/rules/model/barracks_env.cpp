/*
 * Keeps the player's heroes, skins and items, tells what is unlocked, and moves all of it to and
 * from a save. Items enter through Store, which files one shared object both by type and by index,
 * and leave through RemoveEquipment, which undoes both entries, the new mark and the wearing;
 * granting, fusing, forging and dismantling build on these two. LoadContent fills the heroes that
 * ResetContent made, so a reset has to come first. Unlock checks, dismantling and part of the
 * migration also depend on the player reached through PlayerLinks.
 */
#include "rules/model/barracks_env.h"

#include "base/log.h"
#include "base/math.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/conf_utils.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

// The order in which ResetContent creates the seven item lists. A type left out here gets its list
// only once Store files an item of it.
constexpr std::array inventoryOrder{EquipmentType::Accessory, EquipmentType::Armor, EquipmentType::Weapon,
                                    EquipmentType::Helmet,    EquipmentType::Boots, EquipmentType::Gloves,
                                    EquipmentType::Special};

// Without a linked user the heroes are created as for a player of level 1.
int PlayerLevel() {
    const UserEnv* user = PlayerLinks::Get().User;
    return user ? user->HeroLevel : 1;
}

// An empty name means that no skin is chosen for the part, so it needs no ownership. PutOnSkin
// stores defaults that way too.
void CheckOwnedSkin(const std::vector<std::string>& owned, const std::string& skin, const char* message) {
    if (!skin.empty() && !Contains(owned, skin))
        Fail("{}", message);
}

} // namespace

void BarracksSave::Fields(Record& record) {
    record("Heroes", Heroes);
    record("Skins", Skins);
    record("Equipment", Equipment);
    record("NewIndexes", NewIndexes);
    record("FusionNew", FusionNew);
    NullableText(record, "StorageEquipmentSortingType", StorageEquipmentSortingType);
    BaseStorageContent::Fields(record);
}

BarracksEnv::BarracksEnv() = default;

// The tests run in order of strength: a hero marked as coming soon stays locked even if paid for,
// and a paid hero needs no requirement. A kind without a requirements row counts as unlocked.
bool BarracksEnv::IsUnlockedHero(std::string_view heroKind) const {
    const VOHeroRequirements* requirements = Conf::GetHeroRequirements(heroKind);
    if (requirements && requirements->SoonInGame)
        return false;
    const UserEnv* user = PlayerLinks::Get().User;
    if (user && user->CheckPaidHero(heroKind))
        return true;
    return !requirements || CheckHeroRequirements(*requirements);
}

bool BarracksEnv::CheckHeroRequirements(const VOHeroRequirements& requirements) const {
    const std::optional<VORequirement>& requirement = requirements.Requirement;
    // LevelUpHero spends the hero's own cards, so the cards held may no longer meet the
    // requirement. A level above 1 therefore settles the matter before the cards are looked at.
    if (requirement && requirement->Variance == VORequirement::HERO_CARD) {
        const HeroPtr* hero = Heroes.Find(requirements.Kind);
        if (hero && (*hero)->Level > 1)
            return true;
    }
    return PlayerLinks::Check(requirement);
}

// One unlocked hero of the class is enough. The kinds come from the configured list, not from
// Heroes.
bool BarracksEnv::IsUnlockedClass(std::string_view heroClass) const {
    return std::any_of(Conf::HeroKindList.begin(), Conf::HeroKindList.end(), [&](const std::string& kind) {
        return Conf::GetHeroClass(kind) == heroClass && IsUnlockedHero(kind);
    });
}

std::vector<std::string> BarracksEnv::GetUnlockedHeroes() const {
    std::vector<std::string> kinds;
    for (const auto& [kind, hero] : Heroes)
        if (IsUnlockedHero(kind))
            kinds.push_back(kind);
    return kinds;
}

bool BarracksEnv::CanUseItem(const Equipment& item, std::string_view heroKind) {
    // An item without its row tells no class; the effect update reports it.
    if (!item.EquipmentData)
        return true;
    const std::string& itemClass = item.EquipmentData->Class;
    return itemClass == "all" || itemClass == Conf::GetHeroClass(heroKind);
}

EquipmentPtr BarracksEnv::GetEquipment(int index) const {
    const auto found = EquipmentsByIndex.find(index);
    return found == EquipmentsByIndex.end() ? nullptr : found->second;
}

// Copies that agree in all four values are not told apart: the one stored first is returned.
EquipmentPtr BarracksEnv::GetEquipment(EquipmentType type, std::string_view kind, int level, int fusion) const {
    const std::vector<EquipmentPtr>* items = Equipments.Find(type);
    if (!items)
        return nullptr;
    for (const EquipmentPtr& item : *items)
        if (item->Kind == kind && item->Level == level && item->Fusion == fusion)
            return item;
    return nullptr;
}

std::vector<EquipmentPtr> BarracksEnv::GetEquipments(std::string_view kind) const {
    std::vector<EquipmentPtr> found;
    for (const auto& [type, items] : Equipments)
        for (const EquipmentPtr& item : items)
            if (item->Kind == kind)
                found.push_back(item);
    return found;
}

std::vector<EquipmentPtr> BarracksEnv::GetSelection(const std::vector<int>& indexes) const {
    std::vector<EquipmentPtr> items;
    for (int index : indexes) {
        EquipmentPtr item = GetEquipment(index);
        if (!item)
            Fail("No item has the index {}", index);
        // Compares the shared objects, not their values, so two separate items of the same kind
        // and level may both be chosen.
        if (Contains(items, item))
            Fail("The item {} is chosen twice", index);
        items.push_back(std::move(item));
    }
    return items;
}

EquipmentPtr BarracksEnv::Store(std::optional<int> index, EquipmentType type, std::string_view kind, int level,
                                int fusion) {
    // A saved item brings its index along, which keeps the references of heroes and new marks
    // valid. A new one passes nullopt, so the index to file it under is read back from
    // ItemIndex().
    auto item = std::make_shared<Equipment>(index);
    item->Type = type;
    item->Kind = std::string(kind);
    item->Level = level;
    item->Fusion = fusion;
    AssignEquipmentData(*item);
    Equipments[type].push_back(item);
    EquipmentsByIndex[item->ItemIndex()] = item;
    return item;
}

EquipmentPtr BarracksEnv::AddEquipment(EquipmentType type, std::string_view kind, int level, int fusion) {
    return Store(std::nullopt, type, kind, level, fusion);
}

// The item is stored before CheckFusionNew runs, so it counts towards the three that light the
// badge.
EquipmentPtr BarracksEnv::GrantEquipment(std::string_view kind) {
    EquipmentPtr item = AddEquipment(Equipment::GetType(kind), kind, 1, 0);
    SetNewFlag(item->ItemIndex(), true);
    CheckFusionNew(*item);
    return item;
}

// Taken by value on purpose: a reference to an element of the type's list would point at another
// item, or past the end, once RemoveFirst has shifted the list, and the index erased last would be
// wrong.
void BarracksEnv::RemoveEquipment(EquipmentPtr item) {
    if (!item)
        return;
    SetNewFlag(item->ItemIndex(), false);
    // The loop goes on after a match, since one item may be worn by several heroes. Effects are
    // rebuilt only for those who lose it.
    for (const auto& [kind, hero] : Heroes) {
        if (hero->GetEquipmentByType(item->Type) != item)
            continue;
        hero->RemoveItemByType(item->Type);
        hero->UpdateSpecialEffects();
    }
    if (std::vector<EquipmentPtr>* items = Equipments.Find(item->Type))
        RemoveFirst(*items, item);
    EquipmentsByIndex.erase(item->ItemIndex());
}

// Acts on the first stored match, whether worn or not. With no match the null handle makes the
// call do nothing.
void BarracksEnv::RemoveEquipment(EquipmentType type, std::string_view kind, int level, int fusion) {
    RemoveEquipment(GetEquipment(type, kind, level, fusion));
}

// The row depends on the level, so after a change of Level the item keeps its former row until
// this is called again.
void BarracksEnv::AssignEquipmentData(Equipment& item) {
    item.EquipmentData = Conf::GetEquipment(item.Type, item.Kind, item.Level);
}

// Wearing is judged by the object's address: a hero with an identical twin of the item in that
// slot is not an owner.
std::vector<std::string> BarracksEnv::GetOwners(const Equipment& item) const {
    std::vector<std::string> owners;
    for (const auto& [kind, hero] : Heroes)
        if (hero->GetEquipmentByType(item.Type).get() == &item)
            owners.push_back(kind);
    return owners;
}

void BarracksEnv::RefreshOwners(const Equipment& item) const {
    for (const std::string& owner : GetOwners(item))
        GetHero(owner).UpdateSpecialEffects();
}

// Replaces the given items with one whose fusion is one higher. Type, kind, level and fusion are
// read from the first item alone: first items of level 5 and fusion 0 give level 5 and fusion 1,
// whatever levels the others had. The order of the list therefore matters.
EquipmentPtr BarracksEnv::FuseEquipment(std::vector<EquipmentPtr> items) {
    if (items.empty())
        Fail("FuseEquipment: nothing to fuse");
    const EquipmentPtr first = items.front();
    std::vector<std::string> owners;
    for (const EquipmentPtr& item : items) {
        // Owners are noted before the removal, which takes the item off them. A hero is listed
        // once even if found again for a later item.
        for (std::string& owner : GetOwners(*item))
            if (!Contains(owners, owner))
                owners.push_back(std::move(owner));
        RemoveEquipment(item);
    }
    EquipmentPtr result = AddEquipment(first->Type, first->Kind, first->Level, first->Fusion + 1);
    for (const std::string& owner : owners) {
        Hero& hero = GetHero(owner);
        hero.EquipItem(result, false);
        hero.UpdateSpecialEffects();
    }
    return result;
}

EquipmentPtr BarracksEnv::ForgeEquipment(TRarity rarity, int fusion, EquipmentType type) {
    const auto& activeTutorial = PlayerLinks::Get().ActiveTutorial;
    std::vector<std::string> candidates;
    // During this tutorial step the requested type and rarity are ignored. The type is set anew
    // from the fixed kind, because the item is filed under it.
    if (activeTutorial && activeTutorial() == TutorialFlag::UseForging) {
        candidates.emplace_back(FirstForgingResultKind);
        type = Equipment::GetType(FirstForgingResultKind);
    } else {
        candidates = Conf::GetEquipmentList(type, rarity);
    }
    if (candidates.empty())
        Fail("ForgeEquipment: nothing of rarity {} to forge", rarity);
    return AddEquipment(type, At(candidates, ConfUtils::RandomIndex(candidates)), 1, fusion);
}

// Adds up shards without changing anything. An item yields 3 to the power of its fusion, credited
// to its rarity: two commons of fusion 2 and 0 give 9 + 1 = 10 common shards. An unknown or worn
// item makes the whole call fail.
std::vector<VOCost> BarracksEnv::GetDismantleRewards(const std::vector<int>& indexes) const {
    std::array<int, 4> shards{};
    for (int index : indexes) {
        const EquipmentPtr item = GetEquipment(index);
        if (!item)
            Fail("GetDismantleRewards: item doesn't exist");
        if (!GetOwners(*item).empty())
            Fail("GetDismantleRewards: item is equipped");
        const TRarity rarity = Require(item->EquipmentData, fmt::format("The row of {}", item->Kind)).Rarity;
        const auto slot = static_cast<std::size_t>(rarity);
        // The rarity's number serves as the array index, so anything beyond the four shard kinds
        // is stopped here before the access.
        if (slot >= shards.size())
            Fail("Argument out of range: rarity {}", rarity);
        int yield = 1;
        // Each fusion step triples the yield, as 1, 3, 9, 27; the saturating arithmetic keeps a
        // large fusion from overflowing.
        for (int i = 0; i < item->Fusion; ++i)
            yield = SaturatingMultiply(yield, 3);
        shards[slot] = SaturatingAdd(shards[slot], yield);
    }
    // Must stay in the order of the TRarity numbers, since position i is paid with shards[i].
    // Kinds with a count of zero are left out of the result.
    constexpr std::array kinds{VOCost::ShardCommon, VOCost::ShardRare, VOCost::ShardEpic, VOCost::ShardLegend};
    std::vector<VOCost> rewards;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (shards[i] != 0)
            rewards.emplace_back(kinds[i], shards[i]);
    return rewards;
}

DismantleResult BarracksEnv::DismantleEquipment(const std::vector<int>& indexes) {
    // Every check comes before any change: a repeated index would pay twice.
    const std::vector<EquipmentPtr> items = GetSelection(indexes);
    for (const EquipmentPtr& item : items)
        if (item->EquipmentData && item->EquipmentData->Rarity == TRarity::Ancient)
            Fail("Cant dismantle Ancient equipment");
    // Also refuses worn items, so this has to run before the loop starts to remove them.
    DismantleResult result{GetDismantleRewards(indexes), {}};
    UserEnv& user = Require(PlayerLinks::Get().User, "The player");
    for (const EquipmentPtr& item : items) {
        // The refunds of all items are gathered into one list for the caller, while AddRewards
        // below is given the shards alone.
        VOCost::AddCostToList(result.refunds, user.DowngradeEquipment(*item, false));
        RemoveEquipment(item);
    }
    user.AddRewards(result.rewards);
    return result;
}

void BarracksEnv::AddSkin(std::string skin) {
    // An empty name stands for no chosen skin, so it can never be something owned.
    if (skin.empty())
        Fail("arg skin IsNullOrEmpty");
    if (HasSkin(skin))
        Fail("m_Skins already contains skin '{}'", skin);
    _skins.push_back(std::move(skin));
}

// The icon event fires only when the list starts or stops being empty: marking items 7 and 8 fires
// true once, at 7, and clearing both fires false once, at the second. A flag that already has the
// wanted value changes nothing, which also keeps an index from being added twice.
void BarracksEnv::SetNewFlag(int index, bool value) {
    if (Contains(NewIndexList, index) == value)
        return;
    if (value) {
        NewIndexList.push_back(index);
        if (NewIndexList.size() == 1)
            OnBarracksNewIconChange(true);
    } else {
        RemoveFirst(NewIndexList, index);
        if (NewIndexList.empty())
            OnBarracksNewIconChange(false);
    }
}

// The event goes out whenever it is asked for, even if the value stays the same.
void BarracksEnv::SetFusionNew(bool value, bool fireEvent) {
    FusionNew = value;
    if (fireEvent)
        FusionNewChanged(value);
}

// Lights the badge when at least three stored items share kind and fusion; the item itself is
// counted if it is stored. Levels play no part: levels 1, 4 and 7 at fusion 0 are enough. Once
// lit, the badge is not put out here.
void BarracksEnv::CheckFusionNew(const Equipment& item) {
    if (FusionNew)
        return;
    const std::vector<EquipmentPtr>* items = Equipments.Find(item.Type);
    const auto same = items ? std::count_if(items->begin(), items->end(),
                                            [&](const EquipmentPtr& other) {
                                                return other->Kind == item.Kind && other->Fusion == item.Fusion;
                                            })
                            : 0;
    if (same >= 3)
        SetFusionNew(true, true);
}

// Brings everything to the state of a new player: a level-1 hero for each configured kind, no
// skins and no items. The new marks are cleared directly, so no icon event is fired.
void BarracksEnv::ResetContent() {
    StorageEquipmentSortingType = "equip_sort_best";
    Heroes.clear();
    _skins.clear();
    const int playerLevel = PlayerLevel();
    for (const std::string& kind : Conf::HeroKindList)
        Heroes[kind] = Hero::Create(kind, 1, playerLevel);
    Equipments.clear();
    for (EquipmentType type : inventoryOrder)
        Equipments[type] = {};
    EquipmentsByIndex.clear();
    NewIndexList.clear();
    // The badge belongs to the save it came from: a save without it must not inherit it.
    FusionNew = false;
}

void BarracksEnv::SaveContent(BarracksSave& save) const {
    for (const auto& [kind, hero] : Heroes)
        save.Heroes.push_back(HeroSave::FromHero(*hero));
    save.Skins = _skins;
    // Walking the map writes the items by rising index, the order that BarracksSave::Equipment
    // asks for.
    for (const auto& [index, item] : EquipmentsByIndex)
        save.Equipment.push_back(EquipmentSave::FromEquipment(*item));
    save.NewIndexes = NewIndexList;
    save.FusionNew = FusionNew;
    save.StorageEquipmentSortingType = StorageEquipmentSortingType;
}

// The order of steps matters: LoadHero looks up worn items by index and checks skins against
// _skins, so both must be filled before the heroes.
void BarracksEnv::LoadContent(const BarracksSave& save) {
    // The type is not read from the save but worked out from the kind.
    for (const EquipmentSave& item : save.Equipment)
        Store(item.index, Equipment::GetType(item.kind), item.kind, item.level, item.fusion);
    _skins = save.Skins;
    // Runs over the existing heroes, not the saved ones: a configured hero missing from the save
    // keeps its fresh state, and a saved kind that is no longer configured is passed over.
    for (const auto& [kind, hero] : Heroes) {
        const HeroSave* saved = FindWhere(save.Heroes, [&](const HeroSave& entry) { return entry.kind == kind; });
        if (saved)
            LoadHero(*hero, *saved);
    }
    // Appended without SetNewFlag, so loading fires no icon event.
    AppendAll(NewIndexList, save.NewIndexes);
    FusionNew = save.FusionNew;
    // An empty value leaves the default sorting that ResetContent has set.
    if (!save.StorageEquipmentSortingType.empty())
        StorageEquipmentSortingType = save.StorageEquipmentSortingType;
}

// Restores one hero on top of its fresh state. A skin that is not owned fails the load, whereas a
// worn item missing from the inventory is reported and skipped, and one of another class is left
// off silently.
void BarracksEnv::LoadHero(Hero& hero, const HeroSave& save) const {
    hero.Level = save.level;
    if (save.skin) {
        hero.Skin = *save.skin;
        CheckOwnedSkin(_skins, hero.Skin.BodySkin, "BarracksEnv.LoadContent: invalid body skin saved");
        CheckOwnedSkin(_skins, hero.Skin.HeadSkin, "BarracksEnv.LoadContent: invalid head skin saved");
        CheckOwnedSkin(_skins, hero.Skin.WeaponSkin, "BarracksEnv.LoadContent: invalid weapon skin saved");
    }
    hero.OLD_passiveUpgradesCounter = save.OLD_passiveUpgradesCounter;
    for (int index : save.WornIndexes()) {
        const EquipmentPtr item = GetEquipment(index);
        if (!item) {
            Quorvane::ReportError(
                "[BarracksEnv]",
                fmt::format("LoadContent: {} wears item {}, which is not in the inventory", hero.Kind, index));
            continue;
        }
        if (CanUseItem(*item, hero.Kind))
            hero.EquipItem(item, true);
    }
    // Comes last, when the level and the worn items are in place.
    hero.UpdateLevelBonuses();
    hero.UpdateSpecialEffects();
}

// Only lifts: with level 2, an unlocked hero at 1 goes to 2 and one at 5 stays. IsUnlockedHero
// judges by the live Heroes and the linked player, not by the levels in the save passed in.
void BarracksEnv::RaiseUnlockedHeroes(BarracksSave& save, int level) const {
    const std::string name = ClassName();
    for (HeroSave& hero : save.Heroes) {
        if (hero.level >= level || !IsUnlockedHero(hero.kind))
            continue;
        hero.level = level;
        Log::Info("[{}/MigrateSave] hero level migration called for '{}' (case {})", name, hero.kind, level);
    }
}

// One call handles the step of a single ContentVersion, with no fall-through: 1 hands the heroes
// to the player's own migration, 2 and 3 raise unlocked heroes to that level. The current version,
// 4, passes unchanged.
void BarracksEnv::MigrateSave(BarracksSave& save) {
    const std::string name = ClassName();
    switch (save.ContentVersion) {
    case 1:
        Require(PlayerLinks::Get().User, "The player").MigrateFromBarracksEnv1(save.Heroes);
        Log::Info("[{}/MigrateSave] passive upgrades migration called", name);
        break;
    case 2:
        RaiseUnlockedHeroes(save, 2);
        Log::Info("[{}/MigrateSave] hero level migration called", name);
        break;
    case 3:
        RaiseUnlockedHeroes(save, 3);
        Log::Info("[{}/MigrateSave] hero level migration called (case 3)", name);
        break;
    default:
        break;
    }
}

} // namespace vm
