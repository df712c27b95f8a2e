/*
 * Draws a list of UI quads with GL. Draw uploads all vertices once, then walks the batches in list
 * order and sets scissor, stencil and shader for each. One vertex and one fragment source make
 * three programs, told apart by the defines put in front of the fragment source. The glyph atlas
 * sits on texture unit 1 and is uploaded again when its version changes. Scissor, stencil and
 * colour mask outlive a batch, so Draw switches them back at the end.
 */
#include "engine/render/ui_pass.h"

#include "engine/assets/sprite.h"
#include "engine/text/font.h"
#include "engine/ui/draw_list.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <fmt/format.h>

namespace vm {
namespace {

// `area` carries the minimum corner in xy and the size in zw. With a corner of 0,0 and a size of
// 200,100, the point 150,50 lands at 0.5,0 in clip space.
constexpr const char* VertexShader = R"(
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uvIn;
layout(location = 2) in vec4 colorIn;
layout(location = 3) in vec2 edgeIn;
uniform vec4 area;
out vec2 uv;
out vec2 place;
out vec4 color;
flat out vec2 edge;
void main() {
    uv = uvIn;
    place = position;
    color = vec4(colorIn.rgb * colorIn.a, colorIn.a);
    edge = edgeIn;
    gl_Position = vec4((position - area.xy) / area.zw * 2.0 - 1.0, 0.0, 1.0);
})";

// `edge.x` above 0 marks a glyph, whose coverage fills all four channels to match the
// premultiplied colour. `dissolve` holds amount, noise scale, edge width and alpha cutoff. For
// noise from 0 to just below 1, amount 0 keeps `left` at the width or more, so nothing is cut or
// edged, while amount 1 makes it negative, so everything is discarded. The cutoff tests alpha
// before the tint, so a faint colour does not shrink a mask.
constexpr const char* FragmentShader = R"(
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform vec4 dissolve;
uniform vec4 edgeColor;
in vec2 uv;
in vec2 place;
in vec4 color;
flat in vec2 edge;
out vec4 result;
void main() {
    result = texture(texture0, uv, -0.35);
#ifdef GLYPHS
    float distance = textureLod(texture1, uv, 0.0).r;
    // How much the distance changes over a pixel, from how far the atlas moves under it. The distances' own slope
    // is flat on the ridge of a stroke about a pixel thin, so such a stroke lying between two rows got no blend at all
    // and vanished, as the crossbar of a small "п" did.
    float pixel = DistancePerUv * 0.5 * (length(dFdx(uv)) + length(dFdy(uv)));
    float width = edge.y + 0.6 * pixel + 0.002;
    // A quarter of a pixel more weight on each side: hairlines of small text would otherwise fade to grey, and at
    // large sizes the quarter pixel is lost in the stroke.
    float threshold = edge.x - 0.25 * pixel;
    result = edge.x > 0.0 ? vec4(smoothstep(threshold - width, threshold + width, distance)) : result;
#endif
#ifdef SPECIAL
    float left = noise(vec3(place * dissolve.y / 400.0, 0.0)) - dissolve.x * (1.0 + dissolve.z) + dissolve.z;
    if (left < 0.0 || result.a < dissolve.w)
        discard;
    result = left < dissolve.z ? edgeColor * result.a * color.a : result * color;
#else
    result *= color;
#endif
})";

/// The glyph shaders, told how far the distance runs across the atlas's whole side: 0 to 1 spans the reach on both
/// sides of an edge.
std::string GlyphDefines() {
    const float perUv = GlyphAtlas::Side / (2 * GlyphAtlas::Reach * GlyphAtlas::PixelsPerEm);
    // The fixed format writes a decimal point even for whole numbers; GLSL ES does not convert an
    // integer to a float by itself.
    return fmt::format("#define GLYPHS\nconst float DistancePerUv = {:.4f};\n", perUv);
}

void SetClip(const std::optional<Rect>& clip, const Rect& area, const gl::Surface& surface) {
    if (!clip)
        return glDisable(GL_SCISSOR_TEST);
    // Rounds each corner, not the size, so clips that share an edge share a pixel boundary too. On
    // an area 200 wide shown on 400 pixels, x = 50.3 becomes 100.6 and then 101, plus the
    // surface's corner.
    const auto toPixels = [&](Vec2 point) {
        return surface.corner +
               Vec2i(glm::round(glm::clamp((point - area.min) / area.Size(), 0.f, 1.f) * Vec2(surface.size)));
    };
    const Vec2i corner = toPixels(clip->min);
    // glScissor rejects negative sizes, so an inverted clip becomes an empty one.
    const Vec2i size = glm::max(toPixels(clip->max) - corner, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(corner.x, corner.y, size.x, size.y);
}

void SetStencil(Stencil stencil) {
    const bool writes = stencil == Stencil::Write;
    glColorMask(!writes, !writes, !writes, !writes);
    if (stencil == Stencil::Off)
        return glDisable(GL_STENCIL_TEST);
    // The scissor limits this clear, so SetClip has to run first. Each Write batch thus replaces
    // the earlier mask within its own clip.
    if (writes)
        glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    // Write marks covered pixels with 1; Inside then passes where the lowest bit is 1, and the
    // remaining mode where it is 0.
    glStencilFunc(writes ? GL_ALWAYS : stencil == Stencil::Inside ? GL_EQUAL : GL_NOTEQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, writes ? GL_REPLACE : GL_KEEP);
}

// A quad has four vertices, and the first speaks for all. The test must agree with `edge.x > 0.0`
// in the fragment shader.
bool IsGlyph(const DrawList& list, int quad) {
    return list.vertices[static_cast<std::size_t>(quad) * 4].edge > 0;
}

} // namespace

// The attributes follow the locations 0 to 3 of the vertex shader. The noise source precedes the
// fragment source, which calls it.
UiPass::UiPass()
    : _vertices(sizeof(UiVertex), {{2, offsetof(UiVertex, position)},
                                   {2, offsetof(UiVertex, uv)},
                                   {4, offsetof(UiVertex, color), true},
                                   {2, offsetof(UiVertex, edge)}}),
      _pictures(VertexShader, FragmentShader), _mixed(VertexShader, GlyphDefines() + FragmentShader),
      _special(VertexShader, GlyphDefines() + "#define SPECIAL\n" + gl::NoiseShader + FragmentShader) {}

void UiPass::Draw(const DrawList& list, const Rect& area, const gl::Surface& surface) {
    // An empty area would also mean dividing by a zero size, in SetClip and in the vertex shader.
    if (list.batches.empty() || area.IsEmpty())
        return;
    surface.Bind();
    gl::SetBlending(true);
    BindGlyphs();
    _vertices.Fill(list.vertices);
    for (const UiBatch& batch : list.batches) {
        SetClip(batch.clip, area, surface);
        SetStencil(batch.stencil);
        DrawBatch(list, batch, area);
    }
    SetClip(std::nullopt, area, surface);
    SetStencil(Stencil::Off);
}

void UiPass::BindGlyphs() {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _glyphs);
    // Storage made by glTexStorage2D cannot be allocated again, so this runs once. An unset
    // version equals no number, so the first call goes on to upload.
    if (!_glyphVersion) {
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_R8, GlyphAtlas::Side, GlyphAtlas::Side);
        gl::SetSampling(false);
    }
    if (_glyphVersion == GlyphAtlas::Version())
        return;
    const std::uint8_t* pixels = GlyphAtlas::Pixels().data();
    // One row beyond the used ones gives filtering at the lower border defined texels, since new
    // storage starts undefined. 100 used rows upload 101, capped at the atlas's side.
    const int rows = std::min(GlyphAtlas::UsedRows() + 1, GlyphAtlas::Side);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::Side, rows, GL_RED, GL_UNSIGNED_BYTE, pixels);
    _glyphVersion = GlyphAtlas::Version();
}

void UiPass::DrawBatch(const DrawList& list, const UiBatch& batch, const Rect& area) {
    gl::Bind(batch.texture ? *batch.texture : *Sprite::White()->GetTexture());
    const auto draw = [&](gl::Program& program, int first, int count) {
        program.Use();
        program.Set("area", Vec4(area.min, area.Size()));
        _vertices.DrawQuads(first, count);
    };
    // A mask without a dissolve takes the default Dissolve. Its cutoff of 0.5 keeps texels of
    // lower alpha out of the stencil; a cutoff of 0 drops none.
    if (batch.dissolve || batch.stencil == Stencil::Write) {
        const Dissolve dissolve = batch.dissolve.value_or(Dissolve{});
        _special.Use();
        _special.Set("dissolve",
                     Vec4(dissolve.amount, dissolve.scale, dissolve.width, batch.stencil == Stencil::Write ? 0.5f : 0));
        _special.Set("edgeColor", dissolve.edgeColor);
        return draw(_special, batch.firstQuad, batch.quadCount);
    }
    // Backdrops and panels come before the first text and cover the most pixels: they get the cheaper shader.
    int pictures = 0;
    // For picture, picture, glyph, picture the first two quads go to `_pictures` and the last two
    // to `_mixed`, which handles both kinds. Splitting just once keeps the blending order.
    while (pictures < batch.quadCount && !IsGlyph(list, batch.firstQuad + pictures))
        ++pictures;
    if (pictures > 0)
        draw(_pictures, batch.firstQuad, pictures);
    if (pictures < batch.quadCount)
        draw(_mixed, batch.firstQuad + pictures, batch.quadCount - pictures);
}

} // namespace vm
