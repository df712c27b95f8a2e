#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vm::server {

/// What the clients of the server hold at once: open connections, bytes of requests and replies in memory, and requests
/// being answered or waiting for a worker. Each is capped for one client address and for all of them, so that a crowd
/// from one address cannot take the others' share, and the server's memory stays bounded whatever comes.
class Admission {
public:
    using Steady = std::chrono::steady_clock;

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
        /// The bytes a second at which a connection that has not sent a whole request earns its place: at this pace
        /// it has come as far as it has held its place. A player's request comes at once, and an upload on any link
        /// that can send a large game within the request's deadline comes many times faster.
        std::int64_t pace = 64 << 10;
        /// How long such a connection may pause, as a link may, before its silence counts against it.
        std::chrono::milliseconds pause{1000};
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
        /// Bytes that came on a connection, which earn it its place until it has sent a whole request.
        void Arrived(std::int64_t bytes);

    private:
        friend class Admission;
        struct Progress;
        Ticket(Admission* owner, std::string address, Usage usage, std::unique_ptr<Progress> progress = nullptr);
        void GiveBack();

        Admission* _owner;
        std::string _address;
        Usage _usage;
        /// A connection's.
        std::unique_ptr<Progress> _progress;
    };

    /// The clock is a test's to set.
    explicit Admission(const Limits& limits, std::function<Steady::time_point()> now = Steady::now)
        : _limits(limits), _now(std::move(now)) {}
    Admission(const Admission&) = delete;

    /// None if the address, or everyone together, would go over a limit.
    std::optional<Ticket> TryTake(const std::string& address, Usage usage);
    /// A connection. When all are open, the unsettled connection that deserves its place least is shed to make room:
    /// the one that has held it longest beyond what its bytes earned, or been silent longest past a pause, its
    /// address's other connections weighing against it. One that keeps pace is never shed. `shed` is called, without
    /// the lock, to close it.
    std::optional<Ticket> TryConnect(const std::string& address, std::function<void()> shed);
    Usage InUse(const std::string& address) const;
    /// The connections open, from all addresses.
    std::int64_t Open() const;
    const Limits& GetLimits() const { return _limits; }

private:
    struct Holder {
        Usage usage;
        /// Of its connections, those that have not sent a whole request.
        std::int64_t unsettled = 0;
    };
    /// A connection that has not sent a whole request. They lie side by side, so that judging a thousand of them for
    /// each newcomer costs little.
    struct Unsettled {
        /// When it stops earning its place, in nanoseconds of the clock: past it, it holds its place beyond what its
        /// bytes earned, or has been silent past a pause, and both grow alike with time.
        std::int64_t due;
        /// Of those alike, the older goes first.
        std::uint64_t order;
        Holder* holder;
        const std::string* address;
        std::function<void()> shed;
        Ticket::Progress* progress;
    };

    bool Fits(const Holder* holder, Usage change, std::int64_t shareBytes) const;
    void Change(const std::string& address, Usage change);
    std::function<void()> ShedOne();
    /// Takes the connection out of those judged.
    void DropUnsettled(std::size_t slot);
    void GiveBack(const std::string& address, Usage usage, Ticket::Progress* progress);

    const Limits _limits;
    const std::function<Steady::time_point()> _now;
    mutable std::mutex _mutex;
    std::map<std::string, Holder> _holders;
    std::vector<Unsettled> _unsettled;
    std::uint64_t _connections = 0;
    Usage _all;
};

} // namespace vm::server
