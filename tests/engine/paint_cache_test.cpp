/*
 * Checks that a picture cache kept in one file gives back the same pixels after a restart and
 * paints again only what the file no longer holds whole. The tests paint through a fixture and
 * reopen the same file to stand for a later start of the program. The painter's counter then tells
 * a stored picture from a freshly painted one. The cache is reached through static calls, so the
 * fixture closes it after each test, while the temporary folder still exists.
 */
#include "base/files.h"
#include "base/paths.h"
#include "engine/assets/catalogue.h"
#include "engine/assets/paint_cache.h"
#include "engine/assets/sprite.h"
#include "support/base/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vm::test {
namespace {

/// A picture that tells its size and a shade apart, and counts how often it was really painted.
struct Painter {
    int painted = 0;
    std::uint8_t shade = 10;

    Bitmap operator()(Vec2i pixels) {
        ++painted;
        Bitmap picture(pixels.x, pixels.y);
        // The first pixel equals the shade itself, as 0 % 7 is 0; with shade 10 the values run
        // from 10 to 16 and then repeat.
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = static_cast<std::uint8_t>(shade + i % 7);
        return picture;
    }
};

class PaintCacheTest : public testing::Test {
protected:
    ~PaintCacheTest() override { PaintCache::Close(); }

    Bitmap Paint(std::string_view key, Vec2i pixels) {
        // The painter is reached through this and not copied, so its count carries on from call to
        // call.
        return PaintCache::Paint(key, pixels, [this](Vec2i size) { return painter(size); });
    }
    static void Reopen(const Path& file, std::uint64_t fingerprint = 1) { PaintCache::Open(file, fingerprint); }

    TempFolder data;
    Path file = data / "cache" / "sprites.paint";
    Painter painter;
};

TEST_F(PaintCacheTest, APictureIsPaintedOnceAndReadBackTheSameByALaterStart) {
    Reopen(file);
    const Bitmap first = Paint("UI/Theme/button", {40, 20});
    const Bitmap other = Paint("UI/Theme/button", {20, 10});
    EXPECT_EQ(painter.painted, 2) << "another size is another picture";

    Reopen(file);
    EXPECT_EQ(Paint("UI/Theme/button", {40, 20}).pixels, first.pixels);
    EXPECT_EQ(Paint("UI/Theme/button", {20, 10}).pixels, other.pixels);
    EXPECT_EQ(painter.painted, 2);
    EXPECT_EQ(PaintCache::Count(), 2u);
}

TEST_F(PaintCacheTest, OtherContentADamagedPictureOrACutFileIsPaintedAgain) {
    Reopen(file);
    Paint("a", {8, 8});
    Paint("b", {8, 8});
    const std::uintmax_t whole = std::filesystem::file_size(file);

    // Another program or other content: the file starts again.
    Reopen(file, 2);
    painter.shade = 90;
    EXPECT_EQ(Paint("a", {8, 8}).pixels.front(), 90);
    EXPECT_EQ(painter.painted, 3);

    // One changed byte in a picture: that picture alone is painted again.
    Reopen(file, 1);
    Paint("a", {8, 8});
    Paint("b", {8, 8});
    Bytes bytes = *ReadFileBytes(file);
    // The fifth byte from the end belongs to the picture written last, b, and flipping all its
    // bits is sure to change it.
    bytes[bytes.size() - 5] ^= 0xFF;
    WriteFileDurably(file, bytes);
    painter.painted = 0;
    Reopen(file, 1);
    Paint("a", {8, 8});
    Paint("b", {8, 8});
    EXPECT_EQ(painter.painted, 1);

    // A crash in the middle of a write leaves half a picture, which is cut off.
    std::filesystem::resize_file(file, whole - 10);
    painter.painted = 0;
    Reopen(file, 1);
    Paint("a", {8, 8});
    Paint("b", {8, 8});
    EXPECT_EQ(painter.painted, 1);
    Reopen(file, 1);
    Paint("b", {8, 8});
    EXPECT_EQ(painter.painted, 1) << "the picture painted after the cut was kept";
}

TEST_F(PaintCacheTest, TheShippedArtPaintsTheSameFromTheCache) {
    Paths::SetUserData(data.Get());
    Catalogue::Open(Paths::Content());
    const SpritePtr sprite = Catalogue::Get<Sprite>("UI/Theme/dialog");
    const Bitmap painted = sprite->Rasterise();
    // The test never opens the paint cache itself, so a count of 1 shows that rasterising a
    // catalogue sprite stored its picture there.
    ASSERT_EQ(PaintCache::Count(), 1u);
    Catalogue::Open(Paths::Content());
    EXPECT_EQ(Catalogue::Get<Sprite>("UI/Theme/dialog")->Rasterise().pixels, painted.pixels);
    Catalogue::Reset();
}

} // namespace
} // namespace vm::test
