/*
 * Turns a Blueprint tree into live nodes, and holds the edits that shape such a tree beforehand.
 * BuildInto works from the top down: it runs create, notes the sizing this left behind, settles
 * size and then place, builds the children and lastly runs the steps. Edits meant for an element's
 * content go through EditBody, which follows the body names down. Child blueprints are shared
 * between copies, so an edit first duplicates the path it is about to change.
 */
#include "engine/ui/element.h"

namespace vm::ui {
namespace {

using Rule = Blueprint::Rule;

// Takes a null node, as Parent() may give one, and answers false for it.
bool IsColumn(const Node* node) {
    const auto* line = node ? node->Get<LinearLayout>() : nullptr;
    return line && line->Direction == Vertical;
}

bool IsGroup(const Node* node) {
    return node && node->Get<LayoutGroup>();
}

// Wide fills only on the horizontal axis of a child of a column, so the node must already be
// attached to its parent. Keep comes out as Fixed here.
Sizing SizingOf(Rule rule, Axis axis, const Node& node) {
    switch (rule) {
    case Rule::Hug:
        return Sizing::Hug;
    case Rule::Fill:
        return Sizing::Fill;
    case Rule::Wide:
        return axis == Horizontal && IsColumn(node.Parent()) ? Sizing::Fill : Sizing::Hug;
    default:
        return Sizing::Fixed;
    }
}

/// How a view's own description sized the node it was built on, where the element around it says nothing.
using Inherited = std::optional<std::array<Sizing, 2>>;

// An inherited Fill does not count as a size of its own, so Place stretches that axis.
bool KeepsOwnSize(const Blueprint& blueprint, const Inherited& inherited, Axis axis) {
    return blueprint.rule[axis] == Rule::Keep && inherited && (*inherited)[axis] != Sizing::Fill;
}

// An explicit placement wins, even inside a group. Without one, a group's child gets only its
// pivot, because the group positions it, and any other node is centred or stretched axis by axis.
void Place(const Blueprint& blueprint, Node& node, const Inherited& inherited) {
    const Vec2 pivot = blueprint.pivot.value_or(blueprint.placement ? blueprint.placement->pivot : Vec2(0.5f));
    if (const auto& placement = blueprint.placement) {
        node.SetAnchors(placement->anchorMin, placement->anchorMax);
        node.SetPivot(pivot);
        Vec2 position = placement->position;
        Vec2 offsetMin(placement->margins.left, placement->margins.bottom);
        Vec2 offsetMax(-placement->margins.right, -placement->margins.top);
        // Margins mean something only between anchors that are apart. Where the anchors meet they
        // are dropped, and the size and position are set below instead.
        for (const Axis axis : {Horizontal, Vertical})
            if (placement->anchorMin[axis] == placement->anchorMax[axis])
                offsetMin[axis] = offsetMax[axis] = 0;
        // Kept because the offsets are zero on an axis whose anchors meet, which leaves no extent
        // there. The loop below puts the size back.
        const Vec2 size = node.Size();
        node.SetOffsets(offsetMin, offsetMax);
        for (const Axis axis : {Horizontal, Vertical})
            if (placement->anchorMin[axis] == placement->anchorMax[axis]) {
                node.SetSize(axis, size[axis]);
                // Only this axis is replaced, since on a stretched one the position follows from
                // the offsets just set.
                Vec2 anchored = node.AnchoredPosition();
                anchored[axis] = position[axis];
                node.SetAnchoredPosition(anchored);
            }
        return;
    }
    if (IsGroup(node.Parent()))
        return node.SetPivot(pivot);
    // Alone in its parent: centred on the axes where it has a size of its own, stretched on the others.
    Vec2 min(0.5f), max(0.5f);
    // With Width(300) alone, the horizontal rule is Fixed and its anchors stay at 0.5, so the node
    // is 300 wide and centred. The vertical rule is Keep with nothing inherited, so its anchors go
    // to 0 and 1 and it covers the parent's height.
    for (const Axis axis : {Horizontal, Vertical})
        if ((blueprint.rule[axis] == Rule::Keep && !KeepsOwnSize(blueprint, inherited, axis)) ||
            blueprint.rule[axis] == Rule::Fill) {
            min[axis] = 0;
            max[axis] = 1;
        }
    const Vec2 size = node.Size();
    node.SetAnchors(min, max);
    node.SetPivot(pivot);
    node.SetOffsets(Vec2(0), Vec2(0));
    for (const Axis axis : {Horizontal, Vertical})
        if (min[axis] == max[axis])
            node.SetSize(axis, size[axis]);
}

// Must run before Place, which reads the node's size and restores it after changing the anchors.
void ApplySizing(const Blueprint& blueprint, Node& node, const Inherited& inherited) {
    for (const Axis axis : {Horizontal, Vertical})
        if (blueprint.rule[axis] == Rule::Fixed)
            node.SetSize(axis, blueprint.size[axis]);
    const bool placed = blueprint.placement.has_value();
    // A node about which nothing is said gets no LayoutElement. One placed inside a group needs it
    // even so, to carry IgnoreLayout.
    const bool sizes = blueprint.rule != std::array{Rule::Keep, Rule::Keep} || blueprint.min || blueprint.max ||
                       blueprint.weight || (placed && IsGroup(node.Parent()));
    if (!sizes)
        return;
    auto& element = node.GetOrAdd<LayoutElement>();
    for (const Axis axis : {Horizontal, Vertical}) {
        if (blueprint.rule[axis] == Rule::Keep && inherited)
            element.Mode[axis] = (*inherited)[axis];
        else
            element.Mode[axis] = SizingOf(blueprint.rule[axis], axis, node);
        // A stretched axis takes its size from the anchors.
        if (placed && blueprint.placement->anchorMin[axis] != blueprint.placement->anchorMax[axis])
            element.Mode[axis] = Sizing::Fixed;
    }
    if (blueprint.min)
        element.Min = *blueprint.min;
    if (blueprint.max)
        element.Max = *blueprint.max;
    if (blueprint.weight)
        element.Weight = *blueprint.weight;
    // Written both ways: an element that ends up here without a placement takes part in the
    // layout, whatever create had set.
    element.IgnoreLayout = placed;
}

/// Copies the chain of shared children down to the one of that name, so that it can be changed alone.
Blueprint* FindBody(Blueprint& blueprint, const std::string& name) {
    for (auto& child : blueprint.children) {
        // The copy is shallow, its own children still being shared. It replaces the child only if
        // the name turns up in that branch, so branches searched in vain stay shared.
        auto copy = std::make_shared<Blueprint>(*child);
        Blueprint* found = copy->name == name ? copy.get() : FindBody(*copy, name);
        if (found) {
            child = std::move(copy);
            return found;
        }
    }
    return nullptr;
}

} // namespace

Blueprint::Blueprint() = default;
Blueprint::Blueprint(const Blueprint&) = default;
Blueprint::Blueprint(Blueprint&&) noexcept = default;
Blueprint& Blueprint::operator=(const Blueprint&) = default;
Blueprint& Blueprint::operator=(Blueprint&&) noexcept = default;
Blueprint::~Blueprint() = default;

void Blueprint::BuildInto(Node& node) const {
    if (!name.empty())
        node.SetName(name);
    if (create)
        create(node);
    // A view builds its own description on this node first: what that says of its size holds on the axes that this
    // element leaves alone, so that a dialog keeps its frame's width and hugs its content wherever it is opened.
    Inherited inherited;
    // Has to follow create, which may add this component. Modes of an element that ignores layout
    // are not inherited.
    if (const auto* own = node.Get<LayoutElement>(); own && !own->IgnoreLayout)
        inherited = own->Mode;
    ApplySizing(*this, node, inherited);
    Place(*this, node, inherited);
    for (const auto& child : children) {
        // The child is attached before it is built, because its sizing and placing look at the
        // parent.
        Node& made = node.AddChild(child->name.empty() ? "Element" : child->name);
        child->BuildInto(made);
    }
    // A child's steps have all run by now, so a step here can reach finished components further
    // down.
    for (const Step& step : steps)
        step(node);
    if (hidden)
        node.SetActive(false);
}

// The edit runs exactly once, on a blueprint that no other copy shares below this one. Append and
// AddBodyStep rely on that when they move their arguments out inside the lambda.
void Blueprint::EditBody(const std::function<void(Blueprint&)>& edit) {
    if (body.empty())
        return edit(*this);
    Blueprint* found = FindBody(*this, body);
    if (!found)
        Fail("The element \"{}\" has no part \"{}\" to hold its content", name, body);
    // The part found may name a body of its own, so the search goes on from there until a
    // blueprint has none.
    found->EditBody(edit);
}

void Blueprint::Append(Elements more) {
    EditBody([&](Blueprint& target) {
        for (Element& element : more)
            target.children.push_back(std::make_shared<const Blueprint>(std::move(element.blueprint)));
    });
}

void Blueprint::AddStep(Step step) {
    steps.push_back(std::move(step));
}

void Blueprint::AddBodyStep(Step step) {
    EditBody([&](Blueprint& target) { target.steps.push_back(std::move(step)); });
}

// Both axes share one weight, so FillWidth(2) followed by FillHeight(1) leaves 1 for both. The
// size stored for Hug is not read, as ApplySizing uses it only for Fixed.
void Blueprint::SetSize(Axis axis, Rule how, float value) {
    rule[axis] = how;
    if (how == Rule::Fill)
        weight = value;
    else
        size[axis] = value;
}

// DockTop(10, 20) arrives as Horizontal, side 1: the anchors become (0, 1) and (1, 1), the pivot
// (0.5, 1), the position (0, -10), and the margins 20 at the left and right. The height is left to
// the element's own rule.
void Blueprint::Dock(Axis along, float side, float inset, float margin) {
    Placement place{Vec2(0), Vec2(0), Vec2(0), Vec2(0), {}};
    const Axis across = along == Horizontal ? Vertical : Horizontal;
    place.anchorMin[along] = 0;
    place.anchorMax[along] = 1;
    place.anchorMin[across] = place.anchorMax[across] = side;
    place.pivot[along] = 0.5f;
    place.pivot[across] = side;
    place.position = Vec2(0);
    // A positive inset points inwards from either edge, hence the minus sign at the top and right.
    place.position[across] = side > 0.5f ? -inset : inset;
    if (along == Horizontal)
        place.margins = {margin, 0, margin, 0};
    else
        place.margins = {0, margin, 0, margin};
    placement = place;
}

} // namespace vm::ui
