/*
 * Turns a sprite's alpha into a soft white silhouette. The blur works on opacity alone, as floats,
 * on a copy that may be halved first; the result is then resampled to the source picture's size
 * and written as white pixels. Showing an outline rasterises and blurs at once with the settings
 * of that moment, so a setting changed later has no effect until an outline is shown again. The
 * sprite made from it keeps the blurred pixels and resamples them when another size is wanted.
 */
#include "engine/ui/image_effects.h"

#include "base/collections.h"
#include "engine/assets/catalogue.h"

#include <cmath>

namespace vm {
namespace {

/// Past this many samples on each side a wider blur only costs more.
constexpr int MaxBlurReach = 64;

/// Bilinear, with the edges repeated.
float Sample(const std::vector<float>& values, int width, int height, float x, float y) {
    const auto at = [&](int px, int py) {
        return values[static_cast<std::size_t>(std::clamp(py, 0, height - 1)) * width + std::clamp(px, 0, width - 1)];
    };
    // Floor, not a plain cast, keeps the weights right left of zero: x = -0.25 gives column -1 and
    // tx = 0.75, and both columns then clamp to 0.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float tx = x - fx;
    const float ty = y - fy;
    return (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) +
           (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
}

std::vector<float> BlurPass(const std::vector<float>& values, int width, int height, Vec2 direction,
                            const std::vector<float>& weights, float step) {
    // The weights hold half of a symmetric kernel, centre first, so three weights with a step of 4
    // sample at -8, -4, 0, 4 and 8.
    const int reach = SizeOf(weights) - 1;
    std::vector<float> result(values.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                const Vec2 at = Vec2(x, y) + direction * (static_cast<float>(k) * step);
                sum += weights[static_cast<std::size_t>(std::abs(k))] * Sample(values, width, height, at.x, at.y);
            }
            result[static_cast<std::size_t>(y) * width + x] = sum;
        }
    return result;
}

Bitmap Silhouette(const std::vector<float>& alpha, int width, int height, Vec2i size, float multiplyValue) {
    Bitmap result(size.x, size.y);
    const Vec2 scale = Vec2(width, height) / Vec2(size);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            // Maps pixel centres to pixel centres: from 2 pixels to 4, pixel 0 reads at -0.25 and
            // pixel 1 at 0.25. Without the halves the picture would shift.
            const Vec2 at = (Vec2(x, y) + 0.5f) * scale - 0.5f;
            const float opacity = Clamp01(Sample(alpha, width, height, at.x, at.y) * multiplyValue);
            std::uint8_t* pixel = result.At(x, y);
            pixel[0] = pixel[1] = pixel[2] = 255;
            // Opacity was clamped to 1, so rounding by adding a half still ends at 255 at most,
            // even with a large multiplier.
            pixel[3] = static_cast<std::uint8_t>(opacity * 255 + 0.5f);
        }
    return result;
}

} // namespace

Bitmap OutlineImage::Blur(const Bitmap& picture, float sigma, float scaleOffset, float multiplyValue, int downsample,
                          bool fixClampBorders) {
    if (picture.width <= 0 || picture.height <= 0)
        return picture;
    Bitmap working = picture;
    // Stops once either side is down to one pixel. Sigma and the step count in halved pixels, so
    // each halving about doubles the blur's reach in the final picture.
    for (int i = 0; i < downsample && working.width > 1 && working.height > 1; ++i)
        working = working.Halved();
    const int border = fixClampBorders ? 1 : 0;
    const int width = working.width + 2 * border;
    const int height = working.height + 2 * border;
    std::vector<float> alpha(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < working.height; ++y)
        for (int x = 0; x < working.width; ++x)
            alpha[static_cast<std::size_t>(y + border) * width + x + border] = working.At(x, y)[3] / 255.0f;

    if (sigma > 0) {
        const float step = scaleOffset > 0 ? scaleOffset : 1;
        // Three sigmas take in nearly all of the bell curve. With sigma 10 and step 4 the reach is
        // ceil(7.5) = 8, so 17 samples per pixel in each pass.
        const int reach = std::min(static_cast<int>(std::ceil(3 * sigma / step)), MaxBlurReach);
        std::vector<float> weights(static_cast<std::size_t>(reach) + 1);
        float total = 0;
        for (int k = 0; k <= reach; ++k) {
            const float distance = static_cast<float>(k) * step;
            weights[static_cast<std::size_t>(k)] = std::exp(-distance * distance / (2 * sigma * sigma));
            // Side weights count twice because they serve both sides; after the division the whole
            // kernel sums to 1 and an evenly opaque area keeps its opacity.
            total += weights[static_cast<std::size_t>(k)] * (k == 0 ? 1 : 2);
        }
        for (float& weight : weights)
            weight /= total;
        // A Gaussian splits into two passes along the axes: 17 + 17 samples per pixel instead of
        // 17 * 17.
        alpha = BlurPass(alpha, width, height, {1, 0}, weights, step);
        alpha = BlurPass(alpha, width, height, {0, 1}, weights, step);
    }
    return Silhouette(alpha, width, height, {picture.width, picture.height}, multiplyValue);
}

void OutlineImage::ShowOutlineOf(SpritePtr source) {
    _source = std::move(source);
    if (!_source)
        return SetSprite(nullptr);
    SolidWithoutSprite = false;
    const Bitmap blurred = Blur(_source->Rasterise(), Sigma, ScaleOffset, MultiplyValue, Downsample, FixClampBorders);
    const Vec2i pixels(blurred.width, blurred.height);
    SetSprite(std::make_shared<const Sprite>(_source->Name() + " outline", _source->Size(), Vec4(0), pixels,
                                             [blurred, pixels](Vec2i wanted) {
                                                 // At its own size the stored picture is returned as
                                                 // it is. For other sizes its alpha is read back with
                                                 // a multiplier of 1, since the strength was already
                                                 // applied in the blur.
                                                 if (wanted == pixels)
                                                     return blurred;
                                                 std::vector<float> alpha(blurred.pixels.size() / 4);
                                                 for (std::size_t i = 0; i < alpha.size(); ++i)
                                                     alpha[i] = blurred.pixels[i * 4 + 3] / 255.0f;
                                                 return Silhouette(alpha, pixels.x, pixels.y, wanted, 1);
                                             }));
}

void OutlineImage::ShowOutlineOfKey(std::string_view key) {
    ShowOutlineOf(Catalogue::Get<Sprite>(key));
}

void OutlineImage::OnDestroyed() {
    _source.reset();
}

// Runs once: the threshold goes to the image found at this moment, and an image added to the node
// later gets nothing from here.
void AlphaHit::OnStart() {
    if (auto* image = GetNode().Get<Image>())
        image->AlphaHitThreshold = 1;
    RemoveFromNode();
}

} // namespace vm
