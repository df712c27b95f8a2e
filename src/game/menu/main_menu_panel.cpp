/*
 * Builds the bottom bar, gives its buttons their behaviour and moves the bar between the castle,
 * an open screen and the region map. Build binds the elements, OnCreated adds components to them
 * and wires the clicks, and Assign sets the faces and locks once a game is loaded. Clicks and
 * section changes lead to tasks that run several button slides together, and isLocked turns
 * further clicks away while those slides play. The main button wears its castle face while a
 * screen or the region map is open, and its region face at the castle. Badges are recomputed on
 * game events and whenever their button comes into view.
 */
#include "game/menu/main_menu_panel.h"

#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_factory.h"
#include "game/ui/ui_utils.h"
#include "game/ui/widgets/camera_views.h"
#include "game/ui/widgets/screen_blocker.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/library_cards.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/shop/shop_service.h"
#include "rules/model/user_env.h"

#include <algorithm>
#include <array>

namespace vm::game {

namespace {

using namespace ui;

// Holds the one registered panel, or null while there is none. OnCreated fills it and OnDestroyed
// empties it.
MainMenuPanel*& Current() {
    static MainMenuPanel* panel = nullptr;
    return panel;
}

// The tutorial steps during which the forge button stays usable; the two lists below do the same
// for the library and the camp. A step missing from a list locks that button while it runs.
constexpr std::array ForgeSteps{TutorialFlag::BuildForge, TutorialFlag::UseFusion, TutorialFlag::UpgradeForgeL2,
                                TutorialFlag::UseDismantle, TutorialFlag::UseForging};
constexpr std::array LibrarySteps{TutorialFlag::BuildLibrary, TutorialFlag::UpgradeLibraryCardFirst,
                                  TutorialFlag::DragLibraryCardIntoSlot};
constexpr std::array CampSteps{TutorialFlag::BuildCamp,          TutorialFlag::DressEquipment,
                               TutorialFlag::UpgradeEquipment,   TutorialFlag::LevelUpHero,
                               TutorialFlag::PassiveUpgradeHero, TutorialFlag::UpgradeCampL2,
                               TutorialFlag::SelectHeroMage};

template <std::size_t N>
bool Owns(const std::array<TutorialFlag, N>& steps, TutorialFlag step) {
    return std::ranges::find(steps, step) != steps.end();
}

// A face of a button: its own image, stacked over the others in the button's square.
Element Face(std::string key, Ref<Image>& bind, const char* name = "Face") {
    return Icon(std::move(key), theme::IconLarge).Bind(bind).Name(name);
}

constexpr const char* PressSound = "Sounds/UI/Click";
constexpr const char* UnlockSound = "UI/RewardChime";

struct ScreenArt {
    const char* name;
    const char* icon;
    const char* activeIcon;
};

// Build picks an entry by the numeric value of Screen, so the order here has to follow that enum.
constexpr std::array Art{
    ScreenArt{"ForgeButton", "UI/MainMenu/forge", "UI/MainMenu/forge_active"},
    ScreenArt{"LibraryButton", "UI/MainMenu/library", "UI/MainMenu/library_active"},
    ScreenArt{"CampButton", "UI/MainMenu/camp", "UI/MainMenu/camp_active"},
    ScreenArt{"ShopButton", "UI/MainMenu/shop", "UI/MainMenu/shop_active"},
};

} // namespace

MainMenuPanel* MainMenuPanel::Instance() {
    return Current();
}

// With no tutorial step nothing is locked. During BuildForge, for example, the forge stays free
// while the library, the camp and the shop are locked. A step found in none of the lists locks all
// four.
bool MainMenuPanel::IsForceLocked(Screen screen, TutorialFlag activeStep) {
    if (activeStep == TutorialFlag::None)
        return false;
    switch (screen) {
    case Screen::Forge:
        return !Owns(ForgeSteps, activeStep);
    case Screen::Library:
        return !Owns(LibrarySteps, activeStep);
    case Screen::Camp:
        return !Owns(CampSteps, activeStep);
    case Screen::Shop:
        // No step belongs to the shop, so any running step locks it.
        return true;
    }
    // Reached for a value outside the enum, which counts as locked.
    return true;
}

bool MainMenuPanel::IsShownIn(GameSectionId section) {
    return section != GameSectionId::BoardCombat && section != GameSectionId::BoardEditor;
}

// Tests the same requirement that Assign hands to the shop button, so the two agree on when the
// shop opens.
bool MainMenuPanel::CheckShopAvailable() {
    return GameEnv::CheckRequirement(ShopLockRequirement());
}

// Makes the elements and binds them to the arrays. The button components come later, in OnCreated,
// which relies on these bindings.
Element MainMenuPanel::Build() {
    const auto state = [this](Screen screen) {
        const auto i = static_cast<std::size_t>(screen);
        const ScreenArt& art = Art.at(i);
        // Slot 0 is the active face, 1 the inactive and 2 the locked one; OnCreated reads them
        // back by the same numbers.
        auto& faces = _faces.at(i);
        // The faces take the hits, so that a button whose faces are all hidden takes none.
        return Box({Face(art.activeIcon, faces[0], "ActiveFace").Hittable(),
                    Face(art.icon, faces[1], "InactiveFace").Hittable(),
                    Face("UI/MainMenu/locked", faces[2], "LockedFace").Hittable(),
                    Badge().Bind(_badges.at(i)).Hidden()})
            .Size(theme::IconLarge)
            .Name(art.name)
            .With<PushButton>()
            .Bind(_stateButtons.at(i));
    };
    // A button with a single icon and no lock or badge of its own. The regions badge is added
    // beside its button further down.
    const auto plain = [this](Slot slot, std::string key, std::string name) {
        const auto i = static_cast<std::size_t>(slot);
        return Box({Face(std::move(key), _icons.at(i)).Hittable()})
            .Size(theme::IconLarge)
            .Name(std::move(name))
            .With<PushButton>()
            .Bind(_plainButtons.at(i));
    };
    // The castle and region buttons lie in one square, and their common parent is what the press
    // animation scales, so the swell looks the same whichever face is up.
    return Box({RowPanel(theme::Band, {state(Screen::Forge), state(Screen::Library),
                                       Box({plain(Slot::MainCastle, "UI/MainMenu/castle", "MainCastleButton"),
                                            plain(Slot::MainRegion, "UI/MainMenu/region", "MainRegionButton")})
                                           .Size(theme::IconLarge)
                                           .Name("MainButton")
                                           .Bind(_mainButton),
                                       state(Screen::Camp), state(Screen::Shop),
                                       // Over the whole bar while some screen asks for it.
                                       Box().Stretch().Name("MenuBlocker").Bind(_blockImage).Hittable().Hidden()})
                    .Gap(theme::Gap)
                    .AlignMiddle()
                    .Name("MenuBand")
                    .DockBottom(),
                Row({plain(Slot::Left, "UI/MainMenu/left", "LeftButton"),
                     Box({plain(Slot::Regions, "UI/MainMenu/regions", "RegionsButton"),
                          Badge().Bind(_regionsBadge).Hidden()})
                         .Size(theme::IconLarge),
                     Spacer(), plain(Slot::Right, "UI/MainMenu/right", "RightButton")})
                    .Pad(theme::GapLarge)
                    .DockBottom()
                    .Height(theme::IconLarge + 2 * theme::GapLarge)})
        .Name("MainMenuPanel");
}

// Has to run after Build, since it reads the bound buttons, icons and faces. The components are
// all made before anything is subscribed to them.
void MainMenuPanel::OnCreated() {
    Current() = this;
    m_Canvas = &GetNode();
    SimpleUIBlocker& blocker = GetNode().Add<SimpleUIBlocker>();
    blocker.m_BlockImage = _blockImage;
    m_Blocker = blocker;
    const auto plain = [this](Slot slot) {
        const auto i = static_cast<std::size_t>(slot);
        auto& button = _plainButtons.at(i)->GetNode().Add<MainMenuButton>();
        button.Button = _plainButtons.at(i);
        button.m_Icon = _icons.at(i);
        button.ButtonPressedAudioEvent = PressSound;
        return &button;
    };
    m_MainButtonAnimator = _mainButton->Add<Animator>(MainButtonClips());
    m_MainCastleButton = plain(Slot::MainCastle);
    m_MainRegionButton = plain(Slot::MainRegion);
    m_LeftButton = plain(Slot::Left);
    m_RightButton = plain(Slot::Right);
    m_RegionsButton = plain(Slot::Regions);
    const auto state = [this](Screen screen) {
        const auto i = static_cast<std::size_t>(screen);
        auto& button = _stateButtons.at(i)->GetNode().Add<MainMenuStateButton>();
        button.Button = _stateButtons.at(i);
        button.m_Active = _faces.at(i)[0];
        button.m_Inactive = _faces.at(i)[1];
        button.m_Locked = _faces.at(i)[2];
        button.m_DisabledColor = theme::Dim;
        button.m_ForceLockColor = theme::Locked;
        button.ButtonPressedAudioEvent = PressSound;
        button.ButtonUnlockedAudioEvent = UnlockSound;
        // The screen is captured by value, as the handler outlives this call.
        _stateButtons.at(i)->Clicked.Add(this, [this, screen] { OnScreenClicked(screen); });
        return &button;
    };
    m_ForgeButton = state(Screen::Forge);
    m_LibraryButton = state(Screen::Library);
    m_CampButton = state(Screen::Camp);
    m_ShopButton = state(Screen::Shop);
    // No lock test here, because OnMainCastleClicked makes its own on both of its paths.
    m_MainCastleButton->Button->Clicked.Add(this, [this] { OnMainCastleClicked().Forget(); });
    m_MainRegionButton->Button->Clicked.Add(this, [this] { OnRegionFaceClicked(); });
    m_RegionsButton->Button->Clicked.Add(this, [this] {
        if (!isLocked)
            OnRegion();
    });
    m_LeftButton->Button->Clicked.Add(this, [this] { OnLeft(); });
    m_RightButton->Button->Clicked.Add(this, [this] { OnRight(); });
    // The event's argument is ignored: RefreshForceLocks asks for the active step itself, so the
    // start and the end of a tutorial take the same path.
    GameEnv::IsTutorialChanged().Add(this, [this](bool) { RefreshForceLocks(); });
    // The requirements are tested against the loaded game, so faces and locks are set from here
    // rather than on creation.
    GameEnv::GameLoaded().Add(this, [this] { Assign(); });
    // The castle may be reached without the bar, as from a fight left on the region map: the bar follows it there.
    GameEnv::CurrentSectionChanged().Add(this, [this](IGameSection* section) {
        // Tried on any section change, whichever section is entered.
        TryUnlockShop();
        // ReturnToCastle clears isRegionMode before it shows the castle, so that route does not
        // start the bar's slides a second time from here.
        if (section && section->GetSectionId() == GameSectionId::Castle && isRegionMode && !isLocked)
            EnterCastleMode().Forget();
    });
    // Has to follow the creation of the four state buttons, because ButtonOf dereferences them.
    SubscribeBadges();
    if (GameEnv::Exists()) {
        GameEnv::ShopEnv().AdsBonusesGenerated.Add(this, [this] { RefreshBadge(Screen::Shop); });
        GameEnv::ShopEnv().DailyOffersGenerated.Add(this, [this] { RefreshBadge(Screen::Shop); });
    }
}

// Ties a badge to the visibility of its button. The button stores its new flag before raising the
// event, so RefreshBadge already sees it as shown.
void MainMenuPanel::SubscribeBadges() {
    for (const Screen screen : {Screen::Forge, Screen::Library, Screen::Camp, Screen::Shop})
        ButtonOf(screen).ActiveOrInactiveChanged.Add(this, [this, screen](bool shown) {
            if (shown) {
                RefreshBadge(screen);
                return;
            }
            // A button that slid away, as on the moors, takes its badge with it.
            if (const Ref<Node>& badge = _badges.at(static_cast<std::size_t>(screen)))
                badge->SetActive(false);
        });
}

// Subscribes to the player's data while the panel is enabled. The list is emptied first, so
// enabling again does not pile up handlers.
void MainMenuPanel::OnEnabled() {
    _shownConnections.clear();
    if (!GameEnv::Exists())
        return;
    vm::UserEnv& user = GameEnv::UserEnv();
    // The prefix or name of the changed cost picks the badge: "sp_" the library, hero tokens and
    // "mdust" the camp, "key_" the shop. Other kinds refresh nothing.
    _shownConnections.push_back(user.CostChanged.Subscribe([this](const std::string& kind, int, int) {
        if (kind.starts_with("sp_"))
            RefreshBadge(Screen::Library);
        else if (kind == "token_hero" || kind == "mdust")
            RefreshBadge(Screen::Camp);
        else if (kind.starts_with("key_"))
            RefreshBadge(Screen::Shop);
    }));
    _shownConnections.push_back(user.HeroLevelUp.Subscribe([this](int) { RefreshBadge(Screen::Camp); }));
    // The camp badge depends on the chosen hero's class, so a change of hero can turn it on or off
    // with nothing else changing.
    _shownConnections.push_back(user.HeroKindChanged.Subscribe([this](const std::string&) {
        RefreshBadge(Screen::Camp);
        RefreshBadge(Screen::Library);
    }));
    _shownConnections.push_back(
        user.SpellUpgraded.Subscribe([this](const std::string&) { RefreshBadge(Screen::Library); }));
    _shownConnections.push_back(
        user.ShownSpellNotificationsUpdated.Subscribe([this] { RefreshBadge(Screen::Library); }));
    _shownConnections.push_back(
        user.LibraryInfoVersionChanged.Subscribe([this](int) { RefreshBadge(Screen::Library); }));
    _shownConnections.push_back(user.ForgeInfoVersionChanged.Subscribe([this](int) { RefreshBadge(Screen::Forge); }));
    _shownConnections.push_back(
        user.ClassPassiveUpgraded.Subscribe([this](const std::string&) { RefreshBadge(Screen::Camp); }));
    _shownConnections.push_back(
        GameEnv::BarracksEnv().FusionNewChanged.Subscribe([this](bool) { RefreshBadge(Screen::Forge); }));
    _shownConnections.push_back(
        GameEnv::BarracksEnv().OnBarracksNewIconChange.Subscribe([this](bool) { RefreshBadge(Screen::Camp); }));
    // A jump in time can bring new shop bonuses and offers, so the shop badge is checked again.
    _shownConnections.push_back(GameEnv::TimeForwarded().Subscribe([this] { RefreshBadge(Screen::Shop); }));
}

void MainMenuPanel::OnDisabled() {
    _shownConnections.clear();
}

// Decides from the game's data alone and needs a loaded game; RefreshBadge checks for that first.
bool MainMenuPanel::BadgeWanted(Screen screen) const {
    switch (screen) {
    case Screen::Forge:
        return GameEnv::BarracksEnv().FusionNew ||
               UIUtils::IsShowInfoButtonNotification(References::ForgeInfoButtonReq,
                                                     GameEnv::UserEnv().ForgeInfoViewedVersion(),
                                                     References::ForgeInfoVersion);
    case Screen::Camp: {
        // New entries in the barracks are enough on their own; the passive upgrade is looked at
        // only when there are none.
        if (!GameEnv::BarracksEnv().NewIndexList.empty())
            return true;
        const vm::UserEnv& user = GameEnv::UserEnv();
        // The test for an empty kind comes first, so that no class is looked up before a hero has
        // been chosen.
        return !user.HeroKind.empty() && user.CanClassPassiveUpgrade(Conf::GetHeroClass(user.HeroKind)).ok;
    }
    case Screen::Library:
        return LibraryRules(GameEnv::UserEnv(), GameEnv::BarracksEnv()).HasVisibleUpgradeIconInCards() ||
               UIUtils::IsShowInfoButtonNotification(References::LibraryInfoButtonReq,
                                                     GameEnv::UserEnv().LibraryInfoViewedVersion(),
                                                     References::LibraryInfoVersion);
    case Screen::Shop:
        // In this order, up to the first that holds.
        return ShopService::HasNewAdsBonuses() || ShopService::HasNewDailyOffers() ||
               ShopService::HasLootboxWithKeyPrice();
    }
    return false;
}

// Does nothing for a button that is slid away or still locked. Such a badge is brought up to date
// by ActiveOrInactiveChanged when its button appears.
void MainMenuPanel::RefreshBadge(Screen screen) {
    const auto i = static_cast<std::size_t>(screen);
    if (!IsRunning() || !GameEnv::Exists() || !ButtonOf(screen).IsActiveOrInactive() || !_badges.at(i))
        return;
    bool wanted = false;
    try {
        wanted = BadgeWanted(screen);
    } catch (const std::exception& error) {
        // Errors from the shop's checks are reported and its badge stays as it was. Those of the
        // other screens are passed on to the caller.
        if (screen != Screen::Shop)
            throw;
        Quorvane::ReportError("MainMenuPanel", std::string("TryRefreshShopNewIcon: error ") + error.what());
        return;
    }
    _badges.at(i)->SetActive(wanted);
}

bool MainMenuPanel::IsBadgeShown(Screen screen) const {
    const Ref<Node>& badge = _badges.at(static_cast<std::size_t>(screen));
    return badge && badge->IsActive();
}

// The badge depends on the difficulty, which the caller supplies. None of the subscriptions above
// refresh it, so it has to be called again when the chests or the difficulty change.
void MainMenuPanel::TryRefreshRegionsNewIcon(CombatDifficulty difficulty) {
    if (_regionsBadge && GameEnv::Exists())
        _regionsBadge->SetActive(GameEnv::UserEnv().HasAvailableRegionChests(difficulty));
}

bool MainMenuPanel::IsRegionsBadgeShown() const {
    return _regionsBadge && _regionsBadge->IsActive();
}

// Places the bar again on each late update, but only while the dialogs have this very panel as
// their main menu.
void MainMenuPanel::OnLateUpdate() {
    if (BaseDialog::MainMenu().Get() == &GetNode())
        BaseDialog::PlaceMainMenu();
}

void MainMenuPanel::OnDestroyed() {
    // If a newer panel has registered before this one is destroyed, its registration is kept.
    if (Current() == this)
        Current() = nullptr;
}

// Puts the whole bar into its castle state without animation: the region face on the main button,
// the navigation hidden, no screen open. The two mode flags have to match these faces, since
// ChangeMainButton skips its slide when the flag already fits.
void MainMenuPanel::Assign() {
    currentButton = nullptr;
    isCastleMode = false;
    isRegionMode = false;
    for (MainMenuButton* button : {m_LeftButton, m_RightButton, m_RegionsButton, m_MainCastleButton})
        if (button)
            button->Assign(false);
    if (m_MainRegionButton)
        m_MainRegionButton->Assign(true);
    const TutorialFlag step = GameEnv::ActiveTutorial();
    const auto assign = [&](Screen screen, const VORequirement& requirement) {
        // The requirement is used twice: its result picks the face, and the button keeps the
        // requirement itself for the hint shown while it is pressed.
        ButtonOf(screen).Assign(GameEnv::CheckRequirement(requirement), requirement, IsForceLocked(screen, step));
    };
    assign(Screen::Forge, ForgeRequirement());
    assign(Screen::Library, LibraryRequirement());
    assign(Screen::Camp, CampRequirement());
    assign(Screen::Shop, ShopLockRequirement());
    // From here on TryUnlockShop may act; before this the shop button's unlocked flag says nothing
    // about the game.
    _assigned = true;
}

// Unlike Assign it leaves faces and modes alone, so it can run while a screen is open.
void MainMenuPanel::RefreshForceLocks() {
    const TutorialFlag step = GameEnv::ActiveTutorial();
    for (const Screen screen : {Screen::Forge, Screen::Library, Screen::Camp, Screen::Shop})
        if (MainMenuStateButton* button = &ButtonOf(screen))
            button->ForceLock(IsForceLocked(screen, step));
}

// Valid only once OnCreated has set the four pointers. A value outside the enum ends up at the
// shop button.
MainMenuStateButton& MainMenuPanel::ButtonOf(Screen screen) const {
    switch (screen) {
    case Screen::Forge:
        return *m_ForgeButton;
    case Screen::Library:
        return *m_LibraryButton;
    case Screen::Camp:
        return *m_CampButton;
    case Screen::Shop:
        break;
    }
    return *m_ShopButton;
}

// The shop has no building kind, so it can't be reached this way and is unlocked through
// UnlockShop. Any unknown kind gives null.
MainMenuStateButton* MainMenuPanel::GetButton(std::string_view buildingKind) const {
    if (buildingKind == "bl_camp")
        return m_CampButton;
    if (buildingKind == "bl_forge")
        return m_ForgeButton;
    if (buildingKind == "bl_library")
        return m_LibraryButton;
    return nullptr;
}

// Hands back the button's own unlock animation, so that the caller can wait for it to end. A
// building without a button gives an empty task.
Task<> MainMenuPanel::SetUnlock(std::string_view building) {
    if (MainMenuStateButton* button = GetButton(building))
        return button->PlayUnlockAnim();
    return {};
}

// Switches the faces at once, without the flight to the centre that SetUnlock plays for a
// building.
void MainMenuPanel::UnlockShop() {
    m_ShopButton->SetUnlock();
}

// Cheap to call often: once the shop is unlocked the requirement is no longer tested. Before
// Assign it does nothing, as Assign tests the requirement itself.
void MainMenuPanel::TryUnlockShop() {
    // The level that opens the shop opens its button on the way back from its fight, not at the next start.
    if (_assigned && m_ShopButton && !m_ShopButton->IsUnlocked() && CheckShopAvailable())
        UnlockShop();
}

void MainMenuPanel::OnScreenClicked(Screen screen) {
    if (isLocked)
        return;
    MainMenuStateButton& button = ButtonOf(screen);
    // The screen is already the current one, so neither the bar nor the section changes; listeners
    // are just asked for it again.
    if (currentButton == &button) {
        ScreenRequested(screen);
        return;
    }
    // The scene freezes behind the building's screen, and stays so through the switch under it.
    if (const Ref<FixedCameraFrameView>& frame = UIFactory::FixedCameraFrameView())
        frame->TryShow();
    ChangeCurrentButton(&button).Forget();
    // Open dialogs are closed before ScreenRequested is raised, so a dialog opened in answer to
    // that event is not closed along with them.
    Dialogs::CloseAllDialogs();
    // The camp goes through the barracks; the other three share the custom section, and
    // ScreenRequested tells listeners which of them is meant.
    if (screen == Screen::Camp)
        GameEnv::ShowBarracks(0, false);
    else
        GameEnv::LoadCustomSection(0, false);
    ScreenRequested(screen);
}

// Null means that no screen stays open. Going from the forge to the camp lowers the forge button
// and raises the camp button together, while the main button keeps its castle face. The same
// button again changes nothing and leaves isLocked alone.
Task<> MainMenuPanel::ChangeCurrentButton(MainMenuStateButton* newButton) {
    if (newButton == currentButton)
        co_return;
    isLocked = true;
    std::vector<Task<>> tasks;
    // The old button's animation is taken before currentButton is overwritten on the next step.
    if (currentButton)
        tasks.push_back(currentButton->PlayStateAnimation(false));
    currentButton = newButton;
    if (currentButton) {
        tasks.push_back(currentButton->PlayStateAnimation(true));
        currentButton->PlayButtonSound();
    }
    tasks.push_back(ChangeMainButton(currentButton != nullptr));
    co_await WhenAll(std::move(tasks));
    // Released after the slowest of the slides, so a click can't start a second change over a
    // running one.
    isLocked = false;
}

Task<> MainMenuPanel::ChangeMainButton(bool isCastle) {
    // Already wearing the right face, as when switching between two screens; sliding again would
    // make it flicker.
    if (isCastle == isCastleMode)
        co_return;
    // Set before the slides, so the flag tells the face that is coming, not the one still leaving.
    isCastleMode = isCastle;
    MainMenuButton* shown = isCastle ? m_MainCastleButton : m_MainRegionButton;
    MainMenuButton* hidden = isCastle ? m_MainRegionButton : m_MainCastleButton;
    co_await WhenAll({shown->PlayShowAnimation(), hidden->PlayHideAnimation()});
}

// With the castle face up, closing a screen does the same as pressing that face, so the bar
// returns to its castle state too. Otherwise, or without a panel, only the dialog closes.
void MainMenuPanel::CloseScreen(BaseDialog& screen) {
    if (MainMenuPanel* menu = Instance(); menu && menu->IsCastleMode()) {
        menu->OnMainCastleClicked().Forget();
        return;
    }
    screen.Close();
}

Task<> MainMenuPanel::OnMainCastleClicked() {
    // From the region map the navigation has to leave and the four screen buttons have to return,
    // which ReturnToCastle does. OnCastleClicked makes the lock test for this path.
    if (isRegionMode) {
        OnCastleClicked(true);
        co_return;
    }
    if (isLocked)
        co_return;
    isLocked = true;
    Dialogs::CloseAllDialogs();
    // Not waited for, so the castle is brought up while the bar's buttons slide.
    GameEnv::ShowCastle().Forget();
    const Task<> change = ChangeCurrentButton(nullptr);
    PlayMainButton();
    m_MainCastleButton->PlayButtonSound();
    co_await change;
    // ChangeCurrentButton returns early when no screen was open and then does not release the
    // lock, so it is released here as well.
    isLocked = false;
}

AnimationSet MainMenuPanel::MainButtonClips() {
    // A press swells the medallion and lets it settle, whichever face it shows.
    return {{.name = "Idle", .loops = true, .reports = false},
            {.name = std::string(PlayTrigger),
             .length = MainButtonPlaySeconds,
             .reports = false,
             .sample = [](Node& node, float t) {
                 // The factor is 0 at t = 0 and at t = 1, so the scale starts and ends at 1. At t
                 // = 0.5 it is 1 * 0.75, which gives 1 + 0.75 * MainButtonSwell; the falling
                 // second term puts the peak a little before the middle.
                 const float swell = std::sin(t * Pi) * (1 - t * 0.5f);
                 node.SetLocalScale(1 + MainButtonSwell * swell);
             }}};
}

void MainMenuPanel::PlayMainButton() {
    if (m_MainButtonAnimator)
        m_MainButtonAnimator->SetTrigger(PlayTrigger);
}

// Plays the press and raises OnRegion, but leaves the bar as it is; the slides into the region map
// start with ShowRegionMode.
void MainMenuPanel::OnRegionFaceClicked() {
    if (isLocked)
        return;
    PlayMainButton();
    m_MainRegionButton->PlayButtonSound();
    OnRegion();
}

void MainMenuPanel::OnCampClicked() {
    OnScreenClicked(Screen::Camp);
}

void MainMenuPanel::OnShopClicked() {
    OnScreenClicked(Screen::Shop);
}

// A call during running slides is reported and dropped, not queued, so the caller has to wait for
// the lock to clear.
void MainMenuPanel::ShowRegionMode() {
    if (isLocked) {
        Quorvane::ReportError("MainMenuPanel", "Menu is locked");
        return;
    }
    EnterRegionMode().Forget();
}

Task<> MainMenuPanel::EnterRegionMode() {
    // The open screen's button is not lowered first: its hide animation slides out whichever face
    // it shows, the active one included.
    currentButton = nullptr;
    isRegionMode = true;
    isLocked = true;
    // The screen buttons leave while the navigation arrives, and the main button turns to its
    // castle face as the way back.
    co_await WhenAll({m_ForgeButton->PlayHideAnimation(), m_LibraryButton->PlayHideAnimation(),
                      m_CampButton->PlayHideAnimation(), m_ShopButton->PlayHideAnimation(),
                      m_LeftButton->PlayShowAnimation(), m_RightButton->PlayShowAnimation(),
                      m_RegionsButton->PlayShowAnimation(), ChangeMainButton(true)});
    isLocked = false;
}

// Hides the region navigation and stops the main region button from taking clicks until
// HideRegionBackMode. If slides are running, waitUnlock chooses between waiting for them and
// reporting an error without doing anything.
Task<> MainMenuPanel::ShowRegionBackMode(bool waitUnlock) {
    if (isLocked) {
        if (!waitUnlock) {
            Quorvane::ReportError("MainMenuPanel", "ShowRegionBackMode: Menu is locked");
            co_return;
        }
        co_await WaitWhile([this] { return isLocked; });
    }
    if (m_MainRegionButton->Button)
        m_MainRegionButton->Button->SetInteractable(false);
    co_await WhenAll(
        {m_LeftButton->PlayHideAnimation(), m_RightButton->PlayHideAnimation(), m_RegionsButton->PlayHideAnimation()});
    isLocked = false;
}

// The counterpart of ShowRegionBackMode: the region button takes clicks again and the navigation
// slides back in. It has no waiting variant, so a locked bar means the call is dropped with a
// report.
void MainMenuPanel::HideRegionBackMode() {
    if (isLocked) {
        Quorvane::ReportError("MainMenuPanel", "Menu is locked");
        return;
    }
    if (m_MainRegionButton->Button)
        m_MainRegionButton->Button->SetInteractable(true);
    ShowNavigation().Forget();
}

Task<> MainMenuPanel::ShowNavigation() {
    co_await WhenAll(
        {m_LeftButton->PlayShowAnimation(), m_RightButton->PlayShowAnimation(), m_RegionsButton->PlayShowAnimation()});
    isLocked = false;
}

// Sets only whether the two arrows take clicks. Whether they are on screen is up to the slides,
// which leave this setting alone.
void MainMenuPanel::UpdateLeftRightButtons(bool isLeft, bool isRight) {
    if (m_LeftButton->Button)
        m_LeftButton->Button->SetInteractable(isLeft);
    if (m_RightButton->Button)
        m_RightButton->Button->SetInteractable(isRight);
}

// While the bar is locked the request is dropped, and onComplete is then not called.
void MainMenuPanel::OnCastleClicked(bool playMainButtonAnim, std::function<void()> onComplete) {
    if (isLocked)
        return;
    ReturnToCastle(playMainButtonAnim, std::move(onComplete)).Forget();
}

Task<> MainMenuPanel::ReturnToCastle(bool playMainButtonAnim, std::function<void()> onComplete) {
    // Cleared before the castle is shown, because the section handler in OnCreated would otherwise
    // start EnterCastleMode as well.
    isRegionMode = false;
    Dialogs::CloseAllDialogs();
    co_await GameEnv::ShowCastle();
    if (playMainButtonAnim) {
        PlayMainButton();
        m_MainCastleButton->PlayButtonSound();
    }
    // Waited for, so that onComplete runs once the slides are over and the bar accepts clicks
    // again.
    co_await EnterCastleMode();
    // The callback is optional, and calling an empty std::function would throw.
    if (onComplete)
        onComplete();
}

// Reached from ReturnToCastle and from the section handler, so it clears the region flag itself. A
// screen button picks its face as it slides in, and one unlocked in the meantime comes back
// without its lock.
Task<> MainMenuPanel::EnterCastleMode() {
    isRegionMode = false;
    isLocked = true;
    co_await WhenAll({m_ForgeButton->PlayShowAnimation(), m_LibraryButton->PlayShowAnimation(),
                      m_CampButton->PlayShowAnimation(), m_ShopButton->PlayShowAnimation(),
                      m_LeftButton->PlayHideAnimation(), m_RightButton->PlayHideAnimation(),
                      m_RegionsButton->PlayHideAnimation(), ChangeMainButton(false)});
    // Released once all eight slides are done; until then clicks on the bar are ignored.
    isLocked = false;
}

} // namespace vm::game
