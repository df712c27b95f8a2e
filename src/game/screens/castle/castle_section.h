#pragma once

#include "engine/ui/builder.h"
#include "game/shell/game_env.h"
#include "game/shell/main_object.h"

#include <map>
#include <memory>

namespace vm {
class Building;
class Signal;
} // namespace vm

namespace vm::game {

class CastleUpgradeDialog;
class HudButtonsLeftPanel;
class HudButtonsRightPanel;
class ResourceView;

/// One building on the castle grounds: its picture by level, name, level or timer, the badge of an affordable
/// upgrade and, for a mine, the collect button.
class CastleBuildingPanel : public Component {
public:
    explicit CastleBuildingPanel(std::string kind = {}) : Kind(std::move(kind)) {}

    ui::Element Build();
    /// Redraws it for the building's state at that game time.
    void Refresh(const Building& building, bool canUpgrade, double time);

    std::string Kind;
    Ref<PushButton> m_Button, m_MiningButton;
    Ref<Image> m_Icon, m_UpgradeBar;
    Ref<Node> m_UpgradeBadge, m_ReadyBadge, m_UpgradeBarPanel;
    Ref<TextLabel> m_NameLabel, m_StateLabel, m_MiningLabel;
    int ShownStage = 0;
};

/// The castle: the player's buildings, their upgrades, speed-ups and the mine. Timers of running upgrades exist only
/// while it is shown; an upgrade whose time ran out meanwhile is ready at the next show.
class CastleSection : public Component, public IGameSection, public IBackClickHandler {
public:
    CastleSection();
    ~CastleSection() override;

    ui::Element Build();
    GameSectionId GetSectionId() const override { return GameSectionId::Castle; }
    Task<> ShowSection(int variance) override;
    void HideSection() override;
    void OnBackClick() override;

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

    Ref<PushButton> SettingsButton;
    Ref<HudButtonsLeftPanel> LeftPanel;
    Ref<HudButtonsRightPanel> RightPanel;
    Ref<ResourceView> MagicDustResourceView, CrystalResourceView;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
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

    std::vector<Ref<CastleBuildingPanel>> _panels;
    std::map<std::string, std::unique_ptr<Signal>> _signals;
    /// Timers that ended, kept until the next tick: one may not be destroyed inside its own handler.
    std::vector<std::unique_ptr<Signal>> _ended;
    Ref<CastleUpgradeDialog> _dialog;
    std::string _dialogKind;
    Connection _secondPassed, _costChanged;
    bool _shown = false;
};

} // namespace vm::game
