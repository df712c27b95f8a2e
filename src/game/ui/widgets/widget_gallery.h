#pragma once

#include "engine/ui/builder.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_grid.h"

namespace vm::game {

class CostPanel;
class GroupCostPanel;
class PointerLongPressHandler;
class RewardIcon;
class SortingMenuItem;
class SortingMenuPanel;

/// Every shared widget on one page, for looking at them and for scripts to press: prices, counters, rewards, buttons,
/// the sorting menu and a long grid of rewards. It says on its status line what the last press did.
class WidgetGallery : public Component, public IButtonVariance, public IGridDataSource {
public:
    static constexpr int ClaimVariance = 1;
    static constexpr int GridItems = 500;

    ui::Element Build();
    /// What the widgets show; the player's own amounts when a game runs.
    void Fill();

    void OnButtonVariance(int variance, const std::any& data) override;
    int GetItemCount() override { return GridItems; }
    void SetCell(GridCell& cell, int index) override;

    UIGrid* Grid() const { return _grid.Get(); }
    TextLabel* Status() const { return _status.Get(); }

protected:
    void OnCreated() override;

private:
    void Say(std::string text);
    void OnSortTitle(SortingMenuItem& item);
    void OnSortPick(SortingMenuItem& item);

    Ref<TextLabel> _status;
    Ref<CostPanel> _affordable, _dear;
    Ref<GroupCostPanel> _group;
    Ref<Node> _rewards;
    Ref<Node> _treasury;
    Ref<PushButton> _disabled;
    Ref<PointerLongPressHandler> _hold;
    Ref<SortingMenuPanel> _sorting;
    Ref<Node> _gridNode;
    Ref<UIGrid> _grid;
    std::string _order = "equip_sort_level";
};

/// Puts the gallery on the screen by itself.
void ShowWidgetGallery();

} // namespace vm::game
