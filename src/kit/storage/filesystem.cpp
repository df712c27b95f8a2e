/*
 * Runs the transactions of a save, whose files live in memory with committed contents and, next to
 * them, staged ones. Between Begin and the end, files are written or flagged as deleted. End
 * applies the staged contents and then saves, while Commit leaves the sending to the subclass and
 * applies them only when FinishCommit gets a good answer. Cancel drops them. The payload written
 * by SerializeFilesToBinary is the one ParseData reads.
 */
#include "kit/storage/filesystem.h"

#include "base/log.h"
#include "base/text.h"
#include "kit/quorvane.h"
#include "kit/settings.h"
#include "kit/social.h"
#include "kit/storage/binary.h"
#include "kit/storage/storage.h"

namespace vm::kit {
namespace {

/// Far more than a save has; it keeps a hostile payload from costing minutes.
constexpr std::uint32_t MaxFileCount = 1024;

void Report(std::string_view message) {
    Storage::LogError(message, "", false);
}

void ReportAndStop(std::string_view message) {
    Storage::LogError(message, "", true);
}

/// Only for the player's save with the kit's debug setting on: saves without a kit, as in the simulator, stay quiet.
void DebugLog(std::string_view message) {
    if (Quorvane::Initialized() && QuorvaneSettings::Instance().enableDebug)
        Quorvane::Log(message);
}

bool IsDeleted(const File& file) {
    return file.IsDeleted;
}

} // namespace

File::File(FilesystemBase& parent, std::string path, Blob data)
    : _parent(parent), _path(std::move(path)), _data(std::move(data)) {
    // Names from a payload are checked here too, so a single one with "#" makes ParseData throw,
    // while a name that is not UTF-8 only loses its file.
    if (_path.find('#') != std::string::npos)
        Fail("The file name contains invalid characters. The \"#\" character is reserved as a special character and "
             "cannot be used in the file name.");
}

// Reading a file after writing it in the same transaction is an error that cancels the whole
// transaction; the caller then gets the old contents.
Blob File::Data() const {
    if (_newData) {
        ReportAndStop(fmt::format("FS.Transaction.File.Get: For '{}' there is unsaved data", _path));
        _parent->Cancel();
    }
    return _data;
}

void File::Write(Blob bytes) {
    if (std::exchange(IsDeleted, false))
        _data = nullptr;
    if (_data && !_data->empty() && !IsUsed) {
        ReportAndStop(fmt::format("FS.Transaction.File.Write: _data in '{}' isn't empty and not read", _path));
        return _parent->Cancel();
    }
    // Blobs are compared by pointer: handing back the very blob that Data gave stages nothing, but
    // equal bytes in a new blob do count as a change.
    _newData = bytes == _data ? nullptr : std::move(bytes);
    HasChanges = true;
}

bool File::ApplyNewData() {
    if (!_newData)
        return false;
    if (IsDeleted) {
        ReportAndStop(fmt::format("FS.Transaction.File.ApplyNewData: '{}' attempt to apply deleted data", _path));
    } else {
        _data = std::exchange(_newData, nullptr);
        IsUsed = true;
    }
    return true;
}

void FSMeta::SyncVersion() {
    // On Google, a version 4 header with the social id "42" gets "g_42". Raising the version
    // afterwards keeps a second call from adding the prefixes again.
    if (Version < FS_VERSION && !SocialId.empty()) {
        SocialId = SocialManager::SoclialPlatformPrefix() + SocialId;
        DeviceId = Quorvane::PlatformPrefix() + DeviceId;
    }
    Version = FS_VERSION;
}

std::string FSMeta::ToString() const {
    return fmt::format("id='{}',device_id='{}',social_id='{}',progress={}", GuidExt::Stringify(Id), DeviceId, SocialId,
                       Progress);
}

std::string FilesystemBase::ID() const {
    return GuidExt::Stringify(_meta.Id);
}

bool FilesystemBase::Begin(bool resetProgress) {
    DebugLog(fmt::format("[FS] {} Begin transaction", ID()));
    if (_stop)
        return false;
    if (_open) {
        // A commit still waiting for the server gives way on purpose, as to the save of a game that goes to the
        // background: its upload is queued already, and the models still hold what it wrote for the next save.
        // Anything else left open was broken off.
        if (_committing)
            Log::Info("[FS] A commit still waiting for the server gives way to a new transaction");
        else
            Report("FS.Transaction.Begin: Cancel the last transaction");
        Cancel();
        return false;
    }
    _open = true;
    _forceSave = resetProgress;
    // With progress 40, an end at 3 would be refused; after the reset to 0 it is accepted. Files
    // are only flagged here, not yet erased.
    if (resetProgress) {
        _meta.Progress = 0;
        for (const auto& [name, file] : _files)
            file->IsDeleted = file->HasChanges = true;
    }
    return true;
}

bool FilesystemBase::End(std::optional<std::int64_t> progress) {
    DebugLog("[FS] End transaction");
    if (_stop)
        return false;
    if (!_open) {
        Report("QVStorage.Filesystem: Transaction not open");
        return false;
    }
    // With progress 7, End() keeps 7, End(8) saves even if no file changed, and End(6) is refused
    // with the transaction still open.
    const std::int64_t target = progress.value_or(_meta.Progress);
    if (target < _meta.Progress) {
        Report(fmt::format("QVStorage.Filesystem progress is less when current {} < {}", target, _meta.Progress));
        return false;
    }
    bool needSave = _forceSave || target > _meta.Progress;
    _meta.Progress = target;
    // The |= calls ApplyNewData for every file; a short-circuiting || would leave staged contents
    // behind after the first hit.
    for (const auto& [name, file] : _files)
        needSave |= file->ApplyNewData();
    if (needSave) {
        SaveData(_forceSave);
        OnSave.RaiseGuarded(_meta, _files);
    }
    RemoveFilesWhere(IsDeleted);
    Close();
    return true;
}

void FilesystemBase::Commit(std::function<void(bool)> callback, std::optional<std::int64_t> progress, bool forceSave) {
    DebugLog("[FS] Commit transaction");
    if (_stop)
        return callback(false);
    if (!_open) {
        Report("QVStorage.Filesystem: Transaction not open");
        return callback(false);
    }
    const bool force = std::exchange(_forceSave, false) || forceSave;
    const std::int64_t target = progress.value_or(_meta.Progress);
    if (target < _meta.Progress) {
        Report(fmt::format("[Filesystem] progress is less when current {} < {}", target, _meta.Progress));
        return callback(false);
    }
    const bool changed = FindWhere(_files, [](const auto& entry) { return entry.second->IsChanged(); });
    if (!force && !changed && target == _meta.Progress) {
        Close();
        Quorvane::SendEvent("[Filesystem] Commit while no data to save");
        return callback(true);
    }
    // Set before CommitData, which may answer at once, as in MemoryFilesystem; set later, it would
    // undo the clearing in Close.
    _committing = true;
    // The save may be gone when the answer comes, or the transaction cancelled; the callback is
    // called all the same.
    const auto onAnswer = [self = Ref<FilesystemBase>(this), transaction = _transaction, target,
                           callback](bool success) {
        if (self)
            self->FinishCommit(transaction, target, success);
        callback(success);
    };
    CommitData(onAnswer, target, force);
}

void FilesystemBase::FinishCommit(int transaction, std::int64_t progress, bool success) {
    // If transaction 4 is cancelled while its commit waits, Close moves the count to 5 and the
    // late answer for 4 changes nothing.
    if (transaction != _transaction)
        return;
    if (!success)
        return Cancel();
    // Deleted files go first, since ApplyNewData reports an error for one that still has staged
    // contents.
    RemoveFilesWhere(IsDeleted);
    _meta.Progress = progress;
    for (const auto& [name, file] : _files)
        file->ApplyNewData();
    SetAllChanged(false);
    // Unlike in End, the transaction is closed before OnSave, so a handler can begin a new one.
    Close();
    OnSave.RaiseGuarded(_meta, _files);
}

void FilesystemBase::Cancel() {
    if (_stop || !_open)
        return;
    DebugLog("[Filesystem]: Cancel current transaction");
    for (const auto& [name, file] : _files) {
        file->_newData = nullptr;
        file->IsDeleted = false;
    }
    // Files that Create added in this transaction have null contents and go; a committed but empty
    // file has a blob and stays.
    RemoveFilesWhere([](const File& file) { return !file.CommittedData(); });
    Close();
}

void FilesystemBase::Close() {
    _open = _committing = _forceSave = false;
    ++_transaction;
}

FilePtr FilesystemBase::Create(std::string_view path) {
    if (_stop)
        return nullptr;
    if (!_open) {
        ReportAndStop("FS.Transaction.Create: Transaction not open");
        return nullptr;
    }
    if (!_files.contains(path))
        AddFile(std::string(path), nullptr);
    // Null if AddFile has turned the name down. IsUsed is not set here, so a file with contents
    // still needs a Load before Write.
    return _files.ValueOr(path);
}

FilePtr FilesystemBase::Load(std::string_view path) {
    FilePtr file = _files.ValueOr(path);
    if (!file)
        return nullptr;
    file->IsUsed = true;
    if (!file->IsDeleted)
        return file;
    ReportAndStop(fmt::format("FS.Transaction: Attempt to upload deleted file {}", path));
    return nullptr;
}

void FilesystemBase::Delete(std::string_view path) {
    if (_stop)
        return;
    if (const FilePtr file = _files.ValueOr(path))
        file->IsDeleted = file->HasChanges = true;
    else
        Report(fmt::format("FS.Transaction.Delete: File {} does not exist", path));
}

bool FilesystemBase::Exists(std::string_view path, bool& res) {
    const FilePtr file = _files.ValueOr(path);
    // Data() counts as a read, so asking about a file with a staged write cancels the transaction.
    res = !_stop && file && file->Data() && !file->IsDeleted;
    return _stop || file;
}

void FilesystemBase::ParseData(ByteView payload) {
    BinaryReader reader(payload);
    const auto count = reader.Read<std::uint32_t>();
    if (count > MaxFileCount)
        Fail("A save cannot have {} files", count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = reader.ReadText();
        const ByteView contents = reader.ReadBlock();
        AddFile(name, MakeBlob({contents.begin(), contents.end()}));
    }
}

void FilesystemBase::AddFile(const std::string& path, Blob data) {
    // Such a name, from a server or a file written before it was refused, would spoil every save that carries it.
    if (!IsUtf8(path)) {
        Log::Error("The file \"{}\" is left out: its name is not UTF-8", EscapeUnprintable(path));
        return;
    }
    // Made before the map is touched: the constructor can throw, and the loops here do not expect
    // an entry without a file.
    auto file = std::make_shared<File>(*this, path, std::move(data));
    _files[path] = std::move(file);
}

void FilesystemBase::SetAllChanged(bool changed) {
    for (const auto& [name, file] : _files)
        file->HasChanges = changed;
}

void FilesystemBase::RemoveFilesWhere(bool (*test)(const File&)) {
    // Goes through a copy, since erasing from the map being iterated could upset the loop.
    for (const auto& [name, file] : FileMap(_files))
        if (test(*file))
            _files.erase(name);
}

FilesystemAdmin::FilesystemAdmin(ByteView payload) : FilesystemBase({.DeviceId = "<fake device id>"}) {
    ParseData(payload);
}

void MemoryFilesystem::TrySetNickname(std::string nickname, NicknameCallback callback) {
    if (nicknameError) {
        callback(false, nicknameError);
        return;
    }
    if (accepts)
        SetNickname(std::move(nickname));
    callback(accepts, std::nullopt);
}

std::string MemoryFilesystem::Text(std::string_view path) const {
    return std::string(AsText(Require(_files.at(path)->CommittedData(), path)));
}

Bytes FileSerializationHelper::SerializeFilesToBinary(const FileMap& files, bool withDeleted) {
    // Collected first because the count comes in front. One file "a" holding "hi" takes 12 bytes:
    // 4 for the count, 2 for the name, 4 for the length and 2 for the contents.
    std::vector<FilePtr> stored;
    for (const auto& [name, file] : files)
        if ((withDeleted || !file->IsDeleted) && file->CommittedData())
            stored.push_back(file);
    BinaryWriter writer;
    writer.Write(static_cast<std::uint32_t>(stored.size()));
    for (const FilePtr& file : stored) {
        writer.WriteText(file->Path());
        writer.WriteBlock(*file->CommittedData());
    }
    // A member is not moved out on return by itself; without std::move the bytes would be copied.
    return std::move(writer.bytes);
}

} // namespace vm::kit
