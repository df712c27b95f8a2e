#pragma once

#include "rules/save/save_manager.h"

#include <memory>

namespace vm {

/// One launch of the game's rules: it owns the models behind GameRules and the save manager, and ticks the timers with
/// the frame loop. Destroying it forgets all of that, so the same process can launch again. Only one exists at a time.
///
/// The game takes the steps one by one behind its loading screen: Conf::Init, RegisterStorages,
/// kit::Storage::InitializeAsync(Saves()), and Begin once the save has loaded. Boot takes them all at once.
class GameSession {
public:
    GameSession();
    ~GameSession();

    /// Loads the shipped tables unless some are loaded, reads the save and begins.
    void Boot(std::shared_ptr<IFilesystem> filesystem);

    void RegisterStorages();
    /// Requests the first screen, now and after every later load.
    void Begin();

    SaveManager& Saves() const;
    /// The fifteen storages in the order in which they are loaded and saved.
    std::vector<class JsonStorage*> Storages() const;

    struct State;

private:
    std::unique_ptr<State> _state;
};

} // namespace vm
