#pragma once

#include "engine/text/font.h"
#include "engine/ui/layout.h"

namespace vm {

/// How a text looks. The theme has the styles that screens use.
struct TextStyle {
    Font font = Font::Bold;
    float size = 40;
    Color color;
    /// In ems, at most 0.15; 0 for none.
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
    /// Cast a little downwards.
    Color shadowColor = Color::Clear();

    constexpr TextStyle Sized(float value) const {
        return {font, value, color, outlineWidth, outlineColor, shadowColor};
    }
    constexpr TextStyle Colored(Color value) const {
        return {font, size, value, outlineWidth, outlineColor, shadowColor};
    }
};

} // namespace vm
