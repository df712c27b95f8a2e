/*
 * Turns the scene and its UI into pixels in the window, in a bitmap or in a texture. Whatever
 * draws goes through one shared Pipeline, and a whole frame takes the same steps whichever surface
 * it ends on. The shared settings decide whether snapshots draw at all and how much work a
 * camera's picture is given.
 */
#include "engine/render/renderer.h"

#include "engine/assets/sprite.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/post_pass.h"
#include "engine/render/scene_pass.h"
#include "engine/render/ui_pass.h"
#include "engine/scene/screen.h"
#include "engine/ui/draw_list.h"

#include <GLES3/gl3.h>

#include <string>

namespace vm {
namespace {

constexpr Color Backdrop = Color::Rgb(0x0d0a1c);

struct Settings {
    bool takesSnapshots = false;
    bool isHighQuality = true;
    /// Set while a picture is taken: it is drawn at its best, whatever the frames on the screen cost.
    bool isCapturing = false;
};
Settings settings;

/// A rasteriser on the processor pays for each of the four samples of a multisampled picture as for a pixel of its
/// own, which doubles the cost of a frame; there, the high quality keeps its bloom and colours and leaves the edges.
bool IsSoftwareRasteriser() {
    // Asked once and remembered, so the first call needs a current context: with none the name
    // would be null and the answer would stay false.
    static const bool software = [] {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string renderer = name ? name : "";
        return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
               renderer.find("SwiftShader") != std::string::npos ||
               renderer.find("Software Rasterizer") != std::string::npos;
    }();
    return software;
}

/// The passes, which can be made only once there is a context.
struct Pipeline {
    ScenePass scene;
    PostPass post;
    UiPass ui;
    DrawList list;

    // The context comes first because building the passes creates GL objects. The pipeline itself
    // is made on the first call only.
    static Pipeline& Instance() {
        Window::RequireContext();
        static Pipeline pipeline;
        return pipeline;
    }

    void DrawCamera(const Camera& camera, const gl::Surface& surface) {
        // A capture is multisampled even on a software rasteriser, but low quality turns
        // multisampling off for captures too.
        const bool multisampled = settings.isHighQuality && (settings.isCapturing || !IsSoftwareRasteriser());
        scene.Draw(camera, post.Begin(surface.size, multisampled));
        post.Finish(surface, camera.background.a < 1, settings.isHighQuality);
    }

    void DrawFrame(const gl::Surface& surface) {
        gl::DrawCallCount() = 0;
        // Targets are drawn first so that the main picture and the UI can show this frame's
        // textures, such as the one Object3D hands to a raw image.
        for (const Camera* camera : Camera::All())
            if (camera->Target())
                DrawCamera(*camera, gl::SurfaceOf(*camera->Target()));
        surface.Clear(Backdrop);
        if (const Camera* camera = Camera::Main())
            DrawCamera(*camera, surface);
        list.Collect();
        ui.Draw(list, Screen::Bounds(), surface);
    }
};

// Each side is clamped, so 5000 by 0 becomes 4096 by 1. With snapshots off the pipeline is never
// asked for, and the caller still gets a texture rather than null.
TexturePtr TakeSnapshot(Vec2i size, const std::function<void(Pipeline&, const gl::Surface&)>& draw) {
    auto texture = std::make_shared<Texture>(glm::clamp(size, 1, 4096));
    if (settings.takesSnapshots) {
        Pipeline& pipeline = Pipeline::Instance();
        draw(pipeline, gl::SurfaceOf(*texture));
    }
    return texture;
}

} // namespace

void Renderer::DrawToWindow(Vec2i corner, Vec2i size) {
    Pipeline::Instance().DrawFrame({0, corner, size});
}

Bitmap Renderer::Capture(Vec2i size) {
    // Has to precede the texture, since it ensures the context that drawing and reading back need.
    Pipeline& pipeline = Pipeline::Instance();
    Texture texture(size);
    const gl::Surface surface = gl::SurfaceOf(texture);
    {
        // The destructor resets the flag even if drawing throws, so later frames do not stay at
        // capture cost.
        const struct Capturing {
            Capturing() { settings.isCapturing = true; }
            ~Capturing() { settings.isCapturing = false; }
            Capturing(const Capturing&) = delete;
            Capturing& operator=(const Capturing&) = delete;
        } capturing;
        pipeline.DrawFrame(surface);
    }
    // Drawing the frame binds other framebuffers, and glReadPixels reads from whichever is bound.
    surface.Bind();
    Bitmap picture(size.x, size.y);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
    // GL returns the bottom row first. Swapping rows from both ends turns the picture over: of
    // five rows, 0 trades with 4 and 1 with 3, while the middle one stays.
    for (int y = 0; y < size.y / 2; ++y)
        std::swap_ranges(picture.At(0, y), picture.At(0, y + 1), picture.At(0, size.y - 1 - y));
    return picture;
}

TexturePtr Renderer::Snapshot(const Camera& camera, Vec2i size) {
    return TakeSnapshot(size,
                        [&](Pipeline& pipeline, const gl::Surface& surface) { pipeline.DrawCamera(camera, surface); });
}

TexturePtr Renderer::SnapshotScreen(Vec2i size) {
    return TakeSnapshot(size, [](Pipeline& pipeline, const gl::Surface& surface) { pipeline.DrawFrame(surface); });
}

TexturePtr Renderer::SnapshotUi(Node& subtree, Vec2i size) {
    return TakeSnapshot(size, [&](Pipeline& pipeline, const gl::Surface& surface) {
        // Starts from a transparent picture, so whatever the subtree leaves uncovered stays
        // see-through.
        surface.Clear(Color::Clear());
        pipeline.list.Collect(subtree);
        pipeline.ui.Draw(pipeline.list, subtree.WorldRect(), surface);
    });
}

void Renderer::SetSnapshotsEnabled(bool isEnabled) {
    settings.takesSnapshots = isEnabled;
}

void Renderer::SetHighQuality(bool isHigh) {
    settings.isHighQuality = isHigh;
}

void Renderer::PaintAhead(const Sprite& sprite) {
    if (!Window::HasContext())
        return;
    const TexturePtr& texture = sprite.GetTexture();
    if (!texture || texture->pending.empty())
        return;
    // Binding is enough to get the pending painting done; nothing is drawn with the texture here,
    // so it is unbound again.
    gl::Bind(*texture);
    glBindTexture(GL_TEXTURE_2D, 0);
}

int Renderer::DrawCalls() {
    return gl::DrawCallCount();
}

std::int64_t Renderer::TextureBytes() {
    return gl::TextureBytes();
}

} // namespace vm
