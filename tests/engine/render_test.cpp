/*
 * Renders small scenes into bitmaps and compares single pixels, so lighting, fog, dissolving,
 * colour adjustments, bloom and snapshots are judged by their result. The fixture writes two
 * models to a temporary folder, opens the catalogue on it and sets up one camera and one block. A
 * test then changes a setting, draws again and compares with an earlier picture or a known colour.
 * Screen size and quality are set through static calls, so the fixture puts them back after each
 * test.
 */
#include "engine/assets/catalogue.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "support/engine/engine_fixture.h"
#include "support/engine/pixels.h"

#include <gmock/gmock.h>

#include <fstream>

namespace vm {
namespace {

constexpr Vec2i PictureSize{64, 64};
constexpr Color Background = Color::Rgb(0x204060);

/// A red block straight ahead of a camera, drawn for real on an unseen GL context.
struct Drawing : test::EngineTest {
    static bool OpenArt(const test::TempFolder& folder) {
        std::filesystem::create_directories(folder / "art");
        std::ofstream(folder / "art/block.art") << "model Test/Block\n  box 2,2,2 #e02020\n"
                                                   "model Test/Lamp\n  box 0.6,0.6,0.6 #ffffff glow=1\n";
        Catalogue::Open(folder.Get());
        return true;
    }

    Drawing() {
        Screen::SetSize(Vec2(PictureSize));
        // Plain output, so that colours can be compared; each test turns on what it checks.
        Environment& air = Environment::Current();
        air.hasBloom = false;
        air.hasColorAdjustments = false;
        camera.GetNode().SetPosition({0, 1, -6});
        camera.background = Background;
    }
    // Runs even after a failed assertion, so a changed size or quality does not reach the next
    // test.
    ~Drawing() override {
        Screen::SetSize(Screen::ReferenceSize);
        Renderer::SetHighQuality(true);
    }

    // Members are initialised in the order written, so the catalogue is open before block asks it
    // for a model. The bool serves only to give OpenArt a place in that order.
    bool isOpen = OpenArt(folder);
    Camera& camera = Node::Create("Camera").Add<Camera>();
    Node& block = Catalogue::Get<Prefab>("Test/Block")->Instantiate();

    static Color Centre(const Bitmap& picture) { return picture.Pixel(picture.width / 2, picture.height / 2); }
    static Color Corner(const Bitmap& picture) { return picture.Pixel(1, 1); }
    static Bitmap Draw() { return Renderer::Capture(PictureSize); }
    // Shares its name with the class Renderer. Before "::" only types and namespaces are looked
    // up, so Renderer::Capture still means the class, while Renderer() means this function. The
    // block must have a MeshRenderer, as the pointer is dereferenced.
    MeshRenderer& Renderer() const { return *block.GetInChildren<MeshRenderer>(); }
};

TEST_F(Drawing, ALitBlockShowsInFrontOfTheBackground) {
    const Bitmap picture = Draw();
    const Color centre = Centre(picture);
    EXPECT_GT(centre.r, 0.3f);
    EXPECT_LT(centre.g, centre.r * 0.5f);
    EXPECT_LT(test::ColorDistance(Corner(picture), Background), 0.02f);

    // Out of the camera's layers, or behind it, it is not drawn.
    camera.layerMask = 0;
    EXPECT_LT(test::ColorDistance(Centre(Draw()), Background), 0.02f);
    camera.layerMask = ~0u;
    camera.GetNode().SetLocalEuler({0, 180, 0});
    EXPECT_LT(test::ColorDistance(Centre(Draw()), Background), 0.02f);
}

TEST_F(Drawing, FogHidesWhatIsFarAwayInEachMode) {
    const Color fog = Color::Rgb(0x80c0a0);
    Environment& air = Environment::Current();
    air.hasFog = true;
    air.fogColor = fog;
    camera.background = fog;
    const Color clear = Centre(Draw());
    for (const FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
        SCOPED_TRACE(static_cast<int>(mode));
        air.fogMode = mode;
        // The block's front is about 5 units away: linear fog is full from 2 on, and exp(-3 × 5)
        // leaves next to nothing of the block. In the second set fog starts at 100 or, at a
        // density of 0.0001, hides about 0.05 %. Start and end serve the linear mode and density
        // the other two, so setting them all spares a case for each mode.
        air.fogStart = 0;
        air.fogEnd = 2;
        air.fogDensity = 3;
        EXPECT_LT(test::ColorDistance(Centre(Draw()), fog), 0.03f);
        air.fogStart = 100;
        air.fogEnd = 200;
        air.fogDensity = 0.0001f;
        EXPECT_LT(test::ColorDistance(Centre(Draw()), clear), 0.03f);
    }
}

TEST_F(Drawing, ADissolvedBlockBurnsAway) {
    const Color whole = Centre(Draw());
    Renderer().material.dissolveAmount = 0.5f;
    const Bitmap half = Draw();
    int background = 0, block = 0;
    // Sorts 16 × 16 = 256 pixels round the centre. The square must stay within the block's
    // outline, or background beside the block would pass for burnt parts. The local named block
    // hides the fixture's member.
    for (int y = 24; y < 40; ++y)
        for (int x = 24; x < 40; ++x)
            (test::ColorDistance(half.Pixel(x, y), Background) < 0.05f ? background : block) += 1;
    EXPECT_GT(background, 10);
    EXPECT_GT(block, 10);
    Renderer().material.dissolveAmount = 1;
    EXPECT_LT(test::ColorDistance(Centre(Draw()), Background), 0.02f);
    Renderer().material.dissolveAmount = 0;
    EXPECT_LT(test::ColorDistance(Centre(Draw()), whole), 0.02f);
}

TEST_F(Drawing, ColourAdjustmentsChangeTheWholePicture) {
    const Color plain = Centre(Draw());
    Environment& air = Environment::Current();
    air.hasColorAdjustments = true;
    // No vignette and a contrast of 1 leave the picture as it is, so only the saturation shows in
    // the grey.
    air.vignette = 0;
    air.contrast = 1;
    air.saturation = 0;
    const Color grey = Centre(Draw());
    EXPECT_NEAR(grey.r, grey.g, 0.02f);
    EXPECT_NEAR(grey.g, grey.b, 0.02f);
    air.saturation = 1;
    air.exposure = 0.5f;
    EXPECT_LT(Centre(Draw()).r, plain.r * 0.75f);
    air.exposure = 1;
    air.vignette = 1;
    // A vignette darkens towards the edges, so it is looked for in the corner; blue there must
    // fall from about 0.376 to below 0.301.
    EXPECT_LT(Corner(Draw()).b, Background.b * 0.8f);
}

TEST_F(Drawing, BloomSpillsLightAroundWhatGlowsAtHighQualityOnly) {
    block.Destroy();
    Catalogue::Get<Prefab>("Test/Lamp")->Instantiate().SetPosition({0, 0.7f, 0});
    camera.background = Color::Rgb(0x000000);
    // The glow is worked out at a low resolution of its own, so this needs a picture of some size.
    constexpr Vec2i Size{320, 320};
    Screen::SetSize(Vec2(Size));
    // Reads the pixel at (186, 160). The background is black, so red found there is light that
    // spread from the lamp.
    const auto spilt = [&] {
        const Bitmap picture = Renderer::Capture(Size);
        // Just beside the lamp's edge.
        return picture.Pixel(Size.x / 2 + 26, Size.y / 2).r;
    };
    const float without = spilt();
    Environment& air = Environment::Current();
    air.hasBloom = true;
    air.bloomThreshold = 0.5f;
    air.bloomIntensity = 1;
    const float with = spilt();
    EXPECT_GT(with, without + 0.1f);
    // Bloom stays switched on in the environment; low quality alone must bring the value back to
    // the one without it.
    Renderer::SetHighQuality(false);
    EXPECT_NEAR(spilt(), without, 0.01f);
}

TEST_F(Drawing, ACameraWithATargetDrawsIntoItsTexture) {
    const auto target = std::make_shared<Texture>(Vec2i(32, 32));
    Node& eye = Node::Create("Eye");
    eye.SetPosition({0, 1, -6});
    Camera& snapshotter = eye.Add<Camera>(target);
    snapshotter.background = Color::Rgb(0x00ff00);
    // The second camera has a texture as its target and so does not take over as the main one.
    EXPECT_EQ(Camera::Main(), &camera);
    (void)Draw();
    const Bitmap drawn = test::ReadTexture(*target);
    EXPECT_GT(Centre(drawn).r, 0.3f);
    EXPECT_LT(test::ColorDistance(Corner(drawn), Color::Rgb(0x00ff00)), 0.02f);

    // A one-off snapshot, at a tenth of the size, stays blank unless snapshots are on.
    Renderer::SetSnapshotsEnabled(true);
    // Integer division turns 64 / 10 into 6, hence the size expected below.
    const TexturePtr frozen = Renderer::Snapshot(camera, PictureSize / 10);
    Renderer::SetSnapshotsEnabled(false);
    EXPECT_EQ(frozen->Size(), Vec2i(6, 6));
    const Bitmap small = test::ReadTexture(*frozen);
    EXPECT_GT(Centre(small).r, 0.3f);
}

TEST_F(Drawing, AUiSubtreeCanBeFrozenIntoATexture) {
    Node& screen = Node::Create("Screen");
    screen.Add<Canvas>();
    Node& card = screen.AddChild("Card");
    card.SetSize({40, 20});
    card.Add<Image>().SetColor(Color::Rgb(0x2040ff));
    Node& corner = card.AddChild("Corner");
    // The anchors cover the left quarter of the card, 10 of its 40 pixels, so x = 4 shows the
    // child and x = 30 the card itself.
    corner.SetAnchors({0, 0}, {0.25f, 1});
    corner.Add<Image>().SetColor(Color::Rgb(0xffff00));
    Renderer::SetSnapshotsEnabled(true);
    const TexturePtr frozen = Renderer::SnapshotUi(card, {40, 20});
    Renderer::SetSnapshotsEnabled(false);
    const Bitmap picture = test::ReadTexture(*frozen);
    EXPECT_LT(test::ColorDistance(picture.Pixel(30, 10), Color::Rgb(0x2040ff)), 0.02f);
    EXPECT_LT(test::ColorDistance(picture.Pixel(4, 10), Color::Rgb(0xffff00)), 0.02f);
}

TEST_F(Drawing, AUiImageDissolvesToo) {
    Node& screen = Node::Create("Screen");
    screen.Add<Canvas>();
    Node& slot = screen.AddChild("Slot");
    slot.SetSize({32, 32});
    Image& image = slot.Add<Image>();
    image.SetColor(Color::Rgb(0xffffff));
    // Takes a new snapshot for each amount and counts the pixels that are more than half opaque,
    // out of 32 × 32 = 1024.
    const auto covered = [&](float amount) {
        image.Dissolving = Dissolve{.amount = amount, .scale = 60};
        Renderer::SetSnapshotsEnabled(true);
        const TexturePtr frozen = Renderer::SnapshotUi(slot, {32, 32});
        Renderer::SetSnapshotsEnabled(false);
        const Bitmap picture = test::ReadTexture(*frozen);
        int count = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                count += picture.At(x, y)[3] > 128;
        return count;
    };
    EXPECT_EQ(covered(0), 32 * 32);
    const int half = covered(0.5f);
    EXPECT_GT(half, 100);
    EXPECT_LT(half, 32 * 32 - 100);
    EXPECT_EQ(covered(1), 0);
}

TEST_F(Drawing, TheCameraProjectsWorldPointsOntoTheScreen) {
    // The camera stands at z = -6 at the same height, so this point lands in the middle of the
    // view and z gives its distance, 6.
    const Vec3 middle = camera.WorldToViewportPoint({0, 1, 0});
    EXPECT_NEAR(middle.x, 0.5f, 1e-4f);
    EXPECT_NEAR(middle.y, 0.5f, 1e-4f);
    EXPECT_NEAR(middle.z, 6, 1e-4f);
    EXPECT_GT(camera.WorldToViewportPoint({1, 1, 0}).x, 0.5f);
    const Ray ray = camera.ScreenPointToRay(Screen::Size() * 0.5f);
    EXPECT_NEAR(glm::dot(ray.direction, Vec3(0, 0, 1)), 1, 1e-4f);
    EXPECT_TRUE(camera.Sees(Renderer().WorldBounds()));
    Bounds behind;
    // The camera looks towards +z from z = -6, so a box that ends at z = -19 lies 13 units behind
    // it.
    behind.Add({0, 0, -20});
    behind.Add({1, 1, -19});
    EXPECT_FALSE(camera.Sees(behind));
}

} // namespace
} // namespace vm
