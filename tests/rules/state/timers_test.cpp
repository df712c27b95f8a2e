/*
 * Checks timers that are driven by a shared environment and a clock the tests move by hand. A
 * timer is set up, started and then served only when the environment updates, so time passes for
 * it in the steps a test chooses. Handlers write their calls and the remaining time, Tail, into a
 * list that shows order and count. The environment outlives each test, so the fixture resets it
 * before and after.
 */
#include "base/date_time.h"
#include "rules/save/signal.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::ElementsAre;

struct Timers : testing::Test {
    test::Sandbox sandbox;
    SignalEnv& env = Signal::Env();
    std::vector<std::string> calls;

    Timers() {
        env.Reset();
        env.Start();
    }
    ~Timers() override { env.Reset(); }
    // The clock moves first, so the update sees the new time; however long the jump, there is one
    // update.
    void Pass(double seconds) {
        Clock::Advance(TimeSpan::FromSeconds(seconds));
        env.Update();
    }
    void Record(Signal& signal, std::string name) {
        signal.Handler = [this, name](Signal& self) { calls.push_back(fmt::format("{}@{}", name, self.Tail)); };
        signal.StopHandler = [this, name](Signal&) { calls.push_back(name + " stop"); };
    }
};

TEST_F(Timers, ACommonTimerStepsByItsDelayThenEnds) {
    Signal signal([this](Signal& self) { calls.push_back(fmt::format("{}", self.Tail)); });
    signal.StopHandler = [this](Signal&) { calls.push_back("stop"); };
    signal.Delay = 30;
    signal.Run(100);
    for (int second = 0; second < 120; ++second)
        Pass(1);
    // A delay of 30 in a run of 100 leaves 70, 40 and 10. The last step is cut short to end at 0,
    // and the stop handler follows the final call.
    EXPECT_THAT(calls, ElementsAre("70", "40", "10", "0", "stop"));
    EXPECT_FALSE(signal.IsRunning());
}

TEST_F(Timers, CountdownsStepToRoundNumbers) {
    const auto steps = [&](Signal& signal, double duration, int count) {
        std::vector<double> tails;
        signal.Handler = [&](Signal& self) { tails.push_back(self.Tail); };
        signal.Run(duration);
        tails.push_back(signal.Tail);
        for (int i = 1; i < count; ++i) {
            // Jumps straight to the next planned call, so each round yields one step.
            Clock::Advance(TimeSpan::FromSeconds(signal.HandlerTime - env.GameTime));
            env.Update();
        }
        // The handler refers to the local list, so the timer must not run on after the return.
        signal.StopWithoutHandler();
        return tails;
    };
    Signal timer;
    timer.UseAddTimer();
    // The first step of 5 s reaches a whole minute, the next a full 60 s later.
    EXPECT_THAT(steps(timer, 7265, 3), ElementsAre(7265, 7260, 7200));
    Signal day;
    day.UseAddTimerDay();
    // Above a day the steps go to whole hours: 90061 drops to 90000, which is 25 hours, then to
    // 86400.
    EXPECT_THAT(steps(day, 86400 + 3600 + 61, 3), ElementsAre(90061, 90000, 86400));
    Signal period;
    period.AddType = Signal::ADD_TYPE::PERIOD;
    period.Delay = 10;
    EXPECT_THAT(steps(period, 25, 3), ElementsAre(25, 20, 10));
    // With 10 left the next multiple is 0, which is the end itself.
    EXPECT_EQ(period.HandlerTime, period.EndTime);
}

TEST_F(Timers, AOneShotInThePastFiresOnceAtTheNextPass) {
    Signal signal;
    Record(signal, "once");
    // Although the time lies 50 s back, the handler sees a remaining time of 0, not -50.
    signal.RunOne(env.GameTime - 50, false);
    Pass(0);
    Pass(1);
    EXPECT_THAT(calls, ElementsAre("once@0", "once stop"));
}

TEST_F(Timers, StoppingCallsOnlyTheStopHandlerOfARunningTimer) {
    Signal signal;
    Record(signal, "a");
    signal.Stop();
    EXPECT_TRUE(calls.empty());
    signal.Run(10);
    signal.Stop();
    EXPECT_THAT(calls, ElementsAre("a stop"));
}

TEST_F(Timers, AHandlerMayStopTheNextTimerOrDestroyItsOwn) {
    Signal second;
    Record(second, "second");
    std::unique_ptr<Signal> first;
    first = std::make_unique<Signal>([&](Signal&) {
        second.StopWithoutHandler();
        // This destroys the timer whose handler is running, together with the captures, so it must
        // be the last statement.
        first.reset();
    });
    first->Delay = 0;
    first->Run(10);
    second.Run(10);
    Pass(1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Timers, RestartingClearsGameTimersButKeepsGlobalOnes) {
    Signal game;
    Record(game, "game");
    game.Run(100);
    Signal seconds;
    Record(seconds, "seconds");
    seconds.SetGameSeconds().Run(100);
    Signal global;
    Record(global, "global");
    global.SetGlobal().Run(100);
    env.Start();
    EXPECT_THAT(calls, ElementsAre("game stop", "seconds stop"));
    EXPECT_FALSE(game.IsRunning());
    EXPECT_TRUE(global.IsRunning());
    // A restart does not stop a global timer, so the test does it.
    global.StopWithoutHandler();
}

TEST_F(Timers, TheTickComesAtMostOncePerFrame) {
    int ticks = 0;
    const Connection tick = env.OnSecondPassed.Subscribe([&](double) { ++ticks; });
    Pass(3600);
    Pass(0.5);
    Pass(0.6);
    // The hour gives one tick, not 3600. Half a second adds none, and 0.5 + 0.6 = 1.1 s brings the
    // second.
    EXPECT_EQ(ticks, 2);
}

} // namespace
} // namespace vm
