#pragma once

#include "engine/ui/builder.h"

namespace vm::game {

/// The height of a row of developer parts.
inline constexpr float CheatRowHeight = 80;
inline constexpr float CheatButtonWidth = 230;

/// A small button of the developer parts, captioned in plain text.
ui::Of<PushButton> CheatButton(const char* caption, const char* name);
ui::Of<PushButton> CheatButton(const char* caption, Ref<PushButton>& field, const char* name);
/// A row of developer parts, shown only while developer mode is on.
ui::Element CheatRow(ui::Elements parts, const char* name);
/// The forward-time panel of the developer parts: a field for a span and its button, which this build leaves idle.
ui::Element ForwardTimePanel(Ref<Node>& field);

} // namespace vm::game
