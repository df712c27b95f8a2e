/*
 * Drives a queue with a single turn and reads the order of service from a string. Take returns 0
 * when the turn is free and leaves the callback unrun; otherwise it returns a ticket, and a later
 * Give runs the callback of the next in line.
 */
#include "server/turns_by_address.h"

#include <gmock/gmock.h>

namespace vm::server {
namespace {

TEST(TurnsByAddress, AddressesTakeTurnsAndANewcomerGoesBeforeThoseThatWaitWithMany) {
    TurnsByAddress turns(1);
    std::string served;
    const auto take = [&](const char* address) {
        return turns.Take(address, [&served, address] { served += std::string(address) + ' '; });
    };
    ASSERT_EQ(turns.Take("crowd", [] {}), 0U);
    for (const char* address : {"crowd", "crowd", "crowd", "other", "other"})
        take(address);
    turns.Give();
    turns.Give();
    EXPECT_EQ(served, "crowd other ");
    take("player");
    // Two of crowd and one of other still wait when player comes, so these four turns go to
    // player, crowd, other and crowd.
    for (int i = 0; i < 4; ++i)
        turns.Give();
    EXPECT_EQ(served, "crowd other player crowd other crowd ");

    turns.Give();
    EXPECT_EQ(turns.Take("player", [] {}), 0U);
    EXPECT_NE(turns.Take("player", [] {}), 0U);
}

TEST(TurnsByAddress, OneThatLeavesTheLineIsPassedOver) {
    TurnsByAddress turns(1);
    std::string served;
    const auto take = [&](const char* address) {
        return turns.Take(address, [&served, address] { served += std::string(address) + ' '; });
    };
    ASSERT_EQ(take("crowd"), 0U);
    const std::uint64_t shed = take("crowd");
    take("player");
    EXPECT_TRUE(turns.Leave("crowd", shed));
    turns.Give();
    EXPECT_EQ(served, "player ");
    // The ticket was crowd's, so player can't leave with it.
    EXPECT_FALSE(turns.Leave("player", shed));
    // The player's turn ended: nobody waits, so the next comes at once.
    turns.Give();
    EXPECT_EQ(take("crowd"), 0U);
}

} // namespace
} // namespace vm::server
