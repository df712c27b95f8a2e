#pragma once

#include "kit/ads/agent.h"

namespace vm::kit {

/// One ad of a mediation service, of any format. Destroying it removes the ad.
class IMediatedAd {
public:
    virtual ~IMediatedAd() = default;

    virtual void Load() = 0;
    virtual bool IsReady() const = 0;
    virtual void Show(const std::optional<std::string>& placement) = 0;
    virtual void Hide() {}

    Event<> Loaded, Displayed, Closed;
    Event<const AdvertisementError&> LoadFailed, DisplayFailed;
    /// The reward's name and amount.
    Event<const std::string&, int> Rewarded;
};

/// An ad mediation service. None ships with the game; a build that has one passes it in KitServices.
class IAdMediation {
public:
    enum class Anchor { Top, Centre, Bottom };
    struct Impression {
        std::optional<double> revenue;
        std::string network;
        std::string format;
        std::string placement;
    };

    virtual ~IAdMediation() = default;

    virtual void SetMetaData(std::string_view key, std::string_view value) = 0;
    /// With an empty key the service uses the one in its own settings.
    virtual void Start(const std::string& appKey, const std::string& userId) = 0;
    virtual void LaunchTestSuite() = 0;
    virtual std::unique_ptr<IMediatedAd> CreateRewarded(const std::string& unit) = 0;
    virtual std::unique_ptr<IMediatedAd> CreateInterstitial(const std::string& unit) = 0;
    /// The banner stays hidden until it is shown.
    virtual std::unique_ptr<IMediatedAd> CreateBanner(const std::string& unit, BannerSize size, Anchor anchor) = 0;

    Event<> Started;
    Event<const AdvertisementError&> StartFailed;
    Event<const Impression&> ImpressionData;
};

/// The agent over a mediation service: it keeps one ad of each format and reloads the video after each showing.
class ISAgent : public IAgent {
public:
    explicit ISAgent(std::shared_ptr<IAdMediation> service);

    void Init(const QuorvaneSettings& settings, const std::string& userId) override;
    std::string GetAdvertiserId() const override { return "The mediation service gives no advertiser id"; }
    void TestSuite() override;
    bool IsRewardedVideoAvailable() const override { return _rewardedAd && _rewardedAd->IsReady(); }
    void LoadRewardedVideo() override;
    void ShowRewardedVideo(const std::optional<std::string>& placement) override;
    bool IsInterstitialReady() const override { return _interstitialAd && _interstitialAd->IsReady(); }
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

private:
    std::shared_ptr<IAdMediation> _service;
    std::unique_ptr<IMediatedAd> _rewardedAd;
    std::unique_ptr<IMediatedAd> _interstitialAd;
    std::unique_ptr<IMediatedAd> _bannerAd;
};

} // namespace vm::kit
