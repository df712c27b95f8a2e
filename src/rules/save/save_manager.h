#pragma once

#include "base/enum_names.h"
#include "base/files.h"
#include "base/task.h"
#include "kit/storage/storage.h"

namespace vm {

class IStorage;

/// What kind of step a save records. A payment is written at once.
VM_ENUM(SaveProgress, None, Payment, Primary, Secondary);

/// Decides when the models are written, loads them, and keeps the counter that tells which of two saves is newer.
/// Whoever boots the game owns the one instance. Start it with kit::Storage::InitializeAsync, or without the kit by
/// calling InitializationSuccess with a MemoryFilesystem.
class SaveManager : public Object, public kit::IStorageListener {
public:
    /// A save waits for that many quiet seconds, but never longer than the interval.
    static constexpr float SAVE_DELAY = 5;
    static constexpr float SAVE_INTERVAL = 60;

    SaveManager();
    ~SaveManager() override;
    /// Throws if there is none.
    static SaveManager& Instance();
    static bool HasInstance();

    /// Models are saved and loaded in the order in which they were added, and must outlive this.
    void AddStorage(IStorage& storage);
    bool IsLoaded() const { return _isLoaded; }

    /// Raises the counter and schedules a write. Throws before the load has ended.
    void Save(SaveProgress progress, bool force = false);
    void IncreaseProgress(SaveProgress progress);
    /// Writes on the next frame without raising the counter.
    Task<> RequestSave();
    /// Writes every model into the open transaction.
    void SaveStorageList();
    std::int64_t GetGameProgress() const;
    bool IsSavePending() const { return _needSave; }
    /// Writes to disk before it returns. Call it when the game is paused, loses focus or quits.
    void SaveNow();

    /// What each model would write now, in the order of the list.
    std::vector<Bytes> StorageBytes() const;

    /// The debug export and import. A bad file throws and leaves the save as it was.
    void ToFile(const Path& path) const;
    void FromFile(const Path& path);

    bool RequestNickname() const override { return true; }
    bool RequestUserEvents() const override { return true; }
    void InitializationSuccess(std::shared_ptr<IFilesystem> filesystem) override;
    void InitializationFailed(ErrorCode code) override;
    void NeedToUpdateApp(int gameVersion) override;
    void NeedToSync() override;
    void CurrentFSChanged(std::shared_ptr<IFilesystem> filesystem) override;
    /// Restarts the game from the current save, after writing it.
    void CurrentFSChanged();

    std::shared_ptr<IFilesystem> Filesystem;
    bool IsAppUpdateRequired = false;

    /// Raised before a reload, for the game to close its screens and forget its state.
    Event<> ResetRequested;
    /// Raised when every model has read its record, before anything starts on it.
    Event<> ModelsRead;
    Event<> LoadingComplete;
    Event<> AppUpdateRequired;

private:
    void Update();
    bool CanSave() const;
    void ImplTrySave(bool force);
    void ScheduleSave();
    bool InternalSave(bool urgent = false);
    bool BeginTransaction();
    void Load();
    void SetGameProgress(std::int64_t counter);

    std::vector<IStorage*> _storageList;
    std::uint8_t _serviceBits = 0;
    std::uint16_t _paymentBits = 0;
    std::uint32_t _primaryBits = 0;
    std::uint8_t _secondaryBits = 0;
    bool _isLoaded = false;
    bool _nextFrameSaveRequested = false;
    bool _needSave = false;
    /// Counts down to the pending save, and after a forced one to when the next may be forced.
    float _delay = 0;
    /// How long the pending save has waited.
    float _lastSave = 0;
};

} // namespace vm
