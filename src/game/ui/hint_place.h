#pragma once

#include "base/math.h"

#include <optional>

namespace vm {
class Node;
}

namespace vm::game {

/// Where a hint or a notice stands on the screen, in screen units: beside what it speaks of rather than on it, clear
/// of the hero and of the words around. `wanted` is where its caller would put it; the first place that lies on
/// nothing wins, from the wanted place over the sides of `about` to places further up and down the screen, and if
/// every place lies on something, the one that covers least. `rise` is how far it will still move up as it shows.
Rect PlaceBeside(const Node& hint, Rect wanted, std::optional<Rect> about, float rise = 0);

/// Moves the hint's plate, shown under the hint's marked node, from where its caller put it to beside what the mark
/// says that it speaks of.
void MoveBeside(Node& plate, const Node& hint);

/// Where a node that a hint speaks of stands on the screen: its rectangle, or for a node in the scene the bounds of
/// its colliders.
std::optional<Rect> SeenOnScreen(const Node& node);

} // namespace vm::game
