/*
 * Reads, shrinks and saves bitmaps, converting between their premultiplied alpha and straight
 * alpha where a colour leaves them.
 */
#include "engine/assets/texture.h"

#include "base/error.h"

#include <SDL_image.h>

namespace vm {

Color Bitmap::Pixel(int x, int y) const {
    const std::uint8_t* pixel = At(x, y);
    const float alpha = pixel[3];
    // Dividing by alpha undoes the premultiplication: 64 at an alpha of 128 is a half. Clear
    // pixels have no colour to recover and would divide by zero.
    return alpha == 0 ? Color::Clear() : Color{pixel[0] / alpha, pixel[1] / alpha, pixel[2] / alpha, alpha / 255};
}

Bitmap Bitmap::Halved() const {
    // An odd last row or column is dropped, so 5 becomes 2.
    Bitmap half(width / 2, height / 2);
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            const std::uint8_t* upper = At(2 * x, 2 * y);
            const std::uint8_t* lower = At(2 * x, 2 * y + 1);
            std::uint8_t* out = half.At(x, y);
            // Averaging premultiplied values weighs each colour by its alpha; the 2 rounds to
            // nearest.
            for (int c = 0; c < 4; ++c)
                out[c] = static_cast<std::uint8_t>((upper[c] + upper[c + 4] + lower[c] + lower[c + 4] + 2) / 4);
        }
    }
    return half;
}

void Bitmap::SavePng(const Path& file) const {
    Bytes straight = pixels;
    for (std::size_t at = 0; at < straight.size(); at += 4)
        for (std::size_t c = 0; c < 3 && straight[at + 3] != 0; ++c)
            straight[at + c] = static_cast<std::uint8_t>(std::min(255, straight[at + c] * 255 / straight[at + 3]));
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    // The surface borrows the memory of `straight`, which therefore has to outlive it.
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    if (!surface || IMG_SavePNG(surface.get(), file.c_str()) != 0)
        Fail("Cannot write {}: {}", file.string(), SDL_GetError());
}

} // namespace vm
