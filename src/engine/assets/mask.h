#pragma once

#include "engine/assets/texture.h"

namespace vm {

/// How much of each pixel a shape covers, from 0 to 1, top row first.
class Mask {
public:
    explicit Mask(Vec2i size) : _size(size), _values(static_cast<std::size_t>(size.x) * size.y) {}
    /// The picture's opacity.
    explicit Mask(const Bitmap& picture);

    float& At(int x, int y) { return _values[static_cast<std::size_t>(y) * _size.x + x]; }
    /// Zero outside the picture.
    float Sample(int x, int y) const {
        return x < 0 || y < 0 || x >= _size.x || y >= _size.y ? 0 : _values[static_cast<std::size_t>(y) * _size.x + x];
    }

    Mask Blurred(float radius) const;
    Mask Grown(float distance) const;
    Mask Inverted() const;
    /// The box around what is covered, with y down.
    Rect Extent() const;

private:
    Vec2i _size;
    std::vector<float> _values;
};

} // namespace vm
