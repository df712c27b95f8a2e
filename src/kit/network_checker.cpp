#include "kit/network_checker.h"

namespace vm::kit {

NetworkConnectionChecker::NetworkConnectionChecker(std::function<bool()> hasNetwork, double interval)
    : _hasNetwork(std::move(hasNetwork)), _wasConnected(HasNetworkConnection()) {
    FrameLoop::Update().Add(this, [this, countdown = Countdown(interval)]() mutable {
        if (countdown.Tick())
            CheckNetworkConnection();
    });
}

void NetworkConnectionChecker::CheckNetworkConnection() {
    const bool connected = HasNetworkConnection();
    if (std::exchange(_wasConnected, connected) == connected)
        return;
    ConnectionStatusChanged(connected);
    connected ? ConnectionRestored() : ConnectionLost();
}

} // namespace vm::kit
