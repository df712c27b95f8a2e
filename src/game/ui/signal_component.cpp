/*
 * Applies the signal whenever the component is enabled, and stops it without running its handler
 * when the component is disabled or destroyed.
 */
#include "game/ui/signal_component.h"

namespace vm {

void SignalComponent::OnEnabled() {
    Signal::Env().ApplyList(Signal);
}

void SignalComponent::OnDisabled() {
    Signal.StopWithoutHandler();
}

void SignalComponent::OnDestroyed() {
    Signal.StopWithoutHandler();
}

} // namespace vm
