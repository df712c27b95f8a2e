#pragma once

#include "kit/storage/filesystem.h"

namespace vm::kit {

struct GameInfo;
struct GameSave;

/// The game's side of the storage.
class IStorageListener {
public:
    enum class ErrorCode { Halt, Conflict, AlreadyInitialized };

    virtual ~IStorageListener() = default;

    virtual bool RequestNickname() const { return false; }
    virtual bool RequestUserEvents() const { return false; }
    virtual void InitializationSuccess(std::shared_ptr<IFilesystem> filesystem) = 0;
    virtual void InitializationFailed(ErrorCode code) = 0;
    /// The server's save was written by a newer game.
    virtual void NeedToUpdateApp(int gameVersion) = 0;
    virtual void NeedToSync() = 0;
    virtual void CurrentFSChanged(std::shared_ptr<IFilesystem> filesystem) = 0;
};

/// How the admin tools read and replace the save that is being played.
class IAdminSaveLoadProxy {
public:
    virtual ~IAdminSaveLoadProxy() = default;

    /// Asks the game to save and hands over the files when it has.
    virtual void GetSaveData(std::function<void(const FileMap&)> callback) = 0;
    virtual void LoadSaveData(ByteView payload) = 0;
    virtual void LoadGameSave(const GameSave& game) = 0;
};

/// Chooses between the server's save and the local one, and keeps the save that is being played.
class Storage {
public:
    /// The listener must last until Forget or the kit's reset.
    static void InitializeAsync(IStorageListener& listener);
    static void Forget(const IStorageListener& listener);
    static bool IsInitialized();

    /// Null until the load has ended.
    static std::shared_ptr<IFilesystem> CurrentFS();
    static std::optional<Guid> CurrentFSGuid();
    static std::optional<std::string> CurrentFSID();
    static bool RequestUserEventsFromGameSave();
    static Event<const GameInfo&>& GameSaveLoaded();

    /// Erases the current save and has the game reload.
    static void ResetCurrentFS();
    static void SyncGame();
    /// Writes a save that is being held back for grouping.
    static void Flush();
    static void ChangeSocialId(std::optional<std::string> newSocialId);
    /// With `stop`, nothing more is saved in this process.
    static void LogError(std::string_view msg, std::string_view stackTrace, bool stop);

private:
    friend class Quorvane;
    static IAdminSaveLoadProxy* AdminProxy();
    static void Reset();
};

} // namespace vm::kit
