#pragma once

#include "base/log.h"
#include "base/task.h"

namespace vm {

/// Plays a script of taps, waits and checks against the scene through real hit-testing; see docs/scripts.md.
class ScriptDriver : public Object {
public:
    using Arguments = std::vector<std::string>;
    /// Fails its line by throwing. The next line waits for the task; return `{}` if there is nothing to wait for.
    using Command = std::function<Task<>(Arguments)>;

    /// Adds a command of the game's own, or replaces one.
    static void AddCommand(std::string name, Command command);

    /// The name is for messages.
    ScriptDriver(std::string name, std::string_view text);
    ~ScriptDriver() override;

    /// Call once before each frame.
    void Step();
    bool IsDone() const { return _done; }
    int ExitCode() const { return _failure.empty() ? 0 : 1; }
    /// "name:line: the line: what went wrong", which is also printed to stderr.
    const std::string& Failure() const { return _failure; }
    /// How long the next frame should be on virtual time.
    double FrameSeconds() const;
    /// Whether the script keeps the game running when it asks to quit, as a monkey does.
    bool TakeQuit();
    /// A script that has not reached its end when the game stops fails.
    void GameEnded();

private:
    struct Line {
        int number;
        std::string text;
    };

    Task<> Run();
    Task<> Execute(Arguments words);
    void Abort(std::string_view reason);

    std::string _name;
    std::vector<Line> _lines;
    const Line* _current = nullptr;
    std::optional<Task<>> _run;
    /// The command of the current line, which an abort stops too.
    std::optional<Task<>> _command;
    Connection _logged;
    std::string _failure;
    bool _done = false;
    double _timeout = 20;
    double _frameSeconds = 1.0 / 60;
};

} // namespace vm
