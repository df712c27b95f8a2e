#pragma once

#include "rules/config/cost.h"
#include "rules/model/hero.h"
#include "rules/save/base_storage.h"

namespace vm {

struct VOHeroRequirements;

struct BarracksSave : BaseStorageContent {
    std::vector<HeroSave> Heroes;
    std::vector<std::string> Skins;
    /// By rising index, which the item counter relies on.
    std::vector<EquipmentSave> Equipment;
    std::vector<int> NewIndexes;
    bool FusionNew = false;
    std::string StorageEquipmentSortingType;

    void Fields(Record& record);
};

/// What taking items apart has paid: shards, and the price of their upgrades.
struct DismantleResult {
    std::vector<VOCost> rewards;
    std::vector<VOCost> refunds;
};

/// The player's heroes, skins and inventory. A load makes every Hero anew; one item may be worn by several.
class BarracksEnv : public BaseStorage<BarracksSave> {
public:
    /// What forging yields during its tutorial step.
    static constexpr std::string_view FirstForgingResultKind = "hl_foresthood";

    BarracksEnv();

    /// Throws for a kind that is not configured.
    Hero& GetHero(std::string_view heroKind) const { return *Heroes.at(heroKind); }
    bool IsUnlockedHero(std::string_view heroKind) const;
    bool CheckHeroRequirements(const VOHeroRequirements& requirements) const;
    bool IsUnlockedClass(std::string_view heroClass) const;
    std::vector<std::string> GetUnlockedHeroes() const;
    /// Whether the item is made for the hero's class or for all.
    static bool CanUseItem(const Equipment& item, std::string_view heroKind);

    /// Both give null if there is no such item.
    EquipmentPtr GetEquipment(int index) const;
    EquipmentPtr GetEquipment(EquipmentType type, std::string_view kind, int level, int fusion) const;
    std::vector<EquipmentPtr> GetEquipments(std::string_view kind) const;
    /// The items of a selection. Throws if an index names no item or is repeated.
    std::vector<EquipmentPtr> GetSelection(const std::vector<int>& indexes) const;
    /// Neither marks the item as new nor looks for a fusion.
    EquipmentPtr AddEquipment(EquipmentType type, std::string_view kind, int level, int fusion);
    /// A level-1 item as a reward: marked as new, with the fusion badge checked.
    EquipmentPtr GrantEquipment(std::string_view kind);
    void RemoveEquipment(EquipmentPtr item);
    void RemoveEquipment(EquipmentType type, std::string_view kind, int level, int fusion);
    static void AssignEquipmentData(Equipment& item);
    std::vector<std::string> GetOwners(const Equipment& item) const;
    /// Rebuilds the effects of all who wear the item, after its level changed.
    void RefreshOwners(const Equipment& item) const;
    /// The result keeps the first item's level and is worn by all who wore one of them.
    EquipmentPtr FuseEquipment(std::vector<EquipmentPtr> items);
    EquipmentPtr ForgeEquipment(TRarity rarity, int fusion, EquipmentType type);
    std::vector<VOCost> GetDismantleRewards(const std::vector<int>& indexes) const;
    DismantleResult DismantleEquipment(const std::vector<int>& indexes);

    const std::vector<std::string>& Skins() const { return _skins; }
    bool HasSkin(std::string_view skin) const { return Contains(_skins, skin); }
    /// Throws for a skin that is already owned.
    void AddSkin(std::string skin);

    void SetNewFlag(int index, bool value);
    void SetFusionNew(bool value, bool fireEvent);
    void CheckFusionNew(const Equipment& item);

    std::string_view fileName() const override { return "barracksSave"; }
    int saveVersion() const override { return 4; }
    void ResetContent() override;
    void SaveContent(BarracksSave& save) const override;
    void LoadContent(const BarracksSave& save) override;
    void MigrateSave(BarracksSave& save) override;

    HeroMap Heroes;
    OrderedMap<EquipmentType, std::vector<EquipmentPtr>> Equipments;
    /// Indexes only rise, so this is also the order of arrival.
    std::map<int, EquipmentPtr> EquipmentsByIndex;
    std::vector<int> NewIndexList;
    bool FusionNew = false;
    std::string StorageEquipmentSortingType;

    /// The first item was marked as new, or the last mark was cleared.
    Event<bool> OnBarracksNewIconChange;
    Event<bool> FusionNewChanged;

private:
    EquipmentPtr Store(std::optional<int> index, EquipmentType type, std::string_view kind, int level, int fusion);
    void LoadHero(Hero& hero, const HeroSave& save) const;
    void RaiseUnlockedHeroes(BarracksSave& save, int level) const;

    std::vector<std::string> _skins;
};

} // namespace vm
