#include "engine/ui/veil.h"

#include "engine/ui/canvas.h"

namespace vm {
namespace {

std::vector<const Veil*>& RunningVeils() {
    static std::vector<const Veil*> running;
    return running;
}

} // namespace

const std::vector<const Veil*>& Veil::Running() {
    return RunningVeils();
}

void Veil::OnEnabled() {
    RunningVeils().push_back(this);
}

void Veil::OnDisabled() {
    std::erase(RunningVeils(), this);
}

bool OverVeil::Lifts(const Node& dialog) const {
    if (Everywhere)
        return true;
    // Lifted over a dialog, it stands over what that dialog holds too, such as a pause inside a screen; a veil of a
    // dialog opened elsewhere covers it.
    for (const Node* step = Over.Get(); step; step = step->Parent())
        if (step == &dialog)
            return true;
    return false;
}

void FrameCrown::Cover(Node& root, bool covered) {
    for (FrameCrown* crown : root.GetAllInChildren<FrameCrown>())
        crown->GetNode().GetOrAdd<CanvasGroup>().Alpha = covered ? 0.f : 1.f;
}

} // namespace vm
