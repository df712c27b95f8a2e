#pragma once

#include "engine/ui/layout.h"

namespace vm {

enum class UISizeAnchor : std::int32_t { All = 0, Width = 1, Height = 2 };

/// Sizes its node to the largest of its active children, and tells a group above that size.
class UISizeComposer : public Component, public ILayoutContent, public ILayoutController {
public:
    /// Which of its own sizes it sets.
    UISizeAnchor SizeAnchor = UISizeAnchor::All;
    /// Counts a child's margin from the edge that it is anchored to.
    bool IsPosition = false;
    /// Measures each child by what its content prefers, instead of by its own size.
    bool IsPreferred = false;
    /// 0 is no cap.
    std::uint32_t MaxWidth = 0;
    std::uint32_t MaxHeight = 0;

    Vec2 TotalPreferredSize() const { return _total; }

    float PreferredSize(Axis axis) override;
    void ApplyLayout(Axis axis) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnResized() override;
    void OnChildrenChanged() override;
    void OnChildResized() override;

private:
    float Measure(Axis axis) const;
    bool Sets(Axis axis) const;
    void Dirty();

    Vec2 _total{0};
};

} // namespace vm
