#pragma once

#include "base/files.h"

#include <string>

namespace vm::game {

/// Where the game finds its server. With no URL it starts its own, in the same process.
struct ShellOptions {
    std::string serverUrl;
    Path signingKeyFile;
    Path caFile;
};

/// Starts the game behind its loading screen: the server, the kit, then the rules.
void StartGame(const ShellOptions& options);
/// Saves, stops the kit and forgets the launch.
void StopGame();

} // namespace vm::game
