#pragma once

#include "base/error.h"

#include <concepts>
#include <cstddef>
#include <memory>

namespace vm {

/// Tells whether a Lifetime still lasts. A default token is not alive.
class AliveToken {
public:
    AliveToken() = default;
    bool IsAlive() const { return _alive && *_alive; }
    bool operator==(const AliveToken&) const = default;

private:
    friend class Lifetime;
    explicit AliveToken(std::shared_ptr<const bool> alive) : _alive(std::move(alive)) {}

    std::shared_ptr<const bool> _alive;
};

/// A span of time that tasks and subscriptions can be tied to; also serves as a cancellation source.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { End(); }

    AliveToken Token() const { return AliveToken(_alive); }
    bool IsAlive() const { return *_alive; }
    void End() { *_alive = false; }
    /// Ends everything tied to it so far and starts afresh.
    void Renew() {
        End();
        _alive = std::make_shared<bool>(true);
    }

private:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// Something with identity that Refs may point to and that owns its member coroutines and subscriptions.
class Object {
public:
    virtual ~Object() = default;

    bool IsAlive() const { return _lifetime.IsAlive(); }
    AliveToken Token() const { return _lifetime.Token(); }

protected:
    /// Counts as destroyed from now on, though the memory may be freed later.
    void Expire() { _lifetime.End(); }

private:
    Lifetime _lifetime;
};

/// A weak handle to an Object: tests false once the target is destroyed, and throws when followed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U>
        requires std::convertible_to<U*, T*>
    Ref(U* target) : _target(target), _token(target ? static_cast<const Object*>(target)->Token() : AliveToken()) {}
    template <class U>
        requires std::derived_from<U, Object> && std::convertible_to<U*, T*>
    Ref(U& target) : Ref(&target) {}
    template <class U>
        requires(!std::same_as<U, T>) && std::convertible_to<U*, T*>
    Ref(const Ref<U>& other) : _target(other.Get()), _token(other.Token()) {}

    /// The target, or null once it is gone.
    T* Get() const { return _token.IsAlive() ? _target : nullptr; }
    const AliveToken& Token() const { return _token; }
    explicit operator bool() const { return _token.IsAlive(); }
    T* operator->() const { return &**this; }
    T& operator*() const {
        if (!_token.IsAlive())
            Fail("Followed a reference to {} object", _target ? "a destroyed" : "no");
        return *_target;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

private:
    T* _target = nullptr;
    AliveToken _token;
};

} // namespace vm
