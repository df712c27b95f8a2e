/*
 * Puts process-wide state such as the frame loop, preferences, random seed and clock into a known
 * state for a test. The folder and log members are built before the sandbox's constructor body
 * runs and outlive its destructor body, so the folder is there whenever the user data path is in
 * use.
 */
#include "support/base/sandbox.h"

#include "base/date_time.h"
#include "base/frame_loop.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "base/random.h"

#include <cstdlib>

namespace vm::test {

TempFolder::TempFolder() {
    std::string name = std::filesystem::temp_directory_path() / "vellmoor-XXXXXX";
    // mkdtemp writes over the six X in the string's own buffer and returns null on failure.
    _path = &Require(mkdtemp(name.data()), "A temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // With an error code a failed removal doesn't throw out of the destructor.
    std::filesystem::remove_all(_path, ignored);
}

void LogCapture::Take(const LogEntry& entry) {
    if (entry.level == LogLevel::Warning)
        warnings.push_back(entry.message);
    else if (entry.level == LogLevel::Error)
        errors.push_back(entry.message);
    else if (entry.level == LogLevel::Exception)
        exceptions.push_back(entry.message);
}

Sandbox::Sandbox() {
    FrameLoop::Reset();
    Preferences::Reset();
    Paths::SetUserData(folder.Get());
    Random::SeedAll(1);
    Clock::Set(DateTime::FromDate(2027, 3, 10, 9));
}

Sandbox::~Sandbox() {
    FrameLoop::Reset();
    Preferences::Reset();
    Clock::UseSystem();
}

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

} // namespace vm::test
