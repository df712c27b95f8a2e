/*
 * Builds the card records a hero's library shows and applies the rules for deck slots and upgrades
 * to them. CreateLibraryCardData joins a configuration row with the player's levels and resources,
 * and the grouping, sorting and badge code works on its results. A card is a snapshot: PutInSlot
 * and Upgrade take one back, run the matching check and change the player's model only when
 * nothing refuses. Slots are counted in two ways, as a number from 1 and as an index from 0, and
 * the code converts between them at each crossing.
 */
#include "rules/model/library_cards.h"

#include "base/collections.h"
#include "base/log.h"
#include "base/text.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"

#include <algorithm>
#include <stdexcept>

namespace vm {
namespace {

// A kind without an entry counts as level 1, so a card never raised still finds its row, and
// Upgrade compares against the same default.
int LevelOf(const UserEnv& user, std::string_view kind) {
    const int* level = user.SpellLevels.Find(kind);
    return level ? *level : 1;
}

// The values are language keys, translated one by one: two of them become "A or B", which then
// replaces __VALUE__ in the translated pattern.
std::string JoinLocalised(std::string_view pattern, const std::vector<std::string>& values) {
    std::string joined;
    const std::string separator = " " + Lang::GetString("or") + " ";
    for (std::size_t i = 0; i < values.size(); ++i)
        joined += (i ? separator : std::string()) + Lang::GetString(values[i]);
    return ReplaceAll(Lang::GetString(pattern), "__VALUE__", joined);
}

/// No ladder climbs past legend: a card of a higher rarity stands at its top.
const std::vector<SpellUpgradeCost>& LadderOf(TRarity rarity) {
    // The result is returned by reference, so the empty ladder must outlive the call. No level
    // fits inside it, which leaves such a card without an upgrade price.
    static const std::vector<SpellUpgradeCost> none;
    return rarity <= TRarity::Legend ? References::GET_SPELL_UPGRADE_COST(rarity) : none;
}

// This is true for an empty list as well: with no hero unlocked, every lock test made through it
// fails at first.
bool EveryFails(const std::vector<std::string>& values, auto fails) {
    return std::all_of(values.begin(), values.end(), fails);
}

} // namespace

LibraryCardsMode LibraryCardsMode::ForHero(std::string heroKind) {
    LibraryCardsMode mode;
    mode.CurrentCaster = std::move(heroKind);
    return mode;
}

// CurrentCaster stays empty, and that is what makes CreateLibraryCardData judge by the two lists.
// Two heroes of one class add that class once.
LibraryCardsMode LibraryCardsMode::ForUnlockedHeroes(const BarracksEnv& barracks) {
    LibraryCardsMode mode;
    mode.UnlockedCasters = barracks.GetUnlockedHeroes();
    for (const std::string& kind : mode.UnlockedCasters) {
        const std::string& heroClass = Conf::GetHeroClass(kind);
        if (!Contains(mode.UnlockedClasses, heroClass))
            mode.UnlockedClasses.push_back(heroClass);
    }
    return mode;
}

// SpellData is null in a default-built card, so the row is read through Require here and in the
// two getters below.
const std::string& LibraryCardData::Kind() const {
    return Require(SpellData, "The card's row").Kind;
}

TRarity LibraryCardData::Rarity() const {
    return Require(SpellData, "The card's row").Rarity;
}

int LibraryCardData::Level() const {
    return Require(SpellData, "The card's row").Level;
}

// This changes the card's own copy only. CanAffordUpgrade sees the new amount, while CheckUpgrade
// asks the player's model again.
void LibraryCardData::SetCurCount(std::string_view kind, int count) {
    if (kind == VOCost::MagicDust)
        MagicDustCount = count;
    else if (kind == VOCost::Duranium)
        DuraniumCount = count;
    else
        Log::Error("[LibraryCardData] SetCurCount: unexpected kind: '{}'", kind);
}

std::string LibraryCardData::GetRequirementStr() const {
    if (FailedSubclass)
        return JoinLocalised("lb_req_hero", *FailedSubclass);
    if (FailedClass)
        return JoinLocalised("lb_req_class", *FailedClass);
    if (FailedRequirement)
        return LangHelper::GetRequirement(*FailedRequirement);
    return {};
}

LibraryUpgradeCardData LibraryUpgradeCardData::CreateData(const LibraryCardData& card, int equippedSlotIndex) {
    LibraryUpgradeCardData data;
    // The cast assigns the base part alone, and the slot index, which the plain card lacks, is
    // filled in afterwards.
    static_cast<LibraryCardData&>(data) = card;
    data.EquippedSlotIndex = equippedSlotIndex;
    return data;
}

// This hides the base method and does not override it: a call through a LibraryCardData reference
// yields the lock text without the upgrade part.
std::string LibraryUpgradeCardData::GetRequirementStr() const {
    std::string text = LibraryCardData::GetRequirementStr();
    if (text.empty() && FailedUpgradeRequirement)
        text = LangHelper::GetRequirement(*FailedUpgradeRequirement);
    return text;
}

// Rarity runs from low to high and also breaks ties in the other two orders. Upgrade order puts
// unlocked cards first, then those with enough shards.
int CompareLibraryCards(std::string_view sortType, const LibraryCardData& a, const LibraryCardData& b) {
    const int byRarity = static_cast<int>(a.Rarity()) - static_cast<int>(b.Rarity());
    if (sortType == LibraryCardSortingTypes::Level) {
        // Higher levels go first: for levels 5 and 3 the result is 3 - 5 = -2, so the first card
        // leads.
        if (a.Level() != b.Level())
            return b.Level() - a.Level();
        return byRarity;
    }
    if (sortType == LibraryCardSortingTypes::Upgrade) {
        if (a.IsUnlocked() != b.IsUnlocked())
            return a.IsUnlocked() ? -1 : 1;
        if (a.IsShowUpgradeIcon() != b.IsShowUpgradeIcon())
            return a.IsShowUpgradeIcon() ? -1 : 1;
    }
    return byRarity;
}

// The view returned points at one of the constants and not at the argument, so it stays valid
// after the saved string is gone.
std::string_view LibrarySortTypeOrDefault(std::string_view saved) {
    for (std::string_view type : LibraryCardSortingTypes::All)
        if (type == saved)
            return type;
    return LibraryCardSortingTypes::Rarity;
}

void SortLibraryCards(std::vector<LibraryCardData>& cards, std::string_view sortType) {
    const std::string_view type = LibrarySortTypeOrDefault(sortType);
    // Equal cards give false in both directions, as a strict ordering requires.
    StableSort(cards, [type](const LibraryCardData& a, const LibraryCardData& b) {
        return CompareLibraryCards(type, a, b) < 0;
    });
}

LibraryCardData LibraryRules::CreateLibraryCardData(const std::string& kind, const LibraryCardsMode& mode) const {
    const int level = LevelOf(_user, kind);
    const VOCombatPlayerSpell& row =
        Require(Conf::GetCombatPlayerSpell(kind, level), fmt::format("The card {} at level {}", kind, level));
    const auto& ladder = LadderOf(row.Rarity);
    LibraryCardData card;
    // The card keeps a pointer and no copy, so the configuration row must outlive it.
    card.SpellData = &row;
    card.Caster = mode.CurrentCaster;
    if (!mode.CurrentCaster.empty()) {
        if (row.IsFailedHeroSubclass(mode.CurrentCaster))
            card.FailedSubclass = row.HeroSubclass;
        if (row.IsFailedHeroClass(Conf::GetHeroClass(mode.CurrentCaster)))
            card.FailedClass = row.HeroClass;
    } else {
        // One accepted hero is enough to lift the lock. Hero and class are judged separately, each
        // over its own list.
        if (EveryFails(mode.UnlockedCasters, [&](const std::string& k) { return row.IsFailedHeroSubclass(k); }))
            card.FailedSubclass = row.HeroSubclass;
        if (EveryFails(mode.UnlockedClasses, [&](const std::string& c) { return row.IsFailedHeroClass(c); }))
            card.FailedClass = row.HeroClass;
    }
    // An empty list accepts everyone, also when no hero is unlocked.
    if (row.HeroSubclass.empty())
        card.FailedSubclass.reset();
    if (row.HeroClass.empty())
        card.FailedClass.reset();
    if (!PlayerLinks::Check(row.Requirement))
        card.FailedRequirement = row.Requirement;
    card.UpgradeData = Conf::GetCombatPlayerSpell(kind, level + 1);
    // The entry at index `level` prices the step to level + 1. With five entries, a card at level
    // 4 reads the last one, and at level 5 it is past the ladder.
    const bool inLadder = level >= 0 && level < SizeOf(ladder);
    bool upgradeUnlocked = true;
    // Without a next row or a ladder entry ShardRequirement stays 0, which is how IsUpgradableCard
    // recognises a card that cannot rise.
    if (card.UpgradeData && inLadder) {
        card.ShardCount = _user.GetCost(kind);
        card.ShardRequirement = ladder[static_cast<std::size_t>(level)].shards;
        upgradeUnlocked = PlayerLinks::Check(card.UpgradeData->Requirement);
    }
    card.MagicDustCount = _user.GetCost(VOCost::MagicDust);
    card.DuraniumCount = _user.GetCost(VOCost::Duranium);
    // Past the ladder both prices keep NoPrice, the largest int, instead of a zero that would read
    // as free.
    if (inLadder) {
        card.MagicDustRequirement = ladder[static_cast<std::size_t>(level)].magicDust;
        card.DuraniumRequirement = ladder[static_cast<std::size_t>(level)].duranium;
    }
    // The flag turns false only in the branch that tested UpgradeData, so the pointer is not null
    // here.
    if (!upgradeUnlocked)
        card.FailedUpgradeRequirement = card.UpgradeData->Requirement;
    return card;
}

// A class or hero lock outweighs an unmet requirement: a card with both goes to AlwaysLocked, so
// each card lands in exactly one group.
LibraryCardGroups LibraryRules::CreateHeroCards(const std::string& heroKind, std::string_view sortType) const {
    LibraryCardGroups groups;
    const LibraryCardsMode mode = LibraryCardsMode::ForHero(heroKind);
    for (const std::string& kind : Conf::CombatSpellsList) {
        LibraryCardData card = CreateLibraryCardData(kind, mode);
        if (card.FailedClass || card.FailedSubclass)
            groups.AlwaysLocked.push_back(std::move(card));
        else if (card.FailedRequirement)
            groups.TempLocked.push_back(std::move(card));
        else
            groups.Available.push_back(std::move(card));
    }
    for (auto* group : {&groups.Available, &groups.TempLocked, &groups.AlwaysLocked})
        SortLibraryCards(*group, sortType);
    return groups;
}

bool LibraryRules::HasVisibleUpgradeIconInCards() const {
    try {
        const LibraryCardsMode mode = LibraryCardsMode::ForUnlockedHeroes(_barracks);
        // The seen mark is tested first, which spares building a card whose answer would not
        // count. The first hit ends the search.
        for (const std::string& kind : Conf::CombatSpellsList)
            if (!Contains(_user.ShownSpellNotifications(), kind) &&
                CreateLibraryCardData(kind, mode).IsShowUpgradeIcon())
                return true;
    } catch (const std::exception& error) {
        // A badge is not worth a crash of the menu, but the fault is reported.
        Quorvane::ReportError(error, "Lib: HasVisible..");
    }
    return false;
}

std::optional<VORequirement> LibraryRules::CheckSlotRequirement(int number) {
    // The table holds pointers, so each call reads the requirement as it is now and not as it was
    // on the first call.
    static const std::array slots{&References::LIBRARY_SLOT1_REQ, &References::LIBRARY_SLOT2_REQ,
                                  &References::LIBRARY_SLOT3_REQ, &References::LIBRARY_SLOT4_REQ,
                                  &References::LIBRARY_SLOT5_REQ, &References::LIBRARY_SLOT6_REQ,
                                  &References::LIBRARY_SLOT7_REQ, &References::LIBRARY_SLOT8_REQ};
    if (number < 1 || number > static_cast<int>(slots.size()))
        throw std::out_of_range(fmt::format("number: {}", number));
    const VORequirement& requirement = *slots[static_cast<std::size_t>(number - 1)];
    if (PlayerLinks::Check(requirement))
        return std::nullopt;
    return requirement;
}

TRarity LibraryRules::GetSlotRarity(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= SizeOf(UserEnv::SlotRarities))
        throw std::out_of_range(fmt::format("slotIndex: {}", slotIndex));
    return UserEnv::SlotRarities[static_cast<std::size_t>(slotIndex)];
}

// The position in the result is the slot index, so entry 0 belongs to slot number 1.
std::vector<std::string> LibraryRules::Deck(std::string_view heroKind) const {
    std::vector<std::string> deck;
    for (int slot = 0; slot < References::LIBRARY_SLOTS_COUNT; ++slot)
        deck.push_back(_user.GetSelectedSpell(heroKind, slot));
    return deck;
}

// The slot is checked first, so a number outside 1 to 8 throws even for a locked hero.
bool LibraryRules::IsSlotLocked(std::string_view heroKind, int number) const {
    return CheckSlotRequirement(number).has_value() || !_barracks.IsUnlockedHero(heroKind);
}

bool LibraryRules::IsLockedSlot(const LibraryCardData& card) {
    const TRarity rarity = card.Rarity();
    // The first match decides: a cap found at index 2 asks about slot number 3, and later slots
    // with the same cap are not consulted.
    for (int index = 0; index < SizeOf(UserEnv::SlotRarities); ++index)
        if (GetSlotRarity(index) == rarity)
            return CheckSlotRequirement(index + 1).has_value();
    return false;
}

// A card with a cost always passes. A free one passes while the deck holds none or one; at two it
// is refused.
bool LibraryRules::CanSelectFreeCard(std::string_view heroKind, const LibraryCardData& card) const {
    return Require(card.SpellData, "The card's row").Cost != 0 || _user.GetFreeCardsCount(heroKind) <= 1;
}

// The lock test must stay first: it throws on a bad number before number - 1 is used as an index.
// The caller gets the first refusal only.
DeckRefusal LibraryRules::CheckPutInSlot(std::string_view heroKind, const LibraryCardData& card, int number) const {
    if (IsSlotLocked(heroKind, number))
        return DeckRefusal::LockedSlot;
    if (!card.IsUnlocked() || !Require(card.SpellData, "The card's row").Selectable)
        return DeckRefusal::NotSelectable;
    if (!UserEnv::IsOkRarity(GetSlotRarity(number - 1), card.Rarity()))
        return DeckRefusal::Rarity;
    if (_user.GetSelectedSpellIndex(heroKind, card.Kind()) != -1)
        return DeckRefusal::AlreadyInDeck;
    if (!CanSelectFreeCard(heroKind, card))
        return DeckRefusal::TooManyFreeCards;
    return DeckRefusal::None;
}

DeckRefusal LibraryRules::PutInSlot(const std::string& heroKind, const LibraryCardData& card, int number) {
    const DeckRefusal refusal = CheckPutInSlot(heroKind, card, number);
    if (refusal == DeckRefusal::None)
        _user.SelectSpell(heroKind, number - 1, card.Kind());
    return refusal;
}

// Prices and the upgrade lock come from the card as it was built; only the player's amounts are
// read again.
CardUpgradeRefusal LibraryRules::CheckUpgrade(const LibraryCardData& card) const {
    if (!card.IsUpgradableCard())
        return CardUpgradeRefusal::TopLevel;
    if (card.FailedUpgradeRequirement)
        return CardUpgradeRefusal::Locked;
    // Read the amounts afresh: the card may be older than the last payment.
    if (_user.GetCost(card.Kind()) < card.ShardRequirement)
        return CardUpgradeRefusal::NotEnoughShards;
    if (_user.GetCost(VOCost::MagicDust) < card.MagicDustRequirement)
        return CardUpgradeRefusal::NotEnoughDust;
    if (_user.GetCost(VOCost::Duranium) < card.DuraniumRequirement)
        return CardUpgradeRefusal::NotEnoughDuranium;
    return CardUpgradeRefusal::None;
}

// Build a new card after each success: one made at level 3 is refused with TopLevel once the
// player's level is 4.
CardUpgradeRefusal LibraryRules::Upgrade(const LibraryCardData& card) {
    // A stale card (a second tap after the level rose) must not pay twice.
    if (LevelOf(_user, card.Kind()) != card.Level())
        return CardUpgradeRefusal::TopLevel;
    const CardUpgradeRefusal refusal = CheckUpgrade(card);
    if (refusal == CardUpgradeRefusal::None)
        _user.UpgradeSpell(card.Kind());
    return refusal;
}

} // namespace vm
