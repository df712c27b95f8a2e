#pragma once

#include "rules/config/enums.h"

#include <string>

namespace vm {

class Record;

/// An unlock gate on the player's progress. Where there may be none it is held as an optional, and none is always met.
struct VORequirement {
    /// Never met.
    static constexpr int UNKNOWN = 0;
    /// The player has gone past map IntValue on DifficultyRequirement.
    static constexpr int LEVEL = 1;
    /// The building StringValue has level IntValue or more.
    static constexpr int BUILD = 2;
    /// The bonuses subscription is active.
    static constexpr int SUBS1 = 3;
    /// The hero StringValue is unlocked.
    static constexpr int HERO = 4;
    /// The player holds IntValue cards of the hero StringValue.
    static constexpr int HERO_CARD = 5;

    int Variance = UNKNOWN;
    int IntValue = 0;
    std::string StringValue;
    CombatDifficulty DifficultyRequirement = CombatDifficulty::Normal;

    static VORequirement CreateLevelRequirement(int level, CombatDifficulty difficulty = CombatDifficulty::Normal) {
        return {LEVEL, level, "", difficulty};
    }
    static VORequirement CreateBuildingRequirement(std::string kind, int level) {
        return {BUILD, level, std::move(kind)};
    }
    static VORequirement CreateBonusesSubscriptionRequirement() { return {SUBS1}; }

    void Fields(Record& record);
    bool operator==(const VORequirement&) const = default;
};

} // namespace vm
