#pragma once

#include "base/task.h"
#include "engine/input/pointer.h"

#include <optional>

namespace vm::game {

/// Clicks on a world object as an event, at most one a frame.
class PointerClickHandler : public Component, public IClickHandler {
public:
    Event<PointerEvent&> Clicked;

    void OnPointerClick(PointerEvent& event) override;

private:
    std::int64_t _lastClickFrame = -1;
};

/// Tells when a press has been held for a while and when that long press ends. The release after it is no click.
/// Moving the pointer, even off the node, changes nothing; only the release or disabling does.
class PointerLongPressHandler : public Component, public IPressHandler {
public:
    Event<PointerLongPressHandler&> m_OnLongPressStarted;
    Event<PointerLongPressHandler&> m_OnLongPressEnded;
    float m_WaitForLongPressDuration = 1;
    /// Game time, which the time scale stretches, instead of real time.
    bool m_UseTimeScale = false;

    Event<PointerLongPressHandler&>& OnLongPressStarted() { return m_OnLongPressStarted; }
    Event<PointerLongPressHandler&>& OnLongPressEnded() { return m_OnLongPressEnded; }
    float WaitForLongPressDuration() const { return m_WaitForLongPressDuration; }
    bool UseTimeScale() const { return m_UseTimeScale; }
    bool IsLongPressActive() const { return m_IsLongPressActive; }
    bool IsWaiting() const { return m_WaitLongPressCor && !m_WaitLongPressCor->IsDone(); }

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

protected:
    void OnDisabled() override;

private:
    Task<> WaitForLongPress(Ref<PointerEvent> press);
    void Stop();

    std::optional<Task<>> m_WaitLongPressCor;
    bool m_IsLongPressActive = false;
};

} // namespace vm::game
