/*
 * Plays the rating rules against a local server, from the first room request through stored and
 * claimed fights to the reward at the season's end. The constructor fills the tables, starts the
 * kit, then builds a session and loads its save, so a test begins with everything ready. A test
 * asks for the room first, because that gives the player a season to fight in. A fight then
 * becomes the best combat, and TryCommitAndSendBestCombat stores it and claims its points. Await
 * and Play move the frames on which this work advances.
 */
#include "kit/storage/storage.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/user_env.h"
#include "rules/model/user_events_handler.h"
#include "support/kit/kit_fixture.h"
#include "support/rules/player_fixture.h"

namespace vm::test {
namespace {

/// A launch of the rules that keeps its save on a real local server, whose rooms are filled with computer rivals.
class RatingServerTest : public KitFixture {
protected:
    RatingServerTest() {
        LoadSmallTables();
        AddPowerRows();
        VORatingCompetitionReferences& refs = Conf::RatingCompetitionReferences;
        refs = {};
        PriceData free;
        free.Type = PriceType::Free;
        // One price stands for one attempt, so two free prices cover the two fights of the longest
        // test; a third start would find no price left.
        refs.AttemptPriceArr = {free, free};
        VORatingCompetitionSeason season;
        season.Boss = "boss_frost";
        Conf::RatingCompetitionSeasons.Add(season);
        VORatingCompetitionReward reward;
        // A single row spans every place in a room of 25, so the season's end pays 40 crystals
        // wherever the player finishes.
        reward.MinPlace = 1;
        reward.MaxPlace = 100;
        reward.Reward = {{"crystal", 40}};
        Conf::RatingCompetitionRewards.Add(reward);
        VOBoardMapBalance balance;
        balance.MapId = 1;
        for (CombatDifficulty difficulty : {CombatDifficulty::Normal, CombatDifficulty::Hard})
            Conf::BalancesDict[difficulty].Add(balance);
        StartKit();
        session.emplace();
        session->LoadTables();
        session->RegisterStorages();
        kit::Storage::InitializeAsync(session->Saves());
        // InitializeAsync is not awaited, so frames are played to let the load finish. The check
        // after it stops the test here and not in some later call that needs the save.
        Play(0.5);
        if (!session->Saves().IsLoaded())
            Fail("The save did not load");
        GameRules::UserEventsHandler().Init();
    }
    ~RatingServerTest() override {
        // The member would otherwise be destroyed only after this body, so the session is ended by
        // hand while the tables still hold their rows.
        session.reset();
        Conf::Reset();
    }

    template <class T>
    T Await(Task<T> task) {
        // Gives the task at most 80 steps of 0.125, 10 in all, so a task that never ends fails the
        // test and does not hang it.
        for (int frame = 0; frame < 80 && !task.IsDone(); ++frame)
            Play(0.125);
        if (!task.IsDone())
            Fail("The task did not finish");
        return task.Result();
    }

    RatingCompetitionEnv& Rating() { return GameRules::RatingCompetitionEnv(); }

    std::optional<GameSession> session;
};

TEST_F(RatingServerTest, ABestFightIsStoredThenClaimedAndTheSeasonEndPaysOnce) {
    const RoomPtr first = Await(Rating().GetRoomAsync());
    ASSERT_TRUE(first->IsOk());
    EXPECT_EQ(first->MyRowIndex, std::nullopt) << "not in a room before the first points";
    ASSERT_NE(Rating().GetMySeasonConfOrNull(), nullptr);
    EXPECT_EQ(Rating().GetMySeasonConfOrNull()->StateType(), SeasonStateType::Started);
    EXPECT_EQ(Rating().GetMySeasonOrNull()->BossInfo->Kind, "boss_frost");

    Rating().BeginCombat();
    Rating().AddDamage(700);
    Rating().EndCombat("win");
    EXPECT_EQ(GameRules::DetailedRatingUserEnv().BestCombatState, BestCombatState::New);
    // The first call takes the fight from New to Sended and leaves the room marked old, so the
    // next GetRoomAsync fetches the claimed points. A second call finds nothing new and returns
    // false.
    EXPECT_TRUE(Await(Rating().TryCommitAndSendBestCombat()));
    EXPECT_EQ(GameRules::DetailedRatingUserEnv().BestCombatState, BestCombatState::Sended);
    EXPECT_TRUE(Rating().IsGetRoomNullOrOld());
    EXPECT_FALSE(Await(Rating().TryCommitAndSendBestCombat())) << "nothing is sent twice";

    const RoomPtr room = Await(Rating().GetRoomAsync());
    ASSERT_EQ(room->Users.size(), 25u) << "the room is filled with rivals";
    const RatingUserTuple* mine = Rating().GetRoomMyRow();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->Points, 700);
    ASSERT_TRUE(mine->ShortInfo) << "the server hands back the profile that the save stored";
    for (std::size_t i = 1; i < room->Users.size(); ++i)
        EXPECT_GE(room->Users[i - 1].Points, room->Users[i].Points);
    const int place = *room->MyRowIndex + 1;

    Rating().BeginCombat();
    Rating().AddDamage(900);
    Rating().EndCombat("win");
    // Forces a fetch at the moment when the two sides disagree: the server still has 700 points,
    // while the fight of 900 is neither committed nor claimed.
    Rating().SetGetRoomOld(true);
    Await(Rating().GetRoomAsync());
    EXPECT_EQ(GameRules::DetailedRatingUserEnv().BestCombat()->SumDamage, 900)
        << "the server's older points must not replace a best fight that it has not had yet";
    EXPECT_TRUE(Await(Rating().TryCommitAndSendBestCombat()));
    Await(Rating().GetRoomAsync());
    EXPECT_EQ(Rating().GetRoomMyRow()->Points, 900);

    const DateTime next = *Rating().GetMySeasonConfOrNull()->NextDateTime;
    Clock::Set(next.AddMinutes(1));
    // Taken before the season is settled, so the later comparison shows that the 40 crystals wait
    // in a parcel and have not been added to the balance.
    const int crystals = GameRules::UserEnv().GetCost("crystal");
    // The server settles the season on the next request, and the save's upload brings its news.
    Await(Rating().GetRoomAsync());
    GameRules::Saves().Save(SaveProgress::Primary, true);
    Play(3);
    std::vector<const PendingRewardsData*> parcels;
    for (const PendingRewardsData& parcel : GameRules::UserEnv().PendingRewardsList())
        if (parcel.Id.find("RaitingFinish") != std::string::npos)
            parcels.push_back(&parcel);
    ASSERT_EQ(parcels.size(), 1u) << "place " << place;
    EXPECT_EQ(parcels[0]->Rewards, (std::vector<VOCost>{{"crystal", 40}}));
    EXPECT_EQ(GameRules::UserEnv().GetCost("crystal"), crystals);

    const RoomPtr fresh = Await(Rating().GetRoomAsync());
    ASSERT_TRUE(fresh->IsOk());
    EXPECT_EQ(Rating().GetMySeasonConfOrNull()->SeasonId, fresh->Conf.SeasonId);
    EXPECT_EQ(GameRules::DetailedRatingUserEnv().BestCombat(), nullptr) << "a new season starts without a best fight";
}

TEST_F(RatingServerTest, AProfileIsTheBestFightAsThePlayersSaveStoredIt) {
    ASSERT_TRUE(Await(Rating().GetRoomAsync())->IsOk());
    Rating().BeginCombat();
    Rating().AddDamage(640);
    Rating().EndCombat("win");
    ASSERT_TRUE(Await(Rating().TryCommitAndSendBestCombat()));

    const Guid me = Require(GameRules::Saves().Filesystem, "the save's file system").GameId();
    const GetDetailedUserInfoResponse mine = Await(Rating().GetDetailedUserInfoAsync(me));
    ASSERT_TRUE(mine.IsOk());
    ASSERT_TRUE(mine.DetailedUserInfo && mine.DetailedUserInfo->BestCombat);
    EXPECT_EQ(mine.DetailedUserInfo->BestCombat->SumDamage, 640);
    EXPECT_EQ(mine.DetailedUserInfo->BestCombat->HeroKind, GameRules::UserEnv().HeroKind);

    // A computer rival has stored no fight: its profile comes without one, and nothing fails.
    const RoomPtr room = Await(Rating().GetRoomAsync());
    ASSERT_TRUE(room->MyRowIndex);
    // Picks a row that cannot be the player's: row 1 when the player leads, otherwise row 0.
    const RatingUserTuple& rival = room->Users.at(*room->MyRowIndex == 0 ? 1 : 0);
    const GetDetailedUserInfoResponse theirs = Await(Rating().GetDetailedUserInfoAsync(rival.Guid));
    ASSERT_TRUE(theirs.IsOk());
    ASSERT_TRUE(theirs.DetailedUserInfo);
    EXPECT_FALSE(theirs.DetailedUserInfo->BestCombat);
}

} // namespace
} // namespace vm::test
