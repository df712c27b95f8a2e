/*
 * Builds the kit's settings from JSON and hands out the one copy held in KitState. Load reads the
 * main file through Fields, then lets two optional files overwrite a few of its values. Instance
 * returns what Quorvane::Start stored, or loads from the content folder on first use if nothing is
 * there yet.
 */
#include "kit/settings.h"

#include "base/log.h"
#include "base/paths.h"
#include "base/record.h"
#include "kit/kit_state.h"

#include <array>

namespace vm::kit {

namespace QuorvaneEvents {

std::string_view ToString(Event event) {
    static constexpr std::array<std::string_view, 11> texts = {
        LEVEL_ACHIEVED,      TUTORIAL_COMPLETION,  TUTORIAL_STEP,      SPENT_CREDIT,
        QV_SEND_HELLO,       QV_SET_SOCIAL_ID,     QV_START_GAME_LOAD, QV_GAME_LOADED,
        QV_GAME_LOAD_FAILED, QV_ON_FS_NEED_RELOAD, GAME_STARTED};
    // The enum value is the index, so the texts must stay in the enum's order. A negative value
    // turns into a huge unsigned one and gets the fallback text too.
    const auto index = static_cast<std::size_t>(event);
    return index < texts.size() ? texts[index] : "QV_UNKNOWN_EVENT";
}

} // namespace QuorvaneEvents

void QuorvaneSettings::ApplyBuildInfo(QuorvaneSettings& settings, const Json& info) {
    settings.appIdentifier = info["ApplicationIdentifier"].AsString();
    settings.buildVersion = info["Version"].AsString();
    settings.buildNumber = info["BuildNumber"].AsString();
    settings.platform = info["Platform"].AsString();
}

void QuorvaneSettings::ApplyPatch(QuorvaneSettings& settings, const Json& patch) {
    // Only these four fields can be patched. Any other name is logged and skipped, and the rest of
    // the patch still applies.
    const OrderedMap<std::string, std::string*> fields = {
        {"secondaryAttributionKey", &settings.secondaryAttributionKey},
        {"metricsApiKey", &settings.metricsApiKey},
        {"adMediationAndroidAppKey", &settings.adMediationAndroidAppKey},
        {"adMediationIOSAppKey", &settings.adMediationIOSAppKey}};
    for (const auto& [name, value] : patch.AsObject()) {
        if (std::string* field = fields.ValueOr(name))
            *field = value.AsString();
        else
            Log::Warning("QuorvaneSettingsPatch unknown field '{}'", name);
    }
}

void QuorvaneSettings::Fields(Record& record) {
    record("secondaryAttributionKey", secondaryAttributionKey);
    record("attributionAppTokenGoogle", attributionAppTokenGoogle);
    record("attributionEnvironment", attributionEnvironment);
    record("metricsApiKey", metricsApiKey);
    record("metricsSessionTimeout", metricsSessionTimeout);
    record("useMetricsPush", useMetricsPush);
    record("enableAdvertizement", enableAdvertizement);
    record("syncServerTime", syncServerTime);
    record("saveRequestDelay", saveRequestDelay);
    record("syncTimeInterval", syncTimeInterval);
    record("networkConnectionCheckInterval", networkConnectionCheckInterval);
    record("useDeepLinkHandler", useDeepLinkHandler);
    record("socialAuthenticate", socialAuthenticate);
    record("adMediationAndroidAppKey", adMediationAndroidAppKey);
    record("adMediationIOSAppKey", adMediationIOSAppKey);
    record("enableRewardedAd", enableRewardedAd);
    record("rewardedAdUnitAndroid", rewardedAdUnitAndroid);
    record("enableInterstitial", enableInterstitial);
    record("interstitialAdUnitAndroid", interstitialAdUnitAndroid);
    record("enableBannerAd", enableBannerAd);
    record("bannerAdUnitAndroid", bannerAdUnitAndroid);
    record("enableDebug", enableDebug);
    record("serverPath", serverPath);
    record("appIdentifier", appIdentifier);
    record("buildVersion", buildVersion);
    record("buildNumber", buildNumber);
    record("platform", platform);
    record("privacyPolicyUrl", privacyPolicyUrl);
    record("termsOfServiceUrl", termsOfServiceUrl);
    record("supportEmail", supportEmail);
    record("storePageUrl", storePageUrl);
    record("adminWhitelist", adminWhitelist);

    // Locales pass through the record as their names, so EN is held as "EN". The list starts from
    // the current langs, so a record that leaves it alone gives the same locales back.
    std::vector<std::string> localeNames;
    for (Locale locale : langs)
        localeNames.push_back(EnumName(locale));
    record("langs", localeNames);
    // Without this the rebuilt locales would be added behind the old ones and each would appear
    // twice.
    langs.clear();
    for (const std::string& name : localeNames)
        langs.push_back(Require(TryParseEnum<Locale>(name), "The locale " + name));
}

QuorvaneSettings QuorvaneSettings::Load(const Path& folder) {
    const Path file = folder / "QuorvaneSettings.json";
    // This file is required, and its path is handed to Require for the failure; the two files
    // below may be absent.
    auto settings = FromJsonText<QuorvaneSettings>(Require(ReadFileText(file), file.string()));
    if (const auto info = ReadFileText(folder / "BuildInfo.json"))
        ApplyBuildInfo(settings, Json::Parse(*info));
    if (const auto patch = ReadFileText(folder / "QuorvaneSettingsPatch.json"))
        ApplyPatch(settings, Json::Parse(*patch));
    return settings;
}

const QuorvaneSettings& QuorvaneSettings::Instance() {
    std::optional<QuorvaneSettings>& settings = KitState::Get().settings;
    // The loaded settings are stored in KitState, so later calls do not read the files again,
    // while a Reset discards them and the next call loads anew.
    if (!settings)
        settings = Load(Paths::Content() / "kit");
    // The exchange comes first, so the flag is set on the first call even with debugging off, and
    // the line is logged at most once for each KitState.
    if (!std::exchange(KitState::Get().settingsLogged, true) && settings->enableDebug)
        Log::Info("==========[ Quorvane Settings loaded for {} platform ]==========", RuntimePlatformName());
    return *settings;
}

} // namespace vm::kit
