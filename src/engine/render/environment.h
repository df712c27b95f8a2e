#pragma once

#include "base/math.h"

namespace vm {

enum class FogMode { Linear, Exponential, ExponentialSquared };

/// The light, air and finish of the 3D scene. The defaults are a warm afternoon.
struct Environment {
    /// The light from the sky; what faces the ground gets a darker, warmer share of it.
    Color ambient = Color::Rgb(0x9c9cb8);
    /// Euler angles of the sun, which shines along its z.
    Vec3 lightRotation{48, 35, 0};
    Color lightColor = Color::Rgb(0xffe9c4);
    float lightIntensity = 1;
    /// Lights the faces that turn away from the viewer, to lift figures off the ground.
    Color rim = Color::Rgb(0x3a4560);

    bool hasFog = false;
    Color fogColor = Color::Rgb(0x2b2450);
    FogMode fogMode = FogMode::Linear;
    float fogStart = 15;
    float fogEnd = 40;
    float fogDensity = 0.03f;

    bool hasBloom = true;
    float bloomThreshold = 0.82f;
    float bloomIntensity = 0.7f;

    /// A factor of 1 changes nothing.
    bool hasColorAdjustments = true;
    float exposure = 1;
    float contrast = 1.04f;
    float saturation = 1.06f;
    Color colorFilter;
    float vignette = 0.25f;

    static Environment& Current();
};

} // namespace vm
