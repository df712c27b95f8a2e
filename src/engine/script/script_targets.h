#pragma once

#include "engine/scene/node.h"

#include <string>
#include <vector>

// How a script finds what it names: the nodes that a player could see, by name or by the text that they show.
namespace vm::script {

/// Active, not destroyed, and not faded out by a group above it.
bool IsShown(const Node& node);
/// The shown nodes whose name, or whose end of the full name such as "Dialog/Ok", is `name`; failing those, the shown
/// labels that read `name`. The front-most come first.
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

/// The shown tree, one node a line, with its main components, text and rectangle.
std::string DescribeShownTree();

} // namespace vm::script
