/*
 * Renders whole scenes from the content prefabs into small bitmaps and judges them by the colour
 * distance between chosen pixels. Each test first sets the light and the post-processing for a
 * game section, then places the camera, instantiates prefabs and captures. The hub, region and
 * barracks tests also capture a bare picture, so that a changed pixel proves that an added object
 * is visible at that spot. The fixture opens the catalogue and resizes the screen before a test,
 * and puts the shared screen, switches and environment back after it. Every test also saves a PNG
 * to the temp folder for viewing by eye.
 */
#include "base/paths.h"
#include "engine/assets/catalogue.h"
#include "engine/models/model_properties.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/renderer.h"
#include "engine/scene/screen.h"
#include "game/settings/lighting.h"
#include "support/engine/pixels.h"
#include "support/engine/ui_fixture.h"

#include <fmt/format.h>

namespace vm::test {
namespace {

using game::GameSectionId;
using game::LightManager;
using game::PostProcessingManager;

// Screen and bitmap share this size, so a viewport point scales straight to a pixel. The fixed
// sample points and the colour limits are tied to it.
constexpr Vec2i PictureSize{270, 480};

/// A fight as the combat camera sees it, in each biome: the background, a few rows of cells, the arena with a hero
/// and three foes, under the biome's own light and fog.
class BiomeScene : public UiTest {
protected:
    BiomeScene() {
        // The catalogue must be open before the first Get, because Stage and the tests find all
        // their prefabs through it.
        Catalogue::Open(Paths::Content());
        Screen::SetSize(Vec2(PictureSize));
        camera.fieldOfView = 50;
        camera.farClip = 120;
    }
    ~BiomeScene() override {
        // These settings outlive the fixture object, so without the reset a later test in the same
        // process would start with the small screen and the last biome's fog.
        Screen::SetSize(Screen::ReferenceSize);
        PostProcessingManager::ResetSwitches();
        Environment::Current() = {};
    }

    /// Builds the biome's fight around a player standing at row 2, as the board places cells.
    Node& Stage(const std::string& biome, int arena) {
        // Everything Stage creates hangs under this node, so destroying the returned world clears
        // the whole fight. The camera stays outside it and is reused.
        Node& world = Node::Create("World");
        Catalogue::Get<Prefab>(fmt::format("Objects/Biomes/Background/{}Background.prefab", biome))->Instantiate(world);
        for (int y = 0; y <= 8; ++y) {
            for (int x = -1; x <= 1; ++x) {
                // Odd rows shift by half a cell, and the steps of sqrt(3) across and 1.5 in depth
                // are those of hexagons with side 1. For x = -1, y = 1 this gives -0.5 * 1.732 =
                // -0.866.
                const float across = (static_cast<float>(x) + 0.5f * static_cast<float>(y % 2)) * 1.7320508f;
                // Adding 4 keeps the sum positive for the remainder: x = -1, y = 0 gives 3 and so
                // Cell4, where -1 % 4 would ask for Cell0. The result stays within 1 to 4.
                const std::string key =
                    fmt::format("Objects/Biomes/Combat/{}/Cell{}.prefab", biome, 1 + (x + y + 4) % 4);
                Catalogue::Get<Prefab>(key)->Instantiate(world).SetLocalPosition(
                    {across, 0, 1.5f * static_cast<float>(y)});
            }
        }
        Node& container = Node::Create("CombatContainer");
        container.SetParent(world);
        // Row 2 lies at z = 2 * 1.5 = 3, so the arena is centred on the player's cell.
        container.SetLocalPosition({0, 0, 3});
        Node& scene = Catalogue::Get<Prefab>(fmt::format("Objects/Biomes/Combat/{}/CombatArena{}.prefab", biome, arena))
                          ->Instantiate(container);
        const Node* player = scene.Find("PlayerPosition");
        const Node* enemies = scene.Find("EnemyArea");
        // Throws because gtest's ASSERT macros need a function that returns void, and this one
        // returns a node.
        if (!player || !enemies)
            throw std::runtime_error(biome + " has an arena without places");
        Catalogue::Get<Prefab>("Units/Player/hr_knight/hr_knight.prefab")
            ->Instantiate(container)
            .SetLocalPosition(player->LocalPosition());
        const char* foes[] = {"en_bramble_wolf", "en_footpad", "en_old_tusk"};
        // Offsets from the enemy area: two foes side by side nearer the camera and the third
        // between them, farther back.
        const Vec3 slots[] = {{-1.5f, 0, -0.95f}, {1.5f, 0, -0.95f}, {0, 0, 0.75f}};
        for (int i = 0; i < 3; ++i)
            Catalogue::Get<Prefab>(fmt::format("Units/Enemy/{0}/{0}.prefab", foes[i]))
                ->Instantiate(container)
                .SetLocalPosition(enemies->LocalPosition() + slots[i]);
        // Adding the container's position keeps the view tied to the arena; with z = 3 the camera
        // stands at (0, 11, -4).
        camera.GetNode().SetLocalPosition(Vec3(0, 11, -7) + container.LocalPosition());
        camera.GetNode().SetLocalEuler({48, 0, 0});
        return world;
    }

    LightManager light;
    PostProcessingManager post;
    // Created with the members, after the UiTest base and before the constructor's body, which can
    // therefore already set the lens.
    Camera& camera = Node::Create("Camera").Add<Camera>();
};

TEST_F(BiomeScene, EachBiomeFightsUnderItsOwnLightAndFog) {
    // The name picks the prefab folder and the enum picks light and fog, so the two in a pair must
    // agree. The order matters as well, because the last loop compares neighbours.
    const std::pair<const char*, BoardMapBiome> biomes[] = {
        {"Forest", BoardMapBiome::Forest},     {"Icecrown", BoardMapBiome::Icecrown},
        {"Badlands", BoardMapBiome::Badlands}, {"Morrowind", BoardMapBiome::Morrowind},
        {"Outland", BoardMapBiome::Outland},   {"Japan", BoardMapBiome::Japan}};
    std::vector<Color> middles;
    for (int i = 0; i < 6; ++i) {
        const auto& [name, biome] = biomes[i];
        SCOPED_TRACE(name);
        // Both calls come before the environment is read, so that the fog and the sky colour
        // belong to this biome and not to the one before.
        PostProcessingManager::UpdateVolume(GameSectionId::BoardCombat, biome);
        LightManager::SetGameSection(GameSectionId::BoardCombat, biome);
        const Environment& air = Environment::Current();
        // The sky is the fog, so that the far hills fade into it.
        ASSERT_TRUE(air.hasFog);
        camera.background = air.fogColor;
        // Arenas go 1, 2, 3, 4, 5 and then 1 again for the sixth biome.
        Node& world = Stage(name, 1 + i % 5);
        const Bitmap picture = Renderer::Capture(PictureSize);
        picture.SavePng(Path(testing::TempDir()) / fmt::format("vellmoor_biome_{}.png", name));
        // The far edge melts into the fog, and the arena's floor near the fighters stands out of it.
        const float far = ColorDistance(picture.Pixel(PictureSize.x / 2, 2), air.fogColor);
        EXPECT_LT(far, 0.12f);
        const Color middle = picture.Pixel(PictureSize.x / 5, PictureSize.y * 3 / 4);
        // The limit is relative to the far edge: if that differs from the fog by 0.10, the floor
        // must differ by more than 0.14.
        EXPECT_GT(ColorDistance(middle, air.fogColor), far + 0.04f);
        middles.push_back(middle);
        // Left in place, this fight would also be in the next biome's picture.
        world.Destroy();
        Frame();
    }
    // Each biome's ground looks different from the one before.
    for (std::size_t i = 1; i < middles.size(); ++i)
        EXPECT_GT(ColorDistance(middles[i], middles[i - 1]), 0.08f) << i;
}

TEST_F(BiomeScene, TheCastleHubShowsEveryBuildingAtItsTopLevelOnItsLot) {
    LightManager::SetGameSection(GameSectionId::Castle, BoardMapBiome::Forest);
    PostProcessingManager::UpdateVolume(GameSectionId::Castle, BoardMapBiome::Forest);
    // At 45 degrees the middle of the view meets the ground 16 units ahead, at z = 6.
    camera.GetNode().SetLocalPosition({0, 16, -10});
    camera.GetNode().SetLocalEuler({45, 0, 0});
    Catalogue::Get<Prefab>("Objects/Castle/HubBgPrefab.prefab")->Instantiate();
    Node& hub = Catalogue::Get<Prefab>("Objects/Castle/HubPrefab.prefab")->Instantiate();
    // Taken with the background and the hub in place but no buildings, so later differences come
    // from the buildings alone.
    const Bitmap bare = Renderer::Capture(PictureSize);
    int shown = 0;
    for (Node* area : hub.Children()) {
        const std::string kind = ModelProperties::Of(*area).Text("kind");
        // Children without a kind are not lots; the checking loop below skips them by the same
        // test.
        if (kind.empty())
            continue;
        SCOPED_TRACE(kind);
        Node& building = Catalogue::Get<Prefab>("Objects/Castle/Buildings/" + kind + ".prefab")->Instantiate(*area);
        // The game shows the variant of the building's level; the top one is the tallest.
        Node* top = nullptr;
        // The walk ends at the first missing number, so the variants must be numbered from Level0
        // without gaps. With Level0 to Level3, top ends as Level3.
        for (int level = 0; Node* variant = building.Find("Level" + std::to_string(level)); ++level)
            top = variant;
        ASSERT_NE(top, nullptr);
        top->SetActive(true);
        ++shown;
    }
    // Also keeps the loop below from passing with nothing to check.
    EXPECT_EQ(shown, 7);
    const Bitmap built = Renderer::Capture(PictureSize);
    built.SavePng(Path(testing::TempDir()) / "vellmoor_castle_hub.png");
    // Each building stands where its lot is, in view.
    for (Node* area : hub.Children()) {
        if (ModelProperties::Of(*area).Text("kind").empty())
            continue;
        // Aims half a unit above the lot's origin, to hit the building's body and not the ground
        // it stands on.
        const Vec3 point = camera.WorldToViewportPoint(area->Position() + Vec3(0, 0.5f, 0));
        // Being strictly inside the view also keeps the pixel indices below within the bitmap, so
        // this must stop the test before they are used.
        ASSERT_TRUE(point.x > 0 && point.x < 1 && point.y > 0 && point.y < 1) << area->Name();
        const int x = static_cast<int>(point.x * PictureSize.x);
        // Viewport y grows upward and bitmap rows grow downward: y = 0.25 becomes row 0.75 * 480 =
        // 360.
        const int y = static_cast<int>((1 - point.y) * PictureSize.y);
        EXPECT_GT(ColorDistance(built.Pixel(x, y), bare.Pixel(x, y)), 0.05f) << area->Name();
    }
}

TEST_F(BiomeScene, ARegionMapShowsItsRoadWithALevelOnEachPoint) {
    LightManager::SetGameSection(GameSectionId::Region, BoardMapBiome::Icecrown);
    PostProcessingManager::UpdateVolume(GameSectionId::Region, BoardMapBiome::Icecrown);
    camera.background = Environment::Current().fogColor;
    camera.GetNode().SetLocalPosition({0, 16, -10});
    // The middle of the view meets the ground about 16 / tan(55°) = 11.2 ahead, near z = 1.2,
    // close to the current level.
    camera.GetNode().SetLocalEuler({55, 0, 0});
    Catalogue::Get<Prefab>("Objects/Biomes/Background/IcecrownBackground.prefab")->Instantiate();
    Node& map = Catalogue::Get<Prefab>("Objects/RegionMaps/RegionMap3.prefab")->Instantiate();
    // The map is dragged so that the current level stands at z 0.
    map.SetPosition({0, 0, -map.Find("Point4")->Position().z});
    // Captured after the map has moved, since a later shift would change pixels everywhere and
    // hide what the points add.
    const Bitmap bare = Renderer::Capture(PictureSize);
    std::vector<Node*> points;
    for (int i = 1; Node* anchor = map.Find(fmt::format("Point{}", i)); ++i) {
        Node& point = Catalogue::Get<Prefab>("Objects/RegionBase/RegionPointPrefab.prefab")->Instantiate(*anchor);
        // The current level: its portal is open and its light stands over it.
        if (i == 4) {
            point.Find("Point")->SetActive(true);
            point.Find("PointPortal")->SetActive(true);
            point.Find("PointGlow")->SetActive(true);
        }
        points.push_back(anchor);
    }
    // The loop above stops at the first missing anchor, so the count also shows that Point1 to
    // Point12 have no gap.
    ASSERT_EQ(points.size(), 12u);
    for (int i = 1; Node* anchor = map.Find(fmt::format("Chest{}", i)); ++i)
        Catalogue::Get<Prefab>("Objects/RegionBase/RegionChestPrefab.prefab")->Instantiate(*anchor);
    const Bitmap picture = Renderer::Capture(PictureSize);
    picture.SavePng(Path(testing::TempDir()) / "vellmoor_region_map.png");
    int seen = 0;
    for (const Node* anchor : points) {
        const Vec3 at = camera.WorldToViewportPoint(anchor->Position() + Vec3(0, 0.15f, 0));
        // Unlike the hub's lots, points may lie outside the view, as the map is longer than the
        // screen. They are skipped before their pixels are read.
        if (at.x <= 0 || at.x >= 1 || at.y <= 0 || at.y >= 1)
            continue;
        ++seen;
        const int x = static_cast<int>(at.x * PictureSize.x);
        const int y = static_cast<int>((1 - at.y) * PictureSize.y);
        EXPECT_GT(ColorDistance(picture.Pixel(x, y), bare.Pixel(x, y)), 0.05f) << anchor->Name();
    }
    // A screen shows a few levels at a time, the current one among them.
    EXPECT_GE(seen, 4);
}

TEST_F(BiomeScene, TheBarracksFramesTheHeroInItsTent) {
    LightManager::SetGameSection(GameSectionId::Barracks, BoardMapBiome::Forest);
    PostProcessingManager::UpdateVolume(GameSectionId::Barracks, BoardMapBiome::Forest);
    camera.GetNode().SetLocalPosition({0, 1.4f, -5});
    // Tilted 10 degrees down from height 1.4, the centre ray drops about 0.88 over 5 units and
    // passes the hero's origin about 0.5 above it. That is where the last check samples.
    camera.GetNode().SetLocalEuler({10, 0, 0});
    Catalogue::Get<Prefab>("Objects/Castle/BarracksBackground.prefab")->Instantiate();
    // Serves twice: against the background colour to show the tent, and against the second picture
    // to show the hero.
    const Bitmap bare = Renderer::Capture(PictureSize);
    Catalogue::Get<Prefab>("Units/Player/hr_mage/hr_mage.prefab")->Instantiate();
    const Bitmap picture = Renderer::Capture(PictureSize);
    picture.SavePng(Path(testing::TempDir()) / "vellmoor_barracks.png");
    // The tent fills the view behind the hero, who stands in the middle of it.
    EXPECT_GT(ColorDistance(bare.Pixel(PictureSize.x / 2, PictureSize.y / 4), camera.background), 0.1f);
    EXPECT_GT(ColorDistance(picture.Pixel(PictureSize.x / 2, PictureSize.y / 2),
                            bare.Pixel(PictureSize.x / 2, PictureSize.y / 2)),
              0.05f);
}

} // namespace
} // namespace vm::test
