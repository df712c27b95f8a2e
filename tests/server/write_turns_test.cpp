/*
 * Holds the write turn while threads queue up behind it, then lets it go and compares the order in
 * which they were served with the expected one.
 */
#include "server/write_turns.h"

#include <gmock/gmock.h>

#include <thread>

namespace vm::server {
namespace {

struct Order {
    const char* name;
    /// Those that come to wait while a large transaction is written, in this order: S small, L large.
    std::string coming;
    std::string served;
};

void PrintTo(const Order& order, std::ostream* out) {
    *out << order.name;
}

struct WriteTurnsOrder : testing::TestWithParam<Order> {};

TEST_P(WriteTurnsOrder, SmallOnesGoFirstAndALargeOneAfterAFew) {
    const Order& order = GetParam();
    WriteTurns turns;
    std::string served;
    std::mutex servedMutex;
    std::vector<std::thread> waiting;
    {
        // The inner braces end this turn before the joins, which would otherwise wait forever for
        // threads that wait for it.
        const WriteTurns::Turn writing = turns.Take(true);
        for (const char kind : order.coming) {
            const int before = turns.Waiting();
            waiting.emplace_back([&, kind] {
                const WriteTurns::Turn turn = turns.Take(kind == 'L');
                // Taken while the turn is still held, so the letters stand in the order of the
                // turns.
                const std::scoped_lock lock(servedMutex);
                served += kind;
            });
            // Each in the order it came.
            while (turns.Waiting() == before)
                std::this_thread::yield();
        }
    }
    for (std::thread& thread : waiting)
        thread.join();
    EXPECT_EQ(served, order.served);
}

// In the second case eight of the ten small ones pass the large one that came first, then it goes,
// then the last two.
INSTANTIATE_TEST_SUITE_P(WriteTurns, WriteTurnsOrder,
                         testing::Values(Order{"small_before_large", "LLS", "SLL"},
                                         Order{"large_after_eight_small", "LSSSSSSSSSS", "SSSSSSSSLSS"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vm::server
