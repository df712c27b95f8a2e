#include "server/admission.h"

#include <gmock/gmock.h>

namespace vm::server {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using Steady = Admission::Steady;
using Seconds = std::chrono::duration<double>;

/// Connections on a clock of the test's: what is shed is told by name.
struct Shedding : testing::Test {
    Steady::time_point now{};
    std::vector<std::string> shed;
    /// Outlives the tickets.
    std::unique_ptr<Admission> admission;
    std::map<std::string, Admission::Ticket> open;

    Admission& MakeAdmission(std::int64_t connections, std::int64_t perAddress) {
        admission = std::make_unique<Admission>(
            Admission::Limits{.perAddress = {.connections = perAddress, .bytes = 1 << 20, .answers = 4},
                              .all = {.connections = connections, .bytes = 1 << 20, .answers = 16}},
            [this] { return now; });
        return *admission;
    }
    bool Connect(Admission& admission, const std::string& address, const std::string& name) {
        auto ticket = admission.TryConnect(address, [this, name] { shed.push_back(name); });
        if (ticket)
            open.emplace(name, std::move(*ticket));
        return ticket.has_value();
    }
    void At(double seconds) {
        now = Steady::time_point{} + std::chrono::duration_cast<Steady::duration>(Seconds(seconds));
    }
};

TEST_F(Shedding, OfConnectionsAlikeTheOldestUnsettledOneOfTheAddressThatHoldsMostIsShed) {
    Admission& a = MakeAdmission(4, 3);
    At(0);
    ASSERT_TRUE(Connect(a, "crowd", "first"));
    At(0.1);
    ASSERT_TRUE(Connect(a, "other", "other's"));
    At(0.2);
    ASSERT_TRUE(Connect(a, "crowd", "second"));
    ASSERT_TRUE(Connect(a, "crowd", "third"));
    // The first has sent a whole request, and is being answered.
    open.at("first").Settle();

    At(1);
    EXPECT_TRUE(Connect(a, "player", "player's"));
    EXPECT_THAT(shed, ElementsAre("second")) << "held its place for less time than the other's, but beside two more";
    EXPECT_EQ(a.InUse("crowd").connections, 2);
    EXPECT_EQ(a.Open(), 4);

    // The shed connection's own end gives back nothing more.
    open.erase("second");
    EXPECT_EQ(a.InUse("crowd").connections, 2);
    EXPECT_EQ(a.Open(), 4);
    open.clear();
    EXPECT_EQ(a.Open(), 0);
}

TEST_F(Shedding, SettledConnectionsAreNeverShed) {
    MakeAdmission(4, 3);
    for (const char* name : {"first", "second", "third"}) {
        ASSERT_TRUE(Connect(*admission, "crowd", name));
        open.at(name).Settle();
    }
    ASSERT_TRUE(Connect(*admission, "other", "other's"));
    At(1);
    EXPECT_TRUE(Connect(*admission, "player", "player's"));
    EXPECT_THAT(shed, ElementsAre("other's"));
    open.at("player's").Settle();
    EXPECT_FALSE(Connect(*admission, "player", "player's second"));
    EXPECT_THAT(shed, ElementsAre("other's"));
}

/// A connection that has not sent a whole request, and the bytes that came on it, at seconds from the start.
struct Unsettled {
    std::string name;
    std::string address;
    double openedAt;
    std::vector<std::pair<double, std::int64_t>> arrivals;
};

/// Sends a byte every second and a half, as slowly as the server lets it.
Unsettled Slowloris(std::string name, std::string address, double openedAt) {
    Unsettled slowloris{std::move(name), std::move(address), openedAt, {}};
    for (double at = openedAt; at < 10; at += 1.5)
        slowloris.arrivals.emplace_back(at, 1);
    return slowloris;
}

/// A save of 1 MB sent over six seconds, on a slow link.
Unsettled Upload(std::string name, std::string address, double openedAt) {
    Unsettled upload{std::move(name), std::move(address), openedAt, {}};
    for (double at = openedAt; at < 10; at += 0.25)
        upload.arrivals.emplace_back(at, 1'000'000 / 24);
    return upload;
}

struct Judgement {
    const char* name;
    std::vector<Unsettled> open;
    /// The one shed when a player comes at 10 s; none if the player is refused.
    std::string shed;
};

void PrintTo(const Judgement& judgement, std::ostream* out) {
    *out << judgement.name;
}

struct Judging : Shedding, testing::WithParamInterface<Judgement> {};

TEST_P(Judging, ThePlayerTakesThePlaceOfTheConnectionThatDeservesItLeast) {
    const Judgement& judgement = GetParam();
    MakeAdmission(static_cast<std::int64_t>(judgement.open.size()), 8);
    // By time, and in the order written within one moment.
    std::vector<std::tuple<double, std::size_t, const Unsettled*, std::int64_t>> events;
    for (const Unsettled& each : judgement.open) {
        events.emplace_back(each.openedAt, events.size(), &each, 0);
        for (const auto& [at, bytes] : each.arrivals)
            events.emplace_back(at, events.size(), &each, bytes);
    }
    std::ranges::sort(events);
    for (const auto& [at, order, connection, bytes] : events) {
        At(at);
        if (!open.contains(connection->name))
            ASSERT_TRUE(Connect(*admission, connection->address, connection->name));
        open.at(connection->name).Arrived(bytes);
    }
    At(10);
    EXPECT_EQ(Connect(*admission, "player", "player's"), !judgement.shed.empty());
    EXPECT_THAT(shed, judgement.shed.empty() ? std::vector<std::string>{} : std::vector{judgement.shed});
}

INSTANTIATE_TEST_SUITE_P(
    Shedding, Judging,
    testing::Values(
        Judgement{"a slowloris from anywhere loses to the uploads of a household that are moving",
                  {Upload("first upload", "home", 4), Upload("second upload", "home", 4),
                   Upload("third upload", "home", 4.5), Slowloris("slowloris", "anywhere", 5),
                   Slowloris("younger slowloris", "elsewhere", 6)},
                  "slowloris"},
        Judgement{"one connection from each address",
                  {Slowloris("oldest", "a", 0), Slowloris("old", "b", 2), Slowloris("young", "c", 8)},
                  "oldest"},
        Judgement{"a burst that stopped earns no more than silence",
                  {{"burst", "a", 3, {{3, 300'000}}}, Slowloris("slowloris", "b", 5), Upload("upload", "c", 5)},
                  "burst"},
        Judgement{"uploads that keep pace are never shed",
                  {Upload("first upload", "home", 5), Upload("second upload", "home", 5), Upload("upload", "b", 4)},
                  ""},
        Judgement{"of connections alike those of a crowd go first",
                  {Slowloris("lone", "a", 0), Slowloris("crowd's first", "crowd", 0.5),
                   Slowloris("crowd's second", "crowd", 0.5), Slowloris("crowd's third", "crowd", 0.5)},
                  "crowd's first"}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::ranges::replace_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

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
