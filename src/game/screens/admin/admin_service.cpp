/*
 * Keeps one process-wide state that says whether the admin features exist, are activated and are
 * switched on. Create activates them at once in the editor, and elsewhere waits for the kit to
 * report an admin. Activation starts listening for the toggle key and runs the waiting callbacks;
 * from then on each accepted key press flips the features through SetEnabled, which tells the
 * subscribers. Destroy undoes this and makes a kit callback that is still pending harmless.
 */
#include "game/screens/admin/admin_service.h"

#include "base/log.h"
#include "engine/input/input.h"
#include "game/settings/debug_element.h"
#include "kit/quorvane.h"
#include "rules/game_rules.h"

namespace vm::game {
namespace {

// Activated means that the toggle key is being heard; enabled means that the features are on. A
// service can be activated and still be off.
struct ServiceState {
    bool exists = false;
    bool activated = false;
    bool enabled = false;
    /// Tells a late kit callback that the service it was made for has gone.
    int generation = 0;
    std::vector<std::function<void()>> onActivated;
    Connection input;
    bool overrideIsEditor = false;
    bool overriddenIsEditor = false;
};

ServiceState& State() {
    static ServiceState state;
    return state;
}

Event<bool>& FeaturesChanged() {
    static Event<bool> event;
    return event;
}

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

/// Only a build configured for development is the editor; a release never is.
constexpr bool IsDevelopmentBuild() {
#ifdef VM_DEVELOPMENT_EDITOR
    return true;
#else
    return false;
#endif
}

} // namespace

void AdminService::Create() {
    ServiceState& state = State();
    if (state.exists) {
        Log::Error("already has {0}='{1}', this={2}", "_instance", "AdminService", "AdminService");
        return;
    }
    state.exists = true;
    state.activated = false;
    state.enabled = false;
    // The number ties the kit callback to this service. If Create makes it 1, Destroy 2 and the
    // next Create 3, a late callback holding 1 does nothing.
    const int generation = ++state.generation;
    if (IsEditor()) {
        Activate(true);
        return;
    }
    Quorvane::OnAdminActivated([generation] {
        if (!State().exists || State().generation != generation)
            return;
        Quorvane::AdminLog("[adminservice] AwakeCallback");
        Activate(IsEditor());
    });
}

void AdminService::Destroy() {
    ServiceState& state = State();
    // Read before the reset, because subscribers are told only if the features were on. They are
    // told last, so a handler that asks IsEnabled already gets false.
    const bool wasEnabled = state.enabled;
    state.exists = false;
    state.activated = false;
    state.enabled = false;
    state.onActivated.clear();
    state.input.Disconnect();
    ++state.generation;
    if (wasEnabled)
        FeaturesChanged().RaiseGuarded(false);
}

bool AdminService::Exists() {
    return State().exists;
}

// A release build ignores the overrides. In a development build they count only while the service
// exists: with overrideIsEditor true and overriddenIsEditor false the answer is false, and without
// a service it is true.
bool AdminService::IsEditor() {
    if (!IsDevelopmentBuild())
        return false;
    const ServiceState& state = State();
    if (!state.exists)
        return true;
    return !state.overrideIsEditor || state.overriddenIsEditor;
}

bool AdminService::IsDebugDevice() {
    return Quorvane::IsAdmin();
}

bool AdminService::IsDebugDeviceOrEditor() {
    return IsEditor() || IsDebugDevice();
}

bool AdminService::IsEnabled() {
    return State().exists && State().enabled;
}

bool AdminService::IsActivated() {
    return State().exists && State().activated;
}

// A callback given after activation runs right away, inside this call; an earlier one waits for
// Activate, and Destroy drops it.
void AdminService::OnActivated(std::function<void()> callback) {
    if (IsActivated()) {
        callback();
        return;
    }
    State().onActivated.push_back(std::move(callback));
}

void AdminService::ToogleEnabled() {
    if (State().exists)
        SetEnabled(!State().enabled);
}

// The right to toggle is tested at each press. The event is sent only when the press switched the
// features on.
void AdminService::OnAdminServiceInputSuccess() {
    Quorvane::AdminLog("[adminservice] OnAdminServiceInputSuccess");
    if (!IsDebugDeviceOrEditor())
        return;
    ToogleEnabled();
    if (IsEnabled())
        Quorvane::SendEvent("ADMIN_PANEL_SHOWN");
}

// The handler is also called once with the present state before this returns, so it must be ready
// to run by then.
Connection AdminService::SubscribeFeaturesChanged(std::function<void(bool)> handler) {
    Connection connection = FeaturesChanged().Subscribe(handler);
    handler(IsEnabled());
    return connection;
}

bool& AdminService::OverrideIsEditor() {
    return State().overrideIsEditor;
}

bool& AdminService::OverriddenIsEditor() {
    return State().overriddenIsEditor;
}

void AdminService::Activate(bool enabled) {
    ServiceState& state = State();
    Quorvane::AdminLog(fmt::format("[adminservice] Activate AdminService: {}", BoolText(enabled)));
    if (state.activated) {
        Log::Warning("AdminService has already been activated.");
        return;
    }
    state.activated = true;
    SetEnabled(enabled);
    // The gesture is heard only once activated.
    state.input = Input::KeyPressed().Subscribe([](Key key) {
        if (key == Key::ToggleAdminMode)
            OnAdminServiceInputSuccess();
    });
    // The list is emptied before the callbacks run, so none runs twice. One that is added
    // meanwhile is called directly by OnActivated, as the service already counts as activated.
    for (auto& callback : std::exchange(state.onActivated, {}))
        Guarded(callback);
}

void AdminService::SetEnabled(bool enabled) {
    ServiceState& state = State();
    // Subscribers hear only real changes: Activate(false) on a new service, which is off already,
    // raises nothing.
    if (state.enabled == enabled)
        return;
    state.enabled = enabled;
    Quorvane::AdminLog(fmt::format("[adminservice] {}", enabled ? "OnEnable" : "OnDisable"));
    if (GameRules::Exists())
        DebugElement::SetAdminServiceEnabled(enabled);
    FeaturesChanged().RaiseGuarded(enabled);
}

} // namespace vm::game
