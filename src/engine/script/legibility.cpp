#include "engine/script/legibility.h"

#include "base/error.h"
#include "base/text.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/scene/screen.h"
#include "engine/script/script_commands.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"

#include <cstdio>
#include <cstdlib>

namespace vm::script {
namespace {

/// Under half a step of a colour byte, a text is not drawn at all.
constexpr float LeastAlpha = 0.5f / 255;

/// The world canvas that the node is drawn in, if it is drawn in one.
const Canvas* WorldCanvasOver(const Node& node) {
    for (const Node* step = &node; step; step = step->Parent())
        if (const Canvas* canvas = step->Get<Canvas>(); canvas && canvas->IsRunning() && canvas->IsInWorld())
            return canvas;
    return nullptr;
}

/// What the passing scales above the node leave out of its resting size.
float RestingFactor(const Node& node) {
    float factor = 1;
    for (const Node* step = &node; step; step = step->Parent())
        if (const RestingScale* resting = step->Get<RestingScale>(); resting && resting->IsRunning()) {
            const Vec3 scale = step->LocalScale();
            const float now = std::min(std::abs(scale.x), std::abs(scale.y));
            if (now > 0)
                factor *= resting->Scale / now;
        }
    return factor;
}

/// How long a vertical and a horizontal stroke of that length through the middle of the node come out on the screen;
/// the shorter, since letters squeezed either way read as small.
std::optional<float> OnScreen(const Node& node, float length) {
    const Vec3 middle(node.LocalRect().Center(), 0);
    const Vec3 up = middle + Vec3(0, length, 0);
    const Vec3 across = middle + Vec3(length, 0, 0);
    if (WorldCanvasOver(node)) {
        const IViewpoint* viewpoint = Input::Viewpoint();
        if (!viewpoint)
            return std::nullopt;
        const Vec3 seen = viewpoint->WorldToScreenPoint(node.TransformPoint(middle));
        const Vec3 seenUp = viewpoint->WorldToScreenPoint(node.TransformPoint(up));
        const Vec3 seenAcross = viewpoint->WorldToScreenPoint(node.TransformPoint(across));
        if (seen.z <= 0 || seenUp.z <= 0 || seenAcross.z <= 0)
            return std::nullopt;
        return std::min(glm::distance(Vec2(seen), Vec2(seenUp)), glm::distance(Vec2(seen), Vec2(seenAcross)));
    }
    const Vec2 seen(node.TransformPoint(middle));
    return std::min(glm::distance(seen, Vec2(node.TransformPoint(up))),
                    glm::distance(seen, Vec2(node.TransformPoint(across))));
}

TextLabel* RunningLabel(const Node& node) {
    TextLabel* label = node.Get<TextLabel>();
    return label && label->IsRunning() ? label : nullptr;
}

/// Whether a player sees any of the label: for a screen canvas, its rectangle within the clip and the screen; in the
/// world, its middle in front of the viewpoint and on the screen.
bool IsInSight(const Node& node, const std::optional<Rect>& clip) {
    if (WorldCanvasOver(node)) {
        const IViewpoint* viewpoint = Input::Viewpoint();
        if (!viewpoint)
            return false;
        const Vec3 seen = viewpoint->WorldToScreenPoint(node.TransformPoint(Vec3(node.LocalRect().Center(), 0)));
        return seen.z > 0 && Screen::Bounds().Contains(Vec2(seen));
    }
    Rect area = node.WorldRect();
    if (area.IsEmpty())
        area = Insets::All(-0.5f).Shrink(area);
    return area.Overlaps(Screen::Bounds()) && (!clip || area.Overlaps(*clip));
}

/// Walks a layer as it is drawn: groups fade what is under them, a clip holds for what is under its node, and a
/// nested canvas that sorts itself is a layer of its own.
void Collect(const Node& node, float alpha, std::optional<Rect> clip, const Node& layer, bool inWorld,
             std::vector<SeenLabel>& seen) {
    if (!node.IsActive() || node.IsDestroyed())
        return;
    const RectMask* mask = nullptr;
    for (const auto& component : node.ComponentList()) {
        if (!component->IsRunning())
            continue;
        if (const auto* canvas = dynamic_cast<const Canvas*>(component.get());
            canvas && &node != &layer && canvas->OverrideSorting)
            return;
        if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get()))
            alpha *= group->Alpha;
        else if (const auto* rectMask = dynamic_cast<const RectMask*>(component.get()); rectMask && !inWorld)
            mask = rectMask;
    }
    if (alpha <= 0)
        return;
    if (TextLabel* label = RunningLabel(node);
        label && alpha * label->GetColor().a >= LeastAlpha && IsInSight(node, clip)) {
        std::string text = Trim(label->PlainText());
        // Letters shrunk to nothing, as by a scale that hides them, are not seen.
        if (const std::optional<float> size = ScreenFontSize(*label); size && *size >= 1 && !text.empty()) {
            const float least = ui::theme::LeastSizeFor(text);
            seen.push_back({label, std::move(text), *size, least});
        }
    }
    if (mask) {
        const Rect area = mask->WorldClip();
        clip = clip ? clip->Intersection(area) : area;
        if (clip->IsEmpty())
            return;
    }
    for (const auto& child : node.ChildList())
        Collect(*child, alpha, clip, layer, inWorld, seen);
}

struct Tally {
    int labels = 0;
    int screens = 0;
};

Tally& Read() {
    static Tally tally;
    return tally;
}

std::string OneLine(std::string_view text) {
    return ReplaceAll(ReplaceAll(text, "\n", "\\n"), "\t", " ");
}

} // namespace

std::optional<float> ScreenFontSize(const TextLabel& label) {
    // Laying out the lines is a cache of the label's, not a change that anyone sees.
    const std::optional<float> drawn = const_cast<TextLabel&>(label).DrawnFontSize();
    if (!drawn)
        return std::nullopt;
    const std::optional<float> seen = OnScreen(label.GetNode(), *drawn);
    if (!seen)
        return std::nullopt;
    return *seen * RestingFactor(label.GetNode());
}

bool SeenLabel::IsSmall() const {
    return std::round(size) < least;
}

std::vector<SeenLabel> SeenLabels() {
    Layout::Flush();
    std::vector<SeenLabel> seen;
    for (const Canvas* canvas : Canvas::Layers()) {
        const Node& node = canvas->GetNode();
        if (!node.IsActiveInHierarchy() || node.IsDestroyed())
            continue;
        Collect(node, InheritedAlpha(node), std::nullopt, node, canvas->IsInWorld(), seen);
    }
    return seen;
}

LegibilityMode LegibilityModeFromEnvironment() {
    const char* value = std::getenv("VM_LEGIBILITY");
    const std::string_view mode = value ? value : "";
    if (mode == "check")
        return LegibilityMode::Check;
    if (mode == "report")
        return LegibilityMode::Report;
    return LegibilityMode::Off;
}

} // namespace vm::script

namespace vm::script {

void CheckLegibility(std::string_view screen, bool failing) {
    const std::vector<SeenLabel> seen = SeenLabels();
    ++Read().screens;
    Read().labels += static_cast<int>(seen.size());
    std::vector<std::string> small;
    for (const SeenLabel& label : seen) {
        if (!label.IsSmall())
            continue;
        if (failing) {
            small.push_back(fmt::format("\"{}\" at font {:.0f}, under {:.0f} ({})", OneLine(label.text), label.size,
                                        label.least, label.label->GetNode().FullName()));
        } else {
            fmt::print("legibility small\t{}\t{}\t{:.0f}\t{:.0f}\t{}\t{}\n", CurrentPlace(), screen, label.size,
                       label.least, label.label->GetNode().FullName(), OneLine(label.text));
        }
    }
    std::fflush(stdout);
    if (!small.empty())
        Fail("{} drawn too small to read: {}",
             small.size() == 1 ? "a label is" : fmt::format("{} labels are", small.size()), Join(small, "; "));
}

void EndLegibility() {
    if (Read().screens > 0) {
        fmt::print("legibility: {} labels on {} screens, least {:.0f}/{:.0f}\n", Read().labels, Read().screens,
                   ui::theme::LeastWordSize, ui::theme::LeastNumberSize);
        std::fflush(stdout);
    }
    Read() = {};
}

} // namespace vm::script
