#pragma once

#include <string>

namespace vm::game {

/// The admin's commands on the game, each checked against developer mode. They are the admin panel's options, and
/// tests call them directly.
struct GameAdminOptions {
    static constexpr const char* TabKind = "Game";
    static constexpr const char* CompetitionKind = "boss_fight";

    /// Moves the game's clock on; the rating keeps the server's.
    static void ForwardTime(int hours);
    /// Asks the server to move the rating's calendar on, which can end a season.
    static void ShiftRatingSchedule(int hours);
    /// The next VIP level, with its parcel.
    static void GrantVip();
    static void GrantNoAds();
    /// A bonuses subscription of that many days from now.
    static void GrantSubscription(int days);
    /// Unlocks a paid track of the current hero's pass.
    static void GrantPaidTrack(int trackNumber);
    static void OpenBoardEditor();
    /// The tester's save files: the running game exported to a named file, or one loaded back.
    static void OpenSaveFiles();
    static void OpenAdminDialog();
    static void OpenChangeCost();
};

} // namespace vm::game
