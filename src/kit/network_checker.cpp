#include "kit/network_checker.h"

#include "base/frame_loop.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace vm::kit {
namespace {

/// Like a phone's indicator: any link that is up and is not the machine talking to itself, whether or not a server
/// can be reached through it.
bool HasNetworkInterface() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return true;
    bool found = false;
    for (const ifaddrs* entry = interfaces; entry && !found; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        found = entry->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(interfaces);
    return found;
}

} // namespace

NetworkConnectionChecker::NetworkConnectionChecker(std::function<bool()> hasNetwork)
    : _hasNetwork(hasNetwork ? std::move(hasNetwork) : HasNetworkInterface) {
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
