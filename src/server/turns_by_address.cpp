/*
 * Shares a fixed number of turns among addresses, one waiter from each in rotation. Take grants a
 * free turn or queues a callback, and Give hands a finished turn straight to the next waiter, or
 * frees it when nobody waits. One mutex guards all the state, and an address with waiters stands
 * in exactly one of the two lines.
 */
#include "server/turns_by_address.h"

namespace vm::server {

std::uint64_t TurnsByAddress::Take(const std::string& address, std::function<void()> go) {
    const std::scoped_lock lock(_mutex);
    if (_free > 0 && _new.empty() && _old.empty()) {
        --_free;
        return 0;
    }
    auto& waiting = _waiting[address];
    if (waiting.empty())
        _new.push_back(address);
    waiting.push_back({++_lastPlace, std::move(go)});
    return _lastPlace;
}

bool TurnsByAddress::Leave(const std::string& address, std::uint64_t place) {
    const std::scoped_lock lock(_mutex);
    const auto found = _waiting.find(address);
    if (found == _waiting.end() ||
        !std::erase_if(found->second, [&](const Waiting& each) { return each.place == place; }))
        return false;
    if (found->second.empty()) {
        _waiting.erase(found);
        std::erase(_new, address);
        std::erase(_old, address);
    }
    return true;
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
        go = std::move(found->second.front().go);
        found->second.pop_front();
        if (found->second.empty())
            _waiting.erase(found);
        else
            _old.push_back(found->first);
    }
    // Runs after the lock is released, so that the callback can use this object again: the mutex
    // is not recursive.
    go();
}

} // namespace vm::server
