/*
 * Plays a script line by line as a coroutine. The first Step starts Run, which gives each line a
 * deadline and hands its words to Execute; later Steps check that deadline. Execute handles "quit"
 * and "timeout" itself and finds other commands in a table that all drivers share. Thrown errors,
 * time-outs, logged exceptions and an early quit of the game all end in Abort. The deadline, place
 * and quit flags are shared by the whole program.
 */
#include "engine/script/script_driver.h"

#include "base/frame_loop.h"
#include "base/guarded.h"
#include "base/text.h"
#include "engine/script/script_commands.h"

#include <cstdio>

namespace vm {
namespace {

script::CommandTable& Commands() {
    // The built-in commands go in first, so AddCommand with one of their names replaces it.
    static script::CommandTable table = [] {
        script::CommandTable builtIn;
        script::AddBuiltInCommands(builtIn);
        return builtIn;
    }();
    return table;
}

/// The limit of the line that runs now, in unscaled seconds; only one script plays at a time.
double lineDeadline = 0;
bool quitHeld = false;
bool quitTaken = false;
std::string currentPlace;

} // namespace

std::string script::CurrentPlace() {
    return currentPlace;
}

void script::AllowMoreTime(double seconds) {
    // Extends only the current line, as Run sets a new deadline for the next: with a time-out of
    // 10 s, "advance 5" may take 15 s.
    lineDeadline += seconds;
}

const ScriptDriver::Command* script::FindCommand(std::string_view name) {
    const auto found = Commands().find(name);
    return found == Commands().end() ? nullptr : &found->second;
}

bool script::IsQuitHeld() {
    return quitHeld;
}

void script::SetQuitHeld(bool held) {
    quitHeld = held;
    // Drops a request left from before, so that a new hold starts with none.
    quitTaken = false;
}

bool ScriptDriver::TakeQuit() {
    if (!quitHeld || _done)
        return false;
    quitTaken = true;
    return true;
}

bool script::TakeQuitRequest() {
    return std::exchange(quitTaken, false);
}

void ScriptDriver::GameEnded() {
    if (!_done)
        Abort("the game quit before the script ended");
}

void ScriptDriver::AddCommand(std::string name, Command command) {
    Commands()[std::move(name)] = std::move(command);
}

ScriptDriver::ScriptDriver(std::string name, std::string_view text) : _name(std::move(name)) {
    int number = 0;
    for (const std::string& line : Split(text, '\n')) {
        // Blank lines and "#" lines count too, so that the numbers in failures match the script's
        // text.
        ++number;
        std::string trimmed = Trim(line);
        if (!trimmed.empty() && !trimmed.starts_with('#'))
            _lines.push_back({number, std::move(trimmed)});
    }
    _logged = Log::Logged().Subscribe([this](const LogEntry& entry) {
        // Entries of other levels, such as the error that "log_error" writes, let the script go
        // on.
        if (entry.level == LogLevel::Exception)
            Abort("an exception was not handled: " + entry.message);
    });
}

ScriptDriver::~ScriptDriver() {
    if (_command)
        _command->Cancel();
    if (_run)
        _run->Cancel();
}

void ScriptDriver::Step() {
    if (_done)
        return;
    if (!_run) {
        _run = Run();
        return;
    }
    if (_current && FrameLoop::UnscaledTime() > lineDeadline)
        Abort(fmt::format("timed out after {:g} s", _timeout));
}

double ScriptDriver::FrameSeconds() const {
    return _frameSeconds;
}

Task<> ScriptDriver::Run() {
    for (const Line& line : _lines) {
        _current = &line;
        currentPlace = fmt::format("{}:{}", _name, line.number);
        lineDeadline = FrameLoop::UnscaledTime() + _timeout;
        std::optional<std::string> fault;
        try {
            co_await Execute(script::SplitLine(line.text));
        } catch (const TaskCancelled&) {
            // Abort reports its reason before it cancels, so a cancelled line is not a fault of
            // its own.
            co_return;
        } catch (const std::exception& error) {
            fault = error.what();
        }
        if (fault)
            Abort(*fault);
        // Set by "quit" or by an Abort while the line ran; the remaining lines are skipped.
        if (_done) {
            script::EndLegibility();
            co_return;
        }
    }
    _current = nullptr;
    _done = true;
    script::EndLegibility();
}

Task<> ScriptDriver::Execute(Arguments words) {
    const std::string& command = words.front();
    if (command == "quit") {
        if (words.size() != 1)
            Fail("expected \"quit\"");
        _done = true;
        co_return;
    }
    if (command == "timeout") {
        const std::optional<double> seconds = words.size() == 2 ? TryParseDouble(words[1]) : std::nullopt;
        if (!seconds || *seconds <= 0)
            Fail("expected \"timeout SECONDS\", with more than 0 seconds");
        // Counts from the next line, since this one's deadline is already set.
        _timeout = *seconds;
        co_return;
    }
    const auto found = Commands().find(command);
    if (found == Commands().end())
        Fail("there is no command \"{}\"", command);
    // A copy, so that a command may replace itself.
    const Command run = found->second;
    const Task<> task = run(std::move(words));
    // Kept so that Abort and the destructor can cancel a command that is still waiting.
    _command = task;
    co_await task;
}

void ScriptDriver::Abort(std::string_view reason) {
    if (_done)
        return;
    _failure = _current ? fmt::format("{}:{}: {}: {}", _name, _current->number, _current->text, reason)
                        : fmt::format("{}: {}", _name, reason);
    fmt::print(stderr, "{}\n", _failure);
    std::fflush(stderr);
    script::EndLegibility();
    // Set before the cancels, so that a further Abort returns at once and the first reason stands.
    _done = true;
    if (_command)
        _command->Cancel();
    if (_run)
        _run->Cancel();
}

} // namespace vm
