/*
 * A press is remembered when it goes down, timed each frame, and reported once if it lasts for the
 * set seconds without becoming a drag.
 */
#include "engine/input/long_press.h"

#include "base/frame_loop.h"
#include "engine/input/input.h"

namespace vm {

void LongPress::OnPointerDown(PointerEvent& event) {
    _press = &event;
    _held = 0;
}

void LongPress::OnPointerUp(PointerEvent&) {
    _press = nullptr;
}

void LongPress::OnDisabled() {
    _press = nullptr;
}

void LongPress::OnUpdate() {
    PointerEvent* press = _press.Get();
    // A drag that took the press away ends the hold.
    if (!press || press != Input::CurrentPress() || press->dragging) {
        _press = nullptr;
        return;
    }
    _held += FrameLoop::UnscaledDeltaTime();
    if (_held < Seconds)
        return;
    // Forgotten before the event is raised, so one press is reported only once.
    _press = nullptr;
    press->eligibleForClick = false;
    Held.RaiseGuarded(*press);
}

} // namespace vm
