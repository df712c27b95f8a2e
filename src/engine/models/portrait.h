#pragma once

#include "engine/assets/texture.h"

#include <string>

namespace vm {

struct ModelNode;

/// How a model poses for a picture.
struct PortraitView {
    /// The node that fills the picture; empty for the whole model.
    std::string focus;
    /// The clip, the first if empty, and the moment in it from 0 to 1.
    std::string clip;
    float time = 0;
    float yawDegrees = 25;
    float pitchDegrees = 12;
    float zoom = 1;
};

/// Draws the solid parts of a model with no graphics card, so that icons can show the game's own figures.
Bitmap PaintPortrait(const ModelNode& model, const PortraitView& view, Vec2i pixels, Vec2 centre, float size);

} // namespace vm
