#include "server/admission.h"

namespace vm::server {
namespace {

Admission::Usage Plus(Admission::Usage a, Admission::Usage b, int sign = 1) {
    return {a.connections + sign * b.connections, a.bytes + sign * b.bytes, a.answers + sign * b.answers};
}

bool IsWithin(Admission::Usage usage, Admission::Usage limit) {
    return usage.connections <= limit.connections && usage.bytes <= limit.bytes && usage.answers <= limit.answers;
}

} // namespace

Admission::Ticket::Ticket(Admission* owner, std::string address, Usage usage)
    : _owner(owner), _address(std::move(address)), _usage(usage) {}

Admission::Ticket::Ticket(Ticket&& other) noexcept
    : _owner(std::exchange(other._owner, nullptr)), _address(std::move(other._address)), _usage(other._usage) {}

Admission::Ticket& Admission::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        GiveBack();
        _owner = std::exchange(other._owner, nullptr);
        _address = std::move(other._address);
        _usage = other._usage;
    }
    return *this;
}

Admission::Ticket::~Ticket() {
    GiveBack();
}

void Admission::Ticket::GiveBack() {
    if (_owner)
        std::exchange(_owner, nullptr)->GiveBack(_address, _usage);
}

std::optional<Admission::Ticket> Admission::TryTake(const std::string& address, Usage usage) {
    const std::scoped_lock lock(_mutex);
    const auto found = _byAddress.find(address);
    const Usage mine = Plus(found == _byAddress.end() ? Usage{} : found->second, usage);
    const Usage all = Plus(_all, usage);
    if (!IsWithin(mine, _limits.perAddress) || !IsWithin(all, _limits.all))
        return std::nullopt;
    _byAddress[address] = mine;
    _all = all;
    return Ticket(this, address, usage);
}

Admission::Usage Admission::InUse(const std::string& address) const {
    const std::scoped_lock lock(_mutex);
    const auto found = _byAddress.find(address);
    return found == _byAddress.end() ? Usage{} : found->second;
}

void Admission::GiveBack(const std::string& address, Usage usage) {
    const std::scoped_lock lock(_mutex);
    _all = Plus(_all, usage, -1);
    const auto found = _byAddress.find(address);
    found->second = Plus(found->second, usage, -1);
    if (IsWithin(found->second, Usage{}))
        _byAddress.erase(found);
}

} // namespace vm::server
