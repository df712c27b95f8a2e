#pragma once

#include "engine/assets/sprite.h"
#include "engine/scene/node.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/layout.h"

namespace vm {

class Painter;

/// Something drawn in a node's rectangle.
class Graphic : public Component {
public:
    /// Whether the pointer hits it. Handlers only hear of hits on such graphics, on their node or below.
    bool RaycastTarget = false;
    /// Grows the area that is hit, to make a small control easy to press.
    float HitMargin = 0;
    std::optional<Dissolve> Dissolving;
    /// Under a sprite mask, draws only where the mask does not show its children.
    bool CutsOutOfMask = false;

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    /// Adds its quads, in the node's own space.
    virtual void Paint(Painter& painter) = 0;
    virtual bool IsHit(Vec2 localPoint) const;

protected:
    Graphic() : Component(UiRole::Graphic) {}

private:
    Color _color;
};

/// Takes hits and draws nothing.
class HitArea : public Graphic {
public:
    HitArea() { RaycastTarget = true; }

    void Paint(Painter&) override {}
};

/// A sprite, or with none a plain rectangle of its colour.
class Image : public Graphic, public ILayoutContent {
public:
    enum class Fit {
        /// Over the whole rectangle, nine-sliced if the sprite has a border.
        Stretch,
        /// Keeping its shape, inside the rectangle.
        Contain,
        /// Keeping its shape, over the whole rectangle and cropped to it.
        Cover,
        /// At its own size, and shrunk like Contain when it is larger than the rectangle.
        Natural,
    };
    /// Where a partly filled image starts. The radial ones start at the top.
    enum class FillFrom { Left, Right, Bottom, Top, Clockwise, CounterClockwise };

    Fit Fitting = Fit::Stretch;
    /// Where a fitted sprite lies when there is room to spare, from (0,0) at the bottom left.
    Vec2 Alignment{0.5f};
    /// A Natural sprite larger than the rectangle keeps its size.
    bool NeverShrink = false;
    FillFrom FillOrigin = FillFrom::Left;
    /// Scales the nine-slice border. With 0 the sprite is not sliced.
    float BorderScale = 1;
    /// With false, an image that has no sprite draws nothing.
    bool SolidWithoutSprite = true;
    /// Only points of the sprite at least this opaque are hit.
    float AlphaHitThreshold = 0;

    const SpritePtr& GetSprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite);
    /// From the catalogue, at once; throws if there is no such sprite.
    void SetSpriteByKey(std::string_view key);
    void SetNativeSize();

    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) { _fillAmount = Clamp01(amount); }

    /// Where the sprite goes, in the node's space.
    virtual Rect SpriteRect() const;
    void Paint(Painter& painter) override;
    bool IsHit(Vec2 localPoint) const override;
    float PreferredSize(Axis axis) override;

private:
    Rect FilledPart(Rect area) const;

    SpritePtr _sprite;
    float _fillAmount = 1;
};

/// A texture that was rendered to.
class RawImage : public Graphic {
public:
    const TexturePtr& GetTexture() const;
    void SetTexture(TexturePtr texture);

    void Paint(Painter& painter) override;

private:
    SpritePtr _whole;
};

} // namespace vm
