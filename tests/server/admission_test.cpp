#include "server/admission.h"

#include <gmock/gmock.h>

namespace vm::server {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Four connections in all, three from one address: what is shed is told by name.
struct Shedding : testing::Test {
    Admission admission{{.perAddress = {.connections = 3, .bytes = 1 << 20, .answers = 4},
                         .all = {.connections = 4, .bytes = 1 << 20, .answers = 16}}};
    std::vector<std::string> shed;
    std::vector<Admission::Ticket> open;

    bool Connect(const std::string& address, const std::string& name) {
        auto ticket = admission.TryConnect(address, [this, name] { shed.push_back(name); });
        if (ticket)
            open.push_back(std::move(*ticket));
        return ticket.has_value();
    }
};

TEST_F(Shedding, NewcomerTakesThePlaceOfTheOldestUnsettledConnectionOfTheAddressThatHoldsMost) {
    ASSERT_TRUE(Connect("crowd", "first"));
    ASSERT_TRUE(Connect("crowd", "second"));
    ASSERT_TRUE(Connect("crowd", "third"));
    ASSERT_TRUE(Connect("other", "other's"));
    // The first has sent a whole request, and is being answered.
    open[0].Settle();

    EXPECT_TRUE(Connect("player", "player's"));
    EXPECT_THAT(shed, ElementsAre("second"));
    EXPECT_EQ(admission.InUse("crowd").connections, 2);
    EXPECT_EQ(admission.Open(), 4);
    // The crowd now holds two, and a newcomer from the other address would hold two too.
    EXPECT_FALSE(Connect("other", "other's second"));
    EXPECT_THAT(shed, ElementsAre("second"));

    // The shed connection's own end gives back nothing more.
    open.erase(open.begin() + 1);
    EXPECT_EQ(admission.InUse("crowd").connections, 2);
    EXPECT_EQ(admission.Open(), 4);
    open.clear();
    EXPECT_EQ(admission.Open(), 0);
}

TEST_F(Shedding, SettledConnectionsAreNeverShed) {
    for (const char* name : {"first", "second", "third"}) {
        ASSERT_TRUE(Connect("crowd", name));
        open.back().Settle();
    }
    ASSERT_TRUE(Connect("other", "other's"));
    EXPECT_FALSE(Connect("player", "player's"));
    EXPECT_THAT(shed, IsEmpty());
}

TEST(Admission, RequestIsChargedAsItGrowsAndOnlySmallSharesTakeTheLastBytes) {
    Admission admission{{.perAddress = {.connections = 8, .bytes = 100, .answers = 4},
                         .all = {.connections = 8, .bytes = 100, .answers = 4},
                         .keptForSmall = 20,
                         .smallShare = 10}};
    auto large = admission.TryTake("crowd", {});
    ASSERT_TRUE(large);
    EXPECT_TRUE(large->TryResize({.bytes = 80}));
    EXPECT_FALSE(large->TryResize({.bytes = 81}));
    EXPECT_EQ(admission.InUse("crowd").bytes, 80);
    EXPECT_TRUE(admission.TryTake("player", {.bytes = 10}).has_value());
    EXPECT_FALSE(admission.TryTake("player", {.bytes = 11}).has_value());
    // Work that is done is held even past the limits, and keeps out only more bytes.
    large->Resize({.bytes = 120});
    EXPECT_FALSE(admission.TryTake("player", {.bytes = 1}).has_value());
    EXPECT_TRUE(admission.TryTake("player", {.answers = 1}).has_value());
}

TEST(Admission, ASaveOfALateGameAndItsReplyStillFitWhenLargeSharesHoldAllTheyMay) {
    Admission admission{Admission::Limits{}};
    std::vector<Admission::Ticket> uploads;
    for (int i = 0;; ++i) {
        auto upload = admission.TryTake(fmt::format("crowd{}", i / 32), {.bytes = 1 << 20});
        if (!upload)
            break;
        uploads.push_back(std::move(*upload));
    }
    ASSERT_THAT(uploads, testing::Not(IsEmpty()));
    // Its body, and its reply, which may be the stored game besides the rest of a reply.
    constexpr std::int64_t LateGame = 120'000;
    auto body = admission.TryTake("player", {.bytes = LateGame});
    EXPECT_TRUE(body.has_value());
    EXPECT_TRUE(admission.TryTake("player", {.bytes = LateGame + (64 << 10)}).has_value());
}

} // namespace
} // namespace vm::server
