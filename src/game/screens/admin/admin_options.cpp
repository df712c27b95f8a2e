/*
 * Describes the debug options as data and carries out the admin commands behind them. DebugClasses
 * builds the descriptions once: names, tabs, parameter kinds and the closures that the admin panel
 * calls with text arguments. Each GameAdminOptions command passes CheckAdmin with a number of its
 * own, either directly or through Cheat, which also saves after the change. A command that is
 * refused or cannot finish throws, and whoever invoked it handles the error. Commands that open a
 * screen hide the admin panel first.
 */
#include "game/screens/admin/admin_options.h"

#include "base/log.h"
#include "base/preferences.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "game/screens/admin/admin_dialogs.h"
#include "game/screens/admin/admin_panel.h"
#include "game/screens/admin/debug_options.h"
#include "game/settings/debug_element.h"
#include "game/settings/save_dialog.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "kit/ads/advertisement.h"
#include "kit/client/server.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "kit/settings.h"
#include "rules/config/conf.h"
#include "rules/model/events/season_pass_env.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {

using kit::AdminRequestsImpl;
using kit::Advertisement;
using kit::Server;

namespace {

using Args = std::vector<std::optional<std::string>>;

// An argument without a value counts as 0. An index past the end, or a text that does not start
// with a number, throws.
int IntArg(const Args& args, std::size_t index) {
    return std::stoi(args.at(index).value_or("0"));
}

/// A command of developer mode: it fails unless that is fully on, and saves what it changed.
void Cheat(int variant, const std::function<void()>& change) {
    // The order carries the rule: the check throws before anything changes, and a change that
    // throws skips the save. A command can therefore call Fail in the middle of its change without
    // this function writing the result.
    GameRules::CheckAdmin(CheatPlacementType::Admin, variant);
    change();
    GameRules::Saves().Save(SaveProgress::Secondary, true);
}

// Wraps a plain function as an option without parameters. The arguments are ignored and no value
// comes back, so the panel does not call it for an initial state.
DebugMethodInfo Method(std::string name, std::string tab, std::function<void()> run) {
    return {
        std::move(name), std::move(tab), {}, false, [run = std::move(run)](const Args&) -> std::optional<std::string> {
            run();
            return std::nullopt;
        }};
}

// Like Method, but with one whole number, which the closure reads from the first argument.
DebugMethodInfo IntMethod(std::string name, std::string tab, std::string parameter, std::function<void(int)> run) {
    return {std::move(name),
            std::move(tab),
            {DebugParameter{std::move(parameter), DebugValueKind::Int}},
            false,
            [run = std::move(run)](const Args& args) -> std::optional<std::string> {
                run(IntArg(args, 0));
                return std::nullopt;
            }};
}

// Options exchange values as text, so the getter turns its bool into text and the setter parses
// the text back.
DebugPropertyInfo BoolProperty(std::string name, std::string tab, std::function<bool()> get,
                               std::function<void(bool)> set) {
    DebugPropertyInfo property{std::move(name), std::move(tab), DebugValueKind::Bool, {}, nullptr, nullptr};
    property.Get = [get = std::move(get)] { return DebugBoolText(get()); };
    // Without a setter, property.Set stays empty and the panel's write leaves the property alone.
    // The two "Available" properties are made this way.
    if (set)
        property.Set = [set = std::move(set)](const std::string& value) { set(ParseDebugBool(value)); };
    return property;
}

/// The shell's own class: the developer reset.
DebugClass ShellDebugOptions() {
    return {"DebugOptions",
            {Method("Reset", "Reset",
                    [] {
                        // Comes first, so a refused reset leaves the panel open with its message
                        // readable.
                        GameRules::CheckAdmin(CheatPlacementType::Admin, 0);
                        // There is no instance while the overlay does not exist, hence the test
                        // before each use of the panel.
                        if (AdminPanel* panel = AdminPanel::Instance())
                            panel->HideInternalPanel();
                        AdminMediator::OnReset();
                    })},
            {}};
}

// The names are more than captions. "Forward Time" becomes the node name ForwardTime and the
// language key admin_forwardtime in the panel, so renaming an option also breaks scripts that
// press it and loses its translation.
DebugClass GameOptions() {
    const std::string tab = GameAdminOptions::TabKind;
    return {"GameAdminOptions",
            {IntMethod("Forward Time", tab, "hours", GameAdminOptions::ForwardTime),
             IntMethod("Shift Rating", tab, "hours", GameAdminOptions::ShiftRatingSchedule),
             Method("Resources", tab, GameAdminOptions::OpenChangeCost),
             Method("Grant VIP", tab, GameAdminOptions::GrantVip),
             Method("Grant No Ads", tab, GameAdminOptions::GrantNoAds),
             IntMethod("Grant Subscription", tab, "days", GameAdminOptions::GrantSubscription),
             IntMethod("Grant Paid Track", tab, "track", GameAdminOptions::GrantPaidTrack),
             Method("Board Editor", tab, GameAdminOptions::OpenBoardEditor),
             Method("Save Files", tab, GameAdminOptions::OpenSaveFiles),
             Method("Admin Dialog", tab, GameAdminOptions::OpenAdminDialog)},
            {BoolProperty("Show Cheats", tab, DebugElement::IsShowCheats, DebugElement::SetShowCheats)}};
}

/// The kit's own class: language, statistics, device id, server list and the adverts.
DebugClass DefaultAdminOptions() {
    static constexpr const char* AdvertisementTabKind = "Advertisement";
    // Has two uses, told apart by the argument. The panel calls it without a value while building
    // the row, gets the device id and puts it in the field; pressing the button then passes that
    // text back, which copies it to the clipboard.
    DebugMethodInfo copyDeviceId{"Copy Device Id",
                                 "",
                                 {DebugParameter{"arg", DebugValueKind::Text, true}},
                                 true,
                                 [](const Args& args) -> std::optional<std::string> {
                                     // No argument, an argument without a value and an empty text
                                     // all end up as the empty case.
                                     const std::string text = args.empty() ? std::string() : args[0].value_or("");
                                     if (text.empty())
                                         return Quorvane::DeviceId();
                                     Device::SetClipboard(text);
                                     Log::Info("Copied DeviceId to buffer (res: '{}')", text);
                                     return text;
                                 }};
    DebugMethodInfo testSuite{"TestSuite",
                              AdvertisementTabKind,
                              {DebugParameter{"enable", DebugValueKind::Bool, true}},
                              true,
                              [](const Args& args) -> std::optional<std::string> {
                                  // Read before the new value is written, because the step from
                                  // off to on is told from this old value.
                                  const int stored = Preferences::GetInt("ADV_TESTSUITE", 0);
                                  // The panel asks this way while building the row, so this path
                                  // must only report and change nothing.
                                  if (args.empty() || !args[0])
                                      return DebugBoolText(stored == 1);
                                  const bool enable = ParseDebugBool(*args[0]);
                                  // Stored before the app can quit below, so that the next start
                                  // finds the choice.
                                  Preferences::SetInt("ADV_TESTSUITE", enable ? 1 : 0);
                                  // The mediation agent reads the switch when it is made, at the next start.
                                  if (stored != 1 && enable)
                                      App::Quit(0);
                                  else
                                      Advertisement::TestSuite();
                                  return DebugBoolText(enable);
                              }};
    // Taken from the enum, so a new locale appears in the list by itself.
    std::vector<std::string> locales;
    for (const Lang::Locale locale : EnumValues<Lang::Locale>())
        locales.push_back(EnumName(locale));
    DebugPropertyInfo language{"Language", "", DebugValueKind::Enum, locales, nullptr, nullptr};
    language.Get = [] { return EnumName(Lang::locale()); };
    // A name that is no locale is ignored. The panel reads the property again after each write, so
    // the list then falls back to the locale in force.
    language.Set = [](const std::string& name) {
        if (const auto locale = TryParseEnum<Lang::Locale>(name))
            Lang::SetLocale(*locale);
    };
    DebugPropertyInfo interstitialReady = BoolProperty("Is Interstitial Video Available", AdvertisementTabKind,
                                                       Advertisement::IsInterstitialReady, nullptr);
    DebugPropertyInfo rewardedReady = BoolProperty("Is Rewarded Video Available", AdvertisementTabKind,
                                                   Advertisement::IsRewardedVideoAvailable, nullptr);
    // Options with an empty tab belong to the view that the panel shows before a tab is picked.
    return {"DefaultAdminOptions",
            {copyDeviceId, Method("ShowLeaderboard", "", [] { Log::Info("ShowLeaderboard: no leaderboard here"); }),
             testSuite, Method("ShowInterstitial", AdvertisementTabKind, Advertisement::ShowInterstitialAd)},
            {language,
             BoolProperty(
                 "SendStatistics", "",
                 [] { return Preferences::HasKey(kit::QuorvaneConstants::ADMIN_PANEL_SEND_STATISTICS_KEY); },
                 [](bool on) {
                     // The switch is whether the key exists, not its value. Off has to delete the
                     // key, because a stored 0 would still read as on.
                     on ? Preferences::SetInt(kit::QuorvaneConstants::ADMIN_PANEL_SEND_STATISTICS_KEY, 1)
                        : Preferences::DeleteKey(kit::QuorvaneConstants::ADMIN_PANEL_SEND_STATISTICS_KEY);
                 }),
             BoolProperty(
                 "UseDevelServer", "",
                 [] {
                     // A stored choice wins, even when it is 0; the kit's own answer counts only
                     // while nothing is stored.
                     return Preferences::HasKey("QV_DEVEL_SERVER") ? Preferences::GetInt("QV_DEVEL_SERVER") == 1
                                                                   : Server::UseDevelServer();
                 },
                 [](bool on) {
                     // Must be written before the app quits, or the choice would be lost.
                     Preferences::SetInt("QV_DEVEL_SERVER", on ? 1 : 0);
                     // The kit picks its server list at start.
                     App::Quit(0);
                 }),
             interstitialReady, rewardedReady,
             BoolProperty("IsAdvertisementsEnabled", AdvertisementTabKind, Advertisement::Enabled,
                          Advertisement::SetEnabled),
             BoolProperty("IsInterstitialsEnabled", AdvertisementTabKind, Advertisement::EnabledInterstitials,
                          Advertisement::SetEnabledInterstitials),
             BoolProperty("IsRewardedEnabled", AdvertisementTabKind, Advertisement::EnabledRewarded,
                          Advertisement::SetEnabledRewarded),
             BoolProperty("IsBannerEnabled", AdvertisementTabKind, Advertisement::EnabledBanner,
                          Advertisement::SetEnabledBanner)}};
}

} // namespace

// Built at the first call and kept until the program ends, so the reference stays valid. The
// entries hold getters instead of values, so what they report stays current.
const std::vector<DebugClass>& DebugClasses() {
    // The game's classes come before the kit's.
    static const std::vector<DebugClass> classes{ShellDebugOptions(), GameOptions(), DefaultAdminOptions()};
    return classes;
}

void GameAdminOptions::ForwardTime(int hours) {
    // Refused before the admin check and before anything changes.
    if (hours <= 0)
        Fail("Forward Time: the hours must be above 0");
    Cheat(10, [hours] {
        // The clock counts in seconds: 2 hours give 7200.
        GameRules::UserEnv().ForwardTime(hours * 3600.0);
        // The second pair of brackets calls what TimeForwarded returns. It comes after the clock
        // has moved, so whatever it runs meets the new time.
        GameRules::TimeForwarded()();
    });
}

// Does not go through Cheat, as the change is made on the server and leaves nothing to save here.
void GameAdminOptions::ShiftRatingSchedule(int hours) {
    GameRules::CheckAdmin(CheatPlacementType::Admin, 11);
    const AdminRequestsImpl* requests = Server::AdminRequests();
    if (!requests)
        Fail("Shift Rating: the server has not made this session an admin's");
    // Returns once the request is handed over; the log line is written when the request calls
    // back. The callback keeps its own copy of the hours, since this call may be over by then.
    requests->RaitingsAdjustHours(GameAdminOptions::CompetitionKind, hours,
                                  [hours] { Log::Info("[adminpanel] rating schedule moved by {} h", hours); });
}

// Goes up one level per call: from level 2 it looks up the shop item of level 3. Past the last
// level there is no such item, and the failure leaves Cheat before the save.
void GameAdminOptions::GrantVip() {
    Cheat(12, [] {
        UserEnv& user = GameRules::UserEnv();
        const int level = user.VipLevel() + 1;
        const VOShopItem* item = Conf::ShopItems.Find(UserEnv::GetVipIdFormat(level));
        if (!item)
            Fail("Grant VIP: there is no level {}", level);
        // BuyVip returns a callable, and the second call hands it the item's rewards.
        user.BuyVip(level, true, *item)(item->Rewards);
    });
}

void GameAdminOptions::GrantNoAds() {
    Cheat(13, [] { GameRules::ShopEnv().ActivateNoAdsForever(); });
}

void GameAdminOptions::GrantSubscription(int days) {
    if (days <= 0)
        Fail("Grant Subscription: the days must be above 0");
    Cheat(14, [days] {
        // Read once, so that creation, expiry and activation agree on the same moment.
        const double now = GameRules::GameTime();
        auto subscription = std::make_shared<ShopSubscription>();
        subscription->Id = std::string(ShopEnv::BonusesSubscriptionIds.front());
        subscription->CreateDate = now;
        // Days become seconds: 7 days end 604800 after now.
        subscription->ExpireDate = now + days * 86400.0;
        // An activation that reports false is turned into an error, so the admin sees it and
        // nothing is saved.
        if (!GameRules::TryActivateSubscription(subscription, now))
            Fail("Grant Subscription: it did not start");
    });
}

void GameAdminOptions::GrantPaidTrack(int trackNumber) {
    Cheat(15, [trackNumber] {
        // A copy of the current hero's kind, so the purchase does not hold on to a field of the
        // user while it runs.
        const std::string kind = GameRules::UserEnv().HeroKind;
        // An ended pass mails what the track has earned at once; an active one pays as it goes.
        (void)GameRules::SeasonPassEnv().BuyPaidTrack(kind, SeasonPassStatus::Active, trackNumber);
    });
}

// Clears the way from the top down: the panel, then the dialogs, then the editor opens. Like the
// other openers it does not save, as opening a screen grants nothing.
void GameAdminOptions::OpenBoardEditor() {
    GameRules::CheckAdmin(CheatPlacementType::Admin, 16);
    if (AdminPanel* panel = AdminPanel::Instance())
        panel->HideInternalPanel();
    Dialogs::CloseAllDialogs();
    GameEnv::ShowEditor();
}

void GameAdminOptions::OpenSaveFiles() {
    GameRules::CheckAdmin(CheatPlacementType::Admin, 21);
    if (AdminPanel* panel = AdminPanel::Instance())
        panel->HideInternalPanel();
    OpenSaveDialog();
}

void GameAdminOptions::OpenAdminDialog() {
    GameRules::CheckAdmin(CheatPlacementType::Admin, 17);
    // Dialogs open under the overlay.
    if (AdminPanel* panel = AdminPanel::Instance())
        panel->HideInternalPanel();
    AdminDialog::Open();
}

// Guards only this way in. The dialog can also be opened from AdminDialog, which is why OnAddKind
// makes a check of its own at each press.
void GameAdminOptions::OpenChangeCost() {
    GameRules::CheckAdmin(CheatPlacementType::Admin, 18);
    if (AdminPanel* panel = AdminPanel::Instance())
        panel->HideInternalPanel();
    ChangeCostDialog::Open();
}

} // namespace vm::game
