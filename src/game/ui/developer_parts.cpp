/*
 * Builds the parts of a developer row: both button forms end in the same fixed-size button, and
 * the forward-time panel is itself such a row with a text input and one of those buttons.
 */
#include "game/ui/developer_parts.h"

#include "engine/ui/controls.h"
#include "game/settings/debug_element.h"

namespace vm::game {

using namespace ui;

Of<PushButton> CheatButton(const char* caption, const char* name) {
    return ButtonWith({Literal(caption, theme::ButtonText).FontSize(theme::Small.size)}, theme::Secondary)
        .Size(CheatButtonWidth, CheatRowHeight)
        .Name(name);
}

Of<PushButton> CheatButton(const char* caption, Ref<PushButton>& field, const char* name) {
    return CheatButton(caption, name).Bind(field);
}

Element CheatRow(Elements parts, const char* name) {
    // The row alone carries the DebugElement, so the parts passed in need none of their own.
    return Row(std::move(parts)).Gap(theme::GapSmall).AlignMiddle().FillWidth().With<DebugElement>().Name(name);
}

Element ForwardTimePanel(Ref<Node>& field) {
    // Bind is called on the finished row, so the field refers to the whole panel, not to its text
    // input.
    return CheatRow({TextInput().FillWidth().Name("CheatForwardTimeField"),
                     CheatButton("Forward", "CheatForwardTimeButton")},
                    "CheatForwardTimePanel")
        .Bind(field);
}

} // namespace vm::game
