/*
 * Writes the registered models together in one transaction and restores them in the same order.
 * Save raises a packed counter and marks a write as pending; Update performs it after a quiet
 * delay, while forced requests and SaveNow go straight to InternalSave. Writing needs a finished
 * load and is refused while an app update is required. The listener callbacks supply the
 * filesystem and start Load, whereas the debug import hands bytes to the models directly.
 */
#include "rules/save/save_manager.h"

#include "base/frame_loop.h"
#include "base/log.h"
#include "kit/quorvane.h"
#include "kit/storage/binary.h"
#include "rules/save/base_storage.h"

namespace vm {
namespace {

// Each limit is half the range of its counter part, so reports start long before a wrap. Service
// bits above 127 would also set the sign bit of the packed number.
constexpr std::uint32_t SERVICE_BITS_WARN = 127;
constexpr std::uint32_t PAYMENT_BITS_WARN = 32767;
constexpr std::uint32_t PRIMARY_BITS_WARN = 2147483647;

SaveManager* instance = nullptr;

void WarnNearLimit(std::string_view part, std::uint32_t value, std::uint32_t limit) {
    if (value >= limit)
        Quorvane::ReportError("[SaveManager]", fmt::format("{} progress passed WARN const: {}", part, value));
}

/// Debug files of older versions lack some models; their record count tells which.
bool IsMissingFromDebugFile(int recordCount, int model) {
    // Pairs of record count and absent model index. A file of 11 records has none for models 10,
    // 11 and 12, so its eleventh record belongs to model 13.
    constexpr std::pair<int, int> missing[] = {{5, 2},   {6, 6},   {8, 7},   {9, 8},  {10, 9},
                                               {11, 10}, {11, 11}, {11, 12}, {14, 13}};
    return Contains(missing, std::pair(recordCount, model));
}

/// The record of each model, or nothing where the file has none. Throws if the file is damaged.
std::vector<std::optional<ByteView>> ReadDebugRecords(ByteView file, int modelCount) {
    kit::BinaryReader reader(file);
    const int count = reader.Read<std::int32_t>();
    if (count <= 0)
        Fail("The file holds no save");
    std::vector<std::optional<ByteView>> records(modelCount);
    for (int model = 0, read = 0; model < modelCount && read < count; ++model) {
        if (count < modelCount && IsMissingFromDebugFile(count, model))
            continue;
        records[model] = reader.ReadBlock();
        // The parsed result is dropped: this only makes broken JSON throw here, before FromFile
        // has touched any model.
        Json::Parse(AsText(*records[model]));
        ++read;
    }
    return records;
}

} // namespace

SaveManager::SaveManager() {
    if (instance)
        Fail("SaveManager already exists");
    instance = this;
    FrameLoop::Update().Add(this, [this] { Update(); });
}

SaveManager::~SaveManager() {
    kit::Storage::Forget(*this);
    instance = nullptr;
}

SaveManager& SaveManager::Instance() {
    return Require(instance, "The save manager");
}

bool SaveManager::HasInstance() {
    return instance != nullptr;
}

// The position in the list is also the model's index in debug files, so inserting a model before
// others shifts the numbers that IsMissingFromDebugFile relies on.
void SaveManager::AddStorage(IStorage& storage) {
    storage.RegisterFileName();
    _storageList.push_back(&storage);
}

void SaveManager::Save(SaveProgress progress, bool force) {
    if (!_isLoaded)
        Fail("Save Game Call before Load Call completed");
    // The counter rises before the write, so that a forced save already carries the new number.
    IncreaseProgress(progress);
    ImplTrySave(force || progress == SaveProgress::Payment);
}

void SaveManager::IncreaseProgress(SaveProgress progress) {
    if (progress == SaveProgress::Payment) {
        ++_paymentBits;
    } else if (progress == SaveProgress::Primary) {
        ++_primaryBits;
        // Clearing the lowest part keeps the total growing: primary 4 with secondary 200 becomes
        // primary 5 with secondary 0, which is still larger.
        _secondaryBits = 0;
    } else if (progress == SaveProgress::Secondary && ++_secondaryBits == 0) {
        // The 8-bit secondary part went from 255 to 0, so the carry goes into the primary part.
        ++_primaryBits;
    }
    Log::Info("Increase Progress:{}, A:{}, B:{}, C:{}, D:{}", progress, _serviceBits, _paymentBits, _primaryBits,
              _secondaryBits);
}

std::int64_t SaveManager::GetGameProgress() const {
    WarnNearLimit("serviceBits", _serviceBits, SERVICE_BITS_WARN);
    WarnNearLimit("paymentBits", _paymentBits, PAYMENT_BITS_WARN);
    WarnNearLimit("primaryBits", _primaryBits, PRIMARY_BITS_WARN);
    // From the top: 8 service, 16 payment, 32 primary and 8 secondary bits. Payment 1, primary 2
    // and secondary 3 give 2^40 + 512 + 3, so one payment outweighs any number of primary steps.
    return static_cast<std::int64_t>(std::uint64_t{_serviceBits} << 56 | std::uint64_t{_paymentBits} << 40 |
                                     std::uint64_t{_primaryBits} << 8 | _secondaryBits);
}

void SaveManager::SetGameProgress(std::int64_t counter) {
    _serviceBits = static_cast<std::uint8_t>(counter >> 56);
    _paymentBits = static_cast<std::uint16_t>(counter >> 40);
    _primaryBits = static_cast<std::uint32_t>(counter >> 8);
    _secondaryBits = static_cast<std::uint8_t>(counter);
}

bool SaveManager::CanSave() const {
    if (IsAppUpdateRequired)
        Log::Warning("ImplTrySave AppUpdateRequired");
    return _isLoaded && !IsAppUpdateRequired;
}

void SaveManager::ImplTrySave(bool force) {
    if (!CanSave())
        return;
    // A successful forced save sets the delay to 10 seconds. A force that comes while more than 5
    // remain is scheduled instead, which keeps bursts from writing each time.
    if (force && _delay <= SAVE_DELAY && InternalSave())
        _delay = 2 * SAVE_DELAY;
    else
        ScheduleSave();
}

void SaveManager::ScheduleSave() {
    // Every request restarts the quiet period but leaves _lastSave running, which is what lets
    // Update cap the total wait.
    _delay = SAVE_DELAY;
    _needSave = true;
}

void SaveManager::Update() {
    _lastSave = _needSave ? _lastSave + FrameLoop::DeltaTime() : 0;
    // Requests every 3 seconds would keep the delay from running out; once the wait passes 60
    // seconds, the write goes ahead anyway and may replace a commit in progress.
    const bool isOverdue = _lastSave > SAVE_INTERVAL;
    if (_delay >= 0 && !isOverdue) {
        _delay -= FrameLoop::DeltaTime();
    } else if (_needSave && _isLoaded && !IsAppUpdateRequired) {
        // Set up for another try first: a save that fails must stay pending, but not repeat in every frame.
        ScheduleSave();
        // InternalSave clears this only on success. Left above the interval after a failure, it
        // would bypass the new delay and retry in the next frame.
        if (isOverdue)
            _lastSave = 0;
        InternalSave(isOverdue);
    }
}

void SaveManager::SaveNow() {
    if (CanSave() && !InternalSave(true))
        ScheduleSave();
    // Runs even if the manager wrote nothing just now.
    kit::Storage::Flush();
}

Task<> SaveManager::RequestSave() {
    if (std::exchange(_nextFrameSaveRequested, true))
        Fail("Save already requested");
    co_await NextFrame();
    // Cleared before the write, so an exception from InternalSave does not block later requests.
    _nextFrameSaveRequested = false;
    if (!InternalSave())
        ScheduleSave();
}

// Returns false if the transaction cannot start or end, leaving the pending flag alone; callers
// schedule another try. An urgent call goes ahead even during a commit.
bool SaveManager::InternalSave(bool urgent) {
    if (IsAppUpdateRequired)
        Fail("InternalSave AppUpdateRequired");
    if (!_isLoaded)
        Fail("InternalSave Game Call before Load Call completed");
    // A new transaction would cancel the commit that is waiting for the server.
    if ((Filesystem->IsCommitting() && !urgent) || !BeginTransaction())
        return false;
    SaveStorageList();
    if (!Filesystem->End(GetGameProgress()))
        return false;
    _needSave = false;
    _lastSave = 0;
    return true;
}

bool SaveManager::BeginTransaction() {
    // The first try only clears away a transaction that was left open.
    return Filesystem->Begin() || Filesystem->Begin();
}

void SaveManager::SaveStorageList() {
    for (IStorage* storage : _storageList)
        storage->Save(*Filesystem);
}

void SaveManager::Load() {
    _isLoaded = false;
    // Without a transaction the manager stays unloaded, and Save keeps throwing.
    if (!BeginTransaction())
        return;
    SetGameProgress(Filesystem->Progress());
    for (IStorage* storage : _storageList)
        storage->Load(*Filesystem);
    Filesystem->End(GetGameProgress());
    // Handlers run while _isLoaded is still false, so calling Save from one throws;
    // LoadingComplete is the first event after which saving works.
    ModelsRead();
    _isLoaded = true;
    Log::Info("Load Complete, progress: A:{}, B:{}, C:{}, D:{}", _serviceBits, _paymentBits, _primaryBits,
              _secondaryBits);
    LoadingComplete();
}

std::vector<Bytes> SaveManager::StorageBytes() const {
    std::vector<Bytes> bytes;
    for (const IStorage* storage : _storageList)
        bytes.push_back(storage->SaveBytes());
    return bytes;
}

void SaveManager::ToFile(const Path& path) const {
    kit::BinaryWriter writer;
    // The layout is a 32-bit record count, then one block per model in list order, as
    // ReadDebugRecords expects.
    writer.Write<std::int32_t>(SizeOf(_storageList));
    for (IStorage* storage : _storageList)
        writer.WriteBlock(storage->SaveBytes());
    WriteFileDurably(path, writer.bytes);
}

void SaveManager::FromFile(const Path& path) {
    const std::optional<Bytes> file = ReadFileBytes(path);
    if (!file)
        Fail("file not found: {}", path.string());
    const auto records = ReadDebugRecords(*file, SizeOf(_storageList));

    // The save is erased only when every model has taken its record.
    SaveNow();
    ResetRequested();
    try {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i])
                _storageList[i]->LoadBytes(*records[i]);
        for (std::size_t i = 0; i < records.size(); ++i)
            if (!records[i]) {
                Log::Warning("FromFile: notLoadedStorage: '{}', will ForceResetContent...", i);
                _storageList[i]->ForceResetContent();
            }
    } catch (...) {
        // Brings back the state that SaveNow wrote above. Load also raises LoadingComplete, so the
        // game starts again before the caller sees the exception.
        Load();
        throw;
    }
    if (Filesystem->Begin(true))
        Filesystem->End();
    // The debug file carries no counter, so the imported save starts from zero.
    SetGameProgress(0);
    SaveNow();
    LoadingComplete();
}

void SaveManager::InitializationSuccess(std::shared_ptr<IFilesystem> filesystem) {
    Filesystem = std::move(filesystem);
    Load();
}

void SaveManager::InitializationFailed(ErrorCode) {
    Fail("Initialize storage");
}

void SaveManager::NeedToUpdateApp(int) {
    // Set before the event, so a save requested by a handler is already turned away by CanSave.
    IsAppUpdateRequired = true;
    AppUpdateRequired();
}

void SaveManager::NeedToSync() {
    // Save would throw before the load has ended. With None the counter stays as it is and only a
    // write is scheduled.
    if (_isLoaded)
        Save(SaveProgress::None);
}

void SaveManager::CurrentFSChanged(std::shared_ptr<IFilesystem> filesystem) {
    ResetRequested();
    InitializationSuccess(std::move(filesystem));
}

void SaveManager::CurrentFSChanged() {
    // Must come first, because the reload resets every model and reads it back from the
    // filesystem.
    SaveNow();
    CurrentFSChanged(Filesystem);
}

} // namespace vm
