#pragma once

#include "base/event.h"

#include <functional>

namespace vm::game {

/// Whether the admin features are on, as plain state that the shell and the overlay ask. It waits for the kit's admin
/// flag, which only the server grants, and then lets the hidden gesture switch the features on and off. A build made
/// for development counts as the editor, where the features start on; release builds never are one.
class AdminService {
public:
    /// Makes the one service and arms it; a second is refused with a log line.
    static void Create();
    /// Forgets the service and everything waiting on it, for a restart inside the process.
    static void Destroy();
    static bool Exists();

    static bool IsEditor();
    /// The kit's admin flag.
    static bool IsDebugDevice();
    static bool IsDebugDeviceOrEditor();
    /// The service exists and its features are on.
    static bool IsEnabled();
    static bool IsActivated();
    /// Runs at once once activated, else at activation, in the order added.
    static void OnActivated(std::function<void()> callback);
    static void ToogleEnabled();
    /// The same as the gesture: flips the features on a debug device or in the editor, and does nothing elsewhere.
    static void OnAdminServiceInputSuccess();
    /// Tells the handler whether the features are on, at once and then at each change.
    [[nodiscard]] static Connection SubscribeFeaturesChanged(std::function<void(bool)> handler);

    /// The editor's override of its own test, for trying the device path in a development build.
    static bool& OverrideIsEditor();
    static bool& OverriddenIsEditor();

private:
    static void Activate(bool enabled);
    static void SetEnabled(bool enabled);
};

} // namespace vm::game
