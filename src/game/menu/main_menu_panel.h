#pragma once

#include "engine/animation/animator.h"
#include "engine/ui/builder.h"
#include "game/menu/main_menu_button.h"
#include "game/shell/game_env.h"
#include "rules/model/user_records.h"

#include <array>
#include <optional>

namespace vm::game {

class BaseDialog;
class SimpleUIBlocker;

/// The bottom navigation bar of the castle, the building screens and the region map: the main button with its castle
/// and region faces, the four screen buttons and the region navigation. Input is refused while it animates.
class MainMenuPanel : public Component {
public:
    enum class Screen { Forge, Library, Camp, Shop };
    /// The room that a whole-screen page leaves under its content for the bar.
    static constexpr float PageRoom = ui::theme::IconLarge + 2 * ui::theme::Gap;

    static VORequirement ForgeRequirement() { return VORequirement::CreateBuildingRequirement("bl_forge", 1); }
    static VORequirement LibraryRequirement() { return VORequirement::CreateBuildingRequirement("bl_library", 1); }
    static VORequirement CampRequirement() { return VORequirement::CreateBuildingRequirement("bl_camp", 1); }
    static VORequirement ShopLockRequirement() { return VORequirement::CreateLevelRequirement(3); }

    ui::Element Build();
    static MainMenuPanel* Instance();

    /// Whether a running tutorial step keeps that screen's button shut: every step but the screen's own.
    static bool IsForceLocked(Screen screen, TutorialFlag activeStep);
    static bool CheckShopAvailable();
    /// The sections over which the bar stands.
    static bool IsShownIn(GameSectionId section);

    /// Resets the bar for a loaded game.
    void Assign();
    void ShowRegionMode();
    Task<> ShowRegionBackMode(bool waitUnlock);
    void HideRegionBackMode();
    void UpdateLeftRightButtons(bool isLeft, bool isRight);
    /// The regions button's badge: a region chest of that difficulty waits.
    void TryRefreshRegionsNewIcon(CombatDifficulty difficulty);
    /// The "new" badge of a screen button, refreshed while the bar is shown and the button shows a face.
    void RefreshBadge(Screen screen);
    bool IsBadgeShown(Screen screen) const;
    bool IsRegionsBadgeShown() const;
    void OnCastleClicked(bool playMainButtonAnim, std::function<void()> onComplete = nullptr);
    Task<> OnMainCastleClicked();
    /// The close button of a building's screen: while the bar stands for the castle, leaving the building is going
    /// home; elsewhere the screen only closes.
    static void CloseScreen(BaseDialog& screen);
    void OnScreenClicked(Screen screen);
    /// The barracks or the shop as if their buttons were pressed, for the screens that lead there.
    void OnCampClicked();
    void OnShopClicked();
    Task<> SetUnlock(std::string_view building);
    void UnlockShop();
    /// Unlocks the Shop button once its requirement is met.
    void TryUnlockShop();
    MainMenuStateButton* GetButton(std::string_view buildingKind) const;
    MainMenuStateButton& ButtonOf(Screen screen) const;

    bool IsCastleMode() const { return isCastleMode; }
    bool IsRegionMode() const { return isRegionMode; }
    bool IsLocked() const { return isLocked; }
    MainMenuStateButton* CurrentButton() const { return currentButton; }

    MainMenuButton* MainCastleButton() const { return m_MainCastleButton; }
    MainMenuButton* MainRegionButton() const { return m_MainRegionButton; }
    MainMenuButton* LeftButton() const { return m_LeftButton; }
    MainMenuButton* RightButton() const { return m_RightButton; }
    MainMenuButton* RegionsButton() const { return m_RegionsButton; }

    /// Takes the bar's presses while any screen asks it to.
    Ref<SimpleUIBlocker> m_Blocker;
    /// Swells the main button at each of its presses.
    Ref<Animator> m_MainButtonAnimator;
    static constexpr std::string_view PlayTrigger = "Play";
    static constexpr float MainButtonPlaySeconds = 0.35f;
    static constexpr float MainButtonSwell = 0.16f;

    Event<> OnLeft, OnRight, OnRegion;
    /// A screen button asks for its screen; the screen's owner opens it over the section already loaded.
    Event<Screen> ScreenRequested;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    /// A screen's own pop-up comes and goes without the dialog stack knowing: the menu keeps its place each frame.
    void OnLateUpdate() override;
    Task<> ChangeCurrentButton(MainMenuStateButton* newButton);
    Task<> ChangeMainButton(bool isCastle);
    Task<> ReturnToCastle(bool playMainButtonAnim, std::function<void()> onComplete);
    Task<> EnterRegionMode();
    Task<> EnterCastleMode();
    Task<> ShowNavigation();
    void RefreshForceLocks();
    void OnRegionFaceClicked();
    void PlayMainButton();
    static AnimationSet MainButtonClips();
    void SubscribeBadges();
    bool BadgeWanted(Screen screen) const;

    enum class Slot { MainCastle, MainRegion, Left, Right, Regions };

    Ref<Node> m_Canvas;
    Ref<Node> _mainButton;
    Ref<Node> _blockImage;
    std::array<Ref<PushButton>, 4> _stateButtons;
    std::array<std::array<Ref<Image>, 3>, 4> _faces;
    std::array<Ref<PushButton>, 5> _plainButtons;
    std::array<Ref<Image>, 5> _icons;
    std::array<Ref<Node>, 4> _badges;
    Ref<Node> _regionsBadge;
    /// The model events that the badges follow while the bar is shown.
    std::vector<Connection> _shownConnections;
    /// The buttons follow a loaded player, whose progress the shop's lock reads.
    bool _assigned = false;
    MainMenuButton* m_MainCastleButton = nullptr;
    MainMenuButton* m_MainRegionButton = nullptr;
    MainMenuStateButton* m_ForgeButton = nullptr;
    MainMenuStateButton* m_LibraryButton = nullptr;
    MainMenuStateButton* m_CampButton = nullptr;
    MainMenuStateButton* m_ShopButton = nullptr;
    MainMenuButton* m_LeftButton = nullptr;
    MainMenuButton* m_RightButton = nullptr;
    MainMenuButton* m_RegionsButton = nullptr;

    MainMenuStateButton* currentButton = nullptr;
    bool isLocked = false;
    bool isCastleMode = false;
    bool isRegionMode = false;
};

} // namespace vm::game
