#include "engine/ui/dev_console.h"

#include "engine/text/text_label.h"

namespace vm {

using namespace ui;

namespace {

/// A line longer than this would fill the strip on its own.
constexpr std::size_t LongestMessage = 180;
/// Over the band of menu buttons that most screens keep at the bottom, so a line does not hide them.
constexpr float StripRise = 230;
constexpr float StripMargin = 24;
constexpr float LineGap = 4;

Color LineColor(LogLevel level) {
    return level == LogLevel::Warning ? theme::Amber : theme::Bad;
}

} // namespace

Element DevConsole::Build() {
    // The strip comes and goes inside a box that stays, so the console keeps hearing the log while nothing shows.
    return Box({Panel(theme::Rounded, Repeat(static_cast<int>(ShownLines),
                                             [this](int index) {
                                                 return Label(theme::ConsoleText)
                                                     .Bind(m_Lines[static_cast<std::size_t>(index)])
                                                     .Name(fmt::format("Line{}", index + 1))
                                                     .AlignLeft()
                                                     .FillWidth()
                                                     .Hidden();
                                             }))
                    .Tint(theme::ConsoleStrip)
                    .Gap(LineGap)
                    .Bind(m_Strip)
                    .Name("DevConsoleStrip")
                    .DockBottom(StripRise, StripMargin)
                    .OnClick([this] { Dismiss(); })
                    .Hidden()})
        .Name("DevConsole")
        .Stretch();
}

bool DevConsole::Shows(DevConsoleMode mode, LogLevel level) {
    switch (mode) {
    case DevConsoleMode::None:
        return false;
    case DevConsoleMode::Errors:
        return level == LogLevel::Error || level == LogLevel::Exception;
    case DevConsoleMode::Exceptions:
        return level == LogLevel::Exception;
    case DevConsoleMode::All:
        return level != LogLevel::Info;
    }
    return false;
}

std::string DevConsole::LineText(const LogEntry& entry) {
    std::string message =
        entry.message.size() > LongestMessage ? entry.message.substr(0, LongestMessage) + "..." : entry.message;
    switch (entry.level) {
    case LogLevel::Info:
        return message;
    case LogLevel::Warning:
        return "warning: " + message;
    case LogLevel::Error:
        return "error: " + message;
    case LogLevel::Exception:
        return entry.stack.empty() ? "exception: " + message : fmt::format("exception {}: {}", entry.stack, message);
    }
    return message;
}

void DevConsole::SetMode(DevConsoleMode mode) {
    _mode = mode;
    std::erase_if(_popped, [mode](const LogEntry& entry) { return !Shows(mode, entry.level); });
    ShowPopped();
}

void DevConsole::Dismiss() {
    _popped.clear();
    ShowPopped();
}

void DevConsole::OnCreated() {
    // A logged message is shown as it was written, tags and all.
    for (const Ref<TextLabel>& line : m_Lines)
        line->SetRichText(false);
    ShowPopped();
}

void DevConsole::OnEnabled() {
    _logged = Log::Logged().Subscribe([this](const LogEntry& entry) { Take(entry); });
}

void DevConsole::OnDisabled() {
    _logged.Disconnect();
}

void DevConsole::Take(const LogEntry& entry) {
    _recent.push_back(entry);
    if (_recent.size() > KeptLines)
        _recent.pop_front();
    if (!Shows(_mode, entry.level))
        return;
    _popped.push_back(entry);
    if (_popped.size() > ShownLines)
        _popped.pop_front();
    ShowPopped();
}

void DevConsole::ShowPopped() {
    // Filled from the top, so the newest is the last line shown.
    for (std::size_t index = 0; index < ShownLines; ++index) {
        TextLabel& line = *m_Lines[index];
        const bool used = index < _popped.size();
        line.GetNode().SetActive(used);
        if (!used)
            continue;
        line.SetText(LineText(_popped[index]));
        line.SetColor(LineColor(_popped[index].level));
    }
    m_Strip->SetActive(!_popped.empty());
}

} // namespace vm
