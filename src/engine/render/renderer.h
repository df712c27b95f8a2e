#pragma once

#include "engine/assets/texture.h"

#include <cstdint>

namespace vm {

class Camera;
class Node;
class Sprite;

/// Draws the scene: cameras with targets, then the main camera, then the UI. With no window it makes itself an unseen
/// GL context when first asked for pixels.
class Renderer {
public:
    /// Draws into that part of the window.
    static void DrawToWindow(Vec2i corner, Vec2i size);
    static Bitmap Capture(Vec2i size);

    /// These draw once into a new texture, to be shown with Sprite(texture). It stays blank unless snapshots are on.
    static TexturePtr Snapshot(const Camera& camera, Vec2i size);
    static TexturePtr SnapshotScreen(Vec2i size);
    /// The texture covers the node's WorldRect.
    static TexturePtr SnapshotUi(Node& subtree, Vec2i size);
    /// Off in tests and in headless runs that take no screenshot, which so need no graphics at all.
    static void SetSnapshotsEnabled(bool isEnabled);

    /// Anti-aliasing and bloom, which the low quality level goes without.
    static void SetHighQuality(bool isHigh);
    /// Paints the sprite into its page now, rather than in the frame that first draws it, so that a screen can paint
    /// what it is about to show a few sprites a frame. Nothing without a context: nothing is drawn there either.
    static void PaintAhead(const Sprite& sprite);
    /// The draw calls of the last frame.
    static int DrawCalls();
    /// Bytes of the textures that the graphics card holds now, their smaller copies included.
    static std::int64_t TextureBytes();
};

} // namespace vm
