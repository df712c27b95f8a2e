#pragma once

#include "base/files.h"
#include "kit/storage/server_filesystem.h"

namespace vm::kit {

struct SaveFile;

/// The player's own save: every change goes to two local files and to the server.
class Filesystem : public FilesystemServer {
public:
    using FilesystemServer::Create;
    using FilesystemServer::FilesystemServer;
    /// Throws if the payload is malformed.
    explicit Filesystem(const SaveFile& file);

    /// Made if it is missing.
    static Path DirectoryFullPath();
    static Path GetLocalFilePath(const std::string& gameId);
    /// The checksum of the stored payload, the common CRC-32.
    static std::uint32_t GetCRC32(ByteView bytes);
    /// The best local save of this device and player, or a new one. Damaged files are reported and set aside.
    static std::shared_ptr<Filesystem> FindOrCreate();
    static std::shared_ptr<Filesystem> CreateEmpty();
    /// The folder that keeps damaged files, once, when they were all there was and a new game had to begin in this
    /// launch; the player is owed a word of where their old game went.
    static std::optional<Path> TakeLostSaveFolder();
    /// The local save of that game if it is newer than the server's, else null.
    static std::shared_ptr<Filesystem> TryCheckLocalFile(const GameSave& serverSave);
    /// A tie goes to the server.
    static bool IsLocalSaveMoreActual(const FSMeta& local, std::int64_t serverCounter, std::int64_t serverProgress);

    /// Queues the upload and writes the local files.
    void ApplySave();
    /// Uploads every file that the server has not been sent, outside any transaction. The callback hears whether
    /// the server stored them; the server may answer instead with another save to go on with, or with a new one.
    void UploadUnsent(std::function<void(bool)> callback);
    /// The server has replaced this save, so nothing of it may be stored any more.
    using FilesystemServer::IsAbandoned;

protected:
    void Forget() override;
    void SaveData(bool force) override;
    void CommitData(std::function<void(bool)> callback, std::int64_t progress, bool force) override;

private:
    /// Writes the file and then its copy; false if there was nothing fit to write. With `committedState`, the files
    /// that an open transaction deletes are still written.
    bool SaveToFile(bool committedState = false);
};

/// Groups a burst of saves: the first is applied at once, and those of the next moments become one.
class SaveRequestDelayer : public Object {
public:
    explicit SaveRequestDelayer(float delay);

    /// No delay is running, so the next save may be applied at once.
    bool TimeOver() const { return _timeOver; }
    /// Starts the delay after a save was applied.
    void UpdateDelay();
    void NotifyAboutSave() { _hasChanges = true; }
    /// Whether a save was held back, which the caller now writes.
    bool TakeHeldBackSave() { return std::exchange(_hasChanges, false); }
    /// Lets the next save through at once.
    void Stop() { _timeOver = true; }
    /// Applies the save that is held back, if there is one.
    void Flush();

private:
    void Update();

    float _delay;
    float _remainingTime = 0;
    bool _timeOver = true;
    bool _hasChanges = false;
};

} // namespace vm::kit
