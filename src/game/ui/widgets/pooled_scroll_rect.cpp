/*
 * Adapts a UIGrid on the same node to a simpler data source: the grid calls back through a private
 * interface, and the calls are passed on with each cell cast to PooledCell. Init must come before
 * Sync, as it sets both the source and the grid.
 */
#include "game/ui/widgets/pooled_scroll_rect.h"

namespace vm::game {

void PooledScrollRect::Init(IPooledDataSource& source) {
    // Done while the earlier source is still set, so that destroy callbacks raised by the clearing
    // reach that source and not the new one.
    ClearCells();
    dataSource = &source;
    UIGrid& grid = GetNode().GetOrAdd<UIGrid>();
    _grid = grid;
    const Prefab cell = m_CellTemplate;
    // Captures its own copy, so a later change of m_CellTemplate waits for the next Init. The
    // added PooledCell is what the casts in the callbacks rely on.
    grid.CellPrefab = Prefab(cell.Name(), [cell](Node& node) {
        cell.BuildInto(node);
        node.GetOrAdd<PooledCell>();
    });
    grid.Mode = m_IsVerticalGrid ? UIGridMode::None : UIGridMode::HORIZONTAL;
    grid.m_GridSize = std::max(1, m_GridSize);
    grid.m_VerticalSpacing = m_VerticalSpacing;
    grid.m_HorizontalSpacing = m_HorizontalSpacing;
    grid.m_Padding = Vec4(0);
    grid.Init(*this, 0, false, 1.0f, 0.0f);
}

void PooledScrollRect::Sync(bool resetPosition) {
    if (!dataSource || !_grid)
        return;
    const ScrollView& view = *GetNode().Get<ScrollView>();
    const Vec2 position = resetPosition ? Vec2(0, 1) : view.NormalizedPosition();
    // The vertical position goes first; a reset passes 1 and 0, the top left.
    _grid->Sync(position.y, position.x);
}

void PooledScrollRect::ResetNormalizedPosition() {
    if (auto* view = GetNode().Get<ScrollView>())
        view->SetNormalizedPosition({0, 1});
}

void PooledScrollRect::ClearCells() {
    if (_grid)
        _grid->ClearCells();
    ResetNormalizedPosition();
}

Vec2 PooledScrollRect::GetCellPos(int index) const {
    const Vec2 position = _grid ? _grid->GetCellPos(index) : Vec2(0);
    return {position.x, -position.y};
}

std::vector<PooledCell*> PooledScrollRect::CellList() const {
    std::vector<PooledCell*> cells;
    if (_grid)
        for (GridCell* cell : _grid->ReadCellList())
            cells.push_back(dynamic_cast<PooledCell*>(cell));
    return cells;
}

void PooledScrollRect::OnDestroyed() {
    // From here on the item count reads 0 and late cell callbacks are dropped, so the source may
    // go away.
    dataSource = nullptr;
}

int PooledScrollRect::GetItemCount() {
    return dataSource ? dataSource->GetItemCount() : 0;
}

void PooledScrollRect::OnCreateCell(GridCell& cell) {
    if (dataSource)
        dataSource->OnCreateCell(dynamic_cast<PooledCell&>(cell));
}

void PooledScrollRect::OnDestroyCell(GridCell& cell) {
    if (dataSource)
        dataSource->OnDestroyCell(dynamic_cast<PooledCell&>(cell));
}

void PooledScrollRect::SetCell(GridCell& cell, int index) {
    if (dataSource)
        dataSource->SetCell(dynamic_cast<PooledCell&>(cell), index);
}

} // namespace vm::game
