#pragma once

#include "base/event.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>

namespace vm {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level;
    std::string message;
    /// For exceptions: the type that was thrown.
    std::string stack;
};

/// The process's log: warnings and worse go to stderr, everything to the log file once there is one. Any thread may
/// write.
class Log {
public:
    template <class... Args>
    static void Info(fmt::format_string<Args...> pattern, Args&&... args) {
        Write({LogLevel::Info, fmt::vformat(pattern, fmt::make_format_args(args...))});
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> pattern, Args&&... args) {
        Write({LogLevel::Warning, fmt::vformat(pattern, fmt::make_format_args(args...))});
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> pattern, Args&&... args) {
        Write({LogLevel::Error, fmt::vformat(pattern, fmt::make_format_args(args...))});
    }
    static void Write(const LogEntry& entry);

    /// Raised for what the main thread writes, but not for what its own handlers write.
    static Event<const LogEntry&>& Logged();

    /// Starts a size-capped log file.
    static void OpenFile(const std::filesystem::path& path);
    static void SetConsoleLevel(LogLevel level);
};

} // namespace vm
