#include "engine/scene/scene.h"
#include "game/screens/region/region_map.h"
#include "game_launch_fixture.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/model/navigation.h"
#include "rules/model/user_env.h"

namespace vm::game {
namespace {

/// The region map's road over a launched game.
class RegionMapTest : public GameLaunchTest {
protected:
    static RegionMap& ShowMap() {
        GameEnv::ShowRegion();
        const bool shown = PlayUntil([] {
            return GameEnv::CurrentSection() && GameEnv::CurrentSection()->GetSectionId() == GameSectionId::Region &&
                   Scene::Find("RegionRoad");
        });
        if (!shown)
            throw std::runtime_error("the region map did not show");
        Play(0.5);
        return *dynamic_cast<RegionMap*>(GameEnv::CurrentSection());
    }
    static void Leave() {
        GameEnv::ShowCastle().Forget();
        if (!PlayUntil([] { return GameEnv::GetCurrentSectionId() == GameSectionId::Castle; }))
            throw std::runtime_error("the castle did not show");
        Play(0.5);
    }
    static Node& Level(int mapId) { return Named(Scene::Root(), fmt::format("Level{}", mapId)); }
    static bool Shown(const Node& point, const char* part) {
        const Node* node = point.Find(part);
        return node && node->IsActiveInHierarchy();
    }
    static void SetProgress(CombatDifficulty difficulty, int mapId) {
        GameEnv::UserEnv().GetProgress(difficulty).SetMapId(mapId);
    }
};

TEST_F(RegionMapTest, LevelsUpToTheCurrentOneHaveTheirPortalTheCurrentOneItsGlowAndTheLastItsOwnLook) {
    Launch();
    const VORegion& region = *Conf::GetRegion(2);
    ASSERT_GE(region.MapIds.size(), 3u);
    const int current = region.MapIds[1];
    SetProgress(CombatDifficulty::Normal, current);
    ShowMap();
    for (const int mapId : region.MapIds) {
        const Node& point = Level(mapId);
        const bool last = mapId == region.MapIds.back();
        const char* portal = last ? "FinalPointPortal" : "PointPortal";
        const char* glow = last ? "FinalPointGlow" : "PointGlow";
        EXPECT_EQ(Shown(point, "Point"), !last) << mapId;
        EXPECT_EQ(Shown(point, "FinalPoint"), last) << mapId;
        EXPECT_EQ(Shown(point, portal), mapId <= current) << mapId;
        EXPECT_EQ(Shown(point, glow), mapId == current) << mapId;
        EXPECT_FALSE(Shown(point, last ? "PointPortal" : "FinalPointPortal")) << mapId;
    }
}

TEST_F(RegionMapTest, TheMapOpensOnTheCurrentLevelAndDragsStopAtEitherWall) {
    Launch();
    const VORegion& region = *Conf::GetRegion(2);
    const int current = region.MapIds[region.MapIds.size() / 2];
    SetProgress(CombatDifficulty::Normal, current);
    RegionMap& map = ShowMap();
    EXPECT_NEAR(Level(current).Position().z, 0, 1e-3);
    // The walls stand at the first and the last level: past either, that level stays in front.
    map.Drag(1e6f);
    EXPECT_NEAR(Level(region.MapIds.front()).Position().z, 0, 1e-3);
    const float first = map.Scroll();
    map.Drag(-1e6f);
    EXPECT_NEAR(Level(region.MapIds.back()).Position().z, 0, 1e-3);
    EXPECT_LT(map.Scroll(), first);
    map.Drag(-1);
    EXPECT_NEAR(Level(region.MapIds.back()).Position().z, 0, 1e-3);

    // A region the progress is past opens on its last level.
    map.ShowRegionOf(1, CombatDifficulty::Normal);
    EXPECT_NEAR(Level(Conf::GetRegion(1)->MapIds.back()).Position().z, 0, 1e-3);
}

TEST_F(RegionMapTest, ComingBackShowsTheRegionAndScrollLeftForTheSameDifficultyOnly) {
    Launch();
    const VORegion& second = *Conf::GetRegion(2);
    SetProgress(CombatDifficulty::Normal, second.MapIds.back());
    SetProgress(CombatDifficulty::Hard, second.MapIds.front());
    RegionMap& map = ShowMap();
    EXPECT_EQ(map.RegionId(), 2);
    map.ChangeRegion(-1);
    map.Drag(-1.5f);
    const float scroll = map.Scroll();
    Leave();

    RegionMap& again = ShowMap();
    EXPECT_EQ(again.RegionId(), 1);
    EXPECT_FLOAT_EQ(again.Scroll(), scroll);
    Leave();

    // Another difficulty opens at its own progress.
    GameEnv::UserEnv().CurrentDifficulty = CombatDifficulty::Hard;
    EXPECT_EQ(ShowMap().RegionId(), 2);
    Leave();
    GameEnv::UserEnv().CurrentDifficulty = CombatDifficulty::Normal;
    // A won fight forgets the view: the map opens at the progress again.
    GameEnv::Navigation().ResetScroll();
    EXPECT_EQ(ShowMap().RegionId(), 2);
}

TEST_F(RegionMapTest, TheRegionToOpenOnFollowsTheProgressTheEndOfTheCampaignAndTheTutorialsSecondLevel) {
    Launch();
    NavigationState& navigation = GameEnv::Navigation();
    navigation.ResetScroll();
    struct Case {
        int progress;
        int region;
    };
    const std::vector<Case> cases{
        {1, Conf::GetRegionIndexByMapIndex(1)},
        {Conf::GetRegion(2)->MapIds.front(), 2},
        {Conf::FinalLevelId, Conf::GetRegionIndexByMapIndex(Conf::FinalLevelId)},
        {Conf::FinalLevelId + 1, Conf::FinalRegionId},
    };
    for (const Case& c : cases) {
        SetProgress(CombatDifficulty::Normal, c.progress);
        EXPECT_EQ(navigation.GetLastRegionId(CombatDifficulty::Normal), c.region) << c.progress;
    }
    // The tutorial's second level lies in the first region, whatever view was left.
    navigation.Region = {.Id = 3, .Scroll = 0, .Difficulty = CombatDifficulty::Normal};
    GameEnv::SetActiveTutorial(TutorialFlag::StartSecondMap);
    EXPECT_EQ(navigation.GetLastRegionId(CombatDifficulty::Normal), 1);
}

} // namespace
} // namespace vm::game
