/*
 * Paints a posed model into a bitmap on the processor. Sitting walks the node tree, applies the
 * chosen clip and collects lit triangles in view space, along with the bounds of the nodes in
 * focus. PaintPortrait then scales and moves the corners so that the focus fits the requested
 * size, and Fill draws the triangles one by one against a depth buffer. The picture is drawn at
 * twice its size and halved at the end, which smooths its edges.
 */
#include "engine/models/portrait.h"

#include "engine/models/model.h"
#include "engine/scene/rotation.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace vm {
namespace {

struct Corner {
    Vec3 position;
    Vec3 color;
};

/// The lit triangles of a posed model, as the viewer sees them.
class Sitting {
public:
    Sitting(const ModelNode& model, const PortraitView& view) : _view(view) {
        const Quat turn = FromEuler({-view.pitchDegrees, 0, 0}) * FromEuler({0, 180 - view.yawDegrees, 0});
        Add(model, glm::mat4_cast(turn), nullptr, view.focus.empty());
    }

    std::vector<Corner> corners;
    Bounds focus;

private:
    const AnimationClip* ClipOf(const AnimationSet& clips) const {
        const auto clip = std::ranges::find(clips, _view.clip, &AnimationClip::name);
        // A name that matches no clip falls back to the first, so the set must hold at least one.
        return clip != clips.end() ? &*clip : &clips.front();
    }

    Vec3 Posed(const AnimationClip* clip, const ModelNode& node, Channel channel) const {
        // Runs from the last track to the first, so the later of two tracks for one node and
        // channel wins. With no clip the loop is skipped and the rest value is returned.
        for (std::size_t i = clip ? clip->tracks.size() : 0; i-- > 0;)
            if (clip->tracks[i].node == node.name && clip->tracks[i].channel == channel)
                return clip->tracks[i].Sample(_view.time);
        return AnimationTrack::RestValue(channel);
    }

    void Add(const ModelNode& node, Mat4 transform, const AnimationClip* clip, bool isInFocus) {
        if (!node.isActive)
            return;
        // A node with animations of its own replaces the clip for itself and for the nodes below
        // it.
        clip = node.animations ? ClipOf(*node.animations) : clip;
        isInFocus = isInFocus || node.name == _view.focus;
        transform = glm::translate(transform, node.position + Posed(clip, node, Channel::Move)) *
                    glm::mat4_cast(node.rotation * FromEuler(Posed(clip, node, Channel::Turn)));
        transform = glm::scale(transform, node.scale * Posed(clip, node, Channel::Scale));
        for (std::size_t i = 0; node.mesh && i < node.mesh->List(BlendMode::Opaque).size(); ++i) {
            const MeshVertex& vertex = node.mesh->List(BlendMode::Opaque)[i];
            // Corners outside the focus are kept too: they are drawn, but have no say in the
            // scale.
            corners.push_back({Vec3(transform * Vec4(vertex.position, 1)), Lit(vertex, transform)});
            if (isInFocus)
                focus.Add(corners.back().position);
        }
        for (const ModelNode& child : node.children)
            Add(child, transform, clip, isInFocus);
    }

    static Vec3 Lit(const MeshVertex& vertex, const Mat4& transform) {
        // A w of 0 keeps the translation out of the normal, and the tiny offset keeps a zero
        // normal from dividing by zero.
        const Vec3 normal = glm::normalize(Vec3(transform * Vec4(vertex.normal, 0)) + 1e-9f);
        const Vec3 base = Vec3(vertex.color[0], vertex.color[1], vertex.color[2]) / 255.f;
        const Vec3 ambient = Lerp(Vec3(0.42f, 0.38f, 0.5f), Vec3(0.66f, 0.66f, 0.74f), normal.y * 0.5f + 0.5f);
        const Vec3 sun = Vec3(0.66f, 0.58f, 0.44f) * std::max(0.f, glm::dot(normal, Vec3(-0.45f, 0.6f, -0.66f)));
        const Vec3 rim = Vec3(0.14f, 0.18f, 0.26f) * std::max(0.f, glm::dot(normal, Vec3(0.85f, 0.3f, 0.43f)) + 0.1f);
        return glm::clamp(Lerp(base * (ambient + sun) + rim, base * 1.1f, Clamp01(vertex.glow)), 0.f, 1.f);
    }

    const PortraitView& _view;
};

float Side(Vec3 a, Vec3 b, Vec2 point) {
    return (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
}

void Fill(Bitmap& picture, std::vector<float>& depths, const Corner& a, const Corner& b, const Corner& c) {
    const float area = Side(a.position, b.position, c.position);
    // Drops triangles that face away or have no area; the negated test also catches NaN.
    if (!(area > 0))
        return;
    const Vec3 low = glm::min(a.position, glm::min(b.position, c.position));
    const Vec3 high = glm::max(a.position, glm::max(b.position, c.position));
    for (int y = std::max(0, FloorToInt(low.y)); y < std::min(picture.height, CeilToInt(high.y)); ++y) {
        for (int x = std::max(0, FloorToInt(low.x)); x < std::min(picture.width, CeilToInt(high.x)); ++x) {
            const Vec2 point = Vec2(x, y) + 0.5f;
            // Each weight belongs to the corner opposite its edge. They add up to 1, and a
            // negative one means that the pixel's centre lies outside.
            const Vec3 weights = Vec3(Side(b.position, c.position, point), Side(c.position, a.position, point),
                                      Side(a.position, b.position, point)) /
                                 area;
            const float z = glm::dot(weights, Vec3(a.position.z, b.position.z, c.position.z));
            float& nearest = depths[static_cast<std::size_t>(y) * picture.width + x];
            if (weights.x < 0 || weights.y < 0 || weights.z < 0 || z >= nearest)
                continue;
            nearest = z;
            const Vec3 color = a.color * weights.x + b.color * weights.y + c.color * weights.z;
            std::ranges::copy(PackColor({color.r, color.g, color.b}), picture.At(x, y));
        }
    }
}

} // namespace

Bitmap PaintPortrait(const ModelNode& model, const PortraitView& view, Vec2i pixels, Vec2 centre, float size) {
    Sitting sitting(model, view);
    Bitmap picture(pixels.x * 2, pixels.y * 2);
    if (sitting.focus.IsEmpty())
        return picture.Halved();
    // The longer side of the focus comes out at size times zoom pixels. With size 40, zoom 1 and a
    // focus 2 wide and 1 high, the scale is 2 * 40 / 2 = 40, which gives 80 pixels here and 40
    // after halving.
    const float scale = 2 * size * view.zoom / std::max({sitting.focus.Size().x, sitting.focus.Size().y, 1e-4f});
    // Flipping y makes triangles that face the viewer, who is on the -z side, come out with a
    // positive area in Fill.
    for (Corner& corner : sitting.corners)
        corner.position = (corner.position - sitting.focus.Center()) * Vec3(scale, -scale, 1) + Vec3(centre * 2.f, 0);
    std::vector<float> depths(picture.pixels.size() / 4, std::numeric_limits<float>::max());
    for (std::size_t i = 0; i + 2 < sitting.corners.size(); i += 3)
        Fill(picture, depths, sitting.corners[i], sitting.corners[i + 1], sitting.corners[i + 2]);
    return picture.Halved();
}

} // namespace vm
