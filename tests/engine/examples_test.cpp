/*
 * Opens the real content folder and puts what it holds to use: indexed sprites, prefabs and sounds
 * are each tried once, then one hero, one particle effect and one chime are examined more closely.
 * ShippedArt opens the Catalogue before each test body, and the bodies fetch their assets from it
 * by id. Animation and particles are moved on with Frames, by a counted number of frames.
 */
#include "base/paths.h"
#include "engine/animation/animator.h"
#include "engine/assets/catalogue.h"
#include "engine/audio/sound.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/scene.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::IsEmpty;

// The finished examples of each art format, which the format pages point to, are what the game ships.
struct ShippedArt : test::EngineTest {
    ShippedArt() { Catalogue::Open(Paths::Content()); }
};

TEST_F(ShippedArt, EveryRecipeIsIndexedWithoutComplaint) {
    EXPECT_THAT(log.errors, IsEmpty());
    for (const AssetLocation& location : Catalogue::Matching("*")) {
        SCOPED_TRACE(location.id);
        // An asset of another kind than these three passes through the loop with no check of its
        // own.
        if (location.Is<Sprite>())
            EXPECT_GT(Catalogue::Get<Sprite>(location.id)->Rasterise({32, 32}).pixels.size(), 0u);
        else if (location.Is<Prefab>())
            EXPECT_NO_THROW(Catalogue::Get<Prefab>(location.id)->Instantiate());
        else if (location.Is<Sound>())
            EXPECT_FALSE(Catalogue::Get<Sound>(location.id)->notes.empty());
    }
    // Looked at again because the loop draws, builds and reads the assets, and an error logged
    // while doing so comes after the first look.
    EXPECT_THAT(log.errors, IsEmpty());
}

TEST_F(ShippedArt, TheWardenStandsOnTheBipedRigAndPlaysItsStates) {
    Node& warden = Catalogue::Get<Prefab>("Heroes/Warden")->Instantiate();
    for (const char* part : {"Head", "ArmLeft", "HandRight", "LegLeft"})
        EXPECT_NE(warden.Find(part), nullptr) << part;
    // The figure looks along +z, so its right is +x.
    EXPECT_GT(warden.Find("HandRight")->Position().x, 0.2f);
    EXPECT_FLOAT_EQ(warden.Find("HandLeft")->Position().x, -warden.Find("HandRight")->Position().x);
    Animator* animator = warden.GetInChildren<Animator>();
    ASSERT_NE(animator, nullptr);
    std::vector<std::string> reports;
    // StateExited is static and tells of any animator, so the list holds only these two names as
    // long as no other animator leaves a state meanwhile.
    const Connection exits = Animator::StateExited().Subscribe(
        [&](Animator&, const AnimatorStateInfo& state) { reports.push_back(state.name); });
    int impacts = 0;
    const Connection events = animator->ClipEventRaised.Subscribe([&](const std::string&, int) { ++impacts; });
    animator->SetTrigger("Attack");
    Frames(60);
    animator->Play("Death");
    Frames(90);
    EXPECT_THAT(reports, testing::ElementsAre("Attack", "Death"));
    // The blow marks its moment at the striker and at the one struck.
    EXPECT_EQ(impacts, 2);
    EXPECT_EQ(animator->CurrentState().name, AnimationClip::End);
}

TEST_F(ShippedArt, TheEmbersDieOut) {
    Node& embers = Catalogue::Get<Prefab>("VFX/Embers")->Instantiate();
    ParticleSystem* system = embers.GetInChildren<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    Frames(30);
    EXPECT_GT(system->LiveCount(), 10);
    Frames(60 * 3);
    EXPECT_EQ(system->LiveCount(), 0);
}

TEST_F(ShippedArt, TheChimeRingsOutWithinItsLength) {
    const std::vector<std::int16_t> samples = Catalogue::Get<Sound>("UI/RewardChime")->Synthesise();
    ASSERT_FALSE(samples.empty());
    // The count is halved before it is held against four times SampleRate, so two samples are
    // reckoned for each instant.
    EXPECT_LT(samples.size() / 2, static_cast<std::size_t>(Sound::SampleRate * 4));
    EXPECT_GT(std::ranges::max(samples), 5000);
}

} // namespace
} // namespace vm
