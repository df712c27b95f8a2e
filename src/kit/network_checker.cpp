#include "kit/network_checker.h"

#include "base/frame_loop.h"

namespace vm::kit {

NetworkConnectionChecker::NetworkConnectionChecker(std::function<bool()> hasNetwork)
    : _hasNetwork(std::move(hasNetwork)) {
    FrameLoop::Update().Add(this, [this] { Update(); });
}

void NetworkConnectionChecker::SetInterval(double seconds) {
    _checkInterval = _timeToCheck = seconds;
}

void NetworkConnectionChecker::CheckNetworkConnection() {
    const bool connected = HasNetworkConnection();
    if (connected == _previousNetworkConnectionStatus)
        return;
    ConnectionStatusChanged(connected);
    connected ? ConnectionRestored() : ConnectionLost();
    _previousNetworkConnectionStatus = connected;
}

void NetworkConnectionChecker::Update() {
    // The state at start is where changes are counted from, not a change.
    if (!std::exchange(_started, true))
        _previousNetworkConnectionStatus = HasNetworkConnection();
    if (!_isActive)
        return;
    _timeToCheck -= FrameLoop::DeltaTime();
    if (_timeToCheck > 0)
        return;
    _timeToCheck = _checkInterval;
    CheckNetworkConnection();
}

} // namespace vm::kit
