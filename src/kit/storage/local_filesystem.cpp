#include "kit/storage/local_filesystem.h"

#include "base/crypto.h"
#include "base/frame_loop.h"
#include "base/log.h"
#include "base/paths.h"
#include "kit/social.h"
#include "kit/storage/save_file.h"
#include "kit/storage/storage.h"

namespace vm::kit {
namespace {

constexpr const char* DirectoryName = "saves";
constexpr const char* DataFileExt = ".data";
constexpr const char* DataFileCopyExt = ".copy";
constexpr const char* DataFileBakExt = ".bak";

Path FilePath(const std::string& gameId, const char* extension) {
    return Filesystem::DirectoryFullPath() / (gameId + extension);
}

struct DamagedSaves {
    /// Files of this launch that were set aside.
    int setAside = 0;
    /// Where they are, from when a new game began in their place until the player is told.
    std::optional<Path> lostFolder;
};

DamagedSaves& Damaged() {
    static DamagedSaves damaged;
    return damaged;
}

/// Null if the file is missing or damaged. A damaged one is set aside, where a later save cannot overwrite it.
std::shared_ptr<Filesystem> TryLoad(const Path& path) {
    try {
        const std::optional<Bytes> bytes = ReadFileBytes(path);
        return bytes ? std::make_shared<Filesystem>(SaveFile::Decode(*bytes, Crypt::Load())) : nullptr;
    } catch (const std::exception& error) {
        Quorvane::ReportError(
            error, fmt::format("QVStorage.Filesystem: Error load file {} - {}", path.string(), error.what()));
    }
    Guarded([&] {
        SetFileAside(path);
        ++Damaged().setAside;
    });
    return nullptr;
}

/// The newest of the game's three files that is whole.
std::shared_ptr<Filesystem> LoadGameFiles(const std::string& gameId) {
    if (auto save = TryLoad(FilePath(gameId, DataFileExt)))
        return save;
    for (const auto& [extension, report] : {std::pair(DataFileCopyExt, "FS.Transaction: use a copy of the file"),
                                            std::pair(DataFileBakExt, "FS.Transaction: use a backup of the file")})
        if (auto save = TryLoad(FilePath(gameId, extension))) {
            Storage::LogError(report, "", false);
            return save;
        }
    return nullptr;
}

std::shared_ptr<Filesystem> SelectFSFromFiles() {
    std::set<std::string> gameIds;
    for (const Path& file : ListFiles(Filesystem::DirectoryFullPath()))
        gameIds.insert(file.stem().string());

    const std::string socialId = SocialManager::SocialIdWithPrefix().value_or("");
    std::shared_ptr<Filesystem> best;
    for (const std::string& gameId : gameIds) {
        const auto save = LoadGameFiles(gameId);
        if (!save)
            continue;
        const FSMeta& meta = save->Meta();
        if (!socialId.empty() && meta.SocialId == socialId)
            return save;
        const bool isAnotherAccount = !socialId.empty() && !meta.SocialId.empty();
        if (meta.DeviceId == Quorvane::DeviceIdWithPrefix() && !isAnotherAccount &&
            (!best || meta.Progress > best->Progress()))
            best = save;
    }
    return best;
}

bool TryWrite(const Path& path, ByteView contents) {
    try {
        WriteFileDurably(path, contents);
        return true;
    } catch (const std::exception& error) {
        Storage::LogError(
            fmt::format("QVStorage.Filesystem: Error '{}' while writing file {}", error.what(), path.string()), "",
            false);
        return false;
    }
}

} // namespace

Filesystem::Filesystem(const SaveFile& file) : FilesystemServer(file.meta) {
    ParseData(file.payload);
    // The server may never have seen any of it.
    SetAllChanged(true);
    _meta.SyncVersion();
}

Path Filesystem::DirectoryFullPath() {
    Path folder = Paths::UserData() / DirectoryName;
    std::error_code ignored;
    create_directories(folder, ignored);
    return folder;
}

Path Filesystem::GetLocalFilePath(const std::string& gameId) {
    return FilePath(gameId, DataFileExt);
}

std::uint32_t Filesystem::GetCRC32(ByteView bytes) {
    return Crc32(bytes);
}

std::shared_ptr<Filesystem> Filesystem::FindOrCreate() {
    const auto save = SelectFSFromFiles();
    const bool setAside = std::exchange(Damaged().setAside, 0) > 0;
    if (!save) {
        if (setAside)
            Damaged().lostFolder = DirectoryFullPath();
        return CreateEmpty();
    }
    if (const auto loaded = ReadFileBytes(FilePath(save->ID(), DataFileExt)))
        TryWrite(FilePath(save->ID(), DataFileBakExt), *loaded);
    Log::Info("[QVStorage] Use local save: {}", save->Meta().ToString());
    return save;
}

std::shared_ptr<Filesystem> Filesystem::CreateEmpty() {
    Log::Info("[QVStorage] create new empty save");
    return std::make_shared<Filesystem>(FSMeta{.Id = Guid::New(),
                                               .DeviceId = Quorvane::DeviceIdWithPrefix(),
                                               .SocialId = SocialManager::SocialIdWithPrefix().value_or("")});
}

std::optional<Path> Filesystem::TakeLostSaveFolder() {
    return std::exchange(Damaged().lostFolder, std::nullopt);
}

std::shared_ptr<Filesystem> Filesystem::TryCheckLocalFile(const GameSave& serverSave) {
    const std::string gameId = GuidExt::Stringify(serverSave._id);
    if (!std::filesystem::exists(FilePath(gameId, DataFileExt)) &&
        !std::filesystem::exists(FilePath(gameId, DataFileCopyExt)) &&
        !std::filesystem::exists(FilePath(gameId, DataFileBakExt)))
        return nullptr;
    Log::Info("[Storage] '{}' local save exists", gameId);
    // Its copies stand in for a damaged file here too: one of them may still be newer than the server's save.
    const auto save = LoadGameFiles(gameId);
    if (!save) {
        Log::Error("[Storage] Failed to parse local file");
        return nullptr;
    }
    if (!IsLocalSaveMoreActual(save->Meta(), serverSave.save_counter, serverSave.progress))
        return nullptr;
    Log::Info("[Storage] Selected local save");
    // Uploads that were confirmed after the file was written must not make the newer save look stale.
    save->_meta.SaveCounter = std::max(save->_meta.SaveCounter, serverSave.save_counter);
    return save;
}

bool Filesystem::IsLocalSaveMoreActual(const FSMeta& local, std::int64_t serverCounter, std::int64_t serverProgress) {
    return std::pair(serverProgress, serverCounter) < std::pair(local.Progress, local.SaveCounter);
}

void Filesystem::SaveData(bool force) {
    // A save that deletes files, as a reset does, cannot wait: they are forgotten when the transaction ends, and a
    // later upload could no longer tell the server to delete them.
    const bool deletes = force || FindWhere(_files, [](const auto& entry) { return entry.second->IsDeleted; });
    if (SaveRequestDelayer* delayer = Quorvane::SaveDelayer(); delayer && !delayer->TimeOver() && !deletes)
        delayer->NotifyAboutSave();
    else
        ApplySave();
}

void Filesystem::CommitData(std::function<void(bool)> callback, std::int64_t progress, bool force) {
    FilesystemServer::CommitData(std::move(callback), progress, force);
    SaveRequestDelayer* delayer = Quorvane::SaveDelayer();
    if (!delayer)
        return;
    // A save held back for grouping rides with this upload, but its file cannot wait for the next save: the commit
    // keeps the game from saving until the server answers, which may take long or never come.
    if (delayer->TakeHeldBackSave())
        SaveToFile(true);
    delayer->Stop();
}

void Filesystem::ApplySave() {
    if (IsAbandoned())
        return;
    QueueUpload(Progress(), _files, false);
    SaveToFile();
    if (SaveRequestDelayer* delayer = Quorvane::SaveDelayer())
        delayer->UpdateDelay();
    SetAllChanged(false);
}

void Filesystem::UploadUnsent(std::function<void(bool)> callback) {
    const auto self = std::static_pointer_cast<Filesystem>(shared_from_this());
    // The files stay marked until the server has them: an upload that a caller waits on may be given up.
    QueueUpload(Progress(), _files, false, [self, callback = std::move(callback)](bool stored) {
        if (stored && !self->Open())
            self->SetAllChanged(false);
        callback(stored);
    });
}

void Filesystem::Forget() {
    // Set aside rather than deleted, but where no start looks for a save.
    for (const char* extension : {DataFileExt, DataFileCopyExt, DataFileBakExt})
        if (const Path path = FilePath(ID(), extension); std::filesystem::exists(path))
            Guarded([&] {
                Log::Info("[QVStorage] Game deleted on the server, kept as {}", SetFileAside(path, "deleted").string());
            });
}

bool Filesystem::SaveToFile(bool committedState) {
    if (IsAbandoned())
        return false;
    // Uploads ahead of this one raise the server's counter too, and must not make it tie with this newer state.
    FSMeta meta = _meta;
    meta.SaveCounter += std::max(0, QueuedUploads() - 1);
    Bytes payload;
    try {
        payload = FileSerializationHelper::SerializeFilesToBinary(_files, committedState);
    } catch (const std::exception& error) {
        Storage::LogError(fmt::format("QVStorage.FilesystemBase: Error creating data for recording: {}", error.what()),
                          "", true);
        return false;
    }
    Bytes contents;
    try {
        contents = SaveFile{meta, payload}.Encode(Crypt::Load());
    } catch (const std::exception& error) {
        Log::Error("QVStorage.Filesystem: failed to crypt: {}", error.what());
        return false;
    }
    _meta.Flags |= FSMeta::FULLY_CRYPTED;
    _meta.Version = FSMeta::FS_VERSION;
    try {
        if (TryWrite(FilePath(ID(), DataFileExt), contents))
            TryWrite(FilePath(ID(), DataFileCopyExt), contents);
    } catch (const std::exception& error) {
        Storage::LogError(fmt::format("QVStorage.Filesystem: File write error: {}", error.what()), "", true);
    }
    return true;
}

SaveRequestDelayer::SaveRequestDelayer(float delay) : _delay(delay) {
    FrameLoop::Update().Add(this, [this] { Update(); });
}

void SaveRequestDelayer::UpdateDelay() {
    _timeOver = false;
    _hasChanges = false;
    _remainingTime = _delay;
}

void SaveRequestDelayer::Flush() {
    if (!std::exchange(_hasChanges, false))
        return;
    if (const auto save = std::dynamic_pointer_cast<Filesystem>(Storage::CurrentFS()))
        save->ApplySave();
}

void SaveRequestDelayer::Update() {
    if (_timeOver)
        return;
    _remainingTime -= FrameLoop::DeltaTime();
    if (_remainingTime > 0)
        return;
    _timeOver = true;
    Flush();
}

} // namespace vm::kit
