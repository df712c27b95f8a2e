#pragma once

#include "base/math.h"
#include "engine/scene/component.h"
#include "engine/script/drawn_walk.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {
class PushButton;
class TextLabel;
} // namespace vm

// How large the texts that a player can see are drawn on the screen, against the theme's least sizes.
namespace vm::script {

/// Marks a node whose scale is only passing, such as a dialog's while it grows in: the labels under it are measured
/// at the scale that it comes to rest at.
class RestingScale : public Component {
public:
    explicit RestingScale(float scale = 1) : Scale(scale) {}

    float Scale;
};

/// The size that the label's smallest letters are drawn at on the screen, in reference units: after auto-size and
/// every scale above it, and for a canvas in the world as seen through the viewpoint. Nothing when it shows no letter.
std::optional<float> ScreenFontSize(const TextLabel& label);

struct SeenLabel {
    const TextLabel* label;
    std::string text;
    float size;
    float least;
    /// The scroll view's window that it shows through, on the screen.
    std::optional<Rect> clip;

    /// Drawn under its least size, to the whole unit that `tree` prints.
    bool IsSmall() const;
};

/// Every label that a player can see now, in drawing order: shown, not faded out or clear, on the screen and not
/// clipped away by a scroll view.
std::vector<SeenLabel> SeenLabels();

/// A button's title, or any label on a button, whose lines are drawn outside the button's picture.
struct SpilledLabel {
    const TextLabel* label;
    const PushButton* button;
    /// The part of its lines that a player can see, and the picture that they break out of, on the screen.
    Rect drawn;
    Rect box;
};

struct ButtonLabels {
    /// Labels on a button that shows a picture of its own.
    int read = 0;
    std::vector<SpilledLabel> spills;
};

/// How far a line may stand past its button before it spills: less than the outline that its letters already
/// draw beyond the lines, so a word that only touches the rim is not counted.
inline constexpr float SpillTolerance = 2;

/// The rectangle on the screen that a button's own picture is drawn in, or nothing when the button shows none, as a
/// bare hit area or a tappable icon over a caption does. The picture is the one that its state tints, or else a face
/// laid over the whole button; fitted into its node, it may be drawn smaller than the node.
std::optional<Rect> ButtonBox(const PushButton& button);

/// Reads the seen labels that stand on a button, the nearest one above each, and finds those that spill out of it.
ButtonLabels ReadButtonLabels(const std::vector<SeenLabel>& seen);

using LegibilityMode = CheckMode;
/// From the variable VM_LEGIBILITY: "check" fails a screenshot that shows a small label or one that spills out of its
/// button, "report" prints a line for each one and goes on.
LegibilityMode LegibilityModeFromEnvironment();

} // namespace vm::script
