#pragma once

#include "base/date_time.h"
#include "base/math.h"
#include "engine/platform/app.h"

#include <variant>

namespace vm {

/// The engine's own options.
struct LaunchOptions {
    std::optional<Path> dataFolder;
    std::optional<std::uint64_t> seed;
    std::optional<DateTime> now;
    std::optional<Vec2i> window;
    std::optional<Path> script;
    bool isHeadless = false;
};

/// Applies the game's options and returns the engine's, or an exit code if help, the version or a fault was printed.
std::variant<LaunchOptions, int> ReadCommandLine(int argc, char** argv, const AppSetup& setup);

} // namespace vm
