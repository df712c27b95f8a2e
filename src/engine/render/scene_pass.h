/*
 * Keeps the programs and working lists for drawing meshes and particles, one camera at a time.
 * Draw sets the view and refills the lists on each call, so they carry nothing over but their
 * memory.
 */
#pragma once

#include "engine/particles/particle_system.h"
#include "engine/render/gl.h"
#include "engine/render/mesh.h"

namespace vm {

class Camera;
class MeshRenderer;

/// Draws what a camera sees: solid meshes, then see-through ones from back to front, then particles.
class ScenePass {
public:
    ScenePass();

    void Draw(const Camera& camera, const gl::Surface& surface);

private:
    struct Item {
        // Not owned: the renderer must live until the Draw call that collected it ends.
        const MeshRenderer* renderer;
        BlendMode blend;
        // From the eye to the centre of the mesh's bounds, in world units.
        float distance;
    };
    struct ParticleVertex {
        Vec3 position;
        Vec2 uv;
        std::array<std::uint8_t, 4> color;
    };

    void Collect(const Node& node, std::uint32_t layerMask);
    void AddMesh(const MeshRenderer& renderer);
    void SetFrameUniforms(gl::Program& program) const;
    void DrawItems(const std::vector<Item>& items);
    void DrawParticles(const Node& eye);
    void AddQuad(const ParticleSystem::Quad& quad, Vec3 right, Vec3 up);

    gl::Program _plain;
    gl::Program _special;
    gl::Program _particles;
    gl::VertexBuffer _particleBuffer;

    Mat4 _viewProjection{1};
    Vec3 _eye{0};
    std::vector<Item> _solid;
    std::vector<Item> _clear;
    std::vector<ParticleSystem::Quad> _quads;
    // Four for each entry of _quads, in the same order.
    std::vector<ParticleVertex> _particleVertices;
};

} // namespace vm
