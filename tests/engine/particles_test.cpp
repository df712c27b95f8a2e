/*
 * Runs particle systems frame by frame and checks how many particles live, when emitting ends and
 * which quads come out. Two helpers build emitters that release everything at once or at a steady
 * rate, and a system starts playing as soon as it is added to a node. The frame counts suit steps
 * of a sixtieth of a second.
 */
#include "engine/particles/particle_system.h"
#include "engine/scene/scene.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

Emitter Burst(int count, float delay = 0) {
    Emitter emitter;
    emitter.burst = count;
    emitter.delay = delay;
    emitter.life = {0.4f, 0.5f};
    emitter.speed = {1, 2};
    return emitter;
}

Emitter Stream(float rate, float duration) {
    Emitter emitter;
    emitter.rate = rate;
    emitter.duration = duration;
    emitter.life = Vec2(0.25f);
    return emitter;
}

struct Particles : test::EngineTest {
    Node& node = Node::Create("Effect");
};

TEST_F(Particles, ABurstPlaysOutToNoneWithNoGraphics) {
    auto& system = node.Add<ParticleSystem>(std::vector{Burst(12), Burst(3, 0.5f)});
    // The count takes in emitters that still have something to release: 2 before the first frame,
    // then 12 particles and the delayed emitter make 13. After 41 frames, about 0.68 s, the first
    // burst has died and the 3 late ones live.
    EXPECT_EQ(system.LiveCount(), 2);
    Frames(1);
    EXPECT_EQ(system.LiveCount(), 13);
    Frames(40);
    EXPECT_EQ(system.LiveCount(), 3);
    Frames(40);
    EXPECT_EQ(system.LiveCount(), 0);
    EXPECT_FALSE(system.IsEmitting());
}

TEST_F(Particles, AStreamStopsAfterItsTimeOrWhenStopped) {
    // At 60 a second and a life of 0.25 s about 15 particles live at once. The timed stream
    // releases its last near 0.5 s, so it is empty by about 0.75 s, while a duration of 0 sets no
    // end.
    auto& timed = node.Add<ParticleSystem>(std::vector{Stream(60, 0.5f)});
    auto& endless = node.AddChild("Endless").Add<ParticleSystem>(std::vector{Stream(60, 0)});
    Frames(30);
    EXPECT_GT(timed.LiveCount(), 10);
    EXPECT_GT(endless.LiveCount(), 10);
    Frames(30);
    EXPECT_EQ(timed.LiveCount(), 0);
    EXPECT_GT(endless.LiveCount(), 10);
    endless.Stop();
    Frames(20);
    EXPECT_EQ(endless.LiveCount(), 0);

    endless.Play();
    Frames(5);
    EXPECT_GT(endless.LiveCount(), 0);
    endless.GetNode().SetActive(false);
    EXPECT_EQ(endless.LiveCount(), 0);
}

TEST_F(Particles, TheGradientAndTintColourTheParticles) {
    Emitter still = Burst(1);
    still.speed = Vec2(0);
    still.life = Vec2(1);
    still.fade = Vec2(0);
    Emitter untinted = still;
    untinted.isTinted = false;
    untinted.colors = {Color::Rgb(0x00ff00)};
    auto& system = node.Add<ParticleSystem>(std::vector{still, untinted});
    system.gradient = {Color::Rgb(0xff0000), Color::Rgb(0x0000ff)};
    system.tint = Color(1, 1, 1, 0.5f);
    // Half way through a life of 1 s red and blue are mixed evenly; the tolerance of 0.03 takes in
    // one frame more or less, about 0.017.
    Frames(31);
    std::vector<ParticleSystem::Quad> quads;
    system.AppendQuads(quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].color.r, 0.5f, 0.03f);
    EXPECT_NEAR(quads[0].color.b, 0.5f, 0.03f);
    EXPECT_NEAR(quads[0].color.a, 0.5f, 1e-3f);
    EXPECT_EQ(quads[1].color.g, 1);
    EXPECT_EQ(quads[1].color.a, 1);
}

TEST_F(Particles, ScaleZeroGivesNoNaN) {
    node.SetLocalScale(Vec3(0));
    auto& system = node.Add<ParticleSystem>(std::vector{Burst(5)});
    Frames(2);
    std::vector<ParticleSystem::Quad> quads;
    system.AppendQuads(quads);
    for (const auto& quad : quads)
        EXPECT_FALSE(std::isnan(quad.size) || glm::any(glm::isnan(quad.position)));
}

} // namespace
} // namespace vm
