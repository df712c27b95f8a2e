/*
 * Keeps timers on three lists, one per RUN_TYPE, and calls their handlers as the clock passes each
 * step. Run and RunOne work out a timer's times and link it through ApplyList; SignalEnv::Update
 * then walks the lists, and Process either steps a timer or ends it. Timers are linked by raw
 * pointer and not owned, so a timer's _list must be null whenever it is on no list. Handlers may
 * stop, restart or destroy their own timer, and much of the ordering here exists for that.
 */
#include "rules/save/signal.h"

#include "kit/client/server.h"

#include <cmath>

namespace vm {

// The iterator is built from the list, so the list must stay declared first.
struct SignalEnv::Timers {
    LinkedList<Signal> list;
    LinkedIterator<Signal> iterator{list};
};

SignalEnv& Signal::Env() {
    static SignalEnv env;
    return env;
}

double Signal::Now() {
    // The division is done in double, which keeps the milliseconds: 1500 ms gives 1.5.
    return static_cast<double>(kit::Server::CurrentTime().UnixMs()) / 1000;
}

Signal::Signal(Callback handler, std::any context) : Handler(std::move(handler)), Context(std::move(context)) {}

// Unlinks the timer so that the scheduler's list is not left with a pointer to a destroyed object.
Signal::~Signal() {
    StopWithoutHandler();
}

std::unique_ptr<Signal> Signal::CreateDelayCall(std::function<void()> callback) {
    // The callback travels in Data, so putting another type there with SetData makes the any_cast
    // throw when the timer fires. The timer is returned unstarted; the caller starts it and keeps
    // it alive.
    auto signal = std::make_unique<Signal>([](Signal& self) {
        // A copy: the callback may destroy the timer that holds it.
        const auto call = std::any_cast<std::function<void()>>(self.Data);
        if (call)
            call();
    });
    signal->Data = std::move(callback);
    return signal;
}

Signal& Signal::UseAddTimer() {
    AddType = ADD_TYPE::TIMER;
    RunType = RUN_TYPE::GAME_SECONDS;
    return *this;
}

Signal& Signal::UseAddTimerDay() {
    AddType = ADD_TYPE::TIMER_DAY;
    RunType = RUN_TYPE::GAME_SECONDS;
    return *this;
}

Signal& Signal::SetGameSeconds() {
    RunType = RUN_TYPE::GAME_SECONDS;
    return *this;
}

Signal& Signal::SetGlobal() {
    RunType = RUN_TYPE::GLOBAL;
    return *this;
}

Signal& Signal::SetData(std::any value) {
    Data = std::move(value);
    return *this;
}

void Signal::Run(double duration, double endTime, bool callHandler) {
    const double now = Env().GetSignalTime(RunType);
    Duration = duration;
    // At 100, a duration of 30 with no end gives 130. An end of 90 has passed already and is
    // raised to 100, so the timer finishes at the next update of its list.
    EndTime = endTime <= 0 && duration > 0 ? now + duration : std::max(endTime, now);
    HandlerTime = now;
    // Sets Tail and the first step before the optional handler call, so the handler sees current
    // values on a timer that is already running and that it can stop.
    AddDelay();
    Env().ApplyList(*this);
    if (callHandler)
        ApplyHandler();
}

void Signal::RunOne(double time, bool isDuration) {
    if (isDuration)
        time += Env().GetSignalTime(RunType);
    // With both times equal, Process goes straight to its end branch, so there are no steps in
    // between.
    EndTime = time;
    HandlerTime = time;
    Env().ApplyList(*this);
}

void Signal::Stop() {
    if (!_list)
        return;
    // Unlinking comes first, so the stop handler sees a timer that is not running and may start it
    // again.
    StopWithoutHandler();
    if (StopHandler)
        ApplyStopHandler();
}

void Signal::StopWithoutHandler() {
    if (!_list)
        return;
    _list->Remove(this);
    _list = nullptr;
}

double Signal::PassedRate() const {
    // A Duration of 40 with a Tail of 10 gives 0.75. The comparison also covers a zero Duration,
    // which would otherwise be a divisor.
    return Duration <= Tail ? 0 : 1 - Tail / Duration;
}

double Signal::TailTime() const {
    return EndTime - Env().GameTime;
}

void Signal::ApplyHandler() {
    // Copies: a handler may replace itself or destroy the timer.
    if (const Callback handler = Handler)
        handler(*this);
}

void Signal::ApplyStopHandler() {
    if (const Callback handler = StopHandler)
        handler(*this);
}

// Measures Tail from HandlerTime, then moves HandlerTime on to the next step. Callers set
// HandlerTime to the present first.
void Signal::AddDelay() {
    Tail = EndTime - HandlerTime;
    // A COMMON timer with a zero Delay keeps HandlerTime where it is, so its handler runs at every
    // update of its list.
    double step = Delay;
    switch (AddType) {
    case ADD_TYPE::COMMON:
        break;
    case ADD_TYPE::TIMER:
    case ADD_TYPE::TIMER_DAY:
        if (Tail <= 3600) {
            step = 1;
        } else {
            // Above an hour the label changes by the minute, or by the hour for TIMER_DAY with
            // more than a day left. The first step takes off the odd remainder: a Tail of 3725
            // steps by 5 to 3720, then by 60.
            const double unit = Tail <= 86400 || AddType == ADD_TYPE::TIMER ? 60 : 3600;
            const double rest = std::fmod(Tail, unit);
            step = rest == 0 ? unit : rest;
        }
        break;
    case ADD_TYPE::PERIOD:
        if (Tail <= Delay) {
            HandlerTime = EndTime;
            return;
        }
        // With a Tail of 25 and a Delay of 10 the first step is 5, which leaves 20 and then 10.
        step = std::fmod(Tail, Delay);
        // Written as a negation so that it also catches the NaN that fmod gives for a zero Delay.
        if (!(step > 0))
            step = Delay;
        break;
    }
    HandlerTime = std::min(EndTime, HandlerTime + step);
}

void Signal::Process(double time) {
    if (time < HandlerTime)
        return;
    if (time >= EndTime) {
        Tail = 0;
        // Unlinked before the handler runs, so a handler that calls Run again leaves the timer
        // listed.
        StopWithoutHandler();
        // The timer may be destroyed by its handler, so the stop handler is taken first.
        const Callback stopHandler = StopHandler;
        const AliveToken alive = Token();
        ApplyHandler();
        if (stopHandler && alive.IsAlive())
            stopHandler(*this);
        return;
    }
    // Steps count from the present, so an update that comes late calls the handler once and does
    // not make up the missed steps.
    HandlerTime = time;
    // Must precede the handler, which may destroy the timer and which reads the new Tail.
    AddDelay();
    ApplyHandler();
}

SignalEnv::SignalEnv() {
    for (auto& timers : _timers)
        timers = std::make_unique<Timers>();
    _onSecond = OnSecondPassed.Subscribe([](double) {});
}

// Clears _list in timers that are still linked, so one that outlives the scheduler does not reach
// into a freed list.
SignalEnv::~SignalEnv() {
    Reset();
}

SignalEnv::Timers& SignalEnv::TimersOf(Signal::RUN_TYPE runType) const {
    // The enum's order is the index, so a new RUN_TYPE needs a larger _timers; at() throws for a
    // value beyond it.
    return *_timers.at(static_cast<std::size_t>(runType));
}

void SignalEnv::Start() {
    // A restart ends the timers of the game clock and calls their stop handlers, while GLOBAL
    // timers carry on.
    if (IsRun) {
        IsRun = false;
        ClearList(Signal::RUN_TYPE::GAME);
        ClearList(Signal::RUN_TYPE::GAME_SECONDS);
    }
    const double gameNow = Signal::Now();
    GameTime = _gameInitTime = gameNow;
    const double clientNow = Signal::Now();
    _lastTime = _clientInitTime = _lastSecTime = clientNow;
    IsRun = true;
}

void SignalEnv::Stop() {
    IsRun = false;
    ClearList(Signal::RUN_TYPE::GAME);
    ClearList(Signal::RUN_TYPE::GAME_SECONDS);
}

void SignalEnv::Update() {
    const double now = Signal::Now();
    GameTime = _gameInitTime + (now - _clientInitTime);
    _lastTime = now;
    UpdateTime(Signal::RUN_TYPE::GAME, GameTime);
    if (now >= _lastSecTime) {
        // The next tick is due a second after this update, not after the planned time, so a
        // five-second gap gives one tick, not five.
        _lastSecTime = now + 1;
        OnSecondPassed(GameTime);
        UpdateTime(Signal::RUN_TYPE::GAME_SECONDS, GameTime);
    }
    UpdateTime(Signal::RUN_TYPE::GLOBAL, now);
}

void SignalEnv::Reset() {
    for (auto& timers : _timers) {
        for (Signal* signal : timers->list.GetArray())
            signal->_list = nullptr;
        timers->list.Clear();
        timers->iterator.Assign(timers->list);
    }
    GameTime = _gameInitTime = _clientInitTime = _lastSecTime = _lastTime = 0;
    IsRun = false;
    // This drops the scheduler's own empty subscription too, hence the new one below.
    OnSecondPassed.Clear();
    _onSecond = OnSecondPassed.Subscribe([](double) {});
}

void SignalEnv::ApplyList(Signal& signal) {
    LinkedList<Signal>& list = TimersOf(signal.RunType).list;
    // A timer restarted on the same clock stays linked as it is, with its new times. After a
    // change of RunType it leaves the old list first.
    if (signal._list == &list)
        return;
    signal.StopWithoutHandler();
    signal._list = &list;
    list.Push(&signal);
}

double SignalEnv::GetSignalTime(Signal::RUN_TYPE runType) const {
    const double now = Signal::Now();
    return runType == Signal::RUN_TYPE::GLOBAL ? now : _gameInitTime + (now - _clientInitTime);
}

DateTime SignalEnv::GameDateTime() const {
    return DateTime::FromUnixMs(static_cast<std::int64_t>(std::floor(GameTime)) * 1000);
}

void SignalEnv::ClearList(Signal::RUN_TYPE runType) {
    Timers& timers = TimersOf(runType);
    std::vector<Signal*> stopped;
    for (Signal* signal : timers.list.GetArray()) {
        signal->_list = nullptr;
        if (signal->StopHandler)
            stopped.push_back(signal);
    }
    // The list is emptied before any stop handler runs, so timers started by those handlers are
    // kept.
    timers.list.Clear();
    timers.iterator.Assign(timers.list);
    for (Signal* signal : stopped)
        signal->ApplyStopHandler();
}

void SignalEnv::UpdateTime(Signal::RUN_TYPE runType, double time) {
    LinkedIterator<Signal>& iterator = TimersOf(runType).iterator;
    iterator.Reset();
    while (Signal* signal = iterator.Current()) {
        // Moves on before Process, which may unlink or destroy this timer.
        iterator.MoveNext();
        signal->Process(time);
    }
}

} // namespace vm
