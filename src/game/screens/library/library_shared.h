#pragma once

#include "base/math.h"
#include "game/combat/cards/spell_card_base.h"
#include "rules/model/library_cards.h"

#include <string>

namespace vm {
class Node;
struct SpellCardData;
} // namespace vm

/// What the library's page, its cards' input and its card dialog share; no other screen includes this.
namespace vm::game::library {

/// The card faces are drawn smaller than in a fight so that four fit across the page.
constexpr float CardScale = 0.8f;
constexpr Vec2 CellSize{SpellCardBase::Size.x * CardScale, SpellCardBase::Size.y* CardScale};
/// Canvas units to the right of a control at which the hand taps it.
constexpr float HandShift = 50;

LibraryRules Rules();
/// The player's hero, or the first unlocked one when none is chosen yet.
std::string ShownHero();
/// The hero whose library is open, for the card dialog that stands over it.
std::string OpenHero();
LibraryCardData CardOf(const std::string& hero, const std::string& kind);
/// The card as the open library's hero holds it.
LibraryCardData CardOf(const std::string& kind);
/// The card as the hero would cast it, so that the text on its face and in its dialog carries the hero's numbers.
SpellCardData FaceOf(const LibraryCardData& card);
/// Drops the heroes made to work out the cards' texts; the library's close calls it.
void ForgetCasters();
/// Points the tutorial's hand at the control, while the tutorial shows.
void TapAt(const Node& target);

/// The text that tells the player why a card cannot go into a slot or be upgraded.
std::string RefusalKey(DeckRefusal refusal);
std::string RefusalKey(CardUpgradeRefusal refusal);

} // namespace vm::game::library
