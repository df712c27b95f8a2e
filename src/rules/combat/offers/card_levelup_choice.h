#pragma once

#include "rules/combat/spells/spell_card_data.h"
#include "rules/config/cost.h"

#include <optional>
#include <vector>

namespace vm {

/// The choice of cards to upgrade at a level-up cell. The upgrades already done in this offer stay with the run; the
/// cards chosen but not yet paid for stay here.
class CardLevelUpChoice {
public:
    /// The upgraded face of each card goes with its current one, by run index. Of several cards of one kind and level
    /// only the first is offered.
    CardLevelUpChoice(std::vector<SpellCardData> cards, std::vector<SpellCardData> upgradedCards);

    static VOCost UpgradePrice(TRarity rarity);

    const std::vector<SpellCardData>& Cards() const { return _cards; }
    /// The face that the card shows: its upgraded one when it was upgraded in this offer.
    const SpellCardData& Face(int cardIndex, const std::vector<int>& upgradedIndexes) const;
    /// The current and the upgraded face of the chosen cards, in the order chosen.
    std::vector<std::pair<SpellCardData, SpellCardData>> Selected() const;
    bool IsSelected(int cardIndex) const;
    /// Whether one more card may be chosen, the upgrades done in this offer counted.
    bool CanSelectCard(const std::vector<int>& upgradedIndexes) const;
    bool CanPress(int cardIndex, const std::vector<int>& upgradedIndexes) const;
    /// Chooses the card or lets it go; a choice beyond the limit, or of a card already upgraded, is ignored.
    void Toggle(int cardIndex, const std::vector<int>& upgradedIndexes);
    void ClearSelection() { _selected.clear(); }
    /// Of the chosen cards at their current rarity, in gold.
    VOCost TotalPrice() const;
    static int UpgradesLeft(const std::vector<int>& upgradedIndexes);
    /// A card removed from the deck leaves the offer, and the choice starts again.
    void RemoveCard(int cardIndex);

private:
    const SpellCardData* Find(const std::vector<SpellCardData>& list, int cardIndex) const;

    std::vector<SpellCardData> _cards;
    std::vector<SpellCardData> _upgraded;
    std::vector<int> _selected;
};

} // namespace vm
