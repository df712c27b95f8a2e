/*
 * Reads the tables of items, sets, upgrades and forging, and implements the items that a player
 * owns. An owned item stores its kind, level and fusion, and points to the table row for that kind
 * and level; each change of level looks the row up again. Stats are computed on request from that
 * row plus the fusion bonus. Item indexes come from one static counter shared by all items, so the
 * order of construction decides them. Special effects are checked against the effect table during
 * reading, so that table has to be available first.
 */
#include "rules/config/equipment.h"

#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "rules/config/references.h"

namespace vm {
namespace {

// Gives nullopt for an empty cell, and fails for an effect that is unknown or not Permanent. For a
// wrapping effect only the outer kind is checked; the wrapped text stays as it is in SaveData.
std::optional<CombatEffectDesc> ReadSpecial(const CSV& row, std::string_view key) {
    const std::string text = row.GetString(key);
    if (text.empty())
        return std::nullopt;
    CombatEffectDesc desc = CombatEffectDesc::Parse(text);
    const VOCombatEffect* effect = Conf::GetCombatEffect(desc.Kind);
    if (!effect)
        Fail("AssignSpecial: null conf data for '{}', key: '{}'", desc.Kind, key);
    if (effect->Category != EffectCategory::Permanent)
        Fail("VOEquipment.AssignSpecial: cant create effect because bad Category: '{}', Kind: '{}', key: '{}'",
             effect->Category, desc.Kind, key);
    return desc;
}

std::optional<EquipmentType> TypeOfKind(std::string_view kind) {
    // In the order of EquipmentType.
    constexpr std::array tests{Equipment::IsWeapon, Equipment::IsGloves, Equipment::IsAccessory,  Equipment::IsHelmet,
                               Equipment::IsArmor,  Equipment::IsBoots,  Equipment::IsSpecialItem};
    // The position of the matching test is the enum value: "gl_x" passes the second test, index 1,
    // which is Gloves. No prefix begins another, so at most one test can match. EquipmentTypeList
    // has a different, alphabetical order and cannot be used for this cast.
    const int index = IndexWhere(tests, [&](auto test) { return test(kind); });
    return index < 0 ? std::nullopt : std::optional(static_cast<EquipmentType>(index));
}

} // namespace

void VOEquipment::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Level = row.GetInt("level");
    Rarity = row.GetRarity("rarity");
    Class = row.GetString("class");
    Heal = row.GetInt("heal");
    Armor = row.GetInt("armor");
    Damage = row.GetInt("damage");
    MagickDamage = row.GetInt("magick_damage");
    CriticalChance = row.GetFloat("crit");
    CriticalDamage = row.GetFloat("crit_damage");
    Luck = row.GetInt("luck");
    // The assignment inside the condition is intended: it stores the effect and tests whether
    // there is one. The array is only appended to, so Assign expects a fresh row.
    if ((SpecialEffectDesc = ReadSpecial(row, "special")))
        SpecialEffectDescArr.push_back(*SpecialEffectDesc);
    if ((Special2EffectDesc = ReadSpecial(row, "special_2")))
        SpecialEffectDescArr.push_back(*Special2EffectDesc);
    Power = row.GetInt("power");
    Set = row.GetString("set");
}

void VOSet::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Amount = row.GetInt("amount");
    if (const std::string text = row.GetString("special"); !text.empty()) {
        SpecialEffectDesc = CombatEffectDesc::Parse(text);
        if (!Conf::IsPermanentEffect(SpecialEffectDesc->Kind))
            Fail("VOSet: cant create effect");
    }
    Power = row.GetInt("power");
}

void VOUpturn::Assign(const CSV& row) {
    Rarity = row.GetRarity("rarity");
    Level = row.GetInt("level");
    Cost = row.GetCostList("resources");
}

void VOForging::Assign(const CSV& row) {
    Type = row.GetWord<ForgingType>("type", {"random", "specific", "weapon"});
    Rarity = row.GetRarity("rarity");
    Cost = Require(row.GetCost("cost"), "The cost");
}

Equipment::Equipment(std::optional<int> savedIndex) {
    // With the counter at 5, a saved index 5 is kept and the counter becomes 6. A saved index 3
    // after that is too low, so it is reported and the item takes a new index, 7.
    if (savedIndex && *savedIndex >= globalIndex) {
        m_ItemIndex = *savedIndex;
        globalIndex = SaturatingAdd(*savedIndex, 1);
        return;
    }
    if (savedIndex)
        Quorvane::ReportError("[Equipment]", "ERROR: Item save contains unit index lesser than current global index");
    m_ItemIndex = globalIndex = SaturatingAdd(globalIndex, 1);
}

Equipment::Equipment(std::string kind, int level, int fusion, std::optional<int> savedIndex) : Equipment(savedIndex) {
    // The type must be found before kind is moved from. An unknown prefix fails here, while a
    // missing row only leaves EquipmentData null.
    Type = GetType(kind);
    Kind = std::move(kind);
    Level = level;
    Fusion = fusion;
    EquipmentData = Conf::GetEquipment(Type, Kind, Level);
}

Equipment Equipment::Preview(std::string kind, int level, int fusion) {
    const int kept = globalIndex;
    Equipment item(std::move(kind), level, fusion);
    // The constructor advanced the shared counter, so it is put back and previews leave no gaps in
    // the inventory's indexes.
    globalIndex = kept;
    item.m_ItemIndex = -1;
    return item;
}

int Equipment::GetFusionStatValue(int baseValue) const {
    const float bonus = References::FUSION_BONUS_PERCENT * static_cast<float>(baseValue) * static_cast<float>(Fusion);
    // The bonus is rounded up: a base of 20 with a bonus of 2.1 gives 23. Without fusion the base
    // is returned untouched.
    return Fusion > 0 ? SaturatingAdd(baseValue, CeilToInt(bonus)) : baseValue;
}

float Equipment::GetFusionStatValue(float baseValue) const {
    const float bonus = References::FUSION_BONUS_PERCENT * baseValue * static_cast<float>(Fusion);
    // Unlike the integer form this rounds down, and it does so even without fusion.
    return Floor1(Fusion > 0 ? bonus + baseValue : baseValue);
}

float Equipment::Floor1(float value) {
    // Multiplying by ten is done on the decimal exponent, where it is exact.
    const std::vector<std::string> parts = Split(fmt::format("{:.6e}", value), 'e');
    // Infinity and NaN print without an exponent, so they come back unchanged.
    if (parts.size() != 2)
        return value;
    // 2.3f prints as "2.300000e+00" and is read again as 2.300000e1, exactly 23, giving 2.3.
    // Multiplying the float's own value by ten in double gives about 22.9999995, which would floor
    // to 2.2. Negative values go away from zero: -2.35 becomes -2.4.
    const double tenths = ParseDouble(fmt::format("{}e{}", parts[0], ParseInt(parts[1]) + 1));
    return static_cast<float>(std::floor(tenths) / 10);
}

void Equipment::UpgradeEquipment(int value) {
    Level += value;
    // Rows are per level, so the old pointer would keep giving the old stats.
    EquipmentData = Conf::GetEquipment(Type, Kind, Level);
}

void Equipment::DowngradeEquipment(int newLevel) {
    if (newLevel < 1)
        Quorvane::ReportError("Equipment",
                              fmt::format("DowngradeEquipment: bad arg newLevel: '{}', will fixed to 1", newLevel));
    // The argument is the target level itself, not a step as in UpgradeEquipment.
    Level = std::max(newLevel, 1);
    EquipmentData = Conf::GetEquipment(Type, Kind, Level);
}

bool Equipment::IsValid(std::string_view kind) {
    // Only the prefix is judged; a valid kind may still have no row.
    return TypeOfKind(kind).has_value();
}

EquipmentType Equipment::GetType(std::string_view kind) {
    if (const auto type = TypeOfKind(kind))
        return *type;
    Fail("Unknown equipment type: {}", kind);
}

const VOEquipment& Equipment::Row() const {
    // The stat getters come through here, so an item without a row can exist and fails only when a
    // stat is asked for.
    if (!EquipmentData)
        Fail("The item {} has no level {}", Kind, Level);
    return *EquipmentData;
}

} // namespace vm
