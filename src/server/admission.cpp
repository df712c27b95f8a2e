#include "server/admission.h"

namespace vm::server {
namespace {

using Usage = Admission::Usage;

Usage Plus(Usage a, Usage b, int sign = 1) {
    return {a.connections + sign * b.connections, a.bytes + sign * b.bytes, a.answers + sign * b.answers};
}

/// Only what grows is held to its limit, so that a share that went over for work already done keeps out no other kind.
bool IsWithin(Usage before, Usage change, Usage limit) {
    const Usage after = Plus(before, change);
    return (change.connections <= 0 || after.connections <= limit.connections) &&
           (change.bytes <= 0 || after.bytes <= limit.bytes) && (change.answers <= 0 || after.answers <= limit.answers);
}

} // namespace

Admission::Ticket::Ticket(Admission* owner, std::string address, Usage usage, std::uint64_t connection)
    : _owner(owner), _address(std::move(address)), _usage(usage), _connection(connection) {}

Admission::Ticket::Ticket(Ticket&& other) noexcept
    : _owner(std::exchange(other._owner, nullptr)), _address(std::move(other._address)), _usage(other._usage),
      _connection(other._connection) {}

Admission::Ticket& Admission::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        GiveBack();
        _owner = std::exchange(other._owner, nullptr);
        _address = std::move(other._address);
        _usage = other._usage;
        _connection = other._connection;
    }
    return *this;
}

Admission::Ticket::~Ticket() {
    GiveBack();
}

bool Admission::Ticket::TryResize(Usage usage) {
    const std::scoped_lock lock(_owner->_mutex);
    const Usage change = Plus(usage, _usage, -1);
    const auto found = _owner->_holders.find(_address);
    if (!_owner->Fits(found == _owner->_holders.end() ? nullptr : &found->second, change, usage.bytes))
        return false;
    _owner->Change(_address, change);
    _usage = usage;
    return true;
}

void Admission::Ticket::Resize(Usage usage) {
    const std::scoped_lock lock(_owner->_mutex);
    _owner->Change(_address, Plus(usage, _usage, -1));
    _usage = usage;
}

void Admission::Ticket::Settle() {
    if (_owner && _connection)
        _owner->Settle(_address, _connection);
}

void Admission::Ticket::GiveBack() {
    if (_owner)
        std::exchange(_owner, nullptr)->GiveBack(_address, _usage, _connection);
}

std::optional<Admission::Ticket> Admission::TryTake(const std::string& address, Usage usage) {
    const std::scoped_lock lock(_mutex);
    const auto found = _holders.find(address);
    if (!Fits(found == _holders.end() ? nullptr : &found->second, usage, usage.bytes))
        return std::nullopt;
    Change(address, usage);
    return Ticket(this, address, usage);
}

std::optional<Admission::Ticket> Admission::TryConnect(const std::string& address, std::function<void()> shed) {
    std::function<void()> shedOther;
    std::unique_lock lock(_mutex);
    const Usage one{.connections = 1};
    const auto found = _holders.find(address);
    const Usage mine = found == _holders.end() ? Usage{} : found->second.usage;
    if (!IsWithin(mine, one, _limits.perAddress))
        return std::nullopt;
    if (!IsWithin(_all, one, _limits.all) && !(shedOther = ShedFor(address)))
        return std::nullopt;
    Change(address, one);
    _holders[address].unsettled.push_back({++_lastConnection, std::move(shed)});
    Ticket ticket(this, address, one, _lastConnection);
    lock.unlock();
    if (shedOther)
        shedOther();
    return ticket;
}

Admission::Usage Admission::InUse(const std::string& address) const {
    const std::scoped_lock lock(_mutex);
    const auto found = _holders.find(address);
    return found == _holders.end() ? Usage{} : found->second.usage;
}

std::int64_t Admission::Open() const {
    const std::scoped_lock lock(_mutex);
    return _all.connections;
}

bool Admission::Fits(const Holder* holder, Usage change, std::int64_t shareBytes) const {
    Usage all = _limits.all;
    if (shareBytes > _limits.smallShare)
        all.bytes -= _limits.keptForSmall;
    return IsWithin(holder ? holder->usage : Usage{}, change, _limits.perAddress) && IsWithin(_all, change, all);
}

void Admission::Change(const std::string& address, Usage change) {
    _all = Plus(_all, change);
    Holder& holder = _holders[address];
    holder.usage = Plus(holder.usage, change);
    if (holder.usage.connections == 0 && holder.usage.bytes == 0 && holder.usage.answers == 0 &&
        holder.unsettled.empty())
        _holders.erase(address);
}

std::function<void()> Admission::ShedFor(const std::string& address) {
    const auto found = _holders.find(address);
    const std::int64_t mine = found == _holders.end() ? 0 : found->second.usage.connections;
    std::string most;
    std::int64_t held = mine + 1;
    for (const auto& [other, holder] : _holders)
        if (holder.usage.connections > held && !holder.unsettled.empty()) {
            most = other;
            held = holder.usage.connections;
        }
    if (most.empty())
        return {};
    Holder& victim = _holders.at(most);
    Unsettled oldest = std::move(victim.unsettled.front());
    victim.unsettled.pop_front();
    _shed.insert(oldest.id);
    Change(most, {.connections = -1});
    return std::move(oldest.shed);
}

void Admission::GiveBack(const std::string& address, Usage usage, std::uint64_t connection) {
    const std::scoped_lock lock(_mutex);
    if (connection && _shed.erase(connection))
        usage.connections -= 1;
    else if (connection)
        std::erase_if(_holders.at(address).unsettled, [&](const Unsettled& each) { return each.id == connection; });
    Change(address, Plus(Usage{}, usage, -1));
}

void Admission::Settle(const std::string& address, std::uint64_t connection) {
    const std::scoped_lock lock(_mutex);
    if (const auto found = _holders.find(address); found != _holders.end())
        std::erase_if(found->second.unsettled, [&](const Unsettled& each) { return each.id == connection; });
}

} // namespace vm::server
