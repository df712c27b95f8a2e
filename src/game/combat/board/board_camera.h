#pragma once

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"

namespace vm {
class Camera;
}

namespace vm::game {

/// The board's camera: from high above the hero's cell while exploring, lower and closer over the arena in a fight.
/// Its places and angles come from the camera settings.
class BoardCamera : public Component {
public:
    /// A camera node under the parent, made the main camera.
    static BoardCamera& Create(const NodeRef& parent);

    bool IsCombat() const { return _isCombat; }
    /// Throws when it is in that mode already.
    void SetCombatCamera(bool isCombat);
    /// Over a point of the board, at once or as part of a sequence.
    void UpdateRegionCamera(Vec3 target);
    void UpdateRegionCamera(Vec3 target, const Sequence& sequence, float seconds, float startTime);
    /// Returns where the camera ends up.
    Vec3 UpdateCombatCamera(Vec3 target);
    Vec3 UpdateCombatCamera(Vec3 target, const Sequence& sequence, float seconds, float startTime);
    /// Where a fight's background goes for a camera at that place.
    static Vec3 CalcCombatBackgroundPosition(Vec3 cameraPosition);
    /// Moves it by so much, for the map's drag.
    void Shift(Vec3 by);

    Camera& Lens() const;

protected:
    void OnCreated() override;
    /// Clears to the biome's fog, so that the far hills fade into the sky on any screen's shape.
    void OnLateUpdate() override;

private:
    void RequireMode(bool isCombat, std::string_view what) const;
    bool _isCombat = false;
};

} // namespace vm::game
