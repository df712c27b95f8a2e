#include "server/turns_by_address.h"

#include <gmock/gmock.h>

namespace vm::server {
namespace {

TEST(TurnsByAddress, AddressesTakeTurnsAndANewcomerGoesBeforeThoseThatWaitWithMany) {
    TurnsByAddress turns(1);
    std::string served;
    const auto take = [&](const char* address) {
        EXPECT_FALSE(turns.Take(address, [&served, address] { served += std::string(address) + ' '; }));
    };
    ASSERT_TRUE(turns.Take("crowd", [] {}));
    for (const char* address : {"crowd", "crowd", "crowd", "other", "other"})
        take(address);
    turns.Give();
    turns.Give();
    EXPECT_EQ(served, "crowd other ");
    take("player");
    for (int i = 0; i < 4; ++i)
        turns.Give();
    EXPECT_EQ(served, "crowd other player crowd other crowd ");

    turns.Give();
    EXPECT_TRUE(turns.Take("player", [] {}));
    EXPECT_FALSE(turns.Take("player", [] {}));
}

} // namespace
} // namespace vm::server
