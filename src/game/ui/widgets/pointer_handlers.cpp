/*
 * Turns raw pointer callbacks into events: a click let through once per frame, and a press held
 * for a set time. A new press, a release and disabling share one path that cancels the running
 * wait and ends an active long press.
 */
#include "game/ui/widgets/pointer_handlers.h"

#include "base/frame_loop.h"

namespace vm::game {

void PointerClickHandler::OnPointerClick(PointerEvent& event) {
    const std::int64_t previous = std::exchange(_lastClickFrame, FrameLoop::FrameCount());
    if (previous == _lastClickFrame)
        return;
    Clicked.RaiseGuarded(event);
}

void PointerLongPressHandler::OnPointerDown(PointerEvent& event) {
    Stop();
    m_WaitLongPressCor = WaitForLongPress(Ref<PointerEvent>(&event));
}

void PointerLongPressHandler::OnPointerUp(PointerEvent&) {
    Stop();
}

void PointerLongPressHandler::OnDisabled() {
    Stop();
}

Task<> PointerLongPressHandler::WaitForLongPress(Ref<PointerEvent> press) {
    if (m_UseTimeScale)
        co_await Delay(m_WaitForLongPressDuration);
    else
        co_await DelayReal(m_WaitForLongPressDuration);
    m_IsLongPressActive = true;
    if (press)
        press->eligibleForClick = false;
    m_OnLongPressStarted.RaiseGuarded(*this);
}

void PointerLongPressHandler::Stop() {
    // The task and the flag are taken out before Cancel and the end event, so a handler that calls
    // back into here finds nothing left to stop.
    if (const auto wait = std::exchange(m_WaitLongPressCor, std::nullopt); wait && !wait->IsDone())
        wait->Cancel();
    if (std::exchange(m_IsLongPressActive, false))
        m_OnLongPressEnded.RaiseGuarded(*this);
}

} // namespace vm::game
