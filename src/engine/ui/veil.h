#pragma once

#include "engine/scene/component.h"
#include "engine/scene/node.h"

#include <vector>

namespace vm {

/// The dim that a dialog spreads behind itself, over everything drawn before it. What is drawn in front of the
/// front-most veil that shows belongs to that veil's dialog, or is lifted over it on purpose (`OverVeil`).
class Veil : public Component {
public:
    /// The dialog that it dims the screen for: a veil shared among dialogs names the one it stands below; with none,
    /// the veil's parent is its dialog.
    Ref<const Node> Dialog;

    const Node* DialogNode() const { return Dialog ? Dialog.Get() : GetNode().Parent(); }

    /// The veils shown now, in the order they came.
    static const std::vector<const Veil*>& Running();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

/// Lets a node stand in front of a veil on purpose: a button that a dialog lifts beside itself, the hint that a
/// dialog shows, the tutorial's hand on what it points at; or, with `Everywhere`, the few things that stand over every
/// screen, such as the words that fly up after a tap. Lifted over one dialog, it is not lifted over one opened above.
class OverVeil : public Component {
public:
    /// The dialog that lifts it; none lifts it over no veil at all.
    Ref<const Node> Over;
    bool Everywhere = false;
    /// A frame that it must keep clear of, as a lifted button beside a dialog's panel.
    Ref<const Node> ClearOf;

    /// Whether it may stand in front of the veil of that dialog.
    bool Lifts(const Node& dialog) const;
};

/// The ribbon or close button that a dialog's frame wears over its top edge. Under a dialog opened over it they would
/// stand out above that one's frame as a second title and a second way out, so a dialog that another covers takes
/// them out of sight (`Cover`) and shows them again once it is on top.
class FrameCrown : public Component {
public:
    /// Fades out, or back in, every crown at or under the node.
    static void Cover(Node& root, bool covered);
};

} // namespace vm
