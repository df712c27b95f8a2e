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

} // namespace
} // namespace vm::server
