/*
 * Checks the glyph cache from two sides: through the atlas that reads and rewrites it, and
 * directly through GlyphCache. The atlas is static, so AtlasPixels draws in a forked child for
 * each look at it, and the pixels come back through a file in the shared folder. The first run in
 * an empty folder gives the pixels and the cache bytes that the later runs are compared with. The
 * direct tests save with one cache object and read with another, or fill one past its bound.
 */
#include "base/crypto.h"
#include "base/paths.h"
#include "engine/text/font.h"
#include "engine/text/glyph_cache.h"
#include "support/base/sandbox.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace vm::test {
namespace {

const Path CacheFile = Path("cache") / "Vollkorn-Regular-64-12.glyphs";

/// Draws a few glyphs in a child process, which has an atlas of its own that reads the cache in `data`, and returns
/// the atlas's pixels.
Bytes AtlasPixels(const TempFolder& data) {
    const Path out = data / "atlas.bin";
    // The child starts with a copy of this process's memory, so its atlas is fresh only as long as
    // the parent never touches GlyphAtlas itself.
    const pid_t child = fork();
    if (child == 0) {
        // The folder is set before the first Find, so that the atlas looks for its cache there and
        // not in the user's own data.
        Paths::SetUserData(data.Get());
        for (const char32_t character : std::u32string_view(U"Vellmoor, 12!"))
            GlyphAtlas::Find(Font::Regular, character);
        const auto pixels = GlyphAtlas::Pixels();
        WriteFileDurably(out, pixels);
        // Leaves without running the test framework's exit code or any destructor a second time in
        // the copied process. The cache must therefore be on disk before this line.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Each call writes to the same path, so after a failed child the file could still hold an
    // earlier run's pixels. The exit status tells the two apart.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return ReadFileBytes(out).value_or(Bytes{});
}

// Replaces the last four bytes with the CRC of all that precede them, low byte first: 0x11223344
// is stored as 44 33 22 11. The file must have at least four bytes, or the new size would wrap
// round.
void ResealWithChecksum(Bytes& file) {
    file.resize(file.size() - 4);
    const std::uint32_t crc = Crc32(file);
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
}

TEST(GlyphCache, TheCachedAtlasEqualsTheDrawnOneAndABadFileIsRewritten) {
    TempFolder data;
    const Bytes drawn = AtlasPixels(data);
    ASSERT_FALSE(drawn.empty());
    const auto written = ReadFileBytes(data / CacheFile);
    ASSERT_TRUE(written);
    EXPECT_EQ(AtlasPixels(data), drawn);
    EXPECT_EQ(ReadFileBytes(data / CacheFile), written);

    // A sound file with one changed distance shows that the atlas really takes its glyphs from the cache.
    Bytes tampered = *written;
    // XOR with 0xFF inverts every bit, so the byte differs from before whatever it held.
    tampered[24 + 16] ^= 0xFF;
    ResealWithChecksum(tampered);
    WriteFileDurably(data / CacheFile, tampered);
    EXPECT_NE(AtlasPixels(data), drawn);

    const struct {
        const char* what;
        Bytes file;
    } broken[] = {
        {"cut short", Bytes(written->begin(), written->begin() + std::ptrdiff_t(written->size() / 2))},
        {"one byte changed",
         [&] {
             // Unlike the tampered file above, this one is not resealed, so its checksum no longer
             // fits its bytes.
             Bytes file = *written;
             file[file.size() / 2] ^= 0x01;
             return file;
         }()},
        {"foreign", ToBytes("not a cache at all, but long enough to have a header")},
        {"empty", {}},
    };
    for (const auto& [what, file] : broken) {
        SCOPED_TRACE(what);
        WriteFileDurably(data / CacheFile, file);
        EXPECT_EQ(AtlasPixels(data), drawn);
        // Read only after AtlasPixels has run, since it is that run which puts the good file back.
        // Each case thus starts from a cache that was whole again.
        EXPECT_EQ(ReadFileBytes(data / CacheFile), written);
    }
}

TEST(GlyphCache, KeepsItsBitmapsAndTrustsOnlyItsOwnFontAndParameters) {
    TempFolder folder;
    const Path file = folder / "cache" / "a.glyphs";
    // Width times height equals the number of pixels, 2 x 3 = 6 here and 1 x 1 = 1 below. The
    // refused bitmap claims 5 x 5 = 25 and brings one.
    const GlyphBitmap first{2, 3, -1, 7, {1, 2, 3, 4, 5, 6}};
    const GlyphBitmap second{1, 1, 4, 0, {9}};
    {
        GlyphCache cache(file, 42, 7);
        cache.Add(10, first);
        cache.Add(3, second);
        // A bitmap whose size does not match its pixels is not kept.
        cache.Add(4, GlyphBitmap{5, 5, 0, 0, {1}});
        cache.Save();
    }
    GlyphCache again(file, 42, 7);
    ASSERT_EQ(again.Count(), 2u);
    EXPECT_EQ(*again.Find(10), first);
    EXPECT_EQ(*again.Find(3), second);
    EXPECT_EQ(again.Find(4), nullptr);

    // Changing either number alone is enough for the saved file to be ignored.
    EXPECT_EQ(GlyphCache(file, 43, 7).Count(), 0u);
    EXPECT_EQ(GlyphCache(file, 42, 8).Count(), 0u);
}

TEST(GlyphCache, StopsGrowingAtItsBound) {
    TempFolder folder;
    GlyphCache cache(folder / "big.glyphs", 1, 1);
    // Each bitmap takes 1 MiB of pixels, so all twenty would need 20 MiB. A count below twenty
    // shows that Add turned some away.
    const GlyphBitmap large{1024, 1024, 0, 0, Bytes(std::size_t(1024) * 1024, 7)};
    for (std::uint32_t index = 0; index < 20; ++index)
        cache.Add(index, large);
    EXPECT_LT(cache.Count(), 20u);
    cache.Save();
    EXPECT_LE(std::filesystem::file_size(folder / "big.glyphs"), GlyphCache::MaxBytes + 64);
}

} // namespace
} // namespace vm::test
