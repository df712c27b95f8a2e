/*
 * Keeps a shared list of the enabled canvases, which is filtered and sorted anew whenever the
 * layers are asked for. Root screen canvases and safe-area nodes are fitted on attachment and
 * again on each screen resize. Clips and inherited fading are worked out from the node tree at
 * each call.
 */
#include "engine/ui/canvas.h"

#include "base/collections.h"
#include "engine/scene/screen.h"

namespace vm {
namespace {

std::vector<Canvas*>& RunningCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Sibling indices from the root down, compared lexicographically: a parent at {0, 2} sorts before
// its child {0, 2, 1}, and both before {0, 3}.
std::vector<int> PlaceInTree(const Node& node) {
    std::vector<int> place;
    for (const Node* step = &node; step->Parent(); step = step->Parent())
        place.insert(place.begin(), step->SiblingIndex());
    return place;
}

} // namespace

std::vector<Canvas*> Canvas::Layers() {
    std::vector<Canvas*> layers = RunningCanvases();
    std::erase_if(layers, [](const Canvas* canvas) { return !canvas->StartsLayer(); });
    StableSortBy(layers, [](const Canvas* canvas) {
        // False sorts before true, so world canvases come first, behind the rest.
        return std::tuple(!canvas->IsInWorld(), canvas->SortingOrder, PlaceInTree(canvas->GetNode()));
    });
    return layers;
}

bool Canvas::StartsLayer() const {
    return OverrideSorting || !IsNested();
}

bool Canvas::IsNested() const {
    return GetNode().Parent() && GetNode().Parent()->GetInParents<Canvas>();
}

void Canvas::OnAttached() {
    FitScreen();
    Screen::Resized().Add(this, [this] { FitScreen(); });
}

void Canvas::OnEnabled() {
    RunningCanvases().push_back(this);
}

void Canvas::OnDisabled() {
    std::erase(RunningCanvases(), this);
}

void Canvas::FitScreen() {
    if (IsInWorld() || IsNested() || GetNode().IsDestroyed())
        return;
    // The pivot lands at its own fraction of the screen: 0.5 of a width of 1000 gives x = 500.
    GetNode().SetPosition({Screen::Size() * GetNode().Pivot(), 0});
    GetNode().SetSize(Screen::Size());
}

Rect RectMask::WorldClip() const {
    const Rect area = Padding.Shrink(GetNode().LocalRect());
    return area.IsEmpty() ? Rect() : GetNode().WorldBounds(area);
}

void SafeAreaFitter::OnAttached() {
    Fit();
    Screen::Resized().Add(this, [this] { Fit(); });
}

void SafeAreaFitter::Fit() {
    // Anchors are fractions: a safe area from 100 to 1900 on a width of 2000 gives 0.05 and 0.95.
    GetNode().SetAnchors(Screen::SafeArea().min / Screen::Size(), Screen::SafeArea().max / Screen::Size());
    GetNode().SetOffsets(Vec2(0), Vec2(0));
}

float InheritedAlpha(const Node& node) {
    float alpha = 1;
    for (const Node* above = node.Parent(); above; above = above->Parent())
        if (const auto* group = above->Get<CanvasGroup>(); group && group->IsRunning())
            alpha *= group->Alpha;
    return alpha;
}

} // namespace vm
