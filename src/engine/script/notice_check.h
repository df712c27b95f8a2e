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

// Whether every notice in front of the screen stands on its plate.
namespace vm::script {

/// How opaque a notice's plate is at least, at its own colour: a paler one lets the figures behind show through the
/// words.
inline constexpr float PlateAlpha = 0.6f;

/// A notice's line that no picture of its own, drawn before it, holds whole.
struct BareNotice {
    const TextLabel* label;
    /// The notice's node, with the mark.
    const Node* notice;
    /// The lines as they are drawn, on the screen.
    Rect lines;

    std::string Describe() const;
};

struct NoticeRead {
    int notices = 0;
    std::vector<BareNotice> bare;
};

/// Reads every `Notice` shown now: the words under it must lie within a picture under the same mark drawn before them,
/// at least `PlateAlpha` opaque.
NoticeRead FindBareNotices();

/// Fails naming every bare notice, or without `failing` prints a line for each: place, screen, node and text.
void CheckNotices(std::string_view screen, bool failing);

using NoticeMode = CheckMode;
/// From the variable VM_NOTICES: "check" fails a screenshot on a bare notice, "report" prints a line for each one.
NoticeMode NoticeModeFromEnvironment();

} // namespace vm::script
