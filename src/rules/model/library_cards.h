#pragma once

#include "rules/config/enums.h"
#include "rules/config/requirement.h"

#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class BarracksEnv;
class UserEnv;
struct VOCombatPlayerSpell;

/// How class and hero locks are judged: for one hero, or for any hero the player has unlocked.
struct LibraryCardsMode {
    /// The hero whose library is shown; empty in the unlocked-heroes mode.
    std::string CurrentCaster;
    std::vector<std::string> UnlockedClasses;
    std::vector<std::string> UnlockedCasters;

    static LibraryCardsMode ForHero(std::string heroKind);
    static LibraryCardsMode ForUnlockedHeroes(const BarracksEnv& barracks);
};

/// One card as the library shows it: its row, why it is locked and what its next level costs. Built afresh each time.
struct LibraryCardData {
    static constexpr int NoPrice = INT_MAX;

    const VOCombatPlayerSpell* SpellData = nullptr;
    const VOCombatPlayerSpell* UpgradeData = nullptr;
    std::string Caster;
    std::optional<std::vector<std::string>> FailedClass;
    std::optional<std::vector<std::string>> FailedSubclass;
    std::optional<VORequirement> FailedRequirement;
    int ShardCount = 0;
    int ShardRequirement = 0;
    int MagicDustCount = 0;
    int MagicDustRequirement = NoPrice;
    int DuraniumCount = 0;
    int DuraniumRequirement = NoPrice;
    std::optional<VORequirement> FailedUpgradeRequirement;

    const std::string& Kind() const;
    TRarity Rarity() const;
    int Level() const;
    bool IsUnlocked() const { return !FailedClass && !FailedSubclass && !FailedRequirement; }
    bool IsUpgradableCard() const { return ShardRequirement > 0; }
    bool IsUnlockedUpgrade() const { return !FailedRequirement; }
    /// Enough shards for the next level; locks do not matter.
    bool IsShowUpgradeIcon() const { return ShardRequirement > 0 && ShardCount >= ShardRequirement; }
    /// Whether every price of the next level is met.
    bool CanAffordUpgrade() const {
        return IsUpgradableCard() && ShardCount >= ShardRequirement && MagicDustCount >= MagicDustRequirement &&
               DuraniumCount >= DuraniumRequirement;
    }
    /// "mdust" or "duranium"; any other kind is reported and ignored.
    void SetCurCount(std::string_view kind, int count);
    /// The lock text: hero, then class, then requirement; empty when unlocked.
    std::string GetRequirementStr() const;
};

/// The library's sort orders, as stored in `UserEnv::LibraryCardSortingType`.
namespace LibraryCardSortingTypes {
inline constexpr std::string_view Rarity = "card_sort_rarity";
inline constexpr std::string_view Level = "card_sort_level";
inline constexpr std::string_view Upgrade = "card_sort_upgrade";
inline constexpr std::string_view All[] = {Rarity, Level, Upgrade};
} // namespace LibraryCardSortingTypes

/// Negative when `a` goes first.
int CompareLibraryCards(std::string_view sortType, const LibraryCardData& a, const LibraryCardData& b);
/// A saved type that is not one of the three falls back to rarity.
std::string_view LibrarySortTypeOrDefault(std::string_view saved);
void SortLibraryCards(std::vector<LibraryCardData>& cards, std::string_view sortType);

/// A hero's cards split into the three groups the library shows, each sorted.
struct LibraryCardGroups {
    std::vector<LibraryCardData> Available;
    std::vector<LibraryCardData> TempLocked;
    std::vector<LibraryCardData> AlwaysLocked;
};

/// Why a card cannot go into a deck slot.
enum class DeckRefusal { None, LockedSlot, Rarity, AlreadyInDeck, TooManyFreeCards, NotSelectable };

/// What upgrading a card needs that the player lacks.
enum class CardUpgradeRefusal { None, TopLevel, Locked, NotEnoughShards, NotEnoughDust, NotEnoughDuranium };

/// The library's rules over the player's models: cards, deck slots and upgrades.
class LibraryRules {
public:
    LibraryRules(UserEnv& user, BarracksEnv& barracks) : _user(user), _barracks(barracks) {}

    LibraryCardData CreateLibraryCardData(const std::string& kind, const LibraryCardsMode& mode) const;
    LibraryCardGroups CreateHeroCards(const std::string& heroKind, std::string_view sortType) const;
    /// The library button's badge: some card has enough shards and its mark was not seen yet.
    bool HasVisibleUpgradeIconInCards() const;

    /// The requirement of slot `number` (1 to 8) when unmet; throws out_of_range for other numbers.
    static std::optional<VORequirement> CheckSlotRequirement(int number);
    static TRarity GetSlotRarity(int slotIndex);
    /// The hero's card in each of the eight slots, default cards included.
    std::vector<std::string> Deck(std::string_view heroKind) const;
    bool IsSlotLocked(std::string_view heroKind, int number) const;
    /// The first deck slot capped at exactly the card's rarity still waits for its requirement: until it opens, the
    /// card cannot be chosen for the deck. False when no slot has that cap.
    static bool IsLockedSlot(const LibraryCardData& card);
    bool CanSelectFreeCard(std::string_view heroKind, const LibraryCardData& card) const;
    /// Checks in order: slot lock, rarity cap, one slot per card, at most two free cards.
    DeckRefusal CheckPutInSlot(std::string_view heroKind, const LibraryCardData& card, int number) const;
    /// Puts the card into the slot when every check passes; changes nothing otherwise.
    DeckRefusal PutInSlot(const std::string& heroKind, const LibraryCardData& card, int number);

    CardUpgradeRefusal CheckUpgrade(const LibraryCardData& card) const;
    /// Pays and raises the card when it is affordable; changes nothing otherwise.
    CardUpgradeRefusal Upgrade(const LibraryCardData& card);

private:
    UserEnv& _user;
    BarracksEnv& _barracks;
};

/// A card as its own dialog shows it: where it stands in the shown hero's deck, and what its next level waits for.
struct LibraryUpgradeCardData : LibraryCardData {
    /// Its slot index in the deck, -1 when it is not there.
    int EquippedSlotIndex = -1;

    static LibraryUpgradeCardData CreateData(const LibraryCardData& card, int equippedSlotIndex);
    bool IsEquipped() const { return EquippedSlotIndex >= 0; }
    bool IsLockedSlot() const { return LibraryRules::IsLockedSlot(*this); }
    /// The lock text; for an unlocked card, what its next level waits for. Empty when nothing stands in the way.
    std::string GetRequirementStr() const;
};

} // namespace vm
