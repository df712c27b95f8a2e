/*
 * Keeps the cards offered for upgrading, their upgraded faces and the indexes chosen so far, all
 * tied together by PlayerSpellIndex. Toggle is the one way into the selection and lets in only
 * cards that have both faces, which is what Selected and TotalPrice rely on when they look the
 * faces up. The upgrades already done are not stored here: callers pass them in, and they count
 * against the same limit as the selection. Removing a card drops the whole selection.
 */
#include "rules/combat/offers/card_levelup_choice.h"

#include "base/collections.h"
#include "base/error.h"
#include "rules/config/references.h"

#include <algorithm>

namespace vm {

CardLevelUpChoice::CardLevelUpChoice(std::vector<SpellCardData> cards, std::vector<SpellCardData> upgradedCards)
    : _upgraded(std::move(upgradedCards)) {
    for (SpellCardData& card : cards) {
        const VOCombatPlayerSpell& row = Require(card.SpellData, "The card's row");
        // Twins match in both Kind and Level: of two level 1 cards of one kind the first stays,
        // while a level 2 card of that kind is offered as well. The upgraded face of a dropped
        // twin stays in _upgraded, but Toggle cannot choose it.
        const bool twin = std::ranges::any_of(_cards, [&](const SpellCardData& kept) {
            return kept.SpellData->Kind == row.Kind && kept.SpellData->Level == row.Level;
        });
        if (!twin)
            _cards.push_back(std::move(card));
    }
}

VOCost CardLevelUpChoice::UpgradePrice(TRarity rarity) {
    return VOCost(VOCost::Gold, References::SELECT_CARDS_UPGRADE_COST.at(rarity));
}

// Returns null when the index is absent. The pointer leads into the list, so it must not be kept
// across RemoveCard.
const SpellCardData* CardLevelUpChoice::Find(const std::vector<SpellCardData>& list, int cardIndex) const {
    const auto found = std::ranges::find(list, cardIndex, &SpellCardData::PlayerSpellIndex);
    return found == list.end() ? nullptr : &*found;
}

const SpellCardData& CardLevelUpChoice::Face(int cardIndex, const std::vector<int>& upgradedIndexes) const {
    if (Contains(upgradedIndexes, cardIndex))
        return Require(Find(_upgraded, cardIndex), "The upgraded face of the card");
    return Require(Find(_cards, cardIndex), "The card on offer");
}

std::vector<std::pair<SpellCardData, SpellCardData>> CardLevelUpChoice::Selected() const {
    std::vector<std::pair<SpellCardData, SpellCardData>> pairs;
    for (int index : _selected)
        pairs.emplace_back(Require(Find(_cards, index), "The chosen card"),
                           Require(Find(_upgraded, index), "The upgraded face of the card"));
    return pairs;
}

bool CardLevelUpChoice::IsSelected(int cardIndex) const {
    return Contains(_selected, cardIndex);
}

// Chosen and already upgraded cards share one limit: were it 3, one of each would leave room for
// one more.
bool CardLevelUpChoice::CanSelectCard(const std::vector<int>& upgradedIndexes) const {
    return SizeOf(_selected) + SizeOf(upgradedIndexes) < References::SELECT_CARDS_UPGRADE_MAX_COUNT;
}

// A chosen card can be pressed even at the limit, otherwise it could not be let go again.
bool CardLevelUpChoice::CanPress(int cardIndex, const std::vector<int>& upgradedIndexes) const {
    return IsSelected(cardIndex) || (!Contains(upgradedIndexes, cardIndex) && CanSelectCard(upgradedIndexes));
}

void CardLevelUpChoice::Toggle(int cardIndex, const std::vector<int>& upgradedIndexes) {
    if (IsSelected(cardIndex)) {
        std::erase(_selected, cardIndex);
        return;
    }
    if (CanPress(cardIndex, upgradedIndexes) && Find(_cards, cardIndex) && Find(_upgraded, cardIndex))
        _selected.push_back(cardIndex);
}

// Prices are added card by card by current rarity: cards at 50 and 80 make 130, and an empty
// selection costs 0.
VOCost CardLevelUpChoice::TotalPrice() const {
    int total = 0;
    for (int index : _selected)
        total += UpgradePrice(Require(Find(_cards, index), "The chosen card").SpellData->Rarity).Count();
    return VOCost(VOCost::Gold, total);
}

// The selection is not subtracted, as those cards are not yet upgraded. The floor of zero covers a
// list longer than the limit.
int CardLevelUpChoice::UpgradesLeft(const std::vector<int>& upgradedIndexes) {
    return std::max(0, References::SELECT_CARDS_UPGRADE_MAX_COUNT - SizeOf(upgradedIndexes));
}

// Both faces go together, and clearing the selection leaves no index in it that points to a
// removed card.
void CardLevelUpChoice::RemoveCard(int cardIndex) {
    std::erase_if(_cards, [&](const SpellCardData& card) { return card.PlayerSpellIndex == cardIndex; });
    std::erase_if(_upgraded, [&](const SpellCardData& card) { return card.PlayerSpellIndex == cardIndex; });
    _selected.clear();
}

} // namespace vm
