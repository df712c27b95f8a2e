/*
 * Decides at start-up which save is played, the server's or the local one, and keeps it as the
 * single current save. InitializeAsync sends the load request; its reply reaches OnGameLoaded or
 * OnGameLoadFailed, and both paths lead to FinishLoading, which installs the save before the
 * listener hears of it. Later swaps, asked for by a server-backed save or by the admin proxy, go
 * through Replace. Everything shares one StorageState, so the status, the listener and the
 * subscriptions must be changed in step.
 */
#include "kit/storage/storage.h"

#include "base/log.h"
#include "kit/settings.h"
#include "kit/storage/local_filesystem.h"

namespace vm::kit {
namespace {

enum class InitializationStatus { NotInitialized, InProgress, Initialized };

struct StorageState {
    bool stop = false;
    InitializationStatus status = InitializationStatus::NotInitialized;
    std::shared_ptr<FilesystemBase> current;
    // Not owned. It is null before the first InitializeAsync and after Forget, so every use tests
    // it first.
    IStorageListener* listener = nullptr;
    // Holds one subscription at a time: to the current save, or, while an upload is awaited at
    // start-up, to the local save that may be replaced.
    Connection needReload;
    Connection exceptions;
};

// Built on the first call, so it does not depend on the order in which the statics of other files
// are initialised.
StorageState& State() {
    static StorageState state;
    return state;
}

void OnFsOnNeedReload(const std::optional<GameSave>& game);

// Installs a save without telling the listener; callers do that afterwards. The pointer must not
// be null, since its ID is read here. Saves that are not server-backed get an empty connection in
// place of the last save's subscription.
void MakeCurrent(std::shared_ptr<FilesystemBase> filesystem) {
    auto* serverBacked = dynamic_cast<FilesystemServer*>(filesystem.get());
    State().needReload = serverBacked ? serverBacked->OnNeedReload.Subscribe(OnFsOnNeedReload) : Connection();
    Quorvane::SetProfileData({{"GAME_ID", filesystem->ID()}});
    Log::Info("[Storage] Current filesystem changed to {}", filesystem->ID());
    // Moved last, because the lines above still read from the pointer.
    State().current = std::move(filesystem);
}

void Replace(std::shared_ptr<FilesystemBase> filesystem) {
    MakeCurrent(std::move(filesystem));
    if (State().listener)
        State().listener->CurrentFSChanged(State().current);
}

EventPairs GameIdOf(const std::optional<GameSave>& game) {
    return {{"game_id", game ? GuidExt::Stringify(game->_id) : ""}};
}

// Answers a reload request from the current save: a game becomes a new save built from it, and no
// game means an empty save.
void OnFsOnNeedReload(const std::optional<GameSave>& game) {
    Quorvane::SendEvent(QuorvaneEvents::QV_ON_FS_NEED_RELOAD, GameIdOf(game));
    const auto filesystem = game ? std::make_shared<Filesystem>(*game) : Filesystem::CreateEmpty();
    // The nickname is the player's, whichever save they play.
    filesystem->SetNickname(State().current->Nickname());
    Replace(filesystem);
}

// A local file that passes the check wins over the server's copy; a null result means the server's
// is used. If either step throws, the error is reported and the player continues on whatever local
// save is found or created.
std::shared_ptr<Filesystem> ChooseServerOrLocalSave(const GameSave& game) {
    try {
        const auto local = Filesystem::TryCheckLocalFile(game);
        return local ? local : std::make_shared<Filesystem>(game);
    } catch (const std::exception& error) {
        Quorvane::ReportError(error, "[Filesystem] invalid data from server");
        return Filesystem::FindOrCreate();
    }
}

void FinishLoading(std::shared_ptr<Filesystem> filesystem) {
    MakeCurrent(std::move(filesystem));
    // Set before the listener is called, so that IsInitialized is already true inside
    // InitializationSuccess.
    State().status = InitializationStatus::Initialized;
    if (State().listener)
        State().listener->InitializationSuccess(State().current);
}

void FinishLoading(std::shared_ptr<Filesystem> filesystem, const GameInfo& info) {
    filesystem->SetNickname(info.Nickname.value_or(""));
    // Told first: a newer game's save may fail to load, and must not be written over or paid into.
    const bool isTooNew = info.Game && info.Game->version > FSMeta::FS_VERSION;
    if (isTooNew && State().listener)
        State().listener->NeedToUpdateApp(static_cast<int>(info.Game->version));
    FinishLoading(std::move(filesystem));
    // Raised after the save is current, so that subscribers can use CurrentFS. A game of exactly
    // FS_VERSION counts as loadable, as the test above is strict.
    if (!isTooNew)
        Storage::GameSaveLoaded()(info);
}

/// A local save that the server lacks is uploaded before the game is handed it, not with the game's next save, which
/// may not come before it quits: the server may have ended that game, and the player would play on in the old one.
/// The game gets the save that the server's answer leaves, and the local one when there is no answer.
void FinishWithServersWord(const std::shared_ptr<Filesystem>& local, const GameInfo& info) {
    // Held weakly: the handler lives in the save's own event, and would keep the save it replaces alive for good.
    const std::weak_ptr<Filesystem> save = local;
    // Subscribed before the upload starts, so that an early answer is not missed. OnFsOnNeedReload
    // cannot serve here: it takes the nickname from the current save, which may still be null,
    // while this handler takes it from the captured info.
    State().needReload = local->OnNeedReload.Subscribe([save, info](const std::optional<GameSave>& game) {
        std::shared_ptr<Filesystem> replacement = save.lock();
        try {
            replacement = game ? std::make_shared<Filesystem>(*game) : Filesystem::CreateEmpty();
        } catch (const std::exception& error) {
            Quorvane::ReportError(error, "[Filesystem] invalid data from server");
        }
        FinishLoading(replacement, info);
    });
    // The result flag is ignored, so a failed upload still ends with the local save. An abandoned
    // save is skipped, which leaves the finish to the reload handler above.
    local->UploadUnsent([save, info](bool) {
        if (const std::shared_ptr<Filesystem> uploaded = save.lock(); uploaded && !uploaded->IsAbandoned())
            FinishLoading(uploaded, info);
    });
}

void OnGameLoaded(const GameInfo& info) {
    Quorvane::SendEvent(QuorvaneEvents::QV_GAME_LOADED, GameIdOf(info.Game));
    const auto filesystem = info.Game ? ChooseServerOrLocalSave(*info.Game) : Filesystem::FindOrCreate();
    // Only a local save with files is worth uploading. An empty one goes straight to
    // FinishLoading.
    if (!info.Game && !filesystem->FilesCollection().empty())
        return FinishWithServersWord(filesystem, info);
    FinishLoading(filesystem, info);
}

bool OnGameLoadFailed(const ServerError& error) {
    Log::Warning("GameLoad failed!");
    Quorvane::SendEvent(QuorvaneEvents::QV_GAME_LOAD_FAILED, {{"error", error.ToString()}});
    // This overload takes no GameInfo, so GameSaveLoaded is not raised and the nickname stays as
    // the local save has it.
    FinishLoading(Filesystem::FindOrCreate());
    return false;
}

/// What was staged when an exception struck may be half a save, so it is dropped. A commit's files are complete.
void HandleException(const LogEntry& entry) {
    if (entry.level != LogLevel::Exception)
        return;
    const auto& current = State().current;
    const bool interrupted = current && current->Open() && !current->IsCommitting();
    if (interrupted)
        current->Cancel();
    Storage::LogError("FS.Transaction: Global Exception: " + entry.message, entry.stack, false);
    // The interrupted code had a transaction open and may still go on to end it, so a fresh one
    // takes its place.
    if (interrupted)
        current->Begin();
}

class AdminSaveLoadProxy : public IAdminSaveLoadProxy {
public:
    void GetSaveData(std::function<void(const FileMap&)> callback) override {
        const auto answered = std::make_shared<Lifetime>();
        Require(State().current, "The current save")
            .OnSave.Add(answered->Token(), [answered, callback](const FSMeta&, const FileMap& files) {
                // Ended before the callback runs, so that a save made inside the callback does not
                // bring a second answer.
                answered->End();
                callback(files);
            });
        // Asked for only after subscribing, since the listener may save within this call. Without
        // a listener nothing is requested, and the callback waits for the next save.
        Storage::SyncGame();
    }
    void LoadSaveData(ByteView payload) override { Play(std::make_shared<FilesystemAdmin>(payload)); }
    void LoadGameSave(const GameSave& game) override { Play(std::make_shared<FilesystemGame>(game)); }

private:
    static void Play(std::shared_ptr<FilesystemBase> filesystem) {
        // A save held back for grouping belongs to the old game, so it is written before that game
        // is replaced.
        Storage::Flush();
        Replace(std::move(filesystem));
    }
};

} // namespace

void Storage::InitializeAsync(IStorageListener& listener) {
    Quorvane::Log("[Storage] InitializeAsync");
    StorageState& state = State();
    if (state.stop)
        return listener.InitializationFailed(IStorageListener::ErrorCode::Halt);
    // Stored before the checks below, so a newer listener takes over even when loading is finished
    // or under way.
    state.listener = &listener;
    if (IsInitialized())
        return listener.InitializationSuccess(state.current);
    // The exchange marks the load as started and yields the earlier status in one step. A second
    // call during loading therefore sends no second request, and its listener receives the result
    // of the first.
    if (std::exchange(state.status, InitializationStatus::InProgress) == InitializationStatus::InProgress)
        return;
    state.exceptions = Log::Logged().Subscribe(HandleException);
    Quorvane::SendEvent(QuorvaneEvents::QV_START_GAME_LOAD);
    Server::LoadGame(OnGameLoaded, OnGameLoadFailed, listener.RequestUserEvents(), listener.RequestNickname());
}

// The address is compared so that an old listener leaving late does not remove the one that took
// its place.
void Storage::Forget(const IStorageListener& listener) {
    if (State().listener == &listener)
        State().listener = nullptr;
}

bool Storage::IsInitialized() {
    return State().status == InitializationStatus::Initialized;
}

std::shared_ptr<IFilesystem> Storage::CurrentFS() {
    return State().current;
}

std::optional<Guid> Storage::CurrentFSGuid() {
    return State().current ? std::optional(State().current->GameId()) : std::nullopt;
}

std::optional<std::string> Storage::CurrentFSID() {
    return State().current ? std::optional(State().current->ID()) : std::nullopt;
}

bool Storage::RequestUserEventsFromGameSave() {
    return State().listener && State().listener->RequestUserEvents();
}

Event<const GameInfo&>& Storage::GameSaveLoaded() {
    static Event<const GameInfo&> event;
    return event;
}

void Storage::ResetCurrentFS() {
    const auto current = State().current;
    if (!current)
        return;
    // Cancelling first keeps staged changes out of the erasing transaction, which is then opened
    // and closed with nothing written in between.
    current->Cancel();
    current->Begin(true);
    current->End();
    if (State().listener)
        State().listener->CurrentFSChanged(current);
}

void Storage::SyncGame() {
    if (State().listener)
        State().listener->NeedToSync();
}

void Storage::Flush() {
    if (SaveRequestDelayer* delayer = Quorvane::SaveDelayer())
        delayer->Flush();
}

void Storage::ChangeSocialId(std::optional<std::string> newSocialId) {
    if (State().status == InitializationStatus::InProgress)
        return Quorvane::ReportError("[Filesystem]",
                                     "[Storage] ChangeSocialId called while initialization in progress");
    Quorvane::SendEvent(fmt::format("[Storage] ChangeSocialId: New social: '{}'", newSocialId.value_or("")));
    if (!State().current)
        return Quorvane::ReportError("[Filesystem]", "[Storage] Current filesystem is null while ChangeSocialID");
    // A save of another kind has no social id to change, so the call ends here without an error.
    if (const auto save = std::dynamic_pointer_cast<FilesystemServer>(State().current))
        save->ChangeSocialId(std::move(newSocialId));
}

void Storage::LogError(std::string_view msg, std::string_view stackTrace, bool stop) {
    Quorvane::ReportError("Filesystem", fmt::format("{}\nStackTrace:\n{}", msg, stackTrace));
    if (!stop)
        return;
    // Stays set until Reset, and makes any later InitializeAsync fail with Halt.
    State().stop = true;
    if (State().current)
        State().current->Stop();
}

IAdminSaveLoadProxy* Storage::AdminProxy() {
    static AdminSaveLoadProxy proxy;
    return State().status == InitializationStatus::NotInitialized ? nullptr : &proxy;
}

// Drops the save, the listener, the subscriptions and the stop flag together. Subscribers of
// GameSaveLoaded stay, because that event is a separate static.
void Storage::Reset() {
    State() = {};
}

} // namespace vm::kit
