/*
 * Draws numbers by stepping a 64-bit state and mixing its bits, and holds four shared sources.
 * These start from the operating system's randomness on first use; for repeatable numbers, SeedAll
 * must run before the first draw.
 */
#include "base/random.h"

#include <random>

namespace vm {
namespace {

std::array<Random, 4>& Sources() {
    static std::array<Random, 4> sources;
    return sources;
}

} // namespace

Random::Random() {
    std::random_device device;
    _state = std::uint64_t{device()} << 32 | device();
}

// SplitMix64: eight bytes of state, and neighbouring seeds give unrelated numbers.
std::uint64_t Random::NextBits() {
    std::uint64_t bits = _state += 0x9E3779B97F4A7C15;
    bits = (bits ^ bits >> 30) * 0xBF58476D1CE4E5B9;
    bits = (bits ^ bits >> 27) * 0x94D049BB133111EB;
    return bits ^ bits >> 31;
}

int Random::Next(int begin, int end) {
    if (end <= begin)
        return begin;
    // The width can exceed int: from -2147483648 to 2147483647 it is 4294967295. An empty range
    // has already returned without drawing.
    const auto width = static_cast<std::uint64_t>(std::int64_t{end} - begin);
    return static_cast<int>(begin + static_cast<std::int64_t>(NextBits() % width));
}

double Random::NextDouble() {
    // A double holds 53 bits exactly, so the largest result is still below 1.
    return static_cast<double>(NextBits() >> 11) * 0x1p-53;
}

float Random::Range(float low, float high) {
    return high <= low ? low : low + (high - low) * static_cast<float>(NextDouble());
}

Random& Random::ForUtils() {
    return Sources()[0];
}
Random& Random::ForConf() {
    return Sources()[1];
}
Random& Random::ForRange() {
    return Sources()[2];
}
Random& Random::ForViews() {
    return Sources()[3];
}

void Random::SeedAll(std::uint64_t seed) {
    Random seeds(seed);
    // Seeds are handed out in array order, so reordering the sources changes what a seed gives.
    for (Random& source : Sources())
        source.Seed(seeds.NextBits());
}

} // namespace vm
