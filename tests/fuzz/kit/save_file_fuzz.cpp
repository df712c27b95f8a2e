#include "base/crypto.h"
#include "base/log.h"
#include "kit/storage/binary.h"
#include "kit/storage/local_filesystem.h"
#include "kit/storage/save_file.h"

using namespace vm;
using namespace vm::kit;

namespace {

void Load(ByteView file) {
    static const Crypt crypt{Bytes(32, 1), Bytes(16, 2)};
    try {
        const Filesystem save(SaveFile::Decode(file, crypt));
        FileSerializationHelper::SerializeFilesToBinary(save.FilesCollection());
    } catch (const Error&) {
        // Refusing is the right answer to damage.
    }
}

} // namespace

/// The input as a whole file, and then as a payload with a valid checksum, which mutation would never find.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file whose name is not UTF-8 is left out with an error, which would drown the fuzzer's own output.
    static const bool quiet = (Log::SetConsoleLevel(LogLevel::Exception), true);
    (void)quiet;
    const ByteView input(data, size);
    Load(input);
    for (const std::uint8_t flags : {0, 1}) {
        BinaryWriter file{Bytes(16 + 1 + 1 + 8)};
        file.Write<std::uint32_t>(1);
        file.Write(flags);
        file.WriteBlock(input);
        file.Write(Crc32(input));
        Load(file.bytes);
    }
    return 0;
}
