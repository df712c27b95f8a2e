#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace vm {

/// A small seedable generator that gives the same numbers on every machine. An empty range gives its lower end.
class Random {
public:
    /// Seeded by the operating system.
    Random();
    explicit Random(std::uint64_t seed) : _state(seed) {}

    void Seed(std::uint64_t seed) { _state = seed; }
    std::uint64_t NextBits();
    /// In [0, 2147483647).
    int Next() { return Next(2147483647); }
    /// In [0, end).
    int Next(int end) { return Next(0, end); }
    /// In [begin, end).
    int Next(int begin, int end);
    /// In [0, 1).
    double NextDouble();
    float Range(float low, float high);
    /// Puts the items in a random order, drawing once for each place from the last down.
    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<std::size_t>(Next(static_cast<int>(i)))]);
    }

    /// The rules draw from these three.
    static Random& ForUtils();
    static Random& ForConf();
    static Random& ForRange();
    /// Views draw only from this one, so that a seed plays alike with and without a screen.
    static Random& ForViews();
    static void SeedAll(std::uint64_t seed);

private:
    std::uint64_t _state;
};

} // namespace vm
