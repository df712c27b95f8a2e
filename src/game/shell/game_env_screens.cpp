#include "base/log.h"
#include "game/settings/debug_element.h"
#include "game/settings/settings_dialog.h"
#include "game/shell/game_env.h"
#include "game/shell/main_object.h"
#include "game/shell/rate_app_dialog.h"
#include "game/ui/dialogs.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "kit/ads/advertisement.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/model/shop/shop_env.h"

namespace vm::game {

void GameEnv::ShowSettings() {
    Dialogs::ShowDialog<SettingsDialog>(SettingsDialog::Template(), std::make_shared<SettingsMediator>(),
                                        dialog_mode::Sub, true);
}

void GameEnv::ShowRateApp() {
    if (RateAppDialog* dialog =
            Dialogs::ShowDialog<RateAppDialog>(RateAppDialog::Template(), nullptr, dialog_mode::Sub, true))
        dialog->Assign();
}

bool& GameEnv::CheckAdsForReady() {
    static bool check = true;
    return check;
}

void GameEnv::ShowRewardedVideo(std::function<void()> onReward, const std::string& placement) {
    const bool isNoAds = Exists() && ShopEnv().IsNoAds();
    if (Quorvane::IsAdmin())
        Log::Info("(adm) ShowRewardedVideo for '{}', CheckAdsForReady: '{}', def place: '{}', isNoAds: {}", placement,
                  CheckAdsForReady(), DefaultRewardedVideoPlacement, isNoAds);
    if (!onReward)
        Quorvane::ReportError("[Ads]",
                              fmt::format("ShowRewardedVideo: onReward callback is null, placement: '{}', adm: {}, "
                                          "isNoAds: {}",
                                          placement, Quorvane::IsAdmin(), isNoAds));
    if (isNoAds) {
        Quorvane::SendEvent("rv_start_no_ads", {{"place", placement}});
        if (onReward)
            onReward();
        return;
    }
    if (CheckAdsForReady() && !kit::Advertisement::IsRewardedVideoAvailable()) {
        UIFactory::FlightText(Lang::GetString("ad_not_ready"), true);
        return;
    }
    // No ad service plays here: the stand-in screen shows first, and the video follows when it is closed.
    FakeRewardedVideoDialog* fake = Main::Instance ? Main::Instance->FakeVideo() : nullptr;
    if (!fake) {
        ShowRewardedVideoInternal(std::move(onReward), placement);
        return;
    }
    fake->GetNode().SetAsLastSibling();
    fake->Show([onReward = std::move(onReward), placement]() mutable {
        ShowRewardedVideoInternal(std::move(onReward), placement);
    });
}

void GameEnv::ShowRewardedVideoInternal(std::function<void()> onReward, const std::string& placement) {
    if (SoundManager::IsStarted())
        SoundManager::PauseMusic(true);
    auto reward = std::make_shared<std::function<void()>>(std::move(onReward));
    kit::Advertisement::ShowRewardedVideo(
        [reward](const kit::RewardedVideoReward&) {
            if (SoundManager::IsStarted())
                SoundManager::PauseMusic(false);
            // At most once, whatever the agent calls back.
            if (auto action = std::exchange(*reward, nullptr))
                action();
        },
        std::string(DefaultRewardedVideoPlacement), nullptr,
        [placement] {
            if (SoundManager::IsStarted())
                SoundManager::PauseMusic(false);
            Log::Warning("failed ShowRewardedVideo for '{}', CheckAdsForReady: '{}', def place: '{}'", placement,
                         CheckAdsForReady(), DefaultRewardedVideoPlacement);
        });
}

} // namespace vm::game
