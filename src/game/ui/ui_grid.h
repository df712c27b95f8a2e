#pragma once

#include "engine/ui/virtual_grid.h"

#include <climits>

namespace vm::game {

/// The root of a grid cell: which item it shows, -1 while free.
class GridCell : public Component {
public:
    int DataSourceIndex = -1;
    float PosX = 0;
    float PosY = 0;
};

/// What a grid shows: how many items, and how a cell shows one.
class IGridDataSource {
public:
    virtual ~IGridDataSource() = default;
    virtual int GetItemCount() = 0;
    virtual void OnCreateCell(GridCell& /*cell*/) {}
    virtual void OnDestroyCell(GridCell& /*cell*/) {}
    virtual void SetCell(GridCell& cell, int index) = 0;
};

/// A scrolling grid of a long list of equal items in which only the cells in sight exist; cells leaving the view are
/// refilled for those coming in. It sits on a node made with `ui::VirtualScroll`.
class UIGrid : public Component {
public:
    /// The cell template; a GridCell is added to its root when it has none.
    Prefab CellPrefab;
    /// The item that the selection marker follows, -1 for none.
    int SelectIndex = -1;
    Ref<Node> SelectObject;

    void Init(IGridDataSource& source, int overrideGridSize = 0);
    /// Takes the new count and fills every live cell again.
    void Sync();
    /// Tells the data source that its cells go, and lets them go.
    void ClearCells();
    void ScrollTo(int index);
    std::vector<GridCell*> ReadCellList() const;
    int LiveCount() const;

protected:
    void OnDestroyed() override;

private:
    VirtualGrid& Grid() const;
    void Fill(Node& node, int index);
    void PlaceSelection();

    IGridDataSource* _source = nullptr;
    std::vector<Ref<GridCell>> _cells;
};

} // namespace vm::game
