#pragma once

#include "base/math.h"
#include "engine/scene/component.h"

namespace vm {

class MeshRenderer;

/// The idle motions that a model's recipe gives its nodes. None reads anything but the game clock, and each caches what
/// it moves when it is made, so that a frame costs it a few multiplications.

/// Bobs its node up and down, from its height in the model to 0.2 above.
class CellContentFloatingEffect : public Component {
    void OnCreated() override;
    void OnUpdate() override;

    Vec3 _operationVector{0};
    float _basePositionY = 0;
};

/// Rocks its node 10 degrees either way about the vertical.
class CellContentRotatingEffect : public Component {
    void OnCreated() override;
    void OnUpdate() override;

    Vec3 _operationAngle{0};
    float _baseAngleY = 0;
};

/// Turns its node steadily about its own axes.
class RotateEffect : public Component {
public:
    /// Degrees a second about each axis. A random start turns the node by a whole number of degrees along the axis
    /// first, so that a row of copies does not turn in step.
    RotateEffect(Vec3 degreesPerSecond, bool startRandom) : _speed(degreesPerSecond), _startRandom(startRandom) {}

private:
    void OnCreated() override;
    void OnUpdate() override;

    Vec3 _speed;
    bool _startRandom;
};

/// Keeps its node level with the world, however its parents turn.
class FixedRotateEffect : public Component {
    void OnLateUpdate() override;
};

/// Scrolls the texture of the node's mesh along its length, as running water.
class WaterfallEffect : public Component {
public:
    explicit WaterfallEffect(float scrollSpeed) : _scrollSpeed(scrollSpeed) {}

private:
    void OnCreated() override;
    void OnUpdate() override;

    float _scrollSpeed;
    MeshRenderer* _renderer = nullptr;
};

/// Shows the node's effects only at one quality level: what costs a slow device too much.
class QualityDependantEffect : public Component {
public:
    explicit QualityDependantEffect(int shownAtLevel) : _shownAtLevel(shownAtLevel) {}

private:
    void OnCreated() override;
    void OnUpdate() override;
    void Apply(int level);

    int _shownAtLevel;
    int _appliedLevel = -1;
    Component* _effect = nullptr;
};

} // namespace vm
