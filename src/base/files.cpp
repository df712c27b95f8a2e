#include "base/files.h"

#include "base/collections.h"
#include "base/write_probe.h"

#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace vm {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void FailOn(const char* action, const Path& path) {
    Fail("Cannot {} {}: {}", action, path.string(), std::generic_category().message(errno));
}

/// An open file, closed with this.
struct Descriptor {
    const int number;

    Descriptor(const Path& path, int flags, mode_t mode = 0) : number(open(path.c_str(), flags | O_CLOEXEC, mode)) {}
    Descriptor(const Descriptor&) = delete;
    ~Descriptor() {
        if (number >= 0)
            close(number);
    }
};

template <class Buffer>
std::optional<Buffer> ReadWhole(const Path& path) {
    const Descriptor file(path, O_RDONLY);
    if (file.number < 0 && errno == ENOENT)
        return std::nullopt;
    if (file.number < 0)
        FailOn("open", path);
    Buffer contents;
    std::array<typename Buffer::value_type, 65536> block;
    while (const ssize_t count = TEMP_FAILURE_RETRY(read(file.number, block.data(), block.size()))) {
        if (count < 0)
            FailOn("read", path);
        contents.insert(contents.end(), block.data(), block.data() + count);
    }
    return contents;
}

std::mutex probeLock;
WriteProbe writeProbe;

WriteProbe CurrentProbe() {
    const std::scoped_lock lock(probeLock);
    return writeProbe;
}

/// Called outside the lock: the probe may write files of its own.
void Probe(const Path& path, ByteView contents, WriteStage stage) {
    if (const WriteProbe probe = CurrentProbe())
        probe(path, contents, stage);
}

void WriteAll(const Descriptor& file, ByteView contents, const Path& path) {
    while (!contents.empty()) {
        const ssize_t count = TEMP_FAILURE_RETRY(write(file.number, contents.data(), contents.size()));
        if (count < 0)
            FailOn("write", path);
        contents = contents.subspan(count);
    }
}

void WriteAndSync(const Path& path, ByteView contents, mode_t mode, const Path& target) {
    // A leftover from a crash may have wider permissions than this file should.
    unlink(path.c_str());
    const Descriptor file(path, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (file.number < 0)
        FailOn("create", path);
    // Written in two halves only when somebody may stop the process between them.
    const std::size_t half = CurrentProbe() ? contents.size() / 2 : contents.size();
    WriteAll(file, contents.first(half), path);
    if (half < contents.size()) {
        Probe(target, contents, WriteStage::HalfWritten);
        WriteAll(file, contents.subspan(half), path);
    }
    if (fsync(file.number) != 0)
        FailOn("write", path);
}

Path MakeFolderOf(const Path& path) {
    Path folder = fs::absolute(path).parent_path();
    fs::create_directories(folder);
    return folder;
}

} // namespace

std::optional<Bytes> ReadFileBytes(const Path& path) {
    return ReadWhole<Bytes>(path);
}
std::optional<std::string> ReadFileText(const Path& path) {
    return ReadWhole<std::string>(path);
}

void WriteFileDurably(const Path& path, ByteView contents, FileAccess access) {
    const Path folder = MakeFolderOf(path);
    const Path temporary = path.string() + ".tmp";
    try {
        WriteAndSync(temporary, contents, access == FileAccess::OwnerOnly ? 0600 : 0666, path);
        Probe(path, contents, WriteStage::Written);
        fs::rename(temporary, path);
    } catch (...) {
        unlink(temporary.c_str());
        throw;
    }
    Probe(path, contents, WriteStage::Renamed);
    // The new name is safe from a power cut only once the folder is synced too.
    fsync(Descriptor(folder, O_RDONLY | O_DIRECTORY).number);
}

void SetWriteProbe(WriteProbe probe) {
    const std::scoped_lock lock(probeLock);
    writeProbe = std::move(probe);
}

Path SetFileAside(const Path& path, std::string_view why) {
    for (int number = 1;; ++number) {
        Path aside = fmt::format("{}.{}{}", path.string(), why, number);
        if (!fs::exists(aside)) {
            fs::rename(path, aside);
            return aside;
        }
    }
}

std::vector<Path> ListFiles(const Path& folder, bool recursive) {
    std::vector<Path> files;
    if (!fs::is_directory(folder))
        return files;
    for (fs::recursive_directory_iterator entry(folder), end; entry != end; ++entry) {
        if (!recursive)
            entry.disable_recursion_pending();
        if (entry->is_regular_file())
            files.push_back(entry->path());
    }
    StableSort(files);
    return files;
}

std::optional<FileLock> FileLock::TryAcquire(const Path& path) {
    MakeFolderOf(path);
    FileLock lock(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock._descriptor < 0)
        FailOn("open", path);
    if (flock(lock._descriptor, LOCK_EX | LOCK_NB) == 0)
        return lock;
    if (errno != EWOULDBLOCK)
        FailOn("lock", path);
    return std::nullopt;
}

FileLock::FileLock(FileLock&& other) noexcept : _descriptor(std::exchange(other._descriptor, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    std::swap(_descriptor, other._descriptor);
    return *this;
}

FileLock::~FileLock() {
    if (_descriptor >= 0)
        close(_descriptor);
}

} // namespace vm
