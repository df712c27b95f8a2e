#pragma once

#include "engine/scene/prefab.h"
#include "engine/ui/scroll_view.h"

namespace vm {

/// Cells of a long list in a scroll view, of which only those in sight, and a row either side, exist. Cells leaving
/// the view are kept hidden and refilled for the ones that come into it. It needs a ScrollView on its node.
class VirtualGrid : public Component {
public:
    using Fill = std::function<void(Node& cell, int index)>;

    Vec2 CellSize{200};
    Vec2 Spacing{20};
    Insets Padding;
    /// Cells across the scrolling direction; with 0, as many as fit.
    int Across = 0;

    /// Starts over with `count` cells made from the template. The cells in sight exist when this returns.
    void Init(Prefab cell, Fill fill, int count);
    /// Changes the count and fills every live cell again.
    void Sync(int count);
    int Count() const { return _count; }

    /// Null unless that cell is alive.
    Node* CellAt(int index) const;
    /// The live cells by index.
    std::vector<std::pair<int, Node*>> LiveCells() const;
    /// The cell's place in the content, from its top left corner.
    Vec2 PlaceOf(int index) const;
    int AcrossCount() const;
    /// Scrolls so that the cell is as near to the middle as the ends allow.
    void ScrollTo(int index);

protected:
    void OnCreated() override;

private:
    void OnLateUpdate() final;

    ScrollView& View() const;
    Axis Direction() const;
    void SizeContent();
    void Refresh(bool refill);
    std::pair<int, int> VisibleRange() const;

    Prefab _cell;
    Fill _fill;
    int _count = 0;
    std::vector<std::pair<int, Ref<Node>>> _live;
    std::vector<Ref<Node>> _spare;
    Rect _lastView;
    Rect _lastContent;
};

} // namespace vm
