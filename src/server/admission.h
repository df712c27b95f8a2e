#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace vm::server {

/// What the clients of the server hold at once: open connections, bytes of requests and replies in memory, and requests
/// being answered or waiting for a worker. Each is capped for one client address and for all of them, so that a crowd
/// from one address cannot take the others' share, and the server's memory stays bounded whatever comes.
class Admission {
public:
    struct Usage {
        std::int64_t connections = 0;
        std::int64_t bytes = 0;
        std::int64_t answers = 0;
    };
    struct Limits {
        Usage perAddress{.connections = 128, .bytes = 64 << 20, .answers = 4};
        Usage all{.connections = 1024, .bytes = 192 << 20, .answers = 64};
        /// Of the bytes of all, those that only shares of at most `smallShare` bytes may take, so that a few large
        /// loads or uploads cannot keep every hello and every save out. A save's share holds its reply too, which may
        /// be the player's stored game: one of a late game's size still counts as small.
        std::int64_t keptForSmall = 16 << 20;
        std::int64_t smallShare = 512 << 10;
    };

    /// A share that is given back when it is destroyed. It must not outlive its admission.
    class Ticket {
    public:
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        ~Ticket();

        /// Makes the share that; false, changing nothing, if that would go over a limit. Less always fits.
        bool TryResize(Usage usage);
        /// Makes the share that, over the limits if need be: for work that is done and must not be undone.
        void Resize(Usage usage);
        /// A connection that has sent a whole request, and is no longer shed to make room for others.
        void Settle();

    private:
        friend class Admission;
        Ticket(Admission* owner, std::string address, Usage usage, std::uint64_t connection = 0);
        void GiveBack();

        Admission* _owner;
        std::string _address;
        Usage _usage;
        std::uint64_t _connection;
    };

    explicit Admission(const Limits& limits) : _limits(limits) {}
    Admission(const Admission&) = delete;

    /// None if the address, or everyone together, would go over a limit.
    std::optional<Ticket> TryTake(const std::string& address, Usage usage);
    /// A connection. When all are open, the oldest unsettled connection of the address that holds most is shed to make
    /// room, if that address holds more than this one would: `shed` is called, without the lock, to close it.
    std::optional<Ticket> TryConnect(const std::string& address, std::function<void()> shed);
    Usage InUse(const std::string& address) const;
    /// The connections open, from all addresses.
    std::int64_t Open() const;
    const Limits& GetLimits() const { return _limits; }

private:
    struct Unsettled {
        std::uint64_t id;
        std::function<void()> shed;
    };
    struct Holder {
        Usage usage;
        /// Oldest first.
        std::list<Unsettled> unsettled;
    };

    bool Fits(const Holder* holder, Usage change, std::int64_t shareBytes) const;
    void Change(const std::string& address, Usage change);
    std::function<void()> ShedFor(const std::string& address);
    void GiveBack(const std::string& address, Usage usage, std::uint64_t connection);
    void Settle(const std::string& address, std::uint64_t connection);

    const Limits _limits;
    mutable std::mutex _mutex;
    std::map<std::string, Holder> _holders;
    Usage _all;
    std::uint64_t _lastConnection = 0;
    /// Connections given back when they were shed, whose tickets still live.
    std::set<std::uint64_t> _shed;
};

} // namespace vm::server
