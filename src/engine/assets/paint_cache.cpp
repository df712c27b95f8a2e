/*
 * Stores painted pictures in one file and keeps an index in memory of where their pixels lie. Open
 * only notes the file; the first Paint after it builds the index through Load. Paint then looks up
 * a hash of name and size, and either reads and checks the stored pixels or paints and appends
 * them. All calls share one static state without a lock, so they must not run at the same time.
 * When the file cannot be written, painting goes on without storing.
 */
#include "engine/assets/paint_cache.h"

#include "base/crypto.h"
#include "base/log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_map>

namespace vm {
namespace {

constexpr std::string_view Magic = "VMPAINT1";
// The eight characters of Magic, then the fingerprint; a longer Magic needs a larger header.
constexpr std::size_t HeaderSize = 8 + 8;
/// Key, width, height and checksum before each picture's pixels.
constexpr std::size_t EntryHeader = 8 + 2 + 2 + 4;

struct Entry {
    // Where the pixels begin, just past the entry's own header.
    std::uintmax_t offset;
    int width;
    int height;
    std::uint32_t checksum;
};

struct CacheState {
    Path file;
    std::uint64_t fingerprint = 0;
    bool isOpen = false;
    bool isLoaded = false;
    /// False once the file could not be written, so that a full disk costs only one warning.
    bool isWritable = true;
    // Append takes this as the place of the next entry, so it must equal the file's length.
    std::uintmax_t size = 0;
    std::unordered_map<std::uint64_t, Entry> entries;
};

CacheState& State() {
    static CacheState state;
    return state;
}

// Writes the lowest byte first whatever the machine's own order: 258 in two bytes becomes 2, 1.
// Get reads the same order back.
void Put(Bytes& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t Get(const std::uint8_t* in, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= std::uint64_t{in[i]} << (8 * i);
    return value;
}

// The name's hash seeds the hash of the size, so one name at two sizes makes two entries. Two
// bytes per side go in: 300 gives 44, 1.
std::uint64_t KeyOf(std::string_view key, Vec2i pixels) {
    const std::uint64_t named = PaintCache::Hash(key);
    const std::array<std::uint8_t, 4> size{
        static_cast<std::uint8_t>(pixels.x), static_cast<std::uint8_t>(pixels.x >> 8),
        static_cast<std::uint8_t>(pixels.y), static_cast<std::uint8_t>(pixels.y >> 8)};
    return PaintCache::Hash(ByteView(size), named);
}

/// Starts the file again, with only its header.
void Restart(CacheState& state) {
    state.entries.clear();
    state.size = 0;
    Bytes header(Magic.begin(), Magic.end());
    Put(header, state.fingerprint, 8);
    try {
        std::filesystem::create_directories(state.file.parent_path());
        WriteFileDurably(state.file, header);
        // Counted only once the header is written. On failure isWritable turns false, so no entry
        // lands in a file without a header.
        state.size = header.size();
    } catch (const std::exception& error) {
        Log::Warning("The picture cache {} cannot be written: {}", state.file.string(), error.what());
        state.isWritable = false;
    }
}

/// Reads the pictures' places; a picture cut short at the end, as by a crash while it was written, is cut off.
void Load(CacheState& state) {
    // Set before reading, so that a file which cannot be read is not tried again for each picture.
    state.isLoaded = true;
    std::ifstream in(state.file, std::ios::binary);
    std::array<std::uint8_t, HeaderSize> header{};
    // A missing file, a short one, a foreign one and one of another fingerprint all end here and
    // are started again.
    if (!in || !in.read(reinterpret_cast<char*>(header.data()), header.size()) ||
        AsText(ByteView(header).first(Magic.size())) != Magic || Get(&header[Magic.size()], 8) != state.fingerprint) {
        in.close();
        Restart(state);
        return;
    }
    std::uintmax_t at = HeaderSize;
    const std::uintmax_t end = std::filesystem::file_size(state.file);
    std::array<std::uint8_t, EntryHeader> head{};
    // Goes from one entry header to the next and skips the pixels, whose checksums are left for
    // Read.
    while (at + EntryHeader <= end && in.read(reinterpret_cast<char*>(head.data()), head.size())) {
        const Entry entry{at + EntryHeader, static_cast<int>(Get(&head[8], 2)), static_cast<int>(Get(&head[10], 2)),
                          static_cast<std::uint32_t>(Get(&head[12], 4))};
        // Widened before multiplying, since sides of 65535 need 17179344900 bytes, more than an
        // int holds. A 2 by 3 picture takes 24.
        const std::uintmax_t pixels = std::uintmax_t(entry.width) * std::uintmax_t(entry.height) * 4;
        // Leaves the position at the start of the incomplete entry, which is where the file is
        // then cut.
        if (entry.offset + pixels > end)
            break;
        // The later of two entries with the same key replaces the earlier, which Paint relies on
        // after repainting a damaged picture.
        state.entries.insert_or_assign(Get(head.data(), 8), entry);
        at = entry.offset + pixels;
        in.seekg(static_cast<std::streamoff>(at));
    }
    in.close();
    if (at != end) {
        std::error_code ignored;
        std::filesystem::resize_file(state.file, at, ignored);
    }
    state.size = at;
}

// Gives nothing when the pixels are cut short or fail their checksum, and the caller then paints
// again.
std::optional<Bitmap> Read(const CacheState& state, const Entry& entry) {
    std::ifstream in(state.file, std::ios::binary);
    Bitmap picture(entry.width, entry.height);
    if (!in.seekg(static_cast<std::streamoff>(entry.offset)) ||
        !in.read(reinterpret_cast<char*>(picture.pixels.data()), static_cast<std::streamsize>(picture.pixels.size())))
        return std::nullopt;
    if (Crc32(picture.pixels) != entry.checksum)
        return std::nullopt;
    return picture;
}

// Leaves out a picture whose sides do not fit in two bytes or that would take the file past its
// limit; Paint still returns it.
void Append(CacheState& state, std::uint64_t key, const Bitmap& picture) {
    const std::uintmax_t bytes = EntryHeader + picture.pixels.size();
    if (!state.isWritable || picture.width > 0xFFFF || picture.height > 0xFFFF ||
        state.size + bytes > PaintCache::MaxBytes)
        return;
    Bytes head;
    Put(head, key, 8);
    Put(head, std::uint64_t(picture.width), 2);
    Put(head, std::uint64_t(picture.height), 2);
    const std::uint32_t checksum = Crc32(picture.pixels);
    Put(head, checksum, 4);
    // Append mode writes at the end of the file, which the offset computed below depends on.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> out(std::fopen(state.file.c_str(), "ab"), &std::fclose);
    if (!out || std::fwrite(head.data(), 1, head.size(), out.get()) != head.size() ||
        std::fwrite(picture.pixels.data(), 1, picture.pixels.size(), out.get()) != picture.pixels.size()) {
        Log::Warning("The picture cache {} cannot be written", state.file.string());
        // A partial write leaves the file longer than size says, so appending stops for good. The
        // next Load cuts the torn entry off.
        state.isWritable = false;
        return;
    }
    state.entries.insert_or_assign(key, Entry{state.size + EntryHeader, picture.width, picture.height, checksum});
    state.size += bytes;
}

} // namespace

void PaintCache::Open(Path file, std::uint64_t fingerprint) {
    // Replaces the whole state, so an index read from an earlier file is dropped and the next
    // Paint loads anew.
    State() = {.file = std::move(file), .fingerprint = fingerprint, .isOpen = true};
}

void PaintCache::Close() {
    State() = {};
}

Bitmap PaintCache::Paint(std::string_view key, Vec2i pixels, const std::function<Bitmap(Vec2i)>& paint) {
    CacheState& state = State();
    if (!state.isOpen)
        return paint(pixels);
    if (!state.isLoaded) {
        try {
            Load(state);
        } catch (const std::exception& error) {
            Log::Warning("The picture cache {} cannot be read: {}", state.file.string(), error.what());
            Restart(state);
        }
    }
    const std::uint64_t id = KeyOf(key, pixels);
    if (const auto found = state.entries.find(id); found != state.entries.end()) {
        if (std::optional<Bitmap> picture = Read(state, found->second);
            picture && Vec2i(picture->width, picture->height) == pixels)
            return *std::move(picture);
        // Damaged, or another picture under the same number: painted again, and the later copy wins.
        state.entries.erase(found);
    }
    Bitmap picture = paint(pixels);
    Append(state, id, picture);
    return picture;
}

// Zero between Open and the first Paint, because the index is not read before then.
std::size_t PaintCache::Count() {
    return State().entries.size();
}

// Passing one hash as the seed of the next equals hashing both inputs in a row. The multiplication
// wraps at 64 bits. Stored keys depend on these steps, so changing them makes existing entries
// impossible to find.
std::uint64_t PaintCache::Hash(ByteView bytes, std::uint64_t seed) {
    std::uint64_t hash = seed;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::uint64_t PaintCache::Hash(std::string_view text, std::uint64_t seed) {
    return Hash(AsBytes(text), seed);
}

std::uint64_t PaintCache::ProgramStamp() {
    std::error_code error;
    // On Linux this link leads to the running executable; where it cannot be read, the stamp is 0.
    const Path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return 0;
    const auto size = std::filesystem::file_size(program, error);
    const auto time = std::filesystem::last_write_time(program, error);
    if (error)
        return 0;
    return Hash(fmt::format("{}:{}:{}", program.string(), size, time.time_since_epoch().count()));
}

} // namespace vm
