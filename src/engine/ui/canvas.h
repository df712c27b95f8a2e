#pragma once

#include "base/event.h"
#include "engine/scene/node.h"

#include <optional>

namespace vm {

/// The root of a tree of UI. A top-level canvas covers the screen; a nested one can lift its subtree out of its
/// parent's order, for drawing and for hits alike, and out of its masks.
class Canvas : public Component {
public:
    /// A world canvas keeps its own size and place in the 3D scene. It is drawn over that, under all other UI, and
    /// takes no hits.
    enum class Space { Screen, World };

    explicit Canvas(int sortingOrder = 0, Space space = Space::Screen)
        : Component(UiRole::Canvas), SortingOrder(sortingOrder), OverrideSorting(sortingOrder != 0), _space(space) {}

    /// Higher is in front.
    int SortingOrder;
    /// Whether a nested canvas uses its own order.
    bool OverrideSorting;

    bool IsInWorld() const { return _space == Space::World; }
    /// Canvas units are screen units.
    static constexpr float ScaleFactor() { return 1; }
    /// The running canvases that start a layer of their own, back to front.
    static std::vector<Canvas*> Layers();
    bool StartsLayer() const;

protected:
    void OnAttached() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    bool IsNested() const;
    void FitScreen();

    Space _space;
};

/// Fades a subtree and shields it from the pointer as a whole.
class CanvasGroup : public Component {
public:
    CanvasGroup() : Component(UiRole::Group) {}

    float Alpha = 1;
    /// With false, hits pass through everything in it.
    bool BlocksRaycasts = true;
    /// With false, the controls in it still block hits but do nothing.
    bool Interactable = true;
};

/// How faded the node is by the groups above it, its own left out: what a canvas drawn from it starts with.
float InheritedAlpha(const Node& node);

/// Clips the drawing and the hits of a subtree to its node's rectangle, less the padding.
class RectMask : public Component {
public:
    RectMask() : Component(UiRole::RectMask) {}

    Insets Padding;

    Rect WorldClip() const;
};

/// Shows the children only inside the shape of the graphic on its node, or only outside it. These do not nest.
class SpriteMask : public Component {
public:
    explicit SpriteMask(bool inverted = false) : Component(UiRole::SpriteMask), Inverted(inverted) {}

    bool Inverted;
    bool ShowGraphic = false;
};

/// Keeps its node, a child of a screen-sized one, over the screen's safe area.
class SafeAreaFitter : public Component {
protected:
    void OnAttached() override;

private:
    void Fit();
};

} // namespace vm
