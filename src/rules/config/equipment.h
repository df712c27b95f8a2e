#pragma once

#include "rules/config/cost.h"
#include "rules/config/effect_desc.h"

#include <array>

namespace vm {

/// One kind of item at one level.
struct VOEquipment : VOEqual {
    std::string Kind;
    int Level = 0;
    TRarity Rarity = TRarity::Common;
    /// The hero class that can wear it, or "all".
    std::string Class;
    int Heal = 0;
    int Armor = 0;
    int Damage = 0;
    int MagickDamage = 0;
    float CriticalChance = 0;
    float CriticalDamage = 0;
    int Luck = 0;
    std::optional<CombatEffectDesc> SpecialEffectDesc;
    std::optional<CombatEffectDesc> Special2EffectDesc;
    int Power = 0;
    /// The set that it belongs to, or "".
    std::string Set;
    /// Those of the two special effects that are present.
    std::vector<CombatEffectDesc> SpecialEffectDescArr;

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind, Level}; }
};

/// The bonus for wearing several items of a set.
struct VOSet : VOEqual {
    std::string Kind;
    int Amount = 0;
    std::optional<CombatEffectDesc> SpecialEffectDesc;
    int Power = 0;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
};

/// The price of raising an item from a level to the next.
struct VOUpturn : VOEqual {
    TRarity Rarity = TRarity::Common;
    int Level = 0;
    std::vector<VOCost> Cost;

    void Assign(const CSV& row);
    RowKey Key() const { return {EnumName(Rarity), Level}; }
};

/// The price of forging a new item.
struct VOForging : VOEqual {
    ForgingType Type = ForgingType::Random;
    TRarity Rarity = TRarity::Common;
    VOCost Cost;

    void Assign(const CSV& row);
    RowKey Key() const { return {EnumName(Type), Rarity}; }
};

/// An item that the player owns. It has identity: the inventory and the heroes share it by pointer.
class Equipment {
public:
    static constexpr int EquipmentTypeLength = 7;
    /// The words by which loot kinds name the types.
    static constexpr std::array<std::string_view, EquipmentTypeLength> EquipmentTypeList{
        "accessory", "armor", "boots", "gloves", "helmet", "special", "weapon"};

    EquipmentType Type = EquipmentType::Weapon;
    std::string Kind;
    int Level = 0;
    int Fusion = 0;
    /// Null if the table has no row for this kind and level; the stats then throw.
    const VOEquipment* EquipmentData = nullptr;

    /// Saved items must be made in the order of their indexes.
    explicit Equipment(std::optional<int> savedIndex = std::nullopt);
    /// Also finds the type and the row.
    Equipment(std::string kind, int level, int fusion = 0, std::optional<int> savedIndex = std::nullopt);

    /// An item for show only, such as a hint's or a preview's: it takes no inventory index (its index is -1).
    static Equipment Preview(std::string kind, int level, int fusion = 0);

    int ItemIndex() const { return m_ItemIndex; }
    int Heal() const { return GetFusionStatValue(Row().Heal); }
    int Armor() const { return GetFusionStatValue(Row().Armor); }
    int Damage() const { return GetFusionStatValue(Row().Damage); }
    int MagickDamage() const { return GetFusionStatValue(Row().MagickDamage); }
    int Luck() const { return GetFusionStatValue(Row().Luck); }
    float CriticalChance() const { return GetFusionStatValue(Row().CriticalChance); }
    float CriticalDamage() const { return GetFusionStatValue(Row().CriticalDamage); }
    int Power() const { return Row().Power; }
    int GetFusionStatValue(int baseValue) const;
    float GetFusionStatValue(float baseValue) const;

    void UpgradeEquipment(int value);
    void DowngradeEquipment(int newLevel);

    static int GlobalIndex() { return globalIndex; }
    static void ResetGlobalIndexCount() { globalIndex = 0; }
    /// Rounds down to one decimal of the value's seven-digit form, so that 2.3f stays 2.3.
    static float Floor1(float value);

    static bool IsWeapon(std::string_view kind) { return kind.starts_with("wp_"); }
    static bool IsGloves(std::string_view kind) { return kind.starts_with("gl_"); }
    static bool IsAccessory(std::string_view kind) { return kind.starts_with("am_"); }
    static bool IsHelmet(std::string_view kind) { return kind.starts_with("hl_"); }
    static bool IsArmor(std::string_view kind) { return kind.starts_with("ar_"); }
    static bool IsBoots(std::string_view kind) { return kind.starts_with("bt_"); }
    static bool IsSpecialItem(std::string_view kind) { return kind.starts_with("spec_"); }
    static bool IsValid(std::string_view kind);
    static EquipmentType GetType(std::string_view kind);

private:
    const VOEquipment& Row() const;

    static inline int globalIndex = 0;
    int m_ItemIndex = 0;
};

} // namespace vm
