#pragma once

#include "rules/config/cost.h"

namespace vm {

/// What came of a purchase or a claim. A refused one has changed nothing.
struct Receipt {
    bool ok = false;
    /// The text that tells the player why not. It is empty where there is nothing to say, as after a double tap.
    std::string refusalKey;
    /// Concrete, and already credited.
    std::vector<VOCost> rewards;

    static Receipt Granted(std::vector<VOCost> rewards) { return {true, "", std::move(rewards)}; }
    static Receipt Refused(std::string key = {}) { return {false, std::move(key), {}}; }
    static Receipt NotEnough(const VOCost& price) { return Refused("lb_not_enough_" + price.Kind); }

    explicit operator bool() const { return ok; }
};

/// Draws concrete items for the random rewards, without repeats while there is a choice, and credits the whole list
/// unless `onlyUnpacking`. With `analyzeUser` the draw favours cards that the player has few of.
std::vector<VOCost> UnpackAndAddRewards(const std::vector<VOCost>& rewards, bool analyzeUser,
                                        bool onlyUnpacking = false);

/// The cards that no draw should give, because further copies of them are useless.
std::vector<VOCost> NonUpgradableCards();

} // namespace vm
