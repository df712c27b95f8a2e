#pragma once

#include "engine/scene/component.h"
#include "engine/scene/node.h"

#include <vector>

namespace vm {

/// Marks the root of a hint or a notice: words that stand beside what they speak of, never on it, on the hero or on
/// other words. Its pictures and its words are the hint's; the overlap check reads them as one.
class HintMark : public Component {
public:
    /// What it speaks of: a node on the screen or in the scene; none for a notice about the screen as a whole.
    Ref<const Node> About;
};

/// Marks what no hint or notice may cover, as the hero on the board: a node on the screen, or one in the scene seen
/// by the bounds of its colliders.
class ClearOfHints : public Component {
public:
    /// For a node in the scene with no collider, the box in its own space that stands for what is seen of it, as a
    /// figure's; none takes the node's rectangle or its colliders.
    Vec3 Center{0};
    Vec3 Size{0};

    /// Those shown now, in the order they came.
    static const std::vector<const ClearOfHints*>& Running();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

} // namespace vm
