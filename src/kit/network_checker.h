#pragma once

#include "base/event.h"

#include <functional>

namespace vm::kit {

/// Tells when the machine loses or regains its network. It contacts no server.
class NetworkConnectionChecker : public Object {
public:
    /// Checks nothing until it is activated. Without a test of its own it looks at the machine's network interfaces.
    explicit NetworkConnectionChecker(std::function<bool()> hasNetwork);

    /// Also restarts the wait for the next check.
    void SetInterval(double seconds);
    void Activate() { _isActive = true; }
    bool HasNetworkConnection() const { return _hasNetwork(); }
    /// Raises the events when the state differs from the last check's.
    void CheckNetworkConnection();

    Event<bool> ConnectionStatusChanged;
    Event<> ConnectionLost;
    Event<> ConnectionRestored;

private:
    void Update();

    std::function<bool()> _hasNetwork;
    bool _started = false;
    bool _isActive = false;
    double _timeToCheck = 0;
    double _checkInterval = 0;
    bool _previousNetworkConnectionStatus = false;
};

} // namespace vm::kit
