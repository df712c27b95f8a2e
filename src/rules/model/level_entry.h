#pragma once

#include "rules/config/enums.h"

namespace vm {

class UserEnv;

/// Why a level of the region map cannot be entered.
enum class LevelLock { Open, AboveProgress, LowerDifficulty, BelowFirst };

/// The answer to a tap on a level: open, or the lock and the level number the message names.
struct LevelEntryCheck {
    LevelLock Lock = LevelLock::Open;
    /// The current level of the shown difficulty, or of the one below for a difficulty lock.
    int ShownLevel = 0;
    CombatDifficulty Lower = CombatDifficulty::Normal;
};

/// The first level that a difficulty opens at.
int FirstLevelOf(CombatDifficulty difficulty);
/// The difficulty whose progress gates this one; Normal gates nothing and answers itself.
CombatDifficulty LowerDifficulty(CombatDifficulty difficulty);
LevelEntryCheck CheckLevelEntry(const UserEnv& user, int mapId, CombatDifficulty difficulty);
/// The highest level that the entry dialog may step to: the current level, and on Hard and Heroic also below the
/// current level of the difficulty underneath, so that stepping never reaches a level a tap would refuse.
int MaxEnterLevel(const UserEnv& user, CombatDifficulty difficulty);
/// Takes the level's energy when the player has it. False, with nothing changed, when the level is locked or the
/// energy is short.
bool TryPayLevelEntry(UserEnv& user, int mapId, CombatDifficulty difficulty);

/// Fills the energy up for crystals. False, with nothing spent, when the crystals are short.
bool TryBuyEnergy(UserEnv& user);

} // namespace vm
