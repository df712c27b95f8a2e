#include "base/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/veil.h"
#include "game/menu/screen_page.h"
#include "game/screens/barracks/class_passives_dialog.h"
#include "game/screens/blessing/blessing_dialog.h"
#include "game/screens/events/buy_dice_dialog.h"
#include "game/screens/events/dice_board_dialog.h"
#include "game/screens/events/dice_quests_dialog.h"
#include "game/screens/events/dice_shop_dialog.h"
#include "game/screens/events/season_pass_dialog.h"
#include "game/screens/hub/hub_dialog.h"
#include "game/screens/hub/info_dialogs.h"
#include "game/screens/profile/profile_dialog.h"
#include "game/screens/rating/rating_dialogs.h"
#include "game/screens/rating/rating_profile_dialog.h"
#include "game/screens/rating/rating_rewards_dialog.h"
#include "game/screens/region/get_energy_dialog.h"
#include "game/screens/region/pick_dialogs.h"
#include "game/screens/shop/bonuses_subscription_dialog.h"
#include "game/screens/shop/shop_dialog.h"
#include "game/screens/shop/vip_dialog.h"
#include "game/settings/debug_element.h"
#include "game/settings/settings_dialog.h"
#include "game/shell/game_env.h"
#include "game/shell/main_object.h"
#include "game/shell/rate_app_dialog.h"
#include "game/ui/dialogs.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "kit/ads/advertisement.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/model/barracks_env.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {

namespace {
/// Over the dialogs, under the loading screen.
constexpr int FakeVideoCanvasOrder = 90;
} // namespace

void GameEnv::ShowSettings() {
    Dialogs::ShowDialog<SettingsDialog>(SettingsDialog::Template(), std::make_shared<SettingsMediator>(),
                                        dialog_mode::Sub, true);
}

void GameEnv::ShowProfile() {
    Dialogs::ShowDialog<ProfileDialog>(ProfileDialog::Template(), std::make_shared<ProfileMediator>(), dialog_mode::Sub,
                                       true);
}

void GameEnv::ShowGetEnergy() {
    GetEnergyDialog::Open();
}

void GameEnv::ShowNewsDialog(bool showBack) {
    if (NewsDialog* dialog = Dialogs::ShowDialog<NewsDialog>(NewsDialog::Template()))
        dialog->Assign(showBack);
    // Comes after Assign, so the dialog is filled before the newest item is passed to ViewNews.
    if (const VONewsItem* newest = UserEnv().GetNewNewsItemOrNull())
        UserEnv().ViewNews(newest->Id);
}

void GameEnv::ShowInfoDialog(const std::string& type, bool showBack) {
    if (InfoDialog* dialog = Dialogs::ShowDialog<InfoDialog>(InfoDialog::Template()))
        dialog->Assign(type, showBack);
}

void GameEnv::ShowCardInfoDialog(bool showBack) {
    ShowInfoDialog("card", showBack);
}

void GameEnv::ShowForgeInfoDialog(bool showBack) {
    ShowInfoDialog("forge", showBack);
}

void GameEnv::ShowClassPassivesDialog(const std::string& heroClass) {
    ClassPassivesDialog::Open(heroClass);
}

void GameEnv::ShowRatingTableDialog(bool showBackButton) {
    RatingTableDialog::Open(showBackButton);
}

void GameEnv::ShowRatingRewardsDialog(bool showBackButton) {
    RatingRewardsDialog::Open(showBackButton);
}

void GameEnv::ShowRatingUserProfileDialog(const UserRowData& userRowData, bool showBackButton) {
    RatingUserProfileDialog::Open(userRowData, showBackButton);
}

// Groups the hero table by class without sorting it. If the table holds a1 of class A, b1 of class
// B and a2 of class A, the rows are A with a1 and a2, then B with b1.
std::vector<HeroSelectionDialogData> GameEnv::HeroSelectionRows() {
    std::vector<HeroSelectionDialogData> rows;
    for (const std::string& kind : Conf::HeroKindList) {
        const std::string& heroClass = Conf::GetHeroClass(kind);
        auto row = std::ranges::find(rows, heroClass, &HeroSelectionDialogData::ClassName);
        // Inserting may move the whole vector, so the iterator is taken anew from insert; the old
        // one could not be used below.
        if (row == rows.end())
            row = rows.insert(rows.end(), HeroSelectionDialogData{heroClass, {}, {}});
        row->Heroes.push_back(kind);
        // Pushed together with the hero, so both lists keep the same length and an index means the
        // same hero in each. The lock is the opposite of what BarracksEnv answers.
        row->HeroLocks.push_back(!BarracksEnv().IsUnlockedHero(kind));
    }
    return rows;
}

void GameEnv::ShowHeroSelectionDialog(std::function<void(int, const std::any&)> onVariance) {
    HeroSelectionDialog::Show(HeroSelectionRows(), std::move(onVariance));
}

void GameEnv::ShowRateApp() {
    if (RateAppDialog* dialog =
            Dialogs::ShowDialog<RateAppDialog>(RateAppDialog::Template(), nullptr, dialog_mode::Sub, true))
        dialog->Assign();
}

void GameEnv::ShowBlessing() {
    BlessingMediator::Show();
}

void GameEnv::ShowVipDialog(std::optional<int> customVipLevel) {
    VipDialog::Open(customVipLevel);
}

void GameEnv::ShowShop() {
    ShopDialog::Open();
}

void GameEnv::ShowBonusesSubscriptionDialog() {
    BonusesSubscriptionDialog::Open();
}

void GameEnv::ShowBonusesSubscriptionRewardsDialog() {
    BonusesSubscriptionRewardsDialog::Open();
}

void GameEnv::ShowHeroSeasonPassDialog(const std::string& customKind, const std::string& scrollToRewardKind) {
    SeasonPassDialog::OpenHero(customKind, scrollToRewardKind);
}

void GameEnv::ShowDiceEventSeasonPassDialog(const std::string& customKind, const std::string& scrollToRewardKind) {
    SeasonPassDialog::OpenDiceEvent(customKind, scrollToRewardKind);
}

void GameEnv::ShowDiceEventDailyQuests(bool showBackButton) {
    DiceEventDailyQuestDialog::Open(showBackButton);
}

void GameEnv::ShowDiceEventBoard() {
    DiceEventBoardDialog::Open();
}

void GameEnv::ShowDiceEventShopDialog(int tabType, const std::string& scrollToRewardKind) {
    // The number is cast straight to the tab type, so the caller must pass one of its values.
    DiceEventShopDialog::Open(static_cast<DiceEventShopDialog::TabType>(tabType), scrollToRewardKind);
}

void GameEnv::ShowBuyDiceDialog() {
    BuyDiceDialog::Open();
}

void GameEnv::ShowRatingCompetitionDialog() {
    RatingCompetitionDialog::Open();
}

void GameEnv::ShowHub(int hubButtonType, int mapId) {
    // Written before the dialog is made, because the mediator is given only the button type. Each
    // call overwrites it, so a negative id also clears the map of an earlier call.
    Navigation().OpenMapId = mapId;
    Dialogs::ShowDialog<HubDialog>(HubDialog::Template(),
                                   std::make_shared<HubMediator>(static_cast<HubButton::Type>(hubButtonType)));
}

bool GameEnv::TakePendingRewards(const std::string& id, PendingRewardsStorageType storageType,
                                 const std::string& title) {
    const std::optional<vm::UserEnv::Costs> rewards = UserEnv().TakePendingRewards(id, storageType);
    // No value means there was no parcel. A parcel with an empty list still goes on to the pop-up
    // and returns true.
    if (!rewards)
        return false;
    ShopRewardsDialogData data;
    for (const VOCost& reward : *rewards)
        data.Rewards.push_back({.Cost = reward});
    // An empty title leaves CustomTitle unset. The flag is true here, while the overload that
    // takes a title text key passes false.
    if (!title.empty())
        data.CustomTitle = ShopRewardsTitleData{title, true};
    ShowShopRewardsDialog(std::move(data));
    // True says that a parcel was taken, not that a pop-up appeared: the dialog pointer is not
    // looked at.
    return true;
}

// Two calls in a row share one dialog: the first opens it, the second finds it, queues its data
// and returns the same pointer. The result is null when no dialog could be shown, so callers must
// check it.
ShopRewardsDialog* GameEnv::ShowShopRewardsDialog(ShopRewardsDialogData data) {
    if (ShopRewardsDialog* open = Dialogs::FindDialog<ShopRewardsDialog>()) {
        open->AddDataToQueue(std::move(data));
        return open;
    }
    ShopRewardsDialog* dialog =
        Dialogs::ShowDialog<ShopRewardsDialog>(ShopRewardsDialog::Template(), nullptr, dialog_mode::Sub);
    if (dialog)
        dialog->Assign(std::move(data));
    return dialog;
}

ShopRewardsDialog* GameEnv::ShowShopRewardsDialog(const std::vector<VOCost>& rewards, const std::string& customTitle) {
    ShopRewardsDialogData data;
    for (const VOCost& reward : rewards)
        data.Rewards.push_back({.Cost = reward});
    if (!customTitle.empty())
        data.CustomTitle = ShopRewardsTitleData{customTitle, false};
    // The data is moved, which picks the other overload and with it the queue behind an open
    // pop-up.
    return ShowShopRewardsDialog(std::move(data));
}

// Returns a reference to a static that starts as true, so a caller can assign to it, and the new
// value holds for the rest of the process.
bool& GameEnv::CheckAdsForReady() {
    static bool check = true;
    return check;
}

void GameEnv::ShowRewardedVideo(std::function<void()> onReward, const std::string& placement) {
    // Exists is asked first, as the shop belongs to the rules; without them the player counts as
    // having no no-ads.
    const bool isNoAds = Exists() && ShopEnv().IsNoAds();
    if (Quorvane::IsAdmin())
        Log::Info("(adm) ShowRewardedVideo for '{}', CheckAdsForReady: '{}', def place: '{}', isNoAds: {}", placement,
                  CheckAdsForReady(), DefaultRewardedVideoPlacement, isNoAds);
    // A null callback is reported but does not stop the call. Both places that grant the reward
    // test it before calling.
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
    // With the check turned off, a missing video is not refused here; the request goes on and ends
    // in the failure or refusal handling of ShowRewardedVideoInternal.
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
    // Adverts are asked for from dialogs: the stand-in stands over them, as a video would.
    Canvas& lifted = fake->GetNode().GetOrAdd<Canvas>();
    // GetOrAdd reuses the canvas of an earlier showing, so these values are simply set again and
    // the components do not pile up.
    lifted.OverrideSorting = true;
    lifted.SortingOrder = FakeVideoCanvasOrder;
    fake->GetNode().GetOrAdd<OverVeil>().Everywhere = true;
    fake->Show([onReward = std::move(onReward), placement]() mutable {
        ShowRewardedVideoInternal(std::move(onReward), placement);
    });
}

// The service is asked for the default placement; the one passed in appears only in the warning
// about a failure.
void GameEnv::ShowRewardedVideoInternal(std::function<void()> onReward, const std::string& placement) {
    const auto resumeMusic = [] {
        // Asked again at each call, as the callbacks may run long after the music was paused.
        if (SoundManager::IsStarted())
            SoundManager::PauseMusic(false);
    };
    if (SoundManager::IsStarted())
        SoundManager::PauseMusic(true);
    // Shared, so that all copies of the callback lambda empty the same function. With a copy in
    // each, the reward could be given once per copy.
    auto reward = std::make_shared<std::function<void()>>(std::move(onReward));
    // The music comes back however the video ends: with its reward, closed before it, failed, or refused outright.
    const bool asked = kit::Advertisement::ShowRewardedVideo(
        [reward, resumeMusic](const kit::RewardedVideoReward&) {
            // Runs before the reward, so an exception thrown by the reward cannot leave the music
            // paused.
            resumeMusic();
            // At most once, whatever the agent calls back.
            if (auto action = std::exchange(*reward, nullptr))
                action();
        },
        std::string(DefaultRewardedVideoPlacement), resumeMusic,
        [placement, resumeMusic] {
            // A failed video brings the music back and leaves a warning, but grants nothing.
            resumeMusic();
            Log::Warning("failed ShowRewardedVideo for '{}', CheckAdsForReady: '{}', def place: '{}'", placement,
                         CheckAdsForReady(), DefaultRewardedVideoPlacement);
        });
    // The music was paused before asking, so a refusal has to undo that here.
    if (!asked)
        resumeMusic();
}

} // namespace vm::game
