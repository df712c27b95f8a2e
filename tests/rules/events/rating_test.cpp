/*
 * Checks the rating competition's rules in memory, on a clock that the tests move by hand. The
 * fixture sets up prices, season dates, bosses and rewards, and TakeSeason gives the player a
 * running season through a loaded save, without asking for a room. Fights then go through
 * BeginCombat, AddDamage and EndCombat in that order, and their result shows in the detailed
 * model's best combat and its state. Tests built on RatingTestMode turn on the local test mode,
 * where GetRoomAsync can answer with a room and a season worked out from the reference dates.
 */
#include "rules/events/events_world.h"

#include "base/frame_loop.h"
#include "base/preferences.h"
#include "base/random.h"
#include "kit/quorvane.h"

#include <set>

namespace vm {
namespace {

using testing::ElementsAre;

PriceData Price(PriceType type, std::optional<VOCost> resource = {}) {
    PriceData price;
    price.Type = type;
    price.Resource = std::move(resource);
    return price;
}

// Reads the time through the rules, so the dates built in the tests and the rules' own checks
// share one clock.
DateTime Now() {
    return RatingCompetitionEnv::GameDateTime();
}

/// Runs frames until the task has finished.
template <class T>
T Await(Task<T> task) {
    // At most 200 ticks of 0.1 seconds, 20 seconds of frame time, before a stuck task fails the
    // test.
    for (int frame = 0; frame < 200 && !task.IsDone(); ++frame)
        FrameLoop::Tick(0.1);
    if (!task.IsDone())
        Fail("The task did not finish");
    return task.Result();
}

// Prices, dates and rewards shared by the tests below. The three attempts cost nothing, an advert
// and 50 crystals, in that order, so a test that needs a third fight must first give the player
// crystals.
struct Rating : test::EventsFixture {
    Rating() {
        VORatingCompetitionReferences& refs = Conf::RatingCompetitionReferences;
        refs = {};
        refs.AttemptPriceArr = {Price(PriceType::Free), Price(PriceType::Ads),
                                Price(PriceType::Resource, VOCost("crystal", 50))};
        // Six days of season and one of cooldown make a cycle of seven days. The start and finish
        // times are seconds after midnight, 01:00 and 20:00, and the finish is counted on the day
        // that lies six days after the start date.
        refs.CompFirstDate = DateTime::FromDate(2027, 1, 4);
        refs.CompDuration = 6 * 86'400;
        refs.CompCooldown = 86'400;
        refs.CompStartTime = 3600;
        refs.CompFinishTime = 20 * 3600;
        // Three rows let a season id wrap round the table: id 7 falls on row 1 and id 9 on row 0.
        for (int index = 0; index < 3; ++index) {
            VORatingCompetitionSeason season;
            season.Index = index;
            season.Boss = fmt::format("boss_{}", index);
            season.Immunities = {"stun", ""};
            Conf::RatingCompetitionSeasons.Add(season);
        }
        VORatingCompetitionReward first;
        first.MinPlace = first.MaxPlace = 1;
        first.Reward = {{"crystal", 300}, {"gold", 1000}};
        Conf::RatingCompetitionRewards.Add(first);
        // Together the two rows cover places 1 to 25, a full room. Place 26 has no row, and the
        // season end test relies on that to provoke an exception.
        VORatingCompetitionReward rest;
        rest.MinPlace = 2;
        rest.MaxPlace = 25;
        rest.Reward = {{"crystal", 20}};
        Conf::RatingCompetitionRewards.Add(rest);
        // Starts from a known zero, so the attempt that costs 50 crystals is refused until a test
        // pays for it.
        user.SetCost("crystal", 0);
        // The map whose strength scales a rating fight.
        VOBoardMapBalance balance;
        balance.MapId = 1;
        balance.BaseDamage = balance.BaseHealth = 1;
        Conf::BalancesDict[CombatDifficulty::Normal].Add(balance);
        balance.BaseHealth = 2;
        Conf::BalancesDict[CombatDifficulty::Hard].Add(balance);
    }
    ~Rating() override {
        // Preferences and the admin flag are static state that outlives the fixture, so they are
        // put back here or the next test would inherit them.
        Preferences::Reset();
        Quorvane::SetIsAdmin(false);
    }

    /// A season of mine that started an hour ago and stops in two days and five hours.
    void TakeSeason(TimeSpan left = TimeSpan::FromHours(53)) {
        RatingCompetitionSave save;
        RatingCompetitionSeasonData& season = save.MySeason.emplace();
        season.CompConf.SeasonId = 4;
        season.CompConf.GroupId = "room-1";
        season.CompConf.StartDateTime = Now().AddHours(-1);
        // The stop's time of day also sets when attempts renew. With the default of 53 hours, a
        // season taken at 09:00 on 10 March stops at 14:00 on 12 March, so attempts renew at
        // 14:00, five hours after the start of the test.
        season.CompConf.StopDateTime = Now() + left;
        rating.InitFromNewSave(save);
    }

    // Plays one whole attempt. BeginCombat takes the next price and throws when it cannot be paid,
    // in which case no damage is added and no fight is left to end.
    void Fight(int damage, std::string_view reason = "win") {
        rating.BeginCombat();
        rating.AddDamage(damage);
        rating.EndCombat(reason);
    }
};

// The edges are tested on the exact moment: a season is already Started at its start, already
// Finished at its stop and Destroyed once NextDateTime is reached. One second before the start it
// is still Unstarted.
TEST_F(Rating, TheSeasonFollowsTheClock) {
    CompConf conf;
    conf.StartDateTime = Now();
    conf.StopDateTime = Now().AddDays(1);
    EXPECT_EQ(conf.StateType(), SeasonStateType::Started);
    conf.StartDateTime = Now().AddSeconds(1);
    EXPECT_EQ(conf.StateType(), SeasonStateType::Unstarted);
    conf.StartDateTime = Now().AddDays(-2);
    conf.StopDateTime = Now();
    EXPECT_EQ(conf.StateType(), SeasonStateType::Finished);
    conf.NextDateTime = Now();
    EXPECT_EQ(conf.StateType(), SeasonStateType::Destroyed);
}

TEST_F(Rating, AttemptsClimbTheirPricesAndRenewAtTheStopsTimeOfDay) {
    EXPECT_EQ(rating.CanApplyAttempt().errorType, RatingErrorType::NullMySeason);
    TakeSeason();
    CanApplyAttemptRes res = rating.CanApplyAttempt();
    EXPECT_TRUE(res.can);
    EXPECT_EQ(res.attemptPrice, Price(PriceType::Free));
    Fight(10);
    EXPECT_EQ(rating.NewAttemptsDateTime(), Now().AddHours(5));
    EXPECT_TRUE(rating.CanApplyAttempt().NeedsAdvert());
    Fight(10);

    // Two attempts are used, so the third price of 50 crystals is due against a balance of zero.
    // The refused start must not use up the attempt; with 60 crystals it then goes through and
    // leaves 10.
    res = rating.CanApplyAttempt();
    EXPECT_EQ(res.errorType, RatingErrorType::NotEnoughResources);
    EXPECT_EQ(res.attempt, 2);
    EXPECT_THROW(rating.BeginCombat(), std::exception);
    EXPECT_EQ(rating.GetMySeasonAttempt(), 2) << "a refused start changes nothing";
    user.SetCost("crystal", 60);
    Fight(10);
    EXPECT_EQ(user.GetCost("crystal"), 10);

    res = rating.CanApplyAttempt();
    EXPECT_EQ(res.errorType, RatingErrorType::MaxAttempts);
    EXPECT_EQ(res.attemptPrice, std::nullopt);
    EXPECT_EQ(res.attempt, 3);
    // Stops one second before 14:00, when the attempts are still spent; the next second renews
    // them and the count returns to 0.
    Pass(5 * 3600 - 1);
    EXPECT_FALSE(rating.CanApplyAttempt().can);
    Pass(1);
    res = rating.CanApplyAttempt();
    EXPECT_TRUE(res.can);
    EXPECT_EQ(res.attempt, 0);
    EXPECT_EQ(LastFact("RatingCompetitionEnv.ResetAttemptByNewDay"), (FactArgs{{"old", "3"}}));

    // Two more days lead exactly to the stop at 14:00 on 12 March. It is a renewal time as well,
    // but the ended season is what gets reported.
    Pass(2 * 86'400);
    EXPECT_EQ(rating.CanApplyAttempt().errorType, RatingErrorType::SeasonEnded);
}

TEST_F(Rating, OnlyAStrictlyBetterFightInTheSeasonBecomesTheBest) {
    TakeSeason();
    user.SetCost("crystal", 1000);
    Fight(500);
    const auto first = detailed.BestCombat();
    EXPECT_EQ(detailed.BestCombatState, BestCombatState::New);
    // Set by hand as if the first fight had been claimed. If a tie were taken as a new best, the
    // state would fall back to New and the points would be sent again.
    detailed.BestCombatState = BestCombatState::Sended;
    Fight(500, "exit");
    EXPECT_EQ(detailed.BestCombat(), first) << "a tie keeps the first";
    EXPECT_EQ(detailed.BestCombatState, BestCombatState::Sended);
    Fight(501, "exit");
    EXPECT_EQ(detailed.BestCombat()->SumDamage, 501);
    EXPECT_EQ(detailed.BestCombatState, BestCombatState::New);

    // The three fights have used up the attempts, so the clock moves to the renewal at 14:00
    // before another can begin. Two days later the season stops with that fight still open, and
    // its 9000 damage must not replace 501.
    Pass(5 * 3600);
    rating.BeginCombat();
    rating.AddDamage(9000);
    Pass(2 * 86'400);
    rating.EndCombat("win");
    EXPECT_EQ(detailed.BestCombat()->SumDamage, 501);
    const FactArgs late = LastFact("RatingCompetitionEnv.EndCombat_End");
    EXPECT_THAT(late, testing::Contains(std::pair<std::string, std::string>("isActiveSeason", "0")));
    EXPECT_THAT(late, testing::Not(testing::Contains(testing::Key("isBest"))));
    // The late EndCombat still closed the fight, although its damage did not count, so neither a
    // second end nor more damage is accepted.
    EXPECT_THROW(rating.EndCombat("win"), std::exception);
    EXPECT_THROW(rating.AddDamage(1), std::exception);
}

TEST_F(Rating, AFightUnderWaySurvivesARestartWithItsDamageAndLog) {
    TakeSeason();
    rating.BeginCombat();
    EXPECT_THROW(rating.AddDamage(-1), std::exception);
    rating.AddDamage(120);
    rating.AddCombatAction(CombatActionType::AddDamage, Json::Members{{"Val", 120}, {"AP", 2}});
    // Reloads the models in the middle of the fight. The 100 damage added afterwards must land on
    // the restored 120, which gives the 220 checked below.
    ExpectStableRoundTrip();
    ASSERT_TRUE(rating.HasActiveCombat());
    EXPECT_EQ(rating.CurCombatSumDamage(), 120);
    rating.AddDamage(100);
    rating.EndCombat("lose");
    EXPECT_EQ(detailed.BestCombat()->SumDamage, 220);
    ASSERT_TRUE(detailed.BestCombat()->CombatActions);
    // AddDamage writes no action of its own: two calls to it and one to AddCombatAction leave a
    // single entry.
    EXPECT_EQ(detailed.BestCombat()->CombatActions->size(), 1u);

    const std::size_t errors = sandbox.log.errors.size();
    // Outside a fight an action is reported as an error in the log and does not throw, unlike
    // AddDamage.
    rating.AddCombatAction(CombatActionType::Round, Json::Members{{"Val", 2}});
    EXPECT_EQ(sandbox.log.errors.size(), errors + 1);
    ExpectStableRoundTrip();
}

TEST_F(Rating, RoomsRankByPointsThenByWhoGotThereFirst) {
    BaseGetRoomResponse room;
    const auto row = [](int id, int points, std::optional<DateTime> at) {
        RatingUserTuple tuple;
        tuple.Guid.bytes[15] = static_cast<std::uint8_t>(id);
        tuple.Points = points;
        tuple.Timestamp = at;
        return tuple;
    };
    // Two pairs share their points. At 80 the earlier time puts row 4 before row 2; at 50 the row
    // without a time comes after the one that has it, so 3 goes before 1.
    const DateTime t = Now();
    room.Users = {row(1, 50, std::nullopt), row(2, 80, t.AddHours(2)), row(3, 50, t), row(4, 80, t.AddHours(1)),
                  row(5, 10, t)};
    room.MyRowIndex = 4;
    room.SortRoomMembers();
    std::vector<int> order;
    for (const RatingUserTuple& tuple : room.Users)
        order.push_back(tuple.Guid.bytes[15]);
    EXPECT_THAT(order, ElementsAre(4, 2, 3, 1, 5));
    EXPECT_EQ(room.MyRowIndex, 4) << "my row is followed";

    // Season 7 takes row 1 of three, since 7 mod 3 is 1. The table does not list bleeding_stack;
    // CalcBossInfo adds it ahead of the row's own immunities.
    const RatingBossInfo boss = BaseGetRoomResponse::CalcBossInfo(7);
    EXPECT_EQ(boss.Kind, "boss_1");
    EXPECT_THAT(boss.Immunities, ElementsAre("bleeding_stack", "stun"));
}

TEST_F(Rating, ARandomBossIsAnotherWithImmunitiesItDidNotHave) {
    VORatingCompetitionReferences& refs = Conf::RatingCompetitionReferences;
    refs.PossibleBosses = {"boss_0", "boss_1", "boss_2"};
    refs.BossPossibleImmunities = {"stun", "freeze", "poison", "fire"};
    refs.BossImmunitiesTakeCount = 2;
    // Leaves boss_0 and boss_2 to draw from, with stun, poison and fire as immunities. The fixed
    // seed gives the same 40 draws on each run, so the check that both bosses turn up cannot fail
    // by chance.
    const RatingBossInfo excluded{"boss_1", {"bleeding_stack", "freeze"}};
    Random random(7);
    std::set<std::string> drawn;
    for (int i = 0; i < 40; ++i) {
        const RatingBossInfo boss = BaseGetRoomResponse::CreateRandomRatingBossInfo(&excluded, random);
        EXPECT_NE(boss.Kind, "boss_1");
        drawn.insert(boss.Kind);
        ASSERT_EQ(boss.Immunities.size(), 2u);
        EXPECT_NE(boss.Immunities[0], boss.Immunities[1]);
        for (const std::string& immunity : boss.Immunities)
            EXPECT_THAT(immunity, testing::AnyOf("stun", "poison", "fire"));
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"boss_0", "boss_2"}));

    // A count below zero yields no immunities, and a null exclusion is accepted. With the only
    // possible boss excluded, the draw throws and does not repeat that boss.
    refs.BossImmunitiesTakeCount = -1;
    EXPECT_THAT(BaseGetRoomResponse::CreateRandomRatingBossInfo(nullptr, random).Immunities, testing::IsEmpty());
    refs.PossibleBosses = {"boss_1"};
    EXPECT_THROW(BaseGetRoomResponse::CreateRandomRatingBossInfo(&excluded, random), std::exception);
}

TEST_F(Rating, ASeasonEndPaysThePlacesRow) {
    const CompetitionEndServerEvent event{"boss_fight", "4", 1};
    // With false the rewards are only worked out and returned; with true they are also queued as a
    // parcel, whose Id carries the season and the place.
    EXPECT_EQ(rating.HandleCompetitionEndServerEvent(event, false),
              (std::vector<VOCost>{{"crystal", 300}, {"gold", 1000}}));
    EXPECT_TRUE(user.PendingRewardsList().empty());
    rating.HandleCompetitionEndServerEvent({"boss_fight", "4", 7}, true);
    ASSERT_EQ(user.PendingRewardsList().size(), 1u);
    EXPECT_EQ(user.PendingRewardsList()[0].Id, "Type:RaitingFinish,Kind:boss_fight,SeasonId:4,Place:7");
    EXPECT_THROW(rating.HandleCompetitionEndServerEvent({"boss_fight", "4", 26}, true), std::exception);
    // A developer's stand-in for the server's event is paid the same way.
    rating.HandleCompetitionEndServerEvent(RatingCompetitionEnv::TestCompetitionEndServerEvent(5, 1), true);
    EXPECT_EQ(user.PendingRewardsList().back().Id, "Type:RaitingFinish,Kind:boss_fight,SeasonId:5,Place:1");
    EXPECT_EQ(user.PendingRewardsList().back().Rewards, (std::vector<VOCost>{{"crystal", 300}, {"gold", 1000}}));
}

struct RatingTestMode : Rating {
    RatingTestMode() {
        // Admin rights must come first, because SetIsTestLocal throws without them.
        Quorvane::SetIsAdmin(true);
        RatingCompetitionEnv::SetIsTestLocal(true);
    }
};

TEST_F(RatingTestMode, NeedsTheAdminAsWellAsTheSwitch) {
    EXPECT_TRUE(RatingCompetitionEnv::IsTestLocal());
    // The switch is still on here, yet the mode is off: IsTestLocal looks at the admin flag each
    // time it is asked.
    Quorvane::SetIsAdmin(false);
    EXPECT_FALSE(RatingCompetitionEnv::IsTestLocal());
    EXPECT_THROW(RatingCompetitionEnv::SetIsTestLocal(false), std::exception);
    EXPECT_THROW(RatingCompetitionEnv::CreateTestGuid(7, false), std::exception);
}

TEST_F(RatingTestMode, ALoadCancelsARequestUnderWay) {
    Task<RoomPtr> fetch = rating.GetRoomAsync();
    // Lets the request get under way before the reset. The 20 ticks that follow give a late answer
    // two seconds to arrive, and it must not write a season or a room into the emptied model.
    FrameLoop::Tick(0.5);
    rating.ResetContent();
    for (int frame = 0; frame < 20; ++frame)
        FrameLoop::Tick(0.1);
    EXPECT_TRUE(fetch.HasFailed());
    EXPECT_EQ(rating.GetMySeasonOrNull(), nullptr) << "the answer never arrived";
    EXPECT_EQ(rating.GetRoom(), nullptr);
}

TEST_F(RatingTestMode, SeasonsComeFromTheReferenceDates) {
    // 2027-03-10 is 65 days after the first start: the tenth season, from 2027-03-08 01:00 to 2027-03-14 20:00.
    const CompConf conf = RatingCompetitionEnv::TestLocal_CalcSeason(0);
    EXPECT_EQ(conf.SeasonId, 9);
    EXPECT_EQ(conf.StartDateTime, DateTime::FromDate(2027, 3, 8, 1));
    EXPECT_EQ(conf.StopDateTime, DateTime::FromDate(2027, 3, 14, 20));
    // An offset of five days looks at 15 March, day 70 of the cycle and so season 10. The dates
    // come back shifted by the same five days, which makes the season run on the present clock.
    const CompConf later = RatingCompetitionEnv::TestLocal_CalcSeason(5 * 86'400);
    EXPECT_EQ(later.SeasonId, 10);
    EXPECT_EQ(later.StartDateTime, DateTime::FromDate(2027, 3, 15, 1).AddDays(-5));
    EXPECT_TRUE(RatingCompetitionEnv::CreateTestGuid(7, false).ToString().starts_with("02227"));
    EXPECT_TRUE(RatingCompetitionEnv::CreateTestGuid(0, true).ToString().starts_with("0111"));
}

TEST_F(RatingTestMode, TheFirstRoomTakesTheSeasonAndTheNextKeepsIt) {
    const RoomPtr room = Await(rating.GetRoomAsync());
    ASSERT_TRUE(room->IsOk());
    ASSERT_EQ(room->Users.size(), 25u);
    EXPECT_EQ(room->MyRowIndex, 24) << "no best fight yet";
    ASSERT_NE(rating.GetMySeasonConfOrNull(), nullptr);
    EXPECT_EQ(rating.GetMySeasonConfOrNull()->SeasonId, 9);
    EXPECT_EQ(rating.GetMySeasonOrNull()->BossInfo->Kind, "boss_0");

    // The fetched room is updated in place without a request: 30 points lift the player's row from
    // the last index to the first, above a rival with 24.
    Fight(30);
    EXPECT_EQ(rating.GetRoomMyRow()->Points, 30);
    EXPECT_EQ(rating.GetRoom()->MyRowIndex, 0);
    EXPECT_EQ(rating.GetRoom()->Users[1].Points, 24);

    EXPECT_EQ(Await(rating.GetRoomAsync()), rating.GetRoom()) << "a fresh room is not fetched again";
    rating.SetGetRoomOld(true);
    const RoomPtr again = Await(rating.GetRoomAsync());
    EXPECT_NE(again, room);
    EXPECT_EQ(again->Users[static_cast<std::size_t>(*again->MyRowIndex)].Points, 30);
    EXPECT_EQ(FactCount("RatingCompetitionEnv.ChangeMySeason"), 1);
    EXPECT_EQ(detailed.BestCombat()->SumDamage, 30);

    EXPECT_TRUE(Await(rating.TryCommitAndSendBestCombat()) == false) << "there is no save to commit into";
    EXPECT_EQ(detailed.BestCombatState, BestCombatState::New);
    // Stored with the save, then the game was closed before the points were claimed.
    detailed.BestCombatState = BestCombatState::Commited;
    EXPECT_TRUE(Await(rating.TryCommitAndSendBestCombat())) << "only the claim is left to do";
    EXPECT_EQ(detailed.BestCombatState, BestCombatState::Sended);
    EXPECT_TRUE(rating.IsGetRoomNullOrOld()) << "the next look at the room fetches the claimed points";
}

} // namespace
} // namespace vm
