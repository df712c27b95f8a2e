#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vm::server {

/// What the clients of the server hold at once: open connections, bytes of requests and replies in memory, and requests
/// being answered. Each is capped for one client address and for all of them, so that a crowd from one address cannot
/// take the others' share, and the server's memory stays bounded whatever comes.
class Admission {
public:
    struct Usage {
        std::int64_t connections = 0;
        std::int64_t bytes = 0;
        std::int64_t answers = 0;
    };
    struct Limits {
        Usage perAddress{.connections = 128, .bytes = 64 << 20, .answers = 4};
        Usage all{.connections = 1024, .bytes = 192 << 20, .answers = 256};
    };

    /// A share that is given back when it is destroyed. It must not outlive its admission.
    class Ticket {
    public:
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        ~Ticket();

    private:
        friend class Admission;
        Ticket(Admission* owner, std::string address, Usage usage);
        void GiveBack();

        Admission* _owner;
        std::string _address;
        Usage _usage;
    };

    explicit Admission(const Limits& limits) : _limits(limits) {}
    Admission(const Admission&) = delete;

    /// None if the address, or everyone together, would go over a limit.
    std::optional<Ticket> TryTake(const std::string& address, Usage usage);
    Usage InUse(const std::string& address) const;
    const Limits& GetLimits() const { return _limits; }

private:
    void GiveBack(const std::string& address, Usage usage);

    const Limits _limits;
    mutable std::mutex _mutex;
    std::map<std::string, Usage> _byAddress;
    Usage _all;
};

} // namespace vm::server
