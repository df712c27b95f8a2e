/*
 * Checks what the rating screens show: the table of rewards by place, a rival's build restored
 * from a stored fight, and a room made from a server reply. The fixture fills the reward and
 * profile task tables, and the rows are derived from them together with the player's task
 * progress. Rebuilding is tried on the player's own snapshot, then on altered copies that must
 * throw. A room reply, by contrast, tolerates an unreadable profile and leaves only that one out.
 */
#include "kit/client/records.h"
#include "rules/events/events_world.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/rating/rating_views.h"

namespace vm {
namespace {

using testing::ElementsAre;
using testing::Pair;

struct RatingViews : test::EventsFixture {
    RatingViews() {
        // Whole division makes the rewards 100, 50 and 25 crystals for the rows starting at places
        // 1, 2 and 4.
        for (const auto& [min, max] : {std::pair(1, 1), std::pair(2, 3), std::pair(4, 10)}) {
            VORatingCompetitionReward row;
            row.MinPlace = min;
            row.MaxPlace = max;
            row.Reward = {{"crystal", 100 / min}};
            Conf::RatingCompetitionRewards.Add(row);
        }
        // Two steps of one task, reached at 1 and at 3 first places in total. Each reward also
        // gets a profile item row under the same name, which is how the tests ask whether it has
        // been received.
        for (const auto& [value, reward] : {std::pair(1, "ribbon_champion"), std::pair(3, "banner_champion")}) {
            VOProfileTask step;
            step.Kind = "complete_rating_place_1";
            step.ReqValue = value;
            step.Reward = VOCost(reward, 1);
            Conf::ProfileTasks.Add(step);
            VOProfileItem item;
            item.Kind = reward;
            Conf::ProfileItems.Add(item);
        }
        // The base fixture resets only the event storages, and this model is not among them.
        tasks.ResetContent();
    }

    // Builds the rows anew on each call, so a test calls it again after task progress to see the
    // change. Without a room size the table's places are shown as they are.
    std::vector<RatingRewardRowData> Rows(std::optional<int> roomSize = std::nullopt) const {
        return RatingRewardRows(tasks, user, roomSize);
    }

    ProfileTaskEnv tasks;
};

TEST_F(RatingViews, RewardRowsNameTheirPlacesAndFirstPlaceLeadsWithTheTaskStepToEarn) {
    std::vector<RatingRewardRowData> rows = Rows();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].PlaceText(), "1");
    EXPECT_EQ(rows[1].PlaceText(), "2-3");
    EXPECT_EQ(rows[2].PlaceText(), "4-10");
    EXPECT_EQ(rows[2].RowIndex, 2);
    EXPECT_THAT(rows[0].Reward,
                ElementsAre(Pair(VOCost("ribbon_champion", 1), false), Pair(VOCost("crystal", 100), false)));
    EXPECT_THAT(rows[1].Reward, ElementsAre(Pair(VOCost("crystal", 50), false)));

    // A room smaller than the table: the places stop at its last, and a row past it goes.
    for (const auto& [size, places] :
         {std::pair(7, std::vector<std::string>{"1", "2-3", "4-7"}), std::pair(2, std::vector<std::string>{"1", "2"}),
          std::pair(30, std::vector<std::string>{"1", "2-3", "4-10"})}) {
        std::vector<std::string> shown;
        // For a room of 7 the row 4-10 is cut to 4-7. For a room of 2 the row 2-3 shrinks to the
        // single place 2 and the last row goes; a room of 30 changes nothing.
        for (const RatingRewardRowData& row : Rows(size))
            shown.push_back(row.PlaceText());
        EXPECT_EQ(shown, places) << "a room of " << size;
    }

    tasks.TryProcessTask("complete_rating_place_1", 1, false);
    ASSERT_TRUE(user.HasReceivedProfileItem("ribbon_champion"));
    EXPECT_EQ(Rows()[0].Reward.front(), std::pair(VOCost("banner_champion", 1), false)) << "the next step";

    // Progress adds up: 1 before and 2 now reach the 3 that the second step requires.
    tasks.TryProcessTask("complete_rating_place_1", 2, false);
    ASSERT_TRUE(user.HasReceivedProfileItem("banner_champion"));
    EXPECT_EQ(Rows()[0].Reward.front(), std::pair(VOCost("banner_champion", 1), true))
        << "all earned: the last, ticked";
}

TEST_F(RatingViews, ARivalsStoredBuildIsRebuiltAndABrokenOneNamesWhatIsWrong) {
    Advance();
    // The snapshot is taken from the player's own models, so the rebuilt rival can be compared
    // with the player's hero piece by piece.
    const RatingCompetitionCombatSave best = RatingCompetitionEnv::CreateSnapshot();
    const RatingRivalBuild build = RebuildRatingRival(best);
    const Hero& mine = barracks.GetHero(best.HeroKind);
    ASSERT_NE(build.Hero, nullptr);
    EXPECT_EQ(build.Hero->Kind, mine.Kind);
    EXPECT_EQ(build.Hero->Level, mine.Level);
    EXPECT_EQ(build.Hero->Skin.BodySkin, mine.Skin.BodySkin);
    EXPECT_EQ(build.Heroes.size(), barracks.Heroes.size());
    for (const EquipmentType type : Hero::allEquipmentTypes) {
        const EquipmentPtr& theirs = build.Hero->GetEquipmentByType(type);
        const EquipmentPtr& worn = mine.GetEquipmentByType(type);
        // A slot must be empty on both sides or filled on both. The assertion comes first because
        // the comparison below reads through both pointers.
        ASSERT_EQ(theirs != nullptr, worn != nullptr) << EnumName(type);
        if (worn)
            EXPECT_EQ(std::tuple(theirs->Kind, theirs->Level, theirs->Fusion),
                      std::tuple(worn->Kind, worn->Level, worn->Fusion));
    }

    RatingCompetitionCombatSave lost = best;
    lost.HeroKind = "hr_nobody";
    EXPECT_THROW(
        {
            try {
                RebuildRatingRival(lost);
            } catch (const std::exception& error) {
                // The message is checked inside the handler, then the exception is thrown on so
                // that EXPECT_THROW still sees it.
                EXPECT_STREQ(error.what(), "null heroSave, bestCombat.HeroKind: 'hr_nobody'");
                throw;
            }
        },
        std::exception);

    RatingCompetitionCombatSave forged = best;
    for (RatingCompetitionHeroSave& hero : forged.Heroes)
        hero.Weapon = EquipmentSave{.kind = "../../etc/passwd", .level = 1};
    EXPECT_ANY_THROW(RebuildRatingRival(forged)) << "a kind the tables lack never becomes a picture";

    RatingCompetitionCombatSave stranger = best;
    // Renames the heroes and HeroKind alike, so the chosen hero is found in the save and the
    // failure has to come from a kind that the tables do not know.
    for (RatingCompetitionHeroSave& hero : stranger.Heroes)
        hero.Kind = "<b>hr_ghost</b>";
    stranger.HeroKind = "<b>hr_ghost</b>";
    EXPECT_ANY_THROW(RebuildRatingRival(stranger));
}

TEST_F(RatingViews, ARoomReplyRanksItsMembersAndLeavesOutAProfileThatCannotBeRead) {
    VORatingCompetitionSeason season;
    season.Boss = "boss_frost";
    Conf::RatingCompetitionSeasons.Add(season);
    const auto member = [](std::uint8_t id, int points, std::optional<std::string> info) {
        kit::RaitingRoomMember row;
        row.Id.bytes[15] = id;
        row.Points = points;
        row.Timestamp = DateTime::FromDate(2027, 3, 9);
        if (info)
            row.Info = ToBytes(*info);
        return row;
    };
    kit::RaitingsGetRoomResponse reply;
    reply.Room.emplace();
    reply.Room->Index = 3;
    reply.Room->GroupId = "7";
    // The members arrive out of order, with 10, 30 and 20 points, and cover three cases: a
    // readable profile, a broken one and none at all.
    reply.Room->Members = {member(1, 10, R"({"SelectedProfileItems":[{"Kind":"avatar_owl"}]})"),
                           member(2, 30, "{not json"), member(3, 20, std::nullopt)};
    reply.NextInfo = kit::RaitingsNextSeasonInfo{DateTime::FromDate(2027, 3, 15), 4};
    PublicUserInfoSave mine;
    mine.SelectedProfileItems = {{"frame_gold"}};
    Guid myId;
    // Makes the member with 20 points the player, who ranks second and so gets row index 1. That
    // member brings no profile, so the one shown must come from the save passed in.
    myId.bytes[15] = 3;

    const RoomPtr room = RoomFromServerReply(reply, mine, myId);
    ASSERT_EQ(room->Users.size(), 3U);
    EXPECT_EQ(room->Users[0].Guid.bytes[15], 2);
    EXPECT_FALSE(room->Users[0].ShortInfo) << "a broken profile is left out, and the room still arrives";
    EXPECT_EQ(room->MyRowIndex, 1);
    ASSERT_TRUE(room->Users[1].ShortInfo);
    EXPECT_EQ(room->Users[1].ShortInfo->SelectedProfileItems.at(0).Kind, "frame_gold") << "my own, from the save";
    ASSERT_TRUE(room->Users[2].ShortInfo);
    EXPECT_EQ(room->Users[2].ShortInfo->SelectedProfileItems.at(0).Kind, "avatar_owl");
    EXPECT_EQ(room->Conf.SeasonId, 3);
    EXPECT_EQ(room->Conf.NextIndex, 4);
    ASSERT_TRUE(room->BossInfo);
    EXPECT_EQ(room->BossInfo->Kind, "boss_frost");
}

} // namespace
} // namespace vm
