#pragma once

#include "engine/ui/builder.h"
#include "rules/model/hero_level_up.h"

#include <array>
#include <vector>

namespace vm {
class Image;
class TextLabel;
class VirtualGrid;
} // namespace vm

namespace vm::game {

class UIButton;

/// One hero level in the level-up list: its number on a chain to the levels either side, what it brings, and a
/// button when it is the next level and the player holds its cards, a lock when it is further off.
class LevelUpBenefit : public Component {
public:
    /// The code that its button sends to the barracks.
    static constexpr int LevelUpVariance = 510;
    static constexpr float Height = 190;

    ui::Element Build();
    void Assign(const LevelUpBenefitData& entry, int currentLevel, bool canUpgrade);
    bool IsUpgradable() const { return isUpgradable; }
    UIButton& UpgradeButton() const { return *m_UpgradeButton; }

    Ref<TextLabel> m_LevelLabel, m_BenefitLabel;
    Ref<Image> m_LevelTopChain, m_LevelTopChainFill, m_LevelBottomChain, m_LevelBottomChainFill, m_LevelFill;
    Ref<Image> m_ActiveIcon, m_PassiveIcon, m_ClassCellIcon, m_UpgradedIcon, m_LockedIcon, m_LockedBg;
    Ref<UIButton> m_UpgradeButton;

private:
    bool isUpgradable = false;
};

/// The hero's levels in a scrolling chain, with the percents that the levels reached add to the four main stats.
class LevelUpPanel : public Component {
public:
    /// The code of its close button, which the barracks' level-up button also sends.
    static constexpr int ToggleVariance = 500;

    ui::Element Build();
    void Assign(LevelUpPanelData data);
    /// Scrolls the hero's own level into view.
    void SyncGrid();
    /// Holds the list still and the close button shut while the tutorial points at the next level's button.
    void ShowTutorial();
    void EndTutorial();
    /// The button of the next level, while a cell of the list shows it.
    UIButton* UpgradableButton() const;

    std::array<Ref<TextLabel>, 4> m_Stats;
    Ref<VirtualGrid> m_Grid;
    Ref<UIButton> m_CloseBt;

private:
    std::vector<LevelUpBenefitData> m_Data;
    int currentLevel = 0;
    bool canUpgrade = false;
    bool _gridReady = false;
};

} // namespace vm::game
