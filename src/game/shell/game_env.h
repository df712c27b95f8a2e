#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/scene/node.h"
#include "rules/game_rules.h"

namespace vm::game {

VM_ENUM(GameSectionId, Custom, Castle, Region, Barracks, BoardCombat, BoardEditor);

/// A screen of the game that is shown one at a time: the castle, the region map, the barracks, the board.
class IGameSection {
public:
    virtual ~IGameSection() = default;
    virtual GameSectionId GetSectionId() const = 0;
    /// Builds and shows the section's screen; the variance is the section's own opening variant.
    virtual Task<> ShowSection(int variance) = 0;
    virtual void HideSection() = 0;
};

/// The game's facade as screens see it: the rules, and the sections that the player moves between.
class GameEnv : public GameRules {
public:
    /// The sections, and the roots of the screens, of the one game scene. Called once, when the scene is made.
    static void AssignScene(Node& mainUI, std::vector<IGameSection*> sections);
    /// Forgets the scene, for a restart inside the process.
    static void ForgetScene();

    static IGameSection* CurrentSection();
    /// Castle while no section is shown.
    static GameSectionId GetCurrentSectionId();
    static Event<IGameSection*>& CurrentSectionChanged();

    static Task<> LoadSection(GameSectionId id, int variance);
    static Task<> ShowCastle();
    static void ShowRegion();
    static void ShowBarracks(int variance);
    static void ShowBattle();
    static void LoadCustomSection(int variance);

    /// Opens the section that the rules ask for.
    static void ShowDestination(Destination destination);
};

} // namespace vm::game
