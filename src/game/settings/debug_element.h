#pragma once

#include "base/event.h"
#include "base/paths.h"
#include "engine/scene/component.h"
#include "engine/ui/builder.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vm {
class TextLabel;
}

namespace vm::game {

/// Sits on developer-only UI and shows it only in developer mode: for administrator accounts, with the admin service
/// on and the switch set.
class DebugElement : public Component {
public:
    /// What developer mode means throughout the game.
    static bool IsShowCheats();
    /// Only an administrator account can switch it on; for anyone else it stays off.
    static void SetShowCheats(bool value);
    static Event<>& ShowCheatsChanged();
    /// The admin service's switch, and its change.
    static void SetAdminServiceEnabled(bool enabled);
    static Event<>& AdminFeaturesChanged();

protected:
    void OnCreated() override;

private:
    void Refresh();
};

/// The frame-rate overlay, with memory counters when asked for. Both are switched by the developer preferences "FPS"
/// and "Memory".
class FpsOverlay : public Component {
public:
    FpsOverlay();
    ~FpsOverlay() override;

    ui::Element Build();
    static FpsOverlay* Instance();

    /// Reads the preferences again after the admin panel changed them.
    void SyncPref();
    /// Starts the average afresh, at every section switch.
    void ResetAvg();
    /// One frame's statistics, from the frame's real length.
    void Measure(float unscaledSeconds);
    const std::string& Text() const { return _text; }
    float Average() const { return avg; }
    bool IsShown() const;
    bool ShowsMemory() const { return m_ShowMemory; }
    bool RecordsMemory() const { return recordersInited; }

    bool m_ShowAPI = false;
    Ref<TextLabel> m_Label;

protected:
    void OnCreated() override;
    void OnDisabled() override;
    void OnLateUpdate() override;

private:
    void StartRecorders();
    void StopRecorders();

    bool m_ShowMemory = false;
    bool recordersInited = false;
    float deltaTime = 1.0f / 60;
    std::int64_t count = 0;
    float avg = 0;
    std::string _text;
};

/// The version line of the loading screen: "v." + the game's version + "." + the bundle version.
struct BuildVersionPrefab {
    std::string AndroidBundleVersion{BundleVersion()};
    std::string IOSBundleVersion{BundleVersion()};

    std::string GetBuildVersion() const;
};

/// Stands in for a rewarded video where none can play; its close button calls back once per showing.
class FakeRewardedVideoDialog : public Component {
public:
    ui::Element Build();
    void Show(std::function<void()> onClose);
    void Close();

    Ref<PushButton> m_CloseButton;

protected:
    void OnCreated() override;

private:
    std::function<void()> _onClose;
};

} // namespace vm::game
