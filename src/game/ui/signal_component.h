#pragma once

#include "engine/scene/component.h"
#include "rules/save/signal.h"

namespace vm {

/// A timer that runs only while its node is active. Whoever sets it up decides what it does.
class SignalComponent : public Component {
public:
    vm::Signal Signal;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
};

} // namespace vm
