#pragma once

#include "base/files.h"
#include "engine/assets/texture.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace vm {

/// The pictures that recipes and SVG files paint, kept in one file in the data folder so that a later start need not
/// paint them again. The file holds only what the same content and the same program painted (its fingerprint), each
/// picture carries a checksum, and a picture is read only when it is asked for. New pictures are appended as they are
/// painted, so nothing waits in memory to be written.
class PaintCache {
public:
    /// Past this the file takes no more pictures.
    static constexpr std::uintmax_t MaxBytes = std::uintmax_t{128} << 20;

    /// Pictures are kept in the file from now on for content and a program of that fingerprint. The file is read when
    /// a picture is first asked for; one of another fingerprint is started again.
    static void Open(Path file, std::uint64_t fingerprint);
    /// Forgets the file; pictures are painted afresh until the next Open.
    static void Close();
    /// The picture of that key at that size, from the file, or else painted now and added to it.
    static Bitmap Paint(std::string_view key, Vec2i pixels, const std::function<Bitmap(Vec2i)>& paint);
    /// How many pictures the file holds.
    static std::size_t Count();

    static std::uint64_t Hash(ByteView bytes, std::uint64_t seed = Seed);
    static std::uint64_t Hash(std::string_view text, std::uint64_t seed = Seed);
    /// Tells this build of the program from any other: its file's size and time.
    static std::uint64_t ProgramStamp();

    static constexpr std::uint64_t Seed = 14695981039346656037ull;
};

} // namespace vm
