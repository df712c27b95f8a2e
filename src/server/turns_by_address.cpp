#include "server/turns_by_address.h"

namespace vm::server {

bool TurnsByAddress::Take(const std::string& address, std::function<void()> go) {
    const std::scoped_lock lock(_mutex);
    if (_free > 0 && _order.empty()) {
        --_free;
        return true;
    }
    auto& waiting = _waiting[address];
    if (waiting.empty())
        _order.push_back(address);
    waiting.push_back(std::move(go));
    return false;
}

void TurnsByAddress::Give() {
    std::function<void()> go;
    {
        const std::scoped_lock lock(_mutex);
        if (_order.empty()) {
            ++_free;
            return;
        }
        const auto found = _waiting.find(_order.front());
        _order.pop_front();
        go = std::move(found->second.front());
        found->second.pop_front();
        if (found->second.empty())
            _waiting.erase(found);
        else
            _order.push_back(found->first);
    }
    go();
}

} // namespace vm::server
