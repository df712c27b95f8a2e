#pragma once

#include "base/date_time.h"
#include "base/event.h"
#include "rules/config/linked_list.h"

#include <any>
#include <array>
#include <functional>

namespace vm {

class SignalEnv;

/// A timer in Unix seconds of the server's clock. It stops silently when destroyed, which its own handler may do.
class Signal : public LinkedItem<Signal>, public Object {
public:
    /// Game time looked at every frame or once a second, or the server's time every frame.
    enum class RUN_TYPE { GAME, GAME_SECONDS, GLOBAL };
    /// Steps of Delay; steps that suit a countdown label, without or with days; steps that leave multiples of Delay.
    enum class ADD_TYPE { COMMON, TIMER, TIMER_DAY, PERIOD };
    using Callback = std::function<void(Signal&)>;

    static SignalEnv& Env();
    static double Now();

    explicit Signal(Callback handler = {}, std::any context = {});
    ~Signal() override;
    static std::unique_ptr<Signal> CreateDelayCall(std::function<void()> callback);

    // These take effect at the next start.
    Signal& UseAddTimer();
    Signal& UseAddTimerDay();
    Signal& SetGameSeconds();
    Signal& SetGlobal();
    Signal& SetData(std::any value);

    /// Steps until `endTime`, or for `duration` if no end is given.
    void Run(double duration, double endTime = 0, bool callHandler = false);
    /// Fires once, at or after that time.
    void RunOne(double time, bool isDuration);
    void Stop();
    void StopWithoutHandler();
    bool IsRunning() const { return _list != nullptr; }

    double PassedRate() const;
    double TailTime() const;
    void ApplyHandler();
    void ApplyStopHandler();

    double Duration = 0;
    /// The time left as of the last step.
    double Tail = 0;
    double Delay = 0;
    double EndTime = 0;
    double HandlerTime = 0;
    /// Called at every step and at the end.
    Callback Handler;
    std::any Context;
    /// Called after the end and by Stop.
    Callback StopHandler;
    ADD_TYPE AddType = ADD_TYPE::COMMON;
    RUN_TYPE RunType = RUN_TYPE::GAME;
    std::any Data;

private:
    friend class SignalEnv;
    void AddDelay();
    double NextStep() const;
    void Process(double time);

    LinkedList<Signal>* _list = nullptr;
};

/// The scheduler of all timers, the game clock and the once-a-second tick.
class SignalEnv {
public:
    SignalEnv();
    ~SignalEnv();

    void Start();
    void Stop();
    void Update();
    /// Drops every timer and subscriber without calling them.
    void Reset();

    /// Puts the timer into the list of its clock, with the times that it has.
    void ApplyList(Signal& signal);
    /// The clock at this moment, unlike GameTime.
    double GetSignalTime(Signal::RUN_TYPE runType) const;
    DateTime GameDateTime() const;

    /// The game clock as of the last update.
    double GameTime = 0;
    bool IsRun = false;
    Event<double> OnSecondPassed;

private:
    struct Timers;

    Timers& TimersOf(Signal::RUN_TYPE runType) const;
    void ClearList(Signal::RUN_TYPE runType);
    void UpdateTime(Signal::RUN_TYPE runType, double time);

    std::array<std::unique_ptr<Timers>, 3> _timers;
    /// The server time of the last update.
    double _lastTime = 0;
    double _gameInitTime = 0;
    double _clientInitTime = 0;
    double _lastSecTime = 0;
    /// Keeps the tick from ever being without handlers.
    Connection _onSecond;
};

} // namespace vm
