#pragma once

#include "engine/assets/texture.h"

#include <string>

namespace vm {

/// A picture with a size in canvas units. It takes a place in an atlas page when its texture is first asked for, and is
/// rasterised when that is first drawn.
class Sprite {
public:
    using Painter = std::function<Bitmap(Vec2i pixels)>;

    Sprite(std::string name, Vec2 size, Vec4 border, Vec2i pixels, Painter painter);
    /// The whole of a texture that was rendered to.
    explicit Sprite(TexturePtr texture);

    /// An opaque white square.
    static std::shared_ptr<const Sprite> White();

    /// "sword" for "Icons/all.spriteatlas[sword]" and for "Icons/sword.png".
    const std::string& Name() const { return _name; }
    Vec2 Size() const { return _size; }
    /// The nine-slice border in canvas units: left, bottom, right, top.
    Vec4 Border() const { return _border; }

    const TexturePtr& GetTexture() const;
    /// `min` is the texture coordinate of the bottom left corner and `max` that of the top right; either may be larger.
    const Rect& Uv() const;
    bool IsInSharedPage() const;

    Bitmap Rasterise() const;
    Bitmap Rasterise(Vec2i pixels) const;
    /// The opacity at a point from (0,0), bottom left, to (1,1).
    float AlphaAt(Vec2 point) const;

private:
    void Place() const;

    std::string _name;
    Vec2 _size;
    Vec4 _border{0};
    Vec2i _pixels;
    Painter _painter;
    mutable TexturePtr _texture;
    mutable Rect _uv;
    mutable Bitmap _hitMask;
};

using SpritePtr = std::shared_ptr<const Sprite>;

/// The sprites whose keys are "<key>[name]".
class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string key) : _key(std::move(key)) {}

    /// Null if the atlas has no such sprite.
    SpritePtr GetSprite(std::string_view name) const;

private:
    std::string _key;
};

} // namespace vm
