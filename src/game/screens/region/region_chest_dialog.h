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

protected:
    void OnCreated() override;

private:
    Ref<Node> m_Rewards;
    Ref<TextLabel> m_RequirementLabel;
    Ref<PushButton> m_TakeButton;
    int _mapId = 0;
};

/// Fills a row with a cell per cost, reusing the cells it holds.
void FillRewardRow(Node& row, const std::vector<VOCost>& costs);

} // namespace vm::game
