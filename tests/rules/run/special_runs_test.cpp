/*
 * Plays the runs that differ from a plain campaign map, such as the tutorial, a rating fight and a
 * contract, and checks the rules for leaving, saving and naming bosses. The fixtures extend
 * ShippedRunTest: one relaunches with the tutorial still ahead, the other wins eight maps and
 * fetches a rating room before the test body starts. A test either lets a greedy RunBot play to
 * the end and checks through its hook, or steps a RunController by hand. In the second way the
 * queue is drained with TakeAction before the next legal input is chosen. The tutorial's step is
 * global state that the controller reads, so the tests set and clear it to open or shut inputs.
 */
#include "base/collections.h"
#include "base/frame_loop.h"
#include "rules/combat/control/bot_spending.h"
#include "rules/combat/control/run_bot.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/config/references.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/user_env.h"
#include "rules/run/shipped_run.h"
#include "rules/save/save_manager.h"
#include "rules/save/signal.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

using testing::IsSupersetOf;

// Taking a RunInput lets a test pass a plain input such as input::EndTurn{}, which is converted on
// the way in.
bool HasInput(const std::vector<RunInput>& inputs, const RunInput& wanted) {
    return Contains(inputs, wanted);
}

// The first map as a new player meets it: the overlay is up and each step waits for the input it asks for.
class TutorialRunTest : public ShippedRunTest {
protected:
    // The base constructor has already launched with a player past the tutorial. Boot(false)
    // replaces that launch, and Begin then starts the session with the first step active.
    TutorialRunTest() {
        Boot(false);
        session->Begin();
        errors.clear(); // The kit's user events do not run in tests.
    }

    bool Completed(TutorialFlag flag) { return GameRules::IsTutorialFlagCompleted(flag); }
};

TEST_F(TutorialRunTest, TheOverlayDrivesTheFirstMapStepByStep) {
    ASSERT_EQ(GameRules::ActiveTutorial(), TutorialFlag::PlayFirstCard);
    ASSERT_TRUE(GameRules::IsTutorial());
    EXPECT_TRUE(Env().IsTutorial) << "the engine follows the overlay";

    RunController run(Env());
    RunBot bot(BotPolicy::Greedy, 3);
    std::vector<TutorialFlag> activated;
    // These show that the two branches in the hook were reached. Otherwise the expectations inside
    // them would pass unnoticed if a hint did not come up.
    bool sawHexHint = false, sawTurnOrderHint = false;
    bot.AfterInput = [&](RunController& controller) {
        const TutorialFlag active = GameRules::ActiveTutorial();
        // The hook runs after each input, while a step can last for several of them, so a step is
        // recorded only when it differs from the last one recorded.
        if (active != TutorialFlag::None && (activated.empty() || activated.back() != active))
            activated.push_back(active);
        const std::vector<RunInput> inputs = controller.LegalInputs();
        // The step can be active while the run waits for something else, so the moves are checked
        // only when a move is due.
        if (active == TutorialFlag::HexHint && controller.GetPending() == Pending::Move) {
            sawHexHint = true;
            EXPECT_EQ(inputs, (std::vector<RunInput>{input::Move{0, 5}})) << "only the level-up cell can be entered";
        }
        if (controller.IsTurnOrderHintShown()) {
            sawTurnOrderHint = true;
            EXPECT_EQ(inputs, (std::vector<RunInput>{input::DismissHint{}})) << "the hint covers the board";
        }
    };
    const BotRunOutcome outcome = bot.Play(run);
    run.Close();

    EXPECT_TRUE(outcome.IsWin);
    EXPECT_EQ(outcome.Exit, RunExit::FirstVictory) << "the first win leads to the castle's first building";
    EXPECT_TRUE(sawHexHint);
    EXPECT_TRUE(sawTurnOrderHint);
    // Other steps may appear as well. PlayFirstCard is not asked for here, because it is active
    // before the first input and the hook may see it already replaced; its completion is checked
    // below.
    EXPECT_THAT(activated, IsSupersetOf({TutorialFlag::ClickFirstEndTurnBt, TutorialFlag::ClickFirstCardHex,
                                         TutorialFlag::HexHint, TutorialFlag::TurnOrderHint}));
    for (TutorialFlag flag :
         {TutorialFlag::PlayFirstCard, TutorialFlag::ClickFirstEndTurnBt, TutorialFlag::ClickFirstCardHex,
          TutorialFlag::StartSecondCombat, TutorialFlag::HexHint, TutorialFlag::TurnOrderHint})
        EXPECT_TRUE(Completed(flag)) << EnumName(flag);
    EXPECT_THAT(
        GameRules::UserEnv().SentStagesList,
        IsSupersetOf({StatisticsStage::FirstCardUse, StatisticsStage::FirstCardHexClick, StatisticsStage::SecondBattle,
                      StatisticsStage::ThirdTapItem, StatisticsStage::FirstFingerHold, StatisticsStage::TurnMove,
                      StatisticsStage::FirstVictory}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TutorialRunTest, AStepThatTheTutorHoldsIsRefusedWithItsOwnReasonAndOneBeyondReachAsTooFar) {
    Env().InitRegular(4, CombatDifficulty::Normal);
    RunController run(Env());
    run.Open();
    while (run.TakeAction()) {
    }
    ASSERT_EQ(run.GetPending(), Pending::Move);
    // The running step is put aside and HexHint is activated by hand, at a fork where it allows
    // neither of the two cells ahead.
    GameRules::SetInactiveTutorial(GameRules::ActiveTutorial());
    GameRules::SetActiveTutorial(TutorialFlag::HexHint);
    const std::vector<MapPos> ahead = run.ForwardCells();
    ASSERT_EQ(ahead.size(), 2u) << "the fork at the start";
    for (const MapPos& cell : ahead) {
        const Verdict verdict = run.Check(input::Move{cell.X, cell.Y});
        EXPECT_FALSE(verdict);
        EXPECT_EQ(verdict.HintKey, "board_cell_held");
    }
    // This cell is not among those ahead, and the reason given is the distance even though the
    // step is still active.
    EXPECT_EQ(run.Check(input::Move{0, 3}).HintKey, "board_cell_too_far");
    // With the step withdrawn the same cell is accepted, so the refusal above came from the step
    // and not from the board.
    GameRules::SetInactiveTutorial(TutorialFlag::HexHint);
    EXPECT_TRUE(run.Check(input::Move{ahead.front().X, ahead.front().Y}));
    run.Close();
}

TEST_F(TutorialRunTest, TheFirstTurnEndsOnlyAfterACardAndWithEveryPointSpent) {
    RunController run(Env());
    run.Open();
    while (run.TakeAction()) {
    }
    ASSERT_EQ(run.GetPending(), Pending::PlayerTurn);
    ASSERT_EQ(Env().PlayerHero()->CurrentActionPoints(), 3);
    // The list of legal inputs and Apply are both asked, since a screen may rely on either of
    // them.
    EXPECT_FALSE(HasInput(run.LegalInputs(), input::EndTurn{})) << "a card first";
    EXPECT_FALSE(run.Apply(input::EndTurn{}));
    // Plays the first card that is legal at the moment and drains what follows. Its assertions
    // leave only the lambda, so the checks after the call still run.
    const auto playCard = [&] {
        const std::vector<RunInput> inputs = run.LegalInputs();
        const auto card = std::ranges::find_if(
            inputs, [](const RunInput& in) { return std::holds_alternative<input::PlayCard>(in); });
        ASSERT_NE(card, inputs.end());
        ASSERT_TRUE(run.Apply(*card));
        while (run.TakeAction()) {
        }
    };
    playCard();
    EXPECT_TRUE(Completed(TutorialFlag::PlayFirstCard));
    EXPECT_EQ(GameRules::ActiveTutorial(), TutorialFlag::ClickFirstEndTurnBt);
    // The active step now points at the end of the turn, yet one card has not used up the three
    // points, so ending is still refused.
    EXPECT_FALSE(HasInput(run.LegalInputs(), input::EndTurn{})) << "points are left";

    // Switched off while the run is open, so the env has to follow at once and not at its next
    // setup.
    GameRules::DisableTutorial();
    EXPECT_FALSE(Env().IsTutorial) << "the engine follows the overlay";
    run.Close();
}

// The way out of a run opens once the first map has been won, and stays shut while the tutorial leads and while an
// action plays.
TEST_F(ShippedRunTest, TheWayOutOfARunOpensFromTheSecondMapOutsideTheTutorialAndBetweenActions) {
    RunController run(Env());
    OpenKnightRun(run, 1);
    // Checks the precondition against the constant, so that a changed threshold fails here and not
    // in the expectation after it.
    ASSERT_LT(GameRules::UserEnv().NormalDifficultyMapId(), References::MIN_MAP_LEVEL_TO_UNLOCK_EXIT_BUTTON);
    EXPECT_FALSE(run.CanExit()) << "a player still on the first map";

    // The level is completed while the run stays open, so CanExit has to look at the player's
    // present progress and not at what it was when the run began.
    GameRules::UserEnv().CompleteLevel(1, CombatDifficulty::Normal);
    ASSERT_GE(GameRules::UserEnv().NormalDifficultyMapId(), References::MIN_MAP_LEVEL_TO_UNLOCK_EXIT_BUTTON);
    EXPECT_TRUE(run.CanExit());

    GameRules::SetActiveTutorial(TutorialFlag::HexHint);
    EXPECT_FALSE(run.CanExit()) << "while a tutorial step leads";
    GameRules::SetInactiveTutorial(TutorialFlag::HexHint);
    // The step is cleared again, so that the next refusal can come only from the action in
    // progress.
    ASSERT_EQ(GameRules::ActiveTutorial(), TutorialFlag::None);

    run.BeginAction();
    EXPECT_FALSE(run.CanExit()) << "while an action plays";
    run.FinishAction();
    EXPECT_TRUE(run.CanExit());
    run.Close();
    EXPECT_FALSE(run.CanExit()) << "with no run";
}

TEST_F(ShippedRunTest, AReplayThatNeedsASaveIsSavedOnceBeforeItPlays) {
    SaveManager& saves = GameRules::Saves();
    Env().InitRegular(3, CombatDifficulty::Normal);
    RunController run(Env());
    // The progress number grows with the saves that are requested, so the difference from an
    // earlier reading tells how many were asked for.
    std::int64_t before = saves.GetGameProgress();
    run.Open();
    ASSERT_TRUE(Env().ActionsRequireSave());
    EXPECT_EQ(saves.GetGameProgress() - before, 1) << "one request for the whole queue";
    // Plays up to 40 inputs, taking the first legal one each time, and stops early if the run
    // ends.
    for (int step = 0; step < 40 && run.GetPending() != Pending::Ended; ++step) {
        while (run.TakeAction()) {
        }
        const std::vector<RunInput> inputs = run.LegalInputs();
        ASSERT_FALSE(inputs.empty());
        // Read after the queue has been drained, so the difference below belongs to this input
        // alone. An input may ask for more than one save, hence the lower bound.
        before = saves.GetGameProgress();
        ASSERT_TRUE(run.Apply(inputs.front()));
        if (Env().ActionsRequireSave())
            EXPECT_GE(saves.GetGameProgress() - before, 1);
    }
    before = saves.GetGameProgress();
    EXPECT_FALSE(run.Apply(input::Move{50, 50}));
    EXPECT_EQ(saves.GetGameProgress(), before) << "a refused input asks for nothing";
    run.Close();
}

/// A rating season of the local test mode, with its room fetched.
class RatingRunTest : public ShippedRunTest {
protected:
    RatingRunTest() {
        for (int mapId = 1; mapId <= 8; ++mapId)
            GameRules::UserEnv().CompleteLevel(mapId, CombatDifficulty::Normal);
        Quorvane::SetIsAdmin(true);
        RatingCompetitionEnv::SetIsTestLocal(true);
        // The fetch moves on as the frame loop ticks. The loop stops after 200 ticks of 0.1, or 20
        // units of its time, so a fetch that does not finish cannot hang the test.
        Task<RoomPtr> fetch = Rating().GetRoomAsync();
        for (int frame = 0; frame < 200 && !fetch.IsDone(); ++frame)
            FrameLoop::Tick(0.1);
        room = fetch.Result();
    }
    // The admin switch is global and would otherwise carry over into the tests that follow.
    ~RatingRunTest() override { Quorvane::SetIsAdmin(false); }

    RatingCompetitionEnv& Rating() { return GameRules::RatingCompetitionEnv(); }

    RoomPtr room;
};

TEST_F(RatingRunTest, AFightTakesTheBossImmunitiesAndItsDamageRanksThePlayer) {
    ASSERT_TRUE(room && room->IsOk() && room->BossInfo);
    // The room may name effects that the tables do not hold. Those are left out, and the enemies
    // are expected to carry the rest in the room's order.
    std::vector<std::string> expected;
    for (const std::string& kind : room->BossInfo->Immunities)
        if (Conf::GetCombatEffect(kind))
            expected.push_back(kind);
    // With an empty list the comparison below would say nothing about the immunities being handed
    // over.
    ASSERT_FALSE(expected.empty());

    GameRules::BeginRatingCombat();
    ASSERT_TRUE(Env().IsRatingMap());
    ASSERT_TRUE(Rating().HasActiveCombat());
    ASSERT_FALSE(Env().Enemies().empty());
    for (const auto& enemy : Env().Enemies())
        EXPECT_EQ(enemy->Immunities(), expected) << enemy->Kind();

    RunController run(Env());
    RunBot bot(BotPolicy::Greedy, 5);
    int damage = 0;
    // The highest sum is kept while the fight lasts, because the attempt is closed by the time the
    // bot is done.
    bot.AfterInput = [&](RunController&) { damage = std::max(damage, Rating().CurCombatSumDamage()); };
    EXPECT_EQ(bot.Play(run).Exit, RunExit::RatingTable) << "no result dialog, the table instead";
    run.Close();
    EXPECT_GT(damage, 0);
    EXPECT_FALSE(Rating().HasActiveCombat()) << "the fight's end closes the attempt";
    ASSERT_NE(Rating().GetMySeasonAttempt(), std::nullopt);
    EXPECT_EQ(*Rating().GetMySeasonAttempt(), 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RatingRunTest, ASeasonThatClosesMidFightLeavesOnlyTheWayOut) {
    ASSERT_TRUE(room && room->IsOk());
    GameRules::BeginRatingCombat();
    RunController run(Env());
    run.Open();
    while (run.TakeAction()) {
    }
    EXPECT_FALSE(run.IsRatingTimeOver());
    EXPECT_FALSE(run.LegalInputs().empty());

    const DateTime stop = Rating().GetMySeasonConfOrNull()->StopDateTime;
    // Moves the clock by exactly the time that is left, so the game's time equals the stop time
    // and that very moment already has to count as over.
    Clock::Advance(stop - RatingCompetitionEnv::GameDateTime());
    // Nothing ticks the frame loop in this test, so the signals are updated by hand once the clock
    // has moved.
    Signal::Env().Update();
    EXPECT_TRUE(run.IsRatingTimeOver());
    EXPECT_TRUE(run.LegalInputs().empty());
    EXPECT_FALSE(run.Apply(input::EndTurn{}));
    // Leaving has to work although no input is legal any more; otherwise the player would be stuck
    // in the fight.
    EXPECT_TRUE(run.Exit()) << "leaving ends the attempt";
    run.Close();
    EXPECT_FALSE(Rating().HasActiveCombat());
}

TEST_F(ShippedRunTest, AWonContractIsCompletedByTheRulesAndItsGainsStayInItsStore) {
    // A player that far has levelled up on the way and spent the maps' prizes as the bot does: the contract is as
    // strong as the map it stands beside.
    GrowPlayerThrough(References::CONTRACT_1_LEVEL_REQUIREMENT);
    BonusMapEnv& contracts = GameRules::BonusMapEnv();
    contracts.CheckNewPositionForBonusMaps();
    BonusMapPtr contract;
    // There is no break, so if several contracts are ready the last one is taken.
    for (const BonusMapPtr& map : contracts.Maps())
        if (map->MapType == BonusMapDataSaveType::Ready)
            contract = map;
    ASSERT_TRUE(contract) << "a new player is offered a contract";

    const int playerDust = GameRules::UserEnv().GetCost(VOCost::MagicDust);
    // Holds each event's name with its parameters in the order sent, so the comparison below also
    // fixes the order of the parameters.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> ends;
    const Connection facts =
        Quorvane::EventSent().Subscribe([&](const std::string& name, const Json::Members& parameters) {
            if (!name.starts_with("[BonusMap]"))
                return;
            std::vector<std::pair<std::string, std::string>> pairs;
            for (const auto& [key, value] : parameters)
                pairs.emplace_back(key, value.AsString());
            ends.emplace_back(name, pairs);
        });
    bool won = false;
    // A strong enough player can still lose to bad luck, so up to ten seeds are tried and the
    // first win ends the loop.
    for (std::uint64_t seed = 1; seed <= 10 && !won; ++seed) {
        Random::SeedAll(seed);
        contracts.BonusMapEntered(contract->MapPosition, false);
        // Kept as text before the battle, because a win changes the contract's state and the fact
        // must name the earlier one.
        const std::string stateAtEntry = EnumName(contract->MapType);
        GameRules::InitBonusBattle(contract->MapData, contract->MapPosition);
        ASSERT_EQ(Env().BoardMap()->MapType, BoardMapType::Bonus);
        RunController run(Env());
        RunBot bot(BotPolicy::Greedy, seed);
        const BotRunOutcome outcome = bot.Play(run);
        run.Close();
        won = outcome.IsWin;
        EXPECT_EQ(outcome.Exit, RunExit::Contract) << "the hub opens on the contract, won or lost";
        // The state is the one that the entry left, before a win settles it.
        ASSERT_EQ(ends.size(), 1u) << "one fact for each end";
        EXPECT_EQ(ends.front().first, won ? "[BonusMap] EndVictory" : "[BonusMap] EndLosing");
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"Id", std::to_string(contract->MapData.BonusMapId)}, {"MapType", stateAtEntry}};
        EXPECT_EQ(ends.front().second, expected);
        // Emptied after each attempt, so the count of one holds for every end by itself.
        ends.clear();
        if (won) {
            EXPECT_EQ(contract->MapType, BonusMapDataSaveType::Completed) << "no screen needed to complete it";
            // The gains are read from the contract's own store. The purse must still show the old
            // amount here, and exactly that amount plus the gains once they are taken.
            const int gathered = BonusMapEnv::GetCost(*contract, VOCost::MagicDust);
            EXPECT_GT(gathered, 0);
            EXPECT_EQ(GameRules::UserEnv().GetCost(VOCost::MagicDust), playerDust) << "paid out only when taken";
            contracts.TakeBonusMapRewards(contract->MapPosition);
            EXPECT_EQ(GameRules::UserEnv().GetCost(VOCost::MagicDust), playerDust + gathered);
        }
        // A contract may be over before the seeds run out, and it cannot be entered again then. If
        // it was lost, the expectation after the loop reports it.
        if (contract->IsOver())
            break;
    }
    EXPECT_TRUE(won);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A boss camp is drawn as the boss that its fight brings, map by map; no other cell names a boss.
TEST_F(ShippedRunTest, ABossCampNamesTheBossThatItsFightBrings) {
    int camps = 0;
    for (const int mapId : {5, 7, 10}) {
        SCOPED_TRACE(mapId);
        Env().InitRegular(mapId, CombatDifficulty::Normal);
        RunController run(Env());
        for (const BoardCellData& cell : run.BoardCells()) {
            // The type is tested first, so the list of enemies is asked for only on an enemy cell.
            const bool camp =
                cell.Cell.Type == BoardCellType::Enemy && Contains(cell.Cell.Enemies(), VOBoardEnemyType::Boss);
            if (!camp) {
                EXPECT_EQ(cell.BossKind, "") << cell.Cell.PosX << "," << cell.Cell.PosY;
                continue;
            }
            ++camps;
            // The expected kind is looked up with the balance that the env holds for this map, so
            // the same camp can stand for different bosses on different maps.
            EXPECT_EQ(cell.BossKind, Conf::GetCombatEnemyByTypePosition(Env().Balance(), VOBoardEnemyType::Boss,
                                                                        CombatUnitPosition::FrontCenter, {}, {}, false)
                                         .Kind);
        }
    }
    // Makes sure that the branch for camps was reached. The count runs over all three maps
    // together, so it does not prove one camp on each.
    EXPECT_GE(camps, 3);
}

} // namespace
} // namespace vm::test
