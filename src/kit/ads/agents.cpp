/*
 * Implements the simulated agent and the agent that works over a mediation service. Simulation
 * starts small coroutines that raise the agent's events on later frames. ISAgent creates its ad
 * objects on demand, wires their events to its own through Forward, and then calls Load or Show on
 * them. A show, hide or destroy without a created ad stops at CheckCreated with a logged error.
 */
#include "base/log.h"
#include "base/preferences.h"
#include "base/task.h"
#include "kit/ads/mediation_agent.h"
#include "kit/quorvane.h"

namespace vm::kit {
namespace {

// Waiting a frame means the event is not raised inside the Load call itself, so a listener added
// just after that call still hears it. The pointer leads into the agent, which must still exist
// when the frame comes.
Task<> RaiseNextFrame(IAgent&, const Event<>* event) {
    co_await NextFrame();
    (*event)();
}

// Takes three frames: opened on the first, rewarded on the second, closed on the third. The reward
// precedes the close, so a listener to the close can already count on it. The reward passed is an
// empty one.
Task<> PlayRewardedVideo(IAgent& agent) {
    co_await NextFrame();
    agent.OnRewardedVideoOpenedEvent.RaiseGuarded();
    co_await NextFrame();
    agent.OnRewardedVideoRewarded.RaiseGuarded({});
    co_await NextFrame();
    agent.OnRewardedVideoClosed();
}

// Unlike the video, both events come in the same frame, the second after the call, with the
// successful show before the close.
Task<> PlayInterstitial(IAgent& agent) {
    co_await NextFrame();
    co_await NextFrame();
    agent.OnInterstitialShowSucceededEvent.RaiseGuarded();
    agent.OnInterstitialClosedEvent();
}

// The handler keeps a reference to the target, so the target must outlive the source. That holds
// here: the targets are members of the IAgent base, which is destroyed after the ads that ISAgent
// owns.
template <class... Args>
void Forward(Event<Args...>& from, const Event<Args...>& to) {
    from.Add([&to](Args... args) { to(args...); });
}

bool CheckCreated(const std::unique_ptr<IMediatedAd>& ad, std::string_view format) {
    if (!ad)
        Log::Error("{} not initialized", format);
    return ad != nullptr;
}

} // namespace

void Simulation::LoadRewardedVideo() {
    RaiseNextFrame(*this, &OnRewardedVideoLoaded).Forget();
}

void Simulation::ShowRewardedVideo(const std::optional<std::string>&) {
    PlayRewardedVideo(*this).Forget();
}

void Simulation::LoadInterstitial() {
    RaiseNextFrame(*this, &OnInterstitialLoadedEvent).Forget();
}

void Simulation::ShowInterstitial() {
    PlayInterstitial(*this).Forget();
}

void Simulation::LoadBanner(BannerSize, BannerPosition, std::string_view) {
    RaiseNextFrame(*this, &OnBannerLoadedEvent).Forget();
}

// The preference is read once, here, so a change to it reaches only an agent built later. The
// metadata is set before Init starts the service.
ISAgent::ISAgent(std::shared_ptr<IAdMediation> service) : _service(std::move(service)) {
    if (Preferences::GetInt(QuorvaneConstants::ADVERTISEMENT_TEST_SUITE_KEY) == 1) {
        _service->SetMetaData("is_test_suite", "enable");
        Log::Info("The ad test suite is enabled");
    }
    // An impression without a revenue is still tracked, with 0. The values are matched to the
    // fields by position.
    _service->ImpressionData.Add(this, [](const IAdMediation::Impression& shown) {
        Quorvane::TrackAdRevenue({shown.revenue.value_or(0), shown.network, shown.format, shown.placement});
    });
}

void ISAgent::Init(const QuorvaneSettings& settings, const std::string& userId) {
    // Both handlers are attached before Start, so even an immediate answer finds them. The flag is
    // copied because the settings reference may be gone by then. The video is requested before
    // InitializationSuccess is raised.
    _service->Started.Add(this, [this, rewarded = settings.enableRewardedAd] {
        if (rewarded)
            LoadRewardedVideo();
        InitializationSuccess();
    });
    _service->StartFailed.Add(this, [this](const AdvertisementError& error) {
        Log::Warning("The ad service did not start: {}", error.ToString());
        InitializationFailed();
    });
    _service->Start(settings.adMediationAndroidAppKey, userId);
}

void ISAgent::TestSuite() {
    if (Quorvane::IsAdmin())
        _service->LaunchTestSuite();
}

// The ad is created and wired on the first call only; later calls just load it again, so the
// events are not forwarded twice.
void ISAgent::LoadRewardedVideo() {
    if (!_rewardedAd) {
        _rewardedAd = _service->CreateRewarded(QuorvaneSettings::Instance().rewardedAdUnitAndroid);
        Forward(_rewardedAd->Loaded, OnRewardedVideoLoaded);
        Forward(_rewardedAd->LoadFailed, OnRewardedVideoLoadFailed);
        Forward(_rewardedAd->Displayed, OnRewardedVideoOpenedEvent);
        Forward(_rewardedAd->Closed, OnRewardedVideoClosed);
        // Only a close triggers a reload. After a failed load or a failed display the caller has
        // to ask again.
        _rewardedAd->Closed.Add([this] { _rewardedAd->Load(); });
        Forward(_rewardedAd->DisplayFailed, OnRewardedVideoShowFailed);
        _rewardedAd->Rewarded.Add(
            [this](const std::string& name, int amount) { OnRewardedVideoRewarded({name, amount}); });
    }
    _rewardedAd->Load();
}

void ISAgent::ShowRewardedVideo(const std::optional<std::string>& placement) {
    if (CheckCreated(_rewardedAd, "Rewarded video"))
        _rewardedAd->Show(placement);
}

// Nothing reloads an interstitial after it closes, so the caller loads one before each further
// show.
void ISAgent::LoadInterstitial() {
    if (!_interstitialAd) {
        _interstitialAd = _service->CreateInterstitial(QuorvaneSettings::Instance().interstitialAdUnitAndroid);
        Forward(_interstitialAd->Loaded, OnInterstitialLoadedEvent);
        Forward(_interstitialAd->Displayed, OnInterstitialShowSucceededEvent);
        Forward(_interstitialAd->DisplayFailed, OnInterstitialShowFailedEvent);
        Forward(_interstitialAd->LoadFailed, OnInterstitialLoadFailedEvent);
        Forward(_interstitialAd->Closed, OnInterstitialClosedEvent);
    }
    _interstitialAd->Load();
}

void ISAgent::ShowInterstitial() {
    if (CheckCreated(_interstitialAd, "Interstitial"))
        _interstitialAd->Show(std::nullopt);
}

void ISAgent::LoadBanner(BannerSize size, BannerPosition position, std::string_view) {
    using enum IAdMediation::Anchor;
    // The size and anchor are fixed at creation, so every call builds a new banner. The old one
    // goes first, even when the new size is then refused.
    _bannerAd.reset();
    if (size < BannerSize::Banner || size > BannerSize::Smart)
        Fail("bannerSize is out of range");
    // Any position other than TOP and BOTTOM becomes Centre.
    const auto anchor = position == BannerPosition::TOP ? Top : position == BannerPosition::BOTTOM ? Bottom : Centre;
    _bannerAd = _service->CreateBanner(QuorvaneSettings::Instance().bannerAdUnitAndroid, size, anchor);
    Forward(_bannerAd->Loaded, OnBannerLoadedEvent);
    Forward(_bannerAd->LoadFailed, OnBannerLoadFailedEvent);
    Forward(_bannerAd->Displayed, OnBannerScreenPresentedEvent);
    _bannerAd->Load();
}

void ISAgent::DisplayBanner() {
    if (CheckCreated(_bannerAd, "Banner"))
        _bannerAd->Show(std::nullopt);
}

// Keeps the ad, so DisplayBanner can show it again without a load. After DestroyBanner a new
// LoadBanner is needed.
void ISAgent::HideBanner() {
    if (CheckCreated(_bannerAd, "Banner"))
        _bannerAd->Hide();
}

void ISAgent::DestroyBanner() {
    if (CheckCreated(_bannerAd, "Banner"))
        _bannerAd.reset();
}

} // namespace vm::kit
