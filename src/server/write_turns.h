#pragma once

#include <condition_variable>
#include <mutex>

namespace vm::server {

/// Lets the server's write transactions into the database one at a time, the small ones first. SQLite has one writer
/// and its waiters poll for it, so that without turns a hello's write could wait behind save after save of the largest
/// games; with them it waits for the one being written.
class WriteTurns {
public:
    /// A large transaction goes first once this many small ones have gone before it, so that it is never held back for
    /// long either.
    static constexpr int SmallsBeforeLarge = 8;

    /// The database is the holder's until it is destroyed.
    class Turn {
    public:
        Turn(const Turn&) = delete;
        ~Turn();

    private:
        friend class WriteTurns;
        explicit Turn(WriteTurns& turns) : _turns(turns) {}

        WriteTurns& _turns;
    };

    /// Waits for the writer's turn.
    [[nodiscard]] Turn Take(bool isLarge);
    /// Those waiting for a turn now.
    int Waiting();

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _isTaken = false;
    int _smallWaiting = 0;
    int _largeWaiting = 0;
    int _smallsInARow = 0;
};

} // namespace vm::server
