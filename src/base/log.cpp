/*
 * Sends entries through one spdlog logger to stderr and, once OpenFile has supplied a sink, to a
 * rotating file. The formatting helpers and ReportException all end in Write, which then raises
 * Logged for what the main thread wrote. The logger and the event are built on first use and never
 * freed.
 */
#include "base/log.h"

#include "base/task.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <cxxabi.h>
#include <unistd.h>

namespace vm {
namespace {

constexpr std::size_t MaxFileBytes = 1 << 20;

struct Output {
    std::shared_ptr<spdlog::sinks::sink> console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    std::shared_ptr<spdlog::sinks::dist_sink_mt> file = std::make_shared<spdlog::sinks::dist_sink_mt>();
    // Declared last because its initialiser uses the two sinks above. The dist sink starts empty,
    // so nothing reaches a file until OpenFile fills it.
    spdlog::logger logger{"vellmoor", {console, file}};

    Output() {
        console->set_level(spdlog::level::warn);
        console->set_pattern("%l: %v");
        logger.flush_on(spdlog::level::info);
    }
};

/// Never destroyed, so that other statics may still log while the process ends.
template <class T>
T& Immortal() {
    static T* const instance = std::make_unique<T>().release();
    return *instance;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
    // Indexed by LogLevel, so the order must follow that enum: Exception is 3 and becomes
    // critical.
    constexpr std::array levels{spdlog::level::info, spdlog::level::warn, spdlog::level::err, spdlog::level::critical};
    return levels[static_cast<std::size_t>(level)];
}

std::string TypeName(const std::type_info& type) {
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                           &std::free);
    return name ? name.get() : type.name();
}

} // namespace

void Log::Write(const LogEntry& entry) {
    // Passing the message as an argument keeps braces in it from being read as a pattern.
    Immortal<Output>().logger.log(ToSpdlog(entry.level), "{}", entry.message);
    static bool raising = false;
    // On Linux only the main thread's id equals the process id. Testing that first keeps other
    // threads away from the plain bool.
    if (gettid() != getpid() || raising)
        return;
    raising = true;
    Logged().RaiseGuarded(entry);
    raising = false;
}

Event<const LogEntry&>& Log::Logged() {
    return Immortal<Event<const LogEntry&>>();
}

void Log::OpenFile(const std::filesystem::path& path) {
    try {
        Immortal<Output>().file->set_sinks(
            {std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), MaxFileBytes, 1)});
    } catch (const spdlog::spdlog_ex& error) {
        Warning("Going on without a log file: {}", error.what());
    }
}

void Log::SetConsoleLevel(LogLevel level) {
    Immortal<Output>().console->set_level(ToSpdlog(level));
}

void ReportException(const std::exception_ptr& error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const TaskCancelled&) {
        // Its owner is gone, which is how most tasks end.
    } catch (const std::exception& exception) {
        // Through the reference, typeid gives the type that was thrown, not std::exception.
        Log::Write({LogLevel::Exception, exception.what(), TypeName(typeid(exception))});
    } catch (...) {
        Log::Write({LogLevel::Exception, "Unknown exception"});
    }
}

} // namespace vm
