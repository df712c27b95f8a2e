#pragma once

#include "engine/assets/sprite.h"

namespace vm {

struct Statement;

/// One kind of particle and how it is given off. A Vec2 is a range to draw from; a list is a course over its life.
struct Emitter {
    enum class Shape { Sphere, Shell, Disc, Ring, Box };

    SpritePtr sprite;
    bool isAdditive = true;
    /// Lies on the ground instead of facing the camera.
    bool isFlat = false;
    /// Moves with the node after it was given off.
    bool isLocal = false;
    /// Takes the colours that the game gives to the system.
    bool isTinted = true;

    int burst = 0;
    float rate = 0;
    float delay = 0;
    /// For how long the rate lasts; 0 is until it is stopped.
    float duration = 0;

    Shape shape = Shape::Sphere;
    Vec3 offset{0};
    Vec3 extent{0};
    /// Zero sends particles outwards from the middle.
    Vec3 direction{0};
    float spreadDegrees = 0;
    Vec2 speed{0};
    Vec2 life{1};
    Vec2 angle{0};
    Vec2 spin{0};
    float gravity = 0;
    float drag = 0;
    /// Degrees a second around the node's upright axis.
    float orbit = 0;

    std::vector<float> sizes{0.2f};
    /// The share by which sizes differ between particles.
    float sizeSpread = 0;
    /// Height over width.
    float aspect = 1;
    /// Points the particle along its flight and lengthens it by that many seconds of it.
    float stretch = 0;
    std::vector<Color> colors{Color()};
    /// The shares of its life over which it fades in and out.
    Vec2 fade{0};
};

/// Reads an `emit` statement.
Emitter ReadEmitter(const Statement& statement);

} // namespace vm
