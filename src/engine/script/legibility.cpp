#include "engine/script/legibility.h"

#include "base/error.h"
#include "base/text.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/scene/screen.h"
#include "engine/script/drawn_walk.h"
#include "engine/script/overlap_check.h"
#include "engine/script/script_commands.h"
#include "engine/script/value_icon_check.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"

#include <cstdio>
#include <cstdlib>

namespace vm::script {
namespace {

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

/// The label on a walked node that a player can read there, if any.
void ReadLabel(const WalkedNode& walked, std::vector<SeenLabel>& seen) {
    const TextLabel* label = RunningLabel(walked.node);
    if (!label || walked.alpha * label->GetColor().a < LeastAlpha || !IsInSight(walked.node, walked.clip))
        return;
    std::string text = Trim(label->PlainText());
    // Letters shrunk to nothing, as by a scale that hides them, are not seen.
    if (const std::optional<float> size = ScreenFontSize(*label); size && *size >= 1 && !text.empty()) {
        const float least = ui::theme::LeastSizeFor(text);
        seen.push_back({label, std::move(text), *size, least, walked.clip});
    }
}

struct Tally {
    int labels = 0;
    int screens = 0;
    int buttonLabels = 0;
    int buttonScreens = 0;
};

Tally& Read() {
    static Tally tally;
    return tally;
}

std::string OneLine(std::string_view text) {
    return ReplaceAll(ReplaceAll(text, "\n", "\\n"), "\t", " ");
}

/// The nearest button at or above the node.
const PushButton* ButtonOver(const Node& node) {
    for (const Node* step = &node; step; step = step->Parent())
        if (const PushButton* button = step->Get<PushButton>(); button && button->IsRunning())
            return button;
    return nullptr;
}

/// An image of the node's own that draws something.
const Image* ShownImage(const Node& node) {
    for (const auto& component : node.ComponentList())
        if (const auto* image = dynamic_cast<const Image*>(component.get());
            image && image->IsRunning() && image->Alpha() >= LeastAlpha &&
            (image->GetSprite() || image->SolidWithoutSprite))
            return image;
    return nullptr;
}

/// An image below the node that covers all of it, as a face laid over a button whose own node only takes the taps.
const Image* FaceOver(const Node& node, const Rect& whole) {
    for (const auto& child : node.ChildList()) {
        if (!child->IsActive())
            continue;
        const Rect area = child->WorldRect();
        if (glm::all(glm::lessThanEqual(glm::abs(area.min - whole.min), Vec2(1))) &&
            glm::all(glm::lessThanEqual(glm::abs(area.max - whole.max), Vec2(1)))) {
            if (const Image* image = ShownImage(*child))
                return image;
            if (const Image* image = FaceOver(*child, whole))
                return image;
        }
    }
    return nullptr;
}

/// The picture that the button's state tints: its target, or else the image on its own node, or else a face that
/// covers the whole button.
const Image* PictureOf(const PushButton& button) {
    if (!button.TargetGraphic) {
        if (const Image* own = ShownImage(button.GetNode()))
            return own;
        return FaceOver(button.GetNode(), button.GetNode().WorldRect());
    }
    const auto* target = dynamic_cast<const Image*>(button.TargetGraphic.Get());
    return target && target->GetNode().IsActiveInHierarchy() && target == ShownImage(target->GetNode()) ? target
                                                                                                        : nullptr;
}

/// Whether the label stands on a picture of another part between it and the button, such as a badge, a gem or a
/// pill: that part keeps the label, and it may hang over the button's edge on purpose. The picture is the part's
/// own, or one drawn behind the label within the part, as a gem under its number.
bool IsOnAPartOfItsOwn(const Node& label, const PushButton& button, const Image& picture) {
    const Vec2 middle = label.WorldRect().Center();
    const Node* below = &label;
    for (const Node* step = label.Parent(); step && step != &button.GetNode(); below = step, step = step->Parent()) {
        if (step == &picture.GetNode())
            return false;
        if (ShownImage(*step))
            return true;
        for (const auto& child : step->ChildList()) {
            if (child.get() == below)
                break;
            if (child->IsActive() && child.get() != &picture.GetNode() && ShownImage(*child) &&
                child->WorldRect().Contains(middle))
                return true;
        }
    }
    return false;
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
    std::vector<SeenLabel> seen;
    WalkDrawn(true, [&seen](const WalkedNode& walked) { ReadLabel(walked, seen); });
    return seen;
}

std::optional<Rect> ButtonBox(const PushButton& button) {
    const Image* picture = PictureOf(button);
    if (!picture)
        return std::nullopt;
    const Node& node = picture->GetNode();
    // A sprite fitted into its node keeps its shape and may be drawn smaller than the node; one that covers it is
    // cropped to it.
    Rect box = node.WorldBounds(picture->SpriteRect());
    if (picture->Fitting == Image::Fit::Cover)
        box = box.Intersection(node.WorldRect());
    if (box.IsEmpty())
        return std::nullopt;
    return box;
}

ButtonLabels ReadButtonLabels(const std::vector<SeenLabel>& seen) {
    ButtonLabels read;
    for (const SeenLabel& each : seen) {
        const Node& node = each.label->GetNode();
        // The scene's own labels, such as a foe's plate, stand on no button of the screen.
        if (WorldCanvasOver(node))
            continue;
        const PushButton* button = ButtonOver(node);
        if (!button)
            continue;
        const std::optional<Rect> box = ButtonBox(*button);
        if (!box || IsOnAPartOfItsOwn(node, *button, *PictureOf(*button)))
            continue;
        ++read.read;
        // Laying out the lines is a cache of the label's, not a change that anyone sees.
        const Rect local = const_cast<TextLabel*>(each.label)->TextBounds();
        if (local.IsEmpty())
            continue;
        // Only what is in sight can be seen to spill: a scroll view clips a button and its words alike.
        Rect drawn = node.WorldBounds(local).Intersection(Screen::Bounds());
        if (each.clip)
            drawn = drawn.Intersection(*each.clip);
        if (drawn.IsEmpty())
            continue;
        if (!box->Holds(drawn, SpillTolerance))
            read.spills.push_back({each.label, button, drawn, *box});
    }
    return read;
}

LegibilityMode LegibilityModeFromEnvironment() {
    return CheckModeFromEnvironment("VM_LEGIBILITY");
}

} // namespace vm::script

namespace vm::script {

void CheckLegibility(std::string_view screen, bool failing) {
    const std::vector<SeenLabel> seen = SeenLabels();
    ++Read().screens;
    Read().labels += static_cast<int>(seen.size());
    const ButtonLabels buttons = ReadButtonLabels(seen);
    Read().buttonLabels += buttons.read;
    Read().buttonScreens += buttons.read > 0 ? 1 : 0;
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
    std::vector<std::string> spills;
    for (const SpilledLabel& spill : buttons.spills) {
        const std::string text = OneLine(Trim(spill.label->PlainText()));
        const std::string node = spill.label->GetNode().FullName();
        if (failing) {
            spills.push_back(fmt::format("\"{}\" is drawn from {}, outside \"{}\" from {} ({})", text,
                                         Span(spill.drawn), spill.button->GetNode().FullName(), Span(spill.box), node));
        } else {
            fmt::print("legibility spill\t{}\t{}\t{}\t{}\t{}\t{}\n", CurrentPlace(), screen, Span(spill.drawn),
                       Span(spill.box), node, text);
        }
    }
    std::fflush(stdout);
    std::vector<std::string> faults;
    if (!small.empty())
        faults.push_back(fmt::format("{} drawn too small to read: {}",
                                     small.size() == 1 ? "a label is" : fmt::format("{} labels are", small.size()),
                                     Join(small, "; ")));
    if (!spills.empty())
        faults.push_back(
            fmt::format("{} out of {} button: {}",
                        spills.size() == 1 ? "a label spills" : fmt::format("{} labels spill", spills.size()),
                        spills.size() == 1 ? "its" : "their", Join(spills, "; ")));
    if (!faults.empty())
        Fail("{}", Join(faults, "; "));
}

void EndLegibility() {
    if (Read().screens > 0) {
        fmt::print("legibility: {} labels on {} screens, least {:.0f}/{:.0f}; {} labels on buttons on {} screens\n",
                   Read().labels, Read().screens, ui::theme::LeastWordSize, ui::theme::LeastNumberSize,
                   Read().buttonLabels, Read().buttonScreens);
        std::fflush(stdout);
    }
    Read() = {};
    // The checks of the drawn screen end with the script together.
    EndOverlaps();
    EndValueIcons();
}

} // namespace vm::script
