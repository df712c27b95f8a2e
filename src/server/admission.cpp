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

/// What has come on a connection, written by its own thread and read by whoever judges it, without the lock.
struct Admission::Ticket::Progress {
    Steady::time_point openedAt;
    std::atomic<std::int64_t> bytes = 0;
    std::atomic<Steady::time_point> lastAt;

    explicit Progress(Steady::time_point now) : openedAt(now), lastAt(now) {}
};

Admission::Ticket::Ticket(Admission* owner, std::string address, Usage usage, std::uint64_t connection,
                          std::shared_ptr<Progress> progress)
    : _owner(owner), _address(std::move(address)), _usage(usage), _connection(connection),
      _progress(std::move(progress)) {}

Admission::Ticket::Ticket(Ticket&& other) noexcept
    : _owner(std::exchange(other._owner, nullptr)), _address(std::move(other._address)), _usage(other._usage),
      _connection(other._connection), _progress(std::move(other._progress)) {}

Admission::Ticket& Admission::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        GiveBack();
        _owner = std::exchange(other._owner, nullptr);
        _address = std::move(other._address);
        _usage = other._usage;
        _connection = other._connection;
        _progress = std::move(other._progress);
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

void Admission::Ticket::Arrived(std::int64_t bytes) {
    if (_owner && _progress && bytes > 0) {
        _progress->bytes += bytes;
        _progress->lastAt = _owner->_now();
    }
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
    if (!IsWithin(_all, one, _limits.all) && !(shedOther = ShedOne()))
        return std::nullopt;
    Change(address, one);
    auto progress = std::make_shared<Ticket::Progress>(_now());
    _holders[address].unsettled.push_back({++_lastConnection, std::move(shed), progress});
    Ticket ticket(this, address, one, _lastConnection, std::move(progress));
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

double Admission::Overstay(const Unsettled& connection, const Holder& holder, Steady::time_point now) const {
    using Seconds = std::chrono::duration<double>;
    const Ticket::Progress& progress = *connection.progress;
    const double held = Seconds(now - progress.openedAt).count();
    const double earned = static_cast<double>(progress.bytes) / static_cast<double>(_limits.pace);
    // A burst and then nothing earns no more than silence: what counts is that it is still coming.
    const double silent = Seconds(now - progress.lastAt.load() - _limits.pause).count();
    const double overstay = std::max(held - earned, silent);
    // Up to twice as bad for an address that holds all it may, so that of connections alike a crowd's go first.
    const double others = static_cast<double>(holder.usage.connections - 1);
    const double weight = 1 + others / static_cast<double>(std::max<std::int64_t>(_limits.perAddress.connections, 1));
    return overstay * weight;
}

std::function<void()> Admission::ShedOne() {
    const Steady::time_point now = _now();
    auto victim = _holders.end();
    std::list<Unsettled>::iterator worst;
    // One that keeps pace with the time it has held its place is never shed.
    double most = 0;
    for (auto holder = _holders.begin(); holder != _holders.end(); ++holder)
        for (auto each = holder->second.unsettled.begin(); each != holder->second.unsettled.end(); ++each)
            if (const double overstay = Overstay(*each, holder->second, now); overstay > most) {
                most = overstay;
                victim = holder;
                worst = each;
            }
    if (victim == _holders.end())
        return {};
    std::function<void()> shed = std::move(worst->shed);
    _shed.insert(worst->id);
    victim->second.unsettled.erase(worst);
    // A copy, as the change may erase the holder whose key it is.
    const std::string address = victim->first;
    Change(address, {.connections = -1});
    return shed;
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
