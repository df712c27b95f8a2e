/*
 * Maps the kind string of a cost to its icon, slot frame, rarity and generic form, and handles
 * fixed and random amounts. The kind alone decides, mostly by prefix, so the order of the tests
 * matters wherever one prefix contains another. Equipment, spell and skin lookups read the Conf
 * tables, which must be loaded first. An amount may be a range, in which case reading it draws a
 * new number.
 */
#include "rules/config/cost.h"

#include "base/log.h"
#include "base/record.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/conf_utils.h"
#include "rules/config/csv.h"

namespace vm {
namespace {

constexpr std::string_view ShardPrefix = "shard_";

std::string SkinIconPath(std::string_view kind) {
    const VOHeroSkin* skin = FindWhere(Conf::HeroSkinsList, [&](const VOHeroSkin& row) { return row.Skin == kind; });
    if (!skin)
        Quorvane::ReportError("VOCost", fmt::format("GetCostPath: null skin by kind: '{}'", kind));
    // A missing skin is reported but still gets a path built from its kind, so the caller receives
    // a usable string either way.
    return fmt::format("Icons/Skins/{}.png", skin && !skin->OverrideIcon.empty() ? skin->OverrideIcon : kind);
}

/// The kind's sprite in the atlas of resources, or "" if it is no resource.
std::string_view ResourceSprite(std::string_view kind) {
    // Narrower random kinds share the sprite of their family, which is why this tests prefixes and
    // returns a fixed name.
    if (kind.starts_with(VOCost::CardRandom))
        return VOCost::Card;
    if (kind.starts_with(VOCost::HeroCardRandom))
        return VOCost::HeroCardRandom;
    if (kind.starts_with(VOCost::EquipRandom))
        return VOCost::EquipRandom;
    const bool isResource = Contains(VOCost::ResourcesList, kind) || kind == VOCost::Gold ||
                            kind.starts_with(VOCost::KeyPrefix) || kind.starts_with(ShardPrefix);
    // The result is a view of the caller's own text, so that text must outlive it.
    return isResource ? kind : "";
}

// A kind that isn't equipment gives null silently. Only a valid equipment kind without a row is
// logged.
const VOEquipment* FindEquipmentOrLog(std::string_view kind) {
    if (!Equipment::IsValid(kind))
        return nullptr;
    const VOEquipment* row = VOCost::FindEquipmentConf(kind);
    if (!row)
        Log::Error("not found equipmentConf, kind: '{}'", kind);
    return row;
}

/// Whether the kind is the random family itself or one of its narrower forms.
bool IsOfFamily(std::string_view kind, std::string_view family) {
    // Accepts the family name alone or followed by an underscore, so a longer word that merely
    // starts the same is refused. The size test comes first and keeps the index in bounds.
    return kind.starts_with(family) && (kind.size() == family.size() || kind[family.size()] == '_');
}

std::optional<TRarity> FrameRarity(std::string_view kind) {
    if (const VOEquipment* item = FindEquipmentOrLog(kind))
        return item->Rarity;
    if (kind.starts_with(VOCost::SpellCardPrefix)) {
        // Rarity is read from the level 1 row. An unknown spell ends here without a rarity and
        // doesn't go on to the later tests.
        if (const VOCombatPlayerSpell* spell = Conf::GetCombatPlayerSpell(kind, 1))
            return spell->Rarity;
        Log::Error("not found spell, kind: '{}'", kind);
        return std::nullopt;
    }
    if (IsOfFamily(kind, VOCost::CardRandom))
        return Conf::GetCardRandomRarity(kind);
    // The type is an output that the call requires, and it is not used here.
    if (std::string type; IsOfFamily(kind, VOCost::EquipRandom))
        return Conf::GetEquipmentRandomRarityType(kind, type);
    if (kind.starts_with(ShardPrefix)) {
        // An unreadable rarity, or one above Legend, becomes All, which GetRaritySlotPath turns
        // into slot 0.
        const TRarity rarity = CSV::TryParseRarity(kind.substr(ShardPrefix.size())).value_or(TRarity::All);
        return rarity <= TRarity::Legend ? rarity : TRarity::All;
    }
    return VOCost::TryGetResourceRarity(kind);
}

} // namespace

// ResourceSprite uses these names as sprite names, so a new entry needs a sprite of the same name
// in both the normal and the small atlas.
const std::vector<std::string> VOCost::ResourcesList{
    Exp,    PrizeChest, Card,     Weapon,    Armor,     MagicDust,  Crystal,    Energy,     Steel,
    Silver, Mithril,    Duranium, Vibranium, TokenHero, EVENT_COIN, EVENT_DICE, EVENT_POINT};
const std::vector<std::string> VOCost::UnlimitedResourcesList{Crystal, Steel, Silver, Mithril, Duranium, Vibranium};
const std::vector<std::string> VOCost::ConcreteResourcesList{Silver, Steel, TokenHero};
const OrderedMap<std::string, TRarity> VOCost::ResourceRarityDict{
    {Steel, TRarity::Common},    {Silver, TRarity::Rare},    {TokenHero, TRarity::Rare},   {Mithril, TRarity::Epic},
    {Duranium, TRarity::Legend}, {Crystal, TRarity::Legend}, {Vibranium, TRarity::Ancient}};
const OrderedMap<std::string, TRarity> VOCost::KeyLootboxChestDict{{KeyLootboxChest1, TRarity::Rare},
                                                                   {KeyLootboxChest2, TRarity::Epic},
                                                                   {KeyLootboxChest3, TRarity::Legend},
                                                                   {KeyLootboxChest4, TRarity::Ancient}};
const OrderedMap<std::string, TRarity> VOCost::KeyLootboxBookDict{
    {KeyLootboxBook1, TRarity::Rare}, {KeyLootboxBook2, TRarity::Epic}, {KeyLootboxBook3, TRarity::Legend}};
// Built from the two dictionaries above. Objects within one source file are initialized in the
// order of their definitions, so this must stay below both.
const OrderedMap<std::string, TRarity> VOCost::KeyLootboxAllDict = [] {
    auto keys = KeyLootboxBookDict;
    for (const auto& [kind, rarity] : KeyLootboxChestDict)
        keys.Add(kind, rarity);
    return keys;
}();
// Empty until something is assigned, and calling an empty std::function throws.
std::function<int(const std::string&)> VOCost::Comparer;

int VOCost::Count() const {
    // A random cost draws again on each call, so a caller that shows and then grants an amount
    // must keep the first result. The upper bound is exclusive, hence the added 1: a range of 3 to
    // 5 asks for Next(3, 6). Saturating keeps the largest int from wrapping to a negative bound.
    return IsRandom() ? ConfUtils::Random().Next(_min, SaturatingAdd(_max, 1)) : _min;
}

void VOCost::SetCount(int count) {
    if (IsRandom())
        Fail("Cant write VORandCost.Count");
    _min = _max = count;
}

std::string VOCost::GetPreviewCountString(bool detailed) const {
    // The forms are "5", "3-5" and, when detailed with a chance, "5 (20%)".
    if (detailed && HasChance())
        return fmt::format("{} ({}%)", _min, _chance);
    return _min == _max ? std::to_string(_min) : fmt::format("{}-{}", _min, _max);
}

std::string VOCost::ToString() const {
    return fmt::format("[VOCost: kind: '{}', Count: '{}']", Kind, GetPreviewCountString());
}

void VOCost::Fields(Record& record) {
    // Writing a random cost draws its amount now, so the record holds one settled number and not
    // the range. Reading avoids the draw and then replaces the whole object with one built from
    // kind and count.
    int count = record.IsReading() ? _min : Count();
    record("Kind", Kind);
    record("Count", count);
    if (record.IsReading())
        *this = VOCost(Kind, count);
}

// The first match wins, and a kind that matches nothing is taken for equipment without a check.
// The small form exists for spell cards and resources, and the other paths ignore isSmall.
std::string VOCost::GetCostPath(std::string_view kind, bool isSmall) {
    if (kind.starts_with(SpellCardPrefix))
        return GetSpellIconPath(kind, isSmall);
    if (const std::string_view sprite = ResourceSprite(kind); !sprite.empty())
        return fmt::format("Icons/Rares/rares{}.spriteatlas[{}]", isSmall ? "_small" : "", sprite);
    if (kind.starts_with(HeroCardPrefix))
        return fmt::format("Icons/HeroCards/hero_cards.spriteatlas[{}]", kind);
    // Must come before the test for "sh_", which these kinds also match. If no number follows the
    // prefix, the kind falls through to the shop atlas.
    if (const auto level = TryGetVipLevel(kind))
        return GetVipButtonIconPath(*level);
    if (kind.starts_with("sh_"))
        return fmt::format("Icons/Shop/shop.spriteatlas[{}_cost]", kind);
    if (kind.starts_with("season_pass_track_2_hr_"))
        return "UI/SeasonPass/hero_season_pass_track_2.png";
    if (kind.starts_with("ev_season_pass_"))
        return fmt::format("UI/SeasonPass/{}.png", kind);
    if (kind.starts_with(HeroSkinPrefix))
        return SkinIconPath(kind);
    if (kind.starts_with(HeroSkinPackPrefix))
        return fmt::format("Icons/Skins/{}.png", kind);
    if (IsProfileItem(kind))
        return fmt::format("Icons/ProfileItems/profile_items.spriteatlas[{}]", kind);
    return fmt::format("Icons/Equipments/{}.png", kind);
}

std::string VOCost::GetSpellIconPath(std::string_view kind, bool isSmall) {
    return fmt::format("UI/Card/spell_cards{}.spriteatlas[{}]", isSmall ? "_small" : "", kind);
}

std::string VOCost::GetVipButtonIconPath(int level) {
    return fmt::format("UI/HudSideButtons/hud_side_buttons.spriteatlas[vip_{}]", level);
}

// Sets path in each case. The result is false when no rule matched and the path is the given
// default, or the Common slot if that is empty.
bool VOCost::GetRaritySlot(std::string_view kind, std::string& path, std::string_view defaultRaritySlot) {
    if (const auto rarity = FrameRarity(kind)) {
        path = GetRaritySlotPath(*rarity);
    } else if (kind.starts_with(HeroSkinPrefix) || kind.starts_with(HeroSkinPackPrefix)) {
        path = "UI/EquipmentSlot/SlotHeroSkin.png";
    } else if (IsProfileItem(kind)) {
        path = "UI/EquipmentSlot/slot_skin_profile.png";
    } else {
        path = defaultRaritySlot.empty() ? GetRaritySlotPath(TRarity::Common) : std::string(defaultRaritySlot);
        return false;
    }
    return true;
}

std::string VOCost::GetRaritySlotPath(TRarity rarity) {
    return fmt::format("UI/EquipmentSlot/Slot{}.png", rarity == TRarity::All ? 0 : static_cast<int>(rarity));
}

bool VOCost::IsSetItem(std::string_view kind) {
    const VOEquipment* item = FindEquipmentOrLog(kind);
    return item && !item->Set.empty();
}

// Lootbox keys are not looked up here, in contrast to TryGetResourceRarity. No rarity for a
// non-equipment kind is an ordinary result, while valid equipment without a row is reported.
std::optional<TRarity> VOCost::FindRarity(std::string_view kind) {
    if (const TRarity* rarity = ResourceRarityDict.Find(kind))
        return *rarity;
    if (!Equipment::IsValid(kind))
        return std::nullopt;
    if (const VOEquipment* item = FindEquipmentConf(kind))
        return item->Rarity;
    Quorvane::ReportError("[VOCost]", fmt::format("FindRarity: not found equipmentConf, kind: '{}'", kind));
    return std::nullopt;
}

const VOEquipment* VOCost::FindEquipmentConf(std::string_view kind) {
    // The kind doesn't say which table holds it, so each type is tried in enum order with level 1.
    // The pointer leads into Conf's tables and must not be kept across a Reset.
    for (const EquipmentType type : EnumValues<EquipmentType>())
        if (const VOEquipment* item = Conf::GetEquipment(type, kind, 1))
            return item;
    return nullptr;
}

std::optional<TRarity> VOCost::TryGetResourceRarity(std::string_view kind) {
    for (const auto* rarities : {&ResourceRarityDict, &KeyLootboxAllDict})
        if (const TRarity* rarity = rarities->Find(kind))
            return *rarity;
    return std::nullopt;
}

bool VOCost::IsConcreteResource(std::string_view kind) {
    return Contains(ConcreteResourcesList, kind);
}

bool VOCost::IsProfileItem(std::string_view kind) {
    constexpr std::array prefixes{"avatar_", "frame_", "banner_", "ribbon_", "status_"};
    return std::ranges::any_of(prefixes, [&](const char* prefix) { return kind.starts_with(prefix); });
}

std::optional<int> VOCost::TryGetVipLevel(std::string_view kind) {
    constexpr std::string_view prefix = "sh_vip_";
    // "sh_vip_3" gives 3.
    return kind.starts_with(prefix) ? TryParseInt(kind.substr(prefix.size())) : std::nullopt;
}

VOCost VOCost::CreateGeneric(const VOCost& cost) {
    // Random cards and equipment are returned whole, which keeps their kind and range. Other costs
    // have their amount drawn here and come back fixed.
    if (cost.Kind.starts_with(CardRandom) || cost.Kind.starts_with(EquipRandom))
        return cost;
    return CreateGeneric(cost.Kind, cost.Count());
}

VOCost VOCost::CreateGeneric(std::string_view kind, int count) {
    if (kind.starts_with(SpellCardPrefix) || kind.starts_with(CardRandom))
        return {Card, count};
    // Reduces a particular item to Weapon or Armor. Equipment that isn't a weapon counts as Armor.
    if (Equipment::IsValid(kind) || kind.starts_with(EquipRandom))
        return {Equipment::IsWeapon(kind) ? Weapon : Armor, count};
    return {std::string(kind), count};
}

// Keeps one entry per kind and adds to it, provided the list held no repeats before.
void VOCost::AddCostToList(std::vector<VOCost>& list, const VOCost& cost, bool isSumRandomRange) {
    VOCost* found = FindWhere(list, [&](const VOCost& entry) { return entry.Kind == cost.Kind; });
    if (!found) {
        list.push_back(cost);
    } else if (isSumRandomRange && found->IsRandom() && cost.IsRandom()) {
        // Adds the ends separately: 2 to 4 plus 1 to 3 gives 3 to 7, still undrawn.
        found->_min = SaturatingAdd(found->_min, cost._min);
        found->_max = SaturatingAdd(found->_max, cost._max);
    } else {
        // Draws a random cost once and adds it to a fixed entry. The entry itself must be fixed,
        // as SetCount fails on a random one.
        found->SetCount(SaturatingAdd(found->_min, cost.Count()));
    }
}

void VOCost::AddCostToList(std::vector<VOCost>& toList, const std::vector<VOCost>& fromList) {
    for (const VOCost& cost : fromList)
        AddCostToList(toList, cost);
}

// Works on its own copy of the list and removes each occurrence of an excluded kind. Amounts play
// no part.
std::vector<std::string> VOCost::TryExclude(std::vector<std::string> list, std::span<const VOCost> excludeList) {
    for (const VOCost& excluded : excludeList)
        std::erase(list, excluded.Kind);
    return list;
}

// One routine serves both reading and writing, so changing a name here changes both directions at
// once.
void VOItem::Fields(Record& record) {
    record("Kind", Kind);
    record("Count", Count);
}

PriceData PriceData::Parse(std::string_view text) {
    // The three words must match exactly. Other text is stripped of its quotes and parsed as a
    // cost.
    if (text == "free")
        return {PriceType::Free};
    if (text == "ads")
        return {PriceType::Ads};
    if (text == "iap")
        return {PriceType::InAppPurchase};
    return {PriceType::Resource, CSV::ParseCost(CSV::Unquote(text))};
}

void VORequirement::Fields(Record& record) {
    record("Variance", Variance);
    record("IntValue", IntValue);
    record("StringValue", StringValue);
    record("DifficultyRequirement", DifficultyRequirement);
}

} // namespace vm
