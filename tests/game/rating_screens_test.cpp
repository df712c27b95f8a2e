/*
 * Opens the rating screens inside a launched game and compares their texts, sprites and panels
 * with the tables, the player's state and the server's answers. A test launches first, then sets
 * progress or the clock, opens a dialog and plays some time so that it can build itself and fetch
 * its data, and only then looks it up with FindDialog. Single rows are checked without a dialog,
 * by giving a UserRow on the main UI one set of data after another. The clock and the language are
 * global, so the order in which they are changed matters.
 */
#include "base/paths.h"
#include "base/record.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "game/screens/rating/rating_dialogs.h"
#include "game/screens/rating/rating_profile_dialog.h"
#include "game/screens/rating/rating_rewards_dialog.h"
#include "game/screens/rating/user_row.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/widgets/reward_prefab.h"
#include "game_launch_fixture.h"
#include "kit/client/envelope.h"
#include "kit/lang.h"
#include "kit/storage/blob.h"
#include "rules/config/conf.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/rating/rating_views.h"
#include "rules/model/user_env.h"
#include "server/game_service.h"

#include <gmock/gmock.h>
#include <set>
#include <tuple>

namespace vm::game {
namespace {

// Adds nothing to the launch fixture; it gives these tests a suite name of their own.
class RatingScreensTest : public GameLaunchTest {};

TEST_F(RatingScreensTest, EverySeasonBossHangsItsOwnBanner) {
    Launch();
    // With an empty table the loop below would pass without checking anything.
    ASSERT_FALSE(Conf::RatingCompetitionBosses.empty());
    for (const auto& boss : Conf::RatingCompetitionBosses)
        EXPECT_TRUE(Catalogue::Exists<Sprite>(fmt::format("UI/RatingBanners/banner_{}.png", boss.Boss))) << boss.Boss;
}

TEST_F(RatingScreensTest, ARowWearsTheMedallionOfItsPlaceAndThePlainOneWithoutAPlace) {
    Launch();
    UserRow& row = ui::View<UserRow>().Instantiate(GameEnv::MainUI());
    struct Case {
        std::optional<int> index;
        std::optional<int> points;
        int medallion;
    };
    // Index counts from zero, so 0, 1 and 2 wear medallions 1, 2 and 3, and 3 and beyond wear the
    // plain 4. Index 0 with 0 points also gets 4: being first in the list is not a place until
    // there are points.
    for (const Case& c : {Case{0, 40, 1}, Case{1, 30, 2}, Case{2, 20, 3}, Case{3, 10, 4}, Case{11, 5, 4}, Case{0, 0, 4},
                          Case{std::nullopt, std::nullopt, 4}}) {
        const std::string key = fmt::format("UI/RatingTable/pos_bg_{}.png", c.medallion);
        SCOPED_TRACE(key + " at index " + std::to_string(c.index.value_or(-1)));
        UserRowData data;
        data.Index = c.index;
        data.Points = c.points;
        // One row serves all the cases, so each also shows that the medallion of the case before
        // it is replaced.
        row.Assign(data);
        ASSERT_TRUE(Catalogue::Exists<Sprite>(key));
        EXPECT_EQ(row.m_PosBg->GetSprite(), Catalogue::Get<Sprite>(key));
    }
}

TEST_F(RatingScreensTest, ComputerRivalsEachWearALookOfTheirOwnAndTheUnnamedReadInThePlayersLanguage) {
    Launch();
    UserRow& row = ui::View<UserRow>().Instantiate(GameEnv::MainUI());
    using Look = std::tuple<const Sprite*, const Sprite*, const Sprite*, const Sprite*>;
    // Draws the data and returns the sprites as raw pointers, so two looks are equal only when all
    // four sprite objects are the same.
    const auto lookOf = [&](const UserRowData& data) {
        row.Assign(data);
        return Look{row.m_AvatarIcon->GetSprite().get(), row.m_FrameImage->GetSprite().get(),
                    row.m_UserBg->GetSprite().get(), row.m_RibbonBg->GetSprite().get()};
    };
    // Rivals who chose nothing, as the server's computer rivals: each keeps one look, and a room of them does not
    // look alike.
    std::set<Look> looks;
    std::set<const Sprite*> avatars;
    for (int i = 0; i < 8; ++i) {
        // Name and info are the same for all eight rivals and only the Guid differs, so the
        // variety has to come from the Guid.
        UserRowData rival{.Guid = Guid::New(), .Nickname = "Rookwick", .ShortUserInfo = PublicUserInfoSave{}};
        const Look look = lookOf(rival);
        EXPECT_EQ(lookOf(rival), look) << "a rival changed its look between two drawings";
        looks.insert(look);
        avatars.insert(std::get<0>(look));
    }
    // The limits stay below eight because the ids are new on each run, and several of them may
    // land on the same look.
    EXPECT_GE(looks.size(), 4u);
    EXPECT_GE(avatars.size(), 2u);
    // The player's own row wears the default where nothing is chosen, and a rival what it chose.
    const auto icon = [](const char* kind) { return Catalogue::Get<Sprite>(VOCost::GetCostPath(kind, true)).get(); };
    // The info is as empty as the rivals' above; IsMy alone is what calls for the default avatar
    // here.
    EXPECT_EQ(std::get<0>(lookOf({.Guid = Guid::New(), .ShortUserInfo = PublicUserInfoSave{}, .IsMy = true})),
              icon("avatar_default"));
    PublicUserInfoSave chosen;
    chosen.SelectedProfileItems = {{"avatar_mage"}};
    EXPECT_EQ(std::get<0>(lookOf({.Guid = Guid::New(), .ShortUserInfo = chosen})), icon("avatar_mage"));

    // In Russian the translated default name differs from the DefaultNickname constant, which lets
    // the checks below tell which of the two the row shows.
    Lang::SetLocale(Lang::Locale::RU);
    row.Assign({.Guid = Guid::New()});
    EXPECT_EQ(row.m_NicknameText->GetText(), Lang::GetString("lb_default_nickname"));
    EXPECT_NE(row.m_NicknameText->GetText(), vm::UserEnv::DefaultNickname);
    row.Assign({.Guid = Guid::New(), .Nickname = "Rookwick"});
    EXPECT_EQ(row.m_NicknameText->GetText(), "Rookwick");
    // The locale is shared, so it is set back to English for whatever runs next.
    Lang::SetLocale(Lang::Locale::EN);
}

TEST_F(RatingScreensTest, ARoomThatCannotBeFetchedSaysSoAndLeavesTheCloseButtonFree) {
    // Before the first season the server refuses every room.
    Clock::Set(DateTime::FromDate(2023, 6, 1));
    Launch();
    // Two seconds are played after opening, which leaves time for the request to be made and
    // refused before the dialog is looked up.
    const auto open = [&] {
        RatingCompetitionDialog::Open();
        Play(2);
        return Dialogs::FindDialog<RatingCompetitionDialog>();
    };
    // The two passes fail for different reasons but must look alike. The order cannot be swapped,
    // because the progress set in the second pass stays and would open the rating to the player in
    // both.
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "refused by the server" : "not yet open to the player");
        if (opened)
            GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(9);
        RatingCompetitionDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->m_TimerText->GetText(), Lang::GetString("lb_rating_fetch_failed"));
        // The blocker has to be gone, or the player could be shut in with a dialog that has
        // nothing to offer.
        EXPECT_FALSE(dialog->m_DialogBlocker->IsActiveInHierarchy());
        EXPECT_FALSE(dialog->m_StartPanel->IsActiveInHierarchy());
        EXPECT_TRUE(dialog->m_CloseButton->GetNode().IsActiveInHierarchy());
        dialog->Close();
        // Gives the dialog time to go away, so that the next pass does not find the old one.
        Play(1);
    }
}

TEST_F(RatingScreensTest, OutOfTriesThePanelCountsToTheirRenewalOrLocksOnTheLastDayAndTheSeasonsEndShowsAtOnce) {
    Launch();
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(9);
    GameEnv::UserEnv().SetCost("crystal", 1000);
    vm::RatingCompetitionEnv& rating = GameEnv::RatingCompetitionEnv();
    RatingCompetitionDialog::Open();
    // The dialog may not exist yet in the first frames, so the condition tests for it before it
    // looks at the panel.
    ASSERT_TRUE(PlayUntil([] {
        const RatingCompetitionDialog* opened = Dialogs::FindDialog<RatingCompetitionDialog>();
        return opened && opened->m_StartPanel->IsActiveInHierarchy();
    }));
    RatingCompetitionDialog& dialog = *Dialogs::FindDialog<RatingCompetitionDialog>();
    // Taken once while the season is running, since the clock is moved later and both jumps are
    // worked out from this one moment.
    const DateTime stop = rating.GetMySeasonConfOrNull()->StopDateTime;
    // Uses up the tries on the rules directly, without playing a fight. The loop ends only because
    // each BeginCombat takes a try. Time is played before it so the dialog can take in a moved
    // clock, and after it so the panel can follow.
    const auto useEveryTry = [&] {
        Play(0.5);
        while (rating.CanApplyAttempt().can) {
            rating.BeginCombat();
            rating.EndCombat("exit");
        }
        Play(1.5);
        EXPECT_FALSE(dialog.m_StartCombatButton->GetNode().IsActiveInHierarchy());
        EXPECT_FALSE(dialog.m_AdsStartCombatButton->GetNode().IsActiveInHierarchy());
        EXPECT_TRUE(dialog.m_NoAttemptsTimerPanel->IsActiveInHierarchy());
    };

    // Makes sure the first half is really tested well ahead of the last day, whatever the season's
    // dates are.
    ASSERT_GT((stop - vm::RatingCompetitionEnv::GameDateTime()).TotalDays(), 3);
    useEveryTry();
    EXPECT_THAT(dialog.m_NoAttemptsTimerText->GetText(),
                testing::StartsWith(Lang::GetString("lb_rating_new_attempts")));
    EXPECT_FALSE(dialog.m_NoAttemptsLock->IsActiveInHierarchy());

    // On the last day the tries renew only with the next season.
    Clock::Advance(stop - TimeSpan::FromHours(20) - vm::RatingCompetitionEnv::GameDateTime());
    useEveryTry();
    EXPECT_EQ(dialog.m_NoAttemptsTimerText->GetText(), "");
    EXPECT_TRUE(dialog.m_NoAttemptsLock->IsActiveInHierarchy());

    // The remaining 20 hours bring the season to its end while the same dialog stays open, so it
    // has to switch panels without being opened again.
    Clock::Advance(TimeSpan::FromHours(20));
    Play(3);
    EXPECT_TRUE(dialog.m_EndedPanel->IsActiveInHierarchy());
    EXPECT_FALSE(dialog.m_ActivePanel->IsActiveInHierarchy());
    EXPECT_EQ(dialog.m_NoAttemptsTimerText->GetText(), Lang::GetString("bt_finished"));
    EXPECT_THAT(dialog.m_TimerText->GetText(), testing::StartsWith(Lang::GetString("lb_rating_next_in")));
}

TEST_F(RatingScreensTest, ARivalsRecordThatIsRefusedIsNotPassedOffAsARivalWithoutFights) {
    Launch();
    // Another player of the same server, who has never shared a room with this one.
    server::GameService other(Paths::UserData() / "server", "key");
    // There is no session yet, so the greeting is signed with an empty one. The reply brings the
    // sid that the upload below is signed with.
    const Bytes hello = ToBson(kit::HelloRequestPacket{.DeviceId = "bob"});
    const std::string sid =
        FromBson<kit::HelloResponsePacket>(other.Handle({"hello", hello, kit::SignRequest("key", hello, ""), ""}).body)
            .sid.value();
    const Guid bob = Guid::New();
    const Bytes upload = ToBson(
        kit::ReqSaveGame{bob, Clock::Now(), 1, 5, false, 0, false, {{{"userSave", kit::MakeBlob(ToBytes("x"))}}}});
    // If this save were not accepted, bob would be as unknown as the made-up Guid below and the
    // two cases could not differ.
    ASSERT_EQ(other.Handle({"games/save", upload, kit::SignRequest("key", upload, sid), sid}).status, 200);

    // Both cases show the same panel and differ only in its text: bob has a saved game but no
    // shared room, so his record is refused, while nobody has played under the new Guid.
    for (const auto& [game, text] :
         {std::pair(bob, "lb_rating_rival_failed"), std::pair(Guid::New(), "lb_rating_no_combat")}) {
        SCOPED_TRACE(text);
        GameEnv::ShowRatingUserProfileDialog({.Guid = game, .Nickname = "Bob"}, false);
        Play(2);
        RatingUserProfileDialog* dialog = Dialogs::FindDialog<RatingUserProfileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->m_NoCombatPanel->IsActiveInHierarchy());
        // The key is compared instead of the text, so the check does not depend on the language.
        EXPECT_EQ(dialog->m_NoCombatPanel->Get<TextLabel>()->GetKey(), text);
        dialog->Close();
        Play(1);
    }
}

TEST_F(RatingScreensTest, TheStandingsSayWhichPlacesWinUpToTheLastRowOfTheRewards) {
    Launch();
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(9);
    RatingTableDialog::Open(false);
    ASSERT_TRUE(PlayUntil([] {
        const RatingTableDialog* opened = Dialogs::FindDialog<RatingTableDialog>();
        return opened && opened->m_UserRowsContainer->IsActiveInHierarchy();
    }));
    RatingTableDialog* table = Dialogs::FindDialog<RatingTableDialog>();
    // The rewards list of the same room, whose last row ends where the room's places do.
    const RoomPtr& room = GameEnv::RatingCompetitionEnv().GetRoom();
    // The room may be missing or have nobody in it; the reward rows are then asked for without a
    // number of places.
    const bool filled = room && !room->Users.empty();
    const std::vector<RatingRewardRowData> rewards = RatingRewardRows(
        GameEnv::ProfileTaskEnv(), GameEnv::UserEnv(), filled ? std::optional(SizeOf(room->Users)) : std::nullopt);
    // Also guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(rewards.empty());
    EXPECT_TRUE(table->m_RewardsHint->GetNode().IsActiveInHierarchy());
    // The expected number is the MaxPlace of the last reward row, so the hint and the rewards list
    // cannot name different limits.
    EXPECT_EQ(table->m_RewardsHint->GetText(),
              Lang::getReplaceString("lb_rating_rewards_hint", "__MAX__", std::to_string(rewards.back().MaxPlace)));
}

TEST_F(RatingScreensTest, TheFirstPlacesProfileItemTellsInItsHintHowFarThePlayerIs) {
    Launch();
    RatingRewardsDialog::Open(false);
    Play(0.5);
    RatingRewardsDialog* dialog = Dialogs::FindDialog<RatingRewardsDialog>();
    ASSERT_NE(dialog, nullptr);
    // Returns the kind and hint text of the first reward in a row found by its node name. A row
    // without a reward fails in Require, and a reward without a kind gives an empty string.
    const auto hintOf = [&](const std::string& rowName) {
        Node& row = Named(dialog->GetNode(), rowName);
        RewardPrefab& first = Require(row.GetInChildren<RewardPrefab>(), "a reward of the row");
        std::string title, desc;
        first.GetHintData(title, desc);
        return std::pair(first.Kind().value_or(""), desc);
    };
    const auto [kind, desc] = hintOf("RewardRow1");
    ASSERT_TRUE(UserEnv::IsProfileItem(kind)) << kind;
    EXPECT_EQ(desc, Lang::GetString(kind) + "\n" + GameEnv::ProfileTaskEnv().GetTaskProgressDesc(kind));
    // The player of this launch has not come first yet, so the progress stands at none out of one.
    EXPECT_THAT(desc, testing::HasSubstr("0/1"));
    // Other rewards say only what they are.
    const auto [plain, plainDesc] = hintOf("RewardRow2-3");
    EXPECT_FALSE(UserEnv::IsProfileItem(plain));
    EXPECT_EQ(plainDesc, Lang::GetString(plain));
    // The list is no taller than its rows: the window ends under the last one.
    const Rect list = dialog->m_ItemScrollRect->GetNode().WorldRect();
    // Here y grows upwards, so min.y is the lower edge. The search starts at the top of the list
    // and goes down to the lowest active row; hidden rows do not count.
    float lowest = list.max.y;
    for (const Node* row : dialog->m_ItemContent->Children())
        if (row->IsActive())
            lowest = std::min(lowest, row->WorldRect().min.y);
    EXPECT_GE(lowest, list.min.y - 1);
    // One unit of tolerance is allowed either way. With the list ending at 100, a last row that
    // ends at 100.5 passes, while one that ends at 103 leaves a visible gap and fails.
    EXPECT_LE(lowest - list.min.y, 1) << "an empty stretch under the season's rewards";
}

} // namespace
} // namespace vm::game
