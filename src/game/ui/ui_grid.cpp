#include "game/ui/ui_grid.h"

#include "base/error.h"

namespace vm::game {

VirtualGrid& UIGrid::Grid() const {
    VirtualGrid* grid = GetNode().Get<VirtualGrid>();
    if (!grid)
        Fail("{} has no virtual grid under its grid", GetNode().FullName());
    return *grid;
}

void UIGrid::Init(IGridDataSource& source, int overrideGridSize) {
    ClearCells();
    _source = &source;
    if (overrideGridSize > 0)
        Grid().Across = overrideGridSize;
    Prefab cell = CellPrefab;
    Grid().Init(
        Prefab(cell.Name(),
               [cell](Node& node) {
                   cell.BuildInto(node);
                   node.GetOrAdd<GridCell>();
               }),
        [this](Node& node, int index) { Fill(node, index); }, source.GetItemCount());
    PlaceSelection();
}

void UIGrid::Fill(Node& node, int index) {
    GridCell& cell = node.GetOrAdd<GridCell>();
    if (std::ranges::find(_cells, Ref<GridCell>(cell)) == _cells.end()) {
        _cells.emplace_back(cell);
        if (_source)
            _source->OnCreateCell(cell);
    }
    cell.DataSourceIndex = index;
    const Vec2 place = Grid().PlaceOf(index);
    cell.PosX = place.x;
    cell.PosY = -place.y;
    if (_source)
        _source->SetCell(cell, index);
    PlaceSelection();
}

void UIGrid::Sync() {
    if (_source)
        Grid().Sync(_source->GetItemCount());
    PlaceSelection();
}

void UIGrid::ClearCells() {
    for (const Ref<GridCell>& cell : _cells)
        if (cell && _source)
            _source->OnDestroyCell(*cell);
    _cells.clear();
    // Starting the grid over with nothing destroys every cell it made.
    if (_source)
        Grid().Init(Prefab(), nullptr, 0);
}

void UIGrid::ScrollTo(int index) {
    Grid().ScrollTo(index);
}

std::vector<GridCell*> UIGrid::ReadCellList() const {
    std::vector<GridCell*> cells;
    for (const Ref<GridCell>& cell : _cells)
        if (cell)
            cells.push_back(cell.Get());
    return cells;
}

int UIGrid::LiveCount() const {
    return static_cast<int>(Grid().LiveCells().size());
}

void UIGrid::PlaceSelection() {
    if (!SelectObject)
        return;
    Node* at = SelectIndex >= 0 ? Grid().CellAt(SelectIndex) : nullptr;
    SelectObject->SetActive(at != nullptr);
    if (at) {
        SelectObject->SetParent(*at);
        SelectObject->Stretch();
    }
}

void UIGrid::OnDestroyed() {
    // The cells go with the grid's node; the data source still hears of each.
    if (_source)
        for (const Ref<GridCell>& cell : _cells)
            if (cell)
                _source->OnDestroyCell(*cell);
    _cells.clear();
}

} // namespace vm::game
