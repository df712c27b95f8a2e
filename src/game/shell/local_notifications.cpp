/*
 * Books reminder notes when the player leaves the game and cancels them on return. OnStart
 * subscribes to the app's pause event and to section changes: a pause leads through OnPause to
 * Schedule, and arriving on the region map may ask for permission. The calls go to one shared
 * implementation, which is picked on first use unless SetImplementation has put another in place.
 * Nothing is booked or cancelled until that implementation reports that access was granted.
 */
#include "game/shell/local_notifications.h"

#include "base/frame_loop.h"
#include "base/log.h"
#include "base/preferences.h"
#include "base/random.h"
#include "engine/platform/app.h"
#include "game/screens/admin/admin_service.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/option_dialog.h"
#include "kit/lang.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

#include <ctime>

namespace vm::game {
namespace {

// A static inside the function is made on the first call, so it is ready whenever another static
// asks for it. It starts empty, and Implementation takes empty as the sign to choose.
std::unique_ptr<ILocalNotifications>& Current() {
    static std::unique_ptr<ILocalNotifications> implementation;
    return implementation;
}

/// The phone's local time at a moment of the game's clock.
DateTime LocalTime(DateTime utc) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm universal{};
    localtime_r(&now, &local);
    gmtime_r(&now, &universal);
    // gmtime_r leaves the daylight flag at zero, and in summer mktime would then read the second
    // time as winter time and put the offset an hour out.
    universal.tm_isdst = local.tm_isdst;
    // Both times are read as local ones, so their difference is the zone's offset from UTC. At
    // UTC+3, noon UTC gives 15:00 and 12:00, hence 10800 seconds.
    const double offset = std::difftime(std::mktime(&local), std::mktime(&universal));
    return utc.AddSeconds(offset);
}

} // namespace

// A question never answered counts like a refusal, so after a "no" the next launch may ask again.
bool EditorNotifications::AccessGranted() const {
    return Preferences::GetInt(AccessGrantedKey, 0) == 1;
}

void EditorNotifications::ScheduleNotification(const std::string& id, const std::string& title, const std::string& body,
                                               DateTime notifyTime) {
    Log::Info("ScheduleNotification, id: '{}', notifyTime: '{}', title: '{}', body: '{}'", id, notifyTime.ToIso(),
              title, body);
    Posted.push_back({id, body, notifyTime});
}

// The new entry goes to the end of Posted, so a note booked again loses its earlier place in the
// order.
void EditorNotifications::RescheduleNotification(const std::string& id, const std::string& title,
                                                 const std::string& body, DateTime notifyTime) {
    // The same id replaces what it stood for.
    std::erase_if(Posted, [&](const Scheduled& entry) { return entry.id == id; });
    ScheduleNotification(id, title, body, notifyTime);
}

void EditorNotifications::RequestPermissions() {
    // The flag is read and set in one step and stays set until one of the two answers clears it,
    // so calls made in between do nothing.
    if (std::exchange(_asking, true))
        return;
    Log::Info("RequestPermissions, begin, this: {}", static_cast<const void*>(this));
    FrameLoop::Post([this] {
        OptionDialog& alert = Dialogs::ShowYesNoAlert(
            "Do you want to receive notifications ?",
            [this] {
                Preferences::SetInt(AccessGrantedKey, 1);
                _asking = false;
                Log::Info("RequestPermissions, yes, this: {}", static_cast<const void*>(this));
            },
            [this] {
                Preferences::SetInt(AccessGrantedKey, 0);
                _asking = false;
                Log::Info("RequestPermissions, no, this: {}", static_cast<const void*>(this));
            },
            "Simulation (Editor Only Alert)");
        alert.GetNode().SetAsLastSibling();
    });
}

ILocalNotifications& LocalNotifications::Implementation() {
    // No phone's notification centre here: a development build asks and logs through the stand-in, a player's build
    // asks nothing.
    if (!Current()) {
        if (AdminService::IsEditor())
            Current() = std::make_unique<EditorNotifications>();
        else
            Current() = std::make_unique<DesktopNotifications>();
    }
    return *Current();
}

// The former implementation is destroyed here, so a reference got from Implementation earlier must
// not be used afterwards. Passing null makes the next use choose the default again.
void LocalNotifications::SetImplementation(std::unique_ptr<ILocalNotifications> implementation) {
    Current() = std::move(implementation);
}

bool LocalNotifications::IsUserReadyForNotifications() {
    // Existence is tested first because the other two tests read through GameEnv. Map id 3 is
    // still too early, 4 is enough.
    return GameEnv::Exists() && GameEnv::UserEnv().NormalDifficultyMapId() > 3 &&
           GameEnv::ActiveTutorial() == TutorialFlag::None;
}

void LocalNotifications::TryRequestPermissions() {
    if (!IsUserReadyForNotifications() || Implementation().AccessGranted())
        return;
    Implementation().RequestPermissions();
}

// Skips the readiness and access tests of TryRequestPermissions, so the question can come up even
// after a "yes".
void LocalNotifications::Debug_ImplRequestPermissions() {
    Implementation().RequestPermissions();
}

// An empty list gives an empty text, and Schedule would still book the note with it.
std::string LocalNotifications::GetRandomNotificationText(const std::vector<std::string>& keys) const {
    if (keys.empty())
        return {};
    return Lang::GetString(keys[static_cast<std::size_t>(Random::ForViews().Next(static_cast<int>(keys.size())))]);
}

// Only the hour is compared: 21:59 stays as it is, while 22:00 becomes 10:00 the next day.
DateTime LocalNotifications::TryFixBadDayTime(DateTime time) {
    if (time.Hour() < EarlyHour)
        return time.Date().AddSeconds(EarlyHour * 3600.0);
    if (time.Hour() >= LateHour)
        return time.Date().AddDays(1).AddSeconds(EarlyHour * 3600.0);
    return time;
}

void LocalNotifications::Schedule(DateTime now, std::optional<double> remaining, bool shopLoaded) {
    ILocalNotifications& notifications = Implementation();
    if (!notifications.AccessGranted())
        return;
    DateTime base = now;
    if (shopLoaded && remaining) {
        // A renewal time already past drops the shop note alone; the day reminders below are still
        // booked, counted from now.
        if (*remaining <= 0) {
            Log::Info("(Adm) stop, bad time: '{}'", *remaining);
        } else {
            // Short waits are lengthened by two hours, not raised to two hours: 3600 seconds
            // become 10800, while 7200 stay 7200.
            const double seconds = *remaining < MinRemainingTime ? *remaining + MinRemainingTime : *remaining;
            const DateTime time = TryFixBadDayTime(base.AddSeconds(seconds));
            notifications.RescheduleNotification(kShopNewAdsBonusesNotification, {},
                                                 Lang::GetString("push_shop_awards"), time);
            // The day reminders count from the shop note, so they come after it. Leaving at 20:00
            // with three hours remaining puts that note at 10:00 tomorrow and the first reminder a
            // day later.
            base = time;
        }
    }
    // Without a shop note this moves the time of leaving into the window; a base set by the note
    // is in it already. Adding whole days then keeps the hour, so the four reminders need no
    // correction of their own.
    const DateTime day0 = TryFixBadDayTime(base);
    notifications.RescheduleNotification(kDay1Notification, {}, GetRandomNotificationText(m_Day_1_NotificationKeys),
                                         day0.AddDays(1));
    notifications.RescheduleNotification(kDay3Notification, {}, GetRandomNotificationText(m_Day_3_NotificationKeys),
                                         day0.AddDays(3));
    notifications.RescheduleNotification(kDay7Notification, {}, GetRandomNotificationText(m_Day_7_NotificationKeys),
                                         day0.AddDays(7));
    notifications.RescheduleNotification(kDay30Notification, {}, GetRandomNotificationText(m_Day_30_NotificationKeys),
                                         day0.AddDays(30));
}

void LocalNotifications::OnPause(bool paused) {
    if (!paused) {
        if (Implementation().AccessGranted())
            Implementation().CancelAllNotifications();
        return;
    }
    if (!GameEnv::Exists())
        return;
    const bool shopLoaded = GameEnv::Saves().IsLoaded();
    std::optional<double> remaining;
    // The shop is read only once the save is loaded. An empty value means that no renewal is due,
    // and Schedule then leaves out the shop note.
    if (shopLoaded)
        if (const std::optional<double> start = GameEnv::ShopEnv().AdsBonusesNewBonusesStartTime())
            remaining = *start - GameEnv::GameTime();
    Schedule(LocalTime(GameEnv::GameDateTime()), remaining, shopLoaded);
}

void LocalNotifications::OnStart() {
    if (Implementation().AccessGranted())
        Implementation().CancelAllNotifications();
    _connections.push_back(App::Paused().Subscribe([this](bool paused) { OnPause(paused); }));
    // Asked on the region map, where the player has come some way.
    _connections.push_back(GameEnv::CurrentSectionChanged().Subscribe([this](IGameSection* section) {
        if (!section || section->GetSectionId() != GameSectionId::Region)
            return;
        // Put once a launch, however often the map is visited.
        if (_requested || !IsUserReadyForNotifications() || Implementation().AccessGranted())
            return;
        // Set before asking, so a request that throws also uses up this launch's one try.
        _requested = true;
        try {
            TryRequestPermissions();
        } catch (const std::exception& error) {
            Log::Error("LocalNotifications: {}", error.what());
        }
    }));
}

void LocalNotifications::OnDestroyed() {
    _connections.clear();
}

} // namespace vm::game
