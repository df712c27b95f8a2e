#pragma once

#include "base/collections.h"
#include "base/event.h"
#include "base/guid.h"
#include "kit/storage/blob.h"

#include <optional>
#include <string>

namespace vm::kit {

class FilesystemBase;

/// One named file of a save. Writing only stages the contents; the end of the transaction applies them.
class File {
public:
    /// Throws for a name with "#" in it.
    File(FilesystemBase& parent, std::string path, Blob data = nullptr);

    const std::string& Path() const { return _path; }
    /// The committed contents, or null if there are none yet.
    Blob Data() const;
    /// A file that has contents must have been loaded before it is written.
    void Write(Bytes bytes) { Write(MakeBlob(std::move(bytes))); }
    void Write(Blob bytes);

    const Blob& CommittedData() const { return _data; }
    const Blob& DataToSave() const { return _newData ? _newData : _data; }
    bool IsChanged() const { return IsDeleted || _newData; }

    bool IsUsed = false;
    bool IsDeleted = false;
    /// The server has not been sent this file's latest state.
    bool HasChanges = false;

private:
    friend class FilesystemBase;
    bool ApplyNewData();

    Ref<FilesystemBase> _parent;
    std::string _path;
    Blob _data;
    Blob _newData;
};

using FilePtr = std::shared_ptr<File>;
using FileMap = OrderedMap<std::string, FilePtr>;
/// Whether the server gave the player the name; when it could not answer, why not (and false).
using NicknameCallback = std::function<void(bool accepted, std::optional<std::string> error)>;

/// A save as the game sees it: named files that change only between Begin and End (or Commit).
class IFilesystem {
public:
    virtual ~IFilesystem() = default;

    /// Refused if the storage has stopped, or if a transaction is open, which is then cancelled.
    virtual bool Begin(bool resetProgress = false) = 0;
    /// Applies what was staged and saves if anything changed. A lower progress is refused.
    virtual bool End(std::optional<std::int64_t> progress = {}) = 0;
    /// Closes the transaction only when the server has confirmed it.
    virtual void Commit(std::function<void(bool)> callback, std::optional<std::int64_t> progress = {},
                        bool forceSave = false) = 0;
    virtual bool Open() const = 0;
    /// A Commit is waiting for the server.
    virtual bool IsCommitting() const = 0;

    virtual Guid GameId() const = 0;
    virtual std::string ID() const = 0;
    virtual std::int64_t Progress() const = 0;
    /// Empty if the player has none.
    virtual std::string Nickname() const = 0;
    /// Answers whether the name was taken for the player; with no answer, what kept the server from giving one.
    virtual void TrySetNickname(std::string nickname, NicknameCallback callback) = 0;

    /// The file to write to, added if it is missing. Null outside a transaction.
    virtual FilePtr Create(std::string_view path) = 0;
    /// The file to read from, or null.
    virtual FilePtr Load(std::string_view path) = 0;
    virtual void Delete(std::string_view path) = 0;
    /// Whether the name is known; `res` tells whether the file also has contents and is not deleted.
    virtual bool Exists(std::string_view path, bool& res) = 0;
    virtual const FileMap& FilesCollection() const = 0;
};

/// The header of a save.
struct FSMeta {
    static constexpr std::uint32_t FS_VERSION = 5;
    static constexpr std::uint8_t FULLY_CRYPTED = 1;

    Guid Id;
    /// Both ids carry their platform's prefix.
    std::string DeviceId;
    std::string SocialId;
    std::int64_t Progress = 0;
    std::uint32_t Version = FS_VERSION;
    /// How many uploads the server has confirmed.
    std::int64_t SaveCounter = 0;
    std::uint8_t Flags = 0;
    bool IsAdminSave = false;
    std::string Nickname;

    /// Brings an old header up to date.
    void SyncVersion();
    std::string ToString() const;
    bool operator==(const FSMeta&) const = default;
};

/// The transactions that all kinds of save share; a subclass decides where the files go. Main thread only.
class FilesystemBase : public IFilesystem, public Object {
public:
    explicit FilesystemBase(FSMeta meta) : _meta(std::move(meta)) {}

    bool Begin(bool resetProgress = false) override;
    bool End(std::optional<std::int64_t> progress = {}) override;
    void Commit(std::function<void(bool)> callback, std::optional<std::int64_t> progress = {},
                bool forceSave = false) override;
    bool Open() const override { return _open; }
    bool IsCommitting() const override { return _committing; }
    Guid GameId() const override { return _meta.Id; }
    std::string ID() const override;
    std::int64_t Progress() const override { return _meta.Progress; }
    std::string Nickname() const override { return _meta.Nickname; }
    FilePtr Create(std::string_view path) override;
    FilePtr Load(std::string_view path) override;
    void Delete(std::string_view path) override;
    bool Exists(std::string_view path, bool& res) override;
    const FileMap& FilesCollection() const override { return _files; }

    const FSMeta& Meta() const { return _meta; }
    void SetNickname(std::string nickname) { _meta.Nickname = std::move(nickname); }
    /// Drops the open transaction.
    void Cancel();
    /// Refuses every transaction from now on.
    void Stop() { _stop = true; }
    /// Adds the files of a plain payload.
    void ParseData(ByteView payload);

    Event<const FSMeta&, const FileMap&> OnSave;

protected:
    virtual void SaveData(bool force) = 0;
    virtual void CommitData(std::function<void(bool)> callback, std::int64_t progress, bool force) = 0;
    void AddFile(const std::string& path, Blob data);
    void SetAllChanged(bool changed);

    FSMeta _meta;
    FileMap _files;

private:
    void FinishCommit(int transaction, std::int64_t progress, bool success);
    void RemoveFilesWhere(bool (*test)(const File&));
    void Close();

    bool _open = false;
    bool _committing = false;
    bool _forceSave = false;
    bool _stop = false;
    /// Counts transactions, so that a late answer to a cancelled commit leaves the next one alone.
    int _transaction = 0;
};

/// A save made from a payload by the admin tools. It is stored nowhere.
class FilesystemAdmin : public FilesystemBase {
public:
    explicit FilesystemAdmin(ByteView payload);

    void TrySetNickname(std::string, NicknameCallback callback) override {
        callback(false, "An admin's copy of a game keeps its name");
    }

protected:
    void SaveData(bool) override {}
    void CommitData(std::function<void(bool)> callback, std::int64_t, bool) override { callback(true); }
};

/// A save that lives in memory and needs no kit, for the simulator and tests.
class MemoryFilesystem : public FilesystemBase {
public:
    MemoryFilesystem() : FilesystemBase({.Id = Guid::New()}) {}

    void TrySetNickname(std::string nickname, NicknameCallback callback) override;
    /// Gives a file committed contents, as if it had been loaded with the save.
    void Put(const std::string& path, std::string_view text) { AddFile(path, MakeBlob(ToBytes(text))); }
    /// The committed contents; throws if there are none.
    std::string Text(std::string_view path) const;

    int saveCount = 0;
    /// What commits and nickname changes are answered.
    bool accepts = true;
    /// When set, a nickname change gets no answer but this error, as from an unreachable server.
    std::optional<std::string> nicknameError;

protected:
    void SaveData(bool) override { ++saveCount; }
    void CommitData(std::function<void(bool)> callback, std::int64_t, bool) override { callback(accepts); }
};

struct FileSerializationHelper {
    /// The plain payload: every file that has committed contents and is not deleted, or with `withDeleted`, also
    /// those that a transaction still open deletes.
    static Bytes SerializeFilesToBinary(const FileMap& files, bool withDeleted = false);
};

} // namespace vm::kit

namespace vm {
using kit::File;
using kit::IFilesystem;
using kit::MemoryFilesystem;
} // namespace vm
