/*
 * Launches the whole game on a local server and drives it as a player would, through clicks, keys,
 * fingers and static calls on GameEnv, then checks sections, dialogs, the tutorial, the forge,
 * rewards and settings. Most state is global, so a test begins with Launch, changes the model, and
 * calls Play to let tweens, tasks and layout advance before it looks. Values read with no Play in
 * between show that the change happened inside the call itself. Tests that try several window
 * shapes stop the game and reset the scene between launches, or resize the running game and open
 * the screen again.
 */
#include "base/frame_loop.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/assets/sprite.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/scroll_view.h"
#include "game/combat/fx/vfx_manager.h"
#include "game/menu/hud_buttons.h"
#include "game/menu/main_menu_panel.h"
#include "game/menu/screen_page.h"
#include "game/screens/barracks/equipment_slot.h"
#include "game/screens/blessing/blessing_dialog.h"
#include "game/screens/castle/castle_section.h"
#include "game/screens/castle/widgets/equipment_hint_panel.h"
#include "game/screens/forge/forge_dialog.h"
#include "game/screens/hub/info_dialogs.h"
#include "game/settings/debug_element.h"
#include "game/settings/lighting.h"
#include "game/settings/settings_dialog.h"
#include "game/shell/camera_manager.h"
#include "game/shell/game_env.h"
#include "game/shell/local_notifications.h"
#include "game/shell/main_object.h"
#include "game/shell/preloader.h"
#include "game/shell/preloader_intro.h"
#include "game/shell/rate_app_dialog.h"
#include "game/shell/shell.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/option_dialog.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/camera_views.h"
#include "game/ui/widgets/reward_prefab.h"
#include "kit/kit_state.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "kit/settings.h"
#include "rules/config/conf.h"
#include "rules/model/barracks_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/public_user_info_env.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/shop/shop_service.h"
#include "rules/model/user_env.h"
#include "rules/model/user_events_handler.h"
#include "rules/save/save_manager.h"

#include "game_launch_fixture.h"

namespace vm::game {
namespace {

/// A dialog whose picture is still on its way.
class WaitingDialog : public BaseDialog {
public:
    // The frame gets a close button bound to CloseBt and no content, since the loader test needs
    // just a dialog that reports its background as loading from the moment it is attached.
    ui::Element Build() { return ui::DialogFrame("lb_news", {.close = &CloseBt}, {}).Name("WaitingDialog"); }
    void OnAttached() override {
        BaseDialog::OnAttached();
        SetBgLoading(true);
    }
};

/// The whole game on its own server, launched as a player who has passed the first fight.
class ShellGameTest : public GameLaunchTest {
protected:
    // Valid after Launch, as it goes through Main::Instance.
    static MainMenuPanel& Menu() { return *Main::Instance->Menu(); }

    /// The forge, built far enough, on the panel of that button.
    ForgeDialog& OpenForge(const std::string& panel) {
        // Needs a launched game. The level is written straight into the building, and
        // InitBuildingData then brings its derived data in line with level 2. The bar's button is
        // unlocked by hand, because changing the building here does not go through the normal
        // construction steps. The two pauses let the dialog open, and then the chosen panel,
        // before the caller measures or clicks.
        const BuildingPtr building = GameEnv::CastleEnv().GetBuilding("bl_forge");
        EXPECT_NE(building, nullptr);
        building->Level = 2;
        CastleEnv::InitBuildingData(*building);
        MainMenuPanel& menu = Menu();
        menu.ButtonOf(MainMenuPanel::Screen::Forge).SetUnlock();
        menu.OnScreenClicked(MainMenuPanel::Screen::Forge);
        Play(1);
        ForgeDialog& forge = Require(Dialogs::FindDialog<ForgeDialog>(), "the forge");
        Require(Require(forge.GetNode().Find(panel), "its panel's button").GetInChildren<PushButton>(), "its button")
            .Clicked();
        Play(1);
        return forge;
    }

    // The panel's own button is named here, while its content is found under "DismantlePanel".
    ForgeDialog& OpenDismantle() { return OpenForge("DismantleButton"); }
};

// Walks one launched game through four sections in a row, so a row also proves that the section
// before it gave up its music, light and effects.
TEST_F(ShellGameTest, EachSectionBringsItsCameraMusicLightAndBar) {
    Launch();
    ASSERT_EQ(GameEnv::GetCurrentSectionId(), GameSectionId::Castle);
    struct Case {
        std::function<void()> open;
        GameSectionId section;
        CameraMode camera;
        BackgroundMusic music;
        LightMode light;
        bool bar;
        /// The death and shield effects are held.
        bool fightEffects;
    };
    // The battle row expects the Region camera: the fight opens there, and CameraManager accepts
    // Combat from Region alone. The castle comes last, so the light must return to Default and the
    // fight effects must be let go after the battle.
    const std::vector<Case> cases{
        {[] { GameEnv::ShowRegion(); }, GameSectionId::Region, CameraMode::Region, BackgroundMusic::Castle,
         LightMode::Biome, true, false},
        {[] { GameEnv::ShowBarracks(0); }, GameSectionId::Barracks, CameraMode::Barracks, BackgroundMusic::Castle,
         LightMode::Barracks, true, false},
        {[] { GameEnv::ShowBattle(); }, GameSectionId::BoardCombat, CameraMode::Region, BackgroundMusic::Combat,
         LightMode::Biome, false, true},
        {[] { GameEnv::ShowCastle().Forget(); }, GameSectionId::Castle, CameraMode::Castle, BackgroundMusic::Castle,
         LightMode::Default, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.section));
        c.open();
        // Half a second lets the switch finish; ShowCastle in particular is a task that nobody
        // awaits here.
        Play(0.5);
        EXPECT_EQ(GameEnv::GetCurrentSectionId(), c.section);
        EXPECT_EQ(CameraManager::Mode(), c.camera);
        EXPECT_EQ(SoundManager::CurrentMusic(), c.music);
        EXPECT_EQ(LightManager::Instance()->Mode(), c.light);
        EXPECT_EQ(Menu().GetNode().IsActive(), c.bar);
        EXPECT_EQ(VFXManager::IsLoaded(), c.fightEffects);
    }
    // The region's camera stands where the constants say, and its finish is the biome's.
    GameEnv::ShowRegion();
    Play(0.5);
    EXPECT_EQ(CameraManager::MainCamera()->GetNode().LocalPosition(), Conf::CameraConstants.RegionCameraPosition);
    // The addresses are compared, so the volume must hold the very profile that Choose picks for
    // the region and the current biome, not one with equal values.
    EXPECT_EQ(PostProcessingManager::Instance()->Volume().profile,
              &PostProcessingManager::Instance()->Choose(GameSectionId::Region, GameEnv::CurrentBiome()));
    EXPECT_TRUE(Menu().IsRegionMode());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.exceptions.empty()) << log.exceptions.front();
}

TEST_F(ShellGameTest, TheBarMovesBetweenCastleAndMoorsAndBackKeyFollowsIt) {
    Launch();
    // Pressed through the button's own signal, so the path from the bar to the section switch is
    // covered too.
    Menu().MainRegionButton()->Button->Clicked();
    Play(1);
    EXPECT_EQ(GameEnv::GetCurrentSectionId(), GameSectionId::Region);
    EXPECT_TRUE(Menu().IsRegionMode());
    // Back from the moors goes home; back at home asks before leaving.
    Input::KeyPressed()(Key::Escape);
    Play(1);
    EXPECT_EQ(GameEnv::GetCurrentSectionId(), GameSectionId::Castle);
    EXPECT_FALSE(Menu().IsRegionMode());
    // With a dialog already open the next Escape would close it instead of asking, so an empty
    // stack is required before going on.
    ASSERT_EQ(Dialogs::OpenCount(), 0u);
    Input::KeyPressed()(Key::Escape);
    Play(0.5);
    ASSERT_NE(Dialogs::FindDialog<OptionDialog>(), nullptr);
    // A pop-up goes first.
    Input::KeyPressed()(Key::Escape);
    Play(0.5);
    EXPECT_EQ(Dialogs::OpenCount(), 0u);
    // While a tutorial step runs the key does nothing at all.
    GameEnv::ShowSettings();
    Play(0.5);
    // The settings are opened first: without an active step Escape would close them, as it closed
    // the question above, so a dialog still standing shows that the key was ignored.
    GameEnv::SetActiveTutorial(TutorialFlag::BuildCamp);
    Input::KeyPressed()(Key::Escape);
    Play(0.5);
    EXPECT_NE(Dialogs::FindDialog<SettingsDialog>(), nullptr);
}

// A leak test. It takes six global counts, repeats a tour of dialogs, tutorial marks and sections
// a hundred times, and demands exactly the same counts at the end. Anything that is added once per
// round and not released shows up as a difference of about 100.
TEST_F(ShellGameTest, OpeningEveryDialogAndSwitchingSectionsLeavesNothingBehind) {
    Launch();
    const auto counts = [] {
        // The last entry sums the listeners of several long-lived events. Screens come and go
        // while these events stay, so a handler that is not disconnected would pile up here.
        return std::array<std::size_t, 6>{
            static_cast<std::size_t>(Scene::NodeCount()),
            Dialogs::OpenCount(),
            detail::TaskCore::SuspendedCount(),
            static_cast<std::size_t>(Tweens::ActiveCount()),
            Catalogue::LoadedCount(),
            GameEnv::CurrentSectionChanged().ListenerCount() + GameEnv::UserEnv().CostChanged.ListenerCount() +
                GameEnv::UserEventsHandler().PromoCodeFailed.ListenerCount() + Input::KeyPressed().ListenerCount() +
                GameEnv::TutorialPanel()->m_TutorialButton->Clicked.ListenerCount(),
        };
    };
    const auto print = [](const char* when, const std::array<std::size_t, 6>& c) {
        // Both sets are printed by name, because the array comparison at the end does not say
        // which count has grown.
        std::printf("%s: nodes %zu, dialogs %zu, tasks %zu, tweens %zu, assets %zu, listeners %zu\n", when, c[0], c[1],
                    c[2], c[3], c[4], c[5]);
    };
    // One round first, so that everything loaded once on demand is counted in the baseline.
    const auto round = [](int i) {
        // The tour starts and ends in the castle, so counts taken after different rounds describe
        // the same place.
        GameEnv::ShowSettings();
        Play(0.3);
        Dialogs::FindDialog<SettingsDialog>()->Close();
        Play(0.3);
        GameEnv::ShowRateApp();
        Play(0.3);
        Dialogs::FindDialog<RateAppDialog>()->Close();
        Play(0.3);
        Dialogs::ShowAlert("round");
        Play(0.3);
        // The alert is closed through CloseAllDialogs, unlike the two dialogs before it, so both
        // ways of closing are exercised.
        Dialogs::CloseAllDialogs();
        GameEnv::ShowHub(1, -1);
        Play(0.3);
        Dialogs::CloseAllDialogs();
        GameEnv::ShowGetEnergy();
        Play(0.3);
        Dialogs::CloseAllDialogs();
        const std::array<std::function<void()>, 5> rows{
            [] { GameEnv::ShowProfile(); }, [] { GameEnv::ShowNewsDialog(false); },
            [] { GameEnv::ShowCardInfoDialog(true); }, [] { GameEnv::ShowClassPassivesDialog("warrior"); },
            [] { GameEnv::ShowHeroSelectionDialog([](int, const std::any&) {}); }};
        // One of the five dialogs is shown per round, chosen by i % 5: round 7 takes row 2, the
        // card info. A hundred rounds show each of them twenty times.
        rows.at(static_cast<std::size_t>(i) % rows.size())();
        Play(0.3);
        Dialogs::CloseAllDialogs();
        // The tutorial's marks come and go with their tweens and handlers.
        TutorialPanel& tutorial = *GameEnv::TutorialPanel();
        tutorial.GetNode().SetActive(true);
        tutorial.ShowScrollScreenPosition(TutorialTapStyle::SoftSquare, Vec3(0), Vec3(100, 300, 0), Vec3(50, 150, 0),
                                          200, 200);
        // The second mark below replaces this one while it is still playing, so the scroll hint's
        // tweens must be dropped early as well.
        Play(0.2);
        tutorial.ShowTapScreen(TutorialTapStyle::Circle, Vec3(0), Vec3(10, 10, 0), 100, 100);
        tutorial.ShowTutorialButton([] {});
        Play(0.2);
        tutorial.HideTutorial();
        tutorial.GetNode().SetActive(false);
        Menu().OnScreenClicked(MainMenuPanel::Screen::Camp);
        Play(0.4);
        // Even rounds open the screen with value 0 and odd rounds the one with value 3.
        ScreenPage::Open(static_cast<MainMenuPanel::Screen>(i % 2 == 0 ? 0 : 3));
        Play(0.4);
        Menu().OnMainCastleClicked().Forget();
        Play(0.4);
        GameEnv::ShowRegion();
        Play(0.4);
        GameEnv::ShowBattle();
        Play(0.3);
        GameEnv::ShowCastle().Forget();
        // ShowCastle is not awaited, so the round waits for the switch to end; counting in the
        // middle of it would include tasks and nodes that are still on their way out.
        PlayUntil([] { return !GameEnv::IsSwitching(); }, 30);
        Play(0.4);
    };
    // Rounds 0 and 1 both run, since the screen opened depends on whether i is even or odd.
    round(0);
    round(1);
    const auto before = counts();
    print("before", before);
    const int switches = GameEnv::SwitchCount();
    for (int i = 0; i < 100; ++i)
        round(i);
    const auto after = counts();
    print("after 100 rounds", after);
    // At least four switches a round over 100 rounds. Without this the counts could also match
    // because the switches had been ignored.
    EXPECT_GE(GameEnv::SwitchCount() - switches, 400);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(log.exceptions.empty()) << log.exceptions.front();
    // A dialog that catches its own failure logs it: none may.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// Rebuilds the expected grouping from the configuration tables and compares it with the rows the
// dialog would be given.
TEST_F(ShellGameTest, TheHeroChoiceGroupsHeroesByTheirClassInTableOrder) {
    Launch();
    const std::vector<HeroSelectionDialogData> rows = GameEnv::HeroSelectionRows();
    ASSERT_FALSE(rows.empty());
    // Classes in the order the table first names them, each hero once under its own, locks as the barracks say.
    std::vector<std::string> classes, heroes;
    // A class is added when its first hero turns up. If the heroes' classes ran A, B, A, the list
    // would be A, B.
    for (const std::string& kind : Conf::HeroKindList)
        if (std::ranges::find(classes, Conf::GetHeroClass(kind)) == classes.end())
            classes.push_back(Conf::GetHeroClass(kind));
    ASSERT_EQ(rows.size(), classes.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].ClassName, classes[i]);
        // Has to be an assertion: the loop below indexes both lists with the same j.
        ASSERT_EQ(rows[i].Heroes.size(), rows[i].HeroLocks.size());
        for (std::size_t j = 0; j < rows[i].Heroes.size(); ++j) {
            EXPECT_EQ(Conf::GetHeroClass(rows[i].Heroes[j]), rows[i].ClassName);
            EXPECT_EQ(rows[i].HeroLocks[j], !GameEnv::BarracksEnv().IsUnlockedHero(rows[i].Heroes[j]));
            heroes.push_back(rows[i].Heroes[j]);
        }
    }
    std::vector<std::string> sorted = heroes, table = Conf::HeroKindList;
    std::ranges::sort(sorted);
    std::ranges::sort(table);
    // With both lists sorted, equality means that no hero is missing, repeated or unknown to the
    // table.
    EXPECT_EQ(sorted, table);
    EXPECT_TRUE(std::ranges::any_of(rows, [](const auto& row) {
        return std::ranges::find(row.HeroLocks, false) != row.HeroLocks.end();
    })) << "the player's own hero is locked";
}

// Two parcels are taken one right after the other. The first opens the pop-up, and the second must
// queue as its next page instead of opening another.
TEST_F(ShellGameTest, RewardsThatArriveWhileThePopUpIsOpenWaitForItsNextPage) {
    Launch();
    vm::UserEnv& user = GameEnv::UserEnv();
    const int crystals = user.GetCost("crystal");
    user.AddPendingRewards("mail_a", {VOCost("crystal", 5), VOCost("gold", 100)}, true,
                           PendingRewardsStorageType::Mailbox);
    user.AddPendingRewards("mail_b", {VOCost("crystal", 9)}, true, PendingRewardsStorageType::Mailbox);
    EXPECT_TRUE(GameEnv::TakePendingRewards("mail_a", PendingRewardsStorageType::Mailbox, "First"));
    EXPECT_TRUE(GameEnv::TakePendingRewards("mail_b", PendingRewardsStorageType::Mailbox, {}));
    // The parcel is used up by the call before, so a second attempt reports false and must not pay
    // again.
    EXPECT_FALSE(GameEnv::TakePendingRewards("mail_b", PendingRewardsStorageType::Mailbox, {}));
    // 5 + 9 = 14 crystals. They are credited when the parcels are taken, before the player has
    // seen or closed anything.
    EXPECT_EQ(user.GetCost("crystal"), crystals + 14);
    Play(0.5);
    ShopRewardsDialog* dialog = Dialogs::FindDialog<ShopRewardsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Dialogs::OpenCount(), 1u) << "the second parcel opened a pop-up of its own";
    // Reads the cells anew on each call, since closing a page swaps the dialog's content in place.
    const auto page = [&] {
        std::vector<std::string> kinds;
        for (RewardPrefab* cell : dialog->ShownCells())
            kinds.push_back(cell->Kind().value_or("?"));
        return kinds;
    };
    EXPECT_EQ(page(), (std::vector<std::string>{"crystal", "gold"}));
    EXPECT_EQ(dialog->m_TitleLabel->GetText(), "First");
    EXPECT_FALSE(dialog->GlowRarity().has_value());
    dialog->m_CloseButton->Clicked();
    // There is no Play after the click, so the next page must be filled in before Clicked returns.
    EXPECT_EQ(page(), (std::vector<std::string>{"crystal"}));
    // This parcel was taken without a title, so the general heading stands in its place.
    EXPECT_EQ(dialog->m_TitleLabel->GetText(), Lang::GetString("lb_you_received"));
    dialog->m_CloseButton->Clicked();
    Play(0.5);
    EXPECT_EQ(Dialogs::FindDialog<ShopRewardsDialog>(), nullptr);
}

// Checks both ends of the grid's height: a single reward still leaves room for the glow, and 21
// rewards stop at the cap and leave the close button on the screen.
TEST_F(ShellGameTest, ALongListOfRewardsScrollsAndKeepsItsButtonOnTheScreen) {
    Launch();
    std::vector<VOCost> rewards;
    for (int i = 1; i <= 21; ++i)
        rewards.emplace_back("gold", i);
    ShopRewardsDialog* dialog = GameEnv::ShowShopRewardsDialog(rewards, {});
    ASSERT_NE(dialog, nullptr);
    // The open dialog is reused with a single reward to measure the smallest grid.
    dialog->Assign({.Rewards = {{.Cost = VOCost("crystal", 3)}}});
    Play(0.5);
    EXPECT_GE(dialog->m_GridScroll->GetNode().Height(), dialog->m_Glow->GetNode().Height()) << "room for the light";
    dialog->Assign([&] {
        ShopRewardsDialogData data;
        for (const VOCost& reward : rewards)
            data.Rewards.push_back({.Cost = reward});
        return data;
    }());
    // Sizes are settled by layout during the following frames, so they are read after a pause.
    Play(0.5);
    EXPECT_EQ(dialog->ShownCells().size(), rewards.size());
    EXPECT_LE(dialog->m_GridScroll->GetNode().Height(), ShopRewardsDialog::MaxGridHeight);
    // The parent's rectangle serves as the screen area, because both rectangles are then in the
    // same world units.
    const Rect screen = dialog->GetNode().Parent()->WorldRect();
    const Rect button = dialog->m_CloseButton->GetNode().WorldRect();
    EXPECT_GE(button.min.y, screen.min.y);
    EXPECT_LE(button.max.y, screen.max.y);
}

// Runs on a 9:16 and a 3:4 window. The hand is drawn on the overlay while the building stands in
// the 3D scene, so the target has to be projected through the camera, and the result changes with
// the window's shape.
TEST_F(ShellGameTest, TheTutorialsHandPointsAtACastleBuildingOnEveryScreenShape) {
    for (const Vec2i window : {Vec2i(540, 960), Vec2i(768, 1024)}) {
        SCOPED_TRACE(window.x);
        // The size is set before Launch, so the interface and the camera are built for this window
        // from the start.
        Screen::SetSize(Vec2(window));
        Launch();
        GameEnv::SetActiveTutorial(TutorialFlag::BuildCamp);
        Play(0.5);
        TutorialPanel& tutorial = *GameEnv::TutorialPanel();
        ASSERT_TRUE(tutorial.GetNode().IsActiveInHierarchy()) << "the overlay did not come on with the step";
        auto* castle = dynamic_cast<CastleSection*>(GameEnv::CurrentSection());
        ASSERT_NE(castle, nullptr);
        const Node& camp = castle->Buildings().at(CastleEnv::BL_CAMP)->GetNode();
        // Aims 0.2 units above the building's origin; the same point is projected again below for
        // the comparison.
        const Vec3 at = camp.Position() + Vec3(0, 0.2f, 0);
        tutorial.ShowTapScreenWorldPosition(TutorialTapStyle::SoftSquare, Vec3(0), at, 0, 0);
        Play(0.5);
        const Node& hand = *tutorial.m_TutorialTapImage;
        ASSERT_TRUE(hand.IsActiveInHierarchy());
        // The fingertip is on the camp as the camera sees it, and the hand stays on the screen.
        const Vec3 seen = Camera::Main()->WorldToScreenPoint(at);
        // Allows a distance of less than two units between the hand's position and the projected
        // point, enough for rounding.
        EXPECT_LT(glm::distance(Vec2(hand.Position()), Vec2(seen)), 2.0f);
        const Rect drawn = hand.WorldRect();
        EXPECT_GE(drawn.min.x, 0);
        EXPECT_LE(drawn.max.x, static_cast<float>(Screen::Width()));
        EXPECT_GE(drawn.min.y, 0);
        // The picture is kept in the temporary directory for a person to look at; no check reads
        // it.
        Renderer::Capture(window).SavePng(Path(testing::TempDir()) /
                                          fmt::format("vellmoor_tutorial_castle_{}x{}.png", window.x, window.y));
        // Leaving the step takes the overlay away with its marks.
        GameEnv::SetInactiveTutorial(TutorialFlag::BuildCamp);
        EXPECT_FALSE(tutorial.GetNode().IsActive());
        EXPECT_FALSE(tutorial.IsHandShown());
        // The game has to be stopped and the scene emptied before the next pass launches again.
        StopGame();
        Scene::Reset();
    }
}

// Drives the castle camera by touch alone and checks the distance it ends at.
TEST_F(ShellGameTest, TwoFingersOverTheCastleZoomItsCamera) {
    Launch();
    Play(0.5);
    auto* castle = dynamic_cast<CastleSection*>(GameEnv::CurrentSection());
    ASSERT_NE(castle, nullptr);
    const float before = castle->CameraControl().cameraDistance;
    const Vec2 middle = Vec2(Screen::Size()) * 0.5f;
    // Finger 1 stays put and finger 2 moves in four equal steps. From 100 to 140 the distances
    // reported are 110, 120, 130 and 140; the camera takes the first as its start, so three steps
    // count.
    const auto pinch = [&](float from, float to) {
        Input::FingerDown(1, middle - Vec2(from / 2, 0));
        Input::FingerDown(2, middle + Vec2(from / 2, 0));
        for (int step = 1; step <= 4; ++step)
            Input::FingerMove(2, middle + Vec2(from / 2 + (to - from) * static_cast<float>(step) / 4, 0));
        Input::FingerUp(2);
        Input::FingerUp(1);
    };
    // Each move spreads the fingers by 10 units and brings the camera 0.1 closer; the first only sets where it starts.
    pinch(100, 140);
    const float closer = castle->CameraControl().cameraDistance;
    // Three counted steps of 0.1 make 0.3, multiplied by the control's scale. Had the first move
    // counted as well, the change would be 0.4.
    EXPECT_NEAR(closer, before - 0.3f * castle->CameraControl().distanceScale, 1e-3f);
    // A new pinch starts from its own first distance, and closing the fingers takes the camera back.
    pinch(300, 260);
    // From 300 to 260 three steps count the other way and cancel the first pinch. If the old
    // distance of 140 were carried over, the jump to 290 would be taken for a wide spread.
    EXPECT_NEAR(castle->CameraControl().cameraDistance, before, 1e-3f);
}

// Resizes one running game instead of launching anew, so the forge page must also lay itself out
// afresh for each window.
TEST_F(ShellGameTest, TheForgingPageSpreadsOverATallPhoneWithWhatComesOutAtItsSize) {
    Launch();
    for (const Vec2 size : {Vec2(540, 1200), Vec2(540, 960), Vec2(720, 1280)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        Screen::SetSize(size);
        Play(0.5);
        const ForgeDialog& forge = OpenForge("ForgingButton");
        // World y grows upwards here: max.y is the top edge of a part and min.y its bottom edge.
        const Rect page = Named(forge.GetNode(), "ForgingPanel").WorldRect();
        const Rect types = Named(forge.GetNode(), "ForgeTypeSection").WorldRect();
        const Rect rarities = Named(forge.GetNode(), "ForgeRaritySection").WorldRect();
        const Rect cell = Named(forge.GetNode(), "ForgeResult").WorldRect();
        const Rect panel = Named(forge.GetNode(), "ForgeResultPanel").WorldRect();
        const Rect button = Named(forge.GetNode(), "ForgeItemButton").WorldRect();
        // One unit of slack, here and in the next check, absorbs rounding in the layout.
        EXPECT_GE(button.min.y, page.min.y - 1) << "the forge button stays on its page";
        EXPECT_LE(types.max.y, page.max.y + 1);
        // The panel holds the result cell and its words, and no bare height under or over them.
        EXPECT_LE(panel.Size().y, cell.Size().y + 2 * ui::theme::Gap + 40) << panel.Size().y;
        EXPECT_GE(cell.Size().x, 150) << "the result cell shrank";
        // What height is left over is shared alike over the choices, between the parts and under the button, so
        // that no band stands out bare.
        const float above = page.max.y - types.max.y;
        const float between = types.min.y - rarities.max.y;
        const float below = button.min.y - page.min.y;
        // The gaps need not be equal, just less than 60 units apart. Gaps of 50 and 90 would pass,
        // and gaps of 20 and 90 would fail.
        EXPECT_LT(std::abs(above - below), 60) << above << " above, " << below << " below";
        EXPECT_LT(std::abs(above - between), 60) << above << " above, " << between << " between";
    }
}

// Follows the tutorial's hand through three picks: there must be exactly one hand at a time, and
// pressing where it points must add a dagger.
TEST_F(ShellGameTest, TheFusionTutorialsHandIsOnTheNextDaggerToPickAlone) {
    Launch();
    // Four daggers for three picks, so a spare is left in the list, and a hand that stayed on it
    // or doubled up would be seen.
    for (int i = 0; i < 4; ++i)
        GameEnv::BarracksEnv().GrantEquipment("wp_dagger");
    // A player who has just reached the step, as the scripts' tutorial_from leaves one.
    vm::UserEnv& user = GameEnv::UserEnv();
    using Bits = std::underlying_type_t<TutorialFlag>;
    // Subtracting 1 from a single-bit flag sets all the bits below it. Were the flag 8, 8 - 1 = 7
    // would keep the steps 1, 2 and 4. The mask with the defined flags drops bits that belong to
    // no step, and UseFusion itself stays open.
    user.TutorialFlags = static_cast<TutorialFlag>(static_cast<Bits>(GameEnv::GetAllDefinedTutorialFlags()) &
                                                   (static_cast<Bits>(TutorialFlag::UseFusion) - 1));
    // Clears a step that may still be running from the launch, so UseFusion starts from a clean
    // slate.
    user.ActiveTutorial = TutorialFlag::None;
    GameEnv::SetActiveTutorial(TutorialFlag::UseFusion);
    ForgeDialog& forge = OpenForge("FusionButton");
    ASSERT_EQ(forge.Shown(), ForgeDialog::Panel::Fusion);
    for (std::size_t picked = 0; picked < 3; ++picked) {
        std::vector<EquipmentSlot*> hands;
        // The slots are gathered again on each pass, since the hand moves after a pick.
        for (EquipmentSlot* slot : Named(forge.GetNode(), "FusionPanel").GetAllInChildren<EquipmentSlot>(false))
            if (slot->IsTutorialTapShown())
                hands.push_back(slot);
        ASSERT_EQ(hands.size(), 1u) << "hands with " << picked << " picked";
        const Vec2 at = hands.front()->GetNode().WorldRect().Center();
        // Pressed through the input system at the slot's centre, not through the slot's handler,
        // so the place the hand shows must really take the press. The frame in between separates
        // down from up.
        Input::PointerDown(at);
        Frame();
        Input::PointerUp(at);
        Play(0.3);
        // The count must grow by exactly one per press; a press that undid an earlier pick would
        // lower it.
        ASSERT_EQ(forge.FusePicks().size(), picked + 1) << "the hand's dagger would not be picked";
    }
}

// A long press and a tap share the same slot, so the test covers both that the hold opens the hint
// and that its release is not taken for a tap.
TEST_F(ShellGameTest, HoldingAForgedItemExplainsItUntilTheFingerLifts) {
    Launch();
    const EquipmentPtr item = GameEnv::BarracksEnv().AddEquipment(EquipmentType::Helmet, "hl_owlhelm", 1, 0);
    ForgeResultDialog::Show({item});
    Play(1);
    auto* dialog = Dialogs::FindDialog<ForgeResultDialog>();
    ASSERT_NE(dialog, nullptr);
    const Vec2 at = dialog->m_Slot->GetNode().WorldRect().Center();
    Input::PointerDown(at);
    // One and a half seconds with the finger down lasts beyond the long-press delay.
    Play(1.5);
    ASSERT_NE(EquipmentHintPanel::Instance(), nullptr);
    EXPECT_TRUE(EquipmentHintPanel::Instance()->IsShown());
    Input::PointerUp(at);
    Play(0.2);
    EXPECT_FALSE(EquipmentHintPanel::Instance()->IsShown());
    // Letting go after a hold must hide the hint and leave the result dialog open.
    EXPECT_NE(Dialogs::FindDialog<ForgeResultDialog>(), nullptr) << "the hold took the item instead";
}

// First checks that a plain player sees no skip button, then turns on the developer switches and
// checks what skipping does.
TEST_F(ShellGameTest, OnlyADeveloperBuildInDeveloperModeOffersToSkipTheTutorial) {
    Launch();
    TutorialPanel& tutorial = *GameEnv::TutorialPanel();
    const Node& skip = tutorial.m_SkipTutorialButton->GetNode();
    GameEnv::SetActiveTutorial(TutorialFlag::BuildCamp);
    Play(0.5);
    EXPECT_FALSE(skip.IsActiveInHierarchy()) << "a player was offered the developer's skip";
    // The step is ended so that the overlay is set up afresh below, with the developer switches
    // already on.
    GameEnv::SetInactiveTutorial(TutorialFlag::BuildCamp);

    Quorvane::SetIsAdmin(true);
    DebugElement::SetAdminServiceEnabled(true);
    DebugElement::SetShowCheats(true);
    GameEnv::SetActiveTutorial(TutorialFlag::BuildCamp);
    Play(0.5);
    // HasDeveloperTools belongs to the build, so the same test holds for both kinds: with the
    // tools the button must show, and without them it must stay hidden even in developer mode.
    ASSERT_EQ(skip.IsActiveInHierarchy(), TutorialPanel::HasDeveloperTools);
    if (TutorialPanel::HasDeveloperTools) {
        const Vec2 point = skip.WorldRect().Center();
        Input::PointerDown(point);
        Input::PointerUp(point);
    } else {
        // With no button to press, the skip is called directly, so the checks below cover its
        // effect in both kinds of build.
        TutorialPanel::DebugSkipTutorial().Forget();
    }
    Play(1);
    // The whole mask is passed as one flag, which asks for the completion of all the defined steps
    // together.
    EXPECT_TRUE(GameRules::IsTutorialFlagCompleted(static_cast<TutorialFlag>(GameRules::GetAllDefinedTutorialFlags())));
    EXPECT_EQ(GameRules::ActiveTutorial(), TutorialFlag::None);
    EXPECT_FALSE(tutorial.GetNode().IsActive());
    EXPECT_EQ(GameEnv::GetCurrentSectionId(), GameSectionId::Castle);
}

// Follows the loader through three states: off with no dialog, turning while the top dialog loads,
// and off again once the picture has arrived.
TEST_F(ShellGameTest, TheLoaderTurnsWhileTheTopDialogWaitsForItsPicture) {
    Launch();
    const Node& loader = *Main::Instance->GetNode().Find("UILoader");
    EXPECT_FALSE(loader.IsActive());
    // The prefab is made on the spot from the view's blueprint, as this dialog exists for the test
    // alone.
    const Prefab prefab("WaitingDialog", [](Node& node) { ui::View<WaitingDialog>().blueprint.BuildInto(node); });
    auto* dialog = Dialogs::ShowDialog<WaitingDialog>(prefab);
    ASSERT_NE(dialog, nullptr);
    Play(0.3);
    EXPECT_TRUE(loader.IsActive());
    // The dialog itself stays hidden until its background is there, so the player does not see a
    // frame without its picture.
    EXPECT_FALSE(dialog->GetNode().IsActive());
    // One reading cannot show movement, so the angle is noted and compared again after 0.3
    // seconds.
    const float turned = loader.LocalEuler().z;
    Play(0.3);
    EXPECT_NE(loader.LocalEuler().z, turned) << "the loader stands still";
    dialog->SetBgLoading(false);
    Play(0.3);
    EXPECT_FALSE(loader.IsActive());
    EXPECT_TRUE(dialog->GetNode().IsActive());
    dialog->Close();
    Play(0.5);
}

// Changes sound, quality, music, speed and language, then checks them twice: after the restart
// that the language triggers, and after a full relaunch.
TEST_F(ShellGameTest, SettingsChosenInTheDialogSurviveARestart) {
    Launch();
    SoundManager::SetSound(0.3f);
    GameEnv::ShowSettings();
    Play(0.5);
    SettingsDialog* dialog = Dialogs::FindDialog<SettingsDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->m_DevicePanel->Quality->SetQualitySetting(0);
    dialog->m_DevicePanel->Audio->MusicChanged(0.6f);
    // The faster battle needs a few maps behind the player.
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(5);
    dialog->m_DevicePanel->Speed->Refresh();
    dialog->m_DevicePanel->Speed->SetSpeedIndex(1);
    // Bloom goes off with quality level 0; nothing here sets it directly.
    EXPECT_FALSE(PostProcessingManager::BloomEnabled());
    // A new language restarts the game over its save.
    LangDropdown& language = *dialog->m_DevicePanel->Language;
    const auto& options = language.m_Dropdown->Options();
    const auto russian = std::ranges::find(options, std::string("Русский"));
    ASSERT_NE(russian, options.end());
    // The handler takes a position in the list, so the iterator is turned into an index. The
    // assertion above makes sure it is not the end.
    language.ValueChanged(static_cast<int>(russian - options.begin()));
    // The restart rebuilds the game, so the dialog pointer taken before it must not be used again;
    // it is looked up anew further down.
    Play(2);
    EXPECT_EQ(kit::Lang::locale(), kit::Locale::RU);

    Relaunch();
    EXPECT_EQ(kit::Lang::locale(), kit::Locale::RU);
    // Read from the stored preferences, and the checks below read the running game, so both the
    // saving and the applying are covered.
    EXPECT_EQ(Preferences::GetInt(QualitySettingsPanel::DEVICE_QUALITY), 0);
    EXPECT_FALSE(PostProcessingManager::BloomEnabled());
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0.3f);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.6f);
    // Speed index 1 chosen above stands for X1_5.
    EXPECT_EQ(GameEnv::GameSpeedType(), GameSpeedType::X1_5);
    GameEnv::ShowSettings();
    Play(0.5);
    dialog = Dialogs::FindDialog<SettingsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_DevicePanel->Quality->m_Toggle->ActiveIndex(), 0);
    EXPECT_EQ(dialog->m_HeaderText->GetText(), kit::Lang::GetString("settings_title"));
}

// The dialog keeps the theme's width on three window shapes and must fit their height, with its
// close button inside the top and right edges.
TEST_F(ShellGameTest, TheSettingsDialogFitsTheThemeAndShowsAShortId) {
    for (const Vec2 window : {Vec2(540, 960), Vec2(540, 1200), Vec2(768, 1024)}) {
        // Traced by height, because two of the windows share the width 540.
        SCOPED_TRACE(window.y);
        Screen::SetSize(window);
        Launch();
        GameEnv::ShowSettings();
        Play(0.5);
        const SettingsDialog* dialog = Dialogs::FindDialog<SettingsDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FLOAT_EQ(dialog->GetNode().Size().x, ui::theme::DialogWidth);
        EXPECT_LE(dialog->GetNode().Size().y, static_cast<float>(Screen::Height()));
        const Rect close = dialog->m_CloseButton->GetNode().WorldRect();
        EXPECT_LE(close.max.x, static_cast<float>(Screen::Width()));
        EXPECT_LE(close.max.y, static_cast<float>(Screen::Height()));
        // The device's own characters, without the letter and quote that mark them in the whole id.
        EXPECT_EQ(dialog->m_DeviceIdText->GetText(), Quorvane::DeviceId().substr(0, 8) + "...");
        // Opened once only.
        GameEnv::ShowSettings();
        Play(0.2);
        // Asking for the settings while they are open must not stack a second copy.
        EXPECT_EQ(Dialogs::OpenCount(), 1u);
        StopGame();
        Scene::Reset();
    }
}

// Opens the news twice in the same window, first with the configured items and then with twelve
// more, and compares the sizes.
TEST_F(ShellGameTest, TheNewsDialogHugsItsItemsUpToACapAndThenScrolls) {
    Screen::SetSize(Vec2(540, 960));
    Launch();
    // Closes what is open first, so that the dialog is built again from the current list of items.
    // Pointers from an earlier call are stale afterwards.
    const auto open = [] {
        Dialogs::CloseAllDialogs();
        Play(0.3);
        GameEnv::ShowNewsDialog(true);
        Play(0.5);
        NewsDialog* dialog = Dialogs::FindDialog<NewsDialog>();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    };
    NewsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    const Node& content = *dialog->m_Content;
    // Few items: the scroll is as tall as they are, and the dialog far shorter than the screen.
    EXPECT_NEAR(content.Parent()->Size().y, content.Size().y, 1);
    const float few = dialog->GetNode().Size().y;
    EXPECT_LT(few, Screen::Height() * 0.6f);
    // Many items: the dialog stops at its cap and its list scrolls.
    const std::vector<VONewsItem> saved(Conf::NewsItems.begin(), Conf::NewsItems.end());
    ASSERT_FALSE(saved.empty());
    for (int i = 0; i < 12; ++i) {
        VONewsItem more = saved.front();
        // Ids 1000 to 1011 keep the copies distinct from one another, as they all come from the
        // same first item.
        more.Id = 1000 + i;
        Conf::NewsItems.Add(more);
    }
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    const Node& longer = *dialog->m_Content;
    // Content taller than its window is what makes the list scroll.
    EXPECT_LT(longer.Parent()->Size().y, longer.Size().y);
    EXPECT_GT(dialog->GetNode().Size().y, few);
    EXPECT_LE(dialog->GetNode().Size().y, static_cast<float>(Screen::Height()));
    Conf::NewsItems.clear();
    for (const VONewsItem& row : saved)
        Conf::NewsItems.Add(row);
}

// Follows a reward through both paths: watching the video to its end, and having no adverts at
// all.
TEST_F(ShellGameTest, ARewardedVideoPaysOnceAfterItsStandInIsClosed) {
    Launch();
    int paid = 0;
    GameEnv::ShowRewardedVideo([&] { ++paid; }, "EnergyButton");
    Play(0.5);
    FakeRewardedVideoDialog* fake = Main::Instance->FakeVideo();
    ASSERT_TRUE(fake->GetNode().IsActiveInHierarchy());
    // A dialog like any other: the theme's width, in the middle of the screen.
    EXPECT_FLOAT_EQ(fake->GetNode().Size().x, ui::theme::DialogWidth);
    const Rect shown = fake->GetNode().WorldRect();
    const Rect screen = Main::Instance->GetNode().WorldRect();
    // The sums of the edges are twice the centres, so a difference of up to 1 allows the centre to
    // be off by half a unit.
    EXPECT_NEAR(shown.min.x + shown.max.x, screen.min.x + screen.max.x, 1);
    // Nothing is paid while the video is still on the screen.
    EXPECT_EQ(paid, 0);
    fake->Close();
    Play(3);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(fake->GetNode().IsActiveInHierarchy());

    // With no adverts bought off, nothing is shown and the reward comes before the call returns.
    GameEnv::ShopEnv().ActivateNoAdsForever();
    GameEnv::ShowRewardedVideo([&] { ++paid; }, "EnergyButton");
    EXPECT_EQ(paid, 2);
    EXPECT_FALSE(fake->GetNode().IsActiveInHierarchy());
}

// Takes the castle's side columns from a newcomer to a player on the fourth map with a letter
// waiting.
TEST_F(ShellGameTest, TheSideButtonsFollowWhatThePlayerHasUnlocked) {
    Launch();
    // The cast to a reference throws if the current section is not the castle, so no null check is
    // needed.
    auto& castle = dynamic_cast<CastleSection&>(*GameEnv::CurrentSection());
    HudButtonsLeftPanel& left = *castle.LeftPanel;
    HudButtonsRightPanel& right = *castle.RightPanel;
    // A newcomer: the blessings are locked and say so, the hub waits for the fourth map, nothing is on sale.
    HudBlessingButton& blessing = *left.m_HudBlessingButton;
    EXPECT_TRUE(blessing.GetNode().IsActiveInHierarchy());
    EXPECT_FALSE(blessing.IsOpened());
    EXPECT_FALSE(blessing.m_Button->IsInteractable());
    // The press is off but the long press stays on, so a locked button can still explain itself.
    EXPECT_TRUE(blessing.m_PointerLongPressHandler->IsEnabled());
    EXPECT_EQ(blessing.IconName(), HudBlessingButton::DefaultIconName);
    EXPECT_TRUE(blessing.m_InfoIcon->IsActive());
    EXPECT_FALSE(right.m_HubButton->GetNode().IsActive());
    EXPECT_EQ(right.m_HubButton->GetType(), HubButton::Type::Inactive);
    EXPECT_FALSE(left.m_VipButton->GetNode().IsActive());
    EXPECT_FALSE(right.m_MailboxPendingRewardsButton->GetNode().IsActive());
    EXPECT_TRUE(right.HasDailyBonusTimer());

    // The fourth map opens the hub, and the map's event refreshes it at once.
    vm::UserEnv& user = GameEnv::UserEnv();
    user.GetProgress(CombatDifficulty::Normal).SetMapId(HubButton::MinMapId);
    // The event is raised by hand, and the checks follow without a Play, so the button must
    // refresh inside the handler.
    user.NormalDifficultyMapIdChanged(HubButton::MinMapId);
    EXPECT_TRUE(right.m_HubButton->GetNode().IsActive());
    EXPECT_NE(right.m_HubButton->GetType(), HubButton::Type::Inactive);
    // While a tutorial step runs it takes no press and shows no badge.
    GameEnv::SetActiveTutorial(TutorialFlag::BuildCamp);
    EXPECT_FALSE(right.m_HubButton->m_Button->IsInteractable());
    // The badge has to be held back together with the press, or it would draw the player to a
    // button that does nothing.
    EXPECT_FALSE(right.m_HubButton->IsNotificationActive());
    GameEnv::SetInactiveTutorial(TutorialFlag::BuildCamp);

    // A letter with a reward shows the mailbox on the castle, not on the moors, and its place is filled in.
    const int crystals = user.GetCost("crystal");
    // The last two arguments are the letter's text and its data: the 2 under "place" replaces
    // __PLACE__, so the title must contain "Place 2".
    user.AddPendingRewards("mail_1", {VOCost("crystal", 7)}, true, PendingRewardsStorageType::Mailbox, {}, false,
                           "Place __PLACE__", R"({"place": 2})");
    right.Init(true);
    ASSERT_TRUE(right.m_MailboxPendingRewardsButton->GetNode().IsActive());
    right.Init(false);
    EXPECT_FALSE(right.m_MailboxPendingRewardsButton->GetNode().IsActive());
    right.Init(true);
    // Taking the letter pays at once and shows what was paid, so the balance and the dialog's
    // single cell must agree on 7 crystals.
    right.TakeMailbox();
    Play(0.5);
    const ShopRewardsDialog* rewards = Dialogs::FindDialog<ShopRewardsDialog>();
    ASSERT_NE(rewards, nullptr);
    EXPECT_NE(rewards->m_TitleLabel->GetText().find("Place 2"), std::string::npos) << rewards->m_TitleLabel->GetText();
    ASSERT_EQ(rewards->ShownCells().size(), 1u);
    EXPECT_EQ(rewards->ShownCells().front()->Kind(), "crystal");
    EXPECT_EQ(user.GetCost("crystal"), crystals + 7);
    right.Init(true);
    // The letter has been taken, so even on the castle the button has no reason to show.
    EXPECT_FALSE(right.m_MailboxPendingRewardsButton->GetNode().IsActive());

    // Hiding the column stops its timer.
    right.GetNode().SetActive(false);
    // The timer must stop with the column, or it would go on updating labels that nobody sees.
    EXPECT_FALSE(right.HasDailyBonusTimer());
}

// Two letters are taken in a row and read from one dialog, the second after closing the first
// page.
TEST_F(ShellGameTest, ALetterWithoutWordsIsHeadedByTheMailboxOverWhatItNamesAndBrings) {
    Launch();
    auto& castle = dynamic_cast<CastleSection&>(*GameEnv::CurrentSection());
    HudButtonsRightPanel& right = *castle.RightPanel;
    vm::UserEnv& user = GameEnv::UserEnv();
    // One letter's id names it, with its place filled in; the other's is no text key and is left out.
    user.AddPendingRewards("qv_uev_RaitingFinish", {VOCost("crystal", 3)}, true, PendingRewardsStorageType::Mailbox, {},
                           false, "", R"({"place": 24})");
    user.AddPendingRewards("mail_7", {VOCost("gold", 50)}, true, PendingRewardsStorageType::Mailbox);
    right.Init(true);
    right.TakeMailbox();
    // The second call takes the second letter, which waits as the next page while the first is
    // shown.
    right.TakeMailbox();
    Play(0.5);
    ShopRewardsDialog* dialog = Dialogs::FindDialog<ShopRewardsDialog>();
    ASSERT_NE(dialog, nullptr);
    const std::string received = Lang::GetString("lb_you_received");
    // The ribbon keeps to its few words, and the rest stands under it.
    EXPECT_EQ(dialog->m_TitleLabel->GetText(), Lang::GetString("mailbox_title"));
    EXPECT_TRUE(dialog->m_BelowTitleLabel->GetNode().IsActiveInHierarchy());
    // Two lines: the letter's named text with __PLACE__ replaced by 24, then the general heading.
    EXPECT_EQ(dialog->m_BelowTitleLabel->GetText(),
              ReplaceAll(Lang::GetString("qv_uev_RaitingFinish"), "__PLACE__", "24") + "\n" + received);
    dialog->m_CloseButton->Clicked();
    EXPECT_EQ(dialog->m_TitleLabel->GetText(), Lang::GetString("mailbox_title"));
    // For the second letter just the general line remains, with no empty line above it.
    EXPECT_EQ(dialog->m_BelowTitleLabel->GetText(), received);
}

// Compares the sprite on the castle's avatar frame with the one the catalogue holds for the chosen
// frame.
TEST_F(ShellGameTest, TheCastleMedallionWearsTheFrameChosenInTheProfile) {
    Launch();
    auto& castle = dynamic_cast<CastleSection&>(*GameEnv::CurrentSection());
    const auto shows = [](const Image& image, std::string_view kind) {
        // The first half guards against a false match: if neither the image nor the catalogue had
        // a sprite, two nulls would compare equal.
        return image.GetSprite() && image.GetSprite() == Catalogue::Find<Sprite>(VOCost::GetCostPath(kind, true));
    };
    // A new player wears the plain frame.
    EXPECT_TRUE(shows(*castle.m_AvatarFrame, "frame_default"));
    // A frame applied in the profile is worn at once, around the same avatar.
    GameEnv::PublicUserInfoEnv().SetSelectedProfileItems({{"avatar_default"}, {"frame_dust"}});
    // The selection is written to the model directly, so the event that tells the castle is raised
    // here. The check follows without a Play, so the frame must change inside the handler.
    GameEnv::UserEnv().InvokeAvatarChanged();
    EXPECT_TRUE(shows(*castle.m_AvatarFrame, "frame_dust"));
    EXPECT_TRUE(castle.m_AvatarFrame->GetNode().IsActiveInHierarchy());
    EXPECT_TRUE(castle.AvatarButton->IsInteractable());
}

// Starts with four locked buttons, then unlocks two by hand and follows where they lead.
TEST_F(ShellGameTest, TheBarLocksScreensUntilTheirBuildingsStand) {
    Launch();
    MainMenuPanel& menu = Menu();
    for (const auto screen : {MainMenuPanel::Screen::Forge, MainMenuPanel::Screen::Library, MainMenuPanel::Screen::Camp,
                              MainMenuPanel::Screen::Shop})
        EXPECT_FALSE(menu.ButtonOf(screen).IsUnlocked());
    // A built camp opens the barracks through the bar, with the castle face on the main button.
    menu.ButtonOf(MainMenuPanel::Screen::Camp).SetUnlock();
    menu.OnScreenClicked(MainMenuPanel::Screen::Camp);
    Play(1);
    EXPECT_EQ(GameEnv::GetCurrentSectionId(), GameSectionId::Barracks);
    EXPECT_TRUE(menu.IsCastleMode());
    EXPECT_EQ(menu.CurrentButton(), &menu.ButtonOf(MainMenuPanel::Screen::Camp));
    // The forge stands over the custom section, and its close goes home.
    menu.ButtonOf(MainMenuPanel::Screen::Forge).SetUnlock();
    menu.OnScreenClicked(MainMenuPanel::Screen::Forge);
    Play(1);
    ASSERT_NE(Dialogs::FindDialog<ForgeDialog>(), nullptr);
    // A building's screen takes the place of the section, so code that reads CurrentSection must
    // expect null while one is open.
    EXPECT_EQ(GameEnv::CurrentSection(), nullptr);
    // Escape closes the forge, and the closing itself must bring the castle back as a section.
    Input::KeyPressed()(Key::Escape);
    Play(1);
    EXPECT_EQ(GameEnv::GetCurrentSectionId(), GameSectionId::Castle);
    EXPECT_NE(GameEnv::CurrentSection(), nullptr);
    EXPECT_EQ(Dialogs::FindDialog<ForgeDialog>(), nullptr);
    EXPECT_FALSE(menu.IsCastleMode());
}

// Measures the cells against the scroll's left edge and the thumb, to catch a column that is cut
// off or lies under the thumb.
TEST_F(ShellGameTest, TheForgeShowsEveryColumnOfItsDismantleGridWholeBesideTheScrollThumb) {
    Launch();
    ForgeDialog* forge = &OpenDismantle();
    Node* panel = forge->GetNode().Find("DismantlePanel");
    ASSERT_NE(panel, nullptr);
    const ScrollView* scroll = panel->GetInChildren<ScrollView>();
    ASSERT_NE(scroll, nullptr);
    const Node& view = scroll->GetNode();
    // Relies on the order of the scroll's children: the grid comes first and the scroll thumb
    // last.
    const Node* grid = &view.Child(0);
    const Rect shown = view.WorldRect();
    const float thumbLeft = view.Child(view.ChildCount() - 1).WorldRect().min.x;
    // A grid with few cells would pass the loop below without filling a row, so more than five are
    // required.
    ASSERT_GT(grid->ChildCount(), 5);
    for (const Node* cell : grid->Children()) {
        EXPECT_GE(cell->WorldRect().min.x, shown.min.x) << cell->Name();
        EXPECT_LE(cell->WorldRect().max.x, thumbLeft) << cell->Name();
    }
}

// Picking an item fills a slot above the list. If that area grew with the item's text, the list
// would slip and the next tap would land on another item.
TEST_F(ShellGameTest, TheFusionListHoldsStillUnderTheFingerWhenTheFirstItemIsPicked) {
    Launch();
    BarracksEnv& barracks = GameEnv::BarracksEnv();
    // The index of the first dagger is kept, as cells are named after it: Item_ followed by the
    // number.
    const int dagger = barracks.GrantEquipment("wp_dagger")->ItemIndex();
    barracks.GrantEquipment("wp_dagger");
    barracks.GrantEquipment("wp_dagger");
    // An item with more stats than the daggers, whose lines the picks must also have room for.
    barracks.GrantEquipment("spec_worn_knight");
    ForgeDialog& forge = OpenForge("FusionButton");
    const Node& panel = Named(forge.GetNode(), "FusionPanel");
    ASSERT_TRUE(panel.IsActiveInHierarchy());
    const Node& cell = Named(panel, fmt::format("Item_{}", dagger));
    const float before = cell.WorldRect().max.y;
    Require(cell.Get<EquipmentSlot>(), "the dagger's cell").Button().Clicked();
    Play(1);
    // Makes sure the click did pick the dagger; otherwise an unmoved list would prove nothing.
    ASSERT_TRUE(Named(panel, "FusePick1").Get<EquipmentSlot>()->Data()) << "the dagger was not picked";
    EXPECT_FLOAT_EQ(cell.WorldRect().max.y, before);
}

// Grants sixty daggers so that the grid runs far beyond its window, then checks the mark on the
// first and the last of them.
TEST_F(ShellGameTest, ADismantleCellLosesItsNewMarkOnlyOnceItHasBeenInView) {
    Launch();
    BarracksEnv& barracks = GameEnv::BarracksEnv();
    std::vector<int> indexes;
    for (int i = 0; i < 60; ++i)
        indexes.push_back(barracks.GrantEquipment("wp_dagger")->ItemIndex());
    // Looks in the model's list on each call, so it sees marks that were removed while the grid
    // was on the screen.
    const auto isNew = [&](int index) { return Contains(barracks.NewIndexList, index); };
    ForgeDialog& forge = OpenDismantle();
    EXPECT_FALSE(isNew(indexes.front())) << "in view at once";
    EXPECT_TRUE(isNew(indexes.back())) << "far down the list";
    ScrollView& scroll =
        Require(Require(forge.GetNode().Find("DismantlePanel"), "the panel").GetInChildren<ScrollView>(), "its scroll");
    // Position 0 is the bottom end of the list, where the last dagger lies.
    scroll.SetVerticalPosition(0);
    Play(1);
    EXPECT_FALSE(isNew(indexes.back())) << "scrolled to";
}

// Two checks on the bar: the shop's badge follows the advert bonuses, and a building's screen puts
// a still picture over the scene.
TEST_F(ShellGameTest, TheShopBadgeLightsWhenNewAdvertBonusesAreDueAndTheFrameFreezesBehindScreens) {
    Launch();
    vm::UserEnv& user = GameEnv::UserEnv();
    user.GetProgress(CombatDifficulty::Normal).SetMapId(4);
    MainMenuPanel& menu = Menu();
    menu.Assign();
    Play(0.5);
    // 600 seconds ahead is not due yet, while one second in the past, further down, is. The event
    // is raised by hand each time so that the bar looks again.
    GameEnv::ShopEnv().GenerateAdsBonuses(GameEnv::GameTime() + 600, {});
    GameEnv::ShopEnv().AdsBonusesGenerated();
    const bool before = menu.IsBadgeShown(MainMenuPanel::Screen::Shop);
    GameEnv::ShopEnv().GenerateAdsBonuses(GameEnv::GameTime() - 1, {});
    GameEnv::ShopEnv().AdsBonusesGenerated();
    EXPECT_TRUE(menu.IsBadgeShown(MainMenuPanel::Screen::Shop));
    // Not due yet, the bonuses leave the badge to the offers and the keys.
    EXPECT_EQ(before, ShopService::HasNewDailyOffers() || ShopService::HasLootboxWithKeyPrice());

    // A building's screen freezes the scene behind it until the castle comes back.
    FixedCameraFrameView& frame = *UIFactory::FixedCameraFrameView();
    EXPECT_FALSE(frame.IsShown());
    menu.OnScreenClicked(MainMenuPanel::Screen::Shop);
    Play(1);
    EXPECT_TRUE(frame.IsShown());
    menu.OnMainCastleClicked().Forget();
    Play(1);
    EXPECT_FALSE(frame.IsShown());
    // The picture has to be let go as well as hidden, or it would hold its memory while the castle
    // is live.
    EXPECT_FALSE(frame.HasPicture());
}

// Steps through the prompt's conditions: too early on map 5, held back by a pop-up on map 6, shown
// once that closes, and silent after stars were given.
TEST_F(ShellGameTest, ARatingIsAskedAfterAWinOnTheSixthMapAndNeverOnceStarsAreGiven) {
    Launch();
    // Past the castle's tutorial, whose steps would otherwise start at these maps.
    GameEnv::SetTutorialFlagAsCompleted(GameEnv::GetAllDefinedTutorialFlags());
    vm::UserEnv& user = GameEnv::UserEnv();
    // CanTryShow is called where a won fight would call it, and the prompt itself appears on the
    // next visit to the castle.
    const auto winAndComeHome = [] {
        RateAppDialog::CanTryShow();
        GameEnv::ShowCastle().Forget();
        Play(0.5);
        return Dialogs::FindDialog<RateAppDialog>();
    };
    user.GetProgress(CombatDifficulty::Normal).SetMapId(5);
    EXPECT_EQ(winAndComeHome(), nullptr);
    user.GetProgress(CombatDifficulty::Normal).SetMapId(6);
    // With a pop-up over the castle the prompt waits for it to close.
    Dialogs::ShowAlert("a level up");
    RateAppDialog::CanTryShow();
    GameEnv::ShowCastle().Forget();
    Play(0.5);
    EXPECT_EQ(Dialogs::FindDialog<RateAppDialog>(), nullptr);
    Dialogs::CloseAllDialogs();
    Play(0.5);
    RateAppDialog* dialog = Dialogs::FindDialog<RateAppDialog>();
    ASSERT_NE(dialog, nullptr);
    // The display is recorded when the prompt opens, before the player answers, together with the
    // map it was shown on.
    EXPECT_EQ(user.RateApp.DisplaysCount, 1);
    EXPECT_EQ(user.RateApp.MapLevel, 6);
    EXPECT_FALSE(dialog->m_RateButton->IsInteractable());
    // Three stars only thank, lock the stars, and end the asking for good.
    dialog->Stars().at(2)->m_Button->Clicked();
    EXPECT_TRUE(dialog->m_RateButton->IsInteractable());
    EXPECT_TRUE(dialog->Stars().at(2)->Data.IsOn);
    EXPECT_FALSE(dialog->Stars().at(3)->Data.IsOn);
    dialog->m_RateButton->Clicked();
    EXPECT_TRUE(dialog->m_ThanksButton->GetNode().IsActive());
    EXPECT_FALSE(dialog->m_RateButton->GetNode().IsActive());
    EXPECT_FALSE(dialog->Stars().at(0)->IsInteractable());
    EXPECT_EQ(user.RateApp.Stars, 3);
    dialog->m_ThanksButton->Clicked();
    Play(0.5);
    // A later map and a cleared display time take away the other reasons to stay silent, so the
    // stars already given must be what stops the prompt.
    user.GetProgress(CombatDifficulty::Normal).SetMapId(9);
    user.RateApp.DisplayTime = 0;
    EXPECT_EQ(winAndComeHome(), nullptr);
}

// Listens for opened addresses while the best rating is given; the prompt must close and the list
// must stay empty.
TEST_F(ShellGameTest, FiveStarsCloseThePromptWithoutOpeningAStorePageThatTheGameDoesNotHave) {
    Launch();
    std::vector<std::string> opened;
    // The list is declared before the connection, so it is destroyed after it and the handler
    // cannot write to a list that is gone.
    const Connection heard = Device::UrlOpened().Subscribe([&](const std::string& url) { opened.push_back(url); });
    GameEnv::ShowRateApp();
    Play(0.5);
    RateAppDialog* dialog = Dialogs::FindDialog<RateAppDialog>();
    ASSERT_NE(dialog, nullptr);
    // The last star stands for the full rating.
    dialog->Stars().back()->m_Button->Clicked();
    dialog->m_RateButton->Clicked();
    Play(0.5);
    EXPECT_EQ(Dialogs::FindDialog<RateAppDialog>(), nullptr);
    EXPECT_TRUE(opened.empty()) << opened.front();
}

// A build without a support address offers no mail to nobody; one with an address mails it with the player's id.
TEST_F(ShellGameTest, WriteToUsMailsTheBuildsSupportAddressAndIsHiddenWithoutOne) {
    // Launched without changing the settings, so the first half sees the build with no address.
    Launch();
    std::vector<std::string> opened;
    const Connection heard = Device::UrlOpened().Subscribe([&](const std::string& url) { opened.push_back(url); });
    // Opens the settings anew each time, because the button's visibility is decided while the
    // dialog is set up. It gives null when the dialog did not open, which the callers assert on.
    const auto feedback = [] {
        Dialogs::CloseAllDialogs();
        Play(0.3);
        GameEnv::ShowSettings();
        Play(0.5);
        SettingsDialog* dialog = Dialogs::FindDialog<SettingsDialog>();
        EXPECT_NE(dialog, nullptr);
        return dialog ? &*dialog->m_FeedbackButton : nullptr;
    };
    PushButton* button = feedback();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->GetNode().IsActiveInHierarchy());

    // Works on a copy and puts the whole record back, so the other settings keep their values.
    kit::QuorvaneSettings settings = kit::QuorvaneSettings::Instance();
    settings.supportEmail = "help@example.org";
    kit::KitState::Get().settings = settings;
    button = feedback();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetNode().IsActiveInHierarchy());
    button->Clicked();
    Play(0.2);
    ASSERT_EQ(opened.size(), 1u);
    // The @ of the address must be escaped as %40 within the link.
    EXPECT_TRUE(opened[0].starts_with("mailto:help%40example.org?subject=")) << opened[0];
    // The id is escaped in the same way before the search, as it stands encoded in the link.
    EXPECT_NE(opened[0].find(PercentEncode(Quorvane::SupportID())), std::string::npos) << opened[0];
    // Two underscores are how the text templates mark their blanks, so none may be left once the
    // mail is filled in.
    EXPECT_EQ(opened[0].find("__"), std::string::npos) << "a blank left in the mail: " << opened[0];
}

// The map is set to 6, past the point where the next test expects the question, so its absence
// here comes from the notification service in use and not from early progress.
TEST_F(ShellGameTest, APlayersBuildNeverAsksForNotificationsThatItCannotPost) {
    Launch();
    GameEnv::SetTutorialFlagAsCompleted(GameEnv::GetAllDefinedTutorialFlags());
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(6);
    GameEnv::ShowRegion();
    Play(1);
    EXPECT_EQ(Dialogs::FindDialog<OptionDialog>(), nullptr);
    EXPECT_FALSE(LocalNotifications::Implementation().AccessGranted());
}

// Map 3 is still too early and map 4 asks. The answer is stored, so a later visit to the region
// must not ask again.
TEST_F(ShellGameTest, TheRegionMapAsksForNotificationsOncePastTheThirdMap) {
    // The development stand-in asks, as a phone's notification centre would.
    LocalNotifications::SetImplementation(std::make_unique<game::EditorNotifications>());
    // Serves as a scope guard: the deleter puts the default service back when the test ends, even
    // when an assertion returns early. The pointer is there just to be non-null, as unique_ptr
    // skips its deleter for null.
    const std::unique_ptr<void, void (*)(void*)> restore(this,
                                                         [](void*) { LocalNotifications::SetImplementation({}); });
    Launch();
    // Past the castle's tutorial, whose steps would otherwise start at these maps.
    GameEnv::SetTutorialFlagAsCompleted(GameEnv::GetAllDefinedTutorialFlags());
    vm::UserEnv& user = GameEnv::UserEnv();
    user.GetProgress(CombatDifficulty::Normal).SetMapId(3);
    GameEnv::ShowRegion();
    Play(1);
    EXPECT_EQ(Dialogs::FindDialog<OptionDialog>(), nullptr);
    // The question comes on entering the region, so the player goes home first to enter it again
    // on map 4.
    GameEnv::ShowCastle().Forget();
    Play(1);
    user.GetProgress(CombatDifficulty::Normal).SetMapId(4);
    GameEnv::ShowRegion();
    Play(1);
    OptionDialog* ask = Dialogs::FindDialog<OptionDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->Title(), "Simulation (Editor Only Alert)");
    ask->YesButton().Clicked();
    Play(0.5);
    // The stored key must be set by the answer, as it is what the service has to go by on the next
    // visit.
    EXPECT_EQ(Preferences::GetInt(EditorNotifications::AccessGrantedKey), 1);
    // Granted once, never asked again.
    GameEnv::ShowCastle().Forget();
    Play(1);
    GameEnv::ShowRegion();
    Play(1);
    EXPECT_EQ(Dialogs::FindDialog<OptionDialog>(), nullptr);
}

// Opens four pop-ups on three window shapes and checks that each frame lies inside the screen. The
// pictures are saved for a person to compare and are not checked.
TEST_F(ShellGameTest, TheShellsPopUpsAndSideButtonsAreDrawnWithinEachScreen) {
    // Each opener shows its dialog and returns it as a BaseDialog, or null if it did not appear,
    // so the loop can treat them alike.
    const std::vector<std::pair<std::string, std::function<BaseDialog*()>>> dialogs{
        {"rate",
         [] {
             GameEnv::ShowRateApp();
             return static_cast<BaseDialog*>(Dialogs::FindDialog<RateAppDialog>());
         }},
        {"coming",
         [] {
             GameEnv::ShowBlessing();
             return static_cast<BaseDialog*>(Dialogs::FindDialog<BlessingDialog>());
         }},
        {"settings",
         [] {
             GameEnv::ShowSettings();
             return static_cast<BaseDialog*>(Dialogs::FindDialog<SettingsDialog>());
         }},
        {"rewards",
         [] {
             // Uses up the parcel, so it has to be added again after each launch.
             GameEnv::TakePendingRewards("mail_1", PendingRewardsStorageType::Mailbox, "A parcel from the wardens");
             return static_cast<BaseDialog*>(Dialogs::FindDialog<ShopRewardsDialog>());
         }},
    };
    for (const Vec2i window : {Vec2i(540, 960), Vec2i(540, 1200), Vec2i(768, 1024)}) {
        SCOPED_TRACE(window.y);
        Screen::SetSize(Vec2(window));
        Launch();
        // A player well on the way, so that the paid side buttons show too.
        vm::UserEnv& user = GameEnv::UserEnv();
        user.GetProgress(CombatDifficulty::Normal).SetMapId(12);
        user.AddPendingRewards("mail_1", {VOCost("crystal", 7), VOCost("gold", 1500), VOCost("mdust", 300)}, true,
                               PendingRewardsStorageType::Mailbox);
        // Shows the castle again after the progress and the parcel were set, so that the side
        // columns are drawn from the new state.
        GameEnv::ShowCastle().Forget();
        Play(1);
        Renderer::Capture(window).SavePng(Path(testing::TempDir()) /
                                          fmt::format("vellmoor_shell_castle_{}x{}.png", window.x, window.y));
        for (const auto& [name, open] : dialogs) {
            BaseDialog* dialog = open();
            ASSERT_NE(dialog, nullptr) << name;
            // The frame is measured after the opening has settled, half a second in.
            Play(0.5);
            const Rect frame = dialog->GetNode().WorldRect();
            EXPECT_GE(frame.min.x, 0) << name;
            EXPECT_LE(frame.max.x, static_cast<float>(Screen::Width())) << name;
            EXPECT_GE(frame.min.y, 0) << name;
            EXPECT_LE(frame.max.y, static_cast<float>(Screen::Height())) << name;
            Renderer::Capture(window).SavePng(Path(testing::TempDir()) /
                                              fmt::format("vellmoor_shell_{}_{}x{}.png", name, window.x, window.y));
            // Closed before the next opener runs, so dialogs do not stack up and each picture
            // shows just one of them.
            Dialogs::CloseAllDialogs();
            Play(0.5);
        }
        StopGame();
        Scene::Reset();
    }
}

} // namespace
} // namespace vm::game
