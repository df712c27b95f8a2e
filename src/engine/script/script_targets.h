#pragma once

#include "engine/scene/node.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm {
class ClearOfHints;
}

// How a script finds what it names: the nodes that a player could see, by name or by the text that they show.
namespace vm::script {

/// What else a text written in a script may read as on the screen, such as the text of the same key in the language
/// that the game shows, so that one script serves every language.
using TextReadings = std::function<std::vector<std::string>(std::string_view written)>;
/// The game's own; none unless set.
void SetTextReadings(TextReadings readings);
/// Whether a label's plain text reads as the text written in a script: the same, or one of its readings, each without
/// tags and the blanks at its ends.
bool ReadsAs(std::string_view shown, std::string_view written);

/// Active, not destroyed, and not faded out by a group above it.
bool IsShown(const Node& node);
/// The shown nodes whose name, or whose end of the full name such as "Dialog/Ok", is `name`; failing those, the shown
/// labels that read as `name`. The front-most come first.
std::vector<Node*> FindShown(std::string_view name);
/// The first of FindShown; throws if there is none.
Node& RequireShown(std::string_view name);

/// The plain text of the first shown label at or under the node, or nothing.
std::optional<std::string> ShownText(const Node& node);
/// Where a player would touch the node, in screen units: the middle of its rectangle, or for a 3D node its place
/// through the main camera.
Vec2 TouchPoint(const Node& node);
/// Where the node stands on the screen: its rectangle, or for a 3D node the screen bounds of the colliders at and
/// under it, as seen through the main camera.
Rect ScreenRect(const Node& node);
/// As ScreenRect, or nothing for a node that shows neither.
std::optional<Rect> SeenRect(const Node& node);
/// Where a box in the node's space stands on the screen, as seen through the main camera.
std::optional<Rect> SeenBox(const Node& node, Vec3 center, Vec3 size);
/// Where a node that no hint may cover stands on the screen.
std::optional<Rect> SeenRect(const ClearOfHints& clear);

/// The shown tree, one node a line, with its main components, text and rectangle.
std::string DescribeShownTree();

} // namespace vm::script
