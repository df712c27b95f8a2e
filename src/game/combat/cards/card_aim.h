#pragma once

#include "base/math.h"
#include "rules/config/enums.h"

#include <optional>
#include <span>

namespace vm {
class IViewpoint;
}

namespace vm::game {

class CombatBoard;
class EnemyBarsLayer;

/// One place that a dragged card may go, as the screen shows it under the pointer now.
struct AimCandidate {
    CombatUnitPosition position{};
    /// The foe that stands there, -1 when none is known.
    int unitIndex = -1;
    /// The point on the screen that stands for the figure there: the middle of its body as the camera shows it.
    std::optional<Vec2> reference;
    /// How far from the camera the pointer's ray meets the figure, when the pointer is on the figure as drawn.
    std::optional<float> depth;
    /// The pointer is on the foe's bar, which is drawn over every figure.
    bool onBar = false;
};

/// Which of the candidates a drop at the point goes to: the foe whose bar it is on, else the foe whose drawn figure
/// it is on, the one in front where figures overlap, else the one whose reference point is nearest. On a tie the
/// earlier listed wins. None when no candidate has a reference point.
std::optional<std::size_t> PickAim(std::span<const AimCandidate> candidates, Vec2 point);

/// How the foe at a place of the board is seen at a point of the screen through the viewer: its figure as drawn, its
/// bar, and the middle of its body, or of its bar until its figure is there.
AimCandidate AimOnBoard(const CombatBoard* board, const EnemyBarsLayer* bars, const IViewpoint* viewer,
                        CombatUnitPosition slot, Vec2 point);

} // namespace vm::game
