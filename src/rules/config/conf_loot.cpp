/*
 * Turns a random prize such as "card_random" into concrete items. GetRandomPrize chooses the
 * branch by the prefix of the kind; parsers read rarity and type from the words, candidates are
 * gathered from the tables, exclusions are applied and the draw comes last. Equipment repeats an
 * item when exclusions leave nothing, while cards return an empty list that may be replaced by
 * onEmptyList. Conf::CheckRequirement and VOCost::Comparer must be set before draws that depend on
 * the player. CreateBonusMapData separately assembles a random bonus map.
 */
#include "base/log.h"
#include "base/text.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/conf_utils.h"
#include "rules/config/csv.h"
#include "rules/config/references.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

bool IsEquipmentTypeWord(std::string_view word) {
    return Contains(Equipment::EquipmentTypeList, word);
}

// The position of the word selects the type, so the array must keep the order and length of
// EquipmentTypeList. An unknown word gives nullopt, which the caller takes as a draw across the
// equipment tables.
std::optional<EquipmentType> EquipmentTypeOfWord(std::string_view word) {
    // The words are in alphabetical order, the types are not.
    constexpr std::array types{EquipmentType::Accessory, EquipmentType::Armor,  EquipmentType::Boots,
                               EquipmentType::Gloves,    EquipmentType::Helmet, EquipmentType::Special,
                               EquipmentType::Weapon};
    const int index = IndexOf(Equipment::EquipmentTypeList, word);
    return index < 0 ? std::nullopt : std::optional(types[index]);
}

// The callback is needed only once a row carries a requirement. A row whose requirement isn't met
// is left out, so the list can be empty even though the table isn't.
std::vector<std::string> HeroCardCandidates() {
    std::vector<std::string> kinds;
    for (const VOHeroCard& row : Conf::HeroCards) {
        if (row.DropRequirement) {
            if (!Conf::CheckRequirement)
                Fail("Conf::CheckRequirement is not set, so the hero card '{}' cannot drop", row.Kind);
            if (!Conf::CheckRequirement(*row.DropRequirement))
                continue;
        }
        kinds.push_back(row.Kind);
    }
    return kinds;
}

// Taking only level 1 lists a spell once, not once per level, and judges its rarity by that first
// row.
std::vector<std::string> SpellCardCandidates(TRarity rarity) {
    std::vector<std::string> kinds;
    for (const VOCombatPlayerSpell& row : Conf::CombatPlayerSpells)
        if (row.Level == 1 && row.Rarity == rarity)
            kinds.push_back(row.Kind);
    return kinds;
}

int HeldCount(const std::string& kind) {
    if (!VOCost::Comparer)
        Fail("VOCost::Comparer is not set, so the cards held cannot steer the roll");
    return VOCost::Comparer(kind);
}

/// Splits the count into stacks, each of the kind that the player holds least of, as a weighted draw.
std::vector<VOCost> DrawCardsForPlayer(const std::vector<std::string>& pool, int count, bool removeItem) {
    std::vector<VOCost> result;
    // Works on a copy, because kinds are erased as they are drawn and the full pool is needed for
    // a refill. The pool must not be empty.
    std::vector<std::string> candidates = pool;
    for (const int part : ConfUtils::ConvertCardCountToParts(count)) {
        // Once every kind has been taken, the rest of the stacks may repeat them rather than be lost.
        if (candidates.empty())
            candidates = pool;
        // Rebuilt for each stack because the index from CalcCardDrop must match candidates as they
        // stand after the last erase.
        std::vector<std::pair<std::string, int>> held;
        for (const std::string& kind : candidates)
            held.emplace_back(kind, HeldCount(kind));
        const int index = ConfUtils::CalcCardDrop(held);
        result.emplace_back(At(candidates, index), part);
        // With two kinds and three stacks, removal makes the first two stacks differ, and the
        // third is drawn from the refilled pool. Without removal a kind may come up again at once.
        if (removeItem)
            candidates.erase(candidates.begin() + index);
    }
    return result;
}

// The callback runs only when the list is empty, and its result is returned as it is, even if that
// is empty too. Without a callback the case is reported and the caller gets an empty list.
std::vector<VOCost> OrEmptyList(std::vector<VOCost> items, const std::function<std::vector<VOCost>()>& onEmptyList,
                                std::string_view report) {
    if (!items.empty())
        return items;
    if (onEmptyList)
        return onEmptyList();
    Quorvane::ReportError("[Conf]", report);
    return {};
}

// Rolls a rarity for each card, then draws once per rarity for the total. Five cards rolled as
// three of one rarity and two of another lead to two draws, for 3 and for 2.
std::vector<VOCost> RandomSpellCardsOfAnyRarity(const VOCost& rcost, std::span<const VOCost> excludeList,
                                                bool analyzeUser) {
    OrderedMap<TRarity, int> tally;
    // Each rarity starts at zero, so a rolled rarity that has no entry is caught by Require below.
    for (const auto& [rarity, kind] : References::CARD_RANDOM_TO_RARITY)
        tally.Add(rarity, 0);
    const int count = rcost.Count();
    for (int i = 0; i < count; ++i) {
        const TRarity rarity =
            At(References::CHEST_RARITIES, ConfUtils::RandomIndexProbs(References::CARD_CHEST_RARITY_PROPS));
        ++Require(tally.Find(rarity), fmt::format("The card odds of {}", rarity));
    }
    std::vector<VOCost> items;
    for (const auto& [rarity, drawn] : tally) {
        if (drawn == 0) {
            Log::Info("skip for {} because cnt: {}", rarity, drawn);
            continue;
        }
        const VORandCost stack(References::CARD_RANDOM_TO_RARITY.at(rarity), drawn, drawn);
        // An exclude list that covers a whole rolled rarity ends in Fail here, while a request for
        // that one rarity would come back empty and reach onEmptyList.
        const std::vector<VOCost> cards = Conf::GetRandomSpellCardPrize(stack, rarity, excludeList, analyzeUser);
        if (cards.empty())
            Fail("[Conf] GetRand..: empty tmpCost, tmpRarity: {}, tmpCount: {}", rarity, drawn);
        AppendAll(items, cards);
    }
    return items;
}

} // namespace

std::vector<VOCost> Conf::GetRandomPrize(const VOCost& rcost, std::span<const VOCost> excludeList,
                                         const std::function<std::vector<VOCost>()>& onEmptyList, bool analyzeUser) {
    const std::string& kind = rcost.Kind;
    if (kind.starts_with("equip")) {
        std::vector<VOCost> items;
        const int count = rcost.Count();
        // Each item is drawn independently, so a count of 3 gives three entries that may repeat a
        // kind.
        for (int i = 0; i < count; ++i)
            items.push_back(GetRandomEquipmentPrize(kind, excludeList));
        return items;
    }
    if (kind.starts_with("hero_card"))
        return OrEmptyList(GetRandomHeroCardPrize(rcost, excludeList, analyzeUser), onEmptyList,
                           "GetRand..: null onEmptyList (hero_card)");
    if (kind.starts_with("card")) {
        const TRarity rarity = GetCardRandomRarity(kind);
        std::vector<VOCost> items = rarity == TRarity::All
                                        ? RandomSpellCardsOfAnyRarity(rcost, excludeList, analyzeUser)
                                        : GetRandomSpellCardPrize(rcost, rarity, excludeList, analyzeUser);
        return OrEmptyList(std::move(items), onEmptyList, "GetRand..: null onEmptyList");
    }
    Fail("Unexpected Random Prize, rcost: '{}'", rcost.ToString());
}

VOCost Conf::GetRandomEquipmentPrize(std::string_view category, std::span<const VOCost> excludeList) {
    std::string typeWord;
    const TRarity rarity = GetEquipmentRandomRarityType(category, typeWord);
    std::vector<std::string> candidates;
    if (const auto type = EquipmentTypeOfWord(typeWord)) {
        candidates = GetEquipmentList(*type, rarity);
    } else {
        // Without a type the tables are pooled. If the rarity is All, each table rolls its own, so
        // the pool can mix rarities.
        for (const Table<VOEquipment>* rows :
             {&HelmetsList, &GlovesList, &WeaponsList, &AccessoryList, &BootsList, &ArmorsList, &SpecialItemsList})
            AppendAll(candidates, GetEquipmentList(*rows, rarity));
    }
    if (candidates.empty())
        Fail("Cant find random equipment for {}", category);
    std::vector<std::string> allowed = VOCost::TryExclude(candidates, excludeList);
    // When everything is excluded an item that may repeat is better than no item at all.
    if (allowed.empty())
        allowed = std::move(candidates);
    return VOCost(At(allowed, ConfUtils::RandomIndex(allowed)), 1);
}

std::vector<VOCost> Conf::GetRandomHeroCardPrize(const VOCost& rcost, std::span<const VOCost> excludeList,
                                                 bool analyzeUser) {
    return GetRandomCardPrize(HeroCardCandidates(), rcost, false, excludeList, analyzeUser);
}

std::vector<VOCost> Conf::GetRandomSpellCardPrize(const VOCost& rcost, TRarity rarity,
                                                  std::span<const VOCost> excludeList, bool analyzeUser) {
    // Spell cards pass true for removeItem, which spreads the stacks over different kinds; hero
    // cards pass false and may repeat.
    return GetRandomCardPrize(SpellCardCandidates(rarity), rcost, true, excludeList, analyzeUser);
}

// An empty list ends in Fail, as there was nothing to draw from, but a list emptied by exclusions
// returns no items so that the caller can substitute something.
std::vector<VOCost> Conf::GetRandomCardPrize(const std::vector<std::string>& list, const VOCost& rcost, bool removeItem,
                                             std::span<const VOCost> excludeList, bool analyzeUser) {
    if (list.empty())
        Fail("Cant find random card for {}", rcost.Kind);
    const std::vector<std::string> candidates = VOCost::TryExclude(list, excludeList);
    if (candidates.empty()) {
        Log::Info("after exclude: empty list for {}", rcost.Kind);
        return {};
    }
    // Without regard to the player one kind takes the whole count: 12 cards become one stack of
    // 12.
    if (!analyzeUser) {
        std::string kind = At(candidates, ConfUtils::RandomIndex(candidates));
        return {VOCost(std::move(kind), rcost.Count())};
    }
    return DrawCardsForPlayer(candidates, rcost.Count(), removeItem);
}

// The third and fourth words may give rarity and type in either order. If both give the same thing
// the fourth wins, and unknown words are ignored. Plain "equip_random" leaves the type empty and
// the rarity All.
TRarity Conf::GetEquipmentRandomRarityType(std::string_view str, std::string& type) {
    const std::vector<std::string> words = Split(str, '_');
    if (words.size() < 2 || words[0] != "equip" || words[1] != "random")
        Fail("Incorrect category: {}", str);
    type.clear();
    TRarity rarity = TRarity::All;
    if (words.size() > 2) {
        if (const auto third = CSV::TryParseRarity(words[2]))
            rarity = *third;
        else if (IsEquipmentTypeWord(words[2]))
            type = words[2];
    }
    if (words.size() > 3) {
        if (const auto fourth = CSV::TryParseRarity(words[3]))
            rarity = *fourth;
        else if (IsEquipmentTypeWord(words[3]))
            type = words[3];
    }
    return rarity;
}

// Only the third word can name a rarity. A missing or unknown one gives All, which GetRandomPrize
// answers with a roll per card.
TRarity Conf::GetCardRandomRarity(std::string_view str) {
    const std::vector<std::string> words = Split(str, '_');
    if (words.size() < 2 || words[0] != "card" || words[1] != "random")
        Fail("GetCardRandomRarity: incorrect category: {}", str);
    if (words.size() > 2)
        return CSV::TryParseRarity(words[2]).value_or(TRarity::All);
    return TRarity::All;
}

BonusMapData Conf::CreateBonusMapData() {
    // Ids are drawn through the rows, so every row can come up whatever its id.
    BonusMapData data;
    // Rewards, map and balance are drawn independently, so any combination can occur. The boss is
    // then looked up by the drawn BalanceId, which keeps it in step with the balance.
    data.RewardsId = At(BonusMapRewards, Utils::RandomIndex(BonusMapRewards)).Id;
    data.BonusMapId = At(BonusMaps, Utils::RandomIndex(BonusMaps)).Id;
    data.BalanceId = At(BonusMapBalances, Utils::RandomIndex(BonusMapBalances)).Id;
    data.IsMirrored = Utils::Random().Next(2) == 1;
    data.BossKind =
        Require(BonusMapBalances.Find(data.BalanceId), fmt::format("The bonus balance {}", data.BalanceId)).Boss;
    return data;
}

} // namespace vm
