#pragma once

#include "base/files.h"
#include "kit/admin_whitelist.h"
#include "kit/lang.h"

#include <string>
#include <vector>

namespace vm {
class Json;
class Record;
} // namespace vm

namespace vm::kit {

enum class AttributionEnvironment { Sandbox, Production };

/// The kit's configuration: what ships in data/kit, and the servers that the program adds at start.
struct QuorvaneSettings {
    std::string secondaryAttributionKey;
    std::string attributionAppTokenGoogle;
    AttributionEnvironment attributionEnvironment = AttributionEnvironment::Sandbox;
    std::string metricsApiKey;
    int metricsSessionTimeout = 10;
    bool useMetricsPush = false;
    bool enableAdvertizement = false;
    bool syncServerTime = false;
    float saveRequestDelay = 0.5f;
    int syncTimeInterval = 15;
    int networkConnectionCheckInterval = 5;
    bool useDeepLinkHandler = false;
    bool socialAuthenticate = false;
    std::string adMediationAndroidAppKey;
    std::string adMediationIOSAppKey;
    bool enableRewardedAd = false;
    std::string rewardedAdUnitAndroid;
    bool enableInterstitial = false;
    std::string interstitialAdUnitAndroid;
    bool enableBannerAd = false;
    std::string bannerAdUnitAndroid;
    bool enableDebug = false;
    std::string serverPath;
    std::vector<Locale> langs;
    std::string appIdentifier;
    std::string buildVersion;
    std::string buildNumber;
    std::string platform;
    /// The pages of the privacy policy and the terms of service. Left empty, the game shows its own texts instead.
    std::string privacyPolicyUrl;
    std::string termsOfServiceUrl;
    /// Where players write for help, and the page that offers the newest build. Left empty, the game offers neither.
    std::string supportEmail;
    std::string storePageUrl;
    /// Who tests the game; left empty in a shipped build.
    AdminWhitelist adminWhitelist;

    /// Origins such as "https://host", tried in turn. Plain HTTP is accepted for loopback only.
    std::vector<std::string> productionServers;
    /// Left empty, the production servers stand in.
    std::vector<std::string> develServers;
    /// Shared with the server; never shipped or logged.
    std::string signingKey;
    /// A certificate to trust in place of the system's.
    std::string caFile;
    /// The link that the game was started with, if any.
    std::string launchUrl;
    /// For tests of the game's resilience: about half of all good replies are taken for lost connections.
    bool simulateNetworkFailures = false;

    void Fields(Record& record);

    // The build's ads are those of its one platform.
    const std::string& AdMediationAppKey() const { return adMediationAndroidAppKey; }
    const std::string& RewardedAdUnit() const { return rewardedAdUnitAndroid; }
    const std::string& InterstitialAdUnit() const { return interstitialAdUnitAndroid; }
    const std::string& BannerAdUnit() const { return bannerAdUnitAndroid; }
    bool EnableInterstitialAd() const { return enableInterstitial; }
    const std::vector<Locale>& Langs() const { return langs; }

    /// Reads QuorvaneSettings.json, then BuildInfo.json and QuorvaneSettingsPatch.json where they exist.
    static QuorvaneSettings Load(const Path& folder);
    /// Those of the started kit, else the shipped ones, loaded on first use.
    static const QuorvaneSettings& Instance();
    /// Fills in the build's identity from BuildInfo.json, all four of whose keys must be there.
    static void ApplyBuildInfo(QuorvaneSettings& settings, const Json& info);
    /// Replaces the service keys that the patch names; any other name is warned about and skipped.
    static void ApplyPatch(QuorvaneSettings& settings, const Json& patch);
};

/// Preference keys.
namespace QuorvaneConstants {
inline constexpr std::string_view ADMIN_PANEL_SEND_STATISTICS_KEY = "AdminSendStatistics";
inline constexpr std::string_view SHOWADS = "QV_SHOWADS";
inline constexpr std::string_view USE_DEVEL_SERVER = "QV_DEVEL_SERVER";
inline constexpr std::string_view ADVERTISEMENT_ENABLED_KEY = "ADV_ENABLED";
inline constexpr std::string_view ADVERTISEMENT_REWARDED_ENABLED_KEY = "ADV_REWARDED_ENABLED";
inline constexpr std::string_view ADVERTISEMENT_INTERSTITIAL_ENABLED_KEY = "ADV_INTERSTITIAL_ENABLED";
inline constexpr std::string_view ADVERTISEMENT_BANNER_ENABLED_KEY = "ADV_BANNER_ENABLED";
inline constexpr std::string_view ADVERTISEMENT_TEST_SUITE_KEY = "ADV_TESTSUITE";
} // namespace QuorvaneConstants

/// The kit's own analytics events.
namespace QuorvaneEvents {
enum class Event {
    LEVEL_ACHIEVED,
    TUTORIAL_COMPLETION,
    TUTORIAL_STEP,
    SPENT_CREDIT,
    QV_SEND_HELLO,
    QV_SET_SOCIAL_ID,
    QV_START_GAME_LOAD,
    QV_GAME_LOADED,
    QV_GAME_LOAD_FAILED,
    QV_ON_FS_NEED_RELOAD,
    GAME_STARTED,
};
/// "QV_UNKNOWN_EVENT" for a number that names no event.
std::string_view ToString(Event event);

inline constexpr std::string_view LEVEL_ACHIEVED = "LevelUp";
inline constexpr std::string_view TUTORIAL_COMPLETION = "TutorialCompletion";
inline constexpr std::string_view TUTORIAL_STEP = "TutorialStep";
inline constexpr std::string_view SPENT_CREDIT = "SpentCredits";
inline constexpr std::string_view QV_SEND_HELLO = "QV_SEND_HELLO";
inline constexpr std::string_view QV_SET_SOCIAL_ID = "QV_SET_SOCIAL_ID";
inline constexpr std::string_view QV_START_GAME_LOAD = "QV_START_GAME_LOAD";
inline constexpr std::string_view QV_GAME_LOADED = "QV_GAME_LOADED";
inline constexpr std::string_view QV_GAME_LOAD_FAILED = "QV_GAME_LOAD_FAILED";
inline constexpr std::string_view QV_ON_FS_NEED_RELOAD = "QV_ON_FS_NEED_RELOAD";
inline constexpr std::string_view GAME_STARTED = "GAME_STARTED";
} // namespace QuorvaneEvents

} // namespace vm::kit
