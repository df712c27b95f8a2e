#pragma once

#include "base/event.h"

#include <optional>
#include <string>

namespace vm::kit {

struct AdvertisementError {
    int Code = 0;
    std::string Description;

    std::string ToString() const { return fmt::format("{}: '{}'", Code, Description); }
};

struct RewardedVideoReward {
    std::string Name;
    int Amount = 0;
    std::string Placement;
};

enum class BannerSize { Banner, Large, Rectangle, Smart };
enum class BannerPosition { TOP = 1, BOTTOM };

struct AdvertisementEvents {
    /// True when a full-screen ad opens and false when it closes.
    Event<bool> OnShow;
    Event<> OnRewardedVideoOpened, OnRewardedVideoClosed;
    Event<bool> OnRewardedVideoAvailabilityChangedEvent;
    Event<> OnInterstitialLoadedEvent, OnInterstitialClosedEvent;
    Event<const AdvertisementError&> OnInterstitialLoadFailedEvent, OnInterstitialShowFailedEvent;
    Event<> OnBannerLoaded, OnBannerScreenPresentedEvent, OnBannerScreenDismissedEvent;
    Event<const AdvertisementError&> OnBannerLoadFailed;
};

/// The one way to show ads: it guards the agent with the switches, counts views and reports them.
class Advertisement {
public:
    // Every process starts with all four on.
    static bool Enabled();
    static bool EnabledInterstitials();
    static bool EnabledRewarded();
    static bool EnabledBanner();
    static void SetEnabled(bool on);
    static void SetEnabledInterstitials(bool on);
    static void SetEnabledRewarded(bool on);
    static void SetEnabledBanner(bool on);

    static bool IsRewardedVideoAvailable();
    /// Each callback runs at most once, and a later show replaces all three. False when it was refused at once, by a
    /// switch or for want of a started agent: then no callback will run.
    static bool ShowRewardedVideo(std::function<void(const RewardedVideoReward&)> onReward,
                                  std::optional<std::string> placement = {}, std::function<void()> onClosed = {},
                                  std::function<void()> onFailed = {});

    static bool IsInterstitialReady();
    static void LoadInterstitial();
    static void ShowInterstitialAd();

    static void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement);
    static void DisplayBanner();
    static void HideBanner();
    static void DestroyBanner();

    static std::string GetId();
    static void TestSuite();
    static AdvertisementEvents& Events();

    // For the kit itself.
    static void Start();
    static void OnApplicationPause(bool paused);
    static void Reset();
};

} // namespace vm::kit
