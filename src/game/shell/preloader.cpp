/*
 * Runs start-up behind the loading screen. One coroutine, Run, waits for the server's hello, the
 * content, the A/B configuration with its tables, the scene and the storages in that order, then
 * shows the intro if it is due and destroys the node. The steps leave their label, type and
 * progress source in members, and OnUpdate turns these into text and bar. Tables that do not load
 * and content that cannot be fetched leave a message in _failure or _preloadCaughtException, which
 * OnUpdate prefers to the step. The order matters: InitConfByServerData creates the session that
 * WrapStorageLoading uses.
 */
#include "game/shell/preloader.h"

#include "base/error.h"
#include "base/log.h"
#include "base/preferences.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/assets/content_updates.h"
#include "engine/platform/app.h"
#include "game/settings/lighting.h"
#include "game/shell/game_env.h"
#include "game/shell/preloader_intro.h"
#include "game/shell/tutorial_panel.h"
#include "game/shell/update_prompts.h"
#include "game/ui/dialogs.h"
#include "game/ui/option_dialog.h"
#include "kit/client/server.h"
#include "kit/lang.h"
#include "kit/storage/local_filesystem.h"
#include "kit/storage/storage.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/save/save_manager.h"

namespace vm::game {
namespace {

constexpr const char* DeviceQualityKey = "DEVICE_QUALITY";
constexpr const char* ShowIntroKey = "SHOW_INTRO";
constexpr const char* CsvOverrideKey = "CSV_OVERRIDE";
constexpr const char* CheatWaitNextFrameKey = "Preloader.CheatWaitNextFrame";
constexpr int ReportAfterFailedHellos = 5;
constexpr std::string_view MainContentLabel = "Main";

/// A value of the server's A/B configuration as text, whatever its type.
std::string TextOf(const Json& value) {
    if (value.IsString())
        return value.AsString();
    // Integers are tried before other numbers, so 2 becomes "2" through the 64-bit path and does
    // not pass through a double.
    if (value.IsInteger())
        return std::to_string(value.AsInt64());
    if (value.IsNumber())
        return fmt::format("{}", value.AsDouble());
    if (value.IsBool())
        return value.AsBool() ? "True" : "False";
    return value.IsNull() ? std::string() : value.ToText();
}

std::string RequireKey(const Json& config, std::string_view key) {
    // A configuration that is not an object counts as one without the key. Fail has to throw,
    // since the value is dereferenced right after it.
    const Json* value = config.IsObject() ? config.Find(key) : nullptr;
    if (!value)
        Fail("The server's game configuration has no \"{}\"", key);
    return TextOf(*value);
}

/// The A/B group, its table variant and its game speeds, as the server's hello gives them.
struct AbConfig {
    // May be empty: InitConfByServerData then replaces the group, the tables and the speed
    // together.
    std::string group;
    // Becomes part of a path, so it has to pass IsSafeVariant before it reaches BootOptions.
    std::string csv;
    // Has to be a key of References::AB_SPEEDS_DICT; an unknown name falls back to the default
    // speed.
    std::string speed;
    // The one optional value: without the key it stays empty, where a missing key for the other
    // three is an error.
    std::optional<std::string> roomRefreshRate;
};

/// `tablesLoaded` says whether this launch's tables are in already: the configuration is meant to choose them.
AbConfig ReadAbConfig(const Json& config, bool tablesLoaded) {
    if (tablesLoaded)
        Quorvane::ReportError("p", "0");
    const Json* refreshRate = config.IsObject() ? config.Find("getRoomRefreshRate") : nullptr;
    return {RequireKey(config, "abname"), RequireKey(config, "csv"), RequireKey(config, "speed"),
            refreshRate ? std::optional(TextOf(*refreshRate)) : std::nullopt};
}

/// Only names of plain letters, digits, '_' and '-' may choose a table set: the name becomes part of a path.
bool IsSafeVariant(std::string_view name) {
    // The empty name needs its own test, because all_of is true for an empty range. A name such as
    // "set_b-2" passes, while "../b" fails at its first dot. Spelling out the ranges keeps the
    // result independent of the locale.
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

} // namespace

Preloader* Preloader::Instance = nullptr;
bool Preloader::PreloadComplete = false;
std::string Preloader::VisibleBuildVersion;

ui::Element Preloader::Build() {
    using namespace ui;
    return Box({
                   Picture(theme::art::Backdrop).Hittable(),
                   SafeBox({
                       Icon("Shell/Logo", 620).At(anchor::Top, 0, -260),
                       Literal("Vellmoor", theme::Banner).Name("Title").At(anchor::Top, 0, -900),
                       Column({
                                  Label(theme::Strong).Name("InfoText").Bind(_info),
                                  Bar(theme::Gold, 0).Name("Progress").Bind(_progress).Width(760),
                              })
                           .Gap(theme::Gap)
                           .Width(860)
                           .At(anchor::Bottom, 0, 300),
                       Label(theme::Caption).Name("Version").Bind(_version).At(anchor::BottomRight, -36, 30),
                   }),
                   View<UpdateAppDialog>().Bind(_updateApp).Hidden(),
                   View<UpdateErrorDialog>().Bind(_updateError).Hidden(),
                   View<PreloaderIntro>().Bind(_intro).Hidden(),
               })
        .Name("Preloader");
}

bool Preloader::CheatWaitNextFrame() {
    return Preferences::GetInt(CheatWaitNextFrameKey) == 1;
}

void Preloader::SetCheatWaitNextFrame(bool on) {
    Preferences::SetInt(CheatWaitNextFrameKey, on ? 1 : 0);
}

void Preloader::OnCreated() {
    Log::Info("Sys: graphicsDeviceVersion: {}", App::IsHeadless() ? "offscreen" : "OpenGL ES 3.0");
    Instance = this;
    // The flag is static and outlives a loading screen, so a second launch in the same process has
    // to clear it. Otherwise asset errors during that launch would only be logged.
    PreloadComplete = false;
}

void Preloader::OnDestroyed() {
    // Another loading screen may have put itself into Instance since; its pointer must survive the
    // end of this one.
    if (Instance == this)
        Instance = nullptr;
}

void Preloader::OnStart() {
    Run().Forget();
}

void Preloader::SetText(const std::string& text, float progress) {
    _info->SetText(text);
    _progress->SetFillAmount(progress);
}

void Preloader::ShowFailure(const std::string& message) {
    // Kept in a member because OnUpdate rewrites the text each frame; the SetText below alone
    // would last only until the next update.
    _failure = message;
    SetText(message, 1);
}

void Preloader::CustomExceptionHandler(const std::string& key, const std::exception& error) {
    const std::string message = error.what();
    if (!PreloadComplete) {
        // The first error is kept and the loading goes on under it; content that could not be fetched says more.
        const bool isRemote = dynamic_cast<const RemoteProviderError*>(&error) != nullptr;
        // Suppose a missing sprite is followed by a failed web request and then by another missing
        // sprite: the sprite's message is stored, the request's message replaces it, and the last
        // one is dropped. A later web request error would replace the stored one again.
        if (Instance && (isRemote || Instance->_preloadCaughtException.empty()))
            Instance->_preloadCaughtException = message;
        return;
    }
    if (ContainsText(message, "Sprite failed to load for location") || ContainsText(message, "There is no asset"))
        Log::Warning("An asset cannot be had, key: '{}': {}", key, message);
    else
        Log::Error("An asset cannot be had, key: '{}': {}", key, message);
}

void Preloader::SendFact(std::string_view action) {
    GameRules::SendFactToStat("Preloader", action, {});
}

// Sets the type and the label only. The progress comes from _stepHandle, _stepOperation or
// _stepPercent, which the caller sets itself. An empty key gives an empty label without a language
// lookup.
void Preloader::SetStep(PreloaderStepType type, std::string labelKey) {
    _stepType = type;
    _stepLabel = labelKey.empty() ? std::string() : Lang::GetString(labelKey);
}

void Preloader::OnUpdate() {
    // The order is the priority: a failure of the tables hides a caught content error, and either
    // hides the step. Neither message is cleared here, so it stays for as long as this screen
    // lives.
    if (!_failure.empty()) {
        SetText(_failure, 1);
        return;
    }
    if (!_preloadCaughtException.empty()) {
        SetText(_preloadCaughtException, 1);
        return;
    }
    // An Operation step without a function counts as 0. Other types pass _stepPercent, which keeps
    // its last value until a step sets it anew.
    const float progress =
        _stepType == PreloaderStepType::Operation ? (_stepOperation ? _stepOperation() : 0.f) : _stepPercent;
    const StepDisplay display = ShowStep(_stepType, _stepLabel, progress, _stepHandle.GetDownloadStatus());
    SetText(display.text, display.progress);
}

Task<> Preloader::Run() {
    VisibleBuildVersion = fmt::format("v.{}.{}", Quorvane::ApplicationVersion(), Quorvane::ApplicationBuildNumber());
    _version->SetText(VisibleBuildVersion);
    _updateApp->Hide();
    _updateError->Hide();
    _waitNextFrame = WaitNextFrame();
    // The frame rate stays at 30 while the services come up and goes to 60 once the scene is in
    // place.
    App::SetTargetFrameRate(30);
    ApplyDeviceQuality();

    const auto installHandler = [this] { _assetErrors = Catalogue::LoadFailed().Subscribe(CustomExceptionHandler); };
    installHandler();
    SetStep(PreloaderStepType::Empty, "preload_qv");
    co_await WrapQVInit();
    SendFact("qv_End");

    // The catalogue's own step reports its errors itself.
    _assetErrors = Connection();
    // While this runs, errors reach the screen through CheckDownloadError or the download-error
    // prompt, not through CustomExceptionHandler. The handler is installed again right after it.
    co_await WrapAssetCatalogInit();
    installHandler();

    const std::string abGroup = co_await InitConfByServerData();
    SendFact("sc_End");

    co_await WrapAudioBankInit();
    if (Quorvane::IsAdmin())
        GameRules::Developer().IsShowCheats = true;

    SetStep(PreloaderStepType::Operation, "preload_loading");
    // Drops the last content handle, so that OnUpdate no longer reads the status of a finished
    // download.
    _stepHandle = OperationHandle();
    bool sceneLoaded = false;
    // The function refers to a local of this coroutine, so it has to be cleared once the scene is
    // loaded. No frame passes between clearing it and the next SetStep, so the bar does not fall
    // back to 0.
    _stepOperation = [&sceneLoaded] { return sceneLoaded ? 1.f : 0.f; };
    // loadScene is a plain call that holds up the frame; waiting first lets OnUpdate put up the
    // new label.
    co_await NextFrame();
    _hooks.loadScene();
    sceneLoaded = true;
    _stepOperation = nullptr;
    SendFact("sceneLoader_End");

    App::SetTargetFrameRate(60);
    SetStep(PreloaderStepType::Percent, "preload_loading");
    // The storages report no progress here, so the bar stands at half until they are loaded and is
    // then set to 1.
    _stepPercent = 0.5f;
    co_await WrapStorageLoading();
    SendFact("str_End");

    // A required update that the storage reports right after the load has arrived by the next frame.
    co_await NextFrame();
    // Throws when an update is required, which ends Run here: the hand-over, the intro and
    // DestroyNode do not happen, and the loading screen stays under the prompt.
    TryShowAppUpdateRequiredWithException();
    _stepPercent = 1;

    // The hand-over comes before the wait below, which lasts while GameEnv is still switching to
    // the first section.
    _hooks.preloadComplete(abGroup);
    // The first section's content loads behind the loading screen.
    co_await WaitWhile([] { return GameEnv::IsSwitching(); });
    SendFact("ContentLoading_wait_End");

    co_await TryShowIntro();
    TellOfLostSave();

    SetStep(PreloaderStepType::Empty, {});
    // From here on CustomExceptionHandler logs asset errors and no longer keeps them for the
    // screen. DestroyNode comes last because it takes this component with it.
    PreloadComplete = true;
    DestroyNode();
}

void Preloader::ApplyDeviceQuality() {
    int quality = 1;
    if (Preferences::HasKey(DeviceQualityKey)) {
        // Only 0 and 1 are valid. A stored 3 is used as 1 and a stored -2 as 0, and the corrected
        // value is written back; a first launch stores 1.
        quality = std::clamp(Preferences::GetInt(DeviceQualityKey), 0, 1);
        if (quality != Preferences::GetInt(DeviceQualityKey))
            Preferences::SetInt(DeviceQualityKey, quality);
    } else {
        Preferences::SetInt(DeviceQualityKey, quality);
    }
    game::ApplyDeviceQuality(quality);
}

Task<> Preloader::WrapQVInit() {
    CompletionSource<> source;
    // The callback can come after the loading screen is gone, so it goes through a Ref and checks
    // it before touching any member.
    Ref<Preloader> self(*this);
    Quorvane::OnServerInitialized([self, source](bool success) {
        // The callback may run more than once, for instance after several failed hellos. Once the
        // source is done, further calls must not open the dialog or change the step.
        if (!self || source.IsDone())
            return;
        Preloader& preloader = *self;
        if (success) {
            // Success does not complete the source here. The dialog receives it together with the
            // update status, and start-up goes on only when the source is completed.
            preloader._updateApp->TryShow(Quorvane::GetUpdateStatus(), source);
            return;
        }
        preloader.SetStep(PreloaderStepType::Empty, "preload_qv2");
        Log::Warning("QV Init failed");
        // Testing for equality, not for "at least", sends one report however many failures follow.
        if (preloader._failedQVCount == ReportAfterFailedHellos)
            Quorvane::ReportError("[Preloader]", fmt::format("Failed QV Init {} times", preloader._failedQVCount));
        ++preloader._failedQVCount;
    });
    co_await source.GetTask();
}

Task<> Preloader::WrapAssetCatalogInit() {
    // One source serves every attempt. The attempt itself is not awaited, so one that throws does
    // not end this wait: a retry from the prompt can still complete the same source.
    const CompletionSource<> source;
    InitAssetCatalogTask(source).Forget();
    co_await source.GetTask();
}

Task<> Preloader::InitAssetCatalogTask(CompletionSource<> source) {
    // Read anew for each attempt, so a retry follows the switch as it stands then, while
    // _waitNextFrame keeps the value from the start of Run.
    const bool waitNextFrame = WaitNextFrame();
    try {
        // A failed web request leaves start-up at its step for good: there is nothing to retry against.
        if (!co_await UpdateContent(waitNextFrame))
            co_return;
        source.SetResult();
    } catch (const std::exception& error) {
        Quorvane::ReportError(error, "InitAssetCatalogTask: failed");
        SendFact("InitAssetCatalogTask_Exception");
        Ref<Preloader> self(*this);
        // The prompt may outlive this component, hence the Ref. Passing on the same source
        // matters: a new one would complete without waking the start-up that waits on the first.
        _updateError->Show([self, source] {
            if (self)
                self->InitAssetCatalogTask(source).Forget();
        });
    }
    SendFact("InitAssetCatalogTask_End");
}

// The order is fixed: the catalogues are brought up to date before the download size is asked for,
// so that the size is counted against the new content. Each handle is released once its operation
// has succeeded and its result has been read.
Task<bool> Preloader::UpdateContent(bool waitNextFrame) {
    OperationHandle init = ContentUpdates::Initialize();
    if (!co_await AwaitContentStep(init, "preload_assets", "InitAssetCatalogTask_initHandle_Stop", waitNextFrame))
        co_return false;
    init.Release();

    OperationHandleOf<std::vector<std::string>> check = ContentUpdates::CheckForCatalogUpdates();
    if (!co_await AwaitContentStep(check, "preload_check", "InitAssetCatalogTask_catalogHandle_Stop", waitNextFrame))
        co_return false;
    // The names are copied out of the handle, which stays unreleased until the update has used
    // them. An empty list skips both the update and the cleaning.
    if (const std::vector<std::string> catalogs = check.Result(); !catalogs.empty()) {
        OperationHandle update = ContentUpdates::UpdateCatalogs(catalogs);
        if (!co_await AwaitContentStep(update, "preload_catalogs", "InitAssetCatalogTask_updateHandle_Stop",
                                       waitNextFrame))
            co_return false;
        update.Release();
        // Bundles that only the old catalogues used go in the background; start-up does not wait for them.
        ContentUpdates::CleanBundleCache();
    }
    check.Release();

    OperationHandleOf<std::int64_t> size = ContentUpdates::GetDownloadSize(MainContentLabel);
    if (!co_await AwaitContentStep(size, "preload_getsize", "InitAssetCatalogTask_sizeHandle_Stop", waitNextFrame))
        co_return false;
    const std::int64_t bytes = size.Result();
    Log::Info("Content of \"{}\" still to download: {} bytes", MainContentLabel, bytes);
    // With 0 bytes left the download step is skipped, so its label does not appear.
    if (bytes != 0) {
        OperationHandle download = ContentUpdates::DownloadDependencies(MainContentLabel);
        if (!co_await AwaitContentStep(download, "preload_download", "InitAssetCatalogTask_downloadHandle_Stop",
                                       waitNextFrame))
            co_return false;
        download.Release();
    }
    size.Release();
    co_return true;
}

Task<bool> Preloader::AwaitContentStep(OperationHandle handle, std::string labelKey, std::string stopFact,
                                       bool waitNextFrame) {
    // The handle goes in before the step type changes, so OnUpdate shows the status of this
    // operation and not of the one before.
    _stepHandle = handle;
    SetStep(PreloaderStepType::Handle, labelKey);
    if (waitNextFrame)
        co_await NextFrame();
    co_await handle;
    // Has to come before ThrowIfFailed. A failed web request would otherwise be thrown like any
    // other failure and bring up the retry prompt in place of the request's error.
    if (CheckDownloadError(handle)) {
        SendFact(stopFact);
        co_return false;
    }
    handle.ThrowIfFailed();
    co_return true;
}

bool Preloader::CheckDownloadError(const OperationHandle& handle) {
    // A running or successful operation, or a failure without an exception, gives false; so does a
    // failure in which no web request error is found. The caller's ThrowIfFailed deals with those.
    if (handle.Status() != OperationStatus::Failed || !handle.OperationException())
        return false;
    const std::optional<RemoteProviderError> remote = FindRemoteProviderError(handle.OperationException());
    if (!remote)
        return false;
    Log::Warning("The game's content could not be fetched: {}", remote->WebRequestError());
    // Start-up stops here for good, so the reason stays up in place of the step's label, where it can be read.
    _preloadCaughtException = remote->WebRequestError();
    SetText(_preloadCaughtException, 1);
    return true;
}

Task<std::string> Preloader::InitConfByServerData() {
    SetStep(PreloaderStepType::Empty, "preload_conf_0");
    const std::string csvOverride = Preferences::GetString(CsvOverrideKey);
    std::optional<AbConfig> config;
    std::exception_ptr failure;
    // Tables that an earlier launch in this process left behind are not this launch's own: only tables loaded since
    // this launch began make a late configuration worth reporting.
    const bool keptTables = Conf::IsInited;
    kit::Server::Config([&config, &failure, keptTables](const Json& values) {
        try {
            config = ReadAbConfig(values, Conf::IsInited && !keptTables);
        } catch (...) {
            // The error is carried over to the coroutine, so that a missing key fails start-up
            // itself and not the server code that runs this callback.
            failure = std::current_exception();
        }
    });
    SetStep(PreloaderStepType::Empty, "preload_conf_server");
    // The callback writes into locals of this coroutine, so the wait has to last until it has set
    // one of the two.
    co_await WaitUntil([&] { return config || failure; });
    if (failure)
        std::rethrow_exception(failure);

    AbConfig ab = *config;
    // An empty group makes its tables and speed meaningless too. A reply with group "", tables "b"
    // and some speed gives group "NULL" with the default tables and speed; only the room refresh
    // rate is kept.
    if (ab.group.empty()) {
        Quorvane::ReportError("p", "4");
        ab = {"NULL", References::AB_DEFAULT_CONF_NAME, References::AB_DEFAULT_SPEED_NAME, ab.roomRefreshRate};
    }
    if (!IsSafeVariant(ab.csv)) {
        Quorvane::ReportError("p", "csv: " + ab.csv);
        ab.csv = References::AB_DEFAULT_CONF_NAME;
    }
    // Set after the fallback above, so the profile names the group that is really in use, "NULL"
    // included.
    Quorvane::SetProfileData({{"abname", Json(ab.group)}});
    if (!References::AB_SPEEDS_DICT.contains(ab.speed)) {
        Quorvane::ReportError("UpdateGameSpeedDict",
                              "failed get value by abSpeedName: '" + ab.speed + "', will default ...");
        ab.speed = References::AB_DEFAULT_SPEED_NAME;
    }

    SetStep(PreloaderStepType::Empty, "preload_conf_client");
    if (_waitNextFrame)
        co_await NextFrame();
    BootOptions options;
    options.CsvVariance = ab.csv;
    // The override is a stored preference and also names tables, so it gets the same check as the
    // server's name. One that fails it counts as no override.
    options.CsvOverride = IsSafeVariant(csvOverride) ? csvOverride : std::string();
    options.SpeedSet = ab.speed;
    options.RoomRefreshRate = ab.roomRefreshRate;
    // Kept as a pointer for WrapStorageLoading; the session belongs to whoever supplied the hook.
    _session = &_hooks.createSession(options);
    GameRules::SetTimeScale(References::GAME_SPEED_DICT.at(GameSpeedType::X1).TimeScale);
    try {
        _session->LoadTables();
    } catch (const std::exception& error) {
        if (!options.CsvOverride.empty()) {
            // Without this, the next launch would try the same override and could fail in the same
            // way for good.
            Preferences::DeleteKey(CsvOverrideKey);
            SetStep(PreloaderStepType::Empty, {});
            _stepLabel = "Conf.Init failed\nRemoving CSV Override\nTry again";
        }
        ShowFailure(fmt::format("{}\n{}", Lang::GetString("preload_conf_failed"), error.what()));
        fmt::print(stderr, "Vellmoor: the tables did not load: {}\n", error.what());
        // Thrown on so that Run stops here: the storages must not load into a session without
        // tables. The message stays, because OnUpdate shows _failure first.
        throw;
    }
    SendFact("wrapab_End");
    co_return ab.group;
}

Task<> Preloader::WrapAudioBankInit() {
    // Sounds are made from recipes when first played, so there is no bank to wait for.
    SetStep(PreloaderStepType::Empty, "preload_audio");
    co_await NextFrame();
}

Task<> Preloader::WrapStorageLoading() {
    CompletionSource<> source;
    SaveManager& saves = _session->Saves();
    Ref<Preloader> self(*this);
    // The connection is shared with its own handler, so the subscription outlives this coroutine:
    // a required update can also be reported after loading has ended. The first report disconnects
    // it.
    auto updateRequired = std::make_shared<Connection>();
    *updateRequired = saves.AppUpdateRequired.Subscribe([self, updateRequired] {
        updateRequired->Disconnect();
        if (self)
            self->TryShowAppUpdateRequired();
    });
    _session->RegisterStorages();
    auto loaded = std::make_shared<Connection>();
    *loaded = saves.LoadingComplete.Subscribe([source, loaded] {
        loaded->Disconnect();
        source.SetResult();
    });
    // Started last, with the storages registered and both listeners in place. A load that finished
    // before the subscription would leave the wait below without an end.
    kit::Storage::InitializeAsync(saves);
    co_await source.GetTask();
}

bool Preloader::TryShowAppUpdateRequired() {
    if (!SaveManager::Instance().IsAppUpdateRequired)
        return false;
    // Nobody waits on this new source, so the prompt alone does not hold up start-up;
    // TryShowAppUpdateRequiredWithException stops it by throwing.
    _updateApp->TryShow(UpdateStatus::UpdatesRequired, CompletionSource<>());
    return true;
}

void Preloader::TryShowAppUpdateRequiredWithException() {
    if (!TryShowAppUpdateRequired())
        return;
    SendFact("TryShow..: AppUpdateRequired");
    Fail("TryShow..: AppUpdateRequired");
}

void Preloader::TellOfLostSave() {
    const std::optional<Path> folder = kit::Filesystem::TakeLostSaveFolder();
    if (!folder)
        return;
    Log::Warning("Every copy of the save was damaged; they are kept in {}", folder->string());
    // The new game's tutorial begins under it and waits: its marks would stand over the message.
    Dialogs::ShowAlert(Lang::getReplaceString("lb_save_lost", {{"__VALUE1__", folder->string()}}), nullptr, "bt_ok",
                       Lang::GetString("lb_save_lost_title"))
        .GetNode()
        .Add<HidesTutorial>();
}

Task<> Preloader::TryShowIntro() {
    if (Preferences::GetInt(ShowIntroKey) != 0)
        co_return;
    SetStep(PreloaderStepType::Empty, {});
    // Subscribed before Assign, which shows the first image through NextImageButton, and that does
    // nothing without a listener. The connection lives until the intro has ended.
    const Connection waiting = _intro->WaitForAnimationTask.Subscribe([this](Task<> change) {
        // Set while a change is under way. A second change before the first has ended is an error,
        // and a change that failed leaves the flag set, so the next one is refused as well.
        if (std::exchange(_waitForAnimationComplete, true))
            Fail("UpdateWaitForAnim too early");
        change.OnDone([this, change] {
            if (!change.HasFailed())
                _waitForAnimationComplete = false;
        });
    });
    co_await _intro->Assign();
    // Stored only after the story was finished or skipped, so a player who quits in the middle
    // sees it again at the next launch.
    Preferences::SetInt(ShowIntroKey, 1);
}

} // namespace vm::game
