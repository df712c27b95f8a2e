#pragma once

#include "base/guarded.h"
#include "base/object.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vm {

namespace detail {
struct Subscription {
    bool connected = true;
    std::optional<AliveToken> owner;

    bool IsActive() const { return connected && (!owner || owner->IsAlive()); }
};
} // namespace detail

/// One subscription to an Event, ended when this is destroyed or assigned over. Either side may die first.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::Subscription> subscription) : _subscription(std::move(subscription)) {}
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&& other) noexcept {
        Disconnect();
        _subscription = std::move(other._subscription);
        return *this;
    }
    ~Connection() { Disconnect(); }

    explicit operator bool() const { return !_subscription.expired(); }
    void Disconnect() {
        if (auto subscription = _subscription.lock())
            subscription->connected = false;
        _subscription.reset();
    }

private:
    std::weak_ptr<detail::Subscription> _subscription;
};

/// Calls its handlers in subscription order. A handler may subscribe, unsubscribe or destroy the event: those added
/// during a raise wait for the next one, and those removed are not called any more.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    /// Lasts as long as the returned connection.
    Connection Subscribe(Handler handler) { return Connection(Append(std::move(handler), std::nullopt)); }
    /// Lasts as long as the owner, or until Remove(owner).
    void Add(const Object* owner, Handler handler) { Append(std::move(handler), owner->Token()); }
    void Add(AliveToken owner, Handler handler) { Append(std::move(handler), std::move(owner)); }
    /// Lasts as long as the event, or until Clear().
    void Add(Handler handler) { Append(std::move(handler), std::nullopt); }

    void Remove(const Object* owner) {
        for (const auto& slot : _slots)
            if (slot->owner == owner->Token())
                slot->connected = false;
        Prune();
    }
    void Clear() {
        for (const auto& slot : std::exchange(_slots, {}))
            slot->connected = false;
    }
    std::size_t ListenerCount() const {
        std::size_t count = 0;
        for (const auto& slot : _slots)
            count += slot->IsActive();
        return count;
    }

    /// Raises the event. A handler's exception ends the raise and reaches the caller.
    void operator()(Args... args) const {
        for (const auto& slot : Slots(_slots))
            if (slot->IsActive())
                slot->handler(args...);
    }
    /// Raises the event, reporting a handler's exception and going on with the next handler.
    void RaiseGuarded(Args... args) const {
        for (const auto& slot : Slots(_slots))
            if (slot->IsActive())
                Guarded([&] { slot->handler(args...); });
    }

private:
    struct Slot : detail::Subscription {
        Handler handler;
    };
    using Slots = std::vector<std::shared_ptr<Slot>>;

    void Prune() {
        // Dropping a handler frees its captures, which may come back to this event: let go only once it is whole.
        const Slots before = _slots;
        std::erase_if(_slots, [](const auto& slot) { return !slot->IsActive(); });
    }
    std::shared_ptr<Slot> Append(Handler handler, std::optional<AliveToken> owner) {
        Prune();
        auto slot = std::make_shared<Slot>();
        slot->owner = std::move(owner);
        slot->handler = std::move(handler);
        _slots.push_back(slot);
        return slot;
    }

    Slots _slots;
};

} // namespace vm
