#pragma once

#include "base/math.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm {
class Node;
}

// The screen's UI walked as it is drawn, for the checks that read what a player sees on it.
namespace vm::script {

/// How a check of the drawn screen runs: "check" in its variable fails a screenshot on a fault, "report" prints a line
/// for each one and goes on, anything else leaves the check off.
enum class CheckMode { Off, Check, Report };
CheckMode CheckModeFromEnvironment(const char* variable);

/// Under half a step of a colour byte, nothing is drawn.
inline constexpr float LeastAlpha = 0.5f / 255;

/// A shown node met on the walk, with what the nodes above it make of it.
struct WalkedNode {
    const Node& node;
    /// The fading of the groups above it and on it.
    float alpha;
    /// The window of the masks above it, on the screen; a mask clips its node's children, not the node.
    std::optional<Rect> clip;
    bool inWorld;
};

/// Visits every layer of the UI back to front, each node before its children: groups fade what is under them, a
/// mask clips what is under its node (but for a canvas in the world), and a nested canvas that sorts itself is a layer
/// of its own. What is hidden, faded out or clipped away whole is passed over with all that it holds. The canvases in
/// the world are walked only with `world`.
void WalkDrawn(bool world, const std::function<void(const WalkedNode&)>& visit);

/// A rectangle as the checks name it: "(x, y) to (x, y)".
std::string Span(const Rect& rect);

/// Fails the line naming the first few faults and counting the rest: the first few tell enough, as a panel left
/// bright or a pill over a list names each part under it.
void FailNamingTheFirst(const std::vector<std::string>& faults);

} // namespace vm::script
