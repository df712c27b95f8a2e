/*
 * Runs the program from command line to exit code. Run reads the options and passes them to Play,
 * which opens the services, starts the game and loops until an exit code is set. A windowed loop
 * handles events, runs a frame, presents it and waits; a headless loop only steps its script. All
 * of it shares one state object, and Quit merely sets the exit code there, so the current frame
 * still finishes. Run then tears everything down.
 */
#include "engine/platform/app.h"

#include "base/frame_loop.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "base/random.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/audio/audio.h"
#include "engine/platform/command_line.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/screen.h"
#include "engine/script/script_driver.h"

namespace vm {
namespace {

constexpr Vec2i HeadlessSize{540, 960};
/// After a stall the game goes on from where it was rather than leaping ahead.
constexpr double LongestFrameSeconds = 0.25;
/// A window in the background still moves, but slowly enough to leave the processor to what the player is doing.
constexpr int BackgroundFrameRate = 15;

// An empty exitCode means that the loop goes on; any value, 0 included, is a request to quit.
struct AppState {
    std::optional<int> exitCode;
    bool isHeadless = true;
    bool isScripted = false;
    bool isMinimised = false;
    bool hasFocus = true;
    int frameRate = 60;
    int quality = 1;
    Vec2i screenshotSize = HeadlessSize;
};
AppState state;

void OpenServices(const LaunchOptions& options, const AppSetup& setup) {
    if (options.isHeadless) {
        state.screenshotSize = Window::PictureSize(options.window.value_or(HeadlessSize));
        Screen::SetSize(state.screenshotSize);
    } else {
        Window::Open(setup.title, options.window);
    }
    // The folder must be settled before the log and the preferences are opened, as both paths are
    // built from it.
    if (options.dataFolder)
        Paths::SetUserData(*options.dataFolder);
    Paths::CreateUserData();
    Log::OpenFile(Paths::UserData() / "log.txt");
    Preferences::Open(Paths::UserData() / "preferences.json");
    if (options.seed)
        Random::SeedAll(*options.seed);
    // Headless runs always set the clock, even with no time given, so that it moves with the
    // frames and not with real time.
    if (options.now || options.isHeadless)
        Clock::Set(options.now.value_or(Clock::Now()));
    Catalogue::Open(Paths::Content());
    if (options.isHeadless)
        return;
    Audio::Open();
    if (const SpritePtr icon = Catalogue::Find<Sprite>(setup.iconKey))
        Window::SetIcon(icon->Rasterise({128, 128}));
}

void HandleWindowEvents() {
    const Window::Changes changes = Window::PollEvents(state.isMinimised);
    if (changes.hasFocus) {
        state.hasFocus = *changes.hasFocus;
        App::FocusChanged().RaiseGuarded(*changes.hasFocus);
    }
    // The exchange compares with the previous state, so a repeated report neither suspends the
    // audio nor raises Paused twice.
    if (changes.isMinimised && std::exchange(state.isMinimised, *changes.isMinimised) != *changes.isMinimised) {
        Audio::Suspend(state.isMinimised);
        App::Paused().RaiseGuarded(state.isMinimised);
    }
    if (changes.isMemoryLow)
        App::LowMemory().RaiseGuarded();
    if (changes.wantsToClose)
        App::Quit();
}

/// Lets the script act, then runs the frame that it asks for.
void RunScriptedFrame(ScriptDriver& script) {
    script.Step();
    if (script.IsDone())
        App::Quit(script.ExitCode());
    else
        FrameLoop::Tick(script.FrameSeconds());
    // Only a quit with code 0 can be taken by the script, after which the loop carries on. With a
    // failing code TakeQuit isn't even called.
    if (state.exitCode == 0 && script.TakeQuit())
        state.exitCode.reset();
}

/// A clock that was set moves only with the frames, so it is given the time that they skipped.
void RunTimedFrame(double seconds) {
    // After a stall of 2 seconds the clock skips 1.75 and the frame runs for 0.25, so the clock
    // keeps up with real time while the game moves by one short step.
    if (Clock::IsVirtual() && seconds > LongestFrameSeconds)
        Clock::Advance(TimeSpan::FromSeconds(seconds - LongestFrameSeconds));
    FrameLoop::Tick(std::min(seconds, LongestFrameSeconds));
}

// While minimised it waits on the window's events and runs no frames; the first frame after counts the time missed.
void RunWindowed(ScriptDriver* script) {
    FramePacer pacer;
    while (!state.exitCode) {
        // A request to close that arrives here while the window is showing still lets one more
        // frame run, as the exit code is tested only at the top of the loop.
        HandleWindowEvents();
        if (state.isMinimised)
            continue;
        const double seconds = pacer.BeginFrame();
        if (script)
            RunScriptedFrame(*script);
        else
            RunTimedFrame(seconds);
        Window::Present();
        // A script keeps the full frame rate even when its window is in the background.
        pacer.Wait(state.hasFocus || script ? state.frameRate : BackgroundFrameRate);
    }
}

void Play(const LaunchOptions& options, const AppSetup& setup) {
    std::optional<ScriptDriver> script;
    Renderer::SetSnapshotsEnabled(!options.isHeadless);
    if (options.script) {
        const std::string text = Require(ReadFileText(*options.script), "The script " + options.script->string());
        script.emplace(options.script->string(), text);
        // A headless run keeps snapshots on only if its script mentions a screenshot anywhere in
        // its text.
        Renderer::SetSnapshotsEnabled(!options.isHeadless || ContainsText(text, "screenshot"));
    }
    OpenServices(options, setup);
    if (setup.start)
        setup.start();
    // Whatever ends the loop, the game still gets to save.
    const bool endedWell = Guarded([&] {
        if (!options.isHeadless)
            RunWindowed(script ? &*script : nullptr);
        // After a windowed run the exit code is set and this loop is skipped. A headless run has a
        // script to dereference, because the command line accepts --headless only together with
        // --script.
        while (!state.exitCode)
            RunScriptedFrame(*script);
    });
    if (script)
        script->GameEnded();
    // A failed loop or script turns any earlier code into 1. This is settled before Quitting is
    // raised.
    if (!endedWell || (script && script->ExitCode() != 0))
        state.exitCode = 1;
    App::Quitting().RaiseGuarded();
    if (setup.stop)
        Guarded(setup.stop);
}

} // namespace

int App::Run(int argc, char** argv, const AppSetup& setup) {
    state = {};
    try {
        const auto commandLine = ReadCommandLine(argc, argv, setup);
        // Help, the version or a faulty option end here, before any service has been opened.
        if (const int* exitCode = std::get_if<int>(&commandLine))
            return *exitCode;
        const auto& options = std::get<LaunchOptions>(commandLine);
        state.isHeadless = options.isHeadless;
        state.isScripted = options.script.has_value();
        Play(options, setup);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}: {}\n", setup.title, error.what());
        state.exitCode = 1;
    }
    Window::Hide();
    Scene::Reset();
    FrameLoop::Reset();
    Audio::Close();
    Catalogue::Reset();
    return *std::exchange(state.exitCode, std::nullopt);
}

void App::Quit(int exitCode) {
    // A failure outlasts a success: Quit(0) after Quit(3) leaves 3, while Quit(3) after Quit(0)
    // gives 3. Of two failures the first is kept.
    if (state.exitCode.value_or(0) == 0)
        state.exitCode = exitCode;
}

bool App::IsQuitRequested() {
    return state.exitCode.has_value();
}

void App::CancelQuit() {
    state.exitCode.reset();
}

bool App::IsHeadless() {
    return state.isHeadless;
}

bool App::IsScripted() {
    return state.isScripted;
}

int App::TargetFrameRate() {
    return state.frameRate;
}

void App::SetTargetFrameRate(int framesPerSecond) {
    // Zero or less restores the default of 60, taken from a fresh AppState.
    state.frameRate = framesPerSecond > 0 ? framesPerSecond : AppState().frameRate;
}

int App::QualityLevel() {
    return state.quality;
}

void App::SetQualityLevel(int level) {
    state.quality = level;
    Renderer::SetHighQuality(level > 0);
}

Event<bool>& App::Paused() {
    static Event<bool> paused;
    return paused;
}

Event<bool>& App::FocusChanged() {
    static Event<bool> changed;
    return changed;
}

Event<>& App::Quitting() {
    static Event<> quitting;
    return quitting;
}

Event<>& App::LowMemory() {
    static Event<> low;
    return low;
}

void App::SaveScreenshot(const Path& file) {
    // With no window the size is the one fixed when the services were opened.
    Renderer::Capture(Window::IsOpen() ? Window::PictureSize(Window::Size()) : state.screenshotSize).SavePng(file);
}

} // namespace vm
