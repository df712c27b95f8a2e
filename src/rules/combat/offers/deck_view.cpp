/*
 * Turns clicks in the deck viewer into at most one chosen card, and then hands that card to the
 * CombatEnv operation that fits the dialog's mode. PerformDeckChoice takes no payment and does not
 * check the lock again, so both must be settled before it is called.
 */
#include "rules/combat/offers/deck_view.h"

#include "base/error.h"
#include "rules/combat/engine/combat_env.h"

#include <fmt/format.h>

#include <stdexcept>

namespace vm {

bool CombatDeckDialogData::IsCardLocked(const SpellCardData& card) const {
    return TakeExileData && CombatEnv::IsCardLocked(Require(card.SpellData, "The card's row"), *TakeExileData);
}

void DeckSelection::Click(const CombatDeckDialogData& data, const SpellCardData& card) {
    if (!data.CardSelectionAllowed() || data.IsCardLocked(card))
        return;
    // A second click on the same card lets it go; a click on another card replaces the choice.
    if (IsSelected(card))
        _selected.reset();
    else
        _selected = card.PlayerSpellIndex;
}

bool PerformDeckChoice(CombatEnv& env, const CombatDeckDialogData& data, int cardIndex) {
    if (!data.Mode)
        throw std::logic_error("PerformActionAsync: unexpected state");
    switch (*data.Mode) {
    case RemoveCardMode::ByTakeFromExile:
        // The take mode also needs the index of the spell being played, so TakeExileData must be
        // present here.
        env.CastExileSpellCompleted(cardIndex, Require(data.TakeExileData, "The take-from-exile terms").SpellIndex);
        return false;
    case RemoveCardMode::BySelectCardLevelUp:
        env.RemoveDeckSpellBySelectCardLevelUp(cardIndex);
        return true;
    case RemoveCardMode::ByShopSpell:
        env.RemoveDeckSpellByShopSpell(cardIndex);
        return true;
    // Unset breaks out to the throw below, as does a value outside the enumeration, so a mode that
    // removes nothing is not passed over silently.
    case RemoveCardMode::Unset:
        break;
    }
    throw std::logic_error(fmt::format("unexpected _data.RemoveCardMode: '{}'", static_cast<int>(*data.Mode)));
}

} // namespace vm
