/*
 * Walks the scene tree for one camera, sorts what it finds and draws it with three shader
 * programs. Draw is the way in: it sets the view matrix and eye first, because collecting culls
 * and measures distances with them, then fills the lists of solid meshes, see-through meshes and
 * particle quads and draws them in that order. Mesh vertices are uploaded when first drawn and
 * stay with the mesh, while particle vertices are rebuilt on each call. Mesh colours leave the
 * shaders already multiplied by their alpha.
 */
#include "engine/render/scene_pass.h"

#include "base/collections.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/rotation.h"
#include "engine/scene/scene.h"

#include <GLES3/gl3.h>

namespace vm {
namespace {

// Faces are flat, so light and fog are worked out for each vertex, which a software renderer is thankful for.
constexpr const char* MeshVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uvIn;
layout(location = 3) in vec4 colorIn;
layout(location = 4) in float glow;
uniform mat4 viewProjection, world;
uniform vec3 eye, toSun;
uniform vec4 ambient, sun, rim, fogColor, fog, tint, look;
out vec4 color;
out vec3 place;
out vec2 uv;
void main() {
    vec4 point = world * vec4(position, 1.0);
    mat3 axes = mat3(world);
    vec3 n = normalize(mat3(cross(axes[1], axes[2]), cross(axes[2], axes[0]), cross(axes[0], axes[1])) * normal + 1e-12);
    vec3 toEye = eye - point.xyz;
    float distance = length(toEye);
    vec4 base = colorIn * tint;
    vec3 light = ambient.rgb * mix(vec3(0.72, 0.62, 0.62), vec3(1.0), n.y * 0.5 + 0.5);
    light += sun.rgb * 0.58 * max((dot(n, toSun) + 0.15) / 1.15, 0.0);
    float grazing = 1.0 - abs(dot(n, toEye)) / distance;
    vec3 lit = base.rgb * light + rim.rgb * grazing * grazing * (1.0 - n.y * n.y) * (0.35 + base.rgb);
    float shine = max(glow, look.x);
    vec3 shade = mix(lit, base.rgb * max(shine, 1.0), min(shine, 1.0));
    float depth = distance * fog.z;
    float haze = fog.w < 0.5 ? (distance - fog.x) * fog.y : 1.0 - exp(fog.w < 1.5 ? -depth : -depth * depth);
    shade = mix(shade, fogColor.rgb * look.y, clamp(haze, 0.0, 1.0) * fogColor.a);
    color = vec4(shade * base.a, base.a * look.y);
    place = point.xyz;
    uv = uvIn;
    gl_Position = viewProjection * point;
})";

constexpr const char* PlainFragmentShader = R"(
in vec4 color;
out vec4 result;
void main() {
    result = color;
})";

// Scrolling wraps inside the sprite's region, so its neighbours on the page do not show. The
// gradients come from the unwrapped uv, because fract jumps at the seam and would select a far too
// small mip level there. For dissolving, an amount of 0.5 and a width of 0.1 give left = noise -
// 0.45: points below 0.45 vanish and those from there up to 0.55 take the edge colour.
constexpr const char* SpecialFragmentShader = R"(
uniform sampler2D texture0;
uniform vec4 region, scroll, dissolve, edgeColor;
in vec4 color;
in vec3 place;
in vec2 uv;
out vec4 result;
void main() {
    vec2 wrapped = scroll.xy == vec2(0.0) ? clamp(uv, 0.0, 1.0) : fract(uv + scroll.xy);
    result = color * textureGrad(texture0, region.xy + wrapped * region.zw, dFdx(uv) * region.zw, dFdy(uv) * region.zw);
    if (dissolve.x > 0.0) {
        float left = noise(place * dissolve.y) - dissolve.x * (1.0 + dissolve.z) + dissolve.z;
        if (left < 0.0)
            discard;
        if (left < dissolve.z && result.a > 0.9)
            result.rgb = edgeColor.rgb * (1.6 - 0.8 * left / dissolve.z);
    }
})";

// The colour is flat because the four corners of a quad share one, so there is nothing to
// interpolate.
constexpr const char* ParticleVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uvIn;
layout(location = 2) in vec4 colorIn;
uniform mat4 viewProjection;
out vec2 uv;
flat out vec4 color;
void main() {
    uv = uvIn;
    color = colorIn;
    gl_Position = viewProjection * vec4(position, 1.0);
})";

constexpr const char* ParticleFragmentShader = R"(
uniform sampler2D texture0;
in vec2 uv;
flat in vec4 color;
out vec4 result;
void main() {
    result = texture(texture0, uv) * color;
})";

/// The three lists of a mesh, one after the other.
struct MeshStorage : Mesh::Storage {
    // Joins the lists and notes where each begins: sizes of 6, 3 and 9 give firsts of 0, 6 and 9.
    // DrawList looks these up by the value of BlendMode, so the lists must stand in that enum's
    // order.
    explicit MeshStorage(const Mesh& mesh) {
        std::vector<MeshVertex> all;
        for (std::size_t i = 0; i < mesh.lists.size(); ++i) {
            firsts[i] = static_cast<int>(all.size());
            all.insert(all.end(), mesh.lists[i].begin(), mesh.lists[i].end());
        }
        buffer.Fill(all);
    }

    // The entries follow the order of the vertex shader's locations 0 to 4.
    gl::VertexBuffer buffer{sizeof(MeshVertex),
                            {{3, offsetof(MeshVertex, position)},
                             {3, offsetof(MeshVertex, normal)},
                             {2, offsetof(MeshVertex, uv)},
                             {4, offsetof(MeshVertex, color), true},
                             {1, offsetof(MeshVertex, glow)}}};
    std::array<int, 3> firsts{};
};

// Uploads the mesh on its first draw and reuses that storage afterwards. The count still comes
// from the mesh's own list, so lists changed after the upload would no longer match the buffer
// unless the storage is dropped. The cast relies on the storage being a MeshStorage.
void DrawList(const Mesh& mesh, BlendMode blend) {
    if (!mesh.storage)
        mesh.storage = std::make_shared<MeshStorage>(mesh);
    auto& storage = static_cast<MeshStorage&>(*mesh.storage);
    storage.buffer.DrawTriangles(storage.firsts[static_cast<std::size_t>(blend)],
                                 static_cast<int>(mesh.List(blend).size()));
}

void SetSpecialUniforms(gl::Program& program, const Material& material) {
    // A material that dissolves but has no texture comes here too, and the shader always samples
    // one, so white stands in.
    const SpritePtr sprite = material.texture ? material.texture : Sprite::White();
    gl::Bind(*sprite->GetTexture());
    program.Set("region", Vec4(sprite->Uv().min, sprite->Uv().Size()));
    program.Set("scroll", Vec4(material.textureOffset, 0, 0));
    program.Set("dissolve", Vec4(material.dissolveAmount, material.dissolveScale, material.dissolveWidth, 0));
    program.Set("edgeColor", material.dissolveColor);
}

} // namespace

ScenePass::ScenePass()
    : _plain(MeshVertexShader, PlainFragmentShader),
      _special(MeshVertexShader, std::string(gl::NoiseShader) + SpecialFragmentShader),
      _particles(ParticleVertexShader, ParticleFragmentShader),
      _particleBuffer(sizeof(ParticleVertex), {{3, offsetof(ParticleVertex, position)},
                                               {2, offsetof(ParticleVertex, uv)},
                                               {4, offsetof(ParticleVertex, color), true}}) {}

void ScenePass::Draw(const Camera& camera, const gl::Surface& surface) {
    _viewProjection = camera.ViewProjection(camera.Aspect());
    _eye = camera.GetNode().Position();
    _solid.clear();
    _clear.clear();
    _quads.clear();
    Collect(Scene::Root(), camera.layerMask);
    // Near solids first lets the depth test reject what they hide; see-through items need the
    // reverse, since each blends over what lies behind it. A stable sort keeps ties in collection
    // order, so the lists of one mesh do not change places between frames.
    StableSort(_solid, [](const Item& a, const Item& b) { return a.distance < b.distance; });
    StableSort(_clear, [](const Item& a, const Item& b) { return a.distance > b.distance; });

    surface.Clear(camera.background);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    gl::SetBlending(false);
    DrawItems(_solid);
    gl::SetBlending(true);
    // See-through triangles are still hidden by solids in front, but write no depth, or they would
    // cut out others that are drawn after them.
    glDepthMask(GL_FALSE);
    DrawItems(_clear);
    // Particle quads may face either way, a flat one seen from below for instance, so culling has
    // to be off.
    glDisable(GL_CULL_FACE);
    DrawParticles(camera.GetNode());
    glDisable(GL_DEPTH_TEST);
}

// An inactive node or a canvas ends the walk for the whole subtree, whereas a component that is
// not running or is on another layer is merely skipped and the children are still visited. The
// layer is a bit number: layer 7 passes a mask of 128. Masking it with 31 keeps the shift in
// range.
void ScenePass::Collect(const Node& node, std::uint32_t layerMask) {
    if (!node.IsActive())
        return;
    for (const auto& component : node.ComponentList()) {
        if (component->GetUiRole() == Component::UiRole::Canvas)
            return;
        if (!component->IsRunning() || (layerMask >> (node.Layer() & 31) & 1) == 0)
            continue;
        if (const auto* renderer = dynamic_cast<const MeshRenderer*>(component.get()))
            AddMesh(*renderer);
        else if (const auto* particles = dynamic_cast<const ParticleSystem*>(component.get()))
            particles->AppendQuads(_quads);
    }
    for (const auto& child : node.ChildList())
        Collect(*child, layerMask);
}

// Adds up to three items, one for each list that has triangles. A tint alpha below 1 sends even
// the opaque list to the see-through items, since it then has to blend. Fully transparent, fully
// dissolved and out-of-view meshes add nothing.
void ScenePass::AddMesh(const MeshRenderer& renderer) {
    const Mat4& world = renderer.GetNode().WorldMatrix();
    const Material& material = renderer.material;
    if (!renderer.mesh || material.color.a <= 0 || material.dissolveAmount >= 1 ||
        !IsInView(renderer.mesh->bounds, _viewProjection * world))
        return;
    // Measured to the centre of the bounds, so sorting orders whole meshes and not the triangles
    // within them.
    const float distance = glm::distance(_eye, Vec3(world * Vec4(renderer.mesh->bounds.Center(), 1)));
    for (const BlendMode blend : {BlendMode::Opaque, BlendMode::Alpha, BlendMode::Additive})
        if (!renderer.mesh->List(blend).empty())
            (blend == BlendMode::Opaque && material.color.a >= 1 ? _solid : _clear)
                .push_back({&renderer, blend, distance});
}

void ScenePass::SetFrameUniforms(gl::Program& program) const {
    const Environment& air = Environment::Current();
    program.Use();
    program.Set("viewProjection", _viewProjection);
    program.Set("eye", _eye);
    // The light shines along its own forward axis, so the way to the sun is the opposite one.
    program.Set("toSun", FromEuler(air.lightRotation) * Vec3(0, 0, -1));
    program.Set("ambient", air.ambient);
    program.Set("sun", air.lightColor * air.lightIntensity);
    program.Set("rim", air.rim);
    // The shader multiplies the haze by this alpha, so 0 switches the fog off.
    program.Set("fogColor", air.fogColor.WithAlpha(air.hasFog ? 1 : 0));
    // Sends the inverse of the fog's range: a start of 10 and an end of 60 give 0.02, so a vertex
    // at distance 35 is half fogged. The lower limit of 0.01 avoids dividing by zero when start
    // and end meet. The mode travels as a number that the shader compares with 0.5 and 1.5.
    program.Set("fog", Vec4(air.fogStart, 1 / std::max(air.fogEnd - air.fogStart, 0.01f), air.fogDensity,
                            static_cast<int>(air.fogMode)));
}

// Items keep their sorted order, so the two programs may alternate. The frame's uniforms are sent
// on each change of program, including the first, as inUse starts out null.
void ScenePass::DrawItems(const std::vector<Item>& items) {
    const gl::Program* inUse = nullptr;
    for (const Item& item : items) {
        const Material& material = item.renderer->material;
        const bool isSpecial = material.texture || material.dissolveAmount > 0;
        gl::Program& program = isSpecial ? _special : _plain;
        if (std::exchange(inUse, &program) != &program)
            SetFrameUniforms(program);
        if (isSpecial)
            SetSpecialUniforms(program, material);
        const Mat4& world = item.renderer->GetNode().WorldMatrix();
        // A mirrored world matrix, such as a scale of -1 on one axis, reverses the winding of the
        // triangles; without the switch, culling would remove their front faces.
        glFrontFace(glm::determinant(world) < 0 ? GL_CCW : GL_CW);
        program.Set("world", world);
        program.Set("tint", material.color);
        // For additive triangles the 0 clears the output alpha, so they add light without
        // covering, and blackens the fog colour, so that they fade out with distance instead of
        // adding fog.
        program.Set("look", Vec4(material.glow, item.blend == BlendMode::Additive ? 0 : 1, 0, 0));
        DrawList(*item.renderer->mesh, item.blend);
    }
}

// Builds all quads into one buffer, then draws each run of neighbours that share a texture in one
// call. Textures A, A, B, A make three runs, starting at 0, 2 and 3; the order collected is kept
// rather than grouped further. A run has at least one quad, because the first always matches
// itself, so the loop moves on.
void ScenePass::DrawParticles(const Node& eye) {
    if (_quads.empty())
        return;
    _particleVertices.clear();
    const Vec3 right = eye.Right();
    const Vec3 up = eye.Up();
    for (const ParticleSystem::Quad& quad : _quads)
        AddQuad(quad, right, up);
    _particleBuffer.Fill(_particleVertices);
    _particles.Use();
    _particles.Set("viewProjection", _viewProjection);
    for (std::size_t first = 0, end = 0; first < _quads.size(); first = end) {
        const TexturePtr& texture = _quads[first].emitter->sprite->GetTexture();
        while (end < _quads.size() && _quads[end].emitter->sprite->GetTexture() == texture)
            ++end;
        gl::Bind(*texture);
        _particleBuffer.DrawQuads(static_cast<int>(first), static_cast<int>(end - first));
    }
}

// Writes four vertices per quad, which DrawParticles counts on when it addresses the buffer by
// quad. The axes passed in are the camera's, so the quad faces the viewer, unless the emitter is
// flat, when it lies in the world's horizontal plane.
void ScenePass::AddQuad(const ParticleSystem::Quad& quad, Vec3 right, Vec3 up) {
    const Emitter& emitter = *quad.emitter;
    if (emitter.isFlat) {
        right = {1, 0, 0};
        up = {0, 0, 1};
    }
    // The direction of the quad's top within its plane: 0 radians gives (0, 1), which is up, and a
    // quarter turn gives (1, 0), which is right.
    Vec2 top(std::sin(quad.radians), std::cos(quad.radians));
    float height = quad.size * emitter.aspect;
    // Stretching replaces the rotation by the direction of flight as seen in the quad's plane and
    // lengthens the quad: a speed of 3 with a stretch of 0.1 adds 0.3. Hardly any flight in that
    // plane is ignored, as normalising a zero vector has no valid result.
    if (const Vec2 flight(glm::dot(quad.velocity, right), glm::dot(quad.velocity, up));
        emitter.stretch > 0 && glm::length(flight) > 1e-4f) {
        top = glm::normalize(flight);
        height += glm::length(flight) * emitter.stretch;
    }
    const Vec3 across = (right * top.y - up * top.x) * quad.size;
    const Vec3 along = (right * top.x + up * top.y) * height;
    // Light that is added keeps a little cover, or it would vanish over snow and sand.
    const auto color =
        PackColor((quad.color * quad.color.a).WithAlpha(quad.color.a * (emitter.isAdditive ? 0.25f : 1)));
    const Rect& uv = emitter.sprite->Uv();
    // Goes round the outline from the bottom left. Subtracting 0.5 centres the quad on its
    // position, while the unshifted corner picks the matching point of the sprite.
    for (const Vec2 corner : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)})
        _particleVertices.push_back({quad.position + across * (corner.x - 0.5f) + along * (corner.y - 0.5f),
                                     uv.min + uv.Size() * corner, color});
}

} // namespace vm
