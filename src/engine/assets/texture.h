#pragma once

#include "base/files.h"
#include "base/math.h"

#include <functional>
#include <memory>
#include <vector>

namespace vm {

/// RGBA pixels with premultiplied alpha, top row first.
struct Bitmap {
    int width = 0;
    int height = 0;
    Bytes pixels;

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {}

    std::uint8_t* At(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
    /// The colour with straight alpha.
    Color Pixel(int x, int y) const;
    /// Half as wide and as high.
    Bitmap Halved() const;
    void SavePng(const Path& file) const;
};

/// A picture for the graphics card. It costs nothing until it is drawn, so it can be made with no GL context.
class Texture {
public:
    /// A part of the picture that is painted when the texture is next drawn. The corner counts from the top left.
    struct Patch {
        Vec2i corner;
        std::function<Bitmap()> paint;
    };
    /// What the renderer keeps for the texture.
    struct Storage {
        virtual ~Storage() = default;
    };

    explicit Texture(Vec2i size) : _size(size) {}

    Vec2i Size() const { return _size; }

    std::vector<Patch> pending;
    std::unique_ptr<Storage> storage;

private:
    Vec2i _size;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace vm
