/*
 * Walks the UI layer by layer for the screen checks, and holds their shared helpers for modes and
 * fault messages. WalkDrawn picks the layers and starts each one with its inherited fading; Walk
 * then recurses, handing alpha and clip down by value so that siblings do not affect each other.
 */
#include "engine/script/drawn_walk.h"

#include "base/error.h"
#include "base/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace vm::script {

CheckMode CheckModeFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    // An unset variable gives null, which a string_view must not be built from; it ends up as Off.
    const std::string_view mode = value ? value : "";
    if (mode == "check")
        return CheckMode::Check;
    if (mode == "report")
        return CheckMode::Report;
    return CheckMode::Off;
}
namespace {

void Walk(const Node& node, float alpha, std::optional<Rect> clip, const Node& layer, bool inWorld,
          const std::function<void(const WalkedNode&)>& visit) {
    if (!node.IsActive() || node.IsDestroyed())
        return;
    const RectMask* mask = nullptr;
    for (const auto& component : node.ComponentList()) {
        if (!component->IsRunning())
            continue;
        // Leaves the whole subtree to that canvas's own layer. The layer's root is exempt, or its
        // walk would end at once.
        if (const auto* canvas = dynamic_cast<const Canvas*>(component.get());
            canvas && &node != &layer && canvas->OverrideSorting)
            return;
        if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get()))
            alpha *= group->Alpha;
        else if (const auto* rectMask = dynamic_cast<const RectMask*>(component.get()); rectMask && !inWorld)
            mask = rectMask;
    }
    // Tested after the component loop, so a group counts wherever it sits in the list.
    if (alpha < LeastAlpha)
        return;
    visit({node, alpha, clip, inWorld});
    if (mask) {
        // Nested windows only shrink: the children get the overlap.
        clip = clip ? clip->Intersection(mask->WorldClip()) : mask->WorldClip();
        if (clip->IsEmpty())
            return;
    }
    for (const auto& child : node.ChildList())
        Walk(*child, alpha, clip, layer, inWorld, visit);
}

} // namespace

void WalkDrawn(bool world, const std::function<void(const WalkedNode&)>& visit) {
    // Settles pending layout first, so that visitors read current rectangles.
    Layout::Flush();
    for (const Canvas* canvas : Canvas::Layers()) {
        const Node& node = canvas->GetNode();
        if ((canvas->IsInWorld() && !world) || !node.IsActiveInHierarchy() || node.IsDestroyed())
            continue;
        // No clip is passed in, so masks above a nested layer do not narrow it.
        Walk(node, InheritedAlpha(node), std::nullopt, node, canvas->IsInWorld(), visit);
    }
}

std::string Span(const Rect& rect) {
    return fmt::format("({:.0f}, {:.0f}) to ({:.0f}, {:.0f})", rect.min.x, rect.min.y, rect.max.x, rect.max.y);
}

void FailNamingTheFirst(const std::vector<std::string>& faults) {
    constexpr std::size_t Told = 4;
    std::string told =
        Join({faults.begin(), faults.begin() + static_cast<std::ptrdiff_t>(std::min(faults.size(), Told))}, "; ");
    // Six faults give four named, then "; and 2 more".
    if (faults.size() > Told)
        told += fmt::format("; and {} more", faults.size() - Told);
    Fail("{}", told);
}

} // namespace vm::script
