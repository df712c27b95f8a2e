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

constexpr int InGameTimeStep = 5;
constexpr double LastUploadSeconds = 2;

/// The one part of the kit that other threads touch.
class ActionQueue {
public:
    static ActionQueue& Get() {
        static ActionQueue queue;
        return queue;
    }
    void Push(Quorvane::Action action) {
        const std::scoped_lock lock(_mutex);
        _actions.push_back(std::move(action));
    }
    Quorvane::Action Pop() {
        const std::scoped_lock lock(_mutex);
        if (_actions.empty())
            return {};
        Quorvane::Action action = std::move(_actions.front());
        _actions.pop_front();
        return action;
    }
    void Clear() {
        while (Pop()) {
        }
    }

private:
    std::mutex _mutex;
    std::deque<Quorvane::Action> _actions;
};

std::unique_ptr<KitState>& StateSlot() {
    static auto state = std::make_unique<KitState>();
    return state;
}

void RunAll(std::vector<Quorvane::Action>& actions) {
    for (const auto& action : std::exchange(actions, {}))
        Guarded(action);
}

Task<> RunAfterFrames(AliveToken, Quorvane::Action action, int frames) {
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    action();
}

void InitSessionId(KitState& kit) {
    kit.sessionId = Preferences::GetInt("SESSION_ID", -1) + 1;
    Preferences::SetInt("SESSION_ID", kit.sessionId);
    kit.inGameTime = Preferences::GetInt("IN_GAME_TIME");
}

void InitAdvertisingId(KitState& kit) {
    try {
        if (kit.services.readAdvertisingId)
            kit.advertisingId = kit.services.readAdvertisingId();
    } catch (const std::exception&) {
        Log::Warning("Error getting ADID");
    }
}

void CountInGameTime(KitState& kit) {
    FrameLoop::Update().Add(&kit, [&kit, countdown = Countdown(InGameTimeStep)]() mutable {
        if (countdown.Tick())
            Preferences::SetInt("IN_GAME_TIME", kit.inGameTime += InGameTimeStep);
    });
}

void ValidateGame() {
    if (Storage::IsInitialized())
        Storage::SyncGame();
    if (QuorvaneSettings::Instance().socialAuthenticate)
        SocialManager::ValidateSocial();
}

void StartServices(KitState& kit) {
    const QuorvaneSettings& settings = *kit.settings;
    kit.client.emplace(settings).SendHello();
    kit.analytics->StartAttribution();
    kit.analytics->StartCrashAnalytics();
    kit.userEvents.emplace();
    kit.networkChecker.emplace(kit.services.hasNetwork, settings.networkConnectionCheckInterval);
    Quorvane::ApplicationResumed().Add(&kit, ValidateGame);
    kit.saveDelayer.emplace(settings.saveRequestDelay);
    kit.deepLinks.emplace();
    kit.analytics->StartMetrics();
    if (settings.enableAdvertizement)
        Advertisement::Start();
    CountInGameTime(kit);
    kit.initialized = true;
    RunAll(kit.onInitialized);
}

void RunStartupChain(KitState& kit) {
    Log::Info("[QV] Starting Quorvane");
    InitSessionId(kit);
    kit.mainThread = std::this_thread::get_id();
    InitAdvertisingId(kit);
    SocialManager::Activate();
    if (!kit.settings->socialAuthenticate)
        return StartServices(kit);
    SocialManager::Authenticate([state = kit.Token()](bool, const std::string&) {
        if (state.IsAlive())
            StartServices(KitState::Get());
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
    if (!kit.services.analytics)
        kit.services.analytics = std::make_shared<JsonLinesSink>(Paths::UserData() / "analytics.jsonl");
    SetProfileId();
    kit.analytics.emplace(kit.services.analytics, *kit.settings);
    if (Preferences::HasKey(QuorvaneConstants::USE_DEVEL_SERVER))
        Server::SetUseDevelServer(Preferences::GetInt(QuorvaneConstants::USE_DEVEL_SERVER) == 1);
    kit.exists = true;

    FrameLoop::Update().Add(&kit, [&kit, started = false]() mutable {
        if (!std::exchange(started, true))
            RunStartupChain(kit);
        if (const Action action = ActionQueue::Get().Pop())
            action();
    });
}

void Quorvane::Stop() {
    Storage::Flush();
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
    ActionQueue::Get().Clear();
    StateSlot() = std::make_unique<KitState>();
}

bool Quorvane::Initialized() {
    return KitState::Get().initialized;
}

void Quorvane::WhenInitialized(Action action) {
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
    if (!kit.exists)
        return;
    Log(fmt::format("[=== Quorvane onApplicationPause {} ==== ]", BoolText(paused)));
    Advertisement::OnApplicationPause(paused);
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
    KitState::Get().isAdmin = admin;
    if (admin)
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

void Quorvane::StartInNextFrames(Action action, int framesCount) {
    RunAfterFrames(KitState::Get().Token(), std::move(action), framesCount).Forget();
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
    WhenInitialized([callback] { StartInNextFrames([callback] { callback(false); }, 1); });
}

void Quorvane::ActivatePromoCode(std::string code, std::function<void(bool, const std::string&)> callback) {
    WhenInitialized([code, callback] { DeepLinks()->SendProcessDeepLinkRequest(code, callback); });
}

} // namespace vm::kit
