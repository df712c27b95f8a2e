#pragma once

#include "base/enum_names.h"
#include "rules/config/enums.h"

#include <string>
#include <variant>

namespace vm {

/// What the run waits for. When several offers are open, they come in this order.
VM_ENUM(Pending, Ended, Resurrection, ExileChoice, Masteries, Spellbox, SphereShop, SpellShop, CardLevelUp, PlayerTurn,
        Move);

/// How an extra is paid for. Advert means that it has been watched to its reward.
VM_ENUM(Payment, Price, Advert, Vip);

/// Everything that a player can do in a run. A card is named by its index in the run, an offer's item by its place.
namespace input {

struct Move {
    int x = 0, y = 0;
    bool operator==(const Move&) const = default;
};
struct PlayCard {
    int card = 0;
    /// Where the card was dropped.
    CombatUnitPosition target{};
    bool operator==(const PlayCard&) const = default;
};
struct UseAbility {
    bool operator==(const UseAbility&) const = default;
};
/// Swaps a hand in which nothing can be played.
struct UpdateCards {
    bool operator==(const UpdateCards&) const = default;
};
struct EndTurn {
    bool operator==(const EndTurn&) const = default;
};
/// Acknowledges the tutorial's hint on the enemies' turn order.
struct DismissHint {
    bool operator==(const DismissHint&) const = default;
};
struct TakeFromExile {
    int card = 0;
    bool operator==(const TakeFromExile&) const = default;
};
/// Takes a mastery or a card of the spell box, or buys from a shop.
struct Choose {
    int item = 0;
    bool operator==(const Choose&) const = default;
};
struct UpgradeCard {
    int card = 0;
    bool operator==(const UpgradeCard&) const = default;
};
/// In the spell shop or the level-up offer.
struct RemoveCard {
    int card = 0;
    Payment payment{};
    bool operator==(const RemoveCard&) const = default;
};
struct Reroll {
    Payment payment{};
    bool operator==(const Reroll&) const = default;
};
struct TakeAdvertGold {
    bool operator==(const TakeAdvertGold&) const = default;
};
/// Leaves a shop, the level-up offer or the choice of an exiled card.
struct CloseOffer {
    bool operator==(const CloseOffer&) const = default;
};
struct Resurrect {
    Payment payment{};
    bool operator==(const Resurrect&) const = default;
};
struct GiveUp {
    bool operator==(const GiveUp&) const = default;
};

} // namespace input

using RunInput =
    std::variant<input::Move, input::PlayCard, input::UseAbility, input::UpdateCards, input::EndTurn,
                 input::DismissHint, input::TakeFromExile, input::Choose, input::UpgradeCard, input::RemoveCard,
                 input::Reroll, input::TakeAdvertGold, input::CloseOffer, input::Resurrect, input::GiveUp>;

/// The answer to an input. It tests true when the input is allowed.
struct Verdict {
    explicit operator bool() const { return IsAllowed; }

    bool IsAllowed = false;
    /// The key of a text that tells the player why not; empty when there is nothing to say.
    std::string HintKey;
};

} // namespace vm
