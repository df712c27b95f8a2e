#pragma once

#include "base/enum_names.h"
#include "rules/combat/spells/spell_card_data.h"
#include "rules/combat/units/combat_records.h"
#include "rules/config/cost.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {

class CombatEnv;

/// What choosing a card in the deck viewer does.
VM_ENUM(RemoveCardMode, Unset, ByShopSpell, BySelectCardLevelUp, ByTakeFromExile);

/// What the deck viewer shows and what it lets the player choose.
struct CombatDeckDialogData {
    /// Text keys; an empty description is hidden.
    std::string Title;
    std::string Desc;
    /// In the order shown.
    std::vector<SpellCardData> ShuffledList;
    /// Absent when the cards are only shown.
    std::optional<RemoveCardMode> Mode;
    /// Of a paid removal.
    VOCost ActionPrice;
    /// Of the take-from-exile card being played, in the take mode.
    std::optional<TakeExileSpellData> TakeExileData;

    bool IsRemoveCardMode() const { return Mode.has_value(); }
    bool CardSelectionAllowed() const { return Mode.has_value(); }
    /// The advert and price buttons of a removal.
    bool ShowActionButtons() const { return Mode && *Mode != RemoveCardMode::ByTakeFromExile; }
    bool ShowTakeButton() const { return Mode == RemoveCardMode::ByTakeFromExile; }
    /// Whether the card may not be taken from the exile; without take terms no card is locked.
    bool IsCardLocked(const SpellCardData& card) const;
};

/// The viewer's one piece of state: at most one chosen card, toggled by clicks.
class DeckSelection {
public:
    /// Ignored when nothing may be chosen or the card is locked.
    void Click(const CombatDeckDialogData& data, const SpellCardData& card);
    std::optional<int> Selected() const { return _selected; }
    bool IsSelected(const SpellCardData& card) const { return _selected == card.PlayerSpellIndex; }
    /// The action buttons can be pressed only while a card is chosen.
    bool ActionsEnabled(const CombatDeckDialogData& data) const { return data.Mode && _selected; }

private:
    std::optional<int> _selected;
};

/// Carries out the choice of the card with that run index, once it is paid for. Tells whether the card is destroyed
/// before the player's eyes, which a card taken back from the exile is not.
bool PerformDeckChoice(CombatEnv& env, const CombatDeckDialogData& data, int cardIndex);

} // namespace vm
