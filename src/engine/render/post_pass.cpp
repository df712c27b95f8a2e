/*
 * Lends out an off-screen picture for the scene, then composes it onto the target surface. Begin
 * selects the buffers for a size and Finish works on that selection, so the two must be called in
 * pairs with the scene drawn between them. Finish resolves the multisampled picture if one was
 * used, makes a blurred glow from it when bloom applies, and merges both in one full-screen draw.
 */
#include "engine/render/post_pass.h"

#include "engine/render/environment.h"

#include <GLES3/gl3.h>

namespace vm {
namespace {

constexpr int Samples = 4;
constexpr int GlowRows = 160;
constexpr std::size_t MostSizesKept = 4;

// Averages four diagonal samples, each weighted by its brightest channel. With a threshold of 0.8,
// a sample counts for nothing up to 0.8, for half at 0.925 and in full from 1.05.
constexpr const char* BrightShader = R"(
uniform sampler2D texture0;
uniform vec3 settings;
in vec2 uv;
out vec4 result;
vec3 bright(vec2 offset) {
    vec3 color = texture(texture0, uv + offset * settings.xy).rgb;
    return color * smoothstep(settings.z, settings.z + 0.25, max(color.r, max(color.g, color.b)));
}
void main() {
    result = vec4(bright(vec2(1.0)) + bright(vec2(-1.0)) + bright(vec2(1.0, -1.0)) + bright(vec2(-1.0, 1.0)), 0.0) / 4.0;
})";

// Blurs along one direction. The weights add up to 0.24 + 2 × 0.27 + 2 × 0.11 = 1, so the glow
// keeps its overall brightness.
constexpr const char* BlurShader = R"(
uniform sampler2D texture0;
uniform vec3 stride;
in vec2 uv;
out vec4 result;
void main() {
    result = texture(texture0, uv) * 0.24;
    result += (texture(texture0, uv + stride.xy * 1.45) + texture(texture0, uv - stride.xy * 1.45)) * 0.27;
    result += (texture(texture0, uv + stride.xy * 3.4) + texture(texture0, uv - stride.xy * 3.4)) * 0.11;
})";

// Glow is held back where the picture is already bright: a channel at 1 takes only 30% of it.
// Contrast turns about half the alpha, not a plain 0.5, so that an empty pixel stays at zero. In a
// corner dot(off, off) is 0.5, so the vignette darkens by its full strength there.
constexpr const char* ComposeShader = R"(
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform vec4 colorFilter, settings;
uniform vec3 origin;
in vec2 uv;
out vec4 result;
void main() {
    result = texelFetch(texture0, ivec2(gl_FragCoord.xy - origin.xy), 0);
    vec3 color = result.rgb + texture(texture1, uv).rgb * settings.x * (1.0 - 0.7 * result.rgb);
    color *= colorFilter.rgb;
    color = mix(vec3(0.5 * result.a), color, settings.y);
    color = mix(vec3(dot(color, vec3(0.3, 0.59, 0.11))), color, settings.z);
    vec2 off = uv - 0.5;
    result.rgb = color * (1.0 - settings.w * 2.0 * dot(off, off));
})";

// Keeps the picture's shape at a fixed height: 1920 by 1080 gives 1920 × 160 / 1080, rounded down
// to 284, by 160. The height passed in must not be zero.
Vec2i GlowSize(Vec2i size) {
    return {std::max(1, size.x * GlowRows / size.y), GlowRows};
}

} // namespace

PostPass::Buffers::Buffers(Vec2i size) : scene(size), glow(GlowSize(size)), spare(GlowSize(size)) {
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, Samples, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, Samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

PostPass::PostPass()
    : _bright(gl::ScreenVertexShader, BrightShader), _blur(gl::ScreenVertexShader, BlurShader),
      _compose(gl::ScreenVertexShader, ComposeShader) {}

gl::Surface PostPass::Begin(Vec2i size, bool isMultisampled) {
    // Clearing happens before _current is chosen, so that pointer never refers to a buffer thrown
    // away here; later insertions into a map leave it valid.
    if (_buffers.size() > MostSizesKept)
        _buffers.clear();
    _current = &_buffers.try_emplace({size.x, size.y}, size).first->second;
    _isMultisampled = isMultisampled;
    return isMultisampled ? gl::Surface{_current->multisampled, {0, 0}, size} : gl::SurfaceOf(_current->scene);
}

void PostPass::Finish(const gl::Surface& target, bool isCutOut, bool allowsBloom) {
    if (_isMultisampled) {
        const Vec2i size = _current->scene.Size();
        gl::SurfaceOf(_current->scene).Bind();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _current->multisampled);
        // Resolves the samples into the plain texture, which the shaders can read. Both rectangles
        // are equal because a multisampled source cannot be scaled.
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl::SetBlending(false);
    const Environment& air = Environment::Current();
    const bool hasBloom = air.hasBloom && allowsBloom && !isCutOut;
    if (hasBloom)
        MakeGlow();
    target.Bind();
    // Without bloom the glow may hold an older picture, but its intensity is then set to 0.
    gl::Bind(_current->glow, 1);
    gl::Bind(_current->scene, 0);
    const bool adjusts = air.hasColorAdjustments;
    _compose.Use();
    _compose.Set("origin", Vec3(target.corner, 0));
    _compose.Set("colorFilter", adjusts ? air.colorFilter * air.exposure : Color());
    _compose.Set("settings", Vec4(hasBloom ? air.bloomIntensity : 0, adjusts ? air.contrast : 1,
                                  adjusts ? air.saturation : 1, adjusts && !isCutOut ? air.vignette : 0));
    gl::DrawScreen();
}

// Runs scene to glow, glow to spare across, then spare to glow downwards. The spare is needed
// because a pass must not read the texture it is drawing into.
void PostPass::MakeGlow() {
    const auto run = [](Texture& from, Texture& to) {
        gl::SurfaceOf(to).Bind();
        gl::Bind(from);
        gl::DrawScreen();
    };
    const Vec2 texel = 1.f / Vec2(_current->glow.Size());
    _bright.Use();
    _bright.Set("settings", Vec3(texel / 4.f, Environment::Current().bloomThreshold));
    run(_current->scene, _current->glow);
    _blur.Use();
    _blur.Set("stride", Vec3(texel.x, 0, 0));
    run(_current->glow, _current->spare);
    _blur.Set("stride", Vec3(0, texel.y, 0));
    run(_current->spare, _current->glow);
}

} // namespace vm
