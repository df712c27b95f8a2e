#pragma once

#include "engine/ui/builder.h"
#include "game/screens/castle/castle_building.h"
#include "game/screens/castle/castle_camera.h"
#include "game/shell/game_env.h"
#include "game/shell/main_object.h"

#include <map>
#include <memory>
#include <optional>

namespace vm {
class Building;
class Signal;
} // namespace vm

namespace vm::game {

class CastleUpgradeDialog;
class OfferDialog;
struct RewardsPackData;
struct RewardsPacksData;
class HudButtonsLeftPanel;
class HudButtonsRightPanel;
class ResourceView;

/// The castle: the player's buildings as a 3D place under a camera that pans and zooms, a floating panel over each
/// building, and the rules' upgrades, speed-ups and mine behind them. Timers of running upgrades exist only while it
/// is shown; an upgrade whose time ran out meanwhile is ready at the next show.
class CastleSection : public Component, public IGameSection, public IBackClickHandler {
public:
    /// The hub model is built at a larger scale than the camera's distances expect.
    static constexpr float MapScale = 0.2f;

    CastleSection();
    ~CastleSection() override;

    ui::Element Build();
    GameSectionId GetSectionId() const override { return GameSectionId::Castle; }
    Task<> ShowSection(int variance) override;
    void HideSection() override;
    void OnBackClick() override;

    // The map and its camera.
    void LoadMap();
    void ClearMap();
    void UpdateBuilding(const Building& building);
    void UpdateBuildingPanel(const Building& building, double time);
    void ClampZoom(float distance);
    void OnDrag(bool force, float dx, float dy);
    void HandleZoom(float offset, float speed);
    const CastleCameraControl& CameraControl() const { return _camera; }
    const std::map<std::string, Ref<CastleBuilding>>& Buildings() const { return m_Buildings; }
    const std::map<std::string, Ref<CastleBuildingPanel>>& BuildingPanels() const { return m_BuildingPanels; }

    // The buildings' rules on screen.
    void OnClickBuilding(const std::string& kind);
    void OnClickBuildingUI(const std::string& kind);
    void StartUpgradeBuilding(const std::string& kind);
    void UpgradeComplete(const std::string& kind, bool byCompleteButton);
    void InitBuildingSignals();
    void ClearBuildingSignals();
    void UpdateBuildingPanels(double time);
    CastleBuildingPanel* Panel(const std::string& kind) const;
    CastleUpgradeDialog* OpenDialog() const;
    int SignalCount() const { return static_cast<int>(_signals.size()); }

    // The hub around the buildings.
    void ShowCastleDialogs();
    /// Opens the news when an item is unread; true when it opened.
    bool TryShowNewNewsDialog();
    void CheckNewTutorialStep();
    void TryLateProfileTaskActions();
    void ShowTaskRewards(const std::vector<VOCost>& rewards);
    /// The view's button codes.
    void OnVariance(int code);
    /// The offer pop-up of a castle show: once a run, six hours after the last, never during the tutorial.
    bool TryShowOfferDialog();
    OfferDialog* ShowOfferDialog(RewardsPacksData offers);
    void OnBuyOfferButton(const RewardsPackData& pack);
    void RefreshOfferButton();
    void UpdatePlayerPanel();
    /// The player's chosen avatar inside the chosen frame.
    void SetAvatar();
    void SetLevel(int level, float progress);
    void RefreshInfoIcon();
    void RefreshMagicDustPanel();
    void OnPowerLevelChanged();
    void OnTutorialChanged();
    void SyncTutorial();
    /// The building that a castle tutorial step points at, if any.
    static std::optional<std::string> GuidedBuilding(TutorialFlag step);
    static bool IsGuidedPair(const std::string& kind);

    Ref<PushButton> SettingsButton, AvatarButton;
    Ref<Node> InfoIcon, m_DeveloperLabels;
    Ref<Image> m_Avatar, m_AvatarFrame, m_ExpProgressBarFiller;
    Ref<TextLabel> m_LevelLabel, MapTextNormal, MapTextHard, MapTextHeroic, PowerText, ABTestingGroup;
    Ref<HudButtonsLeftPanel> LeftPanel;
    Ref<HudButtonsRightPanel> RightPanel;
    Ref<ResourceView> MagicDustResourceView, CrystalResourceView;
    Ref<Node> m_MagicDustStore;
    Ref<Node> BuildingPanelsContainer, m_TitleRibbon;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void OnLateUpdate() override;
    void PlaceCamera();
    /// Puts the building panels over their buildings, clear of the side buttons.
    void PlacePanels(bool shownOnly);
    void InitBuildingSignal(Building& building);
    void TryClearBuildingSignal(const std::string& kind);
    void UpdateBuildingData(Building& building);
    void OnSecondPassed(double time);
    void ShowDialog(const std::string& kind);
    /// Fills the open dialog again for its building's current state.
    void RefreshDialog();
    void OnUpgradePressed(const std::string& kind);
    void OnCompletePressed(const std::string& kind);
    void OnResSpeedupPressed(const std::string& kind);
    void OnAdsSpeedupPressed(const std::string& kind);
    void RunTutorialHook(const Building& building);
    Task<> AnimateCompletion(std::string kind);
    void ConnectHub();
    void DisconnectHub();
    void PlaceBuildingHint();
    Task<> SyncTutorialLater();
    Task<> SyncTutorialAfter(Task<> task);
    Task<> ShowCastleUpgradeDialogTutorial(bool isSpeedup);
    /// The statistics and the hand of a guided step's dialog.
    void RunDialogTutorial(const std::string& kind, bool isSpeedup);

    NodeRef m_Map, m_MapBackground, _world;
    std::map<std::string, Ref<CastleBuilding>> m_Buildings;
    std::map<std::string, Ref<CastleBuildingPanel>> m_BuildingPanels;
    CastleCameraControl _camera;
    std::map<std::string, std::unique_ptr<Signal>> _signals;
    /// Timers that ended, kept until the next tick: one may not be destroyed inside its own handler.
    std::vector<std::unique_ptr<Signal>> _ended;
    Ref<CastleUpgradeDialog> _dialog;
    std::string _dialogKind;
    Connection _secondPassed, _costChanged, _timeForwarded;
    std::vector<Connection> _hubConnections;
    bool _shown = false;
};

/// The code of the castle's offer button.
inline constexpr int OfferButtonVariance = 120;

} // namespace vm::game
