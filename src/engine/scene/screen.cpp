/*
 * Keeps one screen size and one optional safe area for the whole game; both setters raise the same
 * event, and only on a real change.
 */
#include "engine/scene/screen.h"

namespace vm {
namespace {
constinit Vec2 screenSize = Screen::ReferenceSize;
constinit std::optional<Rect> safeArea;
} // namespace

Vec2 Screen::Size() {
    return screenSize;
}

void Screen::SetSize(Vec2 size) {
    if (size.x <= 0 || size.y <= 0)
        return;
    // A 1440 by 2960 window becomes 1080 by 2220.
    const Vec2 shaped(ReferenceSize.x, std::round(ReferenceSize.x * size.y / size.x));
    if (std::exchange(screenSize, shaped) != shaped)
        Resized().RaiseGuarded();
}

Rect Screen::SafeArea() {
    return safeArea ? safeArea->Intersection(Bounds()) : Bounds();
}

void Screen::SetSafeArea(std::optional<Rect> area) {
    if (std::exchange(safeArea, area) != area)
        Resized().RaiseGuarded();
}

Event<>& Screen::Resized() {
    static Event<> resized;
    return resized;
}

} // namespace vm
