#pragma once

#include "kit/countdown.h"

namespace vm::kit {

/// Tells when the machine loses or regains its network. It contacts no server.
class NetworkConnectionChecker : public Object {
public:
    NetworkConnectionChecker(std::function<bool()> hasNetwork, double interval);

    bool HasNetworkConnection() const { return !_hasNetwork || _hasNetwork(); }
    void CheckNetworkConnection();

    Event<bool> ConnectionStatusChanged;
    Event<> ConnectionLost;
    Event<> ConnectionRestored;

private:
    std::function<bool()> _hasNetwork;
    bool _wasConnected;
};

} // namespace vm::kit
