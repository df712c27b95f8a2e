/*
 * Turns images into quads for the Painter and decides which points of them the pointer hits. Image
 * first fits its sprite into the node's rectangle, then draws it as a pie, as nine slices or as
 * one cropped part, depending on the fill, the fitting and the border. Its alpha hit test uses the
 * same fitted rectangle as the drawing, so the two agree on where the sprite lies. RawImage wraps
 * its texture in a sprite and draws that over the whole node.
 */
#include "engine/ui/graphic.h"

#include "engine/assets/catalogue.h"
#include "engine/ui/painter.h"

namespace vm {
namespace {

void PaintSliced(Painter& painter, const Sprite& sprite, const Rect& area, float borderScale, Color color) {
    const Vec4 border = sprite.Border();
    const Vec2 low(border.x, border.y);
    const Vec2 high(border.z, border.w);
    // Where the borders do not fit they shrink alike on both axes, so that round corners stay round.
    float scale = borderScale;
    // Borders of 20 and 20 in an area 30 wide give 30 / 40 = 0.75, and that scale then holds for
    // the height too. An axis without borders is skipped, which also avoids dividing by zero.
    for (const Axis axis : {Horizontal, Vertical})
        if (low[axis] + high[axis] > 0)
            scale = std::min(scale, area.Size()[axis] / (low[axis] + high[axis]));

    const Rect& uv = sprite.Uv();
    const Vec2 uvPerUnit = uv.Size() / sprite.Size();
    const std::array cuts{area.min, area.min + low * scale, area.max - high * scale, area.max};
    // The texture is cut at the unscaled border, so a shrunken border still shows all of its
    // picture.
    const std::array uvCuts{uv.min, uv.min + low * uvPerUnit, uv.max - high * uvPerUnit, uv.max};
    for (std::size_t y = 0; y < 3; ++y)
        for (std::size_t x = 0; x < 3; ++x) {
            const Rect cell{{cuts[x].x, cuts[y].y}, {cuts[x + 1].x, cuts[y + 1].y}};
            const Rect cellUv{{uvCuts[x].x, uvCuts[y].y}, {uvCuts[x + 1].x, uvCuts[y + 1].y}};
            // The cell is both the whole and the visible part, so nothing is cropped.
            painter.DrawPart(sprite.GetTexture(), cell, cellUv, cell, color);
        }
}

void PaintPie(Painter& painter, const Sprite& sprite, const Rect& area, float amount, bool clockwise, Color color) {
    // Maps turns from the top to a point on the edge of the unit square, by dividing by the larger
    // component. Clockwise, 0 gives (0.5, 1), 0.125 the corner (1, 1) and 0.25 gives (1, 0.5).
    const auto rim = [&](float turns) {
        const Vec2 way(std::sin(turns * 2 * Pi) * (clockwise ? 1.0f : -1.0f), std::cos(turns * 2 * Pi));
        return Vec2(0.5f) + way * (0.5f / std::max(std::abs(way.x), std::abs(way.y)));
    };
    // Each quarter is one quad: the centre, and the rim at the quarter's start, corner and end.
    for (float start = 0; start < amount; start += 0.25f) {
        // The last quarter is cut short by the clamping. At amount 0.3 the second quad starts at
        // 0.25 and its other two rim points both fall on 0.3, leaving a triangle.
        const std::array points{Vec2(0.5f), rim(start), rim(std::min(amount, start + 0.125f)),
                                rim(std::min(amount, start + 0.25f))};
        std::array<Vec2, 4> corners, uvs;
        for (std::size_t i = 0; i < 4; ++i) {
            corners[i] = glm::mix(area.min, area.max, points[i]);
            uvs[i] = glm::mix(sprite.Uv().min, sprite.Uv().max, points[i]);
        }
        painter.DrawQuad(sprite.GetTexture(), corners, uvs, color);
    }
}

} // namespace

bool Graphic::IsHit(Vec2 localPoint) const {
    // Shrinking by a negative inset grows the rectangle.
    return Insets::All(-HitMargin).Shrink(GetNode().LocalRect()).Contains(localPoint);
}

void Image::SetSprite(SpritePtr sprite) {
    _sprite = std::move(sprite);
    // The sprite's size is what PreferredSize reports, so a new sprite can change the layout.
    if (GetNode().Get<LayoutElement>())
        Layout::MarkDirty(GetNode());
}

void Image::SetSpriteByKey(std::string_view key) {
    SetSprite(Catalogue::Get<Sprite>(key));
}

void Image::SetNativeSize() {
    if (_sprite)
        GetNode().SetSize(_sprite->Size());
}

float Image::PreferredSize(Axis axis) {
    return _sprite ? _sprite->Size()[axis] : 0;
}

Rect Image::SpriteRect() const {
    const Rect area = GetNode().LocalRect();
    if (!_sprite || Fitting == Fit::Stretch)
        return area;
    const Vec2 room = area.Size();
    Vec2 size = _sprite->Size();
    // Matters only to Natural, which keeps the sprite's size unless one side exceeds the room.
    const bool larger = size.x > room.x || size.y > room.y;
    if (Fitting != Fit::Natural || (larger && !NeverShrink)) {
        if (size.x * size.x + size.y * size.y > 0) {
            const float ratio = size.x / size.y;
            const float roomRatio = room.x / room.y;
            // A 200 by 100 sprite has ratio 2, and a 100 by 100 room has 1. Contain fits by width
            // and gives 100 by 50, while Cover fits by height and gives 200 by 100.
            const bool byWidth = Fitting == Fit::Cover ? ratio < roomRatio : ratio > roomRatio;
            size = byWidth ? Vec2(room.x, room.x / ratio) : Vec2(room.y * ratio, room.y);
        } else {
            size = room;
        }
    }
    // Under Cover the spare room is negative: 100 - 200 at alignment 0.5 moves the left edge by
    // -50, so the overflow is split evenly.
    return Rect::FromSize(area.min + (room - size) * Alignment, size);
}

Rect Image::FilledPart(Rect area) const {
    // The cut comes off the side opposite the origin: a width of 200 filled to 0.25 from the left
    // loses 150 at the right. Radial origins match none of these and leave the area whole.
    const Vec2 empty = area.Size() * (1 - _fillAmount);
    area.max.x -= FillOrigin == FillFrom::Left ? empty.x : 0;
    area.min.x += FillOrigin == FillFrom::Right ? empty.x : 0;
    area.max.y -= FillOrigin == FillFrom::Bottom ? empty.y : 0;
    area.min.y += FillOrigin == FillFrom::Top ? empty.y : 0;
    return area;
}

void Image::Paint(Painter& painter) {
    const Rect area = SpriteRect();
    if ((!_sprite && !SolidWithoutSprite) || area.IsEmpty() || _fillAmount <= 0)
        return;
    const Sprite& sprite = _sprite ? *_sprite : *Sprite::White();
    // Tested before slicing, so a radial fill ignores the border.
    if (FillOrigin == FillFrom::Clockwise || FillOrigin == FillFrom::CounterClockwise)
        return PaintPie(painter, sprite, area, _fillAmount, FillOrigin == FillFrom::Clockwise, GetColor());
    // The slices are laid out inside the filled part, so a partial fill keeps its end border
    // instead of cropping it.
    if (Fitting == Fit::Stretch && BorderScale > 0 && sprite.Border() != Vec4(0))
        return PaintSliced(painter, sprite, FilledPart(area), BorderScale, GetColor());
    // Cover overflows the node, so both the crop and the fill are measured on the node's rectangle
    // there.
    const Rect visible = FilledPart(Fitting == Fit::Cover ? GetNode().LocalRect() : area);
    painter.DrawPart(sprite.GetTexture(), area, sprite.Uv(), visible, GetColor());
}

bool Image::IsHit(Vec2 localPoint) const {
    // HitMargin counts only on this path. With a threshold, the point must lie on the sprite
    // itself.
    if (!_sprite || AlphaHitThreshold <= 0)
        return Graphic::IsHit(localPoint);
    const Rect area = SpriteRect();
    return area.Contains(localPoint) && _sprite->AlphaAt((localPoint - area.min) / area.Size()) >= AlphaHitThreshold;
}

const TexturePtr& RawImage::GetTexture() const {
    // Static, because the method returns a reference that has to outlive the call.
    static const TexturePtr none;
    return _whole ? _whole->GetTexture() : none;
}

void RawImage::SetTexture(TexturePtr texture) {
    _whole = texture ? std::make_shared<Sprite>(std::move(texture)) : nullptr;
}

void RawImage::Paint(Painter& painter) {
    if (_whole)
        painter.DrawSprite(*_whole, GetNode().LocalRect(), GetColor());
}

} // namespace vm
