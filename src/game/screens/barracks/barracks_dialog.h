#pragma once

#include "base/enum_names.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/barracks_skins.h"
#include "rules/model/barracks_storage.h"
#include "rules/model/hero.h"

#include <array>
#include <string>
#include <vector>

namespace vm {
class Image;
class TextLabel;
class VirtualGrid;
} // namespace vm

namespace vm::game {

/// What the barracks shows beside the hero: its equipment, its skins or its levels.
VM_ENUM(SelectionPanelMode, EquipmentMode, SkinsMode, LevelUpMode);

class ActiveSpellButton;
class BarracksHeroStats;
class ActiveSpellHintPanel;
class BarracksMediator;
class CostPrefab;
class EquipmentSlot;
class LevelUpPanel;
class PowerPanel;
class SelectedEquipmentPanel;
class SkinButton;
class ExpandingButton;
class StatsBlock;
class UIButton;

/// The barracks screen over its 3D tent: the hero on show between its seven slots, its plate with the hero cards,
/// the storage of the slot that is open, and the upgrade panel of the chosen item. Its buttons send codes to the
/// barracks mediator.
class BarracksDialog : public BaseDialog {
public:
    /// The hero panel's order of slots: four on the left, three on the right.
    static constexpr std::array SlotOrder{EquipmentType::Weapon,    EquipmentType::Helmet, EquipmentType::Armor,
                                          EquipmentType::Accessory, EquipmentType::Gloves, EquipmentType::Boots,
                                          EquipmentType::Special};
    /// The codes of the ability hints: a tap on either ability, and the long press on the active one and its end.
    static constexpr int ActiveHintVariance = 70;
    static constexpr int PassiveHintVariance = 71;
    static constexpr int ActiveSpellHintVariance = 700;
    static constexpr int ActiveSpellHintEndVariance = 701;
    /// Leaves for the place where the picked skin is won.
    static constexpr int SkinGoToVariance = 433;
    static constexpr int StorageColumns = 5;
    static constexpr int StorageRows = 2;

    ui::Element Build();
    static BarracksDialog* Open();
    /// The script lines that set up and check the player's stock.
    static void AddScriptCommands();

    BarracksMediator& Mediator() const;
    /// The hero shown and the storage open (-1 for none).
    const std::string& HeroKind() const;
    int StorageType() const;

    EquipmentSlot& HeroSlot(EquipmentType type) const;
    /// Fills the storage grid again from StorageList.
    void SyncStorageGrid();
    void SetSelectedIndex(int index);
    int SelectedIndex() const { return _selectedIndex; }
    /// Tells over the hero's feet what the last press did, for a few seconds.
    void ShowStatus(const std::string& text);
    /// The skins take the place of the hero's slots, stats and plate, or give them back.
    void ChangePanelSkins(bool shown);
    /// The hero's levels take the place of its slots, stats and plate, or give them back.
    void ChangePanelLevelUp(bool shown);
    /// The plate follows the panel shown: it is there for the equipment only, and grows in on coming back.
    void ChangeSelectionState(SelectionPanelMode mode);
    /// As the barracks closes, the panel of the mode fades out with it.
    void HideSelection();
    SelectionPanelMode SelectionState() const { return _selectionState; }
    bool IsLevelUpPanel() const;
    /// The gear and the hero's levels dim what lies behind them, as the upgrade panel does; the hero's slots and stats
    /// stay in front of the gear's dim, as the slots switch or close the gear and the stats tell what the chosen item
    /// would bring. Follows the panel that is open.
    void RefreshPanelVeil();
    /// The upgrade panel's buttons stop answering while it goes, so that a late tap acts on nothing.
    void LockUpgradeInteractiveElements();
    /// The player's experience, the class track's level and its progress in the round, and the power panel. The
    /// third figure is not shown.
    void UpdateProgressbars(int currentExp, int requiredExp, int, int treeLevel, int treeProgress);

    std::vector<EquipmentSlotDataPtr> StorageList;

    Ref<PushButton> m_CloseButton, m_PrevHeroButton, m_NextHeroButton;
    Ref<TextLabel> m_HeroName, m_ClassLabel, m_LevelLabel, m_CardsLabel, m_Status;
    /// The power of the player's hero against the best it has had; a tap explains both.
    Ref<PowerPanel> m_PowerPanel;
    Ref<Image> m_CardsFill, m_CardsIcon;
    Ref<Node> m_HeroPlate, m_StoragePanel, m_UpgradePanel, m_SelectedPanel, m_CardsGlow, m_LevelNotification;
    Ref<UIButton> m_SelectHeroButton, m_BuyHeroButton, m_LevelUpButton, m_SkinsButton, m_QuickSelectionButton;
    Ref<TextLabel> m_SelectHeroLabel, m_BuyHeroLabel, m_LockedLabel;
    /// The hire price: its kind's icon and its count.
    Ref<Image> m_BuyHeroCostIcon;
    Ref<TextLabel> m_BuyHeroCostLabel;
    /// The hero's stats with the change that the chosen item would make.
    Ref<Node> m_StatsContainer, m_PanelVeil;
    /// The hero's slots and abilities around the 3D hero.
    Ref<Node> m_Stage;
    Ref<BarracksHeroStats> m_HeroStats;
    Ref<TextLabel> m_HeroLevelExpLabel, m_PassiveTreeLevel, m_PassiveTreeProgress;
    /// A pip per step bought in the track's current round; the ones not reached are hidden.
    Ref<Image> m_PassiveTreeProgress1, m_PassiveTreeProgress2, m_PassiveTreeProgress3;
    Ref<PushButton> m_UpgradeHeroButton;
    Ref<Node> m_UpgradeHeroButtonInfoIcon;
    std::array<Ref<EquipmentSlot>, SlotOrder.size()> m_Slots;
    /// The two columns of slots beside the hero.
    std::array<Ref<Node>, 2> m_HeroContainer;
    Ref<ActiveSpellButton> m_ActiveAbilityButton;
    Ref<ActiveSpellHintPanel> m_ActiveSpellHintPanel;
    Ref<UIButton> m_PassiveAbilityButton;
    Ref<Image> m_PassiveAbilityBtImage;
    Ref<LevelUpPanel> m_LevelUpPanel;

    Ref<TextLabel> m_StorageTitle, m_SortingLabel, m_StorageEmpty;
    /// The chosen item in full: its cell, stat lines, special effects and set.
    Ref<SelectedEquipmentPanel> m_ItemStats;
    Ref<UIButton> m_SortButton, m_CompareButton, m_ApplyButton, m_UpgradeButton, m_StorageCloseButton;
    Ref<TextLabel> m_ApplyLabel;
    Ref<VirtualGrid> m_Grid;

    Ref<EquipmentSlot> m_UpgradeSlot;
    Ref<TextLabel> m_UpgradeName, m_UpgradeLevels, m_NoUpgradeLabel, m_UpgradeDeltaKey;
    /// The upgrade's price, a line per resource; hidden with no price.
    Ref<Node> m_UpgradeRequirements;
    void ShowUpgradePrice(const std::vector<VOCost>& price);
    /// The item's special effect against the next level's, and its set with how much of it the hero wears.
    Ref<TextLabel> m_UpgradeSpecial, m_UpgradeSetSize, m_UpgradeSetDesc;
    Ref<Node> m_UpgradeSetPanel;
    Ref<StatsBlock> m_UpgradeStatsBlock, m_DowngradeStatsBlock;
    Ref<PushButton> m_UpgradeCloseButton;
    Ref<ExpandingButton> m_UpgradeItemButton, m_DowngradeItemButton;

    /// The skins grid shows at least three full rows, of cells smaller than the storage's, so that the panel stays
    /// low under the hero it dresses.
    static constexpr int SkinColumns = 6;
    static constexpr int SkinRows = 3;
    static constexpr float SkinCellSize = 126;
    static constexpr float SkinTabSize = 110;
    /// The skins of the part shown, padded with empty cells; filled into the grid by SyncSkinGrid.
    std::vector<SkinButtonData> SkinList;
    /// Fills the skins grid from SkinList, from its top when restarting.
    void SyncSkinGrid(bool restart);
    Ref<Node> m_SkinsPanel, m_SkinDisabledPanel;
    std::array<Ref<SkinButton>, 3> m_SkinTabs;
    Ref<VirtualGrid> m_SkinGrid;
    Ref<TextLabel> m_SkinName, m_SkinUnavailable, m_SkinDisabledLabel;
    Ref<UIButton> m_SkinEquip, m_SkinTakeOff, m_SkinsClose, m_SkinGoTo, m_SkinDisabledButton;

protected:
    void OnCreated() override;
    void OnLateUpdate() override;
    void OnDestroyed() override;

private:
    void ShowModePanel(Node& panel, bool shown);
    void FitSlotsToStage();

    std::vector<Ref<CostPrefab>> _activeCostLines, _cachedCostLines;

    int _selectedIndex = -1;
    SelectionPanelMode _selectionState = SelectionPanelMode::EquipmentMode;
    Tween _statusFade;
};

} // namespace vm::game
