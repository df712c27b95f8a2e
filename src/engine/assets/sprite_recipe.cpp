/*
 * Turns a parsed `sprite` statement into a Sprite whose painter draws it on demand at whatever
 * pixel size is wanted. LayerReader walks the nested statements once and resolves them against
 * their enclosing frames into a tree of layers, where positions are shares of the whole picture
 * and widths are canvas units. Painting then walks that tree for one bitmap: each layer becomes a
 * form, the form a mask, and the mask is coloured pixel by pixel and blended onto what lies below.
 * The painter shares the finished tree and never changes it, so the same tree serves every size.
 */
#include "engine/assets/sprite_recipe.h"

#include "engine/assets/catalogue.h"
#include "engine/assets/mask.h"
#include "engine/assets/paint_cache.h"
#include "engine/assets/recipe.h"
#include "engine/assets/svg.h"
#include "engine/models/model.h"
#include "engine/models/portrait.h"
#include "engine/scene/prefab.h"

#include <algorithm>
#include <cstring>

namespace vm {
namespace {

/// A layer's box: its middle as a share of the picture from the centre with y up, and its size in canvas units.
struct Frame {
    Vec2 centre{0};
    Vec2 size{0};
    // Positive is clockwise on screen, which is how `rotate` counts in SVG.
    float degrees = 0;
    bool isFlipped = false;
};

// ReadFinish casts a position in its list of names to this type, so both must keep the same order.
enum class Blend { Over, Add, Multiply, Erase };

/// One shape, glyph, picture or model of a sprite, with its finish. Widths are in canvas units.
struct Layer {
    Frame frame;
    // ReadForm fills one of `path`, `image` and `model`. PaintBody takes an empty path to mean
    // that the form brings colours of its own.
    std::string path;
    /// The side of the square that the path is drawn in; 0 if it is in canvas units around the middle.
    float pathBox = 0;
    SpritePtr image;
    std::shared_ptr<const ModelNode> model;
    PortraitView view;

    std::vector<Color> colors{Color()};
    bool isRadial = false;
    float gradientDegrees = 0;
    float line = 0, blur = 0, grain = 0, bevel = 0, opacity = 1;
    Color outline, glow, inner;
    float outlineWidth = 0, glowWidth = 0, innerWidth = 0, shadow = 0, shadowDrop = 0;
    Blend blend = Blend::Over;
    /// Painted only where this layer is.
    std::vector<Layer> inside;
};

// Starts at the right end of the top edge and runs clockwise around the middle. The radius stops
// at half the shorter side: a box of 100 by 40 has halves of 50 and 20, so a radius of 30 becomes
// 20 and the ends are half circles. The lower bound keeps the arcs from having no radius at all.
std::string RoundedRect(Vec2 half, float radius) {
    const float r = Clamp(radius, 0.01f, std::min(half.x, half.y));
    return fmt::format("M{0} {3}A{4} {4} 0 0 1 {2} {1}V{6}A{4} {4} 0 0 1 {0} {8}H{5}A{4} {4} 0 0 1 {7} {6}V{1}"
                       "A{4} {4} 0 0 1 {5} {3}Z",
                       half.x - r, r - half.y, half.x, -half.y, r, r - half.x, half.y - r, -half.x, half.y);
}

/// A polygon or star, or with `isRays` a fan of wedges, in a box of 100.
std::string StarPath(int points, float inner, bool isRays) {
    std::string path;
    // A waist below 1 puts an inner corner after each outer one: a star of 5 points and waist 0.45
    // has 10 corners, the odd ones at a radius of 22.5 instead of 50.
    const int corners = inner < 1 ? points * 2 : points;
    for (int i = 0; i < corners; ++i) {
        // Counted clockwise from straight up, so the first corner is at the top.
        const float angle = 2 * Pi * static_cast<float>(i) / static_cast<float>(corners);
        const float radius = i % 2 == 1 && !isRays ? 50 * inner : 50;
        // For rays, an even corner starts a new wedge at the middle and the odd corner after it
        // ends that wedge. With 12 points there are 24 corners 15 degrees apart, hence 12 wedges
        // with gaps as wide as themselves. A fill closes open subpaths by itself, so one Z at the
        // end is enough.
        path += isRays && i % 2 == 0 ? "M50 50L" : i == 0 ? "M" : "L";
        path += fmt::format("{:.2f} {:.2f}", 50 + radius * std::sin(angle), 50 - radius * std::cos(angle));
    }
    return path + "Z";
}

class LayerReader {
public:
    explicit LayerReader(Vec2 size) : _size(size) {}

    void Read(const Statement& parent, const Frame& outer, std::vector<Layer>& layers) const {
        for (const Statement& line : parent.children) {
            if (line.word == "group") {
                // A group leaves no layer behind: its children go into the same list, in order,
                // with the group's frame as their outer one.
                Read(line, ReadFrame(line, outer, 1, false), layers);
                continue;
            }
            Layer layer;
            ReadForm(line, outer, layer);
            ReadFinish(line, Unit(outer), layer);
            // Children are measured against the outer frame, not against this layer's own; the
            // layer only limits where they are painted.
            Read(line, outer, layer.inside);
            layers.push_back(layer);
            // The twin is reflected in the vertical line through the middle of the outer frame:
            // with that middle at 0, a layer at 0.2 gets a twin at -0.2, turned the other way. The
            // first push has to copy, as the layer is reused here.
            if (line.Flag("mirror")) {
                layer.frame = {{2 * outer.centre.x - layer.frame.centre.x, layer.frame.centre.y},
                               layer.frame.size,
                               -layer.frame.degrees,
                               !layer.frame.isFlipped};
                layers.push_back(std::move(layer));
            }
        }
    }

private:
    static float Unit(const Frame& frame) { return std::min(frame.size.x, frame.size.y); }

    /// One number for `size` is a share of the shorter side; two are shares of the width and the height.
    Frame ReadFrame(const Statement& line, const Frame& outer, float defaultSize, bool isSquare) const {
        const std::string* size = line.Find("size");
        // In an outer frame of 400 by 200, a `size` of 0.5 gives a square of 100, while "0.5,0.5"
        // gives 200 by 100. A group is not made square even by a single number.
        isSquare = size ? size->find(',') == std::string::npos && line.word != "group" : isSquare;
        Frame frame;
        frame.size = line.Pair("size", Vec2(defaultSize)) * (isSquare ? Vec2(Unit(outer)) : outer.size);
        // The inset is taken off at both ends of each side, in shares of the shorter outer side,
        // so the margin is equally wide all round.
        frame.size -= 2 * line.Number("inset", 0) * Unit(outer);
        const Vec2 offset = line.Pair("at", Vec2(0)) * outer.size * Vec2(outer.isFlipped ? -1 : 1, 1);
        const Vec2 axis(std::cos(glm::radians(outer.degrees)), std::sin(glm::radians(outer.degrees)));
        // Turns the offset clockwise with the outer frame while it is still in canvas units, and
        // only then divides by the picture's size; turning shares of a picture that is not square
        // would skew it. With the outer frame at 90 degrees, an offset to the right becomes one
        // downwards.
        frame.centre = outer.centre + Vec2(glm::dot(offset, axis), offset.y * axis.x - offset.x * axis.y) / _size;
        frame.degrees = outer.degrees + line.Number("rot", 0) * (outer.isFlipped ? -1.f : 1.f);
        // Two flips cancel out, so a flipped layer in a flipped group faces the usual way again.
        frame.isFlipped = outer.isFlipped != line.Flag("flip");
        // Written as a negation so that a size that is not a number fails as well. An inset that
        // eats up the whole side ends here too.
        if (!(frame.size.x > 0 && frame.size.y > 0 && frame.size.x < 8192 && frame.size.y < 8192))
            line.Reject("the size is out of range");
        return frame;
    }

    void ReadForm(const Statement& line, const Frame& outer, Layer& layer) const {
        const std::string& word = line.word;
        const float defaultSize = word == "glyph" ? 0.78f : word == "portrait" ? 0.86f : word == "rays" ? 2 : 1;
        // Rectangles, paths and images fill the outer frame and may be stretched; the other forms
        // are square unless `size` gives two numbers.
        layer.frame = ReadFrame(line, outer, defaultSize, word != "rect" && word != "path" && word != "image");
        layer.pathBox = 100;
        if (word == "rect") {
            // The path is made at its final size, without a box to scale from, so that the corners
            // stay round when the sides differ.
            layer.path = RoundedRect(layer.frame.size * 0.5f, line.Number("round", 0) * Unit(outer));
            layer.pathBox = 0;
        } else if (word == "circle") {
            layer.path = "M50 0A50 50 0 0 1 50 100A50 50 0 0 1 50 0Z";
        } else if (word == "polygon" || word == "star" || word == "rays") {
            const int points = line.Count("points", word == "polygon" ? 6 : word == "star" ? 5 : 12, 2, 128);
            layer.path = StarPath(points, word == "polygon" ? 1 : line.Number("waist", 0.45f), word == "rays");
        } else if (word == "path") {
            layer.path = line.Argument(0);
        } else if (word == "glyph") {
            layer.path = FindGlyphPath(line.Argument(0)).value_or("");
            // Has to agree with the box in which FindGlyphPath gives its outlines.
            layer.pathBox = 512;
            if (layer.path.empty())
                line.Reject(fmt::format("there is no glyph '{}'", line.Argument(0)));
        } else if (word == "image") {
            layer.image = Catalogue::Find<Sprite>(line.Argument(0));
            if (!layer.image)
                line.Reject(fmt::format("there is no sprite '{}'", line.Argument(0)));
        } else if (word == "portrait") {
            if (!Catalogue::Exists<Prefab>(line.Argument(0)))
                line.Reject(fmt::format("there is no model '{}'", line.Argument(0)));
            layer.model = Catalogue::GetModel(line.Argument(0));
            layer.view = {line.Text("focus"),     line.Text("clip"),        line.Number("time", 0),
                          line.Number("yaw", 25), line.Number("pitch", 12), line.Number("zoom", 1)};
        } else {
            line.Reject(fmt::format("'{}' is no layer or macro", word));
        }
    }

    /// Glyphs are embossed, outlined and shadowed unless told otherwise.
    static void ReadFinish(const Statement& line, float unit, Layer& layer) {
        if (!line.arguments.empty() && line.arguments.back().starts_with('#'))
            layer.colors = line.ToColors(line.arguments.back());
        const bool isPlain = line.Flag("plain", line.word != "glyph" && line.word != "portrait");
        // Keeps the finish of a small glyph or portrait in proportion. In a frame of 192, a glyph
        // of size 0.3 is 57.6 wide, so its unit is 74.9 and its default outline 1.3 instead of
        // 3.5. At the default glyph size of 0.78 the limit is 194.7 and changes nothing.
        unit = isPlain ? unit : std::min(unit, Unit(layer.frame) * 1.3f);
        layer.isRadial = line.Flag("radial");
        layer.gradientDegrees = line.Number("angle", 0);
        layer.line = line.Number("line", 0) * unit;
        layer.blur = line.Number("blur", 0) * unit;
        layer.grain = line.Number("grain", 0);
        layer.opacity = line.Number("alpha", 1);
        layer.bevel = line.Number("bevel", isPlain || layer.model ? 0 : 0.014f) * unit;
        layer.outline = line.ToColor(line.Text("outline", "#1d1230"));
        // Naming an outline colour is enough to get an outline on a plain layer; `width` alone
        // also works, with the default colour.
        layer.outlineWidth = line.Number("width", !isPlain || line.Find("outline") ? 0.018f : 0) * unit;
        layer.glow = line.ToColor(line.Text("glow", "#fff"));
        // `reach` is looked up only if there is a `glow`, and `depth` below only if there is an
        // `inner`.
        layer.glowWidth = line.Find("glow") ? line.Number("reach", 0.08f) * unit : 0;
        layer.inner = line.ToColor(line.Text("inner", "#000"));
        layer.innerWidth = line.Find("inner") ? line.Number("depth", 0.1f) * unit : 0;
        layer.shadow = line.Number("shadow", isPlain ? 0 : 0.45f);
        layer.shadowDrop = 0.025f * unit;
        const std::string blend = line.Text("blend", "over");
        constexpr std::array<std::string_view, 4> Names = {"over", "add", "multiply", "erase"};
        if (std::ranges::count(Names, blend) == 0)
            line.Reject("'blend' is over, add, multiply or erase");
        layer.blend = static_cast<Blend>(std::ranges::find(Names, blend) - Names.begin());
    }

    Vec2 _size;
};

/// Soft blotches from -1 to 1.
float Grain(Vec2 point) {
    const auto hash = [](Vec2i cell) {
        // Unsigned arithmetic may wrap around, which the mixing relies on. The same cell gives the
        // same value each time, so a sprite's grain does not change between paintings.
        std::uint32_t bits =
            static_cast<std::uint32_t>(cell.x) * 374761393u + static_cast<std::uint32_t>(cell.y) * 668265263u;
        bits = (bits ^ bits >> 13) * 1274126177u;
        // The upper 16 bits run from 0 to 65535, which gives -1 up to just below 1.
        return static_cast<float>(bits >> 16) / 32768 - 1;
    };
    float sum = 0;
    for (const float scale : {3.f, 11.f, 37.f}) {
        // The conversion cuts towards zero, which finds the right cell only for points that are
        // not negative; PaintBody passes no others.
        const Vec2i cell(point / scale);
        const Vec2 t = glm::smoothstep(0.f, 1.f, point / scale - Vec2(cell));
        sum += Lerp(Lerp(hash(cell), hash(cell + Vec2i(1, 0)), t.x),
                    Lerp(hash(cell + Vec2i(0, 1)), hash(cell + 1), t.x), t.y);
    }
    return sum / 3;
}

/// Paints layers one over the other.
class Painting {
public:
    Painting(Vec2 size, Vec2i pixels) : picture(pixels.x, pixels.y), _pixels(pixels), _scale(Vec2(pixels) / size) {}

    void Paint(const std::vector<Layer>& layers, const Mask* clip = nullptr) {
        for (const Layer& layer : layers)
            Paint(layer, clip);
    }

    Bitmap picture;

private:
    // Frames have y up and the bitmap has its top row first: in 100 by 100 pixels, a centre of
    // (0.25, 0.25) lies at (75, 25).
    Vec2 Centre(const Frame& frame) const { return (Vec2(0.5f) + frame.centre * Vec2(1, -1)) * Vec2(_pixels); }

    Bitmap DrawPath(const Layer& layer) const {
        const Frame& frame = layer.frame;
        const Vec2 unit = layer.pathBox > 0 ? frame.size / layer.pathBox : Vec2(1);
        // The stroke is scaled together with the path, so its width is divided by the mean scale
        // first. A box of 100 drawn 200 wide has a scale of 2, and a line of 4 canvas units is
        // written as 2. White serves for all paths, as their colour comes later from PaintBody.
        const std::string paint =
            layer.line > 0
                ? fmt::format(
                      R"(fill="none" stroke="#fff" stroke-linejoin="round" stroke-linecap="round" stroke-width="{}")",
                      2 * layer.line / (unit.x + unit.y))
                : R"(fill="#fff")";
        const Vec2 centre = Centre(frame);
        // The transforms apply from right to left: the box is centred on the origin, scaled to
        // canvas units, turned, scaled to pixels and moved into place. Turning before the scale to
        // pixels keeps the shape true when the bitmap is stretched more one way than the other.
        return RasteriseSvg(
            fmt::format(R"svg(<svg width="{}" height="{}"><path transform="translate({} {}) scale({} {}) )svg"
                        R"svg(rotate({}) scale({} {}) translate({} {})" {} d="{}"/></svg>)svg",
                        _pixels.x, _pixels.y, centre.x, centre.y, _scale.x, _scale.y, frame.degrees,
                        frame.isFlipped ? -unit.x : unit.x, unit.y, -layer.pathBox / 2, -layer.pathBox / 2, paint,
                        layer.path),
            _pixels);
    }

    Bitmap DrawImage(const Layer& layer) const {
        // Even the smallest image keeps one pixel a side.
        const Vec2i size = glm::max(Vec2i(glm::round(layer.frame.size * _scale)), 1);
        const Vec2i corner(glm::round(Centre(layer.frame) - Vec2(size) * 0.5f));
        const Bitmap image = layer.image->Rasterise(size);
        Bitmap placed(_pixels.x, _pixels.y);
        // The bounds cut off what hangs over the picture: with a corner at -5 the copy starts at
        // column 5, and with 40 columns placed at 80 of 100 it stops after 20.
        for (int y = std::max(0, -corner.y); y < std::min(size.y, _pixels.y - corner.y); ++y)
            for (int x = std::max(0, -corner.x); x < std::min(size.x, _pixels.x - corner.x); ++x)
                std::memcpy(placed.At(corner.x + x, corner.y + y),
                            image.At(layer.frame.isFlipped ? size.x - 1 - x : x, y), 4);
        return placed;
    }

    Bitmap DrawForm(const Layer& layer) const {
        if (layer.model)
            return PaintPortrait(*layer.model, layer.view, _pixels, Centre(layer.frame), layer.frame.size.x * _scale.x);
        return layer.image ? DrawImage(layer) : DrawPath(layer);
    }

    // Surround first, then body, then inner shade, then children, each over the one before.
    void Paint(const Layer& layer, const Mask* clip) {
        const Bitmap form = DrawForm(layer);
        const Mask sharp(form);
        Mask mask = layer.blur > 0 ? sharp.Blurred(layer.blur * _scale.x) : sharp;
        PaintSurround(layer, mask, clip);
        // The gradient is laid over the extent of the sharp form, so blurring a layer does not
        // stretch its colours.
        PaintBody(layer, form, mask, sharp.Extent(), clip);
        if (layer.innerWidth > 0) {
            // The blurred outside reaches about a half at the edge and falls off inwards. Doubling
            // it makes the shade full at the edge and lets it fade with depth.
            const Mask edge = mask.Inverted().Blurred(layer.innerWidth * _scale.x);
            Apply(layer, Blend::Over, mask, 0, clip,
                  [&](int x, int y) { return layer.inner.WithAlpha(layer.inner.a * Clamp01(2 * edge.Sample(x, y))); });
        }
        // Children are clipped by this layer and by everything around it, so the two masks are
        // multiplied. The layer's own opacity is not part of the mask and does not fade the
        // children.
        for (int y = 0; clip && !layer.inside.empty() && y < _pixels.y; ++y)
            for (int x = 0; x < _pixels.x; ++x)
                mask.At(x, y) *= clip->Sample(x, y);
        Paint(layer.inside, &mask);
    }

    void PaintSurround(const Layer& layer, const Mask& mask, const Mask* clip) {
        if (layer.outlineWidth <= 0 && layer.glowWidth <= 0 && layer.shadow <= 0)
            return;
        // Glow and shadow start from the outlined shape; otherwise the outline would cover their
        // inner part.
        const Mask outer = layer.outlineWidth > 0 ? mask.Grown(layer.outlineWidth * _scale.x) : mask;
        if (layer.glowWidth > 0)
            Apply(layer, Blend::Over, outer.Blurred(layer.glowWidth * _scale.x), 0, clip,
                  [&](int, int) { return layer.glow.WithAlpha(layer.glow.a * 1.5f); });
        // One length serves as both blur and offset: a unit of 192 gives 4.8, which at one pixel
        // per unit is a shift of 5 pixels down.
        if (const float drop = layer.shadowDrop * _scale.y; layer.shadow > 0)
            Apply(layer, Blend::Over, outer.Blurred(drop), RoundToInt(drop), clip,
                  [&](int, int) { return Color::Rgb(0x0c0618, layer.shadow); });
        // This is the whole grown shape and not a ring, so it shows through a translucent body.
        if (layer.outlineWidth > 0)
            Apply(layer, Blend::Over, outer, 0, clip, [&](int, int) { return layer.outline; });
    }

    void PaintBody(const Layer& layer, const Bitmap& form, const Mask& mask, const Rect& extent, const Mask* clip) {
        const float depth = layer.bevel * _scale.x;
        // Without a bevel a mask of one pixel stands in; it is not sampled, as the light below
        // tests the depth first.
        const Mask relief = depth > 0 ? mask.Blurred(depth) : Mask(Vec2i(1));
        const Vec2 way(std::sin(glm::radians(layer.gradientDegrees)), std::cos(glm::radians(layer.gradientDegrees)));
        // The projected extent is the length of the gradient, so `t` runs from 0 to 1 across the
        // shape. At 0 degrees and a height of 100, the top gives 0.5 - 50 / 100 = 0 and the bottom
        // 1. The lower bound of 1 avoids a division by zero for an empty shape.
        const Vec2 slope = way / std::max(1.f, glm::dot(glm::abs(way), extent.Size()));
        const Vec2 centre = Centre(layer.frame);
        const Vec2 radii = layer.frame.size * _scale * 0.5f;
        Apply(layer, layer.blend, mask, 0, clip, [&](int x, int y) {
            const Vec2 point = Vec2(x, y) + 0.5f;
            const float t = layer.isRadial ? glm::length((point - centre) / radii)
                                           : 0.5f + glm::dot(point - extent.Center(), slope);
            Color color = SampleStops(layer.colors, t);
            // Images and portraits are tinted by the gradient. Their opacity is already in the
            // mask, so it is set to 1 here lest it count twice.
            if (layer.path.empty())
                color = color * form.Pixel(x, y).WithAlpha(1);
            float light = layer.grain > 0 ? layer.grain * Grain(point / _scale) : 0;
            // The relief rises inwards, so upper and left edges come out light and lower and right
            // ones dark, the vertical part counting double. A wider blur has a gentler slope,
            // which the factor of depth makes up for.
            if (depth > 0)
                light += std::max(depth, 2.f) * (0.5f * (relief.Sample(x, y + 1) - relief.Sample(x, y - 1)) +
                                                 0.25f * (relief.Sample(x + 1, y) - relief.Sample(x - 1, y)));
            const Color extreme = light > 0 ? Color{1, 0.98f, 0.9f} : Color{0.1f, 0.03f, 0.15f};
            return Lerp(color, extreme, std::min(std::abs(light) * 0.7f, 0.7f)).WithAlpha(color.a);
        });
    }

    template <class ColorAt>
    void Apply(const Layer& layer, Blend blend, const Mask& mask, int drop, const Mask* clip, ColorAt colorAt) {
        for (int y = 0; y < _pixels.y; ++y) {
            for (int x = 0; x < _pixels.x; ++x) {
                // Only the mask is shifted by `drop`. The clip stays where it is, so a child's
                // shadow cannot leave its parent.
                const float cover = mask.Sample(x, y - drop) * (clip ? clip->Sample(x, y) : 1) * layer.opacity;
                // So little cover moves a byte by about half a step at most, 0.002 * 255 = 0.51,
                // and is not worth working out a colour for.
                if (cover < 0.002f)
                    continue;
                const Color color = colorAt(x, y);
                Mix(picture.At(x, y), Vec4(color.r, color.g, color.b, 1), Clamp01(color.a * cover), blend);
            }
        }
    }

    static void Mix(std::uint8_t* pixel, Vec4 color, float alpha, Blend blend) {
        // Alpha goes first, because the colours are then limited to the new alpha, as
        // premultiplied pixels require.
        for (int c = 3; c >= 0; --c) {
            const float under = pixel[c];
            const float over = color[c] * 255;
            // `color[3]` is 1, so Multiply leaves alpha as it was and paints nothing on empty
            // pixels, while Add raises alpha just as Over does. Erase pulls all four channels
            // towards 0, whatever the colour.
            const float mixed = blend == Blend::Erase          ? 0
                                : blend == Blend::Multiply     ? under * color[c]
                                : blend == Blend::Add && c < 3 ? under + over
                                                               : over;
            pixel[c] =
                static_cast<std::uint8_t>(Clamp<float>(Lerp(under, mixed, alpha) + 0.5f, 0, c < 3 ? pixel[3] : 255));
        }
    }

    Vec2i _pixels;
    Vec2 _scale;
};

} // namespace

SpritePtr ReadSpriteRecipe(std::string name, const Statement& recipe, std::string cacheKey) {
    // "960 200" would read as a square of 960 and paint every inset and corner stretched.
    if (recipe.arguments.size() > 2)
        recipe.Reject("a sprite's size is one number, or a width and height joined by a comma");
    const Vec2 size = recipe.arguments.size() > 1 ? recipe.ToPair(recipe.Argument(1)) : Vec2(192);
    if (size.x < 1 || size.y < 1 || size.x > 2560 || size.y > 2560)
        recipe.Reject("a sprite's sides are from 1 to 2560");
    std::vector<float> border = recipe.ToNumbers(recipe.Text("border", "0"));
    if (border.size() != 1 && border.size() != 4)
        recipe.Reject("'border' should be one number or four");
    // The plus passes a copy of the number and not a reference into the vector being resized.
    border.resize(4, +border[0]);
    const auto layers = std::make_shared<std::vector<Layer>>();
    LayerReader(size).Read(recipe, {.size = size}, *layers);
    // `detail` can only lower the resolution: 0.5 turns 400 by 200 into 200 by 100, and anything
    // above 1 counts as 1.
    const Vec2i pixels =
        recipe.Find("detail") ? Vec2i(size * Clamp01(recipe.Number("detail", 1))) : DefaultPixels(size);
    // Has to stay behind the last lookup of an option, in the layers as well as in the sprite
    // itself.
    recipe.RejectUnread();
    // The layers are held by a shared pointer so that copies of the painter share one tree.
    return std::make_shared<const Sprite>(std::move(name), size, Vec4(border[0], border[1], border[2], border[3]),
                                          pixels, [layers, size, key = std::move(cacheKey)](Vec2i wanted) {
                                              const auto paint = [&](Vec2i pixels) {
                                                  Painting painting(size, pixels);
                                                  painting.Paint(*layers);
                                                  // A member is not moved out by a plain return, so
                                                  // the move saves copying all the pixels.
                                                  return std::move(painting.picture);
                                              };
                                              return key.empty() ? paint(wanted)
                                                                 : PaintCache::Paint(key, wanted, paint);
                                          });
}

} // namespace vm
