#pragma once

#include "engine/scene/node.h"

namespace vm {

/// A component that knows how large its node would like to be. Heights are asked for after widths are set.
class ILayoutContent {
public:
    virtual ~ILayoutContent() = default;
    virtual float PreferredSize(Axis axis) = 0;
    /// The highest on a node decides; among equals, the largest size.
    virtual int LayoutPriority() const { return 0; }
};

/// A component that sizes or places its own node or its children during a rebuild.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void ApplyLayout(Axis axis) = 0;
};

enum class Sizing : std::uint8_t {
    /// The node's own size, or what its anchors give it.
    Fixed,
    /// The preferred size of its content: a text, a picture or a group's children.
    Hug,
    /// In a group: a share of the free room along it, or all the room across it.
    Fill,
};

enum class Align : std::uint8_t { Start, Center, End };

/// Says how layout sizes its node. A node without one keeps its size.
class LayoutElement : public Component {
public:
    LayoutElement() = default;
    LayoutElement(Sizing width, Sizing height) : Mode{width, height} {}

    /// By axis. After changing a field of a live element, call Layout::MarkDirty.
    std::array<Sizing, 2> Mode{};
    Vec2 Min{0};
    Vec2 Max{std::numeric_limits<float>::max()};
    /// Its share of the free room when it fills.
    float Weight = 1;
    /// The parent's group leaves the node alone.
    bool IgnoreLayout = false;

protected:
    void OnEnabled() override;
};

/// Places the active children of its node. Start means left or top.
class LayoutGroup : public Component, public ILayoutContent, public ILayoutController {
public:
    /// After changing a field of a live group, call Layout::MarkDirty.
    Insets Padding;
    float Spacing = 0;
    /// Where the children go, by axis, when there is room to spare.
    std::array<Align, 2> Alignment{Align::Center, Align::Center};

    int LayoutPriority() const override { return 1; }

protected:
    std::vector<Node*> Items() const;
    float Room(Axis axis) const;
    /// The offset counts from the padding on the left or top.
    void Place(Node& child, Axis axis, float offset, float size) const;
    float AlignedOffset(Axis axis, float size) const;

    void OnEnabled() override;
    void OnResized() override;
    void OnChildrenChanged() override;
    void OnChildResized() override;
};

/// A row or a column.
class LinearLayout : public LayoutGroup {
public:
    explicit LinearLayout(Axis direction) : Direction(direction) {}

    Axis Direction;

    float PreferredSize(Axis axis) override;
    void ApplyLayout(Axis axis) override;

private:
    std::vector<float> ShareRoom(const std::vector<Node*>& items) const;
};

/// Rows of equal cells, filled from the top left.
class GridLayout : public LayoutGroup {
public:
    /// With 0 columns, as many as fit.
    GridLayout(int columns, Vec2 cellSize) : Columns(columns), CellSize(cellSize) {}

    int Columns;
    Vec2 CellSize;
    /// Aligns a last, shorter row by itself instead of under the first columns.
    bool AlignLastRow = false;

    float PreferredSize(Axis axis) override;
    void ApplyLayout(Axis axis) override;

private:
    int ColumnCount() const;
    float Extent(Axis axis, int cells) const;
};

/// Runs auto layout: widths first, then heights. What is marked dirty is rebuilt by the end of the frame.
class Layout {
public:
    static void MarkDirty(Node& node);
    /// Rebuilds now the node and whatever its size has a say in.
    static void Rebuild(const NodeRef& node);
    /// The same for a tree that was just built, whose hidden parts get their sizes too.
    static void RebuildNew(Node& node);
    static void Flush();
    static bool IsRebuilding();

    /// What the node's content asks for, or its size if it has none.
    static float PreferredSize(const Node& node, Axis axis);
};

} // namespace vm
