/*
 * Exercises the region map's road and the dialogs reached from it: the level dialog, the list of
 * regions, the energy refill, the hub and the settings. A test usually launches the game, sets the
 * progress, and only then shows the map, because the map chooses its region and level as it opens.
 * Levels are opened by a tap on their point or directly through EnterLevelDialog::Open, and
 * results are read from named nodes. User progress, the remembered view in Navigation, the
 * tutorial flag and the stack of dialogs are shared state, so the order of the steps within a test
 * matters.
 */
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/screen.h"
#include "engine/script/legibility.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/theme.h"
#include "game/menu/hud_buttons.h"
#include "game/screens/hub/hub_dialog.h"
#include "game/screens/hub/hub_panels.h"
#include "game/screens/region/enter_level_dialog.h"
#include "game/screens/region/get_energy_dialog.h"
#include "game/screens/region/region_map.h"
#include "game/screens/region/regions_dialog.h"
#include "game/settings/settings_dialog.h"
#include "game/ui/dialogs.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/widgets/reward_prefab.h"
#include "game_launch_fixture.h"
#include "kit/lang.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/model/navigation.h"
#include "rules/model/user_env.h"

#include <set>

namespace vm::game {
namespace {

/// The region map's road over a launched game.
class RegionMapTest : public GameLaunchTest {
protected:
    // Waits for both the section and its RegionRoad node, since the tests read level points that
    // hang on the road. The short Play afterwards lets the view settle before positions are
    // measured.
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
        // The call's result is dropped, so the end of the switch is recognised by the section id
        // alone.
        GameEnv::ShowCastle().Forget();
        if (!PlayUntil([] { return GameEnv::GetCurrentSectionId() == GameSectionId::Castle; }))
            throw std::runtime_error("the castle did not show");
        Play(0.5);
    }
    // The number is the level's id in the whole campaign, not its place within the region, and the
    // search starts at the scene's root.
    static Node& Level(int mapId) { return Named(Scene::Root(), fmt::format("Level{}", mapId)); }
    // A part that is missing and a part that is hidden both count as not shown, so a point does
    // not need to own the parts of the other look.
    static bool Shown(const Node& point, const char* part) {
        const Node* node = point.Find(part);
        return node && node->IsActiveInHierarchy();
    }
    // The map id is the level the player has reached, so a test that needs level n already won
    // sets n + 1. Each difficulty keeps its own progress, and CurrentDifficulty is left alone.
    static void SetProgress(CombatDifficulty difficulty, int mapId) {
        GameEnv::UserEnv().GetProgress(difficulty).SetMapId(mapId);
    }
    /// Every cell of the level walked, as a player who cleared the whole board.
    static void ClearBoard(int mapId) {
        // The level must have a board in the configuration, since the result is dereferenced.
        // Cells are completed for Normal only.
        const VOBoardMap& map = *Conf::GetBoardMap(mapId);
        for (const VOBoardCell& cell : map.Cells)
            GameEnv::UserEnv().TryCompleteCell(map, CombatDifficulty::Normal, cell.PosX, cell.PosY);
    }
    // Opens the level as a tap on its point would. The returned reference is good only while that
    // dialog stays open.
    static EnterLevelDialog& OpenLevel(RegionMap& map, int mapId) {
        map.OnClickPoint(mapId);
        Play(1);
        EnterLevelDialog* dialog = Dialogs::FindDialog<EnterLevelDialog>();
        if (!dialog)
            throw std::runtime_error(fmt::format("level {} did not open", mapId));
        return *dialog;
    }
    static PushButton& Button(const EnterLevelDialog& dialog, const std::string& name) {
        return *Named(dialog.GetNode(), name).Get<PushButton>();
    }
    // Unlike the overload for a point, this one goes through Named, which returns a reference, so
    // the node is expected to exist even when it is hidden.
    static bool Shown(const EnterLevelDialog& dialog, const std::string& name) {
        return Named(dialog.GetNode(), name).IsActiveInHierarchy();
    }
};

TEST_F(RegionMapTest, LevelsUpToTheCurrentOneHaveTheirPortalTheCurrentOneItsGlowAndTheLastItsOwnLook) {
    Launch();
    const VORegion& region = *Conf::GetRegion(2);
    ASSERT_GE(region.MapIds.size(), 3u);
    // With at least three levels, the second is neither the first nor the last. The loop therefore
    // meets a passed level, the current one and one still ahead.
    const int current = region.MapIds[1];
    SetProgress(CombatDifficulty::Normal, current);
    ShowMap();
    for (const int mapId : region.MapIds) {
        const Node& point = Level(mapId);
        // The last level uses the Final parts in place of the ordinary ones. With levels 4, 5 and
        // 6 and the current one at 5, for example, 4 has a portal, 5 a portal and a glow, and 6
        // its final look with neither.
        const bool last = mapId == region.MapIds.back();
        const char* portal = last ? "FinalPointPortal" : "PointPortal";
        const char* glow = last ? "FinalPointGlow" : "PointGlow";
        EXPECT_EQ(Shown(point, "Point"), !last) << mapId;
        EXPECT_EQ(Shown(point, "FinalPoint"), last) << mapId;
        EXPECT_EQ(Shown(point, portal), mapId <= current) << mapId;
        EXPECT_EQ(Shown(point, glow), mapId == current) << mapId;
        // The portal of the other look must stay out of sight on every point, whatever the
        // progress.
        EXPECT_FALSE(Shown(point, last ? "PointPortal" : "FinalPointPortal")) << mapId;
    }
}

TEST_F(RegionMapTest, TheMapOpensOnTheCurrentLevelAndDragsStopAtEitherWall) {
    Launch();
    const VORegion& region = *Conf::GetRegion(2);
    // A level from the middle leaves road on both sides, so neither wall can account for the
    // opening position.
    const int current = region.MapIds[region.MapIds.size() / 2];
    SetProgress(CombatDifficulty::Normal, current);
    RegionMap& map = ShowMap();
    // The road moves and the view stays, so the level in front is the one whose world z is 0.
    EXPECT_NEAR(Level(current).Position().z, 0, 1e-3);
    // The walls stand at the first and the last level: past either, that level stays in front.
    map.Drag(1e6f);
    EXPECT_NEAR(Level(region.MapIds.front()).Position().z, 0, 1e-3);
    // Kept to show the direction: the scroll value falls as the view moves on to later levels.
    const float first = map.Scroll();
    map.Drag(-1e6f);
    EXPECT_NEAR(Level(region.MapIds.back()).Position().z, 0, 1e-3);
    EXPECT_LT(map.Scroll(), first);
    // One more small drag at the wall must change nothing; the stop has to hold for ordinary steps
    // as well as for one huge jump.
    map.Drag(-1);
    EXPECT_NEAR(Level(region.MapIds.back()).Position().z, 0, 1e-3);

    // A region the progress is past opens on its last level.
    map.ShowRegionOf(1, CombatDifficulty::Normal);
    EXPECT_NEAR(Level(Conf::GetRegion(1)->MapIds.back()).Position().z, 0, 1e-3);
}

TEST_F(RegionMapTest, TheGroundFillsTheViewToItsBottomEdgeAtEveryLevelOfEveryRegion) {
    Launch();
    // The progress stands at the very last level, so none of the regions visited below lies ahead
    // of the player.
    SetProgress(CombatDifficulty::Normal, Conf::RegionsList.back().MapIds.back());
    RegionMap& map = ShowMap();
    // Whether the ray through a point of the screen's bottom edge meets the ground's top within its extent.
    const auto groundUnder = [](float across) {
        // The bounds are read again on each call, because the ground moves with the drag and
        // changes with the region.
        const Bounds extent = WorldBoundsOf(Named(Named(Scene::Root(), "RegionRoad"), "Ground"));
        // Height 0 is the bottom edge of the screen, and across runs from 0 at the left corner to
        // 1 at the right one.
        const Ray ray = Require(Camera::Main(), "the camera").ScreenPointToRay({across * Screen::Width(), 0});
        // A ray that runs level or upwards cannot come down onto the ground. Leaving here also
        // keeps the division below away from zero.
        if (ray.direction.y >= 0)
            return false;
        // Scales the ray so that it ends at the height of the ground's top. From a height of 10
        // with the top at 0 and a direction of -0.5, the factor is (0 - 10) / -0.5 = 20.
        const Vec3 hit = ray.origin + ray.direction * ((extent.max.y - ray.origin.y) / ray.direction.y);
        return hit.x >= extent.min.x && hit.x <= extent.max.x && hit.z >= extent.min.z && hit.z <= extent.max.z;
    };
    // From a phone's widest shape to its tallest.
    for (const Vec2i size : {Vec2i(540, 960), Vec2i(540, 1260)}) {
        // The size is set before the region is shown, and a frame runs after that, so the road and
        // the camera are measured in the new shape.
        Screen::SetSize(size);
        for (const VORegion& region : Conf::RegionsList) {
            map.ShowRegionOf(region.RegionId, CombatDifficulty::Normal);
            Frame();
            for (const int mapId : region.MapIds) {
                // Moves the road by exactly the level's distance from the front: a level at z = 12
                // takes a drag of -12 and ends at 0.
                map.Drag(-Level(mapId).Position().z);
                for (const float across : {0.f, 0.5f, 1.f})
                    EXPECT_TRUE(groundUnder(across))
                        << "region " << region.RegionId << ", level " << mapId << ", " << size.x << "x" << size.y;
            }
        }
    }
}

TEST_F(RegionMapTest, ComingBackShowsTheRegionAndScrollLeftForTheSameDifficultyOnly) {
    Launch();
    const VORegion& second = *Conf::GetRegion(2);
    // Normal ends on region 2's last level and Hard on its first, so each difficulty has a
    // progress of its own to open at.
    SetProgress(CombatDifficulty::Normal, second.MapIds.back());
    SetProgress(CombatDifficulty::Hard, second.MapIds.front());
    RegionMap& map = ShowMap();
    EXPECT_EQ(map.RegionId(), 2);
    map.ChangeRegion(-1);
    map.Drag(-1.5f);
    // Copied before leaving, because Scroll() answers 0 once the road is gone.
    const float scroll = map.Scroll();
    Leave();
    // With no road shown there is nothing to scroll.
    EXPECT_EQ(map.Scroll(), 0);
    // Setting a scroll without a road must have no effect, neither on the value read back nor on
    // the view remembered for the return.
    map.SetScroll(3);
    EXPECT_EQ(map.Scroll(), 0);

    RegionMap& again = ShowMap();
    // The progress is in region 2, so region 1 can only come from the remembered view.
    EXPECT_EQ(again.RegionId(), 1);
    EXPECT_FLOAT_EQ(again.Scroll(), scroll);
    Leave();

    // Another difficulty opens at its own progress.
    GameEnv::UserEnv().CurrentDifficulty = CombatDifficulty::Hard;
    // The view left behind was region 1 on Normal. Hard ignores it and opens at its own progress
    // in region 2.
    EXPECT_EQ(ShowMap().RegionId(), 2);
    Leave();
    // Back on Normal, the only thing left to erase the old view is the ResetScroll below.
    GameEnv::UserEnv().CurrentDifficulty = CombatDifficulty::Normal;
    // A won fight forgets the view: the map opens at the progress again.
    GameEnv::Navigation().ResetScroll();
    RegionMap& back = ShowMap();
    EXPECT_EQ(back.RegionId(), 2);
    // Leaves a far scroll on region 2's road, which the tutorial's opening on region 1 must not
    // take over.
    back.Drag(-1e6f);
    Leave();

    // The tutorial's second level is shown on the first region, which the scroll left on another road does not move.
    SetProgress(CombatDifficulty::Normal, 2);
    GameEnv::SetActiveTutorial(TutorialFlag::StartSecondMap);
    // Region and scroll are both checked: the right region with the old scroll would put another
    // level in front.
    EXPECT_EQ(ShowMap().RegionId(), 1);
    EXPECT_NEAR(Level(2).Position().z, 0, 1e-3);
}

TEST_F(RegionMapTest, TheTutorialsHandOnTheSecondLevelLeavesItsNumberInSight) {
    Launch();
    SetProgress(CombatDifficulty::Normal, 2);
    // The flag is set before the map is shown, so that the map opens with the tutorial's hand on
    // level 2.
    GameEnv::SetActiveTutorial(TutorialFlag::StartSecondMap);
    ShowMap();
    Play(1);
    const Node& hand = Named(Scene::Root(), "TutorialTapHand");
    const Node& number = Named(Scene::Root(), "LevelNumber2");
    ASSERT_TRUE(hand.IsActiveInHierarchy());
    // Both rectangles are taken in world space, which makes them comparable although the hand and
    // the number are found separately. A failure prints their corners.
    const Rect handRect = hand.WorldRect();
    const Rect numberRect = number.WorldRect();
    EXPECT_FALSE(handRect.Overlaps(numberRect))
        << "hand " << handRect.min.x << "," << handRect.min.y << " " << handRect.max.x << "," << handRect.max.y
        << " number " << numberRect.min.x << "," << numberRect.min.y << " " << numberRect.max.x << ","
        << numberRect.max.y;
}

TEST_F(RegionMapTest, TheTutorialsHandStepsAsideForTheSettingsAndComesBackWhenTheyClose) {
    Launch();
    SetProgress(CombatDifficulty::Normal, 2);
    GameEnv::SetActiveTutorial(TutorialFlag::StartSecondMap);
    RegionMap& map = ShowMap();
    Play(1);
    // The same node is watched from start to end, so the hand has to be hidden and shown again,
    // not destroyed and built anew.
    const Node& hand = Named(Scene::Root(), "TutorialTapHand");
    ASSERT_TRUE(hand.IsActiveInHierarchy());
    map.SettingsButton->Clicked();
    // Opening and closing are awaited by the dialog's presence, with a limit of 5, and a further
    // Play gives the hand time to react.
    ASSERT_TRUE(PlayUntil([] { return Dialogs::FindDialog<SettingsDialog>() != nullptr; }, 5));
    Play(1);
    EXPECT_FALSE(hand.IsActiveInHierarchy()) << "the hand stood over the settings";
    Dialogs::FindDialog<SettingsDialog>()->Close();
    ASSERT_TRUE(PlayUntil([] { return Dialogs::FindDialog<SettingsDialog>() == nullptr; }, 5));
    Play(1);
    EXPECT_TRUE(hand.IsActiveInHierarchy());
}

TEST_F(RegionMapTest, AQuestsHelpFromTheHubOverTheMapTurnsItToThePlayersLevelWithoutLoadingItAgain) {
    Launch();
    const VORegion& second = *Conf::GetRegion(2);
    const int current = second.MapIds[second.MapIds.size() / 2];
    SetProgress(CombatDifficulty::Normal, current);
    RegionMap& map = ShowMap();
    // Turns the map away from the player's region, so that the quest's help has a visible move to
    // make.
    map.ChangeRegion(-1);
    ASSERT_EQ(map.RegionId(), 1);
    GameEnv::ShowHub(static_cast<int>(HubButton::Type::DailyQuest), -1);
    Play(0.5);
    HubDialog* hub = Dialogs::FindDialog<HubDialog>();
    ASSERT_NE(hub, nullptr);
    // Calls the hub's handler with the code and the task directly, in place of pressing a quest's
    // button.
    hub->VarianceHandler(hub_code::HelpWithQuest, DailyQuestTask::KillEnemies);
    bool loading = false;
    // The load panel is looked for on each of 60 frames, since one that appeared briefly would be
    // missed by a single check at the end.
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        const Node* panel = Scene::Find("LoadPanel");
        loading |= panel && panel->IsActiveInHierarchy();
    }
    EXPECT_FALSE(loading);
    EXPECT_EQ(Dialogs::FindDialog<HubDialog>(), nullptr);
    // Comparing addresses shows that the section is still the very object from before, not a new
    // map that looks the same.
    EXPECT_EQ(GameEnv::CurrentSection(), &map);
    EXPECT_EQ(map.RegionId(), 2);
    EXPECT_NEAR(Level(current).Position().z, 0, 1e-3);
}

TEST_F(RegionMapTest, TheRegionToOpenOnFollowsTheProgressTheEndOfTheCampaignAndTheTutorialsSecondLevel) {
    Launch();
    // This test asks the navigation state itself which region to open and never shows the map.
    NavigationState& navigation = GameEnv::Navigation();
    // Starts with no remembered view, so the cases below depend on the progress alone.
    navigation.ResetScroll();
    struct Case {
        int progress;
        int region;
    };
    // Each row pairs a progress with the region expected for it. The last row is one past the
    // final level, the state after the campaign is won, and must give the final region.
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
    // Region 3 was just stored as the remembered view and the progress is still past the final
    // level; the tutorial must override both.
    GameEnv::SetActiveTutorial(TutorialFlag::StartSecondMap);
    EXPECT_EQ(navigation.GetLastRegionId(CombatDifficulty::Normal), 1);
}

TEST_F(RegionMapTest, AReadyLevelChestShowsItsLootWhichTheCloseControlOnlyLeavesAndPaysOnce) {
    Launch();
    // Level 2 is both passed by the progress and cleared cell by cell, which makes its chest ready
    // to be taken.
    SetProgress(CombatDifficulty::Normal, 3);
    ClearBoard(2);
    RegionMap& map = ShowMap();
    EnterLevelDialog& dialog = OpenLevel(map, 2);
    EXPECT_FALSE(dialog.ChestRewardsMode());
    Button(dialog, "ChestButton").Clicked();
    // No frame runs after the tap, so the switch to the loot must happen within the click. The
    // loot's take button then stands in for the ordinary controls.
    EXPECT_TRUE(dialog.ChestRewardsMode());
    EXPECT_TRUE(Shown(dialog, "TakeChestButton"));
    EXPECT_FALSE(Shown(dialog, "Controls"));
    // The close control first leaves the loot, and only then the dialog.
    Button(dialog, "Close").Clicked();
    Play(1);
    // Comparing addresses shows that the dialog stayed open, not that another took its place.
    ASSERT_EQ(Dialogs::FindDialog<EnterLevelDialog>(), &dialog);
    EXPECT_FALSE(dialog.ChestRewardsMode());
    EXPECT_TRUE(Shown(dialog, "Controls"));

    Button(dialog, "ChestButton").Clicked();
    Button(dialog, "TakeChestButton").Clicked();
    Play(1);
    // The state is saved per level and difficulty. Once it is Taken, the dialog returns to its
    // controls and the chest button goes dead, so no second payment can be asked for.
    EXPECT_EQ(GameEnv::UserEnv().GetLevelChestState(2, CombatDifficulty::Normal), LevelRewardChestState::Taken);
    EXPECT_FALSE(dialog.ChestRewardsMode());
    EXPECT_FALSE(Button(dialog, "ChestButton").IsInteractable());
}

TEST_F(RegionMapTest, TheLevelDialogStandsInTheMiddleOfThePhoneClearOfTheBlessingButtonLiftedOverIt) {
    Launch();
    RegionMap& map = ShowMap();
    // Both pointers are checked before the button's node is taken from them.
    ASSERT_TRUE(map.LeftPanel && map.LeftPanel->m_HudBlessingButton);
    const Node& blessing = map.LeftPanel->m_HudBlessingButton->GetNode();
    ASSERT_TRUE(blessing.IsActiveInHierarchy());
    const EnterLevelDialog& dialog = OpenLevel(map, 1);
    // The rectangles are read after the dialog has opened, so a button moved or lifted by the
    // opening is measured where it ends up.
    const Rect frame = dialog.GetNode().WorldRect();
    EXPECT_NEAR(frame.Center().x, Dialogs::Root()->WorldRect().Center().x, 1);
    EXPECT_FALSE(frame.Overlaps(blessing.WorldRect()));
}

TEST_F(RegionMapTest, EveryLevelsDialogHasOneWidthAndItsRibbonKeepsInsideTheFrameClearOfTheCloseButton) {
    Launch();
    // Levels 4 and 5 both lie behind a progress of 6, so each can be opened from its point.
    SetProgress(CombatDifficulty::Normal, 6);
    RegionMap& map = ShowMap();
    std::vector<float> widths;
    // A level of one row of rewards and one of two, which stands taller.
    for (const int level : {5, 4}) {
        const EnterLevelDialog& dialog = OpenLevel(map, level);
        const Rect frame = Named(dialog.GetNode(), "Frame").WorldRect();
        const Rect ribbon = Named(dialog.GetNode(), "TitleRibbon").WorldRect();
        widths.push_back(frame.Width());
        EXPECT_GE(ribbon.min.x, frame.min.x) << level;
        EXPECT_LE(ribbon.max.x, frame.max.x) << level;
        // The ribbon may reach up to the frame's sides, but it must leave the close button free.
        EXPECT_FALSE(ribbon.Overlaps(Named(dialog.GetNode(), "Close").WorldRect())) << level;
        // Each dialog is closed before the next level is opened, since OpenLevel finds its dialog
        // by type and could otherwise return the old one.
        Dialogs::FindDialog<EnterLevelDialog>()->Close();
        Play(1);
    }
    // Compared exactly, with no tolerance: the taller dialog must not differ in width at all.
    EXPECT_EQ(widths[0], widths[1]);
}

TEST_F(RegionMapTest, EveryRegionsNameReadsAtOneSizeAndALockedRegionStaysInSight) {
    Launch();
    RegionMap& map = ShowMap();
    map.ShowRegionsDialog();
    Play(1);
    RegionsDialog* dialog = Dialogs::FindDialog<RegionsDialog>();
    ASSERT_NE(dialog, nullptr);
    // A set keeps one entry for each distinct size, so a single entry at the end means that all
    // names agree.
    std::set<float> sizes;
    int locked = 0;
    for (TextLabel* name : dialog->GetNode().GetAllInChildren<TextLabel>(false)) {
        if (name->GetNode().Name() != "RegionCellName")
            continue;
        // Takes the size the text was laid out with, which shows whether a long name was shrunk to
        // fit.
        sizes.insert(name->Lines().fontSize);
        // The cell is three levels above its name, so a change in the nesting between them has to
        // be followed here.
        const Node& cell = *name->GetNode().Parent()->Parent()->Parent();
        if (Named(cell, "RegionLocked").IsActiveInHierarchy()) {
            ++locked;
            // The shade lies under the name, not over it.
            EXPECT_LT(Named(cell, "RegionLocked").SiblingIndex(), Named(cell, "RegionBody").SiblingIndex());
        }
    }
    EXPECT_EQ(sizes.size(), 1u) << "from " << *sizes.begin() << " to " << *sizes.rbegin();
    EXPECT_GE(*sizes.begin(), ui::theme::Outlined.size);
    // Without a locked region the order of shade and name would never have been checked.
    EXPECT_GT(locked, 0);
}

TEST_F(RegionMapTest, AClosedRegionSaysWhatOpensItAndAChestNotYetEarnedWhatItNeeds) {
    Launch();
    RegionMap& map = ShowMap();
    map.ShowRegionsDialog();
    Play(1);
    RegionsDialog* dialog = Dialogs::FindDialog<RegionsDialog>();
    ASSERT_NE(dialog, nullptr);
    // Returns the text that flies up after a tap, or an empty string when none appears, so a
    // silent refusal fails as a text mismatch.
    const auto flightAfter = [](const std::function<void()>& tap) {
        // Clears texts left by earlier taps, so the one found afterwards belongs to this tap.
        // Destroy must take a node out of Find's reach at once for the loop to end.
        while (Node* old = Scene::Find("FlightText"))
            old->Destroy();
        Play(0.1);
        tap();
        Play(0.1);
        const Node* text = Scene::Find("FlightText");
        return text ? text->GetInChildren<TextLabel>()->GetText() : std::string();
    };
    // The expected texts are the English ones and carry the levels from the configuration, so a
    // change to the wording or to where a region begins shows up here.
    const std::vector<std::pair<std::string, std::string>> closed{
        {"RegionCell2", "This region opens once you win level 3"},
        {"RegionCell3", "This region opens once you win level 15"},
        {"FakeRegionCell1", "This region is still to come"}};
    for (const auto& [cell, text] : closed) {
        RegionView& view = *Named(dialog->GetNode(), cell).Get<RegionView>();
        // An opened region would answer the tap differently, so the cell is first confirmed to be
        // closed.
        ASSERT_FALSE(view.Data().IsOpened) << cell;
        EXPECT_EQ(flightAfter([&] { dialog->RegionClicked(view); }), text) << cell;
    }
    // The shown region's chest takes a finger through the rim of its card, and shows its prize and under the title
    // what opens it.
    const Node& shown = Named(dialog->GetNode(), "RegionCell1");
    ASSERT_TRUE(Named(shown, "RegionSelected").IsActiveInHierarchy());
    const Vec2 chest = Named(shown, "RegionChest").WorldRect().Center();
    // Goes through real input at the chest's centre, not through the button's own signal, so
    // anything lying over the chest would catch the finger. The frame in between lets the press be
    // seen before the release.
    Input::PointerDown(chest);
    Frame();
    Input::PointerUp(chest);
    Play(1);
    ShopRewardsDialog* prize = Dialogs::FindDialog<ShopRewardsDialog>();
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(Named(prize->GetNode(), "TitleBelow").Get<TextLabel>()->GetText(),
              "Clear every level of the region whole to open its chest");
}

TEST_F(RegionMapTest, TheUnfoldedSwitchTakesTheEnergysPlaceForItsNamesWhichKeepTheirSizeOnTheSmallerButtons) {
    Launch();
    RegionMap& map = ShowMap();
    const Node& energy = Named(map.GetNode(), "EnergyBlock");
    // The block must be visible beforehand, or its absence after the tap would prove nothing.
    ASSERT_TRUE(energy.IsActiveInHierarchy());
    // Tapping the difficulty in use unfolds the switch with all three names.
    Named(map.GetNode(), "DifficultyNormal").Get<PushButton>()->Clicked();
    Play(1);
    EXPECT_FALSE(energy.IsActiveInHierarchy());
    // Each name's letters, as wide as they are drawn, around the middle of its button.
    std::vector<Rect> names;
    for (const char* button : {"DifficultyNormal", "DifficultyHard", "DifficultyHeroic"}) {
        Node& caption = *Named(map.GetNode(), button).Find("Caption");
        TextLabel& name = *caption.Get<TextLabel>();
        // A label without a size on screen counts as 0 and fails, the same as one that is too
        // small to read.
        EXPECT_GE(script::ScreenFontSize(name).value_or(0), ui::theme::LeastWordSize) << button;
        const Rect place = caption.WorldRect();
        // Converts the laid-out width into world units by the caption's scale and halves it. Text
        // 80 wide in a caption of size 100 that is drawn 50 wide gives 80 * 50 / 100 / 2 = 20 to
        // each side.
        const float half = name.Lines().extent.x * place.Width() / caption.Size().x / 2;
        const Rect letters{{place.Center().x - half, place.min.y}, {place.Center().x + half, place.max.y}};
        // Each name is compared with those before it, so every pair is checked once.
        for (const Rect& other : names)
            EXPECT_FALSE(letters.Overlaps(other)) << button << " runs into its neighbour";
        names.push_back(letters);
    }
    // The energy block has to come back when the switch is folded by a tap on its background.
    Named(map.GetNode(), "CloseDifficultySelectorBgButton").Get<PushButton>()->Clicked();
    Play(1);
    EXPECT_TRUE(energy.IsActiveInHierarchy());
}

TEST_F(RegionMapTest, ATapBesideTheLevelDialogLeavesTheLootThenClosesButNotUnderAnotherDialog) {
    Launch();
    SetProgress(CombatDifficulty::Normal, 3);
    ClearBoard(2);
    RegionMap& map = ShowMap();
    EnterLevelDialog& dialog = OpenLevel(map, 2);
    // The background belongs to the dialogs' root and not to the level dialog, so the same button
    // is pressed under each state below.
    PushButton& beside = *Named(*Dialogs::Root(), "DialogBg").Get<PushButton>();
    // The hint puts another dialog on top. A tap beside it must leave the level dialog open, and
    // Back() then removes the hint before the next part.
    Button(dialog, "HintButton").Clicked();
    Play(1);
    beside.Clicked();
    Play(1);
    ASSERT_EQ(Dialogs::FindDialog<EnterLevelDialog>(), &dialog);
    Dialogs::Back();
    Play(1);

    Button(dialog, "ChestButton").Clicked();
    // The first tap beside the dialog only leaves the loot, and the next one closes the dialog.
    // The reference to the dialog must not be used after that.
    beside.Clicked();
    Play(1);
    ASSERT_EQ(Dialogs::FindDialog<EnterLevelDialog>(), &dialog);
    EXPECT_FALSE(dialog.ChestRewardsMode());
    beside.Clicked();
    Play(1);
    EXPECT_EQ(Dialogs::FindDialog<EnterLevelDialog>(), nullptr);
}

TEST_F(RegionMapTest, AWonLevelWaitingForMidnightOpensByItselfWhileItsDialogIsOpen) {
    Launch();
    // The first level of region 2, with the progress one past it and its board cleared, counts as
    // won.
    const int level = Conf::GetRegion(2)->MapIds.front();
    SetProgress(CombatDifficulty::Normal, level + 1);
    ClearBoard(level);
    RegionMap& map = ShowMap();
    EnterLevelDialog& dialog = OpenLevel(map, level);
    vm::UserEnv& user = GameEnv::UserEnv();
    // Read after the dialog has opened, because opening is what writes the time for a level won
    // without one.
    const std::optional<double> won = user.GetLevelCompletionTime(level, CombatDifficulty::Normal);
    ASSERT_TRUE(won) << "the dialog records a won level that has no record";
    EXPECT_TRUE(Shown(dialog, "ReplayTimer"));
    EXPECT_FALSE(Shown(dialog, "EnterButton"));

    // Jumps to one unit past the midnight that follows the win. If that midnight is at 86400 and
    // the clock at 80000, the step is 86400 - 80000 + 1 = 6401.
    user.ForwardTime(vm::UserEnv::NextMidnightTime(*won) - user.ServerTime(true) + 1);
    // Nothing is tapped or refreshed here; the open dialog has to notice the passed midnight by
    // itself.
    Play(2);
    EXPECT_FALSE(Shown(dialog, "ReplayTimer"));
    EXPECT_TRUE(Shown(dialog, "EnterButton"));
    // The record of the win is gone as well, so the level is open in the saved state and not only
    // on the screen.
    EXPECT_FALSE(user.GetLevelCompletionTime(level, CombatDifficulty::Normal));
    // The board is whole again.
    EXPECT_EQ(user.GetAvailableCellRewards(CombatDifficulty::Normal, level).CalcProgressByCells(), 0);
}

TEST_F(RegionMapTest, ALevelsRewardsMarkAKindOfPieceAsNotTheVeryItemItPays) {
    Launch();
    ShowMap();
    // Set after the map is shown, which is enough here because the levels are opened directly and
    // not from their points.
    SetProgress(CombatDifficulty::Normal, 10);
    // Level 2 pays a dagger and level 4 a pair of boots: their rewards show a weapon and an armour piece.
    for (const auto& [level, kind] : {std::pair{2, VOCost::Weapon}, std::pair{4, VOCost::Armor}}) {
        SCOPED_TRACE(level);
        EnterLevelDialog& dialog = *EnterLevelDialog::Open(level, CombatDifficulty::Normal);
        Play(1);
        int marked = 0;
        // The search starts at the parent of LevelRewards1, so cells standing beside that row are
        // included.
        for (RewardPrefab* cell : Named(dialog.GetNode(), "LevelRewards1").Parent()->GetAllInChildren<RewardPrefab>()) {
            // Two optionals are compared, so a cell without a kind is simply unequal and nothing
            // empty is dereferenced.
            const bool piece = cell->Kind() == std::optional<std::string>(kind);
            EXPECT_EQ(cell->m_UnnamedMark->IsActive(), piece) << cell->Kind().value_or("");
            std::string title, text;
            cell->GetHintData(title, text);
            // The mark and the last line of the hint must agree on each cell: both on the piece,
            // neither on the others.
            EXPECT_EQ(text.ends_with(Lang::GetString("lb_level_piece_hint")), piece) << text;
            marked += piece ? 1 : 0;
        }
        // The comparisons above would also pass with no piece in the list, so exactly one is
        // required.
        EXPECT_EQ(marked, 1);
        dialog.Close();
        Play(1);
    }
}

TEST_F(RegionMapTest, AClearedHardLevelsCountsStandApartAndItStaysWholeBesideItsEarnedChestOnceClearedForItsReplay) {
    Launch();
    ShowMap();
    const int level = 4;
    SetProgress(CombatDifficulty::Normal, 10);
    // Hard stands one past the level, so the level counts as won there, while Normal is well ahead
    // of it.
    SetProgress(CombatDifficulty::Hard, level + 1);
    const VOBoardMap& map = *Conf::GetBoardMap(level);
    vm::UserEnv& user = GameEnv::UserEnv();
    // Completes the board for Hard cell by cell, since ClearBoard writes to Normal only.
    for (const VOBoardCell& cell : map.Cells)
        user.TryCompleteCell(map, CombatDifficulty::Hard, cell.PosX, cell.PosY);
    EnterLevelDialog& dialog = *EnterLevelDialog::Open(level, CombatDifficulty::Hard);
    Play(1);
    // Collects the labels named "Text" in the order of the tree, which the comparison of
    // neighbours takes to be left to right.
    const auto counts = [&] {
        std::vector<TextLabel*> labels;
        for (TextLabel* label : Named(dialog.GetNode(), "CellRewards").GetAllInChildren<TextLabel>(false))
            if (label->GetNode().Name() == "Text")
                labels.push_back(label);
        return labels;
    };
    // Hard's counts, such as "2489/2489", run wider than a cell: each keeps clear of the next.
    const std::vector<TextLabel*> cleared = counts();
    ASSERT_GE(cleared.size(), 3u);
    // Measures the text itself and not the label's rectangle, because wide counts can run past the
    // rectangle.
    const auto drawn = [](TextLabel* label) { return label->GetNode().WorldBounds(label->TextBounds()); };
    for (std::size_t i = 1; i < cleared.size(); ++i)
        EXPECT_LE(drawn(cleared[i - 1]).max.x, drawn(cleared[i]).min.x)
            << cleared[i - 1]->GetText() << " runs into " << cleared[i]->GetText();
    // The outer counts have no neighbour on one side, so the panel is what limits them.
    const Rect panel = Named(dialog.GetNode(), "CellRewards").Parent()->WorldRect();
    for (TextLabel* label : cleared)
        EXPECT_TRUE(panel.Contains(drawn(label).min) && panel.Contains(drawn(label).max)) << label->GetText();
    EXPECT_EQ(Named(dialog.GetNode(), "ProgressLabel").Get<TextLabel>()->GetText(), "Progress 100%");

    // Cleared for its replay, the level stays whole beside the chest it earned, which says it is ready.
    user.ClearCompletedLevel(level, CombatDifficulty::Hard);
    // The change was made behind the open dialog, so it is told to read the level again.
    dialog.Refresh(level, CombatDifficulty::Hard);
    Play(0.5);
    // Makes sure the chest is still waiting before the dialog's words about it are judged.
    ASSERT_EQ(user.GetLevelChestState(level, CombatDifficulty::Hard), LevelRewardChestState::Available);
    EXPECT_EQ(Named(dialog.GetNode(), "ProgressLabel").Get<TextLabel>()->GetText(), "Progress 100%");
    EXPECT_EQ(Named(dialog.GetNode(), "ChestState").Get<TextLabel>()->GetText(), "The level's chest is ready");
}

TEST_F(RegionMapTest, TheLevelArrowsStopAtTheFirstTheCurrentAndTheLastLevelAndTheFirstThreeOfferNoDifficulty) {
    Launch();
    ShowMap();
    // A dialog to open with the progress on both difficulties, then whether each arrow is live and
    // whether the choice of difficulty is shown.
    struct Case {
        CombatDifficulty difficulty;
        int normal;
        int hard;
        int level;
        bool previous;
        bool next;
        bool difficulties;
    };
    const int last = Conf::FinalLevelId;
    // On Normal at 5, level 1 has nothing before it and level 5 nothing after it, while levels 1
    // and 3 offer no difficulty. Hard starts at level 4, since the first three have none, so its
    // back arrow stops there. With Normal one past the end, the last level still has no next.
    const std::vector<Case> cases{
        {CombatDifficulty::Normal, 5, 4, 1, false, true, false},
        {CombatDifficulty::Normal, 5, 4, 3, true, true, false},
        {CombatDifficulty::Normal, 5, 4, 5, true, false, true},
        {CombatDifficulty::Hard, 10, 6, 4, false, true, true},
        {CombatDifficulty::Hard, 10, 6, 6, true, false, true},
        {CombatDifficulty::Normal, last + 1, 4, last, true, false, true},
    };
    for (const Case& c : cases) {
        SetProgress(CombatDifficulty::Normal, c.normal);
        SetProgress(CombatDifficulty::Hard, c.hard);
        EnterLevelDialog& dialog = *EnterLevelDialog::Open(c.level, c.difficulty);
        // Read straight after Open with no frame between, so the arrows must be set as the dialog
        // opens.
        EXPECT_EQ(Button(dialog, "PrevLevelButton").IsInteractable(), c.previous) << c.level;
        EXPECT_EQ(Button(dialog, "NextLevelButton").IsInteractable(), c.next) << c.level;
        EXPECT_EQ(Shown(dialog, "EntryDifficulties"), c.difficulties) << c.level;
    }
    // The tutorial's player takes the level it is shown.
    SetProgress(CombatDifficulty::Normal, 2);
    GameEnv::SetActiveTutorial(TutorialFlag::StartSecondMap);
    // Confirms that the flag really puts the game into its tutorial, as the dead arrows below
    // depend on it.
    ASSERT_TRUE(GameEnv::IsTutorial());
    EnterLevelDialog& dialog = *EnterLevelDialog::Open(2, CombatDifficulty::Normal);
    EXPECT_FALSE(Button(dialog, "PrevLevelButton").IsInteractable());
    EXPECT_FALSE(Button(dialog, "NextLevelButton").IsInteractable());
}

TEST_F(RegionMapTest, TheRefillHangsBelowTheEnergyBlockStandsInTheMiddleForALevelAndOffersNoAdvertWhenFull) {
    Launch();
    RegionMap& map = ShowMap();
    vm::UserEnv& user = GameEnv::UserEnv();
    // The first half needs full energy, so a player who starts with less would make its checks
    // meaningless.
    ASSERT_GE(user.GetCost(VOCost::Energy), user.MAX_ENERGY());
    const Node& block = Named(Scene::Root(), "EnergyBlock");
    Named(block, "EnergyAddButton").Get<PushButton>()->Clicked();
    Play(1);
    GetEnergyDialog* refill = Dialogs::FindDialog<GetEnergyDialog>();
    ASSERT_NE(refill, nullptr);
    // The whole of it, title included, stands clear below the block.
    const float gap = block.WorldRect().min.y - Named(refill->GetNode(), "TitleRibbon").WorldRect().max.y;
    // World y grows upwards, so the gap runs from the block's bottom down to the top of the
    // refill's title ribbon. Above zero means that they do not touch.
    EXPECT_GT(gap, 0);
    // The gap is a tenth of the block's height: a block 100 high should leave 10, give or take 2.
    EXPECT_NEAR(gap, 0.1f * block.WorldRect().Height(), 2);
    PushButton& advert = *Named(refill->GetNode(), "AdsEnergyButton").Get<PushButton>();
    EXPECT_FALSE(advert.IsInteractable());
    // Full, it says so and counts down nothing.
    EXPECT_EQ(refill->m_FullText->GetText(), Lang::GetString("lb_energy_full"));
    EXPECT_FALSE(refill->m_TimeText->GetNode().IsActiveInHierarchy());
    // The energy is emptied while the refill is open, and the dialog must turn to its countdown
    // and its live advert without being opened again.
    user.SetCost(VOCost::Energy, 0);
    Play(1.5);
    EXPECT_TRUE(advert.IsInteractable());
    EXPECT_EQ(refill->m_FullText->GetText(), Lang::GetString("lb_energy_full_in"));
    EXPECT_TRUE(refill->m_TimeText->GetNode().IsActiveInHierarchy());
    // Closed first, so that the next refill found by type is the one the enter button opens.
    refill->Close();
    Play(1);

    // Short of the price, the level's enter button opens the refill in the middle, and the fight waits.
    EnterLevelDialog& dialog = OpenLevel(map, 1);
    // The energy is still 0 from above, which makes the level unaffordable.
    Button(dialog, "EnterButton").Clicked();
    Play(1);
    refill = Dialogs::FindDialog<GetEnergyDialog>();
    ASSERT_NE(refill, nullptr);
    // Opened for a level, the same dialog is centred in the dialogs' root and no longer hangs from
    // the energy block.
    EXPECT_NEAR(refill->GetNode().WorldRect().Center().y, Dialogs::Root()->WorldRect().Center().y, 1);
    // The section is still the map and the energy is still 0, so no fight has begun and nothing
    // was granted or spent.
    EXPECT_EQ(GameEnv::GetCurrentSectionId(), GameSectionId::Region);
    EXPECT_EQ(user.GetCost(VOCost::Energy), 0);
}

} // namespace
} // namespace vm::game
