#include "engine/ui/veil.h"

namespace vm {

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

} // namespace vm
