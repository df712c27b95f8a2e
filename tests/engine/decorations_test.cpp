/*
 * Builds one model from recipe text and lets frames pass to see its idle motions: bobbing,
 * rocking, spinning, staying level, scrolling a texture and waiting for a quality level. The
 * fixture parses the recipe, reads the model and instantiates it, and the tests then read the
 * nodes by name. The clock's speed and the quality level are shared settings, so they are put back
 * after use.
 */
#include "base/frame_loop.h"
#include "engine/assets/recipe.h"
#include "engine/models/model.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/app.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/rotation.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

/// A model with a node for each idle motion, under a parent that the test may turn.
constexpr std::string_view Recipe = R"(model Test/Idle
  node Parent
    node Bob float=1 at=0,0.5,0
      box 0.2 #fff
    node Rock rock=1 rot=5,30,0
      box 0.2 #fff
    node Spin spin=0,30,0
      box 0.2 #fff
    node Level upright=1
      box 0.2 #fff
    node Water scroll=2
      box 0.2 #fff
    node Sparks quality=1
      emit spark #fff rate=5 life=1
)";

struct Decorations : test::EngineTest {
    Decorations() {
        const std::vector<Statement> recipes = ParseRecipes(Recipe, "idle.art");
        model = ReadModel(recipes.front());
        // The prefab is a temporary, but the node it makes stays, and root points to it without
        // owning it.
        root = &Prefab("Idle", [this](Node& node) { BuildModel(model, node); }).Instantiate();
    }
    ~Decorations() override { App::SetQualityLevel(0); }

    // The name must be one of the recipe's nodes, since the pointer from Find is dereferenced
    // directly.
    Node& Part(std::string_view name) const { return *root->Find(name); }

    ModelNode model;
    Node* root = nullptr;
};

TEST_F(Decorations, TheBobAndTheRockingSwingAboutThePoseOfTheModel) {
    // Starts each pair beyond any value the motion can reach, so the first frame replaces them
    // all.
    float lowest = 10, highest = -10, least = 360, most = -360;
    // Sixty frames make a second, so this is four seconds, longer than one full bob of about 3.14.
    for (int frame = 0; frame < 240; ++frame) {
        Frames(1);
        lowest = std::min(lowest, Part("Bob").LocalPosition().y);
        highest = std::max(highest, Part("Bob").LocalPosition().y);
        least = std::min(least, Part("Rock").LocalEuler().y);
        most = std::max(most, Part("Rock").LocalEuler().y);
        EXPECT_NEAR(Part("Rock").LocalEuler().x, 5, 1e-3f);
    }
    // The bob adds (sin(2t) + 1) * 0.1 to the modelled height, so it runs from 0.5 up to 0.7 and
    // does not dip below the pose.
    EXPECT_NEAR(lowest, 0.5f, 1e-3f);
    EXPECT_NEAR(highest, 0.7f, 1e-3f);
    // The rocking goes ten degrees to either side of the modelled 30, about y alone; x was checked
    // to stay at 5.
    EXPECT_NEAR(least, 20, 0.05f);
    EXPECT_NEAR(most, 40, 0.05f);

    // Hidden, nothing moves; shown again, the bob goes on from the clock's time.
    Part("Bob").SetActive(false);
    const float held = Part("Bob").LocalPosition().y;
    Frames(20);
    EXPECT_FLOAT_EQ(Part("Bob").LocalPosition().y, held);
    Part("Bob").SetActive(true);
    Frames(1);
    EXPECT_NEAR(Part("Bob").LocalPosition().y, 0.5f + (static_cast<float>(std::sin(2 * FrameLoop::Time())) + 1) * 0.1f,
                1e-4f);
}

TEST_F(Decorations, ASpinFollowsTheGameClockAndALevelNodeIgnoresItsParent) {
    const float before = Part("Spin").LocalEuler().y;
    // The recipe's spin is 30 degrees per second of game time, so the scale must show in the
    // angle.
    FrameLoop::SetTimeScale(2);
    Frames(30);
    FrameLoop::SetTimeScale(1);
    // Half a second at double speed is one second of game time.
    EXPECT_NEAR(Part("Spin").LocalEuler().y - before, 30, 0.05f);

    Part("Parent").SetLocalEuler({0, 70, 20});
    // The level node rights itself when a frame runs, not at the moment its parent turns.
    Frames(1);
    const Vec3 world = ToEuler(Part("Level").Rotation());
    // All three world angles must be near zero, so one length checks them together.
    EXPECT_NEAR(glm::length(world), 0, 1e-3f);
}

TEST_F(Decorations, WaterScrollsItsTextureAndCostlyEffectsWaitForTheHighQuality) {
    Frames(60);
    const MeshRenderer* water = Part("Water").Get<MeshRenderer>();
    ASSERT_NE(water, nullptr);
    // A scroll of 2 moves the texture by 0.2 for each second on the clock, along y alone.
    EXPECT_NEAR(water->material.textureOffset.y, static_cast<float>(FrameLoop::Time()) * 2 * 0.1f, 1e-4f);
    EXPECT_EQ(water->material.textureOffset.x, 0);

    ParticleSystem* sparks = Part("Sparks").Get<ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    // The recipe gives the sparks quality=1, the lowest level at which they run. The change is
    // taken up by the next frame.
    App::SetQualityLevel(0);
    Frames(1);
    EXPECT_FALSE(sparks->IsEnabled());
    App::SetQualityLevel(1);
    Frames(1);
    EXPECT_TRUE(sparks->IsEnabled());
}

} // namespace
} // namespace vm
