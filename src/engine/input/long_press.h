#pragma once

#include "engine/input/pointer.h"

namespace vm {

/// Tells of a press held still on its node for a while, in real time; the release after it is no click.
class LongPress : public Component, public IPressHandler {
public:
    explicit LongPress(float seconds = 1) : Seconds(seconds) {}

    float Seconds;
    Event<PointerEvent&> Held;

    bool IsHolding() const { return static_cast<bool>(_press); }

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

protected:
    void OnDisabled() override;

private:
    void OnUpdate() override;

    Ref<PointerEvent> _press;
    float _held = 0;
};

} // namespace vm
