#pragma once

#include "rules/combat/effects/effect_mechanic.h"

#include <string>
#include <vector>

namespace vm {

class CombatHero;
struct CombatEffectDesc;

/// One whole-number stat that an offered effect raises by a percent.
struct PercentStatGain {
    EffectMechanic Mechanic;
    /// The effect's own percent, as the offer reads.
    int Offered = 0;
    /// What the hero's stats will show it added, against the stat's base value.
    int Shown = 0;
    /// False for a stat whose base is nothing, which the hero's stats show no percent of.
    bool HasBase = true;
};

/// The change of a stat against its base in whole percent, as the hero's stats show it; 0 for a base of 0.
int StatChangeAgainstBase(int current, int base);

/// A percent of health, defence, damage or magic rounds up on the stat as it stands, so +13% of 8 magic adds 2,
/// which the hero's stats show as a quarter. The new effect is counted after the ones the hero has.
std::vector<PercentStatGain> PercentStatGains(const CombatHero& hero, const CombatEffectDesc& desc);

/// An offer's words for the gains that differ from what the offer reads, such as "(+25% Magic for this hero)"; empty
/// when every gain is the offered percent.
std::string PercentStatGainText(const CombatHero& hero, const CombatEffectDesc& desc);

} // namespace vm
