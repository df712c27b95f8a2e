#pragma once

#include "rules/config/enums.h"

#include <functional>
#include <optional>
#include <string>

namespace vm {

/// The view of the region map to come back to.
struct RegionSave {
    /// -1 for none.
    int Id = -1;
    float Scroll = 0;
    CombatDifficulty Difficulty = CombatDifficulty::Normal;
};

/// A win has opened the next difficulty.
struct NewDifficultyAlertData {
    bool IsAlsoFinalLevel = false;
    CombatDifficulty CurrentDifficulty = CombatDifficulty::Normal;
    CombatDifficulty NextDifficulty = CombatDifficulty::Normal;
};

/// A win has ended the campaign at its difficulty.
struct FinalLevelAlertData {
    bool IsAlsoFinalDifficulty = false;
    CombatDifficulty CurrentDifficulty = CombatDifficulty::Normal;
    CombatDifficulty NextDifficulty = CombatDifficulty::Normal;
};

/// What the rules and the screens leave for a screen that opens later. None of it is saved.
struct NavigationState {
    /// Makes the region map open at the player's progress.
    void ResetScroll() { Region.Id = -1; }
    /// The region that the map opens on.
    int GetLastRegionId(CombatDifficulty difficulty) const;

    RegionSave Region;
    /// The castle shows and clears these two.
    std::optional<NewDifficultyAlertData> NewDifficultyAlert;
    std::optional<FinalLevelAlertData> FinalLevelAlert;
    /// Run once by the castle in place of its usual pop-ups.
    std::function<void()> ShowContract;
    /// The castle's automatic offer has not been shown since the launch.
    bool ShowOffer = true;
    /// The bonus map that the hub opens on, or -1.
    int OpenMapId = -1;
    /// The hero that the barracks open on, if not the current one.
    std::string BarracksHero;
};

} // namespace vm
