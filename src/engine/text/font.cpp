/*
 * Turns characters into glyphs of a shared distance-field atlas in two stages. Find measures a
 * glyph's outline, reserves a rectangle for it and queues it, so that text can be laid out at
 * once; Pixels later fills the queued rectangles, from the disk cache where possible and from
 * FreeType otherwise. Both work on the one AtlasState behind State(), which has no lock, so calls
 * must not run at the same time. When no room is left, Find only sets a flag and the next Pixels
 * empties the atlas, which ends the life of the references that Find gave out.
 */
#include "engine/text/font.h"

#include "base/log.h"
#include "base/paths.h"
#include "base/text.h"
#include "engine/text/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <unordered_map>

namespace vm {
namespace {

constexpr int PixelsPerEm = GlyphAtlas::PixelsPerEm;
// 0.1875 of 64 pixels is 12: the distance in pixels that FreeType is told to draw and that Prepare
// leaves around an outline.
constexpr int Spread = static_cast<int>(GlyphAtlas::Reach * PixelsPerEm);
constexpr int Gutter = 1;
constexpr std::size_t FaceCount = 5;
constexpr std::size_t Fallback = 4;

// The first four stand in the order of the enum Font, whose value is used as the index, and the
// last is the one that Fallback points at.
constexpr std::array<const char*, FaceCount> FontFiles{"Vollkorn-Regular.ttf", "Vollkorn-Bold.ttf",
                                                       "Vollkorn-Black.ttf", "Vollkorn-Italic.ttf", "DejaVuSans.ttf"};

std::optional<Path> FindFontFile(const char* name) {
    for (const Path& folder : {Paths::Content() / "fonts", Path("/usr/share/fonts/truetype/vollkorn"),
                               Path("/usr/share/fonts/truetype/dejavu"), Path("/usr/share/fonts/TTF")})
        if (std::error_code error; std::filesystem::exists(folder / name, error))
            return folder / name;
    return std::nullopt;
}

/// A glyph that has its place in the atlas but is not drawn there yet.
struct Pending {
    FT_Face face;
    FT_UInt index;
    Vec2i corner;
    Vec2i size;
    Vec2i origin;
};

struct AtlasState {
    FT_Library library = nullptr;
    std::array<FT_Face, FaceCount> faces{};
    /// The distances drawn at earlier starts, one per face.
    std::array<std::optional<GlyphCache>, FaceCount> caches;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    std::vector<Pending> pending;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(GlyphAtlas::Side) * GlyphAtlas::Side);
    Vec2i pen{Gutter, Gutter};
    int shelfHeight = 0;
    int usedRows = 0;
    int version = 1;
    /// A glyph found no room: the atlas starts over when it is next drawn, and texts find their glyphs again.
    bool startsOver = false;

    AtlasState() {
        if (FT_Init_FreeType(&library) != 0) {
            Log::Error("The font library cannot start");
            library = nullptr;
            return;
        }
        // Both renderers, for outlines and for bitmaps, get the spread before any glyph is drawn;
        // another value would not match the margin that Prepare reserves.
        FT_Int spread = Spread;
        FT_Property_Set(library, "sdf", "spread", &spread);
        FT_Property_Set(library, "bsdf", "spread", &spread);
        for (std::size_t i = 0; i < FaceCount; ++i) {
            const auto file = FindFontFile(FontFiles[i]);
            if (!file || FT_New_Face(library, file->c_str(), 0, &faces[i]) != 0) {
                Log::Error("The font {} is missing", FontFiles[i]);
                faces[i] = nullptr;
                continue;
            }
            FT_Set_Pixel_Sizes(faces[i], 0, PixelsPerEm);
            OpenCache(i, *file);
        }
    }
    // The hash covers the whole font file, so a replaced font of the same name does not get the
    // old distances. A file that cannot be read leaves the face without a cache, and its glyphs
    // are then drawn by FreeType.
    void OpenCache(std::size_t face, const Path& file) {
        std::optional<Bytes> content;
        try {
            content = ReadFileBytes(file);
        } catch (const std::exception&) {
        }
        if (!content)
            return;
        // The library's version is part of the key too: another one may draw other distances.
        const std::uint32_t parameters = std::uint32_t(PixelsPerEm) | std::uint32_t(Spread) << 8 |
                                         std::uint32_t(FREETYPE_MAJOR) << 16 | std::uint32_t(FREETYPE_MINOR) << 24;
        const Path name = fmt::format("{}-{}-{}.glyphs", file.stem().string(), PixelsPerEm, Spread);
        caches[face].emplace(Paths::UserData() / "cache" / name, GlyphCache::HashContent(*content), parameters);
    }
    void SaveCaches() {
        for (auto& cache : caches)
            if (cache)
                cache->Save();
    }
    ~AtlasState() {
        for (FT_Face face : faces)
            if (face)
                FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    AtlasState(const AtlasState&) = delete;
    AtlasState& operator=(const AtlasState&) = delete;
};

AtlasState& State() {
    static AtlasState state;
    return state;
}

FT_Face FaceOf(Font font) {
    return State().faces[static_cast<std::size_t>(font)];
}

bool IsBlank(char32_t character) {
    return character == ' ' || character == 0xA0 || character == '\t' || character == '\n' || character == '\r' ||
           character == 0x200B;
}

// Packs rectangles in shelves from left to right, one Gutter apart. With the pen at x = 1990, a
// glyph 60 wide would end at 2051 with its gutter, past 2048, so the pen goes back to x = 1 on a
// new shelf below the tallest glyph of the last one. Null means that the glyph has no room, and
// the pen may have moved to a new shelf all the same.
std::optional<Vec2i> Reserve(Vec2i size) {
    AtlasState& state = State();
    if (state.pen.x + size.x + Gutter > GlyphAtlas::Side) {
        state.pen = {Gutter, state.pen.y + state.shelfHeight + Gutter};
        state.shelfHeight = 0;
    }
    if (state.pen.y + size.y + Gutter > GlyphAtlas::Side || size.x + 2 * Gutter > GlyphAtlas::Side)
        return std::nullopt;
    const Vec2i corner = state.pen;
    state.pen.x += size.x + Gutter;
    state.shelfHeight = std::max(state.shelfHeight, size.y);
    state.usedRows = std::max(state.usedRows, corner.y + size.y);
    return corner;
}

/// Measures the glyph from its outline and keeps room for its distances, which are drawn later.
std::optional<Glyph> Prepare(FT_Face face, FT_UInt index, char32_t character) {
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    Glyph glyph;
    // FreeType gives the advance in 64ths of a pixel: 2048 is 32 pixels, or half an em.
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f / PixelsPerEm;
    if (IsBlank(character) || slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0)
        return glyph;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // The box is rounded outwards, then widened by the spread and one more pixel. An xMin of 130
    // is 2.03 pixels, which floors to 2 and gives 2 - 12 - 1 = -11.
    const Vec2i low(FloorToInt(static_cast<float>(box.xMin) / 64) - Spread - 1,
                    FloorToInt(static_cast<float>(box.yMin) / 64) - Spread - 1);
    const Vec2i high(CeilToInt(static_cast<float>(box.xMax) / 64) + Spread + 1,
                     CeilToInt(static_cast<float>(box.yMax) / 64) + Spread + 1);
    const Vec2i size = high - low;
    const auto corner = Reserve(size);
    if (!corner) {
        if (!std::exchange(State().startsOver, true))
            Log::Info("The glyph atlas is full and starts over");
        return std::nullopt;
    }
    State().pending.push_back({face, index, *corner, size, low});
    const float side = GlyphAtlas::Side;
    glyph.bounds = {Vec2(low) / float(PixelsPerEm), Vec2(high) / float(PixelsPerEm)};
    // Rows are stored top first, so the bottom of the glyph has the larger v.
    glyph.uv = {Vec2(float(corner->x), float(corner->y + size.y)) / side,
                Vec2(float(corner->x + size.x), float(corner->y)) / side};
    return glyph;
}

std::optional<GlyphBitmap> Render(FT_Face face, FT_UInt index) {
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF) != 0)
        return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& source = slot->bitmap;
    GlyphBitmap bitmap{int(source.width), int(source.rows), slot->bitmap_left, slot->bitmap_top, {}};
    bitmap.pixels.reserve(std::size_t(bitmap.width) * std::size_t(bitmap.rows));
    for (int y = 0; y < bitmap.rows; ++y) {
        // The pitch, not the width, leads from one row to the next, so rows are copied one by one
        // to pack them.
        const std::uint8_t* row = source.buffer + std::ptrdiff_t(y) * source.pitch;
        bitmap.pixels.insert(bitmap.pixels.end(), row, row + bitmap.width);
    }
    return bitmap;
}

/// The cache of the face, if it has one.
GlyphCache* CacheOf(FT_Face face) {
    AtlasState& state = State();
    for (std::size_t i = 0; i < FaceCount; ++i)
        if (state.faces[i] == face && state.caches[i])
            return &*state.caches[i];
    return nullptr;
}

void Rasterise(const Pending& glyph) {
    GlyphCache* cache = CacheOf(glyph.face);
    std::optional<GlyphBitmap> drawn;
    const GlyphBitmap* bitmap = cache ? cache->Find(glyph.index) : nullptr;
    if (!bitmap) {
        drawn = Render(glyph.face, glyph.index);
        if (!drawn)
            return;
        bitmap = &*drawn;
    }
    // The distances' top left corner, in pixels from the top left of the room that was kept.
    const int left = bitmap->left - glyph.origin.x;
    // The bitmap's top counts upwards from the baseline while rows count downwards. With an origin
    // of -13 and a height of 70, the room's top lies at 57, so a bitmap whose top is 55 begins at
    // row 2.
    const int top = glyph.origin.y + glyph.size.y - bitmap->top;
    auto& pixels = State().pixels;
    for (int y = 0; y < bitmap->rows; ++y) {
        const int row = top + y;
        // What falls outside the reserved room is dropped, or it would write over a neighbour or
        // past the atlas.
        if (row < 0 || row >= glyph.size.y)
            continue;
        for (int x = 0; x < bitmap->width; ++x) {
            const int column = left + x;
            if (column < 0 || column >= glyph.size.x)
                continue;
            pixels[std::size_t(glyph.corner.y + row) * GlyphAtlas::Side + std::size_t(glyph.corner.x + column)] =
                bitmap->pixels[std::size_t(y) * std::size_t(bitmap->width) + std::size_t(x)];
        }
    }
    // Moved only now, because bitmap points into drawn until the copy is done.
    if (drawn && cache)
        cache->Add(glyph.index, std::move(*drawn));
}

/// The glyph of a character in the face. The book faces' default digits are old-style, whose 1 reads as a Roman I
/// ("x1" as "XI"): where a face has lining digits, those are drawn instead.
FT_UInt GlyphIndex(FT_Face face, char32_t character) {
    static constexpr std::array<const char*, 10> LiningDigits{"zero.lf", "one.lf", "two.lf",   "three.lf", "four.lf",
                                                              "five.lf", "six.lf", "seven.lf", "eight.lf", "nine.lf"};
    if (character >= U'0' && character <= U'9' && FT_HAS_GLYPH_NAMES(face))
        if (const FT_UInt lining =
                FT_Get_Name_Index(face, const_cast<FT_String*>(LiningDigits[std::size_t(character - U'0')]));
            lining != 0)
            return lining;
    return FT_Get_Char_Index(face, character);
}

} // namespace

const Glyph& GlyphAtlas::Find(Font font, char32_t character) {
    AtlasState& state = State();
    const std::uint64_t key = std::uint64_t(font) << 32 | character;
    if (const auto found = state.glyphs.find(key); found != state.glyphs.end())
        return found->second;
    const char32_t drawn = character == 0xA0 ? U' ' : character;
    // The font's own face comes first, then the fallback. Index 0 is FreeType's missing glyph, so
    // it sends the search on to the next face.
    for (FT_Face face : {FaceOf(font), state.faces[Fallback]}) {
        if (!face)
            continue;
        if (const FT_UInt index = GlyphIndex(face, drawn); index != 0 || drawn == 0)
            if (const auto glyph = Prepare(face, index, drawn))
                return state.glyphs.emplace(key, *glyph).first->second;
    }
    // A character that no font has shows as a question mark, and one that is missing too as a blank.
    static const Glyph blank{0.5f, {}, {}};
    // The question mark is not stored under the missing character's key, so a character that only
    // lacked room is looked up again and gets its picture once the atlas has started over. Asking
    // for '?' itself ends in the blank, which stops the recursion.
    return character == '?' ? blank : Find(font, '?');
}

float GlyphAtlas::Kerning(Font font, char32_t left, char32_t right) {
    FT_Face face = FaceOf(font);
    if (!face || !FT_HAS_KERNING(face))
        return 0;
    // Unscaled kerning comes in font units: -50 in a face of 1000 units per em gives -0.05. Only
    // the font's own face is asked, so a pair with a character that this face lacks gets 0.
    const FT_UInt a = GlyphIndex(face, left);
    const FT_UInt b = GlyphIndex(face, right);
    FT_Vector kerning{};
    if (a == 0 || b == 0 || FT_Get_Kerning(face, a, b, FT_KERNING_UNSCALED, &kerning) != 0)
        return 0;
    return static_cast<float>(kerning.x) / static_cast<float>(face->units_per_EM);
}

bool GlyphAtlas::HasGlyphs(std::string_view text) {
    const AtlasState& state = State();
    for (const char32_t character : DecodeUtf8(text)) {
        if (IsBlank(character) || character < 0x20)
            continue;
        const bool found = std::ranges::any_of(
            state.faces, [&](FT_Face face) { return face && FT_Get_Char_Index(face, character) != 0; });
        if (!found)
            return false;
    }
    return true;
}

std::span<const std::uint8_t> GlyphAtlas::Pixels() {
    AtlasState& state = State();
    // Starting over comes before drawing, because the queued corners belong to the old packing and
    // have to go with it. The pixels are zeroed too, or old distances would show in the margins
    // between new glyphs.
    if (std::exchange(state.startsOver, false)) {
        state.glyphs.clear();
        state.pending.clear();
        std::ranges::fill(state.pixels, std::uint8_t(0));
        state.pen = {Gutter, Gutter};
        state.shelfHeight = 0;
        state.usedRows = 0;
        ++state.version;
    }
    if (!state.pending.empty()) {
        for (const Pending& glyph : std::exchange(state.pending, {}))
            Rasterise(glyph);
        state.SaveCaches();
        ++state.version;
    }
    return state.pixels;
}

int GlyphAtlas::UsedRows() {
    return State().usedRows;
}

int GlyphAtlas::Version() {
    const AtlasState& state = State();
    // Counts the step that the next Pixels will take: at version 3 with glyphs queued this already
    // gives 4, and Pixels then raises the number to 4 and empties the queue. Starting over drops
    // the queue, so both together are still one step.
    return state.version + (state.pending.empty() && !state.startsOver ? 0 : 1);
}

} // namespace vm
