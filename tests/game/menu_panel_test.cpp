/*
 * Checks the bottom bar as a whole over a real game session: which buttons are unlocked,
 * force-locked or current, how the bar passes between castle, screen and region modes, and when
 * its badges and hints show. The fixture loads the small tables, launches a session and then
 * builds and assigns the panel, in that order. Tests change the castle, the campaign or the
 * tutorial and then either assign again or let the panel answer an event by itself. Animations
 * lock the bar while they run, so a test plays them out before its next press.
 */
#include "engine/render/renderer.h"
#include "game/menu/main_menu_panel.h"
#include "game/shell/game_env.h"
#include "game/ui/hint_panel.h"
#include "game/ui/widgets/screen_blocker.h"
#include "kit/storage/filesystem.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/castle_env.h"
#include "rules/model/library_cards.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"
#include "support/engine/ui_fixture.h"
#include "support/rules/player_fixture.h"

namespace vm::test {
namespace {

using game::MainMenuPanel;
using game::MainMenuStateButton;
using Screen = MainMenuPanel::Screen;
using game::GameSectionId;

/// The bar over a new game on the small tables.
class MenuPanelTest : public UiTest {
protected:
    // The order matters: the session is launched on loaded tables, and the panel reads the session
    // when it is assigned. The last frame lets the layout settle so that taps find their buttons.
    MenuPanelTest() {
        LoadSmallTables();
        Launch(session, save);
        game::HintPanel::Create(Area());
        panel = Build(ui::View<MainMenuPanel>()).GetInChildren<MainMenuPanel>();
        panel->Assign();
        Frame();
    }
    ~MenuPanelTest() override {
        // The session goes before the tables it was launched on. The tables are global and are
        // reset so that the next test loads its own.
        session.reset();
        Conf::Reset();
    }
    static void Run(float seconds) {
        // Plays a little longer than asked, so that an animation of the given length has ended
        // when the call returns.
        for (float t = 0; t < seconds + 0.2f; t += 1.0f / 30)
            Frame(1.0 / 30);
    }
    static bool Shown(const Ref<Image>& face) { return face->GetNode().IsActive(); }

    // Declared before the session, so it is also destroyed after it.
    std::shared_ptr<kit::MemoryFilesystem> save = std::make_shared<kit::MemoryFilesystem>();
    std::optional<GameSession> session;
    MainMenuPanel* panel = nullptr;
};

TEST(MenuForceLock, ATutorialStepOpensOnlyItsOwnScreen) {
    struct Case {
        TutorialFlag step;
        // True means force-locked, so each row has false at the step's own screen.
        bool forge, library, camp, shop;
    };
    // Without a step nothing is locked. UseFusion leaves just the forge open, and PlayFirstCard,
    // which belongs to none of the four screens, locks them all.
    for (const Case& c :
         {Case{TutorialFlag::None, false, false, false, false}, Case{TutorialFlag::UseFusion, false, true, true, true},
          Case{TutorialFlag::DragLibraryCardIntoSlot, true, false, true, true},
          Case{TutorialFlag::SelectHeroMage, true, true, false, true},
          Case{TutorialFlag::PlayFirstCard, true, true, true, true}}) {
        // Cast to a number so that a failure can print the step.
        const auto step = static_cast<std::uint64_t>(c.step);
        EXPECT_EQ(MainMenuPanel::IsForceLocked(Screen::Forge, c.step), c.forge) << step;
        EXPECT_EQ(MainMenuPanel::IsForceLocked(Screen::Library, c.step), c.library) << step;
        EXPECT_EQ(MainMenuPanel::IsForceLocked(Screen::Camp, c.step), c.camp) << step;
        EXPECT_EQ(MainMenuPanel::IsForceLocked(Screen::Shop, c.step), c.shop) << step;
    }
}

// IsShownIn depends on the section id alone, so no game is launched here.
TEST(MenuSections, TheBarStandsOverTheMetaGameOnly) {
    for (const auto section :
         {GameSectionId::Custom, GameSectionId::Castle, GameSectionId::Region, GameSectionId::Barracks})
        EXPECT_TRUE(MainMenuPanel::IsShownIn(section));
    EXPECT_FALSE(MainMenuPanel::IsShownIn(GameSectionId::BoardCombat));
    EXPECT_FALSE(MainMenuPanel::IsShownIn(GameSectionId::BoardEditor));
}

TEST_F(MenuPanelTest, ButtonsFollowTheCastleAndTheTutorial) {
    // Levels are written straight into the buildings, so the panel has to be assigned again before
    // its buttons show them.
    GameRules::CastleEnv().GetBuilding(CastleEnv::BL_FORGE)->Level = 0;
    GameRules::CastleEnv().GetBuilding(CastleEnv::BL_CAMP)->Level = 1;
    panel->Assign();
    EXPECT_FALSE(panel->ButtonOf(Screen::Forge).IsUnlocked());
    EXPECT_TRUE(panel->ButtonOf(Screen::Camp).IsUnlocked());
    EXPECT_FALSE(panel->ButtonOf(Screen::Shop).IsUnlocked()) << "a new player has not reached level 3";
    EXPECT_EQ(panel->ButtonOf(Screen::Shop).IsUnlocked(), MainMenuPanel::CheckShopAvailable());
    EXPECT_TRUE(panel->ButtonOf(Screen::Camp).Button->IsInteractable());

    // The panel isn't assigned again here: a change of tutorial has to reach the buttons by
    // itself, both when the step begins and when it ends.
    GameRules::SetActiveTutorial(TutorialFlag::BuildForge);
    EXPECT_FALSE(panel->ButtonOf(Screen::Camp).Button->IsInteractable()) << "another screen's step";
    EXPECT_TRUE(panel->ButtonOf(Screen::Shop).IsForceLocked());
    // The step's own screen is not force-locked although the forge still has level 0. Force lock
    // and building level are separate conditions.
    EXPECT_FALSE(panel->ButtonOf(Screen::Forge).IsForceLocked());
    GameRules::SetInactiveTutorial(TutorialFlag::BuildForge);
    EXPECT_TRUE(panel->ButtonOf(Screen::Camp).Button->IsInteractable());

    // Buttons are found by building id. A building without a button gives null, and unlocking it
    // gives a task that is already done, so a caller can wait on it without asking first.
    EXPECT_EQ(panel->GetButton("bl_camp"), &panel->ButtonOf(Screen::Camp));
    EXPECT_EQ(panel->GetButton("bl_mine_power"), nullptr);
    EXPECT_TRUE(panel->SetUnlock("bl_mine_power").IsDone());
    // Unlocks the button directly, with the player's progress left as it was.
    panel->UnlockShop();
    EXPECT_TRUE(panel->ButtonOf(Screen::Shop).IsUnlocked());
}

TEST_F(MenuPanelTest, WinningTheLevelThatOpensTheShopUnlocksItsButtonAtOnce) {
    MainMenuStateButton& shop = panel->ButtonOf(Screen::Shop);
    ASSERT_FALSE(shop.IsUnlocked());
    vm::UserEnv& user = GameRules::UserEnv();
    // A won level moves the campaign on, and the game leaves its fight for the castle or the map.
    const auto reach = [&](int mapId) {
        user.GetProgress(CombatDifficulty::Normal).SetMapId(mapId);
        game::GameEnv::CurrentSectionChanged()(nullptr);
    };
    // The requirement names the level to be won, and the map id is the level the player stands at.
    // With a value of 3, standing at 3 leaves the shop shut and standing at 4, with 3 won, opens
    // it.
    reach(References::SHOP_LOCK_REQUIREMENT.IntValue);
    EXPECT_FALSE(shop.IsUnlocked()) << "the level before it opens nothing";
    reach(References::SHOP_LOCK_REQUIREMENT.IntValue + 1);
    ASSERT_TRUE(MainMenuPanel::CheckShopAvailable());
    EXPECT_TRUE(shop.IsUnlocked());
    EXPECT_TRUE(Shown(shop.m_Inactive));
    EXPECT_FALSE(Shown(shop.m_Locked));
    EXPECT_TRUE(shop.Button->IsInteractable());
}

TEST_F(MenuPanelTest, ATapOnALockedButtonLeavesItsRequirementUpForAWhile) {
    GameRules::CastleEnv().GetBuilding(CastleEnv::BL_FORGE)->Level = 0;
    panel->Assign();
    Frame();
    MainMenuStateButton& forge = panel->ButtonOf(Screen::Forge);
    ASSERT_FALSE(forge.IsUnlocked());
    game::HintPanel& hint = *game::HintPanel::Instance();
    // The release follows the press too quickly for the text to be read, so after a tap the hint
    // stays for RequirementAfterTapSeconds instead of going with the finger.
    Tap(CenterOf(forge.GetNode()));
    Frame();
    EXPECT_TRUE(hint.IsShown()) << "a tap is as quick as a press is long";
    EXPECT_EQ(hint.DescText(), LangHelper::GetRequirement(forge.Requirement()));
    Run(MainMenuStateButton::RequirementAfterTapSeconds);
    EXPECT_FALSE(hint.IsShown());
}

// Moves from the castle to one screen, from there straight to another, and back, checking the
// current button and the faces at each stop.
TEST_F(MenuPanelTest, AScreenButtonBecomesCurrentAndTheCastleFaceTakesItBack) {
    GameRules::CastleEnv().GetBuilding(CastleEnv::BL_CAMP)->Level = 1;
    GameRules::CastleEnv().GetBuilding(CastleEnv::BL_FORGE)->Level = 1;
    panel->Assign();
    std::vector<Screen> requested;
    panel->ScreenRequested.Add([&](Screen s) { requested.push_back(s); });

    Tap(CenterOf(panel->ButtonOf(Screen::Camp).GetNode()));
    EXPECT_TRUE(panel->IsLocked());
    // Called while the camp's animation still runs. The request must be dropped, not queued: the
    // forge does not become current later either.
    panel->OnScreenClicked(Screen::Forge);
    EXPECT_EQ(requested, std::vector<Screen>{Screen::Camp}) << "presses wait for the animation";
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_FALSE(panel->IsLocked());
    EXPECT_EQ(panel->CurrentButton(), &panel->ButtonOf(Screen::Camp));
    // Castle mode means that the main button offers the way back to the castle. It is on while a
    // screen is open and off in the castle itself, where the button shows the region icon.
    EXPECT_TRUE(panel->IsCastleMode());
    EXPECT_TRUE(panel->MainCastleButton()->m_Icon->GetNode().IsActive());
    EXPECT_FALSE(panel->MainRegionButton()->m_Icon->GetNode().IsActive());
    EXPECT_TRUE(Shown(panel->ButtonOf(Screen::Camp).m_Active));

    // Going from one screen to another without the castle between them has to lower the old
    // button's face as well as raise the new one's.
    panel->OnScreenClicked(Screen::Forge);
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_EQ(panel->CurrentButton(), &panel->ButtonOf(Screen::Forge));
    EXPECT_FALSE(Shown(panel->ButtonOf(Screen::Camp).m_Active));
    EXPECT_TRUE(Shown(panel->ButtonOf(Screen::Camp).m_Inactive));

    const Vec2 size = {540, 960};
    // Writes a picture to the test's temporary folder for a person to look at. Nothing is compared
    // with it.
    Renderer::Capture(size).SavePng(Path(testing::TempDir()) / "vellmoor_menu_panel.png");

    panel->OnMainCastleClicked().Forget();
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_EQ(panel->CurrentButton(), nullptr);
    EXPECT_FALSE(panel->IsCastleMode());
    EXPECT_TRUE(panel->MainRegionButton()->m_Icon->GetNode().IsActive());
}

TEST_F(MenuPanelTest, RegionModeSwapsTheScreenButtonsForTheNavigation) {
    int regions = 0;
    panel->OnRegion.Add([&] { ++regions; });
    // Called twice in a row on purpose: the second call comes while the first is still animating
    // and must not disturb the result.
    panel->ShowRegionMode();
    panel->ShowRegionMode();
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_TRUE(panel->IsRegionMode());
    // Both checks are needed: the first covers the active and inactive faces, the second the
    // locked face, which is the one this button had.
    EXPECT_FALSE(panel->ButtonOf(Screen::Forge).IsActiveOrInactive());
    EXPECT_FALSE(Shown(panel->ButtonOf(Screen::Forge).m_Locked));
    EXPECT_TRUE(panel->LeftButton()->m_Icon->GetNode().IsActive());
    EXPECT_TRUE(panel->IsCastleMode());
    Renderer::Capture({540, 960}).SavePng(Path(testing::TempDir()) / "vellmoor_menu_region.png");

    // Invokes the click handler directly, so this checks the wiring to OnRegion and not the
    // button's place on the screen.
    panel->RegionsButton()->Button->Clicked();
    EXPECT_EQ(regions, 1);

    // Back mode takes the regions button away and, with false passed, leaves the main region
    // button unable to take presses. HideRegionBackMode brings the icon back.
    panel->ShowRegionBackMode(false).Forget();
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_FALSE(panel->RegionsButton()->m_Icon->GetNode().IsActive());
    EXPECT_FALSE(panel->MainRegionButton()->Button->IsInteractable());
    panel->HideRegionBackMode();
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_TRUE(panel->RegionsButton()->m_Icon->GetNode().IsActive());

    bool done = false;
    panel->OnMainCastleClicked().Forget();
    Frame();
    EXPECT_TRUE(panel->IsLocked());
    // The bar is already on its way back, so this second return is refused and its callback never
    // runs, even after the first has finished. Code that waits for the callback can't count on it
    // while the bar is locked.
    panel->OnCastleClicked(false, [&] { done = true; });
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_FALSE(panel->IsRegionMode());
    EXPECT_FALSE(done) << "a return while one is running is refused";
    EXPECT_FALSE(panel->IsCastleMode());
    EXPECT_TRUE(Shown(panel->ButtonOf(Screen::Forge).m_Locked));
    EXPECT_FALSE(panel->LeftButton()->m_Icon->GetNode().IsActive());
}

TEST_F(MenuPanelTest, BadgesTellOfAnInfoPageThatThePlayerHasNotRead) {
    for (const char* building : {CastleEnv::BL_LIBRARY, CastleEnv::BL_FORGE})
        GameRules::CastleEnv().GetBuilding(building)->Level = 1;
    GameRules::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(7);
    panel->Assign();
    Frame();
    // Badges are refreshed by hand after the setup, so the checks below start from a known state.
    for (const Screen screen : {Screen::Library, Screen::Forge})
        panel->RefreshBadge(screen);
    // The info pages of the library and the forge are newer than what the player has read.
    EXPECT_TRUE(panel->IsBadgeShown(Screen::Library));
    EXPECT_TRUE(panel->IsBadgeShown(Screen::Forge));

    // Reading both pages puts both badges out, each on its own event.
    GameRules::UserEnv().ChangeLibraryInfoViewedVersion(References::LibraryInfoVersion);
    // No refresh is called after these changes, so the badges must answer the user's events by
    // themselves.
    GameRules::UserEnv().ChangeForgeInfoViewedVersion(References::ForgeInfoVersion);
    // The library's badge has a second reason to show, a card that can be upgraded. Reading the
    // page therefore leaves it as the rules say, while the forge's badge must go out.
    EXPECT_EQ(panel->IsBadgeShown(Screen::Library),
              LibraryRules(GameRules::UserEnv(), GameRules::BarracksEnv()).HasVisibleUpgradeIconInCards());
    EXPECT_FALSE(panel->IsBadgeShown(Screen::Forge));
}

TEST_F(MenuPanelTest, ABadgeGoesWithItsButtonOnTheMoorsAndComesBackInTheCastle) {
    GameRules::CastleEnv().GetBuilding(CastleEnv::BL_FORGE)->Level = 1;
    GameRules::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(7);
    panel->Assign();
    Frame();
    panel->RefreshBadge(Screen::Forge);
    ASSERT_TRUE(panel->IsBadgeShown(Screen::Forge));

    panel->ShowRegionMode();
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_FALSE(panel->IsBadgeShown(Screen::Forge)) << "no badge floats where its button slid away";

    // An empty callback is allowed here. The badge must come back with its button, without another
    // call to RefreshBadge.
    panel->OnCastleClicked(false, {});
    Run(MainMenuStateButton::SlideSeconds);
    EXPECT_TRUE(panel->IsBadgeShown(Screen::Forge));
}

TEST_F(MenuPanelTest, TheMainButtonSwellsAtAPressAndSettles) {
    Node& button = *panel->GetNode().Find("MainButton");
    Tap(CenterOf(panel->MainRegionButton()->Button->GetNode()));
    // One frame of 40 percent of the play time lands in the middle of the swell, where the scale
    // must exceed 1.05. The run after it plays the rest, back to 1.
    Frame(MainMenuPanel::MainButtonPlaySeconds * 0.4);
    EXPECT_GT(button.LocalScale().x, 1.05f);
    Run(MainMenuPanel::MainButtonPlaySeconds);
    EXPECT_NEAR(button.LocalScale().x, 1, 1e-3);
}

// Two nodes hold the blocker at once, and the bar must stay shut until the last of them has let
// go.
TEST_F(MenuPanelTest, TheBarTakesNoPressWhileAScreenHoldsItsBlocker) {
    GameRules::CastleEnv().GetBuilding(CastleEnv::BL_CAMP)->Level = 1;
    panel->Assign();
    std::vector<Screen> requested;
    panel->ScreenRequested.Add([&](Screen s) { requested.push_back(s); });
    Node& holder = Area().AddChild("Holder");
    Node& other = Area().AddChild("Other");
    panel->m_Blocker->TryActivate(holder);
    panel->m_Blocker->TryActivate(other);
    // The first holder lets go while the other still holds, so the tap below must not get through.
    // A blocker that opened at the first release would fail here.
    panel->m_Blocker->TryDeactivate(holder);
    Tap(CenterOf(panel->ButtonOf(Screen::Camp).GetNode()));
    EXPECT_TRUE(requested.empty()) << "a press went through the blocker";
    // The last requester goes with its object.
    other.Destroy();
    // The frame lets the destruction take effect. Releasing the first holder again after it has no
    // hold left must do no harm, and the next tap then reaches the camp's button.
    Frame();
    panel->m_Blocker->TryDeactivate(holder);
    Tap(CenterOf(panel->ButtonOf(Screen::Camp).GetNode()));
    EXPECT_EQ(requested, std::vector<Screen>{Screen::Camp});
}

} // namespace
} // namespace vm::test
