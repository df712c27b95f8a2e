#pragma once

#include "base/math.h"
#include "engine/script/drawn_walk.h"

#include <string>
#include <string_view>
#include <vector>

namespace vm {
class Node;
}

// Whether a dialog's veil covers everything but the dialog and what the dialog lifts on purpose.
namespace vm::script {

/// How far a node lifted beside a dialog keeps from the dialog's frame, so that it reads as apart from it.
inline constexpr float LiftedClearance = 10;

/// Something a player sees in front of the front-most veil that neither belongs to the veil's dialog nor is lifted
/// over it, or that is lifted but drawn against the frame it must keep clear of.
struct VeilFault {
    const Node* node;
    const Node* dialog;
    Rect drawn;
    /// Set when the node is lifted on purpose but touches the frame.
    const Node* frame = nullptr;

    std::string Describe() const;
};

/// The faults of the screen as it is now; none while no veil shows.
std::vector<VeilFault> FindVeilFaults();

/// Fails naming every fault, or without `failing` prints a line for each: place, screen, node and dialog.
void CheckVeils(std::string_view screen, bool failing);

using VeilMode = CheckMode;
/// From the variable VM_VEILS: "check" fails a screenshot on a fault, "report" prints a line for each one.
VeilMode VeilModeFromEnvironment();

} // namespace vm::script
