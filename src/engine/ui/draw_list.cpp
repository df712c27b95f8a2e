/*
 * Turns the node tree into one flat array of vertices and a list of batches over it, in paint
 * order. Collect flushes the layout, clears the old output and walks each canvas layer, or one
 * subtree, depth first. PaintTree passes a context of alpha, clip, stencil and viewpoint down by
 * value, so a node's changes reach its descendants but not its siblings. A Painter then bakes that
 * context into the quads its graphic draws, and starts a new batch only when the state differs
 * from that of the last one.
 */
#include "engine/ui/draw_list.h"

#include "base/collections.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/painter.h"

namespace vm {
namespace {

using Role = Component::UiRole;

/// How far outside its rectangle a graphic may draw, when deciding whether a clip hides it.
constexpr float CullMargin = 64;

// Positions and texture coordinates both go through this order, which is what pairs each corner
// with its own texel.
std::array<Vec2, 4> CornersOf(const Rect& rect) {
    return {rect.min, Vec2(rect.min.x, rect.max.y), rect.max, Vec2(rect.max.x, rect.min.y)};
}

std::uint8_t ToByte(float channel) {
    // Adding a half rounds to the nearest step: 0.5 gives 128.
    return static_cast<std::uint8_t>(Clamp01(channel) * 255 + 0.5f);
}

void PaintGraphics(DrawList& list, Node& node, const Painter::Context& context) {
    for (const auto& component : node.ComponentList()) {
        if (component->GetUiRole() != Role::Graphic || !component->IsRunning())
            continue;
        // Shrinking by a negative margin grows the rectangle, so a graphic 50 units outside the
        // clip is still painted and one 80 away is not. All graphics of a node share its
        // rectangle, hence the return.
        if (context.clip && !context.clip->Overlaps(Insets::All(-CullMargin).Shrink(node.WorldRect())))
            return;
        auto& graphic = static_cast<Graphic&>(*component);
        Painter::Context own = context;
        if (graphic.CutsOutOfMask && own.stencil == Stencil::Inside)
            own.stencil = Stencil::Outside;
        Painter painter(list, node.WorldMatrix(), own, graphic.Dissolving);
        Guarded([&] { graphic.Paint(painter); });
    }
}

void PaintTree(DrawList& list, Node& node, Painter::Context context, const Node* layer) {
    const SpriteMask* mask = nullptr;
    const RectMask* clip = nullptr;
    for (const auto& component : node.ComponentList()) {
        const Role role = component->IsRunning() ? component->GetUiRole() : Role::None;
        // A nested canvas with its own sorting is left out of its parent's layer. With no layer
        // given, as for a single subtree, it is painted in place.
        if (role == Role::Canvas && layer && layer != &node && static_cast<Canvas&>(*component).OverrideSorting)
            return;
        if (role == Role::Group)
            context.alpha *= static_cast<CanvasGroup&>(*component).Alpha;
        else if (role == Role::RectMask && !context.viewpoint)
            clip = static_cast<RectMask*>(component.get());
        else if (role == Role::SpriteMask)
            mask = static_cast<SpriteMask*>(component.get());
    }
    // Nothing below can raise the alpha again, so the whole branch ends here, its masks included.
    if (context.alpha <= 0)
        return;
    if (!mask || mask->ShowGraphic)
        PaintGraphics(list, node, context);
    if (mask) {
        // The mask's shape is written at full alpha and without a clip, after the node's own
        // graphics and before the children that are tested against it.
        PaintGraphics(list, node, {1, std::nullopt, Stencil::Write, context.viewpoint});
        context.stencil = mask->Inverted ? Stencil::Outside : Stencil::Inside;
    }
    // The clip is applied after the node's own graphics, so it limits only the children. Nested
    // clips can only narrow it.
    if (clip) {
        context.clip = context.clip ? context.clip->Intersection(clip->WorldClip()) : clip->WorldClip();
        if (context.clip->IsEmpty())
            return;
    }
    for (const auto& child : node.ChildList())
        if (child->IsActive())
            PaintTree(list, *child, context, layer);
}

} // namespace

void DrawList::Collect() {
    // Painting reads world rectangles and matrices, so pending layout has to be settled first.
    Layout::Flush();
    vertices.clear();
    batches.clear();
    for (const Canvas* canvas : Canvas::Layers()) {
        Node& node = canvas->GetNode();
        Painter::Context context{InheritedAlpha(node)};
        if (canvas->IsInWorld()) {
            context.viewpoint = Input::Viewpoint();
            // A world canvas is skipped without a viewpoint, or when its position is not in front
            // of it.
            if (!context.viewpoint || context.viewpoint->WorldToScreenPoint(node.Position()).z <= 0)
                continue;
        }
        PaintTree(*this, node, context, &node);
    }
}

void DrawList::Collect(Node& subtree) {
    Layout::Flush();
    vertices.clear();
    batches.clear();
    PaintTree(*this, subtree, {}, nullptr);
}

void Painter::DrawSprite(const Sprite& sprite, const Rect& area, Color color) {
    DrawQuad(sprite.GetTexture(), CornersOf(area), CornersOf(sprite.Uv()), color);
}

void Painter::DrawPart(const TexturePtr& texture, const Rect& area, const Rect& uv, const Rect& visible, Color color) {
    const Rect part = area.Intersection(visible);
    if (part.IsEmpty())
        return;
    // The texture is cut in proportion: if half of the area's width is visible, half of the width
    // of uv is used. A part that is not empty means the area is not either, so the division holds.
    const auto uvAt = [&](Vec2 point) { return uv.min + uv.Size() * (point - area.min) / area.Size(); };
    DrawQuad(texture, CornersOf(part), CornersOf({uvAt(part.min), uvAt(part.max)}), color);
}

void Painter::DrawQuad(const TexturePtr& texture, const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs,
                       Color color) {
    Emit(corners, uvs, color, 0, 0, texture);
}

void Painter::DrawGlyph(const Rect& area, const Rect& uv, Color color, float edge, float softness) {
    Emit(CornersOf(area), CornersOf(uv), color, edge, softness, nullptr);
}

void Painter::Emit(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color color, float edge,
                   float softness, const TexturePtr& texture) {
    const std::array bytes{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a * _context.alpha)};
    // An alpha that rounds to 0 draws nothing, but a quad for the stencil counts by its shape and
    // is kept.
    if (bytes[3] == 0 && _context.stencil != Stencil::Write)
        return;
    // The batch must be found before the vertices are added, because a new batch takes its first
    // quad from the current vertex count.
    ++BatchFor(texture).quadCount;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec3 world = _transform[0] * corners[i].x + _transform[1] * corners[i].y + _transform[3];
        const Vec2 position = _context.viewpoint ? _context.viewpoint->WorldToScreenPoint(world) : world;
        _list.vertices.push_back({position, uvs[i], bytes, edge, softness});
    }
}

UiBatch& Painter::BatchFor(const TexturePtr& texture) {
    if (!_list.batches.empty()) {
        UiBatch& last = _list.batches.back();
        // Glyphs come without a texture and fit any batch, and a batch of glyphs takes on the
        // first texture that joins it. A glyph, sprite A and another glyph share one batch; a
        // sprite with a different texture starts the next. Only the last batch is tried, which
        // preserves the paint order.
        const bool sharesTexture = !texture || !last.texture || last.texture == texture;
        if (sharesTexture && last.clip == _context.clip && last.stencil == _context.stencil &&
            last.dissolve == _dissolve) {
            if (!last.texture)
                last.texture = texture;
            return last;
        }
    }
    _list.batches.push_back({texture, _context.clip, _context.stencil, _dissolve, SizeOf(_list.vertices) / 4, 0});
    return _list.batches.back();
}

} // namespace vm
