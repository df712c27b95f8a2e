/*
 * Walks what the UI draws from back to front, finds the last veil in that list that covers the
 * screen, and judges the nodes drawn after it. A node passes if it lies in the veil's dialog, or
 * if the nearest running OverVeil at or above it lifts over that dialog and the node keeps clear
 * of the frame named there. The list's order alone tells what is in front, so it must not be
 * sorted. Faults point into the scene and have to be described while those nodes live.
 */
#include "engine/script/veil_check.h"

#include "base/error.h"
#include "engine/scene/screen.h"
#include "engine/script/drawn_walk.h"
#include "engine/script/script_commands.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "engine/ui/veil.h"

#include <cstdlib>

namespace vm::script {
namespace {

/// A veil is a dim over the screen, not a shade over a card.
constexpr float LeastVeilShare = 0.9f;

struct Drawn {
    const Node* node;
    Rect rect;
};

/// Whether the node draws anything of its own that a player would see.
bool DrawsSomething(const Node& node, float alpha) {
    // A veil whose dim lies on a part of its own, as under a tappable face, is drawn where its node stands.
    if (const Veil* veil = node.Get<Veil>(); veil && veil->IsRunning())
        return true;
    for (const auto& component : node.ComponentList()) {
        if (!component->IsRunning())
            continue;
        if (const auto* label = dynamic_cast<const TextLabel*>(component.get())) {
            if (alpha * label->GetColor().a >= LeastAlpha && !label->PlainText().empty())
                return true;
        } else if (const auto* image = dynamic_cast<const Image*>(component.get())) {
            if (alpha * image->Alpha() >= LeastAlpha && (image->GetSprite() || image->SolidWithoutSprite))
                return true;
        }
    }
    return false;
}

/// What the screen's UI draws, back to front; the canvases in the world lie under all of it.
std::vector<Drawn> DrawnNodes() {
    std::vector<Drawn> drawn;
    WalkDrawn(false, [&drawn](const WalkedNode& walked) {
        // The rectangle is cut to the screen and then to the clip, so a node scrolled out of its
        // mask or off the screen ends up empty and can be no fault.
        Rect area = walked.node.WorldRect().Intersection(Screen::Bounds());
        if (walked.clip)
            area = area.Intersection(*walked.clip);
        if (!area.IsEmpty() && DrawsSomething(walked.node, walked.alpha))
            drawn.push_back({&walked.node, area});
    });
    return drawn;
}

// The node's veil if it runs, has a dialog and covers at least 0.9 of the screen by area, else
// null. On a screen of 1000 by 1000, a visible part of 1000 by 920 passes and one of 1000 by 880
// does not.
const Veil* VeilOn(const Drawn& drawn) {
    const Veil* veil = drawn.node->Get<Veil>();
    if (!veil || !veil->IsRunning() || !veil->DialogNode())
        return nullptr;
    const Rect screen = Screen::Bounds();
    return drawn.rect.Width() * drawn.rect.Height() >= screen.Width() * screen.Height() * LeastVeilShare ? veil
                                                                                                         : nullptr;
}

bool IsWithin(const Node& node, const Node& root) {
    for (const Node* step = &node; step; step = step->Parent())
        if (step == &root)
            return true;
    return false;
}

// The nearest running lift wins: one higher up is not looked at, even if the nearer one does not
// lift over the dialog in question.
const OverVeil* LiftOver(const Node& node) {
    for (const Node* step = &node; step; step = step->Parent())
        if (const OverVeil* lift = step->Get<OverVeil>(); lift && lift->IsRunning())
            return lift;
    return nullptr;
}

std::string Shown(const Node& node) {
    if (const TextLabel* label = node.Get<TextLabel>(); label && label->IsRunning())
        return fmt::format("\"{}\" ({})", label->PlainText(), node.FullName());
    return node.FullName();
}

} // namespace

std::string VeilFault::Describe() const {
    if (frame)
        return fmt::format("{} at {} is lifted against the frame of \"{}\"", Shown(*node), Span(drawn),
                           frame->FullName());
    return fmt::format("{} at {} stands over the veil of \"{}\"", Shown(*node), Span(drawn), dialog->FullName());
}

std::vector<VeilFault> FindVeilFaults() {
    const std::vector<Drawn> drawn = DrawnNodes();
    std::size_t front = drawn.size();
    // Searched from the end, so the first hit is the front-most veil; front stays at drawn.size()
    // when there is none.
    for (std::size_t i = drawn.size(); i-- > 0;)
        if (VeilOn(drawn[i])) {
            front = i;
            break;
        }
    if (front == drawn.size())
        return {};
    const Node& dialog = *VeilOn(drawn[front])->DialogNode();
    std::vector<VeilFault> faults;
    for (std::size_t i = front + 1; i < drawn.size(); ++i) {
        const Node& node = *drawn[i].node;
        if (IsWithin(node, dialog))
            continue;
        const OverVeil* lift = LiftOver(node);
        if (!lift || !lift->Lifts(dialog)) {
            faults.push_back({&node, &dialog, drawn[i].rect});
            continue;
        }
        // Negative insets grow the drawn rectangle by LiftedClearance on each side. A node drawn
        // from x = 100 to 200 reaches 210, so a frame beside it that begins at 205 makes a fault
        // and one that begins at 220 does not. An inactive frame is passed over.
        if (const Node* frame = lift->ClearOf.Get();
            frame && frame->IsActiveInHierarchy() &&
            Insets::All(-LiftedClearance).Shrink(drawn[i].rect).Overlaps(frame->WorldRect()))
            faults.push_back({&node, &dialog, drawn[i].rect, frame});
    }
    return faults;
}

void CheckVeils(std::string_view screen, bool failing) {
    const std::vector<VeilFault> faults = FindVeilFaults();
    if (faults.empty())
        return;
    if (!failing) {
        for (const VeilFault& fault : faults)
            fmt::print("veil\t{}\t{}\t{}\n", CurrentPlace(), screen, fault.Describe());
        std::fflush(stdout);
        return;
    }
    std::vector<std::string> told;
    for (const VeilFault& fault : faults)
        told.push_back(fault.Describe());
    FailNamingTheFirst(told);
}

VeilMode VeilModeFromEnvironment() {
    return CheckModeFromEnvironment("VM_VEILS");
}

} // namespace vm::script
