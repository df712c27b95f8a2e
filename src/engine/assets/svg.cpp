/*
 * Draws SVG text into premultiplied bitmaps through SDL_image, and builds on that the sprites of
 * SVG files and the lookup of glyph outlines. Neither the SVG root nor the glyph file is really
 * parsed: Between cuts out what stands between two markers, and the other readers are made of such
 * cuts. A sprite keeps the text of its file and is rasterised from it when its painter runs.
 */
#include "engine/assets/svg.h"

#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"
#include "engine/assets/paint_cache.h"

#include <SDL_image.h>

#include <cstring>
#include <unordered_map>

namespace vm {
namespace {

constexpr float LargestSide = 4096;

// Empty if the opening is missing, but the whole rest if only the closing is. The result points
// into `text` and must not outlive it.
std::string_view Between(std::string_view text, std::string_view opening, std::string_view closing) {
    const std::size_t start = text.find(opening);
    if (start == std::string_view::npos)
        return {};
    text.remove_prefix(start + opening.size());
    return text.substr(0, text.find(closing));
}

std::vector<float> RootNumbers(std::string_view svg, std::string_view attribute) {
    // Only the root tag is searched, so the width of some inner element is not taken for the
    // picture's. Line breaks become spaces because the attribute is sought with a space before it,
    // which in turn keeps "stroke-width" from passing for "width".
    const std::string root = ReplaceAll(Between(svg, "<svg", ">"), "\n", " ");
    std::vector<float> numbers;
    // "192px" reads as 192 and a word that is no number as 0, so the count of words is kept for
    // the callers that check it.
    for (const std::string& word : SplitWords(Between(root, fmt::format(" {}=\"", attribute), "\"")))
        numbers.push_back(TryParseFloat(Trim(word, "px,")).value_or(0));
    return numbers;
}

Vec2 SvgSize(std::string_view svg) {
    const std::vector<float> width = RootNumbers(svg, "width");
    const std::vector<float> height = RootNumbers(svg, "height");
    if (width.size() == 1 && height.size() == 1)
        return {width[0], height[0]};
    // The third and fourth numbers are the width and height. With no usable box either, the size
    // is 0, which LoadSvgSprite refuses.
    const std::vector<float> box = RootNumbers(svg, "viewBox");
    return box.size() == 4 ? Vec2(box[2], box[3]) : Vec2(0);
}

Bitmap Resampled(const Bitmap& source, Vec2i size) {
    Bitmap result(size.x, size.y);
    const Vec2i last(source.width - 1, source.height - 1);
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            // Maps pixel centres onto pixel centres. From 2 columns to 4, column 1 lies at 1.5 * 2
            // / 4 - 0.5 = 0.25; column 0 would be at -0.25 and is held at 0, and the neighbour of
            // the last column is that column itself.
            const Vec2 place = glm::max((Vec2(x, y) + 0.5f) * Vec2(last + 1) / Vec2(size) - 0.5f, 0.f);
            const Vec2i a(place);
            const Vec2i b = glm::min(a + 1, last);
            const Vec2 t = place - Vec2(a);
            for (int c = 0; c < 4; ++c) {
                const float upper = Lerp<float>(source.At(a.x, a.y)[c], source.At(b.x, a.y)[c], t.x);
                const float lower = Lerp<float>(source.At(a.x, b.y)[c], source.At(b.x, b.y)[c], t.x);
                result.At(x, y)[c] = static_cast<std::uint8_t>(Lerp(upper, lower, t.y) + 0.5f);
            }
        }
    }
    return result;
}

/// Where each glyph lies in the package's one file. Parsing its six megabytes as JSON would be felt at start-up, and
/// the pinned file has a fixed layout.
class GlyphIndex {
public:
    GlyphIndex() {
        const Path file = Paths::ThirdParty() / "game-icons/icons.json";
        _text = Require(ReadFileText(file), file.string() + " (run tools/setup.sh)");
        // A line indented by exactly two tabs starts an entry; deeper lines have another tab where
        // the quote is expected.
        constexpr std::string_view Opening = "\n\t\t\"";
        const std::string_view text = _text;
        for (std::size_t at = text.find(Opening); at != std::string_view::npos; at = text.find(Opening, at + 1))
            _entries.emplace(Between(text.substr(at), Opening, "\""), at);
    }

    std::optional<std::string> Find(std::string_view name) const {
        const auto found = _entries.find(name);
        if (found == _entries.end())
            return std::nullopt;
        // Ends at the first closing brace, which holds as long as an entry has no object inside
        // it.
        const std::string_view entry = Between(std::string_view(_text).substr(found->second), "{", "}");
        // An alias has no outline of its own and is answered with its parent's.
        if (const std::string_view parent = Between(entry, "\"parent\": \"", "\""); !parent.empty())
            return Find(parent);
        return std::string(Between(entry, " d=\\\"", "\\\""));
    }

private:
    std::string _text;
    // The keys point into `_text`, so the text must stay unchanged and the index must not be
    // copied or moved.
    std::unordered_map<std::string_view, std::size_t> _entries;
};

} // namespace

Bitmap RasteriseSvg(std::string_view svg, Vec2i pixels) {
    // Reads straight from the caller's memory without a copy.
    const std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)> source(
        SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())), SDL_RWclose);
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        IMG_LoadSizedSVG_RW(source.get(), pixels.x, pixels.y), SDL_FreeSurface);
    if (!surface || surface->w < 1 || surface->h < 1)
        Fail("Cannot draw an SVG picture: {}", SDL_GetError());
    Bitmap picture(surface->w, surface->h);
    for (int y = 0; y < picture.height; ++y) {
        // Rows are found by the pitch, since a surface may pad them.
        const auto* in = static_cast<const std::uint8_t*>(surface->pixels) + std::ptrdiff_t{y} * surface->pitch;
        std::uint8_t* out = picture.At(0, y);
        for (int x = 0; x < picture.width; ++x, in += 4, out += 4) {
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>((in[c] * in[3] + 127) / 255);
            out[3] = in[3];
        }
    }
    // SDL_image keeps the proportions of the drawing, so the surface can be smaller than asked for
    // on one side; resampling then stretches it to the exact size.
    return Vec2i(picture.width, picture.height) == pixels ? picture : Resampled(picture, pixels);
}

Vec2i DefaultPixels(Vec2 size) {
    // 960 by 540 is above the limit of 409600 and gets 600 by 338 pixels, while 192 by 192 keeps
    // one pixel per unit. Rounding up leaves no side without a pixel.
    return Vec2i(glm::ceil(size * (size.x * size.y > 640 * 640 ? 0.625f : 1.f)));
}

SpritePtr LoadSvgSprite(std::string name, const Path& file, std::string cacheKey) {
    std::string svg = Require(ReadFileText(file), file.string());
    const Vec2 size = SvgSize(svg);
    // Put as a negation so that a size that is not a number is refused too.
    if (!(size.x >= 1 && size.y >= 1 && size.x <= LargestSide && size.y <= LargestSide))
        Fail("{}:1: the <svg> element needs a width and a height from 1 to {}", file.string(), LargestSide);
    std::vector<float> border = RootNumbers(svg, "data-border");
    if (border.size() <= 1)
        border.resize(4, border.empty() ? 0 : +border[0]);
    if (border.size() != 4)
        Fail("{}:1: data-border should be one number or four", file.string());
    return std::make_shared<const Sprite>(
        std::move(name), size, Vec4(border[0], border[1], border[2], border[3]), DefaultPixels(size),
        [svg = std::move(svg), key = std::move(cacheKey)](Vec2i pixels) {
            // The text was moved into the painter, so the file is not read again when the sprite
            // is drawn.
            const auto paint = [&svg](Vec2i size) { return RasteriseSvg(svg, size); };
            return key.empty() ? paint(pixels) : PaintCache::Paint(key, pixels, paint);
        });
}

std::optional<std::string> FindGlyphPath(std::string_view name) {
    // Built on the first lookup and kept from then on, so a run that uses no glyph does not read
    // the file.
    static const GlyphIndex index;
    return index.Find(name);
}

} // namespace vm
