#include "server/rivals.h"

#include "base/math.h"
#include "base/random.h"

namespace vm::server {
namespace {

constexpr std::array NameStarts = {"Ash",   "Bram",    "Cinder",  "Dusk",  "Elder", "Fen",    "Gloam", "Hazel",
                                   "Ivy",   "Juniper", "Kestrel", "Lark",  "Moss",  "Nettle", "Oak",   "Pike",
                                   "Quill", "Rook",    "Sedge",   "Thorn", "Umber", "Vale",   "Wren",  "Yarrow"};
constexpr std::array NameEnds = {"blade", "brook", "fang", "foot", "heart", "helm", "song", "spark", "ward", "wick"};

Guid DrawId(Random& random) {
    Guid id;
    for (std::uint8_t& byte : id.bytes)
        byte = static_cast<std::uint8_t>(random.Next(256));
    return id;
}

} // namespace

std::vector<kit::RaitingRoomMember> MakeRivals(std::uint64_t seed, int count, int par, double seasonShare) {
    Random random(seed);
    const int firstName = random.Next(SizeOf(NameStarts));
    std::vector<kit::RaitingRoomMember> rivals;
    for (int i = 0; i < count; ++i) {
        // Most stay below par, so that a first try lands in the upper half and first place takes real improvement.
        const double finalPoints = par * (0.25 + 2.0 * std::pow(random.NextDouble(), 2.2));
        // Each improves in a few jumps of their own.
        const int jumps = random.Next(2, 7);
        const double reached = 0.6 + 0.4 * std::floor(seasonShare * jumps) / jumps;
        // A stride that shares no factor with the list's length visits every name once.
        const char* nameStart = At(NameStarts, (firstName + i * 7) % SizeOf(NameStarts));
        rivals.push_back({.Id = DrawId(random),
                          .Nickname = std::string(nameStart) + At(NameEnds, random.Next(SizeOf(NameEnds))),
                          .Points = std::max(1, RoundToInt(finalPoints * reached))});
    }
    return rivals;
}

} // namespace vm::server
