/*
 * Keeps nodes only for the cells in and near the view, and moves them between _live and _spare as
 * the content scrolls. Init and Sync size the content for the whole count, clamp the scroll
 * position and then refresh; later frames refresh only when the view or content rectangle has
 * changed. PlaceOf, SizeContent and VisibleRange all work from the same step of cell size plus
 * spacing and must stay in agreement.
 */
#include "engine/ui/virtual_grid.h"

#include "engine/ui/layout.h"

namespace vm {

ScrollView& VirtualGrid::View() const {
    return Require(GetNode().Get<ScrollView>(), "A virtual grid's scroll view");
}

Axis VirtualGrid::Direction() const {
    return View().ScrollsVertically ? Vertical : Horizontal;
}

int VirtualGrid::AcrossCount() const {
    if (Across > 0)
        return Across;
    const Axis across = Direction() == Vertical ? Horizontal : Vertical;
    // One spacing is added because n cells have n - 1 gaps: 640 units with cells of 200 and gaps
    // of 20 give 660 / 220 = 3.
    const float room = View().ViewRect().Size()[across] - Padding.Total()[across] + Spacing[across];
    // The 0.01 keeps a rounding error from losing a cell that fits exactly. The result is at least
    // 1, since callers divide by it.
    return std::max(1, FloorToInt((room + 0.01f) / (CellSize[across] + Spacing[across])));
}

Vec2 VirtualGrid::PlaceOf(int index) const {
    const int across = AcrossCount();
    const int line = index / across;
    const int slot = index % across;
    const Vec2 step = CellSize + Spacing;
    const Vec2 cells = Direction() == Vertical ? Vec2(slot, line) : Vec2(line, slot);
    return Vec2(Padding.left, Padding.top) + cells * step;
}

void VirtualGrid::Init(Prefab cell, Fill fill, int count) {
    // Both lists are emptied before their nodes are destroyed, so a lookup meanwhile finds no old
    // cell.
    for (const auto& [index, node] : std::exchange(_live, {}))
        if (node)
            node->Destroy();
    for (const Ref<Node>& node : std::exchange(_spare, {}))
        if (node)
            node->Destroy();
    _cell = std::move(cell);
    _fill = std::move(fill);
    Sync(count);
}

void VirtualGrid::Sync(int count) {
    _count = std::max(0, count);
    // Pending layout has to settle first, because the number across follows from the view's size.
    Layout::Flush();
    SizeContent();
    // A shorter list may leave the view past its end.
    View().SetNormalizedPosition(View().NormalizedPosition());
    Refresh(true);
}

Node* VirtualGrid::CellAt(int index) const {
    for (const auto& [at, node] : _live)
        if (at == index && node)
            return node.Get();
    return nullptr;
}

std::vector<std::pair<int, Node*>> VirtualGrid::LiveCells() const {
    std::vector<std::pair<int, Node*>> cells;
    for (const auto& [index, node] : _live)
        if (node)
            cells.emplace_back(index, node.Get());
    std::ranges::sort(cells);
    return cells;
}

void VirtualGrid::ScrollTo(int index) {
    if (index < 0 || index >= _count || !View().Content)
        return;
    Node& content = *View().Content;
    const Rect local = content.LocalRect();
    const Vec2 place = PlaceOf(index);
    const Vec2 center(local.min.x + place.x + CellSize.x / 2, local.max.y - place.y - CellSize.y / 2);
    const Rect view = View().ViewRect();
    const Rect bounds = View().ContentBounds();
    const Axis axis = Direction();
    const float hidden = bounds.Size()[axis] - view.Size()[axis];
    // Content that fits has nowhere to scroll, and the division below needs a positive length.
    if (hidden <= 0)
        return;
    // From the content's own space to the view's, where the content's bottom left is bounds.min.
    const float inView = bounds.min[axis] + (center[axis] - local.min[axis]);
    // Where the content's low edge must lie for the cell to be central. With a view from 0 to 400,
    // content from -600 to 400 and the cell's centre at 100, it is -500, so the position is 500 /
    // 600 = 0.83.
    const float shiftedMin = bounds.min[axis] + view.Center()[axis] - inView;
    Vec2 position = View().NormalizedPosition();
    position[axis] = Clamp01((view.min[axis] - shiftedMin) / hidden);
    View().SetNormalizedPosition(position);
    // Brings in the cells at the new place before returning, not at the next late update.
    Refresh(false);
}

void VirtualGrid::OnCreated() {
    _lastView = View().ViewRect();
}

void VirtualGrid::OnLateUpdate() {
    if (!_cell || !View().Content)
        return;
    const Rect view = View().ViewRect();
    const Rect content = View().ContentBounds();
    if (view == _lastView && content == _lastContent)
        return;
    // Another view size can change how many cells fit across, and with that the content's length;
    // scrolling alone cannot.
    if (view.Size() != _lastView.Size())
        SizeContent();
    Refresh(false);
}

void VirtualGrid::SizeContent() {
    Node* content = View().Content.Get();
    if (!content)
        return;
    const int across = AcrossCount();
    // Rounds up, so 10 cells at 3 across take 4 lines.
    const int lines = (_count + across - 1) / across;
    const Axis axis = Direction();
    // The last line has no gap after it: 4 lines at a step of 220 with gaps of 20 take 860.
    const float length = lines > 0 ? static_cast<float>(lines) * (CellSize[axis] + Spacing[axis]) - Spacing[axis] : 0;
    content->SetSize(axis, length + Padding.Total()[axis]);
}

std::pair<int, int> VirtualGrid::VisibleRange() const {
    const Rect view = View().ViewRect();
    const Rect bounds = View().ContentBounds();
    const Axis axis = Direction();
    // How far into the content, from its start, the view's near and far edges lie.
    const float start = axis == Vertical ? bounds.max.y - view.max.y : view.min.x - bounds.min.x;
    const float end = start + view.Size()[axis];
    const float step = CellSize[axis] + Spacing[axis];
    const float padding = axis == Vertical ? Padding.top : Padding.left;
    const int across = AcrossCount();
    const int lines = (_count + across - 1) / across;
    const int first = std::max(0, FloorToInt((start - padding) / step) - 1);
    const int last = std::min(lines - 1, FloorToInt((end - padding) / step) + 1);
    // The last line may be part full, so 10 cells end at index 9, not 11. An empty list gives a
    // last index of -1, and the loop in Refresh does not run.
    return {first * across, std::min(_count, (last + 1) * across) - 1};
}

void VirtualGrid::Refresh(bool refill) {
    Node* content = View().Content.Get();
    if (!content || !_cell)
        return;
    _lastView = View().ViewRect();
    _lastContent = View().ContentBounds();
    const auto [first, last] = VisibleRange();
    // Cells out of range are parked before the loop below, so that the same pass can reuse them.
    // Entries whose node is gone are dropped and their cells made anew.
    std::erase_if(_live, [&](const auto& entry) {
        if (!entry.second)
            return true;
        if (entry.first >= first && entry.first <= last && entry.first < _count)
            return false;
        entry.second->SetActive(false);
        _spare.push_back(entry.second);
        return true;
    });
    // A spare is used below without a check, so dead ones must go first.
    std::erase_if(_spare, [](const Ref<Node>& node) { return !node; });
    for (int index = first; index <= last; ++index) {
        Node* cell = CellAt(index);
        const bool isNew = !cell;
        if (isNew) {
            if (!_spare.empty()) {
                cell = _spare.back().Get();
                _spare.pop_back();
            } else {
                cell = &_cell.Instantiate(*content);
            }
            _live.emplace_back(index, cell);
        }
        cell->SetAnchors({0, 1}, {0, 1});
        cell->SetPivot({0, 1});
        cell->SetSize(CellSize);
        const Vec2 place = PlaceOf(index);
        // PlaceOf counts downward from the top left, while y grows upward, hence the minus sign.
        cell->SetAnchoredPosition({place.x, -place.y});
        cell->SetActive(true);
        // A cell that stays in range keeps its contents while scrolling; a reused one still shows
        // its former index and must be filled.
        if ((isNew || refill) && _fill)
            Guarded([&] { _fill(*cell, index); });
    }
}

} // namespace vm
