/*
 * Plays runs of the rules over the shipped tables, driven by a bot or by chosen inputs, and checks
 * the state, rewards and reports that result. Several tests go through PlayOne, which seeds the
 * random source, sets up a map, lets a RunBot drive a RunController and returns the outcome. The
 * others open a controller themselves and drain its queue with TakeAction before asking what it
 * waits for. Describe turns the state into one line of text, which serves both as a failure
 * message and as the value compared around a reload or a refused input. The player and the combat
 * state are global, so a test that needs a fresh player calls Boot again.
 */
#include "base/collections.h"
#include "base/record.h"
#include "kit/quorvane.h"
#include "kit/storage/filesystem.h"
#include "rules/combat/control/run_bot.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/engine/combat_save.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/activities/daily_quest_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/map_progress.h"
#include "rules/model/user_env.h"
#include "rules/run/shipped_run.h"
#include "rules/util/utils.h"
#include "support/base/sandbox.h"
#include "support/rules/player_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace vm::test {
namespace {

// Declared ahead because PlayOne, inside the class below, puts this text into its failure message.
std::string Describe(const CombatEnv& env);

/// The shipped tables and a fresh player past the tutorial, as the simulator plays them.
class RunPlayTest : public ShippedRunTest {
protected:
    // Seeds the global random source before InitRegular, so that anything the map's setup draws
    // can be repeated, and gives the bot the same seed for its own choices. `afterInput` becomes
    // the bot's hook; the tests use it to look at the run while it is still being played.
    BotRunOutcome PlayOne(int mapId, const std::string& hero, std::uint64_t seed,
                          std::function<void(RunController&)> afterInput = {},
                          CombatDifficulty difficulty = CombatDifficulty::Normal) {
        Random::SeedAll(seed);
        GameRules::UserEnv().SetHeroKind(hero);
        Env().InitRegular(mapId, difficulty);
        RunController run(Env());
        RunBot bot(BotPolicy::Random, seed);
        bot.AfterInput = std::move(afterInput);
        BotRunOutcome outcome;
        try {
            outcome = bot.Play(run);
        } catch (const std::exception&) {
            // The state is described here because it still stands as the failing input left it.
            // The rethrow then ends the test, and Close is skipped on this path.
            ADD_FAILURE() << Describe(Env());
            throw;
        }
        run.Close();
        return outcome;
    }
};

// Card order, effect values and the plans of the enemies are all part of the text, so two equal
// texts mean equal piles in equal order. A piece of state that is not written here goes unnoticed
// by the tests that compare these texts, so new state worth saving belongs here too.
std::string Describe(const CombatEnv& env) {
    std::string text = fmt::format("at {},{} fight {} gold {} |", env.CurrentPositionX(), env.CurrentPositionY(),
                                   env.InCombat(), env.User().GetCost("gold"));
    // Writes a card as kind#index, which keeps two copies of one spell apart: a deck may read
    // "deck sp_addition#4 sp_addition#7 |".
    const auto pile = [&](const char* name, const CombatEnv::Cards& cards) {
        text += name;
        for (const PlayerSpell& card : cards)
            text += fmt::format(" {}#{}", card.Spell, card.SpellIndex());
        text += " |";
    };
    pile("deck", env.PlayerDeck());
    pile("hand", env.PlayerHand());
    pile("discard", env.PlayerDiscard());
    pile("exile", env.PlayerExile());
    const auto unit = [&](const CombatUnit& fighter) {
        text += fmt::format(" {} hp {}/{} shield {} charge {} [", fighter.Kind(), fighter.CurrentHealth(),
                            fighter.CurrentMaxHealth(), fighter.CurrentShield(), fighter.SpellCharge());
        for (const EffectPtr& effect : fighter.Effects()) {
            // The effect is shown in the form in which it is saved: a kind X with the values 3 and
            // 1 reads " X,3,1".
            const CombatEffectDesc desc = effect->GetSaveTotal();
            text += " " + desc.Kind;
            for (int value : desc.Values)
                text += fmt::format(",{}", value);
        }
        text += " ]";
    };
    // The hero is read without a check, so Describe needs an env that has already been set up with
    // one. The enemies may be an empty list.
    unit(*env.PlayerHero());
    text +=
        fmt::format(" ap {}/{} |", env.PlayerHero()->CurrentActionPoints(), env.PlayerHero()->CurrentMaxActionPoints());
    for (const auto& enemy : env.Enemies()) {
        unit(*enemy);
        text += fmt::format(" at {} plans {} |", EnumName(enemy->UnitPosition()), EnumName(enemy->NextTurn()));
    }
    // Nothing is written when no masteries are on offer, and a missing shop falls back to an empty
    // list, so a missing offer and an empty one read the same.
    if (env.Masteries())
        for (const VOCombatMastery* mastery : *env.Masteries())
            text += " mastery " + mastery->Kind;
    for (const std::string& kind : env.SpellboxContent())
        text += " box " + kind;
    for (const std::string& kind : env.ShopSphere().value_or(CombatEnv::Kinds{}))
        text += " sphere " + kind;
    for (const std::string& kind : env.ShopSpell().value_or(CombatEnv::Kinds{}))
        text += " spell " + kind;
    text += fmt::format(" levelup {}", env.SelectCardLevelUp());
    return text;
}

/// Every card of the run lies in exactly one pile, and the numbers stay in their ranges.
void ExpectConsistent(const CombatEnv& env) {
    // A run that has ended has no board map, and the hook may still be called after the last
    // input, so there is nothing left to check then.
    if (!env.BoardMap())
        return;
    // The set drops repeated indexes while the total counts each entry. Ten entries with one index
    // repeated give 9 against 10, whether the repeat lies in another pile or in the same one.
    std::set<int> indexes;
    std::size_t total = 0;
    for (const CombatEnv::Cards* pile :
         {&env.PlayerDeck(), &env.PlayerHand(), &env.PlayerDiscard(), &env.PlayerExile()})
        for (const PlayerSpell& card : *pile) {
            indexes.insert(card.SpellIndex());
            ++total;
        }
    ASSERT_EQ(indexes.size(), total) << "a card lies in two piles: " << Describe(env);
    const CombatHero& hero = *env.PlayerHero();
    // Zero health is allowed, because a fallen hero stays in the env while the offer to return is
    // open.
    ASSERT_GE(hero.CurrentHealth(), 0);
    ASSERT_LE(hero.CurrentHealth(), hero.CurrentMaxHealth());
    ASSERT_GE(env.User().GetCost("gold"), 0);
    if (!env.InCombat()) {
        ASSERT_TRUE(env.PlayerHand().empty() && env.PlayerDiscard().empty() && env.PlayerExile().empty())
            << "cards were left out of the deck after a fight: " << Describe(env);
        ASSERT_TRUE(env.Enemies().empty());
    }
    // The insertion reports false when the place is already in the set, which is how a second
    // enemy on the same place is found.
    std::set<CombatUnitPosition> places;
    for (const auto& enemy : env.Enemies()) {
        ASSERT_GT(enemy->CurrentHealth(), 0) << "a dead enemy stayed in the fight: " << Describe(env);
        ASSERT_TRUE(places.insert(enemy->UnitPosition()).second) << "two enemies share a place: " << Describe(env);
    }
}

// The size of this list feeds the modulo in the test over all difficulties, so adding a kind also
// changes which hero meets which map there.
constexpr std::array Heroes{"hr_knight",    "hr_knight_holy", "hr_mage",     "hr_mage_fire",
                            "hr_mage_naga", "hr_paladin",     "hr_assassin", "hr_paladin_endurance"};

// Plays 8 heroes on 5 maps, 40 runs in all with the same seed, and checks the state after each
// input.
TEST_F(RunPlayTest, RandomPlayOverEveryHeroAndSeveralMapsEndsCleanly) {
    int stalled = 0;
    for (const char* hero : Heroes)
        for (int mapId : {1, 2, 3, 6, 12}) {
            SCOPED_TRACE(fmt::format("{} on map {}", hero, mapId));
            const BotRunOutcome outcome =
                PlayOne(mapId, hero, 7, [](RunController& run) { ExpectConsistent(run.Env()); });
            EXPECT_GT(outcome.Inputs, 0);
            // A deck of shields against enemies whose shields grow can last for ever; the bot then leaves.
            if (outcome.IsStalled)
                ++stalled;
            // An ASSERT inside ExpectConsistent returns from that function alone and the bot plays
            // on. The loop therefore asks for a fatal failure itself, so that one broken rule is
            // not reported again by all the remaining runs.
            if (HasFatalFailure())
                return;
        }
    // Up to 3 of the 40 runs may end by the bot leaving. A change that keeps fights from ending
    // would show up here as more stalls, not as an exception.
    EXPECT_LE(stalled, 3);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RunPlayTest, RandomPlayOverEveryMapOfEveryDifficultyEndsCleanly) {
    int runs = 0;
    int stalled = 0;
    for (const CombatDifficulty difficulty :
         {CombatDifficulty::Normal, CombatDifficulty::Hard, CombatDifficulty::Heroic})
        for (int mapId = 1; mapId <= 75; ++mapId) {
            // Both terms grow by one with each map, so the index moves in steps of two. On Normal,
            // map 1 gives 1 % 8 = 1, map 2 gives 3 % 8 = 3, and the odd entries repeat. Because 75
            // runs are an odd number, Hard falls on the even entries: map 1 gives 76 % 8 = 4, the
            // hr_mage_naga.
            const char* hero = Heroes[(mapId + runs) % Heroes.size()];
            SCOPED_TRACE(fmt::format("{} on map {} {}", hero, mapId, EnumName(difficulty)));
            const BotRunOutcome outcome = PlayOne(
                mapId, hero, static_cast<std::uint64_t>(mapId), [](RunController& run) { ExpectConsistent(run.Env()); },
                difficulty);
            EXPECT_GT(outcome.Inputs, 0);
            stalled += outcome.IsStalled ? 1 : 0;
            ++runs;
            if (HasFatalFailure())
                return;
        }
    // Integer division: all 225 runs together allow 225 / 20 = 11 stalls.
    EXPECT_LE(stalled, runs / 20);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RunPlayTest, AWonLevelCountsTowardTodaysQuestOfWinningLevels) {
    // An empty optional means that no such quest exists today, which differs from a quest with a
    // count of 0. Since an empty optional does not equal 0, the assertion below catches a missing
    // quest as well as one already begun.
    const auto levelsWon = [] {
        for (const DailyQuestData& quest : GameRules::DailyQuestEnv().Quests())
            if (quest.QuestData.Task == DailyQuestTask::CompleteLevels)
                return std::optional<int>(quest.TaskCount);
        return std::optional<int>();
    };
    ASSERT_EQ(levelsWon(), 0) << "today's quests hold no quest of winning levels";
    // As the game's start does: the daily quests and the dice event's quests both hear every report.
    GameRules::InitGame();
    int reported = 0;
    // The counts are summed over all reports, so the 1 expected at the end fails for a level
    // reported twice as well as for one not reported.
    const Connection listening = GameRules::TryProgressDailyQuestTaskEvent().Subscribe(
        [&](DailyQuestTask task, int count) { reported += task == DailyQuestTask::CompleteLevels ? count : 0; });
    Env().InitRegular(1, CombatDifficulty::Normal);
    RunController run(Env());
    RunBot bot(BotPolicy::Greedy, 1);
    ASSERT_TRUE(bot.Play(run).IsWin);
    run.Close();
    EXPECT_EQ(levelsWon(), 1);
    EXPECT_EQ(reported, 1);
}

TEST_F(RunPlayTest, AWonLevelTellsHowMuchOfItsDustTheCastlesStoreKept) {
    // The store's limit is the measure for the purses below. Reading it once is enough, because
    // each case boots from the same empty save.
    const int room = GameRules::CastleEnv().GetCostStorage(VOCost::MagicDust);
    ASSERT_GT(room, 0);
    struct Case {
        int held;
        bool whole;
    };
    // With room to spare all of it is kept; a purse above the store keeps none; one just under it keeps the rest.
    for (const Case c : {Case{0, true}, Case{room + 500, false}, Case{room - 1, false}}) {
        // Without a new launch, the rewards of the case before would still be in the player's
        // hands.
        Boot();
        vm::UserEnv& user = GameRules::UserEnv();
        user.SetCost(VOCost::MagicDust, c.held);
        const BotRunOutcome outcome = PlayOne(1, "hr_knight", 1);
        ASSERT_TRUE(outcome.IsWin) << c.held;
        ASSERT_TRUE(outcome.KeptDust) << c.held;
        // The outcome's own figure is compared with the growth of the purse, so it has to state
        // what was really added and not what the level was worth.
        EXPECT_EQ(*outcome.KeptDust, user.GetCost(VOCost::MagicDust) - c.held) << c.held;
        // A purse of room + 500 gives max(0, -500) = 0, and one of room - 1 gives 1. An empty
        // purse has room for more than the prize, so the formula does not fit it and a lower bound
        // is asked instead. That bound also shows that the single dust of the last case is a prize
        // cut short.
        if (c.whole)
            EXPECT_GT(*outcome.KeptDust, 1) << "the first level brings more than one dust";
        else
            EXPECT_EQ(*outcome.KeptDust, std::max(0, room - c.held)) << c.held;
    }
}

TEST_F(RunPlayTest, TheSameSeedPlaysTheSameRun) {
    const BotRunOutcome first = PlayOne(3, "hr_mage", 42);
    // The first run has changed the player, so without a new launch the second would not start
    // from the same state and equal seeds would prove nothing.
    Boot();
    const BotRunOutcome second = PlayOne(3, "hr_mage", 42);
    EXPECT_EQ(first.Hash, second.Hash);
    EXPECT_EQ(first.Inputs, second.Inputs);
    Boot();
    const BotRunOutcome other = PlayOne(3, "hr_mage", 43);
    // Guards the equalities above: a hash that did not depend on the play would pass them too.
    EXPECT_NE(first.Hash, other.Hash);
}

// Saves the env after each input and loads it back into itself while the same controller plays on.
// Later inputs therefore act on a reloaded state, so even a loss that Describe does not show may
// surface further on.
TEST_F(RunPlayTest, AResumedRunHoldsWhatWasSavedAfterAnyInput) {
    int resumes = 0;
    PlayOne(2, "hr_paladin", 5, [&](RunController& run) {
        // The hook reaches the env through a const reference, but the object behind it is the
        // fixture's own non-const one, which is reloaded in place here.
        CombatEnv& env = const_cast<CombatEnv&>(run.Env());
        if (!env.BoardMap())
            return;
        const std::string before = Describe(env);
        CombatSave reread;
        // The save travels through text and back, so the JSON writer and the reader are covered
        // along with the save's fields.
        ReadJson(Json::Parse(ToJson(env.GetNewSave()).ToText()), reread);
        // Loading takes three steps in this order: the global index count is reset, the save is
        // taken in, and the run is set up from its context. The test of the reopened fight below
        // repeats the same sequence.
        GameRules::ResetGlobalIndexCount(false, true);
        env.InitFromNewSave(reread);
        env.InitFromContext();
        // A failure here leaves only the lambda, so the run goes on and this input is not counted
        // as a resume.
        ASSERT_EQ(Describe(env), before);
        ++resumes;
    });
    // The hook returns early when there is no board, so this makes sure that the comparison was
    // really made a fair number of times.
    EXPECT_GT(resumes, 10);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A fight opened again, after a relaunch, goes on with the player's turn: it is announced again unless nothing is left
// to do in it.
TEST_F(RunPlayTest, AResumedFightOpensOnThePlayersTurnOrOnItsEndWhenNothingIsLeft) {
    // `newTurn` tells which of two actions the reopened fight must queue: PlayerNewTurnAction when
    // it is true, PlayerNoActionPointsAction when it is false. The other one must be absent.
    struct Case {
        const char* name;
        bool spendEveryPoint;
        bool newTurn;
    };
    for (const Case& test : {Case{"points left", false, true}, Case{"every point spent", true, false}}) {
        SCOPED_TRACE(test.name);
        Boot();
        {
            // The first controller lives in this inner block so that it is gone before a second
            // one is made over the same env.
            RunController run(Env());
            OpenKnightRun(run, 2);
            // On this map the step leads into a fight. Once its actions are drained the run waits
            // for the player's turn, which is the state to be saved.
            ASSERT_TRUE(run.Apply(input::Move{-1, 1}));
            while (run.TakeAction()) {
            }
            ASSERT_EQ(run.GetPending(), Pending::PlayerTurn);
        }
        // The points are taken from the hero directly and no card is played, so the two cases
        // differ in nothing but the points.
        if (test.spendEveryPoint)
            Env().PlayerHero()->SpendActionPoints(Env().PlayerHero()->CurrentActionPoints());
        CombatSave reread;
        ReadJson(Json::Parse(ToJson(Env().GetNewSave()).ToText()), reread);
        GameRules::ResetGlobalIndexCount(false, true);
        Env().InitFromNewSave(reread);
        Env().InitFromContext();
        ASSERT_TRUE(Env().InCombat());
        ASSERT_GT(Env().TurnCounter(), 0);

        RunController resumed(Env());
        resumed.Open();
        // Counts the queued actions of one type. The argument is a mere tag from which the type is
        // deduced; its value is not used.
        const auto queued = [&]<class Kind>(Kind) {
            return std::ranges::count_if(Env().Actions(), [](const QueuedAction& action) { return action.Is<Kind>(); });
        };
        ASSERT_FALSE(Env().Actions().empty());
        // The queue is read before any TakeAction, so it still holds what Open put there, in
        // order, and the laying out of the piles has to come first.
        const auto* init = std::get_if<PlayerInitAction>(&Env().Actions().front().Record);
        ASSERT_NE(init, nullptr);
        EXPECT_TRUE(init->IsNow) << "the piles are laid out at once";
        EXPECT_EQ(queued(PlayerNewTurnAction{}), test.newTurn ? 1 : 0);
        EXPECT_EQ(queued(PlayerNoActionPointsAction{}), test.newTurn ? 0 : 1);
        resumed.Close();
    }
}

TEST_F(RunPlayTest, ARefusedInputChangesNothing) {
    RunController run(Env());
    OpenKnightRun(run, 1);
    ASSERT_EQ(run.GetPending(), Pending::Move);
    const std::string before = Describe(Env());
    // The run waits for a move. Move{5, 5} is of the right kind but out of reach, and the others
    // answer questions that the run is not asking. The card is taken from the deck, so its index
    // is a real one.
    for (const RunInput& input :
         {RunInput(input::Move{5, 5}), RunInput(input::EndTurn{}), RunInput(input::Choose{0}),
          RunInput(input::PlayCard{Env().PlayerDeck().front().SpellIndex(), CombatUnitPosition::FrontCenter}),
          RunInput(input::Resurrect{Payment::Vip}), RunInput(input::CloseOffer{})}) {
        EXPECT_FALSE(run.Apply(input)) << input.index();
        // A queued action would change the state only at a later TakeAction, and the comparison of
        // texts below would miss it.
        EXPECT_FALSE(Env().IsActions());
    }
    // Check judges an input without applying it. This refusal must also bring a hint key, so that
    // there is something to tell the player.
    const Verdict ability = run.Check(input::UseAbility{});
    EXPECT_FALSE(ability);
    EXPECT_FALSE(ability.HintKey.empty());
    EXPECT_EQ(Describe(Env()), before);
    // Only the two cells ahead are offered, and one of them is accepted.
    const std::vector<RunInput> moves = run.LegalInputs();
    ASSERT_FALSE(moves.empty());
    for (const RunInput& move : moves)
        ASSERT_TRUE(std::holds_alternative<input::Move>(move));
    EXPECT_TRUE(run.Apply(moves.front()));
    EXPECT_NE(Describe(Env()), before);
}

TEST_F(RunPlayTest, NoRerollOpensOnTheFirstMapAndEveryOneOpensFromTheSecond) {
    GameRules::UserEnv().SetHeroKind("hr_knight");
    // The purse is filled so that on the first map it is the map, and not a lack of crystals, that
    // closes the reroll.
    GameRules::UserEnv().SetCost(VOCost::Crystal, 100);
    for (const int mapId : {1, 2}) {
        SCOPED_TRACE(mapId);
        Env().InitRegular(mapId, CombatDifficulty::Normal);
        RunController run(Env());
        run.Open();
        while (run.TakeAction()) {
        }
        // The offer is put into the env directly instead of being won in a fight, which makes the
        // run wait on Masteries at once.
        Env().GenerateNewMasteries();
        ASSERT_EQ(run.GetPending(), Pending::Masteries);
        const bool open = mapId >= 2;
        EXPECT_EQ(run.IsRerollOffered(Payment::Price), open);
        EXPECT_EQ(run.IsRerollOffered(Payment::Advert), open);
        // The offer flag, the list of legal inputs and Apply have to agree. The list is taken
        // before Apply, because an accepted reroll changes the offer.
        const std::vector<RunInput> inputs = run.LegalInputs();
        EXPECT_EQ(Contains(inputs, RunInput(input::Reroll{Payment::Price})), open);
        EXPECT_EQ(static_cast<bool>(run.Apply(input::Reroll{Payment::Advert})), open);
        run.Close();
    }
}

TEST_F(RunPlayTest, ASaveBeyondTheFinalCellIsKeptOnlyWhereTheFinalFightHasMoved) {
    const VOBoardMap& map = Require(Conf::GetBoardMap(1), "map 1");
    const VOBoardCell& final = *std::ranges::find_if(
        map.Cells, [&](const VOBoardCell& cell) { return map.IsFinalCell(cell.PosX, cell.PosY); });
    // One row past the final cell, a place where the map's own table has no cell to stand on.
    const MapPos beyond{final.PosX, final.PosY + 1};
    // Builds a save with little more than a map and a position. The context is present from the
    // start, so whether HaveContext holds after loading depends on how the position is judged.
    const auto saveAt = [](MapPos position, std::optional<std::pair<MapPos, MapPos>> moved) {
        CombatSave save;
        save.mapId = 1 + 1;
        save.mapType = BoardMapType::Regular;
        CombatContextSave& context = save.Context.emplace();
        context.m_CurrentPositionX = position.X;
        context.m_CurrentPositionY = position.Y;
        context.deathTokenCellReplacement = moved;
        return save;
    };
    // The pair says that the final cell has moved to the one beyond, so the saved position is a
    // real place and the context is kept without a report.
    Env().InitFromNewSave(saveAt(beyond, std::pair{MapPos{final.PosX, final.PosY}, beyond}));
    EXPECT_TRUE(Env().HaveContext());
    EXPECT_TRUE(errors.empty());
    // The same position without the pair stands on no cell, so the context is dropped. The list of
    // errors was still empty after the first load, so the one report belongs to this load.
    Env().InitFromNewSave(saveAt(beyond, std::nullopt));
    EXPECT_FALSE(Env().HaveContext());
    EXPECT_EQ(errors.size(), 1u);
}

/// Plays until the run waits on the hero's death, or ends.
Pending PlayUntilDeath(RunController& run, RunBot& bot) {
    while (run.TakeAction()) {
    }
    // The limit keeps a fight that does not end from hanging the test. When it is reached, the
    // function returns whatever the run is waiting for.
    for (int inputs = 0; inputs < 20000; ++inputs) {
        const Pending pending = run.GetPending();
        // Looked at before the bot picks, so that the offer to return is left for the caller to
        // answer.
        if (pending == Pending::Resurrection || pending == Pending::Ended)
            return pending;
        // An ASSERT cannot be used here, since it needs a function that returns nothing.
        EXPECT_TRUE(run.Apply(bot.Pick(run, run.LegalInputs())));
        while (run.TakeAction()) {
        }
    }
    return run.GetPending();
}

/// Plays map 10 with one seed after another until the hero falls and is offered to rise, hands that run and its bot
/// to `atTheOffer`, and closes it; false if no seed brought the hero down.
bool UntilTheHeroFalls(CombatEnv& env, const std::function<void(RunController&, RunBot&)>& atTheOffer) {
    for (std::uint64_t seed = 1; seed < 20; ++seed) {
        Random::SeedAll(seed);
        env.InitRegular(10, CombatDifficulty::Normal);
        RunController run(env);
        run.Open();
        RunBot bot(BotPolicy::Random, seed);
        // The search covers the seeds 1 to 19, and a seed under which the hero survives simply
        // leads on to the next.
        const bool fallen = PlayUntilDeath(run, bot) == Pending::Resurrection;
        if (fallen)
            atTheOffer(run, bot);
        // Closed whether or not the hero fell, because the next seed sets up the same env again.
        run.Close();
        if (fallen)
            return true;
    }
    return false;
}

/// The resurrection offer's facts, as "action reason".
class ResurrectionFacts {
public:
    std::vector<std::string> sent;

private:
    // The handler captures `this`, so the object must stay where it was built. The list is
    // declared before the connection and therefore outlives it.
    Connection _connection =
        Quorvane::EventSent().Subscribe([this](const std::string& name, const Json::Members& parameters) {
            if (!name.starts_with("[ResurrectionDlg]"))
                return;
            // Skips the bracket and the space after it: "[ResurrectionDlg] Resurrect" becomes
            // "Resurrect", and a reason of "btAdsRV" makes it "Resurrect btAdsRV".
            std::string fact = name.substr(name.find(']') + 2);
            for (const auto& [key, value] : parameters)
                if (key == "reason")
                    fact += " " + value.AsString();
            sent.push_back(fact);
        });
};

TEST_F(RunPlayTest, EachAnswerToTheResurrectionOfferIsReportedOnceAfterItsSave) {
    GameRules::UserEnv().SetHeroKind("hr_mage");
    struct Case {
        RunInput answer;
        std::string fact;
    };
    // Giving up is expected without a reason, so its fact is the bare action.
    const std::vector<Case> cases = {{input::Resurrect{Payment::Advert}, "Resurrect btAdsRV"},
                                     {input::GiveUp{}, "NotResurrect"}};
    for (const Case& test : cases)
        EXPECT_TRUE(UntilTheHeroFalls(Env(), [&](RunController& run, RunBot&) {
            // Listening starts after the offer has been made, so whatever was sent before the
            // answer is left out.
            const ResurrectionFacts facts;
            const std::int64_t savesBefore = GameRules::Saves().GetGameProgress();
            ASSERT_TRUE(run.Apply(test.answer));
            EXPECT_GT(GameRules::Saves().GetGameProgress(), savesBefore) << test.fact;
            // Comparing with a list of one checks the text and the count together.
            EXPECT_EQ(facts.sent, std::vector{test.fact});
        })) << "no seed brought the hero down";
}

TEST_F(RunPlayTest, AFallenHeroIsOfferedOneReturnAndTheNextDeathEndsTheRun) {
    GameRules::UserEnv().SetHeroKind("hr_mage");
    EXPECT_TRUE(UntilTheHeroFalls(Env(), [&](RunController& run, RunBot& bot) {
        // The offer stands while the hero is down, and only its answers are accepted.
        const std::vector<RunInput> answers = run.LegalInputs();
        EXPECT_TRUE(Contains(answers, RunInput(input::GiveUp{})));
        EXPECT_TRUE(Contains(answers, RunInput(input::Resurrect{Payment::Advert})));
        EXPECT_FALSE(Contains(answers, RunInput(input::EndTurn{})));
        EXPECT_EQ(Env().PlayerHero()->CurrentHealth(), 0);
        // Stands for the screen opening the offer's dialog, after which the stage must read
        // Active.
        run.OnPendingShown();
        EXPECT_EQ(Env().GetResurrectionStage(), ResurrectionStage::Active);

        ASSERT_TRUE(run.Apply(input::Resurrect{Payment::Advert}));
        EXPECT_EQ(Env().GetResurrectionStage(), ResurrectionStage::Finished);
        // The health after the return is a share of the maximum that depends on how it was paid
        // for, so the expectation asks the controller for the percentage.
        EXPECT_EQ(Env().PlayerHero()->CurrentHealth(),
                  Utils::ValueOfPercent(Env().PlayerHero()->CurrentMaxHealth(),
                                        RunController::ResurrectionHealthPercent(Payment::Advert)));
        EXPECT_TRUE(Env().PlayerHero()->GetNegativeEffects().empty());
        // The same run and bot go on. Stopping at anything other than Ended, be it a second offer
        // or the limit on inputs, fails the test.
        const Pending after = PlayUntilDeath(run, bot);
        if (after == Pending::Ended)
            EXPECT_FALSE(Env().BoardMap());
        else
            ADD_FAILURE() << "a second death offered the return again";
    })) << "no seed brought the hero down";
}

TEST_F(RunPlayTest, ATakeBackCardCountsForTodaysQuestsOnlyWhenACardIsTaken) {
    UserEnv& user = GameRules::UserEnv();
    user.SetHeroKind("hr_knight");
    user.SelectSpell(user.HeroKind, 1, "sp_addition");
    user.SelectSpell(user.HeroKind, 2, "sp_recollect");
    // This seed has to bring both chosen cards into the first hand. If a change to the dealing
    // breaks that, `held` reports it together with the piles.
    Random::SeedAll(3);
    Env().InitRegular(3, CombatDifficulty::Normal);
    RunController run(Env());
    const auto settle = [&] {
        while (run.TakeAction()) {
        }
    };
    std::vector<DailyQuestTask> counted;
    // A report with a count of 2 is entered twice, so the length of the list is the number of
    // cards counted.
    const Connection quests = GameRules::TryProgressDailyQuestTaskEvent().Subscribe(
        [&](DailyQuestTask task, int count) { counted.insert(counted.end(), count, task); });
    // Gives the index of the first card of that kind in the hand. If there is none, it records a
    // failure and returns -1.
    const auto held = [&](const std::string& kind) {
        for (const PlayerSpell& card : Env().PlayerHand())
            if (card.Spell == kind)
                return card.SpellIndex();
        ADD_FAILURE() << kind << " is not in the hand: " << Describe(Env());
        return -1;
    };
    run.Open();
    settle();
    const std::vector<MapPos> ahead = run.ForwardCells();
    ASSERT_FALSE(ahead.empty());
    ASSERT_TRUE(run.Apply(input::Move{ahead.front().X, ahead.front().Y}));
    settle();
    ASSERT_EQ(run.GetPending(), Pending::PlayerTurn);
    // A card of one use puts something into the exile to take back.
    ASSERT_TRUE(run.Apply(input::PlayCard{held("sp_addition"), CombatUnitPosition::Hero}));
    settle();
    ASSERT_EQ(Env().PlayerExile().size(), 1u);
    // Playing sp_addition may have been counted itself, so the list starts again from here.
    counted.clear();

    const int taker = held("sp_recollect");
    // The same index is played twice here and once more below, which works only if a dropped
    // choice leaves the card in the hand.
    for (int dropped = 0; dropped < 2; ++dropped) {
        ASSERT_TRUE(run.Apply(input::PlayCard{taker, CombatUnitPosition::Hero}));
        ASSERT_EQ(run.GetPending(), Pending::ExileChoice);
        ASSERT_TRUE(run.Apply(input::CloseOffer{}));
        settle();
    }
    EXPECT_TRUE(counted.empty()) << "a choice dropped for free plays no card";
    ASSERT_TRUE(run.Apply(input::PlayCard{taker, CombatUnitPosition::Hero}));
    ASSERT_TRUE(run.Apply(input::TakeFromExile{Env().PlayerExile().front().SpellIndex()}));
    settle();
    // The card was played three times, but only the play that ended in a taken card is counted,
    // and it is counted once.
    EXPECT_EQ(counted, std::vector<DailyQuestTask>{DailyQuestTask::UseMagickCards});
    run.Close();
}

TEST_F(RunPlayTest, EachOfTheFirstMapsTellsTheStatisticsOfTheOfferThatItTeaches) {
    using enum StatisticsStage;
    // Stages outside this list are ignored. The order here is also the order of `sent`, so the
    // lists in the cases below have to follow it.
    const std::vector<StatisticsStage> offerStages{FirstMastery,  FirstCardSelect, OpenShopSphere,  OpenShopCard,
                                                   CloseShopCard, OpenUpgradeCard, CloseUpgradeCard};
    const struct {
        int map;
        std::vector<StatisticsStage> stages;
    } cases[] = {
        {1, {FirstCardSelect}},
        {2, {OpenShopCard, CloseShopCard, OpenUpgradeCard, CloseUpgradeCard}},
        {3, {OpenShopSphere}},
        {4, {}},
    };
    UserEnv& user = GameRules::UserEnv();
    user.SetHeroKind("hr_knight");
    for (const auto& c : cases) {
        Random::SeedAll(5);
        Env().InitRegular(c.map, CombatDifficulty::Normal);
        user.SetCost("gold", 500);
        // The player is not booted anew between maps, so the list is emptied to judge each map by
        // what it sends itself.
        user.SentStagesList.clear();
        RunController run(Env());
        // The greedy player takes, buys and upgrades what it can before it closes an offer.
        RunBot bot(BotPolicy::Greedy, 5);
        bool masteryTaken = false;
        bot.AfterInput = [&](RunController& played) {
            // As the screen does when it opens the offer's dialog.
            if (played.IsOfferPending())
                played.OnPendingShown();
            // Stays true once the run has waited for a mastery after any input.
            masteryTaken = masteryTaken || played.GetPending() == Pending::Masteries;
        };
        EXPECT_TRUE(bot.Play(run).IsWin) << "map " << c.map;
        run.Close();
        std::vector<StatisticsStage> expected = c.stages;
        // Whether map 1 brings a mastery depends on the play, so its stage is expected only when
        // the choice was seen. It goes in front because `offerStages` lists it first.
        if (masteryTaken && c.map == 1)
            expected.insert(expected.begin(), FirstMastery);
        std::vector<StatisticsStage> sent;
        for (StatisticsStage stage : offerStages)
            if (Contains(user.SentStagesList, stage))
                sent.push_back(stage);
        EXPECT_EQ(sent, expected) << "map " << c.map;
    }
}

} // namespace
} // namespace vm::test
