#pragma once

#include "base/event.h"
#include "base/math.h"

namespace vm {

/// The screen as the game sees it: 1080 units wide whatever the window, with the origin at the bottom left.
class Screen {
public:
    static constexpr Vec2 ReferenceSize{1080, 1920};

    static Vec2 Size();
    static int Width() { return RoundToInt(Size().x); }
    static int Height() { return RoundToInt(Size().y); }
    static Rect Bounds() { return {Vec2(0), Size()}; }
    /// Takes on the shape of that size, which may be in any unit.
    static void SetSize(Vec2 size);

    /// The part that no notch covers: all of it unless set.
    static Rect SafeArea();
    static void SetSafeArea(std::optional<Rect> area);

    /// The size or the safe area changed.
    static Event<>& Resized();
};

} // namespace vm
