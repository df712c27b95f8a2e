/*
 * Keeps the developer console in mode None until the admin features are activated, then switches
 * it to show errors. Creation stores the node's console in a shared reference, and the static
 * switch works on that reference, so a later adjuster replaces the console for all callers.
 */
#include "game/screens/admin/dev_console_adjuster.h"

#include "engine/scene/node.h"
#include "kit/quorvane.h"

namespace vm::game {
namespace {

constexpr const char* NotEnabled = "The developer console is not enabled, so its error mode stays as it is.";

/// The console that the switch works on: the one the last adjuster found on its node.
Ref<DevConsole>& Console() {
    static Ref<DevConsole> console;
    return console;
}

} // namespace

void DevConsoleAdjuster::OnCreated() {
    DevConsole* console = GetNode().Get<DevConsole>();
    if (!console) {
        Log::Error("{0} has no developer console for its {1}", GetNode().FullName(), "DevConsoleAdjuster");
        return;
    }
    // Stored before the first switch, which reads the console from here.
    Console() = console;
    // The reset precedes the registration below, so it can't undo the errors mode that the
    // callback sets.
    if (console->GetMode() != DevConsoleMode::None) {
        Log::Warning("The developer console should start in mode None, not {0}", console->GetMode());
        SwitchErrorMode(false);
    }
    Quorvane::OnAdminActivated([self = Ref<DevConsoleAdjuster>(*this)] {
        // The callback may run much later, and does nothing if the reference to this component is
        // empty by then.
        if (self)
            SwitchErrorMode(true);
    });
}

bool DevConsoleAdjuster::SwitchErrorMode(bool showErrors) {
    try {
        DevConsole& console = *Console();
        if (!console.IsEnabled()) {
            Log::Warning("{}", NotEnabled);
            return false;
        }
        const DevConsoleMode wanted = showErrors ? DevConsoleMode::Errors : DevConsoleMode::None;
        Log::Info("Developer console error mode asked {0}, now {1}", wanted, console.GetMode());
        // A console already in the wanted mode isn't turned off and on, and the call still returns
        // true.
        if (console.GetMode() != wanted) {
            // Off while the mode changes, so that no line is taken under a half-set mode.
            console.SetEnabled(false);
            console.SetMode(wanted);
            console.SetEnabled(true);
            Log::Info("Developer console error mode is now {0}", console.GetMode());
        }
        return true;
    } catch (const std::exception& failure) {
        Log::Warning("{0} {1}", failure.what(), NotEnabled);
        return false;
    }
}

} // namespace vm::game
