#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/config/cost.h"
#include "rules/config/equipment.h"
#include "rules/model/forge_rules.h"

#include <any>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vm::game {

class EquipmentSlot;
class LockButton;
class StatsBlock;

/// The forge: a base panel of three crafts, each of which opens its panel in its place. Fusion makes one item of
/// three equal ones at the next fusion level, forging makes a new item of a chosen rarity for shards, and
/// dismantling turns unworn items into shards. The player's state pays and makes; this screen offers and shows.
class ForgeDialog : public BaseDialog {
public:
    enum class Panel { Base, Fusion, Forging, Dismantle };

    ui::Element Build();
    /// Opens the forge over the castle, or takes the open one back to its base panel.
    static ForgeDialog* Open();
    bool ReShow();
    void OnVariance(int code, const std::any& data);

    Panel Shown() const { return _shown; }
    const std::vector<int>& FusePicks() const { return selectedFuseSlots; }
    const std::vector<int>& DismantlePicks() const { return m_SelectedIndexes; }
    const forge_rules::ForgingChoice& Choice() const { return _choice; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void ShowPanel(Panel panel);
    void RefreshBigButtons();
    /// The info button's badge shows until the player has read the forge's page of the info.
    void RefreshInfoButton();
    void OnInfoPressed();
    /// Under each craft's button: what the player has for it now.
    void RefreshCraftStatus();
    void OnTutorialChanged();
    int ForgeLevel() const;

    // Fusion.
    void ShowFusion();
    void RebuildFusion();
    void RefreshFusionPicks();
    void ReserveFusionStatsRoom();
    void ToggleFusePick(int index);
    void Fuse();
    void FuseAll();
    void ShowResults(std::vector<VOCost> refunds, std::vector<EquipmentPtr> items);

    // Forging.
    void ShowForging();
    void RefreshForging();
    void ChooseType(int type);
    void ChooseRarity(TRarity rarity);
    void Forge();

    // Dismantling.
    void ShowDismantle();
    void RebuildDismantle();
    void RefreshDismantle();
    /// An item marked new is seen once its cell has been in view; one further down keeps its mark until then.
    void SeeShownDismantleItems();
    void ToggleDismantlePick(int index);
    void ToggleAllOfRarity(TRarity rarity);
    void Dismantle();
    /// Shows the shards that the picks would give, each kind in its cell; none or an empty list fades the row out.
    void AssignReward(const std::optional<std::vector<VOCost>>& rewards);
    void FadeRewards(bool visible);
    static constexpr float RewardsFadeSeconds = 0.5f;

    /// Fills a grid's container with one cell per item, and empty cells up to whole rows that fill its view.
    void FillGrid(Node& grid, const std::vector<EquipmentPtr>& items, bool dismantle);
    /// How many rows of cells the scroll shows, a row in part counting as one.
    static std::size_t VisibleRows(const ScrollView* scroll);
    void OnCellTapped(const std::any& data);
    void OnHint(const std::any& data);
    EquipmentPtr Item(int index) const;
    void Save() const;

    Panel _shown = Panel::Base;
    forge_rules::ForgingChoice _choice;
    std::vector<int> selectedFuseSlots;
    std::vector<int> m_SelectedIndexes;
    std::vector<EquipmentPtr> _fusionList, _dismantleList;
    std::vector<Ref<EquipmentSlot>> _fusionCells, _dismantleCells;

    Ref<PushButton> _closeButton, m_FusionButton, m_DismantleButton, _backButton, m_InfoButton;
    Ref<Node> m_InfoButtonNotification;
    Ref<LockButton> m_ForgeButton;
    Ref<Node> m_BasePanel, FusePanel, m_ForgePanel, m_DismantlePanel, FuseNewLabel, FuseGrid, DismantleGrid;
    // What each craft has to work with, under its button.
    Ref<TextLabel> _forgeDesc, _fusionStatus, _forgingStatus, _dismantleStatus;
    Ref<ScrollView> _fusionScroll, _dismantleScroll;
    // Fusion panel.
    std::array<Ref<EquipmentSlot>, 3> Slots;
    Ref<EquipmentSlot> Result;
    Ref<StatsBlock> ResultStatsBlock;
    Ref<Node> _fusionEmpty;
    Ref<TextLabel> _fusionHint;
    Ref<PushButton> FuseBt, m_FuseAllBt;
    // Forging panel.
    std::array<Ref<PushButton>, 8> _typeButtons;
    std::array<Ref<Node>, 8> _typeMarks, _typeLocks;
    std::array<Ref<PushButton>, 4> _rarityButtons;
    std::array<Ref<Node>, 4> _rarityMarks, _rarityLocks;
    std::array<Ref<TextLabel>, 4> _rarityCosts;
    std::array<Ref<Image>, 4> _rarityIcons;
    Ref<Image> m_ResultBackground, m_ResultIcon;
    Ref<TextLabel> m_CurrentSelectionLabel, _resultName, _resultDesc;
    Ref<PushButton> m_ForgeItemButton;
    // Dismantle panel.
    std::array<Ref<PushButton>, 4> _allButtons;
    std::array<Ref<Node>, 4> _allFrames;
    std::array<Ref<Node>, 4> _rewardCells;
    std::array<Ref<TextLabel>, 4> _rewardCounts, _rewardNames;
    Ref<Node> m_RewardsGroup;
    bool isRewardsVisible = false;
    Ref<PushButton> m_DismantleBt;
    std::vector<Connection> _connections;
};

/// Shows forged or fused items one at a time: its name, its cell and its stats; Take shows the next or closes.
class ForgeResultDialog : public BaseDialog {
public:
    ui::Element Build();
    /// Queues the items behind an open result dialog, or opens one; the action runs once the last is taken.
    static void Show(std::vector<EquipmentPtr> items, std::function<void()> afterLast = nullptr);

    Ref<EquipmentSlot> m_Slot;
    Ref<TextLabel> m_Title;
    Ref<StatsBlock> m_StatsBlock;
    Ref<PushButton> m_TakeButton;

protected:
    void OnCreated() override;

private:
    void ShowNext();

    std::vector<EquipmentPtr> _queue;
    std::function<void()> _afterLast;
};

} // namespace vm::game
