/*
 * Collects nodes whose layout is out of date and rebuilds each affected tree from the highest
 * ancestor whose layout depends on it. A rebuild walks the tree from the top twice, all widths and
 * then all heights, because a height may depend on the width, as with wrapped text. On each node a
 * parent's group or the node's own content settles the size first; its controllers then place the
 * children, and the walk goes down. Rows, columns and grids are such controllers and also report a
 * preferred size upwards. The dirty list and the current root are shared by all calls, without
 * locking.
 */
#include "engine/ui/layout.h"

#include "base/collections.h"
#include "base/guarded.h"

#include <unordered_set>

namespace vm {
namespace {

// Controllers may mark nodes during a rebuild, so a flush repeats, but at most this often; marks
// left over wait for the next flush.
constexpr int MaxFlushRounds = 4;
// Absorbs rounding: a row too long by less than this is not squeezed, and a grid cell that just
// fits is not lost.
constexpr float FitTolerance = 0.01f;

struct LayoutState {
    std::vector<Ref<Node>> dirty;
    // The root of the innermost rebuild under way, or null; resizes inside it do not mark nodes
    // dirty again.
    Node* rebuilding = nullptr;
    bool withHidden = false;
};

LayoutState& State() {
    static LayoutState state;
    return state;
}

template <class T>
T* Enabled(const Node& node) {
    T* component = node.Get<T>();
    return component && component->IsEnabled() ? component : nullptr;
}

const LayoutElement& ElementOf(const Node& node) {
    // Stands in for a missing or disabled element. Its modes are Fixed, so callers need no null
    // check.
    static const LayoutElement fixed;
    const LayoutElement* element = Enabled<LayoutElement>(node);
    return element ? *element : fixed;
}

bool IsInGroup(const Node& node) {
    return node.Parent() && Enabled<LayoutGroup>(*node.Parent()) && !ElementOf(node).IgnoreLayout;
}

float Limited(const LayoutElement& element, Axis axis, float size) {
    return Clamp(size, element.Min[axis], element.Max[axis]);
}

std::optional<float> ContentSize(const Node& node, Axis axis) {
    // Pairs compare by priority first and then by size, and an empty optional is below any value.
    // Contents of (0, 300) and (1, 120) give 120.
    std::optional<std::pair<int, float>> best;
    for (const auto& component : node.ComponentList())
        if (auto* content = dynamic_cast<ILayoutContent*>(component.get()); content && component->IsEnabled())
            best = std::max(best, std::optional(std::pair(content->LayoutPriority(), content->PreferredSize(axis))));
    return best ? std::optional(best->second) : std::nullopt;
}

/// The size that the node takes when nothing stretches or squeezes it.
float NaturalSize(const Node& node, Axis axis) {
    const LayoutElement& element = ElementOf(node);
    if (element.Mode[axis] == Sizing::Fixed)
        return node.Size()[axis];
    // Without content a hugging node keeps its current size, while a filling one starts from 0 and
    // is raised to its minimum.
    const float fallback = element.Mode[axis] == Sizing::Hug ? node.Size()[axis] : 0;
    return Limited(element, axis, ContentSize(node, axis).value_or(fallback));
}

float SizeAcross(const Node& node, Axis axis, float room) {
    const LayoutElement& element = ElementOf(node);
    if (element.Mode[axis] == Sizing::Fill)
        return Limited(element, axis, room);
    const float natural = NaturalSize(node, axis);
    // A hugging width is cut to the room, below its minimum if need be, but a hugging height may
    // exceed it: 300 in a room of 200 becomes 200 wide, yet stays 300 high.
    return element.Mode[axis] == Sizing::Hug && axis == Horizontal ? std::min(natural, room) : natural;
}

float Share(Align align) {
    return align == Align::Start ? 0 : align == Align::Center ? 0.5f : 1;
}

Node& LayoutRoot(Node& node) {
    Node* root = &node;
    // The climb ends at a node that ignores its parent's group, or whose group is disabled, since
    // its size then has no say above.
    while (IsInGroup(*root) ||
           (root->Parent() && !root->Parent()->Get<LayoutGroup>() && root->Parent()->Get<ILayoutController>()))
        root = root->Parent();
    return *root;
}

void Arrange(Node& node, Axis axis) {
    // The size must be set before the controllers run, since they divide it among the children.
    // Inside a group the parent has already done this.
    if (ElementOf(node).Mode[axis] == Sizing::Hug && !IsInGroup(node))
        node.SetSize(axis, NaturalSize(node, axis));
    for (std::size_t i = 0; i < node.ComponentList().size(); ++i) {
        Component& component = *node.ComponentList()[i];
        if (auto* controller = dynamic_cast<ILayoutController*>(&component); controller && component.IsEnabled())
            Guarded([&] { controller->ApplyLayout(axis); });
    }
    for (Node* child : node.Children()) {
        if (!child->IsActive() && !State().withHidden)
            continue;
        // A group leaves inactive children out of its items, so a hidden one gets its size here,
        // but no position. If it fills, it takes the whole padded room on either axis.
        if (!child->IsActive() && IsInGroup(*child))
            child->SetSize(axis,
                           SizeAcross(*child, axis, (node.Size() - node.Get<LayoutGroup>()->Padding.Total())[axis]));
        Arrange(*child, axis);
    }
}

void RebuildTree(Node& root, bool withHidden) {
    LayoutState& state = State();
    // The outer values are kept and put back, so that a controller may start a rebuild of its own
    // within this one.
    Node* const outer = std::exchange(state.rebuilding, &root);
    const bool outerWithHidden = std::exchange(state.withHidden, withHidden);
    Guarded([&] {
        Arrange(root, Horizontal);
        Arrange(root, Vertical);
    });
    state.rebuilding = outer;
    state.withHidden = outerWithHidden;
}

} // namespace

void Layout::MarkDirty(Node& node) {
    auto& dirty = State().dirty;
    // Drops only immediate repeats, which is cheap; other duplicates are caught in the flush by
    // their common root.
    if (dirty.empty() || dirty.back().Get() != &node)
        dirty.emplace_back(node);
}

void Layout::Rebuild(const NodeRef& node) {
    RebuildTree(LayoutRoot(*node), false);
}

void Layout::RebuildNew(Node& node) {
    // The parent's group places it later, once for all the siblings that are added in this frame.
    const LayoutGroup* group = IsInGroup(node) ? node.Parent()->Get<LayoutGroup>() : nullptr;
    if (!group)
        return RebuildTree(node, true);
    const auto* grid = dynamic_cast<const GridLayout*>(group);
    const auto* line = dynamic_cast<const LinearLayout*>(group);
    for (const Axis axis : {Horizontal, Vertical}) {
        const float room = (node.Parent()->Size() - group->Padding.Total())[axis];
        // A parent that has no room yet cannot tell how wide or high a filling node should be, so
        // the natural size is used instead.
        const bool isAcross = line && line->Direction != axis && room > 0;
        node.SetSize(axis, grid       ? grid->CellSize[axis]
                           : isAcross ? SizeAcross(node, axis, room)
                                      : NaturalSize(node, axis));
        // Rebuilt after each axis, because the height measured in the second turn depends on the
        // widths that the first one settled inside.
        RebuildTree(node, true);
    }
}

void Layout::Flush() {
    LayoutState& state = State();
    for (int round = 0; round < MaxFlushRounds && !state.rebuilding && !state.dirty.empty(); ++round) {
        // Fresh for each round: a root is rebuilt once per round, but again in the next if
        // something marked it meanwhile.
        std::unordered_set<const Node*> done;
        // The list is emptied before the work, so new marks go to the next round. Marks on
        // inactive nodes are dropped, not kept for later.
        for (const Ref<Node>& node : std::exchange(state.dirty, {}))
            if (node && node->IsActiveInHierarchy())
                if (Node& root = LayoutRoot(*node); done.insert(&root).second)
                    RebuildTree(root, false);
    }
}

bool Layout::IsRebuilding() {
    return State().rebuilding != nullptr;
}

float Layout::PreferredSize(const Node& node, Axis axis) {
    return ContentSize(node, axis).value_or(node.Size()[axis]);
}

void LayoutElement::OnEnabled() {
    Layout::MarkDirty(GetNode());
}

std::vector<Node*> LayoutGroup::Items() const {
    std::vector<Node*> items = GetNode().Children();
    std::erase_if(items, [](const Node* child) { return !child->IsActive() || ElementOf(*child).IgnoreLayout; });
    return items;
}

float LayoutGroup::Room(Axis axis) const {
    return std::max(0.0f, (GetNode().Size() - Padding.Total())[axis]);
}

float LayoutGroup::AlignedOffset(Axis axis, float size) const {
    // Spare room may be negative: centring 140 in 100 gives -20, so the child sticks out equally
    // on both sides.
    return (Room(axis) - size) * Share(Alignment[axis]);
}

void LayoutGroup::Place(Node& child, Axis axis, float offset, float size) const {
    // The offsets below count from the parent's top left corner. Moving the anchors can change a
    // stretched child's size, so the former size is put back.
    if (const Vec2 topLeft(0, 1); child.AnchorMin() != topLeft || child.AnchorMax() != topLeft) {
        const Vec2 before = child.Size();
        child.SetAnchors(topLeft, topLeft);
        child.SetSize(before);
    }
    child.SetSize(axis, size);
    Vec2 position = child.AnchoredPosition();
    // Positions refer to the pivot and y grows upwards: top padding 10, offset 20, height 40 and a
    // pivot in the middle give y = -50.
    if (axis == Horizontal)
        position.x = Padding.left + offset + size * child.Pivot().x;
    else
        position.y = -(Padding.top + offset + size * (1 - child.Pivot().y));
    child.SetAnchoredPosition(position);
}

void LayoutGroup::OnEnabled() {
    Layout::MarkDirty(GetNode());
}

void LayoutGroup::OnChildrenChanged() {
    Layout::MarkDirty(GetNode());
}

void LayoutGroup::OnResized() {
    // Placing children resizes nodes in the tree being rebuilt; if those marked it again, one
    // rebuild would call for the next.
    if (const Node* root = State().rebuilding; !root || !GetNode().IsInside(*root))
        Layout::MarkDirty(GetNode());
}

void LayoutGroup::OnChildResized() {
    LayoutGroup::OnResized();
}

float LinearLayout::PreferredSize(Axis axis) {
    const std::vector<Node*> items = Items();
    // Along the direction sizes and gaps add up: 50 and 30 with spacing 10 and padding 5 on each
    // side give 100. Across it the largest item counts.
    float size = axis == Direction ? Spacing * static_cast<float>(std::max(0, SizeOf(items) - 1)) : 0;
    for (const Node* item : items)
        size = axis == Direction ? size + NaturalSize(*item, axis) : std::max(size, NaturalSize(*item, axis));
    return size + Padding.Total()[axis];
}

std::vector<float> LinearLayout::ShareRoom(const std::vector<Node*>& items) const {
    std::vector<float> sizes;
    float spare = Room(Direction) - Spacing * static_cast<float>(SizeOf(items) - 1);
    float weights = 0;
    float hugged = 0;
    for (const Node* item : items) {
        const LayoutElement& element = ElementOf(*item);
        const Sizing mode = element.Mode[Direction];
        // Filling items start from their minimum, so that only what remains after all minimums is
        // shared by weight.
        sizes.push_back(mode == Sizing::Fill ? element.Min[Direction] : NaturalSize(*item, Direction));
        spare -= sizes.back();
        weights += mode == Sizing::Fill ? element.Weight : 0;
        hugged += mode == Sizing::Hug ? sizes.back() : 0;
    }
    // A row that is too long squeezes what hugs, so that texts wrap or shrink instead of sticking out.
    const bool squeeze = Direction == Horizontal && spare < -FitTolerance && hugged > 0;
    // With 140 spare, weights 1 and 3 add 35 and 105; what a maximum cuts off is not handed on.
    // For squeezing, hugging widths of 150 and 100 in a room of 200 have spare -50, so both shrink
    // by the factor 0.8 to 120 and 80.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const LayoutElement& element = ElementOf(*items[i]);
        if (element.Mode[Direction] == Sizing::Fill && spare > 0 && weights > 0)
            sizes[i] = Limited(element, Direction, sizes[i] + spare * element.Weight / weights);
        else if (element.Mode[Direction] == Sizing::Hug && squeeze)
            sizes[i] = Limited(element, Direction, sizes[i] * (1 + spare / hugged));
    }
    return sizes;
}

void LinearLayout::ApplyLayout(Axis axis) {
    const std::vector<Node*> items = Items();
    if (axis != Direction) {
        for (Node* item : items) {
            const float size = SizeAcross(*item, axis, Room(axis));
            Place(*item, axis, AlignedOffset(axis, size), size);
        }
        return;
    }
    const std::vector<float> sizes = ShareRoom(items);
    const float gaps = Spacing * static_cast<float>(SizeOf(items) - 1);
    // The items and their gaps are aligned as one block, and the offset then walks through it.
    float offset = AlignedOffset(axis, std::accumulate(sizes.begin(), sizes.end(), gaps));
    for (std::size_t i = 0; i < items.size(); ++i) {
        Place(*items[i], axis, offset, sizes[i]);
        offset += sizes[i] + Spacing;
    }
}

int GridLayout::ColumnCount() const {
    // The last cell needs no gap after it, hence the added spacing: room 320 with cells of 100 and
    // spacing 10 gives 330 / 110 = 3 columns. At least one column keeps the row count from
    // dividing by zero.
    return Columns > 0 ? Columns
                       : std::max(1, FloorToInt((Room(Horizontal) + Spacing + FitTolerance) / (CellSize.x + Spacing)));
}

float GridLayout::Extent(Axis axis, int cells) const {
    // No cells would give minus one spacing, so the result is kept at 0 or more.
    return std::max(0.0f, static_cast<float>(cells) * (CellSize[axis] + Spacing) - Spacing);
}

float GridLayout::PreferredSize(Axis axis) {
    const int count = SizeOf(Items());
    const int across = Columns > 0 ? Columns : count;
    // With no fixed columns the width asks for a single row, while the height counts rows from the
    // current width, which must be set by then. Seven items in 3 columns make 3 rows.
    return Extent(axis, axis == Horizontal ? across : (count + ColumnCount() - 1) / ColumnCount()) +
           Padding.Total()[axis];
}

void GridLayout::ApplyLayout(Axis axis) {
    const std::vector<Node*> items = Items();
    const int count = SizeOf(items);
    const int columns = ColumnCount();
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        // For 7 items in 3 columns, item 6 gets 7 - 6 = 1, so the last row is aligned as a row of
        // one.
        const int inRow = AlignLastRow ? std::min(columns, count - i / columns * columns) : columns;
        const float start = AlignedOffset(axis, Extent(axis, axis == Horizontal ? inRow : rows));
        const int cell = axis == Horizontal ? i % columns : i / columns;
        Place(*At(items, i), axis, start + static_cast<float>(cell) * (CellSize[axis] + Spacing), CellSize[axis]);
    }
}

} // namespace vm
