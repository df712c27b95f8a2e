/*
 * Turns a save into the bytes of a local file and back. Encode writes a plain header, the
 * enciphered payload with its checksum, then a mark and the header's own checksum; Decode reads
 * them in the same order and throws at the first check that fails. Both need the key pair that the
 * file was written with.
 */
#include "kit/storage/save_file.h"

#include "base/crypto.h"
#include "base/paths.h"
#include "kit/secrets.h"
#include "kit/storage/binary.h"

namespace vm::kit {
namespace {

constexpr std::size_t KeySize = 32;
constexpr std::size_t IvSize = 16;

/// The payload's checksum leaves the header unguarded, so one for the header follows it, behind this mark. Readers
/// that do not know it ignore it like any other trailing bytes.
constexpr std::string_view HeaderChecksumMark = "HCRC";

void WriteHeader(BinaryWriter& writer, const FSMeta& meta) {
    writer.WriteRaw(meta.Id.ToWireBytes());
    writer.WriteText(meta.DeviceId);
    writer.WriteText(meta.SocialId);
    writer.Write(meta.Progress);
    // The current version goes out, not meta.Version: the counter and nickname below are written
    // unconditionally, and ReadHeader chooses its fields by this number.
    writer.Write(FSMeta::FS_VERSION);
    writer.Write<std::uint8_t>(meta.Flags | FSMeta::FULLY_CRYPTED);
    // A counter of 7 is stored as 8 and read back as 8; ReadHeader takes nothing off.
    writer.Write(static_cast<std::uint64_t>(meta.SaveCounter) + 1);
    writer.WriteText(meta.Nickname);
}

FSMeta ReadHeader(BinaryReader& reader) {
    FSMeta meta;
    meta.Id = Guid::FromWireBytes(reader.ReadRaw(16));
    meta.DeviceId = reader.ReadText();
    meta.SocialId = reader.ReadText();
    meta.Progress = reader.Read<std::int64_t>();
    meta.Version = reader.Read<std::uint32_t>();
    meta.Flags = reader.Read<std::uint8_t>();
    if (meta.Version >= 2)
        meta.SaveCounter = reader.Read<std::int64_t>();
    if (meta.Version >= 4)
        meta.Nickname = reader.ReadText();
    return meta;
}

void CheckCrc(BinaryReader& reader, ByteView covered) {
    if (reader.Read<std::uint32_t>() != Crc32(covered))
        Fail("[Filesystem] CRC validation error");
}

} // namespace

Crypt Crypt::Load() {
    const Bytes secret = LoadOrCreateSecret(Paths::UserData() / "save.key", KeySize + IvSize);
    return {{secret.begin(), secret.begin() + KeySize}, {secret.begin() + KeySize, secret.end()}};
}

Bytes SaveFile::Encode(const Crypt& crypt) const {
    BinaryWriter writer;
    WriteHeader(writer, meta);
    const std::uint32_t headerChecksum = Crc32(writer.bytes);
    const Bytes enciphered = AesEncrypt(crypt.Key, crypt.Iv, payload);
    writer.WriteBlock(enciphered);
    writer.Write(Crc32(enciphered));
    writer.WriteRaw(AsBytes(HeaderChecksumMark));
    writer.Write(headerChecksum);
    return std::move(writer.bytes);
}

SaveFile SaveFile::Decode(ByteView file, const Crypt& crypt) {
    BinaryReader reader(file);
    SaveFile save{ReadHeader(reader)};
    // Must be taken before the next read, while the bytes consumed so far are exactly the header.
    const ByteView header = file.first(file.size() - reader.Remaining());
    const ByteView stored = reader.ReadBlock();
    CheckCrc(reader, stored);
    // Eight bytes are the mark and its checksum. A file without them is accepted on the payload's
    // checksum alone.
    if (reader.Remaining() >= 8 && AsText(reader.ReadRaw(4)) == HeaderChecksumMark)
        CheckCrc(reader, header);
    try {
        const bool enciphered = save.meta.Flags & FSMeta::FULLY_CRYPTED;
        // The checksum covers the bytes as stored, so a key that does not match gets past it and
        // can only show here.
        save.payload = enciphered ? AesDecrypt(crypt.Key, crypt.Iv, stored) : Bytes(stored.begin(), stored.end());
    } catch (const Error&) {
        Fail("[Filesystem] Failed to decrypt data");
    }
    return save;
}

} // namespace vm::kit
