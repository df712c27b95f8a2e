/*
 * Checks when local notifications are due, what gets scheduled and how permission is asked for.
 * The fixture installs an EditorNotifications behind the static LocalNotifications interface, and
 * its Posted list records what would have been sent. Tests pass a fixed time to Schedule and read
 * that list back. Permission lives in the preferences, so a test that expects postings has to set
 * the flag first.
 */
#include "base/preferences.h"
#include "game/shell/local_notifications.h"
#include "game/ui/dialogs.h"
#include "game/ui/option_dialog.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using game::EditorNotifications;
using game::LocalNotifications;

class NotificationsTest : public UiTest {
protected:
    NotificationsTest() {
        // The permission flag is read from this file. Keeping it in the sandbox folder stops a
        // stored yes from elsewhere reaching the test that expects no postings.
        Preferences::Open(sandbox.folder / "preferences.json");
        auto made = std::make_unique<EditorNotifications>();
        // Take the raw pointer before the move, because the unique_ptr is empty afterwards. The
        // tests only borrow the object.
        editor = made.get();
        LocalNotifications::SetImplementation(std::move(made));
        notifications = &Area().Add<LocalNotifications>();
    }
    // The implementation is static and would otherwise outlast the fixture.
    ~NotificationsTest() override { LocalNotifications::SetImplementation(nullptr); }

    // Fixed to March 2027. The thirty-day reminders fall in April, so those cases spell out their
    // dates.
    static DateTime At(int day, int hour, int minute = 0) { return DateTime::FromDate(2027, 3, day, hour, minute); }

    // Keeps the posting order, so comparing with a case's list checks the order as well as the
    // times.
    std::vector<std::pair<std::string, DateTime>> Scheduled() const {
        std::vector<std::pair<std::string, DateTime>> out;
        for (const auto& entry : editor->Posted)
            out.emplace_back(entry.id, entry.time);
        return out;
    }

    EditorNotifications* editor = nullptr;
    LocalNotifications* notifications = nullptr;
};

TEST_F(NotificationsTest, TimesFallBetweenTenInTheMorningAndTenAtNight) {
    // Ten in the morning is inside the allowed span and ten at night is outside it: 21:59 stays,
    // while 22:00 moves to 10:00 the next day.
    EXPECT_EQ(LocalNotifications::TryFixBadDayTime(At(10, 9, 59)), At(10, 10));
    EXPECT_EQ(LocalNotifications::TryFixBadDayTime(At(10, 10)), At(10, 10));
    EXPECT_EQ(LocalNotifications::TryFixBadDayTime(At(10, 21, 59)), At(10, 21, 59));
    EXPECT_EQ(LocalNotifications::TryFixBadDayTime(At(10, 22)), At(11, 10));
}

TEST_F(NotificationsTest, LeavingSchedulesTheAdvertRenewalAndTheRemindersFromIt) {
    Preferences::SetInt(EditorNotifications::AccessGrantedKey, 1);
    struct Case {
        DateTime now;
        // Seconds from now until the renewal; empty when there is none to wait for.
        std::optional<double> remaining;
        std::vector<std::pair<std::string, DateTime>> expected;
    };
    // The reminders count days from the renewal if one is still to come, otherwise from now, after
    // the night correction. In the first case 21:30 plus two hours is 23:30, which becomes 10:00
    // on the 11th, so day 1 is the 12th and day 30 is 10 April.
    const std::vector<Case> cases{
        // Renewing in half an hour at nine in the evening: two hours are added, and the night moves it to morning.
        {At(10, 21),
         1800,
         {{"kShopNewAdsBonusesNotification", At(11, 10)},
          {"kDay1Notification", At(12, 10)},
          {"kDay3Notification", At(14, 10)},
          {"kDay7Notification", At(18, 10)},
          {"kDay30Notification", DateTime::FromDate(2027, 4, 10, 10)}}},
        // At three in the afternoon, in three hours: six in the evening, and the reminders at that hour.
        {At(10, 15),
         3 * 3600.0,
         {{"kShopNewAdsBonusesNotification", At(10, 18)},
          {"kDay1Notification", At(11, 18)},
          {"kDay3Notification", At(13, 18)},
          {"kDay7Notification", At(17, 18)},
          {"kDay30Notification", DateTime::FromDate(2027, 4, 9, 18)}}},
        // No renewal at nine in the morning: only the reminders, from ten.
        {At(10, 9),
         std::nullopt,
         {{"kDay1Notification", At(11, 10)},
          {"kDay3Notification", At(13, 10)},
          {"kDay7Notification", At(17, 10)},
          {"kDay30Notification", DateTime::FromDate(2027, 4, 9, 10)}}},
        // A renewal already past schedules none of its own.
        {At(10, 12),
         -5,
         {{"kDay1Notification", At(11, 12)},
          {"kDay3Notification", At(13, 12)},
          {"kDay7Notification", At(17, 12)},
          {"kDay30Notification", DateTime::FromDate(2027, 4, 9, 12)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.ToIso());
        editor->Posted.clear();
        notifications->Schedule(c.now, c.remaining, true);
        EXPECT_EQ(Scheduled(), c.expected);
    }
    // Pausing twice leaves the same five, not ten.
    notifications->Schedule(At(10, 15), 3 * 3600.0, true);
    // The last case left four entries and the list was not cleared by hand, so a count of five
    // shows that Schedule replaces earlier postings.
    EXPECT_EQ(editor->Posted.size(), 5u);
}

TEST_F(NotificationsTest, WithoutThePermissionNothingIsScheduled) {
    // The same input gives five postings in the test above once the flag is set.
    notifications->Schedule(At(10, 15), 3 * 3600.0, true);
    EXPECT_TRUE(editor->Posted.empty());
}

TEST_F(NotificationsTest, ThePermissionIsAskedOnceWhileItsQuestionIsOpenAndAgainAfterANo) {
    game::Dialogs::Start(Area());
    const auto settle = [] {
        for (int i = 0; i < 10; ++i)
            Frame();
    };
    // Both requests come before any frame has run, so the second must be refused even though the
    // first question has had no time to appear.
    editor->RequestPermissions();
    editor->RequestPermissions();
    settle();
    ASSERT_EQ(game::Dialogs::OpenCount(), 1u) << "a second visit must not stack a second question";

    game::Dialogs::FindDialog<game::OptionDialog>()->NoButton().Clicked();
    settle();
    EXPECT_FALSE(editor->AccessGranted());
    editor->RequestPermissions();
    settle();
    EXPECT_EQ(game::Dialogs::OpenCount(), 1u) << "after a no the player is asked again later";
    // The second question is still open and the dialogs are static state, so they are cleared
    // before the area goes away.
    game::Dialogs::Reset();
}

} // namespace
} // namespace vm::test
