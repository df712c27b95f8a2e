/*
 * Checks the arithmetic that fits the game to a screen: loading text and bar, field of view,
 * safe-area margins and pinned panels. The functions take plain values and return results, so the
 * tests need no fixture and compare against numbers worked out by hand.
 */
#include "game/shell/screen_fit.h"

#include <gtest/gtest.h>

namespace vm::game {
namespace {

TEST(ScreenFit, StepTextShowsTheLabelWithSizesOrPercent) {
    struct Case {
        PreloaderStepType type;
        float progress;
        DownloadStatus download;
        std::string text;
        float bar;
    };
    // 5767168 bytes are 5.5 MB and show as 5MB, because sizes are cut down too. With a total of 0
    // the sizes give way to a non-breaking space, which keeps the second line, and the bar is full
    // despite the 0.2. Empty ignores its progress in the same way.
    const Case cases[] = {
        {PreloaderStepType::Empty, 0.3f, {}, "Loading", 1},
        {PreloaderStepType::Handle, 0, {5767168, 10485760, 0.55f}, "Loading:\n5MB/10MB (55%)", 0.55f},
        {PreloaderStepType::Handle, 0, {0, 0, 0.2f}, "Loading:\n\u00A0", 1},
        {PreloaderStepType::Percent, 0.5f, {}, "Loading:\n50%", 0.5f},
        // Truncated toward zero, never rounded up.
        {PreloaderStepType::Operation, 0.999f, {}, "Loading:\n99%", 0.999f},
    };
    for (const Case& c : cases) {
        const StepDisplay display = ShowStep(c.type, "Loading", c.progress, c.download);
        EXPECT_EQ(display.text, c.text);
        EXPECT_FLOAT_EQ(display.progress, c.bar);
    }
    EXPECT_THROW(ShowStep(static_cast<PreloaderStepType>(7), "Loading", 0), std::exception);
}

TEST(ScreenFit, FieldOfViewWidensOnTallScreensAndNarrowsOnWideOnes) {
    EXPECT_FLOAT_EQ(FieldOfViewForAspect(0.5625f), 60);
    EXPECT_FLOAT_EQ(FieldOfViewForAspect(0.53f), 60);
    EXPECT_FLOAT_EQ(FieldOfViewForAspect(0.75f), 50.625f);
    EXPECT_FLOAT_EQ(FieldOfViewForAspect(0.45f), 64.5f);
}

TEST(ScreenFit, SafeAreaAnchorsAndPinOffsetsCutTheUnsafeMargins) {
    const Vec2 screen{1080, 2400};
    const Anchors full = SafeAreaAnchors(Rect::FromSize({0, 0}, screen), screen);
    EXPECT_EQ(full.min, Vec2(0, 0));
    EXPECT_EQ(full.max, Vec2(1, 1));

    // The second argument is a size, not a corner: the top edge is 100 + 2220 = 2320.
    const Rect notched = Rect::FromSize({0, 100}, {1080, 2220});
    const Anchors anchors = SafeAreaAnchors(notched, screen);
    EXPECT_FLOAT_EQ(anchors.min.y, 100.f / 2400);
    EXPECT_FLOAT_EQ(anchors.max.y, 2320.f / 2400);

    // The top margin is 2400 - 2320 = 80 pixels, or 40 units at scale 2, negative because the edge
    // moves down.
    const Anchors offsets = SafeAreaPinOffsets(Rect::FromSize({0, 0}, {1080, 2320}), screen, 2);
    EXPECT_EQ(offsets.min, Vec2(0, 0));
    EXPECT_EQ(offsets.max, Vec2(0, -40));
    // A canvas with no scale yet leaves the panel alone instead of dividing by zero.
    EXPECT_EQ(SafeAreaPinOffsets(notched, screen, 0).max, Vec2(0, 0));
}

TEST(ScreenFit, PinnedPanelsSitOnTheirLine) {
    EXPECT_FLOAT_EQ(PinnedPanelY(true, 1000, 200, 0.5f, 0), 900);
    EXPECT_FLOAT_EQ(PinnedPanelY(false, 100, 200, 0.5f, 0), 200);
    // The last argument shifts by a share of the height: 1000 - 200 + 0.25 * 200 = 850. For the
    // lower line its sign turns round: 100 + 0.5 * 200 = 200.
    EXPECT_FLOAT_EQ(PinnedPanelY(true, 1000, 200, 0, 0.25f), 850);
    EXPECT_FLOAT_EQ(PinnedPanelY(false, 100, 200, 0, -0.5f), 200);
}

} // namespace
} // namespace vm::game
