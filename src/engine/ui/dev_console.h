#pragma once

#include "base/enum_names.h"
#include "base/log.h"
#include "engine/ui/builder.h"

#include <array>
#include <deque>

namespace vm {

class TextLabel;

/// Which log lines the developer console pops up on the screen: None 0, Errors 1, Exceptions 2, All 3.
VM_ENUM(DevConsoleMode, None, Errors, Exceptions, All);

/// The developer's log console: it keeps the recent lines of the log and, by its mode, pops the bad ones up on a small
/// strip at the bottom of the screen until it is tapped away. Disabled, it neither hears the log nor shows anything.
class DevConsole : public Component {
public:
    static constexpr std::size_t KeptLines = 100;
    static constexpr std::size_t ShownLines = 5;

    ui::Element Build();

    /// Whether a line of that level pops up in that mode.
    static bool Shows(DevConsoleMode mode, LogLevel level);
    /// As a line reads on the strip.
    static std::string LineText(const LogEntry& entry);

    DevConsoleMode GetMode() const { return _mode; }
    /// Keeps of the popped lines those that the new mode shows.
    void SetMode(DevConsoleMode mode);
    /// Oldest first.
    const std::deque<LogEntry>& Recent() const { return _recent; }
    const std::deque<LogEntry>& Popped() const { return _popped; }
    /// Tapping the strip does this.
    void Dismiss();

    std::array<Ref<TextLabel>, ShownLines> m_Lines;
    Ref<Node> m_Strip;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void Take(const LogEntry& entry);
    void ShowPopped();

    DevConsoleMode _mode = DevConsoleMode::None;
    std::deque<LogEntry> _recent;
    std::deque<LogEntry> _popped;
    Connection _logged;
};

} // namespace vm
