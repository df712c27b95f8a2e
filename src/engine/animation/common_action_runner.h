#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/scene/component.h"

namespace vm {

/// Runs one of a few fixed actions when its node starts or when an animation on the node asks for it, by the clip
/// events "AnimEvent_RunCur" (its own action after its delay) and "AnimEvent_RunCustom" (the action in the argument).
class CommonActionRunner : public Component {
public:
    enum class ActionType : std::int32_t { Unset = 0, Other = 1, ShakeCamera = 10 };
    /// Flags.
    struct WhenType {
        static constexpr std::int32_t None = 0, Other = 1, OnStart = 2;
    };

    ActionType Action = ActionType::Unset;
    std::int32_t When = WhenType::None;
    /// Seconds of scaled time.
    float Delay = 0;

    void AnimEvent_RunCur();
    void AnimEvent_RunCustom(int actionType);

    /// Whoever owns the camera shakes it.
    static Event<>& CameraShakeRequested();

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    Task<> RunInternal(ActionType action, float delay);
};

} // namespace vm
