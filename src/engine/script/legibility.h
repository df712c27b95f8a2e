#pragma once

#include "engine/scene/component.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {
class TextLabel;
}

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

    /// Drawn under its least size, to the whole unit that `tree` prints.
    bool IsSmall() const;
};

/// Every label that a player can see now, in drawing order: shown, not faded out or clear, on the screen and not
/// clipped away by a scroll view.
std::vector<SeenLabel> SeenLabels();

enum class LegibilityMode { Off, Check, Report };
/// From the variable VM_LEGIBILITY: "check" fails a screenshot that shows a small label, "report" prints a line for
/// each one and goes on.
LegibilityMode LegibilityModeFromEnvironment();

} // namespace vm::script
