/*
 * Checks how a game section and board biome turn into scene light, fog and a post-processing
 * profile, and how the bloom switch, frame overlay and build version behave. The two managers are
 * built as locals in a test, then driven through static calls whose results land in the shared
 * Environment::Current(). The switches and the environment outlive a test, so the fixture clears
 * them afterwards. The overlay works differently: it follows stored preferences, read on SyncPref,
 * and gathers its figures one Measure call at a time.
 */
#include "base/paths.h"
#include "base/preferences.h"
#include "engine/render/environment.h"
#include "game/settings/debug_element.h"
#include "game/settings/lighting.h"
#include "kit/quorvane.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {

// Kept outside the unnamed namespace on purpose: the settings panels test declares these same two
// functions and links to them here, so hiding or renaming them breaks that test's build.
bool Bloom() {
    return Environment::Current().hasBloom;
}

bool Grading() {
    return Environment::Current().hasColorAdjustments;
}

namespace {

using game::GameSectionId;
using game::LightManager;
using game::PostProcessingManager;

class LightingTest : public UiTest {
protected:
    // Both calls undo global state. Without them a bloom switch left off, or the last biome's fog,
    // would carry over into the next test in the same process.
    ~LightingTest() override {
        PostProcessingManager::ResetSwitches();
        Environment::Current() = {};
    }
};

TEST_F(LightingTest, EachSectionAndBiomeGetsItsLightAndProfile) {
    LightManager light;
    PostProcessingManager post;
    struct Case {
        GameSectionId section;
        BoardMapBiome biome;
        const game::LightConstants* light;
        const game::PostProfile* profile;
    };
    // The biome matters only for Region and BoardCombat in these rows: Castle with Japan still
    // gets the default light and profile. Barracks has a light of its own but shares the default
    // profile, so the two columns must be chosen separately.
    const Case cases[] = {
        {GameSectionId::Region, BoardMapBiome::Japan, &light.m_JapanLight, &post.m_JapanProfile},
        {GameSectionId::Castle, BoardMapBiome::Japan, &light.m_DefaultLight, &post.m_DefaultProfile},
        {GameSectionId::Barracks, BoardMapBiome::Icecrown, &light.m_BarracksLight, &post.m_DefaultProfile},
        {GameSectionId::BoardEditor, BoardMapBiome::Badlands, &light.m_DefaultLight, &post.m_DefaultProfile},
        {GameSectionId::BoardCombat, BoardMapBiome::Icecrown, &light.m_SnowLight, &post.m_SnowProfile},
        {GameSectionId::BoardCombat, BoardMapBiome::Outland, &light.m_OutlandLight, &post.m_OutlandProfile},
    };
    for (const Case& c : cases) {
        PostProcessingManager::UpdateVolume(c.section, c.biome);
        LightManager::SetGameSection(c.section, c.biome);
        const Environment& environment = Environment::Current();
        EXPECT_EQ(post.Volume().profile, c.profile) << EnumName(c.section) << " " << EnumName(c.biome);
        EXPECT_TRUE(post.Volume().isShown);
        EXPECT_EQ(environment.lightColor, c.light->DirectionalLightColor) << EnumName(c.section);
        EXPECT_EQ(environment.ambient, c.light->AmbientLightColor);
        EXPECT_EQ(environment.hasFog, c.light->Fog.Fog);
        EXPECT_EQ(environment.fogEnd, c.light->Fog.FogEndDistance);
    }
    // Bad values throw and change nothing.
    EXPECT_THROW(LightManager::SetGameSection(static_cast<GameSectionId>(6), BoardMapBiome::Forest), std::exception);
    EXPECT_THROW(light.SetLightMode(game::LightMode::Biome, static_cast<BoardMapBiome>(6)), std::exception);
    // Outland is the last row of the table, so finding it here shows that neither throwing call
    // stored its biome or touched the light.
    EXPECT_EQ(light.Biome(), BoardMapBiome::Outland);
    EXPECT_EQ(Environment::Current().lightColor, light.m_OutlandLight.DirectionalLightColor);
    // One manager of each kind may live at a time. The constructors throw because light and post
    // still exist in this scope.
    EXPECT_THROW(LightManager second, std::exception);
    EXPECT_THROW(PostProcessingManager second, std::exception);
}

TEST_F(LightingTest, BloomSwitchIsKeptBeforeTheManagerAndAcrossProfiles) {
    // Called while no manager exists, so the choice has to be held statically and picked up by the
    // manager built next.
    PostProcessingManager::ChangeBloom(false);
    PostProcessingManager post;
    // Hidden until the first section.
    EXPECT_FALSE(post.Volume().isShown);
    EXPECT_FALSE(Bloom());
    PostProcessingManager::UpdateVolume(GameSectionId::Region, BoardMapBiome::Forest);
    EXPECT_FALSE(post.m_ForestProfile.bloom->active);
    EXPECT_FALSE(Bloom());
    EXPECT_TRUE(Grading());
    // The same pair again does not reapply, but a switch in between takes effect at once.
    PostProcessingManager::ChangeBloom(true);
    EXPECT_TRUE(Bloom());
    PostProcessingManager::UpdateVolume(GameSectionId::Region, BoardMapBiome::Forest);
    EXPECT_TRUE(Bloom());
    PostProcessingManager::ChangeBloom(false);
    PostProcessingManager::UpdateVolume(GameSectionId::BoardCombat, BoardMapBiome::Morrowind);
    EXPECT_FALSE(post.m_MorrowindProfile.bloom->active);
    EXPECT_FALSE(Bloom());
    // Quality 1 turns bloom back on without another UpdateVolume, and the intensity comes from the
    // Morrowind profile that is still applied.
    game::ApplyDeviceQuality(1);
    EXPECT_TRUE(Bloom());
    EXPECT_FLOAT_EQ(Environment::Current().bloomIntensity, post.m_MorrowindProfile.bloom->intensity);
}

TEST_F(LightingTest, FrameOverlayCountsFramesAndShowsMemoryOnlyWhenAsked) {
    Preferences::SetInt("FPS", 1);
    auto& fps = Area().AddChild("FPS").Add<game::FpsOverlay>();
    EXPECT_THROW(game::FpsOverlay second, std::exception);
    fps.SyncPref();
    EXPECT_TRUE(fps.IsShown());
    fps.Measure(1.0f / 30);
    // Each line of the overlay ends in a line break, so counting breaks counts lines: two for the
    // frame rate, and four more once memory is shown, which makes six.
    const auto lines = [&] { return std::ranges::count(fps.Text(), '\n'); };
    EXPECT_EQ(lines(), 2);
    Preferences::SetInt("Memory", 1);
    fps.SyncPref();
    fps.Measure(1.0f / 30);
    EXPECT_EQ(lines(), 6);
    // Four counters in their order, each in whole megabytes.
    const std::string& text = fps.Text();
    const std::size_t system = text.find("\nSystem Memory: "), reserved = text.find("\nReserved Memory: "),
                      used = text.find("\nUsed Memory: "), texture = text.find("\nTexture Memory: ");
    // A failed find gives npos, the largest size_t. A missing counter in the middle would fail as
    // the left side of the next comparison, but the last one needs its own check against npos.
    ASSERT_NE(system, std::string::npos);
    EXPECT_LT(system, reserved);
    EXPECT_LT(reserved, used);
    EXPECT_LT(used, texture);
    EXPECT_NE(texture, std::string::npos);
    EXPECT_TRUE(text.ends_with(" MB\n"));
    // Switched off and on, the overlay starts its counters again.
    fps.GetNode().SetActive(false);
    EXPECT_FALSE(fps.RecordsMemory());
    // Going inactive stopped the recording. SyncPref has to run before Measure, since it shows the
    // overlay again and restarts the counters.
    fps.SyncPref();
    fps.Measure(1.0f / 30);
    EXPECT_EQ(lines(), 6);
    // The average starts again from the next frame's smoothed rate.
    fps.ResetAvg();
    fps.Measure(1.0f / 30);
    // The smoothed frame time starts at 1/60 and moves a tenth of the way to each new one. Measure
    // has run four times by now, so it stands near 0.0224 and the average is about 44.6, not 30.
    // ResetAvg drops the average but keeps this smoothing.
    float smoothed = 1.0f / 60;
    for (int frame = 0; frame < 4; ++frame)
        smoothed += (1.0f / 30 - smoothed) * 0.1f;
    EXPECT_FLOAT_EQ(fps.Average(), 1.0f / smoothed);
    Preferences::SetInt("FPS", 0);
    fps.SyncPref();
    EXPECT_FALSE(fps.IsShown());
    // The Memory preference is still 1 here, yet a hidden overlay reports no memory display.
    EXPECT_FALSE(fps.ShowsMemory());
}

TEST_F(LightingTest, BuildVersionJoinsTheGameAndBundleVersions) {
    game::BuildVersionPrefab prefab;
    prefab.AndroidBundleVersion = "57";
    EXPECT_EQ(prefab.GetBuildVersion(), "v." + std::string(GameVersion()) + ".57");
}

} // namespace
} // namespace vm::test
