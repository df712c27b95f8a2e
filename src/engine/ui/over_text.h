#pragma once

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace vm {

/// Lets a node meet the words of labels on purpose: a picture laid over words that it marks, or a label meant to run
/// into another. It holds for everything under its node too. Needed seldom: a label on its own background, a pill or
/// a badge, does not meet it at all, since the background is drawn first.
class OverText : public Component {
public:
    /// What it may meet, with all it holds; none lets it meet any label.
    Ref<const Node> Over;

    bool Meets(const Node& other) const {
        if (!Over)
            return true;
        for (const Node* step = &other; step; step = step->Parent())
            if (step == Over.Get())
                return true;
        return false;
    }
};

} // namespace vm
