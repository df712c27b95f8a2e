/*
 * Decides when developer-only nodes are active, measures the frame rate for an overlay, formats
 * the version line and runs a dialog that calls back when closed. A debug element listens to two
 * shared events, and each one makes it work out the developer rule again and switch its node to
 * match. The overlay smooths the length of each frame, keeps a running mean since the last reset
 * and rebuilds its text every late update. Its preferences are read only when SyncPref runs, so a
 * change to them needs that call to take effect.
 */
#include "game/settings/debug_element.h"

#include "base/error.h"
#include "base/frame_loop.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "engine/render/renderer.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "kit/quorvane.h"
#include "rules/game_rules.h"

#include <fstream>

namespace vm::game {

using namespace ui;

namespace {

// Does not own the overlay: the constructor sets it and the destructor of the same object clears
// it.
FpsOverlay* fpsInstance = nullptr;

/// Kilobyte counts of this process from the kernel, by their names in /proc/self/status.
std::int64_t StatusKilobytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // A line looks like "VmRSS:   2048 kB". The colon must follow the name directly, so a longer
    // name with the same beginning does not match; strtoll then skips the blanks and stops at the
    // unit, giving 2048.
    while (std::getline(status, line))
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
            return std::strtoll(line.c_str() + field.size() + 1, nullptr, 10);
    // A missing file or field ends here too, so the overlay then prints 0 MB.
    return 0;
}

constexpr std::int64_t Megabyte = 1048576;

} // namespace

// Developer mode.

bool DebugElement::IsShowCheats() {
    if (!GameRules::Exists())
        return false;
    const DeveloperFlags& flags = GameRules::Developer();
    // The account is asked again on every call, so a switch set earlier counts for nothing once
    // the account is no longer an administrator.
    return flags.IsShowCheats && flags.IsAdminServiceEnabled && Quorvane::IsAdmin();
}

void DebugElement::SetShowCheats(bool value) {
    GameRules::Developer().IsShowCheats = value && Quorvane::IsAdmin();
    ShowCheatsChanged()();
}

Event<>& DebugElement::ShowCheatsChanged() {
    // Created on first use, so listeners and senders share one event whichever comes first.
    static Event<> event;
    return event;
}

void DebugElement::SetAdminServiceEnabled(bool enabled) {
    GameRules::Developer().IsAdminServiceEnabled = enabled;
    AdminFeaturesChanged()();
}

Event<>& DebugElement::AdminFeaturesChanged() {
    static Event<> event;
    return event;
}

void DebugElement::OnCreated() {
    ShowCheatsChanged().Add(this, [this] { Refresh(); });
    AdminFeaturesChanged().Add(this, [this] { Refresh(); });
    // The events only report later changes; this call gives the node its first state.
    Refresh();
}

void DebugElement::Refresh() {
    if (Quorvane::IsAdmin())
        Log::Info("(adm) [debugelement] Refresh: {0}",
                  GameRules::Exists() && GameRules::Developer().IsAdminServiceEnabled);
    GetNode().SetActive(IsShowCheats());
}

// The frame-rate overlay.

FpsOverlay::FpsOverlay() {
    if (fpsInstance)
        Fail("FPS already has instance");
    fpsInstance = this;
}

FpsOverlay::~FpsOverlay() {
    if (fpsInstance == this)
        fpsInstance = nullptr;
}

FpsOverlay* FpsOverlay::Instance() {
    return fpsInstance;
}

Element FpsOverlay::Build() {
    return BoxPanel(theme::Tooltip, {Label(theme::Small).Bind(m_Label).AlignLeft()})
        .HugWidth()
        .HugHeight()
        .At(anchor::TopLeft, 16, -16)
        .PassThrough()
        .Name("FPS");
}

void FpsOverlay::OnCreated() {
    SyncPref();
}

bool FpsOverlay::IsShown() const {
    return GetNode().IsActive();
}

void FpsOverlay::SyncPref() {
    const int fps = Preferences::GetInt("FPS", 0);
    const int memory = Preferences::GetInt("Memory", 0);
    // Memory lines need the overlay itself: with FPS at 0 and Memory at 1 this is false.
    const bool showMemory = fps != 0 && memory != 0;
    if (showMemory != m_ShowMemory) {
        m_ShowMemory = showMemory;
        if (!showMemory)
            StopRecorders();
    }
    // Also after the overlay was switched off and on again, which stopped them.
    if (showMemory)
        StartRecorders();
    GetNode().SetActive(fps != 0);
}

void FpsOverlay::OnDisabled() {
    // m_ShowMemory stays set, so the next SyncPref knows to start the recorders again.
    if (m_ShowMemory)
        StopRecorders();
}

void FpsOverlay::StartRecorders() {
    recordersInited = true;
}

void FpsOverlay::StopRecorders() {
    recordersInited = false;
}

// The smoothed frame length is kept. With count at 0, the next Measure divides by 1 and so takes
// the current rate as the whole average.
void FpsOverlay::ResetAvg() {
    count = 0;
    avg = 0;
}

void FpsOverlay::OnLateUpdate() {
    Measure(FrameLoop::UnscaledDeltaTime());
}

void FpsOverlay::Measure(float unscaledSeconds) {
    // Moves a tenth of the way to the new frame: from 20 ms, a single frame of 120 ms gives 30 ms.
    // Starting above zero also keeps the divisions below from meeting a zero after one empty
    // frame.
    deltaTime += (unscaledSeconds - deltaTime) * 0.1f;
    ++count;
    // Running mean without a stored sum, so count must be raised first. With a mean of 60 after
    // three frames, a fourth at 40 gives 60 + (40 - 60) / 4 = 55.
    avg += (1.0f / deltaTime - avg) / static_cast<float>(count);
    std::string text = fmt::format("{0:.1f} ms ({1:.0f} fps)\n", deltaTime * 1000, 1.0f / deltaTime);
    text += fmt::format("section average {0:.0f} fps\n", avg);
    if (m_ShowMemory && recordersInited) {
        // The kernel's counts stand in for a profiler: resident, reserved and anonymous (heap) memory; the renderer
        // counts what its textures hold.
        text += fmt::format("System Memory: {0} MB\n", StatusKilobytes("VmRSS") * 1024 / Megabyte);
        // Kilobytes become bytes and then whole megabytes, rounded down: 204800 gives 200.
        text += fmt::format("Reserved Memory: {0} MB\n", StatusKilobytes("VmSize") * 1024 / Megabyte);
        text += fmt::format("Used Memory: {0} MB\n", StatusKilobytes("RssAnon") * 1024 / Megabyte);
        text += fmt::format("Texture Memory: {0} MB\n", Renderer::TextureBytes() / Megabyte);
    }
    if (m_ShowAPI)
        text += "API:OpenGLES3; CS:False; CBIV:0\n";
    // Kept apart from the label so that Text() works before a label is bound.
    _text = std::move(text);
    if (m_Label)
        m_Label->SetText(_text);
}

// The build's version.

std::string BuildVersionPrefab::GetBuildVersion() const {
    return "v." + std::string(GameVersion()) + "." + AndroidBundleVersion;
}

// The stand-in for rewarded videos.

Element FakeRewardedVideoDialog::Build() {
    return DialogFrame("fake_video_title", {.close = &m_CloseButton},
                       {Label("fake_video_text", theme::Body).Width(theme::DialogWidth - 140)})
        .Name("FakeRewardedVideo");
}

void FakeRewardedVideoDialog::OnCreated() {
    // Build binds m_CloseButton, so it has to run before this.
    m_CloseButton->Clicked.Add(this, [this] { Close(); });
}

void FakeRewardedVideoDialog::Show(std::function<void()> onClose) {
    _onClose = std::move(onClose);
    GetNode().SetActive(true);
}

void FakeRewardedVideoDialog::Close() {
    GetNode().SetActive(false);
    // The callback is taken out before it runs, so a second Close calls nothing, and a callback
    // that calls Show again keeps its new callback and its visible dialog.
    if (auto onClose = std::exchange(_onClose, nullptr))
        onClose();
}

} // namespace vm::game
