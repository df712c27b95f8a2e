/*
 * Keeps the distance bitmaps of one font in memory and in a checksummed little-endian file. The
 * constructor loads the file, Find and Add work on the map alone, and Save writes the whole file
 * again through Encode. Encode and Load have to agree byte for byte; a change to the layout needs
 * another Magic, or old files would be read in the new way. A file that Load turns down costs only
 * the drawing of its glyphs again.
 */
#include "engine/text/glyph_cache.h"

#include "base/crypto.h"
#include "base/log.h"

#include <algorithm>
#include <cstring>

namespace vm {
namespace {

constexpr std::string_view Magic = "VMGLYPH1";
constexpr std::size_t HeaderSize = 8 + 8 + 4 + 4;
// Index, width, rows, left and top: 16 bytes in front of each glyph's pixels.
constexpr std::size_t EntryHeader = 4 + 2 + 2 + 4 + 4;

void Put(Bytes& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// Reads little-endian numbers and fails, rather than reading past the end, on a short file.
struct Reader {
    ByteView data;
    std::size_t at = 0;

    std::optional<std::uint64_t> Take(int size) {
        // The position never passes the end, so this subtraction cannot wrap round.
        if (data.size() - at < std::size_t(size))
            return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= std::uint64_t(data[at + std::size_t(i)]) << (8 * i);
        at += std::size_t(size);
        return value;
    }
};

} // namespace

GlyphCache::GlyphCache(Path file, std::uint64_t fontHash, std::uint32_t parameters)
    : _file(std::move(file)), _fontHash(fontHash), _parameters(parameters) {
    Load();
}

std::uint64_t GlyphCache::HashContent(ByteView content) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t byte : content) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

const GlyphBitmap* GlyphCache::Find(std::uint32_t index) const {
    const auto found = _glyphs.find(index);
    return found == _glyphs.end() ? nullptr : &found->second;
}

void GlyphCache::Add(std::uint32_t index, GlyphBitmap bitmap) {
    // With its 16 bytes of header, an 80 by 90 bitmap counts 7216, so 1162 of that size fit under
    // MaxBytes. Width and rows have to fit the two bytes that the file gives each, and the pixel
    // count must equal their product, because Load works it out from them.
    const std::size_t size = EntryHeader + bitmap.pixels.size();
    if (_bytes + size > MaxBytes || bitmap.width > 0xFFFF || bitmap.rows > 0xFFFF ||
        bitmap.pixels.size() != std::size_t(bitmap.width) * std::size_t(bitmap.rows))
        return;
    if (!_glyphs.emplace(index, std::move(bitmap)).second)
        return;
    _bytes += size;
    _changed = true;
}

Bytes GlyphCache::Encode() const {
    Bytes out(Magic.begin(), Magic.end());
    Put(out, _fontHash, 8);
    Put(out, _parameters, 4);
    Put(out, _glyphs.size(), 4);
    // In the order of the indices, so that the same glyphs always make the same file.
    std::vector<std::uint32_t> indices;
    for (const auto& entry : _glyphs)
        indices.push_back(entry.first);
    std::ranges::sort(indices);
    for (const std::uint32_t index : indices) {
        const GlyphBitmap& bitmap = _glyphs.at(index);
        Put(out, index, 4);
        Put(out, std::uint64_t(bitmap.width), 2);
        Put(out, std::uint64_t(bitmap.rows), 2);
        // A negative offset is written as its 32-bit pattern: -10 becomes 0xFFFFFFF6, and the cast
        // to int32 in Load makes it -10 again.
        Put(out, std::uint64_t(std::uint32_t(bitmap.left)), 4);
        Put(out, std::uint64_t(std::uint32_t(bitmap.top)), 4);
        out.insert(out.end(), bitmap.pixels.begin(), bitmap.pixels.end());
    }
    Put(out, Crc32(out), 4);
    return out;
}

void GlyphCache::Load() {
    std::optional<Bytes> content;
    try {
        content = ReadFileBytes(_file);
    } catch (const std::exception& error) {
        Log::Warning("The glyph cache {} cannot be read: {}", _file.string(), error.what());
    }
    if (!content)
        return;
    // Empties what was read so far, and marks the cache as changed so that the next Save replaces
    // the file even if no glyph was added.
    const auto rejected = [&](std::string_view why) {
        Log::Info("The glyph cache {} is ignored: {}", _file.string(), why);
        _glyphs.clear();
        _bytes = 0;
        _changed = true;
    };
    const ByteView data = *content;
    if (data.size() < HeaderSize + 4 || AsText(data.first(Magic.size())) != Magic)
        return rejected("not a glyph cache");
    const ByteView body = data.first(data.size() - 4);
    Reader tail{data, data.size() - 4};
    if (tail.Take(4) != Crc32(body))
        return rejected("damaged");
    Reader reader{body, Magic.size()};
    if (reader.Take(8) != _fontHash || reader.Take(4) != _parameters)
        return rejected("made for another font or size");
    const auto count = reader.Take(4);
    for (std::uint64_t i = 0; count && i < *count; ++i) {
        const auto index = reader.Take(4);
        const auto width = reader.Take(2);
        const auto rows = reader.Take(2);
        const auto left = reader.Take(4);
        const auto top = reader.Take(4);
        // The top is read last and is as long as any field before it, so if an earlier Take found
        // too few bytes, this one does too.
        if (!top)
            return rejected("cut short");
        const std::size_t size = std::size_t(*width) * std::size_t(*rows);
        if (body.size() - reader.at < size)
            return rejected("cut short");
        GlyphBitmap bitmap{
            int(*width), int(*rows), int(std::int32_t(std::uint32_t(*left))), int(std::int32_t(std::uint32_t(*top))),
            Bytes(body.begin() + std::ptrdiff_t(reader.at), body.begin() + std::ptrdiff_t(reader.at + size))};
        reader.at += size;
        _bytes += EntryHeader + size;
        _glyphs.emplace(std::uint32_t(*index), std::move(bitmap));
    }
    if (reader.at != body.size())
        return rejected("has trailing bytes");
}

void GlyphCache::Save() {
    if (!_changed)
        return;
    // Cleared before the write, so a write that fails is not repeated at each Save but waits for
    // the next new glyph.
    _changed = false;
    try {
        WriteFileDurably(_file, Encode());
    } catch (const std::exception& error) {
        Log::Warning("The glyph cache {} cannot be written: {}", _file.string(), error.what());
    }
}

} // namespace vm
