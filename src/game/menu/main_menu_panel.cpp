#include "game/menu/main_menu_panel.h"

#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "kit/quorvane.h"

#include <algorithm>
#include <array>

namespace vm::game {

namespace {

using namespace ui;

MainMenuPanel*& Current() {
    static MainMenuPanel* panel = nullptr;
    return panel;
}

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
Element Face(std::string key, Ref<Image>& bind) {
    return Icon(std::move(key), theme::IconLarge).Bind(bind);
}

} // namespace

MainMenuPanel* MainMenuPanel::Instance() {
    return Current();
}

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
        return true;
    }
    return true;
}

bool MainMenuPanel::IsShownIn(GameSectionId section) {
    return section != GameSectionId::BoardCombat && section != GameSectionId::BoardEditor;
}

bool MainMenuPanel::CheckShopAvailable() {
    return GameEnv::CheckRequirement(ShopLockRequirement());
}

Element MainMenuPanel::Build() {
    const auto state = [this](Screen screen, std::string key) {
        auto& faces = _faces.at(static_cast<std::size_t>(screen));
        return Tappable(Box({Face(key, faces[0]).Tint(theme::Gold), Face(key, faces[1]),
                             Face(theme::art::Lock, faces[2]).Tint(theme::Locked)}))
            .Size(theme::IconLarge)
            .Bind(_stateButtons.at(static_cast<std::size_t>(screen)));
    };
    const auto plain = [this](Slot slot, std::string key) {
        const auto i = static_cast<std::size_t>(slot);
        return Tappable(Box({Face(std::move(key), _icons.at(i))})).Size(theme::IconLarge).Bind(_plainButtons.at(i));
    };
    return Box({RowPanel(theme::Band, {state(Screen::Forge, theme::art::Star), state(Screen::Library, theme::art::Info),
                                       Box({plain(Slot::MainCastle, theme::art::ArrowDown),
                                            plain(Slot::MainRegion, theme::art::ArrowUp)})
                                           .Size(theme::IconLarge),
                                       state(Screen::Camp, theme::art::Check), state(Screen::Shop, theme::art::Plus)})
                    .Gap(theme::Gap)
                    .AlignMiddle()
                    .DockBottom(),
                Row({plain(Slot::Left, theme::art::ArrowLeft), plain(Slot::Regions, theme::art::Circle), Spacer(),
                     plain(Slot::Right, theme::art::ArrowRight)})
                    .Pad(theme::GapLarge)
                    .DockBottom()
                    .Height(theme::IconLarge + 2 * theme::GapLarge)})
        .Name("MainMenuPanel");
}

void MainMenuPanel::OnCreated() {
    Current() = this;
    m_Canvas = &GetNode();
    const auto plain = [this](Slot slot) {
        const auto i = static_cast<std::size_t>(slot);
        auto& button = _plainButtons.at(i)->GetNode().Add<MainMenuButton>();
        button.Button = _plainButtons.at(i);
        button.m_Icon = _icons.at(i);
        return &button;
    };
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
        _stateButtons.at(i)->Clicked.Add(this, [this, screen] { OnScreenClicked(screen); });
        return &button;
    };
    m_ForgeButton = state(Screen::Forge);
    m_LibraryButton = state(Screen::Library);
    m_CampButton = state(Screen::Camp);
    m_ShopButton = state(Screen::Shop);
    m_MainCastleButton->Button->Clicked.Add(this, [this] { OnMainCastleClicked().Forget(); });
    m_MainRegionButton->Button->Clicked.Add(this, [this] { OnRegionFaceClicked(); });
    m_RegionsButton->Button->Clicked.Add(this, [this] {
        if (!isLocked)
            OnRegion();
    });
    m_LeftButton->Button->Clicked.Add(this, [this] { OnLeft(); });
    m_RightButton->Button->Clicked.Add(this, [this] { OnRight(); });
    GameEnv::IsTutorialChanged().Add(this, [this](bool) { RefreshForceLocks(); });
    GameEnv::GameLoaded().Add(this, [this] { Assign(); });
    // The bar belongs to the meta-game; the boards have their own controls.
    GameEnv::CurrentSectionChanged().Add(this, [this](IGameSection* section) {
        // No section is the custom one, where the building screens open.
        GetNode().SetActive(!section || IsShownIn(section->GetSectionId()));
    });
}

void MainMenuPanel::OnDestroyed() {
    if (Current() == this)
        Current() = nullptr;
}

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
        ButtonOf(screen).Assign(GameEnv::CheckRequirement(requirement), requirement, IsForceLocked(screen, step));
    };
    assign(Screen::Forge, ForgeRequirement());
    assign(Screen::Library, LibraryRequirement());
    assign(Screen::Camp, CampRequirement());
    assign(Screen::Shop, ShopLockRequirement());
}

void MainMenuPanel::RefreshForceLocks() {
    const TutorialFlag step = GameEnv::ActiveTutorial();
    for (const Screen screen : {Screen::Forge, Screen::Library, Screen::Camp, Screen::Shop})
        if (MainMenuStateButton* button = &ButtonOf(screen))
            button->ForceLock(IsForceLocked(screen, step));
}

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

MainMenuStateButton* MainMenuPanel::GetButton(std::string_view buildingKind) const {
    if (buildingKind == "bl_camp")
        return m_CampButton;
    if (buildingKind == "bl_forge")
        return m_ForgeButton;
    if (buildingKind == "bl_library")
        return m_LibraryButton;
    return nullptr;
}

Task<> MainMenuPanel::SetUnlock(std::string_view building) {
    if (MainMenuStateButton* button = GetButton(building))
        return button->PlayUnlockAnim();
    return {};
}

void MainMenuPanel::UnlockShop() {
    m_ShopButton->SetUnlock();
}

void MainMenuPanel::OnScreenClicked(Screen screen) {
    if (isLocked)
        return;
    MainMenuStateButton& button = ButtonOf(screen);
    if (currentButton == &button) {
        ScreenRequested(screen);
        return;
    }
    ChangeCurrentButton(&button).Forget();
    Dialogs::CloseAllDialogs();
    if (screen == Screen::Camp)
        GameEnv::ShowBarracks(0);
    else
        GameEnv::LoadCustomSection(0);
    ScreenRequested(screen);
}

Task<> MainMenuPanel::ChangeCurrentButton(MainMenuStateButton* newButton) {
    if (newButton == currentButton)
        co_return;
    isLocked = true;
    std::vector<Task<>> tasks;
    if (currentButton)
        tasks.push_back(currentButton->PlayStateAnimation(false));
    currentButton = newButton;
    if (currentButton) {
        tasks.push_back(currentButton->PlayStateAnimation(true));
        currentButton->PlayButtonSound();
    }
    tasks.push_back(ChangeMainButton(currentButton != nullptr));
    co_await WhenAll(std::move(tasks));
    isLocked = false;
}

Task<> MainMenuPanel::ChangeMainButton(bool isCastle) {
    if (isCastle == isCastleMode)
        co_return;
    isCastleMode = isCastle;
    MainMenuButton* shown = isCastle ? m_MainCastleButton : m_MainRegionButton;
    MainMenuButton* hidden = isCastle ? m_MainRegionButton : m_MainCastleButton;
    co_await WhenAll({shown->PlayShowAnimation(), hidden->PlayHideAnimation()});
}

Task<> MainMenuPanel::OnMainCastleClicked() {
    if (isRegionMode) {
        OnCastleClicked(true);
        co_return;
    }
    if (isLocked)
        co_return;
    isLocked = true;
    Dialogs::CloseAllDialogs();
    GameEnv::ShowCastle().Forget();
    const Task<> change = ChangeCurrentButton(nullptr);
    m_MainCastleButton->PlayButtonSound();
    co_await change;
    isLocked = false;
}

void MainMenuPanel::OnRegionFaceClicked() {
    if (isLocked)
        return;
    m_MainRegionButton->PlayButtonSound();
    OnRegion();
}

void MainMenuPanel::ShowRegionMode() {
    if (isLocked) {
        Quorvane::ReportError("MainMenuPanel", "Menu is locked");
        return;
    }
    EnterRegionMode().Forget();
}

Task<> MainMenuPanel::EnterRegionMode() {
    currentButton = nullptr;
    isRegionMode = true;
    isLocked = true;
    co_await WhenAll({m_ForgeButton->PlayHideAnimation(), m_LibraryButton->PlayHideAnimation(),
                      m_CampButton->PlayHideAnimation(), m_ShopButton->PlayHideAnimation(),
                      m_LeftButton->PlayShowAnimation(), m_RightButton->PlayShowAnimation(),
                      m_RegionsButton->PlayShowAnimation(), ChangeMainButton(true)});
    isLocked = false;
}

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

void MainMenuPanel::UpdateLeftRightButtons(bool isLeft, bool isRight) {
    if (m_LeftButton->Button)
        m_LeftButton->Button->SetInteractable(isLeft);
    if (m_RightButton->Button)
        m_RightButton->Button->SetInteractable(isRight);
}

void MainMenuPanel::OnCastleClicked(bool playMainButtonAnim, std::function<void()> onComplete) {
    if (isLocked)
        return;
    ReturnToCastle(playMainButtonAnim, std::move(onComplete)).Forget();
}

Task<> MainMenuPanel::ReturnToCastle(bool playMainButtonAnim, std::function<void()> onComplete) {
    isRegionMode = false;
    Dialogs::CloseAllDialogs();
    co_await GameEnv::ShowCastle();
    if (playMainButtonAnim)
        m_MainCastleButton->PlayButtonSound();
    isLocked = true;
    co_await WhenAll({m_ForgeButton->PlayShowAnimation(), m_LibraryButton->PlayShowAnimation(),
                      m_CampButton->PlayShowAnimation(), m_ShopButton->PlayShowAnimation(),
                      m_LeftButton->PlayHideAnimation(), m_RightButton->PlayHideAnimation(),
                      m_RegionsButton->PlayHideAnimation(), ChangeMainButton(false)});
    isLocked = false;
    if (onComplete)
        onComplete();
}

} // namespace vm::game
