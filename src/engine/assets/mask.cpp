/*
 * Derives new coverage masks from a picture's opacity: blurred, grown or inverted ones, and the
 * box around the shape. Each operation fills a mask of its own and leaves the one it is called on
 * unchanged. At checks no bounds, so the loops must keep their coordinates inside.
 */
#include "engine/assets/mask.h"

#include <algorithm>

namespace vm {

Mask::Mask(const Bitmap& picture) : Mask(Vec2i(picture.width, picture.height)) {
    // Each pixel takes four bytes and the fourth is its opacity: 51 becomes 0.2.
    for (std::size_t i = 0; i < _values.size(); ++i)
        _values[i] = static_cast<float>(picture.pixels[i * 4 + 3]) / 255;
}

Mask Mask::Blurred(float radius) const {
    // Two box blurs each way come close to a bell curve. Each pass also transposes, so one loop serves both ways.
    const int reach = Clamp(RoundToInt(radius / 2), 1, 512);
    // A radius of 6 gives a reach of 3, a window of 7 pixels and a weight of 1/7. Radius 0 still
    // has a reach of 1.
    const float weight = 1.f / static_cast<float>(2 * reach + 1);
    Mask source = *this;
    // The number of passes must stay even, or the result comes out transposed.
    for (int pass = 0; pass < 4; ++pass) {
        Mask target(Vec2i(source._size.y, source._size.x));
        const int last = source._size.x - 1;
        for (int y = 0; y < source._size.y; ++y) {
            const float* row = &source.At(0, y);
            // A running sum: each step adds the pixel entering the window and drops the one
            // leaving, so the cost per pixel does not grow with the reach. Past the edges the
            // border pixel repeats.
            float sum = 0;
            for (int x = -reach; x < reach; ++x)
                sum += row[Clamp(x, 0, last)];
            for (int x = 0; x <= last; ++x) {
                sum += row[std::min(x + reach, last)];
                target.At(y, x) = sum * weight;
                sum -= row[std::max(x - reach, 0)];
            }
        }
        source = std::move(target);
    }
    return source;
}

Mask Mask::Grown(float distance) const {
    // A chamfer distance transform; the knight's moves keep corners round.
    struct Step {
        int x, y;
        float length;
    };
    static constexpr Step Steps[] = {{-1, 0, 1},       {0, -1, 1},      {-1, -1, 1.414f}, {1, -1, 1.414f},
                                     {-2, -1, 2.236f}, {2, -1, 2.236f}, {-1, -2, 2.236f}, {1, -2, 2.236f}};
    Mask result(_size);
    // Full cover starts at distance 0, cover 0.4 at 0.6, and nearly empty pixels start far away.
    std::ranges::transform(_values, result._values.begin(),
                           [](float cover) { return cover > 0.05f ? 1 - cover : 1e6f; });
    // The first sweep carries distances down and right, the second, with mirrored steps, up and
    // left.
    for (const int way : {1, -1}) {
        for (int y = way > 0 ? 0 : _size.y - 1; y >= 0 && y < _size.y; y += way) {
            for (int x = way > 0 ? 0 : _size.x - 1; x >= 0 && x < _size.x; x += way) {
                float& nearest = result.At(x, y);
                for (const Step& step : Steps) {
                    const int fromX = x + step.x * way;
                    const int fromY = y + step.y * way;
                    if (fromX >= 0 && fromY >= 0 && fromX < _size.x && fromY < _size.y)
                        nearest = std::min(nearest, result.At(fromX, fromY) + step.length);
                }
            }
        }
    }
    // With a distance of 3, a value of 3 gives 1, 3.5 gives 0.5 and 4 gives 0.
    for (float& value : result._values)
        value = Clamp01(distance + 1 - value);
    return result;
}

Mask Mask::Inverted() const {
    Mask result = *this;
    for (float& value : result._values)
        value = 1 - value;
    return result;
}

// If nothing is covered, min stays at the size and max at 0.
Rect Mask::Extent() const {
    Rect extent{Vec2(_size), Vec2(0)};
    for (int y = 0; y < _size.y; ++y)
        for (int x = 0; x < _size.x; ++x)
            if (Sample(x, y) > 0.1f)
                extent = {glm::min(extent.min, Vec2(x, y)), glm::max(extent.max, Vec2(x + 1, y + 1))};
    return extent;
}

} // namespace vm
