#pragma once

#include "base/math.h"
#include "engine/assets/content_updates.h"

#include <string>

namespace vm::game {

/// How the loading screen shows its current step.
enum class PreloaderStepType { Empty = 0, Handle = 1, Operation = 2, Percent = 3 };

/// The step's text and the bar's fill, 0 to 1.
struct StepDisplay {
    std::string text;
    float progress = 1;
};

/// What the loading screen shows for a step: its label, with a download's sizes or a percentage.
StepDisplay ShowStep(PreloaderStepType type, const std::string& label, float progress,
                     const DownloadStatus& download = {});

/// The main camera's field of view for a screen of that width over height: narrower on wide screens, wider on tall
/// ones.
float FieldOfViewForAspect(float aspect);

/// Anchors that stretch a rectangle over the safe area of a screen.
struct Anchors {
    Vec2 min;
    Vec2 max;
};
Anchors SafeAreaAnchors(Rect safeArea, Vec2 screen);

/// The offsets of a panel stretched over its canvas that keep it inside the safe area, in canvas units.
Anchors SafeAreaPinOffsets(Rect safeArea, Vec2 screen, float canvasScale);

/// The world y of a panel whose top (or bottom) edge sits on a safe-area line, moved outwards by a share of its height.
float PinnedPanelY(bool top, float lineY, float height, float pivotY, float offsetFactor);

} // namespace vm::game
