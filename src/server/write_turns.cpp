/*
 * Grants one write turn at a time through a mutex-guarded flag: Take blocks until its kind may go,
 * and destroying the returned Turn clears the flag and wakes the waiters.
 */
#include "server/write_turns.h"

namespace vm::server {

WriteTurns::Turn::~Turn() {
    {
        const std::scoped_lock lock(_turns._mutex);
        _turns._isTaken = false;
    }
    _turns._changed.notify_all();
}

WriteTurns::Turn WriteTurns::Take(bool isLarge) {
    std::unique_lock lock(_mutex);
    int& waiting = isLarge ? _largeWaiting : _smallWaiting;
    ++waiting;
    _changed.wait(lock, [&] {
        const bool isLargesTurn = _smallsInARow >= SmallsBeforeLarge;
        return !_isTaken && (isLarge ? _smallWaiting == 0 || isLargesTurn : _largeWaiting == 0 || !isLargesTurn);
    });
    --waiting;
    _isTaken = true;
    // Small turns count only while a large one waits, so after eight of them the next turn is the
    // large one's.
    _smallsInARow = isLarge || _largeWaiting == 0 ? 0 : _smallsInARow + 1;
    return Turn(*this);
}

int WriteTurns::Waiting() {
    const std::scoped_lock lock(_mutex);
    return _smallWaiting + _largeWaiting;
}

} // namespace vm::server
