#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace vm::server {

/// Hands out a few turns at once at some costly work, one address after another, so that a crowd that asks for many
/// turns from a few addresses costs a newcomer a turn for each address ahead of it, not one for each connection. An
/// address that had none waiting goes before those that wait with many, so that a player who asks once is not held up
/// by a crowd that asks all the time.
class TurnsByAddress {
public:
    explicit TurnsByAddress(int atOnce) : _free(atOnce) {}
    TurnsByAddress(const TurnsByAddress&) = delete;

    /// 0 when the turn is this one's at once; otherwise the number of its place in the line, and `go` is called, on the
    /// thread that gives a turn back, when its turn comes.
    std::uint64_t Take(const std::string& address, std::function<void()> go);
    /// Leaves the line, for one that no longer needs its turn: false if its turn has come already, and `go` has been or
    /// is being called.
    bool Leave(const std::string& address, std::uint64_t place);
    /// Ends a turn.
    void Give();

private:
    std::mutex _mutex;
    int _free;
    struct Waiting {
        std::uint64_t place;
        std::function<void()> go;
    };
    std::uint64_t _lastPlace = 0;
    std::map<std::string, std::deque<Waiting>> _waiting;
    /// The addresses that wait, in the order of their next turns: those that had none waiting first.
    std::deque<std::string> _new;
    std::deque<std::string> _old;
};

} // namespace vm::server
