#pragma once

#include "base/collections.h"
#include "rules/config/enums.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vm {

class Record;
struct VOEquipment;

/// An amount of one kind of thing: every price, reward, stock and drop. It is a plain value that may also stand for a
/// random range or carry a drop chance, and keeps that when copied.
class VOCost {
public:
    static constexpr const char* Exp = "exp";
    static constexpr const char* PrizeChest = "prize_chest";
    static constexpr const char* Card = "card";
    static constexpr const char* Weapon = "weapon";
    static constexpr const char* Armor = "armor";
    static constexpr const char* Steel = "steel";
    static constexpr const char* Silver = "silver";
    static constexpr const char* Mithril = "mithril";
    static constexpr const char* Duranium = "duranium";
    static constexpr const char* Vibranium = "vibranium";
    static constexpr const char* ShardCommon = "shard_common";
    static constexpr const char* ShardRare = "shard_rare";
    static constexpr const char* ShardEpic = "shard_epic";
    static constexpr const char* ShardLegend = "shard_legend";
    static constexpr const char* Energy = "energy";
    static constexpr const char* MasteryExp = "mastery_exp";
    static constexpr const char* MasteryLevel = "mastery_level";
    static constexpr const char* Gold = "gold";
    static constexpr const char* MagicDust = "mdust";
    static constexpr const char* Crystal = "crystal";
    static constexpr const char* TokenHero = "token_hero";
    static constexpr const char* HeroCardRandom = "hero_card_random";
    static constexpr const char* CardRandom = "card_random";
    static constexpr const char* EquipRandom = "equip_random";
    static constexpr const char* EVENT_DICE = "event_dice";
    static constexpr const char* EVENT_POINT = "event_point";
    static constexpr const char* EVENT_COIN = "event_coin";
    static constexpr const char* KeyLootboxChest1 = "key_lb_chest_1";
    static constexpr const char* KeyLootboxChest2 = "key_lb_chest_2";
    static constexpr const char* KeyLootboxChest3 = "key_lb_chest_3";
    static constexpr const char* KeyLootboxChest4 = "key_lb_chest_4";
    static constexpr const char* KeyLootboxBook1 = "key_lb_book_1";
    static constexpr const char* KeyLootboxBook2 = "key_lb_book_2";
    static constexpr const char* KeyLootboxBook3 = "key_lb_book_3";

    static constexpr const char* SpellCardPrefix = "sp_";
    static constexpr const char* HeroCardPrefix = "hr_";
    static constexpr const char* HeroSkinPrefix = "sk_hr_";
    static constexpr const char* HeroSkinPackPrefix = "pack_";
    static constexpr const char* KeyPrefix = "key_";

    static const std::vector<std::string> ResourcesList;
    /// Kinds that the castle stores without limit.
    static const std::vector<std::string> UnlimitedResourcesList;
    /// The plain resources that a daily offer may give.
    static const std::vector<std::string> ConcreteResourcesList;
    static const OrderedMap<std::string, TRarity> ResourceRarityDict;
    static const OrderedMap<std::string, TRarity> KeyLootboxChestDict;
    static const OrderedMap<std::string, TRarity> KeyLootboxBookDict;
    static const OrderedMap<std::string, TRarity> KeyLootboxAllDict;
    /// How much of a kind the player holds. Set at start-up.
    static std::function<int(const std::string&)> Comparer;

    std::string Kind;

    VOCost() = default;
    VOCost(std::string kind, int count) : Kind(std::move(kind)), _min(count), _max(count) {}

    /// A random cost draws anew on every call: read it once.
    int Count() const;
    /// Throws for a random cost.
    void SetCount(int count);
    bool IsRandom() const { return _form == Form::Random; }
    bool HasChance() const { return _form == Form::Chance; }
    /// The ends of a random cost's range; both are the count of any other.
    int Min() const { return _min; }
    int Max() const { return _max; }
    /// In percent; 100 unless HasChance().
    int Chance() const { return _chance; }

    VOCost Copy() const { return *this; }
    std::string GetPreviewCountString(bool detailed = false) const;
    std::string ToString() const;
    void Fields(Record& record);
    bool operator==(const VOCost&) const = default;

    /// The catalogue key of the kind's icon. Kinds can come from other players: never use it as a file path.
    static std::string GetCostPath(std::string_view kind, bool isSmall = false);
    static std::string GetSpellIconPath(std::string_view kind, bool isSmall);
    static std::string GetVipButtonIconPath(int level);
    /// Gives the key of the frame behind the icon, and whether the kind has a rarity or a frame of its own.
    static bool GetRaritySlot(std::string_view kind, std::string& path, std::string_view defaultRaritySlot = {});
    static std::string GetRaritySlotPath(TRarity rarity);

    static bool IsSetItem(std::string_view kind);
    static std::optional<TRarity> FindRarity(std::string_view kind);
    /// The level-1 row of an item, or null.
    static const VOEquipment* FindEquipmentConf(std::string_view kind);
    /// Resources and loot-box keys.
    static std::optional<TRarity> TryGetResourceRarity(std::string_view kind);
    static bool IsConcreteResource(std::string_view kind);
    static bool IsProfileItem(std::string_view kind);
    /// The level named by "sh_vip_<level>".
    static std::optional<int> TryGetVipLevel(std::string_view kind);

    /// Turns an item into its category: card, weapon or armor.
    static VOCost CreateGeneric(const VOCost& cost);
    static VOCost CreateGeneric(std::string_view kind, int count);
    /// Merges by kind. Adding to a random entry throws, unless both are random and their ranges are to be summed.
    static void AddCostToList(std::vector<VOCost>& list, const VOCost& cost, bool isSumRandomRange = false);
    static void AddCostToList(std::vector<VOCost>& toList, const std::vector<VOCost>& fromList);
    static std::vector<std::string> TryExclude(std::vector<std::string> list, std::span<const VOCost> excludeList);

protected:
    enum class Form { Fixed, Random, Chance };

    VOCost(std::string kind, Form form, int min, int max, int chance)
        : Kind(std::move(kind)), _form(form), _min(min), _max(max), _chance(chance) {}

private:
    Form _form = Form::Fixed;
    int _min = 0;
    int _max = 0;
    int _chance = 100;
};

/// Builds a VOCost whose count is drawn from min to max inclusive. It adds no data, so store it as a VOCost.
class VORandCost : public VOCost {
public:
    VORandCost(std::string kind, int min, int max) : VOCost(std::move(kind), Form::Random, min, max, 100) {}
};

/// Builds a VOCost that drops with a chance. It adds no data, so store it as a VOCost.
class VOChanceCost : public VOCost {
public:
    VOChanceCost(std::string kind, int count, int chance)
        : VOCost(std::move(kind), Form::Chance, count, count, chance) {}
};

/// A price beside the amount that the player holds.
class VOHaveCost : public VOCost {
public:
    int HaveCount = 0;

    VOHaveCost(std::string kind, int count, int haveCount) : VOCost(std::move(kind), count), HaveCount(haveCount) {}
    VOHaveCost(const VOCost& cost, int haveCount) : VOHaveCost(cost.Kind, cost.Count(), haveCount) {}

    bool IsHave() const { return HaveCount >= Count(); }
};

/// A stored amount of one kind.
struct VOItem {
    std::string Kind;
    int Count = 0;

    void Fields(Record& record);
    bool operator==(const VOItem&) const = default;
};

/// How something is paid for: "free", "ads", "iap" or a cost.
struct PriceData {
    PriceType Type = PriceType::Unset;
    std::optional<VOCost> Resource;

    static PriceData Parse(std::string_view text);
    bool operator==(const PriceData&) const = default;
};

} // namespace vm
