#include "server/request_reader.h"

#include <gmock/gmock.h>

namespace vm::server {
namespace {

TEST(RequestReader, HoldsAWholeRequestsBodyUntilItIsTaken) {
    const std::string body(100'000, 'b');
    const std::string request =
        fmt::format("POST /games/save HTTP/1.1\r\nHost: localhost\r\nContent-Length: {}\r\n\r\n{}", body.size(), body);
    RequestReader reader;
    // In the pieces that a connection reads.
    for (std::size_t at = 0; at < request.size();)
        at += reader.Read(ToBytes(std::string_view(request).substr(at, 16 << 10)));
    ASSERT_TRUE(reader.IsDone());
    ASSERT_TRUE(reader.TakeRequest());
    EXPECT_GE(reader.HeldSize(), body.size());

    reader.TakeRequest().reset();
    EXPECT_LT(reader.HeldSize(), 20'000U);
}

struct Exchange {
    const char* name;
    std::string bytes;
    /// 0 for a request taken.
    int status;
    std::string message = "";
};

void PrintTo(const Exchange& exchange, std::ostream* out) {
    *out << exchange.name;
}

struct Reading : testing::TestWithParam<Exchange> {};

// Whole, and a byte at a time, as a slow client sends it.
TEST_P(Reading, RequestIsTakenOrRefusedWithItsStatusHoweverItsBytesAreSplit) {
    const Exchange& exchange = GetParam();
    for (const std::size_t part : {exchange.bytes.size(), std::size_t{1}}) {
        RequestReader reader;
        std::string pending;
        for (std::size_t at = 0; at < exchange.bytes.size() && !reader.IsDone(); at += part) {
            pending += exchange.bytes.substr(at, part);
            pending.erase(0, reader.Read(AsBytes(pending)));
        }
        reader.End();
        ASSERT_TRUE(reader.IsDone());
        EXPECT_EQ(reader.Refusal() ? reader.Refusal()->status : 0, exchange.status) << part;
        if (reader.Refusal())
            EXPECT_THAT(AsText(reader.Refusal()->body), testing::HasSubstr(exchange.message)) << part;
    }
}

const std::string Start = "POST /hello HTTP/1.1\r\nHost: localhost\r\n";

INSTANTIATE_TEST_SUITE_P(
    Http, Reading,
    testing::Values(
        Exchange{"length", Start + "Content-Length: 2\r\n\r\nab", 0},
        Exchange{"empty", Start + "Content-Length: 0\r\n\r\n", 0},
        Exchange{"chunked", Start + "Transfer-Encoding: Chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", 0},
        Exchange{"coded and chunked", Start + "Transfer-Encoding: gzip, chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", 501,
                 "no other transfer coding"},
        Exchange{"coded in two fields",
                 Start + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", 501},
        Exchange{"content coded", Start + "Content-Encoding: gzip\r\nContent-Length: 2\r\n\r\nab", 415},
        Exchange{"folded", Start + "X-Note: one\r\n two\r\nContent-Length: 2\r\n\r\nab", 400, "folded"},
        Exchange{"folded with a tab", Start + "Content-Length:\r\n\t2\r\n\r\nab", 400, "folded"},
        Exchange{"no length", Start + "\r\nab", 411, "no Content-Length"}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::ranges::replace(name, ' ', '_');
        return name;
    });

} // namespace
} // namespace vm::server
