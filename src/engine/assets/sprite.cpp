/*
 * Gives sprites their place in a texture and paints them on demand. The first call for the texture
 * or its coordinates runs Place, which reserves room through one packer shared by all sprites and
 * queues the painting on the texture. Hit tests do not use the texture: AlphaAt paints a bitmap of
 * its own and keeps it.
 */
#include "engine/assets/sprite.h"

#include "engine/assets/catalogue.h"

#include <cstring>

namespace vm {
namespace {

constexpr int PageSize = 2048;
// Anything larger on either axis gets a texture to itself. This also guarantees that a shared
// sprite fits on an empty page.
constexpr int LargestShared = 640;
/// Keeps neighbours apart down to the smallest mipmap, a quarter of the size.
constexpr int Margin = 4;

/// Hands out room in shared pages, shelf by shelf. A page lives as long as one of its sprites.
class AtlasPacker {
public:
    std::pair<TexturePtr, Vec2i> Reserve(Vec2i size) {
        if (size.x > LargestShared || size.y > LargestShared)
            return {std::make_shared<Texture>(size), {0, 0}};
        // The packer holds the page weakly. Once its last owner is gone the shelves mean nothing,
        // so a new page starts and they are cleared.
        TexturePtr page = _page.lock();
        Shelf* shelf = page ? FindShelf(size) : nullptr;
        if (!shelf) {
            _page = page = std::make_shared<Texture>(Vec2i(PageSize));
            _shelves.clear();
            shelf = FindShelf(size);
        }
        // The old `used` becomes the x position while the shelf moves on by the width.
        return {page, {std::exchange(shelf->used, shelf->used + size.x), shelf->top}};
    }

private:
    struct Shelf {
        int top;
        int height;
        int used;
    };

    // A shelf takes sprites from two thirds of its height up to all of it, to waste little room:
    // one of 60 accepts 40 but not 39. Otherwise a new shelf opens below the last, or null says
    // the page is full.
    Shelf* FindShelf(Vec2i size) {
        for (Shelf& shelf : _shelves)
            if (size.y <= shelf.height && size.y * 3 >= shelf.height * 2 && shelf.used + size.x <= PageSize)
                return &shelf;
        const int top = _shelves.empty() ? 0 : _shelves.back().top + _shelves.back().height;
        return top + size.y > PageSize ? nullptr : &_shelves.emplace_back(Shelf{top, size.y, 0});
    }

    std::weak_ptr<Texture> _page;
    std::vector<Shelf> _shelves;
};

/// Repeats the edge pixels outwards, so that filtering at the edge finds the same colour.
Bitmap WithMargin(const Bitmap& picture, Vec2i size) {
    Bitmap padded(size.x, size.y);
    for (int y = 0; y < size.y; ++y) {
        // Clamping sends each position outside the picture to its nearest edge pixel, including
        // the extra room from rounding.
        const int row = Clamp(y - Margin, 0, picture.height - 1);
        for (int x = 0; x < size.x; ++x)
            std::memcpy(padded.At(x, y), picture.At(Clamp(x - Margin, 0, picture.width - 1), row), 4);
    }
    return padded;
}

} // namespace

// At least one pixel per axis, as the clamping in WithMargin and AlphaAt needs a last pixel to
// land on.
Sprite::Sprite(std::string name, Vec2 size, Vec4 border, Vec2i pixels, Painter painter)
    : _name(std::move(name)), _size(size), _border(border), _pixels(glm::max(pixels, 1)), _painter(std::move(painter)) {
}

Sprite::Sprite(TexturePtr texture)
    : _size(texture->Size()), _pixels(texture->Size()), _texture(std::move(texture)), _uv{{0, 0}, {1, 1}} {}

SpritePtr Sprite::White() {
    static const SpritePtr white = std::make_shared<const Sprite>("white", Vec2(8), Vec4(0), Vec2i(8), [](Vec2i size) {
        Bitmap picture(size.x, size.y);
        std::ranges::fill(picture.pixels, 255);
        return picture;
    });
    return white;
}

const TexturePtr& Sprite::GetTexture() const {
    if (!_texture)
        Place();
    return _texture;
}

const Rect& Sprite::Uv() const {
    if (!_texture)
        Place();
    return _uv;
}

// Goes by the size of the texture and does not place the sprite, so it is false until something
// has asked for the texture.
bool Sprite::IsInSharedPage() const {
    return _texture && _texture->Size() == Vec2i(PageSize);
}

void Sprite::Place() const {
    static AtlasPacker packer;
    // Adds a margin on both sides and rounds up to a multiple of it: 10 pixels need 18 and get 20.
    // Corners thus stay aligned in the smaller mipmaps.
    const Vec2i room = (_pixels + 3 * Margin - 1) / Margin * Margin;
    const auto [texture, corner] = packer.Reserve(room);
    _texture = texture;
    // The job copies the painter and sizes, so it can run after the sprite is gone.
    _texture->pending.push_back(
        {corner, [painter = _painter, pixels = _pixels, room] { return WithMargin(painter(pixels), room); }});
    const Vec2 topLeft = Vec2(corner + Margin) / Vec2(texture->Size());
    const Vec2 bottomRight = Vec2(corner + Margin + _pixels) / Vec2(texture->Size());
    // The first corner takes the larger v, the picture's lower edge, because bitmap rows run
    // downwards.
    _uv = {{topLeft.x, bottomRight.y}, {bottomRight.x, topLeft.y}};
}

Bitmap Sprite::Rasterise() const {
    return Rasterise(_pixels);
}

Bitmap Sprite::Rasterise(Vec2i pixels) const {
    return _painter ? _painter(pixels) : Bitmap(pixels.x, pixels.y);
}

// A sprite without a painter counts as solid everywhere.
float Sprite::AlphaAt(Vec2 point) const {
    if (!_painter)
        return 1;
    if (_hitMask.pixels.empty())
        _hitMask = Rasterise();
    // The point's y runs upwards, so 1 is row 0. A coordinate of exactly 1 would land one past the
    // end, hence the limit.
    const Vec2i pixel = glm::min(Vec2i(Vec2(Clamp01(point.x), Clamp01(1 - point.y)) * Vec2(_pixels)), _pixels - 1);
    return _hitMask.Pixel(pixel.x, pixel.y).a;
}

// The parts of an atlas are catalogue entries of their own, named `key[name]`.
SpritePtr SpriteAtlas::GetSprite(std::string_view name) const {
    return Catalogue::Find<Sprite>(fmt::format("{}[{}]", _key, name));
}

} // namespace vm
