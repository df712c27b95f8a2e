#pragma once

#include "base/files.h"
#include "base/log.h"

#include <functional>
#include <string>
#include <vector>

namespace vm::test {

/// A new folder that is deleted with all in it when this is destroyed.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const Path& Get() const { return _path; }
    Path operator/(const Path& name) const { return _path / name; }

private:
    Path _path;
};

/// Collects what is logged while it exists.
struct LogCapture {
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    std::vector<std::string> exceptions;
    Connection connection = Log::Logged().Subscribe([this](const LogEntry& entry) { Take(entry); });

    void Take(const LogEntry& entry);
};

/// A clean process for one test: its own user data folder, no preferences or tasks, seed 1, and the clock at
/// 2027-03-10T09:00:00Z.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();

    TempFolder folder;
    LogCapture log;
};

/// What the action threw, or empty if it ran through.
std::string ErrorOf(const std::function<void()>& action);

} // namespace vm::test
