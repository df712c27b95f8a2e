#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/config/cost.h"

namespace vm {
struct VOBoardMap;
struct VOMapRewards;
} // namespace vm

namespace vm::game {

class RewardPrefab;

/// The prize of one map chest on the region map: shut, with the level to win, or ready to take.
class RegionChestDialog : public BaseDialog {
public:
    ui::Element Build();
    void Assign(const VOBoardMap& map, const VOMapRewards& rewards, bool isLocked);
    PushButton& TakeButton() const { return *m_TakeButton; }
    int MapId() const { return _mapId; }

    static RegionChestDialog* Open();

private:
    Ref<Node> m_Rewards;
    Ref<TextLabel> m_RequirementLabel;
    Ref<PushButton> m_TakeButton;
    int _mapId = 0;
};

/// What the player has just been given, cell by cell, under a title.
class PrizeDialog : public BaseDialog {
public:
    ui::Element Build();
    void Assign(const std::vector<VOCost>& prize, const std::string& titleKey);
    Node* OkButton() const { return m_Ok ? &m_Ok->GetNode() : nullptr; }

    /// An empty prize shows nothing. With no title key the dialog says the prize is the player's.
    static PrizeDialog* Show(const std::vector<VOCost>& prize, const std::string& titleKey = {});

protected:
    void OnCreated() override;

private:
    Ref<Node> m_Rewards;
    Ref<TextLabel> m_Title;
    Ref<PushButton> m_Ok;
};

/// Fills a row with a cell per cost, reusing the cells it holds.
void FillRewardRow(Node& row, const std::vector<VOCost>& costs);

} // namespace vm::game
