/*
 * Shows a list of items in a scroll view with cells only for the items that touch the view.
 * Measure finds the size of a cell, SizeContent makes the content large enough for all items, and
 * Refresh hands freed cells to the items that came into view. A DataSourceIndex of -1 marks a cell
 * as free for reuse. Init does all of this at once, while InitWithoutSync leaves the sizing and
 * filling to Sync. The data source is called on later scrolls and when cells are destroyed, so it
 * must live as long as the grid uses it.
 */
#include "game/ui/ui_grid.h"

#include "base/error.h"
#include "engine/ui/layout.h"
#include "engine/ui/virtual_grid.h"

namespace vm::game {

// PosX and PosY keep the cell's top left corner, which IsVisible needs, while the node is placed
// by its pivot. With a pivotSize of {50, 40}, the corner (110, -90) puts the node at (160, -130).
void GridCell::ChangePos(float posX, float posY, Vec2 pivotSize) {
    PosX = posX;
    PosY = posY;
    GetNode().SetAnchoredPosition({pivotSize.x + posX, posY - pivotSize.y});
}

ScrollView& UIGrid::View() const {
    ScrollView* view = GetNode().Get<ScrollView>();
    if (!view)
        Fail("{} has no scroll view under its grid", GetNode().FullName());
    return *view;
}

Node& UIGrid::Content() const {
    return Require(View().Content, "A grid's content");
}

// Runs until it has found a size once. With neither a VirtualGrid nor a CellPrefab it stays
// unmeasured and tries again at the next call. The content is pinned to its top left corner, so
// cell positions run right in positive x and down in negative y.
void UIGrid::Measure() {
    if (_measured)
        return;
    Node& content = Content();
    content.SetAnchors({0, 1}, {0, 1});
    content.SetPivot({0, 1});
    Vec2 scale(1);
    if (const VirtualGrid* settings = GetNode().Get<VirtualGrid>()) {
        // A node made as a virtual scroll carries the cell's size, spacing and padding.
        _cellOwnSize = settings->CellSize;
        _cellPivot = {0, 1};
        // The settings only fill in what the grid leaves at its default: a grid size of 1 or less,
        // both spacings 0, or a padding of all zeros. Spacing is cut to whole units, so 7.5
        // becomes 7.
        if (m_GridSize <= 1 && settings->Across > 0)
            m_GridSize = settings->Across;
        if (m_HorizontalSpacing == 0 && m_VerticalSpacing == 0) {
            m_HorizontalSpacing = static_cast<int>(settings->Spacing.x);
            m_VerticalSpacing = static_cast<int>(settings->Spacing.y);
        }
        if (m_Padding == Vec4(0))
            m_Padding = {settings->Padding.left, settings->Padding.top, settings->Padding.right,
                         settings->Padding.bottom};
        _measured = true;
    } else if (CellPrefab) {
        // A throwaway cell is laid out first, because its size may be known only after the
        // rebuild. Everything needed is read before it is destroyed.
        Node& sample = CellPrefab.Instantiate(content);
        sample.SetAnchors({0, 1}, {0, 1});
        Layout::Rebuild(sample);
        _cellOwnSize = sample.Size();
        _cellPivot = sample.Pivot();
        scale = Vec2(sample.LocalScale());
        sample.Destroy();
        _measured = true;
    }
    prefabSize = _cellOwnSize * scale;
    // The distance from a cell's top left corner to its pivot: a centred pivot on a 100 by 80 cell
    // gives {50, 40}, and a pivot of {0, 1} gives zero.
    pivotSize = {_cellPivot.x * prefabSize.x, (1 - _cellPivot.y) * prefabSize.y};
}

void UIGrid::Listen() {
    _scrolled = View().ValueChanged.Subscribe([this](Vec2) {
        if (dataSource)
            Refresh(false);
    });
}

void UIGrid::Init(IGridDataSource& source, int overrideGridSize, bool isRows, std::optional<float> vScroll,
                  std::optional<float> hScroll) {
    Measure();
    if (overrideGridSize > 0) {
        // With isRows the override is a number of lines, and the line length shrinks so that a
        // short list still fills them. Four items over 2 lines with a grid size of 5 give (4 + 1)
        // / 2 = 2 per line. A list of 10 or more would leave the 5 as it is, and an empty one
        // gives 1, since the size is a divisor elsewhere.
        if (!isRows)
            m_GridSize = overrideGridSize;
        else if (const int count = source.GetItemCount(); count < overrideGridSize * m_GridSize)
            m_GridSize = std::max(1, (count + overrideGridSize - 1) / overrideGridSize);
    }
    // The old cells go before the new source is set, so that the source that filled them is the
    // one told of their end.
    ClearCells();
    dataSource = &source;
    Listen();
    // The content must have its size before the scroll is set, since a scroll position is a share
    // of the part that doesn't fit.
    SizeContent();
    if (hScroll)
        View().SetHorizontalPosition(*hScroll);
    if (vScroll)
        View().SetVerticalPosition(*vScroll);
    Refresh(false);
}

void UIGrid::InitWithoutSync(IGridDataSource& source) {
    Measure();
    ClearCells();
    dataSource = &source;
    Listen();
}

void UIGrid::Sync(float vScroll, float hScroll, bool isIndex) {
    if (!dataSource)
        return;
    Measure();
    SizeContent();
    for (const Ref<GridCell>& cell : CellList)
        if (cell) {
            // Freeing every cell makes Refresh call SetCell again for each visible item, so
            // changed data shows. The cell nodes themselves are kept and reused.
            cell->DataSourceIndex = -1;
            cell->SetActive(false);
        }
    if (isIndex) {
        // With isIndex, the value along the scrolling axis is an item's index and is turned into a
        // position here; the other value is still a position. This relies on the content size set
        // above.
        float& value = IsHorizontal() ? hScroll : vScroll;
        value = CalcIndexScroll(static_cast<int>(value), !IsHorizontal());
    }
    View().SetHorizontalPosition(hScroll);
    View().SetVerticalPosition(vScroll);
    Refresh(false);
}

void UIGrid::ClearCells() {
    // Disconnected first, so that moving the scroll below can't refill the cells that are about to
    // go.
    _scrolled.Disconnect();
    if (View().Content) {
        View().SetVerticalPosition(1);
        View().SetHorizontalPosition(1);
    }
    // The list is emptied before the source is called, and each cell is reported while its node
    // still exists.
    for (const Ref<GridCell>& cell : std::exchange(CellList, {}))
        if (cell) {
            if (dataSource)
                dataSource->OnDestroyCell(*cell);
            cell->GetNode().Destroy();
        }
}

void UIGrid::SizeContent() {
    const int count = dataSource ? dataSource->GetItemCount() : 0;
    Vec2 size(0);
    if (count > 0) {
        // Rounded up so that a partial line gets its room. Seven items at 3 per line make 3 lines;
        // with cells of 100 by 80 and a spacing of 10, a vertical grid is 320 by 260 plus padding.
        // An empty list gets no size at all, not even its padding.
        const int lines = (count + m_GridSize - 1) / m_GridSize;
        const int across = std::min(count, m_GridSize);
        const int columns = IsHorizontal() ? lines : across;
        const int rows = IsHorizontal() ? across : lines;
        size.x = prefabSize.x * static_cast<float>(columns) + static_cast<float>(m_HorizontalSpacing * (columns - 1)) +
                 m_Padding.x + m_Padding.z;
        size.y = prefabSize.y * static_cast<float>(rows) + static_cast<float>(m_VerticalSpacing * (rows - 1)) +
                 m_Padding.y + m_Padding.w;
    }
    if (Content().Size() != size) {
        Content().SetSize(size);
        Layout::Rebuild(Content());
    }
}

// Both modes centre the lines across the scrolling axis. REWARD also centres along it when the
// content fits, and shifts an incomplete last line of a vertical grid to the middle. INT_MAX
// matches no row, so by default no row is shifted.
void UIGrid::Center() {
    shiftSize = Vec2(0);
    rewardIndex = INT_MAX;
    if (!HasMode(Mode, UIGridMode::CENTER) && !HasMode(Mode, UIGridMode::REWARD))
        return;
    const bool reward = HasMode(Mode, UIGridMode::REWARD);
    const Vec2 view = View().ViewRect().Size();
    const Vec2 content = Content().Size();
    if (!IsHorizontal()) {
        shiftSize.x = std::max(0.0f, (view.x - content.x) * 0.5f);
        if (reward && content.y <= view.y)
            shiftSize.y = std::max(0.0f, (view.y - content.y) * 0.5f);
    } else {
        if (reward && content.x <= view.x)
            shiftSize.x = std::max(0.0f, (view.x - content.x) * 0.5f);
        shiftSize.y = std::max(0.0f, (view.y - content.y) * 0.5f);
    }
    const int count = dataSource ? dataSource->GetItemCount() : 0;
    const int partial = count % m_GridSize;
    if (!reward || count <= m_GridSize || partial == 0)
        return;
    // Half the width of the empty slots. Seven items at 3 per line leave one in row 2; with a step
    // of 110 it moves by 110 * 2 * 0.5 = 110, under the middle column.
    rewardShift =
        (prefabSize.x + static_cast<float>(m_HorizontalSpacing)) * static_cast<float>(m_GridSize - partial) * 0.5f;
    if (!IsHorizontal())
        rewardIndex = count / m_GridSize;
    else if (shiftSize.x > 0)
        rewardIndex = m_GridSize - 1;
}

Vec2 UIGrid::GetCellPos(int index) const {
    const int line = index / m_GridSize;
    const int slot = index % m_GridSize;
    const int column = IsHorizontal() ? line : slot;
    const int row = IsHorizontal() ? slot : line;
    float x = shiftSize.x + m_Padding.x + (prefabSize.x + static_cast<float>(m_HorizontalSpacing)) * column;
    const float y = -(shiftSize.y + m_Padding.y + (prefabSize.y + static_cast<float>(m_VerticalSpacing)) * row);
    if (row == rewardIndex)
        x += rewardShift;
    return {x, y};
}

bool UIGrid::IsVisible(Vec2 position, const Rect& view, const Rect& bounds) const {
    // Turns the top left corner into the bottom left one that the rectangle starts from: with the
    // content's top at 0 and a height of 80, a y of -90 gives a cell from -170 to -90.
    const Vec2 corner(bounds.min.x + position.x, bounds.max.y - prefabSize.y + position.y);
    return Rect::FromSize(corner, prefabSize).Overlaps(view);
}

GridCell& UIGrid::TakeFreeCell() {
    for (const Ref<GridCell>& cell : CellList)
        if (cell && cell->DataSourceIndex == -1) {
            cell->SetActive(true);
            return *cell;
        }
    Node& node = CellPrefab.Instantiate(Content());
    node.SetAnchors({0, 1}, {0, 1});
    // A new cell gets the measured pivot and size, so that it agrees with the positions worked out
    // from them. The source hears OnCreateCell once for each new node, not when a cell is reused.
    node.SetPivot(_cellPivot);
    node.SetSize(_cellOwnSize);
    GridCell& cell = node.GetOrAdd<GridCell>();
    CellList.emplace_back(cell);
    if (dataSource)
        dataSource->OnCreateCell(cell);
    return cell;
}

// Cells that are already shown are not filled again, so changed data needs Sync or Init. isForce
// only moves them to newly computed positions.
void UIGrid::Refresh(bool isForce) {
    if (!dataSource || !View().Content)
        return;
    Center();
    const Rect view = View().ViewRect();
    const Rect bounds = View().ContentBounds();
    // Cells out of view are freed before the loop below looks for any, so that a scroll reuses
    // them instead of making more.
    for (const Ref<GridCell>& cell : CellList)
        if (cell && cell->DataSourceIndex != -1 && !IsVisible({cell->PosX, cell->PosY}, view, bounds)) {
            cell->DataSourceIndex = -1;
            cell->SetActive(false);
        }
    const int count = dataSource->GetItemCount();
    bool selectionShown = false;
    for (int index = 0; index < count; ++index) {
        const Vec2 position = GetCellPos(index);
        if (!IsVisible(position, view, bounds))
            continue;
        const auto shown = std::ranges::find_if(
            CellList, [index](const Ref<GridCell>& cell) { return cell && cell->DataSourceIndex == index; });
        if (shown != CellList.end()) {
            if (isForce)
                (*shown)->ChangePos(position.x, position.y, pivotSize);
        } else {
            GridCell& cell = TakeFreeCell();
            cell.ChangePos(position.x, position.y, pivotSize);
            dataSource->SetCell(cell, index);
            cell.DataSourceIndex = index;
        }
        selectionShown = selectionShown || index == SelectIndex;
    }
    if (SelectIndex >= 0 && SelectObject) {
        // The marker shows only while its item is in view. An index past the end of the list
        // matches nothing and hides it.
        SelectObject->SetActive(selectionShown);
        PlaceSelection();
    }
}

float UIGrid::CalcIndexScroll(int index, bool vertical) {
    const Vec2 view = View().ViewRect().Size();
    const Vec2 content = Content().Size();
    const float hidden = vertical ? content.y - view.y : content.x - view.x;
    // Content that fits has nowhere to scroll.
    if (hidden <= 0)
        return vertical ? 1.0f : 0.0f;
    const float step = vertical ? prefabSize.y + static_cast<float>(m_VerticalSpacing)
                                : prefabSize.x + static_cast<float>(m_HorizontalSpacing);
    const float along = std::min(1.0f, step * static_cast<float>(std::max(0, index) / m_GridSize) / hidden);
    // The start of a vertical view is its top, 1; that of a horizontal one its left, 0.
    return vertical ? 1 - along : along;
}

float UIGrid::CalcIndexScroll(int index) {
    return CalcIndexScroll(index, View().ScrollsVertically);
}

// Unlike Sync, this keeps the content of cells that stay in view.
void UIGrid::ScrollTo(int index) {
    Measure();
    if (View().ScrollsVertically)
        View().SetVerticalPosition(CalcIndexScroll(index, true));
    else
        View().SetHorizontalPosition(CalcIndexScroll(index, false));
    Refresh(false);
}

int UIGrid::CalcVisibleLinesCount(Axis axis, int minCount, int maxCount, bool canLastLineFitPartially,
                                  std::optional<float> deltaFreeSize) {
    Measure();
    const Vec2 view = View().ViewRect().Size();
    float free = 0;
    float step = 0;
    if (axis == Vertical) {
        free = view.y - m_Padding.y - m_Padding.w;
        step = prefabSize.y + static_cast<float>(m_VerticalSpacing);
    } else {
        free = view.x - m_Padding.x - m_Padding.z;
        step = prefabSize.x + static_cast<float>(m_HorizontalSpacing);
    }
    free += deltaFreeSize.value_or(0);
    const float lines = canLastLineFitPartially ? std::ceil(free / step) : std::floor(free / step);
    // A step of 0 gives no finite number and falls back to minCount. Otherwise 300 free units at a
    // step of 90 are 3 whole lines, or 4 if the last may be cut. The upper limit is checked before
    // the cast, so that a huge value never reaches int.
    if (!std::isfinite(lines) || lines < static_cast<float>(minCount))
        return minCount;
    return lines >= static_cast<float>(maxCount) ? maxCount : static_cast<int>(lines);
}

void UIGrid::SetSelectIndex(int value) {
    SelectIndex = value;
    if (!SelectObject)
        return;
    SelectObject->SetActive(value >= 0);
    if (value >= 0)
        PlaceSelection();
}

void UIGrid::PlaceSelection() {
    if (!SelectObject || SelectIndex < 0)
        return;
    if (SelectObject->Parent() != &Content())
        SelectObject->SetParent(Content());
    SelectObject->SetAnchors({0, 1}, {0, 1});
    // With its pivot at the top left the marker takes the cell's corner as it is, without the
    // pivotSize that cells add.
    SelectObject->SetPivot({0, 1});
    SelectObject->SetAnchoredPosition(GetCellPos(SelectIndex));
}

// Includes the hidden cells waiting for reuse; LiveCount counts only those that show an item.
std::vector<GridCell*> UIGrid::ReadCellList() const {
    std::vector<GridCell*> cells;
    for (const Ref<GridCell>& cell : CellList)
        if (cell)
            cells.push_back(cell.Get());
    return cells;
}

int UIGrid::LiveCount() const {
    return static_cast<int>(
        std::ranges::count_if(CellList, [](const Ref<GridCell>& cell) { return cell && cell->DataSourceIndex >= 0; }));
}

Vec2 UIGrid::ContentSize() const {
    return Content().Size();
}

void UIGrid::OnEnabled() {
    if (View().Content)
        Measure();
}

void UIGrid::OnResized() {
    if (dataSource)
        Refresh(true);
}

void UIGrid::OnDestroyed() {
    // The cells go with the grid's node; the data source still hears of each.
    if (dataSource)
        for (const Ref<GridCell>& cell : CellList)
            if (cell)
                dataSource->OnDestroyCell(*cell);
    CellList.clear();
}

} // namespace vm::game
