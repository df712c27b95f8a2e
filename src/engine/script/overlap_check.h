#pragma once

#include "base/math.h"
#include "engine/script/drawn_walk.h"

#include <string>
#include <string_view>
#include <vector>

namespace vm {
class Node;
class TextLabel;
} // namespace vm

// Whether the words that a player reads meet other words, or lie under something drawn in front of them.
namespace vm::script {

/// How far two drawn things must reach into each other to meet: less is the letters' outline touching a rim.
inline constexpr float OverlapTolerance = 3;
/// A picture this opaque at a point hides the letters there; through a dim, as the theme's at 0.74, they still show,
/// shaded on purpose.
inline constexpr float HidingAlpha = 0.8f;

struct Overlap {
    enum class Kind {
        /// The lines of two labels run into each other.
        Text,
        /// A label's lines lie under a picture drawn in front of them.
        Under,
        /// A label's lines lie over the picture of a button that is not its own, drawn before them.
        Over,
        /// A hint or a notice lies on what it speaks of.
        HintOnSubject,
        /// A hint or a notice lies on what no hint may cover, as the hero.
        HintOnHero,
        /// A hint or a notice lies on a label that is not its own.
        HintOnText,
    };
    Kind kind;
    /// The hint's first label, or for `HintOnText` the label under the hint.
    const TextLabel* label;
    /// The other label, the node of the picture in front, the button under, what the hint lies on, or for
    /// `HintOnText` the hint's marked node.
    const Node* other;
    /// Where they meet, on the screen.
    Rect where;

    std::string Describe() const;
};

struct OverlapRead {
    /// The labels read: those in front of the front-most veil, as those under it are the veil check's.
    int labels = 0;
    std::vector<Overlap> overlaps;
};

/// Reads the screen as it is now: each seen label against the labels and pictures drawn after it and the buttons drawn
/// before it, but for pairs of which one stands under an `OverText` that lets it meet the other; and each hint or
/// notice (a `HintMark`) against what it speaks of, what is `ClearOfHints` and the labels that are not its own.
OverlapRead FindOverlaps();

/// A known overlap that a script's screens may still show until its screen is mended: a line of the allow-list reads
/// "script | label | other | why", the script by its file's stem and the nodes by their full names, in either order.
/// A script that runs in parts under other names, as one against a server, names the screenshot instead. In each of
/// the three a "*" stands for any run of letters, as "Slot*" for every slot of a deck.
struct AllowedOverlap {
    std::string script;
    std::string label;
    std::string other;
    std::string why;

    bool Allows(std::string_view running, std::string_view screen, const Overlap& overlap) const;
};

/// The entries of an allow-list; "#" starts a comment line. Fails naming a line that is not an entry.
std::vector<AllowedOverlap> ReadAllowedOverlaps(std::string_view text);

/// Fails naming every overlap that the allow-list of VM_OVERLAPS_ALLOWED does not hold, or without `failing` prints a
/// line for each overlap, listed or not: kind, place, screen, label, other node and their texts.
void CheckOverlaps(std::string_view screen, bool failing);
/// Prints how many labels and screens the check read and what it found, once a script ends, and starts again.
void EndOverlaps();

using OverlapMode = CheckMode;
/// From the variable VM_OVERLAPS: "check" fails a screenshot on an overlap, "report" prints a line for each one.
OverlapMode OverlapModeFromEnvironment();

} // namespace vm::script
