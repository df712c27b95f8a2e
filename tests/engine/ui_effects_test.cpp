/*
 * Checks image effects and a sizing component on small pictures and boxes whose results can be
 * worked out by hand. The blur tests work on bitmaps alone and need no canvas, while the others
 * add components to canvas nodes. Those then collect a draw list, rebuild the layout or run a
 * frame before they read the result, because adding a component does not yet show its effect.
 */
#include "engine/ui/canvas.h"
#include "engine/ui/image_effects.h"
#include "engine/ui/size_composer.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

class UiEffectsTest : public UiTest {};

// All four channels are filled, which gives opaque white.
Bitmap Opaque(int width, int height) {
    Bitmap picture(width, height);
    std::ranges::fill(picture.pixels, 255);
    return picture;
}

// Pixels are four bytes with alpha last, scaled here to the range 0 to 1.
float AlphaAt(const Bitmap& picture, int x, int y) {
    return picture.At(x, y)[3] / 255.0f;
}

TEST(OutlineBlur, SpreadsADotEvenlyAndKeepsItsWeight) {
    Bitmap dot(21, 21);
    // Only the alpha of the middle pixel is set. Ten pixels on each side leave room for the blur
    // to spread without being cut off.
    dot.At(10, 10)[3] = 255;
    const Bitmap blurred = OutlineImage::Blur(dot, 2, 1, 1, 0, false);
    ASSERT_EQ(blurred.width, 21);
    float total = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            total += AlphaAt(blurred, x, y);
    // A blur moves weight about but adds none, so the alphas still sum to about 1. Each is rounded
    // to a 255th, hence the wide tolerance.
    EXPECT_NEAR(total, 1, 0.1f);
    // Round, and fading from the middle.
    EXPECT_NEAR(AlphaAt(blurred, 12, 10), AlphaAt(blurred, 10, 8), 1.0f / 255);
    EXPECT_NEAR(AlphaAt(blurred, 8, 10), AlphaAt(blurred, 10, 12), 1.0f / 255);
    EXPECT_GT(AlphaAt(blurred, 10, 10), AlphaAt(blurred, 11, 10));
    EXPECT_GT(AlphaAt(blurred, 11, 10), AlphaAt(blurred, 13, 10));
    // The dot's colour was 0, yet this channel is full: the shape is carried by alpha alone.
    EXPECT_EQ(blurred.At(10, 10)[0], 255);
    // Strengthened, it is clamped to opaque.
    EXPECT_EQ(OutlineImage::Blur(dot, 2, 1, 100, 0, false).At(10, 10)[3], 255);
}

TEST(OutlineBlur, ATransparentBorderSoftensTheEdgesOfAFullPicture) {
    const Bitmap full = Opaque(16, 16);
    // Without the border, what lies past the edge does not thin the picture, and even the corner
    // stays opaque.
    EXPECT_EQ(OutlineImage::Blur(full, 3, 1, 1, 0, false).At(0, 0)[3], 255);
    const Bitmap fixed = OutlineImage::Blur(full, 3, 1, 1, 0, true);
    EXPECT_EQ(fixed.width, 16);
    // With the border, transparent surroundings are blended into the corner, while the middle is
    // too far away to notice. The result keeps the width of 16, so the border is not part of it.
    EXPECT_LT(AlphaAt(fixed, 0, 0), 0.7f);
    EXPECT_GT(AlphaAt(fixed, 8, 8), 0.95f);
    // Halved first, it still comes back at the picture's size.
    const Bitmap small = OutlineImage::Blur(full, 1, 1, 1, 2, true);
    EXPECT_EQ(small.width, 16);
    EXPECT_EQ(small.height, 16);
    EXPECT_LT(AlphaAt(small, 0, 0), AlphaAt(small, 8, 8));
}

TEST_F(UiEffectsTest, AnOutlineShowsTheBlurredSilhouetteOfItsSprite) {
    auto square = std::make_shared<const Sprite>("square", Vec2(40), Vec4(0), Vec2i(16), [](Vec2i size) {
        Bitmap picture(size.x, size.y);
        // An opaque square from 4 to 11 in a picture of 16, so four clear pixels remain on every
        // side for the glow.
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                std::fill_n(picture.At(x, y), 4, 255);
        return picture;
    });
    Node& node = canvas->AddChild("Glow");
    auto& outline = node.Add<OutlineImage>();
    outline.Sigma = 1.5f;
    outline.ScaleOffset = 1;
    // Sigma and ScaleOffset are set first, so they are in place when the outline is asked for.
    outline.ShowOutlineOf(square);
    ASSERT_TRUE(outline.GetSprite());
    EXPECT_EQ(outline.GetSprite()->Size(), Vec2(40));
    const Bitmap shown = outline.GetSprite()->Rasterise();
    // This pixel lies just left of the square and is clear in the source, so its alpha can come
    // only from the blur.
    EXPECT_GT(AlphaAt(shown, 3, 8), 0.1f);
    EXPECT_LT(AlphaAt(shown, 3, 8), 0.9f);
    EXPECT_EQ(AlphaAt(shown, 0, 0), 0);
    // Without a sprite the component stays on its node but draws nothing, not even a plain
    // rectangle.
    outline.ShowOutlineOf(nullptr);
    EXPECT_FALSE(outline.GetSprite());
    DrawList list;
    list.Collect();
    EXPECT_TRUE(list.vertices.empty());
}

TEST_F(UiEffectsTest, ACutoutDrawsOutsideTheMaskThatItsSiblingsFill) {
    Node& mask = canvas->AddChild("Mask");
    mask.SetSize(Vec2(100));
    mask.Add<Image>();
    mask.Add<SpriteMask>();
    mask.AddChild("Fill").Add<Image>();
    mask.AddChild("Hole").Add<CutoutMaskImage>();
    for (Node* child : mask.Children())
        child->SetSize(Vec2(50));
    DrawList list;
    list.Collect();
    ASSERT_EQ(list.batches.size(), 3u);
    // The parent is drawn first and marks its area. Its children then test against the mark, so
    // the order of the batches matters.
    EXPECT_EQ(list.batches[0].stencil, Stencil::Write);
    EXPECT_EQ(list.batches[1].stencil, Stencil::Inside);
    EXPECT_EQ(list.batches[2].stencil, Stencil::Outside);
}

TEST_F(UiEffectsTest, AlphaHitLetsTapsThroughAllButTheOpaquePart) {
    // The left half is opaque, the right half faint.
    auto half = std::make_shared<const Sprite>("half", Vec2(200), Vec4(0), Vec2i(2, 1), [](Vec2i size) {
        Bitmap picture(size.x, size.y);
        std::ranges::fill(picture.pixels, 255);
        // 200 of 255 is about 0.78. That looks nearly solid but lies below the threshold of 1.
        picture.At(1, 0)[3] = 200;
        return picture;
    });
    Node& node = canvas->AddChild("Shape");
    node.SetSize(Vec2(200));
    auto& image = node.Add<Image>();
    image.SetSprite(half);
    node.Add<AlphaHit>();
    // The component does its work within this frame: it sets the threshold on the image and then
    // removes itself.
    Frame();
    EXPECT_EQ(image.AlphaHitThreshold, 1);
    EXPECT_FALSE(node.Get<AlphaHit>());
    // Points are measured from the middle of the 200-wide node, so -50 falls in the opaque half
    // and 50 in the faint one.
    EXPECT_TRUE(image.IsHit({-50, 0}));
    EXPECT_FALSE(image.IsHit({50, 0}));
}

TEST_F(UiEffectsTest, ASizeComposerTakesTheLargestActiveChild) {
    Node& box = canvas->AddChild("Box");
    auto& composer = box.Add<UISizeComposer>();
    Node& wide = box.AddChild("Wide");
    wide.SetSize({300, 50});
    Node& tall = box.AddChild("Tall");
    tall.SetSize({100, 120});
    // Anchored to the bottom left with margins of 20 and 30.
    tall.SetAnchors({0, 0}, {0, 0});
    tall.SetPivot({0, 0});
    tall.SetAnchoredPosition({20, 30});
    Node& hidden = box.AddChild("Hidden");
    hidden.SetSize({900, 900});
    // If inactive children counted, both sides would come out as 900.
    hidden.SetActive(false);
    Layout::Rebuild(box);
    // Each axis takes its own maximum: the width comes from one child and the height from the
    // other.
    EXPECT_EQ(box.Size(), Vec2(300, 120));

    composer.IsPosition = true;
    composer.MaxWidth = 250;
    Layout::Rebuild(box);
    // With positions counted, the tall child needs 30 + 120 = 150 in height. The width would be
    // 300 but is capped at 250.
    EXPECT_EQ(box.Size(), Vec2(250, 150));
    EXPECT_EQ(composer.TotalPreferredSize(), Vec2(250, 150));

    // Only the height is set; the width stays.
    composer.SizeAnchor = UISizeAnchor::Height;
    composer.MaxWidth = 0;
    tall.SetSize({100, 400});
    Layout::Rebuild(box);
    // The height is now 30 + 400 = 430. The width keeps the earlier 250, although the measured
    // width is 300 again because a maximum of 0 sets no cap.
    EXPECT_EQ(box.Size(), Vec2(250, 430));
    EXPECT_EQ(composer.TotalPreferredSize().x, 300);
}

TEST_F(UiEffectsTest, AGroupPlacesASizeComposerAtItsMeasuredSize) {
    Node& column = Build(ui::Column({ui::Box({}).Name("Composed"), ui::Space(10)}).AlignTop());
    Node& composed = *column.Find("Composed");
    // Added after the column was built, so the size comes from the layout of the next frame.
    composed.Add<UISizeComposer>().IsPreferred = true;
    composed.AddChild("Part").SetSize({80, 70});
    Frame();
    // The box has no height of its own. The column gives it the 70 measured from its one child.
    EXPECT_EQ(composed.Size().y, 70);
}

} // namespace
} // namespace vm::test
