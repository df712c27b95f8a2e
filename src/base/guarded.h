#pragma once

#include <exception>

namespace vm {

/// Logs an exception that nobody handled, at the level LogLevel::Exception. A task's cancellation is not logged.
void ReportException(const std::exception_ptr& error) noexcept;

/// Runs a hook or callback; an exception is reported and the game goes on. Returns whether it ran to its end.
template <class Action>
bool Guarded(Action&& action) {
    try {
        action();
        return true;
    } catch (...) {
        ReportException(std::current_exception());
        return false;
    }
}

} // namespace vm
