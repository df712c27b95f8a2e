#include "support/server/server_process.h"

#include "base/error.h"
#include "base/text.h"
#include "support/server/tls_client.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vm::test {

using namespace std::chrono_literals;

ServerProcess::ServerProcess(const Path& folder, bool tls) : isTls(tls), _folder(folder) {
    const char* other = std::getenv("VM_SERVER_PROGRAM");
    const std::string program =
        other ? other : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vellmoor-server").string();
    std::filesystem::create_directories(folder);
    std::vector<std::string> arguments{program, "--data-dir", folder.string(), "--port", "0"};
    if (isTls) {
        MakeCertificate(folder.string());
        arguments.insert(arguments.end(),
                         {"--cert", (folder / "cert.pem").string(), "--key", (folder / "key.pem").string()});
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // A file rather than a pipe, so that a server that logs much never waits for the test to read.
    const std::string output = (folder / "output.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int failed = posix_spawn(&_process, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        Fail("Cannot run {}", program);
    std::string line;
    for (const auto start = std::chrono::steady_clock::now();
         !ContainsText(line = Output(), "\n") && std::chrono::steady_clock::now() - start < 20s;)
        std::this_thread::sleep_for(10ms);
    line = line.substr(0, line.find('\n'));
    if (!line.starts_with(isTls ? "Listening on https://" : "Listening on http://"))
        Fail("{} did not start: {}", program, line);
    port = TryParseInt(line.substr(line.rfind(':') + 1)).value();
    key = Trim(ReadFileText(folder / "signing.key").value());
}

ServerProcess::~ServerProcess() {
    if (_process > 0) {
        ::kill(_process, SIGKILL);
        waitpid(_process, nullptr, 0);
    }
}

double ServerProcess::PeakMemory() const {
    const std::string status = ReadFileText(fmt::format("/proc/{}/status", _process)).value();
    const std::size_t at = status.find("VmHWM:");
    return TryParseInt(Trim(status.substr(at + 6, status.find("kB", at) - at - 6))).value() / 1024.0;
}

void ServerProcess::Signal(int signal) const {
    ::kill(_process, signal);
}

int ServerProcess::Wait() {
    int status = 0;
    waitpid(std::exchange(_process, 0), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ServerProcess::Output() const {
    return ReadFileText(_folder / "output.txt").value_or("");
}

} // namespace vm::test
