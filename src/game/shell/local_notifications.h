#pragma once

#include "base/date_time.h"
#include "base/event.h"
#include "engine/scene/component.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm::game {

/// The device's notification service as the game uses it.
class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;
    virtual void CancelAllNotifications() = 0;
    virtual bool AccessGranted() const = 0;
    virtual void ScheduleNotification(const std::string& id, const std::string& title, const std::string& body,
                                      DateTime notifyTime) = 0;
    virtual void RescheduleNotification(const std::string& id, const std::string& title, const std::string& body,
                                        DateTime notifyTime) = 0;
    virtual void RequestPermissions() = 0;
};

/// Where the phone's notification centre is missing: it logs what it would post, and asks for the permission with an
/// alert whose answer it keeps in the preferences.
class EditorNotifications : public ILocalNotifications {
public:
    static constexpr const char* AccessGrantedKey = "kAccessGranted";

    void CancelAllNotifications() override {}
    bool AccessGranted() const override;
    void ScheduleNotification(const std::string& id, const std::string& title, const std::string& body,
                              DateTime notifyTime) override;
    void RescheduleNotification(const std::string& id, const std::string& title, const std::string& body,
                                DateTime notifyTime) override;
    void RequestPermissions() override;

    /// What was scheduled, in order, for a look from tests and the developer panel.
    struct Scheduled {
        std::string id;
        std::string body;
        DateTime time;
    };
    std::vector<Scheduled> Posted;

private:
    // One question at a time: the region map may show again while it is still open.
    bool _asking = false;
};

/// A desktop has no notification centre that the game posts to: nothing is asked of the player and nothing is
/// posted, so the reminders stay off.
class DesktopNotifications : public ILocalNotifications {
public:
    void CancelAllNotifications() override {}
    bool AccessGranted() const override { return false; }
    void ScheduleNotification(const std::string&, const std::string&, const std::string&, DateTime) override {}
    void RescheduleNotification(const std::string&, const std::string&, const std::string&, DateTime) override {}
    void RequestPermissions() override {}
};

/// Leaving the game schedules a note for when the shop's free adverts renew and reminders after one, three, seven and
/// thirty days, all between ten in the morning and ten at night; coming back cancels them. The permission is asked
/// once the player is past the first maps.
class LocalNotifications : public Component {
public:
    static constexpr const char* kShopNewAdsBonusesNotification = "kShopNewAdsBonusesNotification";
    static constexpr const char* kDay1Notification = "kDay1Notification";
    static constexpr const char* kDay3Notification = "kDay3Notification";
    static constexpr const char* kDay7Notification = "kDay7Notification";
    static constexpr const char* kDay30Notification = "kDay30Notification";
    static constexpr int EarlyHour = 10;
    static constexpr int LateHour = 22;
    static constexpr double MinRemainingTime = 7200;

    std::vector<std::string> m_Day_1_NotificationKeys{"push_notif_day1_1", "push_notif_day1_2"};
    std::vector<std::string> m_Day_3_NotificationKeys{"push_notif_day3_1", "push_notif_day3_2"};
    std::vector<std::string> m_Day_7_NotificationKeys{"push_notif_day7_1", "push_notif_day7_2"};
    std::vector<std::string> m_Day_30_NotificationKeys{"push_notif_day30_1", "push_notif_day30_2"};

    /// The implementation in use, made on first use.
    static ILocalNotifications& Implementation();
    static void SetImplementation(std::unique_ptr<ILocalNotifications> implementation);

    static bool IsUserReadyForNotifications();
    void TryRequestPermissions();
    void Debug_ImplRequestPermissions();
    std::string GetRandomNotificationText(const std::vector<std::string>& keys) const;
    /// Moves a time into the day window: before ten to ten that morning, from ten at night to ten the next.
    static DateTime TryFixBadDayTime(DateTime time);
    /// The two schedulers on one base time, the phone's local time now; `remaining` is the seconds until the shop's
    /// free adverts renew, if they will.
    void Schedule(DateTime now, std::optional<double> remaining, bool shopLoaded);
    void OnPause(bool paused);

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    std::vector<Connection> _connections;
    /// The region map asks once a launch, not at every visit.
    bool _requested = false;
};

} // namespace vm::game
