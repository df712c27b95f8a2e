#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/config/cost.h"
#include "rules/config/requirement.h"

#include <array>
#include <functional>
#include <optional>

namespace vm {
class Building;
struct VOBuilding;
} // namespace vm

namespace vm::game {

class GroupCostPanel;

/// One figure of a building: the resource and amount shown, and the gain that the next level brings.
struct StatItemData {
    VOCost Value;
    std::optional<int> DeltaValue;
};
struct StatPanelData {
    std::string NameKey;
    std::vector<StatItemData> StatItems;
};

/// A figure's icon with its amount, its gain, or both, as the panel holding it asks.
class StatItem : public Component {
public:
    StatItem(bool hasValueText, bool hasDeltaValueText)
        : m_HasValueText(hasValueText), m_HasDeltaValueText(hasDeltaValueText) {}
    ui::Element Build();
    void Assign(const StatItemData& data);

    bool m_HasValueText, m_HasDeltaValueText;
    Ref<Image> m_Icon;
    Ref<TextLabel> m_ValueText, m_DeltaValueText;
    StatItemData Data;
};

/// A named group of figures. The building's current panels show the amounts; those of the next level show the gains.
class StatPanel : public Component {
public:
    /// No table gives a building more kinds than this.
    static constexpr int ItemSlots = 3;

    StatPanel(bool hasValueText, bool hasDeltaValueText)
        : _hasValueText(hasValueText), _hasDeltaValueText(hasDeltaValueText) {}
    ui::Element Build();
    void Assign(const StatPanelData& data);
    /// Whether one of its figures grows at the next level.
    bool HasGain() const;

    Ref<TextLabel> m_NameText;
    std::array<Ref<StatItem>, ItemSlots> m_StatItems;
    StatPanelData Data;

private:
    bool _hasValueText, _hasDeltaValueText;
};

/// What a building's dialog shows and lets the player do: start the next level, speed the running one up, complete
/// it, or nothing at the top level. It holds no rules; the castle decides the mode and answers its buttons.
class CastleUpgradeDialog : public BaseDialog {
public:
    enum class Mode { Empty, Upgrade, Speedup, Complete };

    ui::Element Build();
    static Prefab& Template();

    /// Fills the whole dialog for the building in that mode.
    void Assign(const Building& building, const VOBuilding* next, Mode mode);
    /// The speed-up timer, price and bar at that game time.
    void OnSecondPassed(double time);
    /// Pulses what the player lacks for the upgrade.
    void HighlightMissing();
    /// Whether the crystals held cover the speed-up's last price.
    bool CanSpeedupForRes() const;
    /// Follows what the player holds while the dialog is open.
    void UpdateResourceLabels(const std::string& kind, int oldAmount, int newAmount);
    static constexpr float HighlightSeconds = 0.5f;

    Mode CurrentMode() const { return _mode; }
    bool IsCostOk() const { return _isCostOk; }
    bool IsRequirementOk() const { return _isRequirementOk; }
    int SpeedupCost() const { return _speedupCost; }
    const std::string& Kind() const { return _kind; }

    /// The stage and key of a building's picture at that level.
    static std::pair<int, std::string> GetIconPath(std::string_view kind, int level);
    /// The feature that the next level brings; at the top level the current one's key with its last number raised.
    static std::string CalcNewFeatureKey(const Building& building, const VOBuilding* next);

    std::function<void()> UpgradeClicked, CompleteClicked, ResSpeedupClicked, AdsSpeedupClicked;
    /// Run once when the speed-up's time runs out while the dialog is open.
    std::function<void()> TimeEnded;

    Ref<Image> m_Icon, m_OkRequirementIcon;
    Ref<TextLabel> m_NameLabel, m_LevelLabel, m_RequirementLabel, m_NewFeatureLabel, m_UpgradeTimeText,
        m_SpeedupTimeText, m_ResSpeedupPrice, m_AdsSpeedupLabel, m_ResSpeedupLabel, m_AdsSpeedupCooldownTimer,
        m_BothSpeedupsLabel;
    Ref<Node> m_ImprovementPanel, m_UpgradePanel, m_SpeedupPanel, m_CompletePanel, m_RequirementRow;
    Ref<StatPanel> m_CurMiningSpeedStatPanel, m_CurCapacityStatPanel, m_CurTotalStorageStatPanel;
    /// The gains of the next level, shown in the improvement panel beside its new feature.
    Ref<StatPanel> m_NextMiningSpeedStatPanel, m_NextCapacityStatPanel, m_NextTotalStorageStatPanel;
    Ref<GroupCostPanel> m_CostPanel;
    Ref<PushButton> m_UpgradeButton, m_CompleteButton, m_ResSpeedupButton, m_AdsSpeedupButton;
    Ref<TextLabel> m_UpgradeButtonText;
    Ref<Image> m_SpeedupBar;

protected:
    void OnCreated() override;
    void OnDisabled() override;

private:
    void RefreshStatPanels(const Building& building, const VOBuilding* next, const std::string& newFeatureKey);
    void RefreshAdsButton(double time, double left);
    void StopHighlight();

    Mode _mode = Mode::Empty;
    std::string _kind;
    double _upgradeStart = 0;
    double _duration = 0;
    int _speedupCost = 0;
    bool _isCostOk = false;
    bool _isRequirementOk = true;
    std::vector<VOCost> _cost;
    /// The build button's own face, which a locked requirement greys.
    Color _upgradeFace;
    int _currentCrystals = 0;
    Sequence m_Sequence;
    std::vector<NodeRef> m_MissingElems;
};

} // namespace vm::game
