#pragma once

#include "kit/ads/advertisement.h"
#include "kit/settings.h"

namespace vm::kit {

/// Loads and shows ads for the Advertisement facade.
class IAgent : public Object {
public:
    virtual void Init(const QuorvaneSettings& settings, const std::string& userId) = 0;
    virtual std::string GetAdvertiserId() const = 0;
    virtual void OnApplicationPause(bool) {}
    virtual void TestSuite() {}

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void ShowRewardedVideo(const std::optional<std::string>& placement) = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) = 0;
    // The banner calls do nothing unless overridden; Simulation inherits them as they are, so its
    // banner only ever reports that it has loaded.
    virtual void DisplayBanner() {}
    virtual void HideBanner() {}
    virtual void DestroyBanner() {}

    Event<> InitializationSuccess, InitializationFailed;
    Event<> OnRewardedVideoLoaded, OnRewardedVideoOpenedEvent, OnRewardedVideoClosed;
    Event<const RewardedVideoReward&> OnRewardedVideoRewarded;
    Event<const AdvertisementError&> OnRewardedVideoLoadFailed, OnRewardedVideoShowFailed;
    Event<> OnInterstitialLoadedEvent, OnInterstitialShowSucceededEvent, OnInterstitialClosedEvent;
    Event<const AdvertisementError&> OnInterstitialLoadFailedEvent, OnInterstitialShowFailedEvent;
    Event<> OnBannerLoadedEvent, OnBannerScreenPresentedEvent, OnBannerScreenDismissedEvent;
    Event<const AdvertisementError&> OnBannerLoadFailedEvent;
};

/// An agent without an ad service: every ad is ready, and every show succeeds over the next frames.
class Simulation : public IAgent {
public:
    // Raises neither InitializationSuccess nor InitializationFailed. The ready checks answer true
    // without it, so a show can be requested before any load.
    void Init(const QuorvaneSettings&, const std::string&) override {}
    std::string GetAdvertiserId() const override { return "fake_advertisement_id"; }
    bool IsRewardedVideoAvailable() const override { return true; }
    void LoadRewardedVideo() override;
    void ShowRewardedVideo(const std::optional<std::string>& placement) override;
    bool IsInterstitialReady() const override { return true; }
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) override;
};

} // namespace vm::kit
