#pragma once

#include "engine/scene/node.h"

namespace vm::game {

/// The content services of the one game scene: shared asset loads, the section content, templates for views and
/// inline icons. Made once with the scene, after the tables are loaded, and undone for a restart.
class ContentServices {
public:
    /// Makes the services under their own node below the root and switches asset users on.
    static Node& Start(Node& root);
    /// Destroys them and forgets every shared load and cached sprite.
    static void Stop();
};

} // namespace vm::game
