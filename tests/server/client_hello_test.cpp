#include "server/client_hello.h"

#include <gmock/gmock.h>

namespace vm::server {
namespace {

/// A handshake record of the fragment.
std::string Record(std::string_view fragment) {
    return std::string("\x16\x03\x01", 3) + static_cast<char>(fragment.size() >> 8) +
           static_cast<char>(fragment.size() & 0xff) + std::string(fragment);
}

/// A client hello of that many bytes after its header.
std::string Hello(std::size_t size) {
    return std::string("\x01\x00", 2) + static_cast<char>(size >> 8) + static_cast<char>(size & 0xff) +
           std::string(size, 'h');
}

struct Arrival {
    const char* name;
    std::string bytes;
    bool isWhole;
};

void PrintTo(const Arrival& arrival, std::ostream* out) {
    *out << arrival.name;
}

struct ClientHello : testing::TestWithParam<Arrival> {};

TEST_P(ClientHello, IsWholeOnceAllOfItsRecordsHaveCome) {
    EXPECT_EQ(HasWholeClientHello(ToBytes(GetParam().bytes)), GetParam().isWhole);
}

const std::string hello = Hello(500);

INSTANTIATE_TEST_SUITE_P(
    TlsHandshake, ClientHello,
    testing::Values(Arrival{"one_record", Record(hello), true},
                    Arrival{"first_bytes", Record(hello).substr(0, 11), false},
                    Arrival{"record_cut_short", Record(hello).substr(0, 300), false},
                    Arrival{"first_of_two_records", Record(hello.substr(0, 200)), false},
                    Arrival{"two_records", Record(hello.substr(0, 200)) + Record(hello.substr(200)), true},
                    Arrival{"header_split_over_records", Record(hello.substr(0, 2)) + Record(hello.substr(2)), true},
                    Arrival{"not_a_handshake", "POST /hello HTTP/1.1\r\n", true},
                    Arrival{"past_the_largest", std::string(MaxClientHello + 1, '\x16'), true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vm::server
