#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/scene/node.h"
#include "rules/game_rules.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm::game {

class ShopRewardsDialog;
class TutorialPanel;
struct ShopRewardsDialogData;
struct UserRowData;

VM_ENUM(GameSectionId, Custom, Castle, Region, Barracks, BoardCombat, BoardEditor);

/// A screen of the game that is shown one at a time: the castle, the region map, the barracks, the board.
class IGameSection {
public:
    virtual ~IGameSection() = default;
    virtual GameSectionId GetSectionId() const = 0;
    /// Builds and shows the section's screen; the variance is the section's own opening variant.
    virtual Task<> ShowSection(int variance) = 0;
    virtual void HideSection() = 0;
};

/// One row of the hero choice: a class and its heroes in table order, each with whether it is still locked.
struct HeroSelectionDialogData {
    std::string ClassName;
    std::vector<std::string> Heroes;
    std::vector<bool> HeroLocks;

    bool operator==(const HeroSelectionDialogData&) const = default;
};

/// The game's facade as screens see it: the rules, and the sections that the player moves between.
class GameEnv : public GameRules {
public:
    /// The sections, and the roots of the screens, of the one game scene. Called once, when the scene is made.
    static void AssignScene(Node& mainUI, std::vector<IGameSection*> sections);
    /// Forgets the scene, for a restart inside the process.
    static void ForgetScene();
    static const Ref<Node>& MainUI();
    /// The tutorial's overlay of the scene; none without one.
    static class TutorialPanel* TutorialPanel();
    static void SetTutorialPanel(Ref<class TutorialPanel> panel);

    static IGameSection* CurrentSection();
    /// Castle while no section is shown.
    static GameSectionId GetCurrentSectionId();
    static Event<IGameSection*>& CurrentSectionChanged();
    /// The biome that the last switch lit the scene with.
    static BoardMapBiome CurrentBiome();

    /// The switch: camera, music, menu, light and finish, then the section's own screen.
    static Task<> LoadSection(GameSectionId id, BoardMapBiome biome, int variance, bool hideFixedCameraFrameView);
    static Task<> ShowCastle();
    static void ShowRegion();
    static void ShowBarracks(int variance, bool hideFixedCameraFrameView = true);
    static void ShowBattle();
    /// The board editor, a developer's tool.
    static void ShowEditor();
    static void LoadCustomSection(int variance, bool hideFixedCameraFrameView = true);
    /// The biome of the region that the map opens on at the current difficulty.
    static BoardMapBiome RegionBiome();
    /// Counts the switches begun, for checks that many of them leave nothing behind.
    static int SwitchCount();
    /// A switch is under way; one asked for meanwhile waits for it.
    static bool IsSwitching();

    /// Opens the section that the rules ask for.
    static void ShowDestination(Destination destination);

    /// The settings dialog, once.
    static void ShowSettings();
    static void ShowProfile();
    /// The energy refill.
    static void ShowGetEnergy();
    static void ShowNewsDialog(bool showBack);
    static void ShowInfoDialog(const std::string& type, bool showBack);
    static void ShowCardInfoDialog(bool showBack);
    static void ShowForgeInfoDialog(bool showBack);
    static void ShowClassPassivesDialog(const std::string& heroClass);
    static void ShowRatingTableDialog(bool showBackButton);
    static void ShowRatingRewardsDialog(bool showBackButton);
    static void ShowRatingUserProfileDialog(const UserRowData& userRowData, bool showBackButton);
    /// The heroes to choose from, grouped by class; its buttons' numbers go to the handler.
    static void ShowHeroSelectionDialog(std::function<void(int, const std::any&)> onVariance);
    /// The rows of that choice: classes in the order they are first met in the hero table.
    static std::vector<HeroSelectionDialogData> HeroSelectionRows();
    /// The rating prompt; nothing when it is open already.
    static void ShowRateApp();

    // Screens that the side buttons open. Until a screen is built its row opens a page that names it.
    static void ShowBlessing();
    static void ShowVipDialog(std::optional<int> customVipLevel);
    static void ShowShop();
    static void ShowBonusesSubscriptionDialog();
    static void ShowBonusesSubscriptionRewardsDialog();
    static void ShowHeroSeasonPassDialog(const std::string& customKind, const std::string& scrollToRewardKind);
    static void ShowDiceEventSeasonPassDialog(const std::string& customKind, const std::string& scrollToRewardKind);
    static void ShowDiceEventDailyQuests(bool showBackButton);
    static void ShowDiceEventBoard();
    static void ShowDiceEventShopDialog(int tabType, const std::string& scrollToRewardKind);
    /// Clears the add-dice badge, then sells dice.
    static void ShowBuyDiceDialog();
    static void ShowRatingCompetitionDialog();
    /// The hub on the tab of that button type; a map id of 0 or more opens on that bonus map.
    static void ShowHub(int hubButtonType, int mapId);
    /// Credits a parcel and tells the player what it held under that title; false when there was none.
    static bool TakePendingRewards(const std::string& id, PendingRewardsStorageType storageType,
                                   const std::string& title);
    /// The reward pop-up: a page queued behind the open one, else a pop-up of its own.
    static ShopRewardsDialog* ShowShopRewardsDialog(ShopRewardsDialogData data);
    /// With a title text key; empty keeps the pop-up's own.
    static ShopRewardsDialog* ShowShopRewardsDialog(const std::vector<VOCost>& rewards, const std::string& customTitle);

    /// When true, a video is refused at once if none is ready.
    static bool& CheckAdsForReady();
    static constexpr const char* DefaultRewardedVideoPlacement = "Home_Screen";
    /// The one gate for rewarded videos: grants at once with no-ads, refuses with no video, else after the video.
    static void ShowRewardedVideo(std::function<void()> onReward, const std::string& placement);
    static void ShowRewardedVideoInternal(std::function<void()> onReward, const std::string& placement);
};

} // namespace vm::game
