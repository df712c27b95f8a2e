/*
 * Measures the largest active child along an axis and applies the cap. PreferredSize only reports
 * the result, while ApplyLayout also sets it on the node for the axes that the anchor setting
 * selects; both measure afresh and leave the size in _total. The event handlers do no measuring,
 * they only mark an active node dirty for a later layout.
 */
#include "engine/ui/size_composer.h"

namespace vm {

float UISizeComposer::Measure(Axis axis) const {
    float largest = 0;
    for (const Node* child : GetNode().Children()) {
        if (!child->IsActiveInHierarchy())
            continue;
        // With anchors apart, the size delta is relative to the parent and no size in itself, so
        // the preferred size stands in.
        const bool stretches = child->AnchorMin()[axis] != child->AnchorMax()[axis];
        float size =
            std::max(IsPreferred || stretches ? Layout::PreferredSize(*child, axis) : child->SizeDelta()[axis], 0.0f);
        if (IsPosition) {
            // Only an inward margin counts: a size of 100 that starts 12 in from edge 0 needs 112.
            if (child->AnchorMin()[axis] == 0 && child->OffsetMin()[axis] > 0)
                size += child->OffsetMin()[axis];
            if (child->AnchorMax()[axis] == 1 && child->OffsetMax()[axis] < 0)
                size -= child->OffsetMax()[axis];
        }
        largest = std::max(largest, size);
    }
    const std::uint32_t cap = axis == Horizontal ? MaxWidth : MaxHeight;
    return cap != 0 ? std::min(largest, static_cast<float>(cap)) : largest;
}

bool UISizeComposer::Sets(Axis axis) const {
    return SizeAnchor == UISizeAnchor::All || (SizeAnchor == UISizeAnchor::Width) == (axis == Horizontal);
}

float UISizeComposer::PreferredSize(Axis axis) {
    _total[axis] = Measure(axis);
    return _total[axis];
}

void UISizeComposer::ApplyLayout(Axis axis) {
    _total[axis] = Measure(axis);
    if (Sets(axis))
        GetNode().SetSize(axis, _total[axis]);
}

void UISizeComposer::Dirty() {
    if (GetNode().IsActiveInHierarchy())
        Layout::MarkDirty(GetNode());
}

void UISizeComposer::OnEnabled() {
    Dirty();
}

void UISizeComposer::OnDisabled() {
    Dirty();
}

void UISizeComposer::OnResized() {
    Dirty();
}

void UISizeComposer::OnChildrenChanged() {
    Dirty();
}

void UISizeComposer::OnChildResized() {
    Dirty();
}

} // namespace vm
