#pragma once

#include "base/event.h"
#include "base/files.h"

#include <functional>
#include <string>
#include <vector>

namespace vm {

/// A command-line option that the game adds to the engine's. One with no value name is a flag.
struct AppOption {
    std::string name;
    std::string valueName;
    std::string help;
    std::function<void(const std::string& value)> apply;
};

/// What the engine needs to know of the game that it runs.
struct AppSetup {
    std::string title;
    /// The key of the window's icon; skipped if there is no such sprite.
    std::string iconKey;
    std::vector<AppOption> options;
    /// Runs before the first frame, once the data folder, preferences, log and catalogue are open.
    std::function<void()> start;
    /// Runs after Quitting, before the scene is torn down.
    std::function<void()> stop;
};

/// The program's main loop: in a window on real time, or headless on virtual time, drawing only for screenshots.
class App {
public:
    /// Reads the command line, runs until Quit and returns the exit code.
    static int Run(int argc, char** argv, const AppSetup& setup);
    /// Ends the loop after this frame.
    static void Quit(int exitCode = 0);
    static bool IsQuitRequested();
    /// Takes the request back, for tests that run the game with no loop.
    static void CancelQuit();
    static bool IsHeadless();
    static bool IsScripted();

    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    /// 0 is low (no anti-aliasing, no bloom), 1 is high.
    static int QualityLevel();
    static void SetQualityLevel(int level);

    /// Raised with true when the window is minimised, when frames stop, and with false when it is back.
    static Event<bool>& Paused();
    static Event<bool>& FocusChanged();
    /// Raised once, while everything still exists.
    static Event<>& Quitting();
    static Event<>& LowMemory();

    /// Draws the scene as it is now into a PNG file.
    static void SaveScreenshot(const Path& file);
};

} // namespace vm
