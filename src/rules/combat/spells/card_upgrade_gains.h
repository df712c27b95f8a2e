#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vm {

struct VOCombatPlayerSpell;

/// One number of a card that grew with a level, as the table writes it: a blow or a heal as a percent of the hero's
/// power or health, anything else in points. A card's face may round two levels to the same number, so the upgrade
/// shows these.
struct CardUpgradeGain {
    /// The text key of what grew.
    std::string Key;
    int From = 0;
    int To = 0;
    bool Percent = false;
    /// Which action of the row it is a number of.
    std::size_t Action = 0;

    bool operator==(const CardUpgradeGain&) const = default;
};

/// The numbers that differ between two rows of one card, action by action; none when the rows hold other actions.
std::vector<CardUpgradeGain> CardUpgradeGains(const VOCombatPlayerSpell& before, const VOCombatPlayerSpell& after);

} // namespace vm
