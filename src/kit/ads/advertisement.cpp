/*
 * Stands between the game and one ad agent, passing requests down and the agent's events up. Start
 * picks the agent, wires its events and only then initialises it. Most requests go through
 * AgentFor, which reports a call made too early and gives null. A rewarded show leaves its three
 * callbacks in the shared state, and the reward, failure and close handlers take them out as the
 * agent reports back. Listeners subscribe to Events(), which lives apart from that state.
 */
#include "kit/ads/advertisement.h"

#include "base/log.h"
#include "base/preferences.h"
#include "kit/ads/mediation_agent.h"
#include "kit/kit_state.h"

namespace vm::kit {
namespace {

constexpr std::string_view QV_AD_VIEW_KEY = "qv_ad_view";
constexpr std::array ViewMilestones = {1, 5, 25, 50, 100, 500, 1000};

// The three callbacks belong to the latest rewarded show, and an empty one means it was not given
// or has already been used or dropped.
struct AdState {
    std::unique_ptr<IAgent> agent;
    bool enabled = true;
    bool interstitials = true;
    bool rewarded = true;
    bool banner = true;
    std::function<void(const RewardedVideoReward&)> onReward;
    std::function<void()> onClosed;
    std::function<void()> onFailed;
};

AdState& State() {
    // Built at the first call, so it does not depend on the order in which other statics are set
    // up.
    static AdState state;
    return state;
}

/// Null, after a report, if advertising is not running.
IAgent* AgentFor(std::string_view operation) {
    // The kit is checked before the agent, so a call that comes too early for both gives one
    // report, about the kit.
    if (!Quorvane::Initialized())
        Quorvane::ReportError("[Advertisement]", fmt::format("{} when not initialized", operation));
    else if (!State().agent)
        Quorvane::ReportError("[Advertisement]", fmt::format("{} when not advertisement not initialized", operation));
    else
        return State().agent.get();
    return nullptr;
}

void CheckMainThread(std::string_view handler) {
    Quorvane::Assert(Quorvane::IsMainThread(), "ADVERTISEMENT", fmt::format("{} not in main thread", handler));
}

// Rewarded videos and interstitials add to the same stored count. A count of 4 becomes 5 and sends
// "RW5"; the next view makes it 6 and sends nothing.
void CountCompletedView() {
    const int views = Preferences::GetInt(QV_AD_VIEW_KEY) + 1;
    Preferences::SetInt(QV_AD_VIEW_KEY, views);
    if (Contains(ViewMilestones, views))
        Quorvane::SendEventWithMMP(fmt::format("RW{}", views));
}

void SendVideoFailed() {
    Quorvane::SendEvent("ad_view_result", {{"ad_type", "rewarded_video"}, {"result", "fail"}});
}

void OnRewarded(const RewardedVideoReward& reward) {
    Quorvane::Log("[adv] OnRewarded rewarded");
    // The slot is emptied before the callback runs. A repeated reward event then finds nothing to
    // call, and a callback that starts another show can store new callbacks without losing them.
    // With an empty slot, nothing is reported or counted.
    const auto onReward = std::exchange(State().onReward, {});
    if (!onReward)
        return;
    onReward(reward);
    Quorvane::SendEvent("ad_view_result",
                        {{"ad_type", "rewarded_video"}, {"ad_placement", reward.Placement}, {"result", "complete"}});
    CountCompletedView();
}

void OnVideoShowFailed(const AdvertisementError&) {
    Quorvane::Log("[adv] OnRewarded show failed");
    // The other two callbacks are dropped before onFailed runs, so a retry started inside it keeps
    // the callbacks it has just stored.
    State().onClosed = {};
    State().onReward = {};
    if (const auto onFailed = std::exchange(State().onFailed, {})) {
        onFailed();
        SendVideoFailed();
    }
}

/// The reward callback stays: some services report the reward after the close.
void OnVideoClosed() {
    Quorvane::Log("[adv] OnRewarded closed");
    // A video that has closed can no longer fail to show, so its failure callback goes.
    State().onFailed = {};
    if (const auto onClosed = std::exchange(State().onClosed, {}))
        onClosed();
    // The show's own callback has run by now; general listeners hear of the close after it.
    AdvertisementEvents& events = Advertisement::Events();
    events.OnRewardedVideoClosed();
    events.OnShow(false);
    // Asked afresh, as the video just shown may have been the only one loaded. The answer also
    // takes in the switches.
    events.OnRewardedVideoAvailabilityChangedEvent(Advertisement::IsRewardedVideoAvailable());
}

void WireRewardedVideos(IAgent& agent, AdvertisementEvents& events) {
    // Holding events by reference works because Events() returns a static object that Reset does
    // not replace.
    agent.OnRewardedVideoLoaded.Add([&events] {
        Quorvane::Log("[adv] Rewarded video loaded");
        events.OnRewardedVideoAvailabilityChangedEvent(true);
    });
    agent.OnRewardedVideoLoadFailed.Add([&events](const AdvertisementError& error) {
        Quorvane::Log("[adv] RewardLoadFailedEvent " + error.ToString());
        // A failed load sends the same result event as a failed show, whether or not a show was
        // asked for.
        SendVideoFailed();
        events.OnRewardedVideoAvailabilityChangedEvent(false);
    });
    agent.OnRewardedVideoOpenedEvent.Add([&events] {
        Quorvane::Log("[adv] OnRewardVideoOpened");
        events.OnRewardedVideoOpened();
        events.OnShow(true);
    });
    // These three need no capture, as they reach the callbacks through State().
    agent.OnRewardedVideoRewarded.Add(OnRewarded);
    agent.OnRewardedVideoShowFailed.Add(OnVideoShowFailed);
    agent.OnRewardedVideoClosed.Add(OnVideoClosed);
}

void WireInterstitials(IAgent& agent, AdvertisementEvents& events) {
    agent.OnInterstitialLoadedEvent.Add([&events] {
        CheckMainThread("onInterstitialAdReadyEvent");
        Quorvane::Log("[adv] On Interstitial Ready Event");
        events.OnInterstitialLoadedEvent();
    });
    agent.OnInterstitialLoadFailedEvent.Add([&events](const AdvertisementError& error) {
        CheckMainThread("RaiseInterstitialAdLoadFailed");
        Quorvane::Log("[adv] Interstitial LoadFailed");
        events.OnInterstitialLoadFailedEvent(error);
    });
    agent.OnInterstitialShowSucceededEvent.Add([&events] {
        CheckMainThread("OnInterstitialShowSucceeded");
        Quorvane::Log("[adv] On Interstitial ShowSucceedEvent");
        // Interstitials bring no reward event, so a view counts as soon as the ad is shown.
        CountCompletedView();
        events.OnShow(true);
    });
    agent.OnInterstitialShowFailedEvent.Add([&events](const AdvertisementError& error) {
        Quorvane::Log("[adv] Interstitial ShowFailedEvent");
        events.OnInterstitialShowFailedEvent(error);
    });
    agent.OnInterstitialClosedEvent.Add([&events] {
        CheckMainThread("onInterstitialClosedEvent");
        Quorvane::Log("[adv] On Interstitial ClosedEvent");
        events.OnInterstitialClosedEvent();
        events.OnShow(false);
    });
}

void WireBanners(IAgent& agent, AdvertisementEvents& events) {
    agent.OnBannerLoadedEvent.Add([&events] {
        CheckMainThread("OnBannerLoaded");
        Quorvane::Log("[adv] Banner loaded");
        events.OnBannerLoaded();
    });
    agent.OnBannerLoadFailedEvent.Add([&events](const AdvertisementError& error) {
        CheckMainThread("OnBannerLoadFailed");
        Log::Info("[adv] Banner load error: {}", error.ToString());
        events.OnBannerLoadFailed(error);
    });
    agent.OnBannerScreenDismissedEvent.Add([&events] {
        Quorvane::Log("[adv] OnBannerAdScreenDismissedEvent");
        events.OnBannerScreenDismissedEvent();
    });
    agent.OnBannerScreenPresentedEvent.Add([&events] {
        Quorvane::Log("[adv] OnBannerAdScreenPresentedEvent");
        events.OnBannerScreenPresentedEvent();
    });
}

} // namespace

void Advertisement::Start() {
    // A mediation service from the kit gets the real agent; without one, the simulation takes its
    // place. Either way, an earlier agent is destroyed along with the handlers wired to it.
    if (const auto& service = KitState::Get().services.adMediation)
        State().agent = std::make_unique<ISAgent>(service);
    else
        State().agent = std::make_unique<Simulation>();
    IAgent& agent = *State().agent;
    // GetId reads the agent from the state, so the agent has to be stored there before Init can
    // raise this event.
    agent.InitializationSuccess.Add([] { Quorvane::Log("[adv] Initialized: " + GetId()); });
    WireRewardedVideos(agent, Events());
    WireInterstitials(agent, Events());
    WireBanners(agent, Events());
    // Comes after the wiring, so that events raised during initialisation already have their
    // handlers.
    agent.Init(QuorvaneSettings::Instance(), Quorvane::SProfileId());
}

void Advertisement::Reset() {
    // Destroys the agent, drops waiting callbacks and turns all four switches back on. Saved
    // preferences and the subscribers of Events() stay.
    State() = {};
}

AdvertisementEvents& Advertisement::Events() {
    static AdvertisementEvents events;
    return events;
}

bool Advertisement::Enabled() {
    return State().enabled;
}

bool Advertisement::EnabledInterstitials() {
    return State().interstitials;
}

bool Advertisement::EnabledRewarded() {
    return State().rewarded;
}

bool Advertisement::EnabledBanner() {
    return State().banner;
}

void Advertisement::SetEnabled(bool on) {
    // The getters answer from this copy; the preference is written beside it, as 1 or 0.
    State().enabled = on;
    Preferences::SetInt(QuorvaneConstants::ADVERTISEMENT_ENABLED_KEY, on);
}

void Advertisement::SetEnabledInterstitials(bool on) {
    State().interstitials = on;
    Preferences::SetInt(QuorvaneConstants::ADVERTISEMENT_INTERSTITIAL_ENABLED_KEY, on);
}

void Advertisement::SetEnabledRewarded(bool on) {
    State().rewarded = on;
    Preferences::SetInt(QuorvaneConstants::ADVERTISEMENT_REWARDED_ENABLED_KEY, on);
}

void Advertisement::SetEnabledBanner(bool on) {
    State().banner = on;
}

bool Advertisement::IsRewardedVideoAvailable() {
    // Reports nothing when something is missing, unlike AgentFor, so it can be asked at any time.
    // The agent test has to come before the call on it.
    return Quorvane::Initialized() && Enabled() && EnabledRewarded() && State().agent &&
           State().agent->IsRewardedVideoAvailable();
}

bool Advertisement::ShowRewardedVideo(std::function<void(const RewardedVideoReward&)> onReward,
                                      std::optional<std::string> placement, std::function<void()> onClosed,
                                      std::function<void()> onFailed) {
    // Ads switched off are an expected state and only give a warning, while the two checks below
    // report errors. All three come before the callbacks are stored, so a refused show leaves
    // those of an earlier one in place.
    if (!Enabled() || !EnabledRewarded()) {
        Log::Warning("[Advertizement] ShowRewardedVideo: Ads manually disabled");
        return false;
    }
    if (!Quorvane::Initialized()) {
        Quorvane::ReportError("[Advertizement]", "ShowRewardVideo when not initialized");
        return false;
    }
    if (!State().agent) {
        Quorvane::ReportError("[Advertizement]", "ShowRewardVideo when not advertizement not initialized");
        return false;
    }
    // Stored before the agent is asked, as it may report back during the call. Empty arguments
    // overwrite too, so nothing of an earlier show remains.
    State().onReward = std::move(onReward);
    State().onClosed = std::move(onClosed);
    State().onFailed = std::move(onFailed);
    State().agent->ShowRewardedVideo(placement);
    Quorvane::SendEvent("ad_view_start", {{"ad_type", "rewarded_video"}, {"ad_placement", placement.value_or("")}});
    // Means that the request reached the agent, not that a video was shown; the callbacks tell the
    // outcome.
    return true;
}

bool Advertisement::IsInterstitialReady() {
    return Quorvane::Initialized() && Enabled() && EnabledInterstitials() && State().agent &&
           State().agent->IsInterstitialReady();
}

void Advertisement::LoadInterstitial() {
    if (Quorvane::Initialized())
        Quorvane::Log("[adv] LoadInterstitial");
    // Loading does not look at the switches; they act on IsInterstitialReady and
    // ShowInterstitialAd.
    if (IAgent* agent = AgentFor("LoadInterstitial"))
        agent->LoadInterstitial();
}

void Advertisement::ShowInterstitialAd() {
    if (!Enabled() || !EnabledInterstitials())
        return Log::Warning("[adv] ShowInterstitialAd: Ads manually disabled");
    if (IAgent* agent = AgentFor("ShowInterstitialAd")) {
        agent->ShowInterstitial();
        Quorvane::SendEvent("ad_view_start",
                            {{"ad_type", "interstitial"}, {"is_ad_available", BoolText(IsInterstitialReady())}});
    }
}

void Advertisement::LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) {
    // Only loading checks the switches. Displaying, hiding and destroying go straight to the
    // agent.
    if (!Enabled() || !EnabledBanner())
        return Log::Warning("[Advertisement] LoadBanner: Ads manually disabled");
    if (IAgent* agent = AgentFor("LoadBanner"))
        agent->LoadBanner(size, position, placement);
}

void Advertisement::DisplayBanner() {
    if (IAgent* agent = AgentFor("DisplayBanner"))
        agent->DisplayBanner();
}

void Advertisement::HideBanner() {
    // With no switch in the way, a banner that is already up can still be taken down after ads are
    // turned off.
    if (IAgent* agent = AgentFor("HideBanner"))
        agent->HideBanner();
}

void Advertisement::DestroyBanner() {
    if (IAgent* agent = AgentFor("DestroyBanner"))
        agent->DestroyBanner();
}

std::string Advertisement::GetId() {
    // Goes through Require and not AgentFor, so call it only after Start.
    return Require(State().agent, "The ad agent").GetAdvertiserId();
}

void Advertisement::TestSuite() {
    if (IAgent* agent = AgentFor("TestSuite"))
        agent->TestSuite();
}

void Advertisement::OnApplicationPause(bool paused) {
    // The application may pause before Start or after Reset, so a missing agent is passed over
    // without a report.
    if (State().agent)
        State().agent->OnApplicationPause(paused);
}

} // namespace vm::kit
