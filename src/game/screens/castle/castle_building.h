#pragma once

#include "base/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"

namespace vm {
class Animator;
class Building;
struct VOBuilding;
} // namespace vm

namespace vm::game {

/// One building's model on the castle grounds: a variant per level, of which the highest at or below the building's
/// level is shown (level 0 is a building site). A tap on it raises ClickEvent with its kind.
class CastleBuilding : public Component {
public:
    struct CastleBuildingDescriptor {
        int Level = 0;
        NodeRef Object;
        NodeRef UpgradeIconPlace;
    };

    /// Reads the level variants of the model it sits on and makes the model tappable.
    void Init(std::string kind);
    const std::string& Kind() const { return m_Kind; }
    /// The level of the variant on show, or -1 when none is.
    int ShownLevel() const;

    void Assign(const Building& building);
    Vec3 GetBuildingHintWorldPosition() const;
    Vec3 GetUpgradeIconWorldPosition() const;
    /// Plays the completion clip and waits for its end; true when it was cut short by the model going.
    static Task<bool> PlayUpgradeAnim(Ref<CastleBuilding> model);

    Event<const std::string&> ClickEvent;
    std::vector<CastleBuildingDescriptor> BuildingLevels;
    NodeRef m_UI;
    Ref<Animator> m_Animator;

private:
    /// Local units: the lot's width, and the least height a tap column has.
    static constexpr float TapDiameter = 2.8f;
    static constexpr float MinTapHeight = 1.0f;
    void FitTapArea(Node& shown);
    std::string m_Kind;
};

/// The floating panel over a building: the badge of an affordable upgrade, the badge of one that waits to be
/// completed, the running upgrade's bar and time, and a mine's collect button.
class CastleBuildingPanel : public Component {
public:
    /// What the panel shows; equal records show alike.
    struct Data {
        const Building* building = nullptr;
        const CastleBuilding* BuildingView = nullptr;
        bool IsPortal = false;
        bool CanUpgrade = false;
        bool CanCollect = false;
        bool IsUpgrading = false;
        bool ReadyToComplete = false;
        const VOBuilding* UpgradeData = nullptr;

        bool operator==(const Data&) const = default;
        bool ShowsAnything() const { return IsPortal || CanUpgrade || CanCollect || IsUpgrading || ReadyToComplete; }
    };

    explicit CastleBuildingPanel(std::string kind = {}) : Kind(std::move(kind)) {}

    ui::Element Build();
    void TryShow(const Data& data);
    void Show(const Data& data);
    void Hide();
    void Assign(const Data& data);
    void OnSecondPassed(double time);
    /// Puts the panel over its building and the badges on the building's top, as the camera sees them now.
    void Place();
    void SetUpgradePulse();

    std::string Kind;
    Data CurData;
    /// Set to show the same data again, as after an upgrade's completion.
    bool CanShowOldData = false;
    Ref<CastleBuilding> Model;

    Ref<PushButton> m_MiningButton;
    Ref<Image> m_MiningIcon, m_ProgressbarFiller;
    Ref<Node> m_Body, m_Badges, m_UpgradeIcon, m_ReadyToCompleteIcon, m_ProgressbarPanel;
    Ref<TextLabel> m_ProgressbarText;

protected:
    void OnDestroyed() override;

private:
    Connection _secondPassed;
    Tween _pulseSequence;
    std::string _miningIconKind;
};

} // namespace vm::game
