#pragma once

#include "rules/config/conf.h"
#include "rules/save/save_manager.h"

#include <memory>
#include <optional>

namespace vm {

class JsonStorage;

/// How a launch is set up. Empty fields take the shipped defaults.
struct BootOptions {
    /// The tables' text by path. Without it the shipped tables are read, unless tables of the same variant and
    /// override are already loaded.
    std::optional<ConfSource> Tables;
    /// The A/B variant of the tables and the table set that a developer chose instead.
    std::string CsvVariance = "a";
    std::string CsvOverride;
    /// The A/B set of game speeds.
    std::string SpeedSet = "a";
    /// The server's "getRoomRefreshRate" as it sent it: seconds after which a fetched rating room is fetched again.
    std::optional<std::string> RoomRefreshRate;
};

/// One launch of the game's rules: it owns the models behind GameRules and the save manager, and ticks the timers with
/// the frame loop. Creating one resets every static facade of the rules first, and destroying it forgets all of it, so
/// the same process can launch again. Only one exists at a time.
///
/// The game takes the steps one by one behind its loading screen: LoadTables, RegisterStorages,
/// kit::Storage::InitializeAsync(Saves()), and Begin once the save has loaded. Boot takes them all at once.
class GameSession {
public:
    explicit GameSession(BootOptions options = {});
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Loads the tables, registers the storages, reads the save and begins.
    void Boot(std::shared_ptr<IFilesystem> filesystem);

    /// Loads the tables that the options name; the first fault throws a ConfError.
    void LoadTables();
    void RegisterStorages();
    /// Starts the game once, and requests the first screen now and after every later load.
    void Begin();

    SaveManager& Saves() const;
    /// The storages in the order in which they are loaded and saved.
    std::vector<JsonStorage*> Storages() const;

    struct State;

private:
    BootOptions _options;
    std::unique_ptr<State> _state;
};

} // namespace vm
