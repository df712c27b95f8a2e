/*
 * Drives campaign runs through ActionReplay, with a counting stage and a recording host in place
 * of the screen, and compares the result with runs whose actions are never shown. An input applied
 * to RunController queues actions in the environment; the replay plays them, waiting on the tasks
 * of the stage and the host, while FrameLoop::Tick moves time on until IsRunning turns false. The
 * queue is played or drained before the next input is picked, since no input is legal while an
 * action runs. Further tests cover a second start, a dialog that holds the replay, floating texts
 * and a failing cast.
 */
#include "base/frame_loop.h"
#include "base/random.h"
#include "game/combat/playback/action_replay.h"
#include "rules/combat/control/run_bot.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/model/user_env.h"
#include "rules/run/shipped_run.h"

#include <tuple>

#include <gtest/gtest.h>

namespace vm::test {
namespace {

using game::ActionReplay;

/// The mediator's side, as a player who answers every dialog with the bot's pick.
class RecordingHost : public game::ReplayHost {
public:
    explicit RecordingHost(RunController& run) : run(run) {}

    void ChangeLockControls(bool value) override {
        locked = value;
        ++lockChanges;
    }
    bool PlayerNewTurnActions() override {
        ++newTurnChecks;
        return run.IsOfferPending();
    }
    bool ShowMasteryDialog() override { return run.GetPending() == Pending::Masteries; }
    void ShowTutorialStep() override {}
    // The task is taken from whichever source is set at the moment of the call, so a test that
    // wants to hold the replay must put in a fresh source before the replay gets here.
    Task<> CloseCardLevelUp() override {
        ++levelUpCloses;
        return levelUpGone.GetTask();
    }

    RunController& run;
    int levelUpCloses = 0;
    /// The offer's dialog has gone; until then its close holds the replay.
    CompletionSource<> levelUpGone = Gone();

    // Already completed, so tests that do not care about the dialog never wait for it.
    static CompletionSource<> Gone() {
        CompletionSource<> gone;
        gone.SetResult();
        return gone;
    }
    bool locked = false;
    int lockChanges = 0;
    int newTurnChecks = 0;
};

/// Counts what was played, and can fail a cast.
class CountingStage : public game::EmptyStage {
public:
    // Counts before it throws, so a failed cast is counted too. This is no coroutine: the
    // exception leaves the call itself and not the returned task.
    Task<> PlayCast(UnitAction) override {
        ++casts;
        if (failCasts)
            throw std::runtime_error("a broken cast");
        return {};
    }
    /// Each cast comes with the HUD it leaves, for the hero's panel to follow its blows.
    Task<> PlayCastShowing(UnitAction action, std::optional<UpdateInterfaceData> after) override {
        // Counted apart from the casts, so that equal totals at the end of a run prove that every
        // cast came with its HUD.
        if (after)
            ++castsWithHud;
        return PlayCast(std::move(action));
    }
    // At 30 ticks a second this lasts about 23 frames, which gives the tests a stretch in which
    // the replay is surely still running.
    Task<> EnterCombat(bool) override {
        ++fights;
        return Delay(0.75);
    }
    /// The hero's step takes its time, as on the screen.
    Task<> MoveHero(MapPos) override { return Delay(0.5); }
    Task<> ActivateCell(MapPos) override { return Delay(0.3); }
    int casts = 0;
    int castsWithHud = 0;
    int fights = 0;
    bool failCasts = false;
};

/// What a run came to: enough to tell two runs apart.
std::string Outcome(const CombatEnv& env, bool won) {
    // A won run with 40 gold and no drops reads "won true gold 40 |". Drops follow in their stored
    // order, so a different order also counts as a different outcome.
    std::string text = fmt::format("won {} gold {} |", won, env.User().GetCost("gold"));
    for (const VOCost& drop : env.CurrentMapDrops())
        text += fmt::format(" {} {}", drop.Kind, drop.Count());
    return text;
}

/// A run of the shipped tables with its replay on a counting stage, as the combat screen drives them.
struct ReplayedRun {
    explicit ReplayedRun(CombatEnv& env) : run(env), host(run), replay(run, stage, host) {}

    /// Opens the run and plays what opening it queued.
    void Open() {
        run.Open();
        PlayOut();
    }
    /// Starts the replay and runs frames until it has played everything queued.
    void PlayOut() {
        // The stage's delays pass only as frames are ticked, so waiting without Tick would never
        // end.
        replay.Apply();
        while (replay.IsRunning())
            FrameLoop::Tick(1.0 / 30);
    }

    // Members are built in this order, and the replay is handed the other three, so it must stay
    // last. The structured bindings in the tests also follow this order.
    RunController run;
    CountingStage stage;
    RecordingHost host;
    ActionReplay replay;
};

class CombatReplayTest : public ShippedRunTest {
protected:
    /// The knight on that map of the campaign; the tests that play by hand were written against seed 3.
    void StartMap(int mapId, std::uint64_t seed = 3) {
        // Seeded before InitRegular, so that any random draw made while the map is set up depends
        // on the seed as well.
        Random::SeedAll(seed);
        GameRules::UserEnv().SetHeroKind("hr_knight");
        Env().InitRegular(mapId, CombatDifficulty::Normal);
    }

    /// Plays a run as the bot would, each input's actions either replayed on the stage or dropped unplayed.
    std::string Play(int mapId, std::uint64_t seed, bool replayed) {
        StartMap(mapId, seed);
        ReplayedRun played(Env());
        auto& [run, stage, host, replay] = played;
        // The bot gets the same seed in both modes, so as long as the rules offer the same inputs
        // it picks the same ones.
        RunBot bot(BotPolicy::Random, seed);
        bool won = false;
        const auto settle = [&] {
            if (!replayed) {
                while (std::optional<QueuedAction> action = run.TakeAction())
                    if (const auto* end = std::get_if<EndAction>(&action->Record))
                        won = end->IsWin;
                return;
            }
            // The result is read from the queue before the replay starts, because playing consumes
            // the actions and the EndAction would be gone afterwards.
            for (const QueuedAction& queued : Env().Actions())
                if (const auto* end = std::get_if<EndAction>(&queued.Record))
                    won = end->IsWin;
            replay.Apply();
            // The cap, about 55 minutes of game time, turns a replay that never ends into a failed
            // check instead of a hang.
            for (int frame = 0; frame < 100000 && replay.IsRunning(); ++frame)
                FrameLoop::Tick(1.0 / 30);
            EXPECT_FALSE(replay.IsRunning());
        };
        run.Open();
        settle();
        bool updated = false;
        for (int step = 0; step < 3000 && run.GetPending() != Pending::Ended; ++step) {
            std::vector<RunInput> inputs = run.LegalInputs();
            if (inputs.empty()) {
                ADD_FAILURE() << "no input while " << EnumName(run.GetPending());
                break;
            }
            // No dialog is opened here, so the rules are told by hand that the offer is shown. It
            // is done in both modes, which keeps the two runs alike.
            if (run.GetPending() == Pending::Resurrection)
                run.OnPendingShown();
            // Keeps the random bot from updating its cards twice in a row: if step 5 picks
            // UpdateCards, step 6 does not offer it and step 7 may again.
            if (updated)
                std::erase_if(inputs,
                              [](const RunInput& in) { return std::holds_alternative<input::UpdateCards>(in); });
            const RunInput input = bot.Pick(run, inputs);
            EXPECT_TRUE(run.Apply(input));
            updated = std::holds_alternative<input::UpdateCards>(input);
            settle();
        }
        if (replayed) {
            EXPECT_GT(stage.fights, 0);
            EXPECT_GT(stage.casts, 0);
            EXPECT_EQ(stage.castsWithHud, stage.casts);
            EXPECT_FALSE(Env().IsActionRun());
        }
        std::string outcome = Outcome(Env(), won);
        run.Close();
        return outcome;
    }
};

TEST_F(CombatReplayTest, TheSameSeedAndInputsEndAlikeWithAndWithoutTheScreen) {
    // The outcome includes the user's gold, so each run must start from the same user state; Boot
    // stands between any two runs for that reason.
    for (const auto& [map, seed] : {std::pair{2, 11}, std::pair{3, 5}, std::pair{4, 23}}) {
        const std::string bare = Play(map, seed, false);
        Boot();
        const std::string shown = Play(map, seed, true);
        Boot();
        EXPECT_EQ(bare, shown) << "map " << map << " seed " << seed;
    }
}

TEST_F(CombatReplayTest, ASecondStartWhileReplayingPlaysNothingTwiceAndInputsWaitForTheEnd) {
    StartMap(1);
    ReplayedRun played(Env());
    auto& [run, stage, host, replay] = played;
    played.Open();
    ASSERT_TRUE(run.Apply(run.LegalInputs().front()));
    ASSERT_TRUE(Env().IsActions());
    const std::size_t queued = Env().Actions().size();
    replay.Apply();
    EXPECT_TRUE(host.locked);
    // Counts the frames on which an action was running and no input was legal. The check for more
    // than zero below proves that the loop really met such frames.
    int refusedWhilePlaying = 0;
    while (replay.IsRunning()) {
        // Taps during the replay: a second start, and whatever the player would try, are turned away.
        replay.Apply();
        if (Env().IsActionRun())
            refusedWhilePlaying += run.LegalInputs().empty() ? 1 : 0;
        FrameLoop::Tick(1.0 / 30);
    }
    EXPECT_FALSE(host.locked);
    EXPECT_FALSE(Env().IsActions());
    EXPECT_GT(refusedWhilePlaying, 0);
    // Apply was called on every frame, yet the fight was entered once.
    EXPECT_EQ(stage.fights, 1) << queued << " actions were queued";
}

TEST_F(CombatReplayTest, ClosingTheLevelUpOfferEndsItInTheRulesAndTheReplayWaitsForItsDialogToGo) {
    StartMap(2);
    ReplayedRun played(Env());
    auto& [run, stage, host, replay] = played;
    played.Open();
    // Raises the offer directly, without walking to a cell. PlayOut then empties the queue, so the
    // actions found at 0 and 1 further down come from the close alone.
    Env().CellCardLevelUp(false);
    ASSERT_EQ(run.GetPending(), Pending::CardLevelUp);
    played.PlayOut();

    // Closed: the rules hold no offer any more before anything is played, as with a close outside the replay.
    ASSERT_TRUE(run.Apply(input::CloseOffer{}));
    EXPECT_EQ(run.GetPending(), Pending::Move);
    EXPECT_FALSE(Env().SelectCardLevelUp());
    ASSERT_GE(Env().Actions().size(), 2u);
    EXPECT_TRUE(Env().Actions()[0].Is<CloseUpgradeCardAction>());
    EXPECT_TRUE(Env().Actions()[1].Is<PlayBaseActivationAction>());
    host.levelUpGone = CompletionSource<>();
    replay.Apply();
    // Thirty frames are one second, longer than the longest delay of CountingStage (0.75), so what
    // still holds the replay is the dialog's task.
    for (int frame = 0; frame < 30; ++frame)
        FrameLoop::Tick(1.0 / 30);
    EXPECT_EQ(host.levelUpCloses, 1);
    EXPECT_TRUE(replay.IsRunning()) << "the board waits for the offer's dialog to go";
    host.levelUpGone.SetResult();
    while (replay.IsRunning())
        FrameLoop::Tick(1.0 / 30);
    EXPECT_FALSE(Env().IsActions());
    EXPECT_FALSE(host.locked);
}

/// Notes each floating text and when it came; the fighter 9999 has no view.
class TextStage : public game::EmptyStage {
public:
    static constexpr int Gone = 9999;
    void FloatText(int unitIndex, std::string text, VOSpellHitType) override {
        // Stamped with the frame loop's time, so the gaps between texts can be measured in game
        // seconds.
        floated.emplace_back(unitIndex, std::move(text), FrameLoop::Time());
    }
    bool HasTextAnchor(int unitIndex) const override { return unitIndex != Gone; }
    std::vector<std::tuple<int, std::string, double>> floated;
};

TEST_F(CombatReplayTest, ATextForAFighterWithNoViewIsWarnedOfAndTheRestFloatHalfASecondApart) {
    Random::SeedAll(3);
    GameRules::UserEnv().SetHeroKind("hr_knight");
    Env().InitRegular(1, CombatDifficulty::Normal);
    RunController run(Env());
    // The run is wired by hand because ReplayedRun brings its own CountingStage.
    TextStage stage;
    RecordingHost host(run);
    ActionReplay replay(run, stage, host);
    run.Open();
    replay.Apply();
    while (replay.IsRunning())
        FrameLoop::Tick(1.0 / 30);
    // Texts and warnings from opening the run are dropped, since the checks below count from index
    // 0.
    stage.floated.clear();
    sandbox.log.warnings.clear();

    // The three messages are gathered first and released together by TryShowAccumulatedMessages,
    // which is why the one warning lists all of them. NoUnit appears there as -1.
    Env().AddMessageAction("12", TextStage::Gone, VOSpellHitType::None);
    Env().AddMessageAction("+5", CombatActionMessage::NoUnit, VOSpellHitType::None);
    Env().AddMessageAction("3", Env().PlayerHero()->UnitIndex(), VOSpellHitType::None);
    Env().TryShowAccumulatedMessages();
    replay.Apply();
    // The finer step matters: a text that comes one frame late is off by about 0.017, within the
    // tolerance of 0.02, while a frame of 1/30 would be off by 0.033. The 300 frames give five
    // seconds for texts that need about one.
    for (int frame = 0; frame < 300 && replay.IsRunning(); ++frame)
        FrameLoop::Tick(1.0 / 60);
    EXPECT_FALSE(replay.IsRunning()) << "the replay goes on past the text";
    EXPECT_FALSE(host.locked);
    // All three arrive: the text for the missing fighter is warned of but still handed to the
    // stage.
    ASSERT_EQ(stage.floated.size(), 3u);
    EXPECT_EQ(std::get<1>(stage.floated[0]), "12");
    EXPECT_EQ(std::get<1>(stage.floated[2]), "3");
    EXPECT_NEAR(std::get<2>(stage.floated[1]) - std::get<2>(stage.floated[0]), 0.5, 0.02);
    EXPECT_NEAR(std::get<2>(stage.floated[2]) - std::get<2>(stage.floated[1]), 0.5, 0.02);
    const std::string expected = fmt::format("ShowMessage Error at 9999 with message: 12\nMessages data:\ntarget: "
                                             "9999, message: 12;\ntarget: -1, message: +5;\ntarget: {}, message: 3;\n",
                                             Env().PlayerHero()->UnitIndex());
    ASSERT_EQ(sandbox.log.warnings.size(), 1u) << "only the text with nothing to float over";
    EXPECT_NE(sandbox.log.warnings[0].find(expected), std::string::npos) << sandbox.log.warnings[0];
}

TEST_F(CombatReplayTest, AFailedActionGivesTheControlsBackAndLeavesTheRestQueued) {
    StartMap(2);
    ReplayedRun played(Env());
    auto& [run, stage, host, replay] = played;
    // Set before the run opens, so the very first cast is the one that fails.
    stage.failCasts = true;
    played.Open();
    // Into the first fight, then a card.
    while (!Env().InCombat()) {
        // Taking the first legal input each time leads the hero to a fight; each step is played
        // out before the next, or no input would be legal.
        const std::vector<RunInput> inputs = run.LegalInputs();
        ASSERT_FALSE(inputs.empty());
        ASSERT_TRUE(run.Apply(inputs.front()));
        played.PlayOut();
    }
    const std::vector<RunInput> inputs = run.LegalInputs();
    const auto card =
        std::ranges::find_if(inputs, [](const RunInput& in) { return std::holds_alternative<input::PlayCard>(in); });
    ASSERT_NE(card, inputs.end());
    ASSERT_TRUE(run.Apply(*card));
    played.PlayOut();
    // One cast, the one that threw: the replay stopped there and did not try another.
    EXPECT_EQ(stage.casts, 1);
    EXPECT_FALSE(host.locked);
    EXPECT_FALSE(Env().IsActionRun());
    // The player can act again at once, although the failed replay did not reach its normal end.
    EXPECT_FALSE(run.LegalInputs().empty());
}

} // namespace
} // namespace vm::test
