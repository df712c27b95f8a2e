#include "kit/settings.h"

#include "base/log.h"
#include "base/paths.h"
#include "base/record.h"
#include "kit/kit_state.h"

namespace vm::kit {
namespace {

void ApplyBuildInfo(QuorvaneSettings& settings, const Json& info) {
    settings.appIdentifier = info["ApplicationIdentifier"].AsString();
    settings.buildVersion = info["Version"].AsString();
    settings.buildNumber = info["BuildNumber"].AsString();
    settings.platform = info["Platform"].AsString();
}

void ApplyPatch(QuorvaneSettings& settings, const Json& patch) {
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

} // namespace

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
    record("interstitialAdUnitAndroid", interstitialAdUnitAndroid);
    record("bannerAdUnitAndroid", bannerAdUnitAndroid);
    record("enableDebug", enableDebug);
    record("serverPath", serverPath);
    record("appIdentifier", appIdentifier);
    record("buildVersion", buildVersion);
    record("buildNumber", buildNumber);
    record("platform", platform);

    std::vector<std::string> localeNames;
    for (Locale locale : langs)
        localeNames.push_back(EnumName(locale));
    record("langs", localeNames);
    langs.clear();
    for (const std::string& name : localeNames)
        langs.push_back(Require(TryParseEnum<Locale>(name), "The locale " + name));
}

QuorvaneSettings QuorvaneSettings::Load(const Path& folder) {
    const Path file = folder / "QuorvaneSettings.json";
    auto settings = FromJsonText<QuorvaneSettings>(Require(ReadFileText(file), file.string()));
    if (const auto info = ReadFileText(folder / "BuildInfo.json"))
        ApplyBuildInfo(settings, Json::Parse(*info));
    if (const auto patch = ReadFileText(folder / "QuorvaneSettingsPatch.json"))
        ApplyPatch(settings, Json::Parse(*patch));
    return settings;
}

const QuorvaneSettings& QuorvaneSettings::Instance() {
    std::optional<QuorvaneSettings>& settings = KitState::Get().settings;
    if (!settings)
        settings = Load(Paths::Content() / "kit");
    return *settings;
}

} // namespace vm::kit
