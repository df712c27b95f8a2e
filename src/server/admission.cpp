/*
 * Counts what each client address and all of them together hold, and decides under one mutex
 * whether more may be taken. TryTake and TryConnect add a share to both counts through Change and
 * hand out a Ticket, whose end subtracts it again. A connection's ticket also has a Progress,
 * paired with an entry in _unsettled until the connection settles, is shed or ends. Arrived
 * recomputes that entry's due time, and ShedOne chooses by it when all connections are taken.
 * Fits, Change, ShedOne and DropUnsettled expect the mutex to be held; GiveBack locks it itself.
 */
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

std::int64_t Nanoseconds(Admission::Steady::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

} // namespace

/// What has come on a connection, under the admission's lock.
struct Admission::Ticket::Progress {
    std::int64_t openedAt;
    std::int64_t bytes = 0;
    /// Among the unsettled, if it is.
    std::size_t slot;
    // Set once ShedOne has taken the connection off the counts, so that GiveBack does not subtract
    // it again.
    bool isShed = false;
};

Admission::Ticket::Ticket(Admission* owner, std::string address, Usage usage, std::unique_ptr<Progress> progress)
    : _owner(owner), _address(std::move(address)), _usage(usage), _progress(std::move(progress)) {}

// The source is left without an owner, so its destructor gives nothing back. The entry in
// _unsettled stays valid, as the Progress it points at keeps its place on the heap.
Admission::Ticket::Ticket(Ticket&& other) noexcept
    : _owner(std::exchange(other._owner, nullptr)), _address(std::move(other._address)), _usage(other._usage),
      _progress(std::move(other._progress)) {}

Admission::Ticket& Admission::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        // The old share goes back while its address, usage and progress are still known.
        GiveBack();
        _owner = std::exchange(other._owner, nullptr);
        _address = std::move(other._address);
        _usage = other._usage;
        _progress = std::move(other._progress);
    }
    return *this;
}

Admission::Ticket::~Ticket() {
    GiveBack();
}

// The small-share rule looks at the whole new size, not the change: with the default limit of 512
// KiB, growing from 400 to 600 KiB adds only 200, yet is judged as a large share. The ticket must
// still have its owner.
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
    if (!_owner || !_progress)
        return;
    const std::scoped_lock lock(_owner->_mutex);
    // A settled or shed connection has the largest size_t as its slot, so a second call does
    // nothing. The slot is read under the lock, as dropping another connection may change it.
    if (_progress->slot < _owner->_unsettled.size())
        _owner->DropUnsettled(_progress->slot);
}

void Admission::Ticket::Arrived(std::int64_t bytes) {
    if (!_owner || !_progress || bytes <= 0)
        return;
    const std::scoped_lock lock(_owner->_mutex);
    Progress& progress = *_progress;
    progress.bytes += bytes;
    if (progress.slot < _owner->_unsettled.size()) {
        const Limits& limits = _owner->_limits;
        // At the default pace of 65536 bytes a second, 131072 bytes earn 2 s from the opening; if
        // they came within 0.5 s, the 1 s pause caps the due time at 1.5 s. A pace below 1 counts
        // as 1, which avoids dividing by zero.
        const auto earned = static_cast<std::int64_t>(static_cast<double>(progress.bytes) * 1e9 /
                                                      static_cast<double>(std::max<std::int64_t>(limits.pace, 1)));
        // A burst and then nothing earns no more than silence: what counts is that it is still coming.
        const std::int64_t pause = std::chrono::duration_cast<std::chrono::nanoseconds>(limits.pause).count();
        _owner->_unsettled[progress.slot].due =
            std::min(progress.openedAt + earned, Nanoseconds(_owner->_now()) + pause);
    }
}

void Admission::Ticket::GiveBack() {
    // Clearing the owner first makes a second call do nothing.
    if (_owner)
        std::exchange(_owner, nullptr)->GiveBack(_address, _usage, _progress.get());
}

std::optional<Admission::Ticket> Admission::TryTake(const std::string& address, Usage usage) {
    const std::scoped_lock lock(_mutex);
    const auto found = _holders.find(address);
    if (!Fits(found == _holders.end() ? nullptr : &found->second, usage, usage.bytes))
        return std::nullopt;
    Change(address, usage);
    // Without a Progress, Settle and Arrived do nothing on this ticket.
    return Ticket(this, address, usage);
}

std::optional<Admission::Ticket> Admission::TryConnect(const std::string& address, std::function<void()> shed) {
    std::function<void()> shedOther;
    std::unique_lock lock(_mutex);
    const Usage one{.connections = 1};
    const auto found = _holders.find(address);
    const Usage mine = found == _holders.end() ? Usage{} : found->second.usage;
    // The address's own limit comes first, or a newcomer that is refused anyway could cost another
    // client its connection.
    if (!IsWithin(mine, one, _limits.perAddress))
        return std::nullopt;
    if (!IsWithin(_all, one, _limits.all) && !(shedOther = ShedOne()))
        return std::nullopt;
    Change(address, one);
    // Looked up afresh, as ShedOne may have erased this address's holder before Change made it
    // again. The pointers kept below stay good because map nodes do not move and Change keeps a
    // holder that has unsettled connections.
    auto& [name, holder] = *_holders.find(address);
    const std::int64_t now = Nanoseconds(_now());
    // The slot is the index that the next push_back fills, so nothing may be added or dropped in
    // between.
    auto progress = std::make_unique<Ticket::Progress>(Ticket::Progress{.openedAt = now, .slot = _unsettled.size()});
    _unsettled.push_back({.due = now,
                          .order = ++_connections,
                          .holder = &holder,
                          .address = &name,
                          .shed = std::move(shed),
                          .progress = progress.get()});
    ++holder.unsettled;
    Ticket ticket(this, address, one, std::move(progress));
    // A callback that destroys the shed connection's ticket ends in GiveBack, which would lock
    // this non-recursive mutex a second time.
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
    // With the defaults, a share above 512 KiB may bring the total to 176 MiB at most, a smaller
    // one to 192 MiB.
    if (shareBytes > _limits.smallShare)
        all.bytes -= _limits.keptForSmall;
    return IsWithin(holder ? holder->usage : Usage{}, change, _limits.perAddress) && IsWithin(_all, change, all);
}

// Both counts move together, so _all stays the sum over the holders. An address that holds nothing
// is erased, which keeps the map from growing with each address that ever came.
void Admission::Change(const std::string& address, Usage change) {
    _all = Plus(_all, change);
    Holder& holder = _holders[address];
    holder.usage = Plus(holder.usage, change);
    if (holder.usage.connections == 0 && holder.usage.bytes == 0 && holder.usage.answers == 0 && holder.unsettled == 0)
        _holders.erase(address);
}

std::function<void()> Admission::ShedOne() {
    const auto now = static_cast<double>(Nanoseconds(_now()));
    const auto perAddress = static_cast<double>(std::max<std::int64_t>(_limits.perAddress.connections, 1));
    // One that keeps pace with the time it has held its place is never shed.
    double most = 0;
    const std::size_t count = _unsettled.size();
    std::size_t victim = count;
    const Unsettled* each = _unsettled.data();
    for (std::size_t slot = 0; slot < count; ++slot, ++each) {
        // Up to twice as bad for an address that holds all it may, so that of connections alike a crowd's go first.
        const double weight = 1 + static_cast<double>(each->holder->usage.connections - 1) / perAddress;
        // With 65 connections of 128 the weight is 1 + 64 / 128 = 1.5, so 2 s past due counts as 3
        // s and outranks a lone connection 2.5 s past. Before the due time this is negative and
        // never exceeds the starting 0.
        const double overstay = (now - static_cast<double>(each->due)) * weight;
        // Ties need `order`, since DropUnsettled shuffles the slots and a lower one need not be
        // older.
        if (overstay > most || (overstay == most && victim != count && each->order < _unsettled[victim].order)) {
            most = overstay;
            victim = slot;
        }
    }
    if (victim == count)
        return {};
    Unsettled& worst = _unsettled[victim];
    // Taken out before DropUnsettled overwrites or removes the entry.
    std::function<void()> shed = std::move(worst.shed);
    worst.progress->isShed = true;
    // A copy, as the change may erase the holder whose key it is.
    const std::string address = *worst.address;
    DropUnsettled(victim);
    Change(address, {.connections = -1});
    return shed;
}

void Admission::DropUnsettled(std::size_t slot) {
    Unsettled& gone = _unsettled[slot];
    --gone.holder->unsettled;
    gone.progress->slot = std::numeric_limits<std::size_t>::max();
    // The last entry fills the gap, so dropping A from A, B, C leaves C, B, and C's Progress
    // learns its new slot. The dropped entry's holder and Progress are updated above, while it
    // still names them.
    if (slot + 1 != _unsettled.size()) {
        gone = std::move(_unsettled.back());
        gone.progress->slot = slot;
    }
    _unsettled.pop_back();
}

void Admission::GiveBack(const std::string& address, Usage usage, Ticket::Progress* progress) {
    // The entry must be dropped before Change, which erases a holder only when it has no unsettled
    // connections; the other way round, an empty holder would stay in the map.
    const std::scoped_lock lock(_mutex);
    if (progress && progress->isShed)
        usage.connections -= 1;
    else if (progress && progress->slot < _unsettled.size())
        DropUnsettled(progress->slot);
    Change(address, Plus(Usage{}, usage, -1));
}

} // namespace vm::server
