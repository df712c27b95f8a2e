#pragma once

#include "base/files.h"

#include <optional>
#include <unordered_map>

namespace vm {

/// One glyph's distances as the font library drew them, rows top first and packed.
struct GlyphBitmap {
    int width = 0;
    int rows = 0;
    /// The bitmap's top left corner from the pen, up positive, in pixels.
    int left = 0;
    int top = 0;
    Bytes pixels;

    bool operator==(const GlyphBitmap&) const = default;
};

/// The distances of one font file's glyphs at one size and spread, kept on disk so that a start need not draw them
/// again. The file is trusted only when its font, parameters and checksum match; anything else is ignored and written
/// anew.
class GlyphCache {
public:
    /// Past this a file takes no more glyphs, so that it stays small.
    static constexpr std::size_t MaxBytes = std::size_t(8) << 20;

    /// `key` names the font file, size and spread; `fontHash` is of the font's content.
    GlyphCache(Path file, std::uint64_t fontHash, std::uint32_t parameters);

    const GlyphBitmap* Find(std::uint32_t index) const;
    void Add(std::uint32_t index, GlyphBitmap bitmap);
    /// Writes the file if glyphs were added since it was read or written. Failures are logged, not thrown.
    void Save();
    std::size_t Count() const { return _glyphs.size(); }

    static std::uint64_t HashContent(ByteView content);

private:
    void Load();
    Bytes Encode() const;

    Path _file;
    std::uint64_t _fontHash;
    std::uint32_t _parameters;
    std::unordered_map<std::uint32_t, GlyphBitmap> _glyphs;
    std::size_t _bytes = 0;
    bool _changed = false;
};

} // namespace vm
