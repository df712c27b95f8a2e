/*
 * Checks how images fetch sprites by key through one shared cache, and how the fetched sprite is
 * then shown, placed and let go. The fixture registers two sprites whose factories count their
 * calls, so a test can tell a shared load from a repeated one. A test builds images, calls Load,
 * lets a few frames pass with Settle, then reads the image and its cache entry. The last test
 * covers a second component, which puts its sprite on a plain Image whenever its node is
 * activated.
 */
#include "engine/assets/catalogue.h"
#include "engine/scene/scene.h"
#include "game/content/addressable_image.h"
#include "game/content/set_atlased_sprite.h"
#include "game/content/sprite_item.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using game::AddressableImage;
using game::SpriteItem;
namespace fit = game::fitting_mode;

/// Images on a 100 by 80 rectangle, over sprites made in code that count how often they are made.
class AddressableImageTest : public UiTest {
protected:
    // The cache is static and outlives a test, so it is reset both here and in the destructor;
    // otherwise entries and use counts would carry over into the next test.
    AddressableImageTest() {
        SpriteItem::Reset();
        for (const char* key : {"Icons/Gem.png", "Icons/Wide.png"})
            Catalogue::Add<Sprite>(key, [this, key] {
                ++made[key];
                // The square and the wide sprite differ in shape from the 100 by 80 rectangle, so
                // keeping the ratio and filling the rectangle give different results.
                const Vec2 size = std::string_view(key) == "Icons/Wide.png" ? Vec2(100, 50) : Vec2(50);
                return std::make_shared<const Sprite>(key, size, Vec4(0), Vec2i(size),
                                                      [](Vec2i pixels) { return Bitmap(pixels.x, pixels.y); });
            });
    }
    ~AddressableImageTest() override { SpriteItem::Reset(); }

    AddressableImage& MakeImage(game::FittingMode mode = 0) {
        Node& node = Area().AddChild("Image");
        node.SetSizeDelta({100, 80});
        auto& image = node.Add<AddressableImage>();
        image.SetFittingMode(mode);
        return image;
    }
    // A load ends in a later frame, not inside Load, so results are read only after this.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            Frame();
    }
    // Cache keys carry the folder prefix that callers of Load leave out. Null means there is no
    // entry, which the tests use to see that one was freed.
    static SpriteItem::Ptr Entry(const std::string& key) {
        const auto found = SpriteItem::Cache().find("Assets/GameData/" + key);
        return found == SpriteItem::Cache().end() ? nullptr : found->second;
    }

    std::map<std::string, int> made;
};

TEST_F(AddressableImageTest, ImagesShareOneLoadAndARepeatedKeyAddsNoUse) {
    AddressableImage& first = MakeImage();
    AddressableImage& second = MakeImage();
    first.Load("Icons/Gem.png");
    second.Load("Icons/Gem.png");
    first.Load("Icons/Gem.png");
    EXPECT_TRUE(first.IsLoaded()) << "true while on its way";
    EXPECT_FALSE(first.IsEnabled()) << "nothing to show yet";
    Settle();
    EXPECT_EQ(made["Icons/Gem.png"], 1);
    EXPECT_EQ(Entry("Icons/Gem.png")->Counter, 2u);
    // IsLoaded drops back to false once the load has ended, so it is IsEnabled that tells whether
    // there is a picture to show.
    EXPECT_FALSE(first.IsLoaded());
    EXPECT_TRUE(first.IsEnabled());
    ASSERT_TRUE(second.GetSprite());
    EXPECT_EQ(second.GetSprite()->Name(), "Icons/Gem.png");
}

TEST_F(AddressableImageTest, SwitchingKeysMidLoadShowsOnlyTheSecondSprite) {
    AddressableImage& other = MakeImage();
    // This image keeps one use of the entry: the count goes 1, 2, then back to 1 when the other
    // image changes key, and the entry is still there to be read.
    other.Load("Icons/Gem.png");
    AddressableImage& image = MakeImage();
    image.Load("Icons/Gem.png");
    image.Load("Icons/Wide.png");
    EXPECT_EQ(Entry("Icons/Gem.png")->Counter, 1u) << "dropped by exactly one";
    Settle();
    ASSERT_TRUE(image.GetSprite());
    EXPECT_EQ(image.GetSprite()->Name(), "Icons/Wide.png");
}

TEST_F(AddressableImageTest, WeakEntriesGoWithTheirMainDialogAndOthersStay) {
    // The weak entry is made on layer 3. Collection spares it until the main layer reaches 3 as
    // well.
    SpriteItem::CurWeakLayer() = 3;
    AddressableImage& weak = MakeImage(fit::ASSET_WEAK);
    AddressableImage& strong = MakeImage();
    weak.Load("Icons/Gem.png");
    strong.Load("Icons/Wide.png");
    Settle();
    weak.Release();
    strong.Release();
    EXPECT_TRUE(Entry("Icons/Gem.png")) << "an active image leaves it for the next collection";
    SpriteItem::GC();
    EXPECT_TRUE(Entry("Icons/Gem.png")) << "newer than the main dialog";
    SpriteItem::MainWeakLayer() = 3;
    SpriteItem::GC();
    EXPECT_FALSE(Entry("Icons/Gem.png"));
    EXPECT_TRUE(Entry("Icons/Wide.png")) << "a non-weak entry is never freed";

    // Released by an inactive image, as a closing dialog's are, it goes at once.
    AddressableImage& closing = MakeImage(fit::ASSET_WEAK);
    // No frame runs before the release, so the entry is dropped while its load is still under way,
    // and without a call to GC.
    closing.Load("Icons/Gem.png");
    closing.GetNode().SetActive(false);
    closing.Release();
    EXPECT_FALSE(Entry("Icons/Gem.png"));
}

TEST_F(AddressableImageTest, AMissingSpriteWarnsStaysHiddenAndReleasesItsWaiter) {
    AddressableImage& image = MakeImage();
    image.Load("Icons/NoSuch.png");
    bool called = false;
    image.WaitLoad([&] { called = true; });
    Settle();
    EXPECT_TRUE(called) << "a missing picture strands nobody";
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_FALSE(image.IsEnabled());
    EXPECT_FALSE(sandbox.log.warnings.empty());
    // A later image of that key is told at once and stays hidden too.
    AddressableImage& later = MakeImage();
    // There is no Settle here: the failure is already known from the first image, so the answer
    // comes within Load itself.
    later.Load("Icons/NoSuch.png");
    EXPECT_FALSE(later.IsLoaded());
    EXPECT_FALSE(later.IsEnabled());
}

// The sprite is 50 by 50. Keeping the ratio scales it by the smaller of 100/50 and 80/50, 1.6,
// giving 80 by 80; expanding takes the larger, 2, giving 100 by 100, which overhangs by 10 above
// and below. At 80 high the top and bottom flags move nothing, while right starts it at 50 - 80 =
// -30.
TEST_F(AddressableImageTest, FittingFlagsPlaceTheSprite) {
    struct Case {
        game::FittingMode mode;
        Rect expected;
    };
    // The rectangle runs from (-50, -40) to (50, 40).
    for (const Case& c :
         {Case{0, Rect::FromSize({-25, -25}, {50, 50})}, Case{fit::STRETCH_RATIO, Rect::FromSize({-40, -40}, {80, 80})},
          Case{fit::STRETCH, Rect::FromSize({-50, -40}, {100, 80})},
          Case{fit::STRETCH_EXPAND, Rect::FromSize({-50, -50}, {100, 100})},
          Case{fit::STRETCH_RATIO | fit::LEFT | fit::TOP, Rect::FromSize({-50, -40}, {80, 80})},
          Case{fit::STRETCH_RATIO | fit::RIGHT | fit::BOTTOM, Rect::FromSize({-30, -40}, {80, 80})}}) {
        AddressableImage& image = MakeImage(c.mode);
        image.Load("Icons/Gem.png");
        Settle();
        const Rect drawn = image.SpriteRect();
        EXPECT_EQ(drawn.min, c.expected.min) << c.mode;
        EXPECT_EQ(drawn.max, c.expected.max) << c.mode;
    }
}

TEST_F(AddressableImageTest, AnAtlasedSpriteLoadsOnceAndComesBackWhenReEnabled) {
    Node& node = Area().AddChild("Atlased");
    Image& image = node.Add<Image>();
    // The node sleeps while the component is added, so the reference is set before activation
    // starts the load.
    node.SetActive(false);
    auto& atlased = node.Add<game::SetAtlasedSprite>();
    atlased.m_AtlasedSpriteRef = {"Icons/Gem.png"};
    node.SetActive(true);
    Settle();
    ASSERT_TRUE(image.GetSprite());
    EXPECT_EQ(image.GetSprite(), atlased.LoadedSprite());
    // Clearing the picture proves that re-enabling restores it from the sprite the component kept,
    // with no frame in between and no second load.
    image.SetSprite(nullptr);
    node.SetActive(false);
    node.SetActive(true);
    EXPECT_EQ(image.GetSprite(), atlased.LoadedSprite()) << "put back at once";
    EXPECT_EQ(atlased.LoadCount(), 1);

    Node& broken = Area().AddChild("Broken");
    Image& empty = broken.Add<Image>();
    broken.SetActive(false);
    broken.Add<game::SetAtlasedSprite>().m_AtlasedSpriteRef = {"Icons/Atlas.spriteatlas", "nothing"};
    broken.SetActive(true);
    Settle();
    EXPECT_FALSE(empty.GetSprite()) << "a failed load leaves nothing on the image";
}

} // namespace
} // namespace vm::test
