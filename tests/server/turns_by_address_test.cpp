#include "server/turns_by_address.h"

#include <gmock/gmock.h>

namespace vm::server {
namespace {

TEST(TurnsByAddress, ANewcomerWaitsATurnForEachAddressAheadOfIt) {
    TurnsByAddress turns(1);
    std::string served;
    ASSERT_TRUE(turns.Take("crowd", [] {}));
    for (const char* address : {"crowd", "crowd", "crowd", "other", "player"})
        EXPECT_FALSE(turns.Take(address, [&served, address] { served += std::string(address) + ' '; }));
    for (int i = 0; i < 5; ++i)
        turns.Give();
    EXPECT_EQ(served, "crowd other player crowd crowd ");

    turns.Give();
    EXPECT_TRUE(turns.Take("player", [] {}));
    EXPECT_FALSE(turns.Take("player", [] {}));
}

} // namespace
} // namespace vm::server
