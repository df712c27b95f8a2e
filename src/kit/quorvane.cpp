/*
 * Runs the kit's life cycle around one KitState held in a static slot. Start stores the settings
 * and services and registers a frame callback; its first call runs the start-up chain, and each
 * call takes at most one routine and one action from the queues that other threads fill. The chain
 * counts the session, reads the advertising id, signs in if the settings ask for it and ends in
 * Start2, which makes the remaining services and releases the callbacks that waited. Reset swaps
 * in a new KitState, so references and service pointers taken earlier must not be kept across it.
 */
#include "kit/quorvane.h"

#include "base/log.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "base/task.h"
#include "kit/ads/advertisement.h"
#include "kit/kit_state.h"
#include "kit/social.h"
#include "kit/storage/storage.h"

#include <mutex>

namespace vm::kit {
namespace {

/// Play time is counted, and stored, in steps of this many seconds of scaled time.
constexpr int IN_GAME_TIME_SYNC_INTERVAL = 5;
constexpr double LastUploadSeconds = 2;

/// What other threads hand to the main thread: the one part of the kit that they touch.
template <class T>
class MainThreadQueue {
public:
    // A local static gives one queue for each item type, and its construction is thread-safe, so
    // the first use may come from any thread.
    static MainThreadQueue& Get() {
        static MainThreadQueue queue;
        return queue;
    }
    void Push(T item) {
        const std::scoped_lock lock(_mutex);
        _items.push_back(std::move(item));
    }
    /// Empty when nothing waits.
    T Pop() {
        const std::scoped_lock lock(_mutex);
        // An empty function tests false, which is how Clear and the two Process functions see that
        // nothing was waiting.
        if (_items.empty())
            return {};
        // The item is moved out under the lock but called by the caller after its release, so a
        // running action may queue another without blocking on the mutex.
        T item = std::move(_items.front());
        _items.pop_front();
        return item;
    }
    void Clear() {
        while (Pop()) {
        }
    }

private:
    std::mutex _mutex;
    std::deque<T> _items;
};

using ActionQueue = MainThreadQueue<Quorvane::Action>;
using RoutineQueue = MainThreadQueue<Quorvane::Routine>;

// Returns the pointer by reference so that Reset can replace the object. It is filled on first
// use, so KitState::Get works before Start.
std::unique_ptr<KitState>& StateSlot() {
    static auto state = std::make_unique<KitState>();
    return state;
}

void RunAll(std::vector<Quorvane::Action>& actions) {
    // The list is emptied before the loop: a callback that registers another one adds to the new
    // list, not to the one being walked, and each callback runs once.
    for (const auto& action : std::exchange(actions, {}))
        Guarded(action);
}

Task<> WaitForNextFrames(AliveToken, Quorvane::Action action, int framesCount) {
    // A count of zero or less skips the wait, and the action runs without a frame passing.
    for (int i = 0; i < framesCount; ++i)
        co_await NextFrame();
    action();
}

// A burst of queued work is spread over frames: one routine and one action each.
void ProcessCoroutines() {
    if (const Quorvane::Routine routine = RoutineQueue::Get().Pop())
        routine().Forget();
}

void ProcessActions() {
    if (const Quorvane::Action action = ActionQueue::Get().Pop())
        action();
}

void InitSessionId(KitState& kit) {
    // The first session is 0, as a missing key gives -1; a stored 4 gives 5. The number is written
    // back at once, so a run that ends early still counts.
    kit.sessionId = Preferences::GetInt("SESSION_ID", -1) + 1;
    Preferences::SetInt("SESSION_ID", kit.sessionId);
    kit.inGameTime = Preferences::GetInt("IN_GAME_TIME");
}

void InitAdvertisingId(KitState& kit) {
    Log::Info("*******AD_ID*******");
    try {
        // The reader is optional. If there is none, or it throws a standard exception, start-up
        // goes on without an id.
        if (kit.services.readAdvertisingId)
            kit.advertisingId = kit.services.readAdvertisingId();
    } catch (const std::exception&) {
        Log::Warning("Error getting ADID");
    }
    Log::Info("AdvertisingId {}", kit.advertisingId.value_or(""));
}

void CountInGameTime(KitState& kit) {
    // The sum is raised and stored in one expression, so memory and preferences agree: 120 becomes
    // 125 in both. Play since the last full step is not stored.
    FrameLoop::Update().Add(&kit, [&kit, countdown = Countdown(IN_GAME_TIME_SYNC_INTERVAL)]() mutable {
        if (countdown.Tick())
            Preferences::SetInt("IN_GAME_TIME", kit.inGameTime += IN_GAME_TIME_SYNC_INTERVAL);
    });
}

void ValidateGame() {
    if (Storage::IsInitialized())
        Storage::SyncGame();
    if (QuorvaneSettings::Instance().socialAuthenticate)
        SocialManager::ValidateSocial();
}

void ServerInit(KitState& kit) {
    kit.client.emplace(*kit.settings).SendHello();
}

void InitializeNetworkConnectionChecker(KitState& kit) {
    kit.networkChecker.emplace(kit.services.hasNetwork);
    // The checker starts with an interval of zero and would test the network in every frame.
    // Setting it also delays the first check by one full interval.
    kit.networkChecker->SetInterval(kit.settings->networkConnectionCheckInterval);
    kit.networkChecker->Activate();
}

/// A player back from a pause may have played on another device meanwhile, or signed out.
void InitializeGameWatcher(KitState& kit) {
    Quorvane::ApplicationResumed().Add(&kit, ValidateGame);
}

void StartAdvertisement(KitState& kit) {
    if (!kit.settings->enableAdvertizement)
        return;
    Advertisement::Start();
    // OnApplicationPause reads this flag, so pauses are passed on only to advertising that was
    // started.
    kit.advertizementEnabled = true;
}

/// What follows the advertising id and the sign-in, whatever their outcome.
void Start2(KitState& kit) {
    ServerInit(kit);
    kit.analytics->StartAttribution();
    kit.analytics->StartCrashAnalytics();
    kit.userEvents.emplace();
    InitializeNetworkConnectionChecker(kit);
    InitializeGameWatcher(kit);
    kit.saveDelayer.emplace(kit.settings->saveRequestDelay);
    kit.deepLinks.emplace();
    kit.analytics->StartMetrics();
    StartAdvertisement(kit);
    CountInGameTime(kit);
    // Set after the services are made and before the callbacks run: they may use the service
    // pointers, and a WhenInitialized called from inside one runs its action at once.
    kit.initialized = true;
    RunAll(kit.onInitialized);
}

void RunStartupChain(KitState& kit) {
    Log::Info("[QV] Starting Quorvane");
    InitSessionId(kit);
    kit.mainThread = std::this_thread::get_id();
    if (!kit.platformSDKReady)
        return;
    Quorvane::Log(fmt::format("===[Start Quorvane CURRENT DETECTED PLATFORM {}]===", RuntimePlatformName()));
    InitAdvertisingId(kit);
    SocialManager::Activate();
    if (!kit.settings->socialAuthenticate)
        return Start2(kit);
    // The token covers a sign-in that finishes after a Reset: the old state is then gone, and the
    // new one must not be started by it.
    SocialManager::Authenticate([state = kit.Token()](bool, const std::string&) {
        if (state.IsAlive())
            Start2(KitState::Get());
    });
}

template <class T>
T* PointerTo(std::optional<T>& service) {
    return service ? &*service : nullptr;
}

} // namespace

KitState& KitState::Get() {
    return *StateSlot();
}

void Quorvane::Start(QuorvaneSettings settings) {
    Start(std::move(settings), {});
}

void Quorvane::Start(QuorvaneSettings settings, KitServices services) {
    KitState& kit = KitState::Get();
    if (kit.exists)
        Fail("The services kit has already been started");
    ServerClient::CheckSettings(settings);
    vm::Log::Info("[quorvane] Activate");
    kit.settings = std::move(settings);
    kit.services = std::move(services);
    // The default sink has to be in place before analytics is constructed from it below.
    if (!kit.services.analytics)
        kit.services.analytics = std::make_shared<JsonLinesSink>(Paths::UserData() / "analytics.jsonl");
    SetProfileId();
    kit.analytics.emplace(kit.services.analytics, *kit.settings);
    // Without the stored key the server choice is left alone; with it, 1 selects the development
    // server and any other value deselects it.
    if (Preferences::HasKey(QuorvaneConstants::USE_DEVEL_SERVER))
        Server::SetUseDevelServer(Preferences::GetInt(QuorvaneConstants::USE_DEVEL_SERVER) == 1);
    kit.exists = true;
    vm::Log::Info("[quorvane] The kit is created for the profile {}", kit.profileIdText);

    FrameLoop::Update().Add(&kit, [&kit, started = false]() mutable {
        // The exchange yields false only on the first frame. Queued work is handled from that
        // frame on, even while the sign-in is still pending.
        if (!std::exchange(started, true))
            RunStartupChain(kit);
        ProcessCoroutines();
        ProcessActions();
    });
}

void Quorvane::Stop() {
    Storage::Flush();
    // The cast gives null when there is no file system or it is of another kind, and then no save
    // request is processed. Reset must come last, as it discards the storage.
    if (const auto save = std::dynamic_pointer_cast<FilesystemServer>(Storage::CurrentFS()))
        save->ProcessSaveRequest();
    Http::WaitForReplies(LastUploadSeconds);
    Reset();
}

void Quorvane::Reset() {
    Storage::Reset();
    Advertisement::Reset();
    SocialManager::Reset();
    Lang::Reset();
    // Work queued for the old state must not run against the new one.
    ActionQueue::Get().Clear();
    RoutineQueue::Get().Clear();
    StateSlot() = std::make_unique<KitState>();
}

bool Quorvane::Initialized() {
    return KitState::Get().initialized;
}

void Quorvane::WhenInitialized(Action action) {
    // An action given after start-up runs before this returns. Earlier ones wait in order for
    // Start2, and a Reset before then drops them.
    Initialized() ? action() : KitState::Get().onInitialized.push_back(std::move(action));
}

void Quorvane::OnServerInitialized(std::function<void(bool)> callback) {
    Server::IsInitialized() ? callback(true) : KitState::Get().onServerInitialized.push_back(std::move(callback));
}

UpdateStatus Quorvane::GetUpdateStatus() {
    return KitState::Get().updateStatus;
}

int Quorvane::SessionId() {
    return KitState::Get().sessionId;
}

int Quorvane::InGameTime() {
    return KitState::Get().inGameTime;
}

void Quorvane::OnApplicationPause(bool paused) {
    KitState& kit = KitState::Get();
    // Start sets exists only after making analytics, so the code below uses analytics without a
    // check.
    if (!kit.exists)
        return;
    Log(fmt::format("[=== Quorvane onApplicationPause {} ==== ]", BoolText(paused)));
    if (kit.advertizementEnabled)
        Advertisement::OnApplicationPause(paused);
    // A repeated notice of the same state stops here, so two pauses in a row raise
    // ApplicationPaused once. Advertising has already heard both.
    if (std::exchange(kit.paused, paused) == paused)
        return;
    if (paused) {
        kit.analytics->PauseSession();
        ApplicationPaused()();
    } else {
        kit.analytics->ResumeSession();
        ApplicationResumed()();
    }
}

Event<>& Quorvane::ApplicationPaused() {
    // The event lives outside KitState, so Reset does not replace it and it can be subscribed to
    // before Start.
    static Event<> event;
    return event;
}

Event<>& Quorvane::ApplicationResumed() {
    static Event<> event;
    return event;
}

bool Quorvane::IsAdmin() {
    return KitState::Get().isAdmin;
}

void Quorvane::SetIsAdmin(bool admin) {
    // Only a change from off to on runs the callbacks, and they already see IsAdmin as true.
    // RunAll empties the list, so switching off and on again does not repeat them.
    if (std::exchange(KitState::Get().isAdmin, admin) != admin && admin)
        RunAll(KitState::Get().onAdminActivated);
}

void Quorvane::OnAdminActivated(Action action) {
    IsAdmin() ? action() : KitState::Get().onAdminActivated.push_back(std::move(action));
}

void Quorvane::AdminServiceAwake(const Action& callback) {
    if (IsAdmin())
        callback();
}

IAdminSaveLoadProxy* Quorvane::AdminSaveLoadProxy() {
    return Storage::AdminProxy();
}

void Quorvane::RunInMainThread(Action action) {
    ActionQueue::Get().Push(std::move(action));
}

void Quorvane::StartCoroutineInMainThread(Routine routine) {
    RoutineQueue::Get().Push(std::move(routine));
}

void Quorvane::StartInNextFrames(Action action, int framesCount) {
    WaitForNextFrames(KitState::Get().Token(), std::move(action), framesCount).Forget();
}

bool Quorvane::PlatformSDKReady() {
    return KitState::Get().platformSDKReady;
}

void Quorvane::SetPlatformSDKReady(bool ready) {
    KitState::Get().platformSDKReady = ready;
}

Event<const CompletedRequest&>& Quorvane::RequestCompleted() {
    static Event<const CompletedRequest&> event;
    return event;
}

bool Quorvane::IsMainThread() {
    return KitState::Get().mainThread == std::this_thread::get_id();
}

UserEventsSystem* Quorvane::UserEvents() {
    return PointerTo(KitState::Get().userEvents);
}

DeepLinkHandler* Quorvane::DeepLinks() {
    return PointerTo(KitState::Get().deepLinks);
}

NetworkConnectionChecker* Quorvane::NetworkChecker() {
    return PointerTo(KitState::Get().networkChecker);
}

SaveRequestDelayer* Quorvane::SaveDelayer() {
    return PointerTo(KitState::Get().saveDelayer);
}

void Quorvane::ShowReviewWindow(std::function<void(bool)> callback) {
    // The extra frame keeps the callback from running before this call has returned, even when the
    // kit is already initialized.
    WhenInitialized([callback] { StartInNextFrames([callback] { callback(false); }, 1); });
}

void Quorvane::ActivatePromoCode(std::string code, std::function<void(bool, const std::string&)> callback) {
    // DeepLinks is null until Start2 has made the handler, so the request has to wait for
    // initialization.
    WhenInitialized([code, callback] { DeepLinks()->SendProcessDeepLinkRequest(code, callback); });
}

} // namespace vm::kit
