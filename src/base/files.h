#pragma once

#include "base/bytes.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace vm {

using Path = std::filesystem::path;

/// Nothing if the file does not exist; throws if it does but cannot be read.
std::optional<Bytes> ReadFileBytes(const Path& path);
std::optional<std::string> ReadFileText(const Path& path);

enum class FileAccess { Normal, OwnerOnly };

/// Makes the folders, writes beside the file, syncs and renames: after a crash or a throw the file is the old or the
/// new one.
void WriteFileDurably(const Path& path, ByteView contents, FileAccess access = FileAccess::Normal);

/// Renames a damaged file to a free "<name>.bad<N>", or another word for why, so that it is out of the way but not
/// lost. Returns the new path.
Path SetFileAside(const Path& path, std::string_view why = "bad");

/// The regular files in the folder, sorted; none if there is no such folder.
std::vector<Path> ListFiles(const Path& folder, bool recursive = false);

/// An exclusive lock that lasts until this is destroyed or the process ends, however it ends.
class FileLock {
public:
    /// Nothing if somebody else holds it.
    static std::optional<FileLock> TryAcquire(const Path& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();

private:
    explicit FileLock(int descriptor) : _descriptor(descriptor) {}

    int _descriptor;
};

} // namespace vm
