#include "server/turns_by_address.h"

namespace vm::server {

bool TurnsByAddress::Take(const std::string& address, std::function<void()> go) {
    const std::scoped_lock lock(_mutex);
    if (_free > 0 && _new.empty() && _old.empty()) {
        --_free;
        return true;
    }
    auto& waiting = _waiting[address];
    if (waiting.empty())
        _new.push_back(address);
    waiting.push_back(std::move(go));
    return false;
}

void TurnsByAddress::Give() {
    std::function<void()> go;
    {
        const std::scoped_lock lock(_mutex);
        if (_new.empty() && _old.empty()) {
            ++_free;
            return;
        }
        std::deque<std::string>& next = _new.empty() ? _old : _new;
        const auto found = _waiting.find(next.front());
        next.pop_front();
        go = std::move(found->second.front());
        found->second.pop_front();
        if (found->second.empty())
            _waiting.erase(found);
        else
            _old.push_back(found->first);
    }
    go();
}

} // namespace vm::server
