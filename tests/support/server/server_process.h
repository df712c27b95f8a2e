#pragma once

#include "base/files.h"

#include <sys/types.h>

namespace vm::test {

/// The server program in a process of its own, so that its memory can be read and it can be sent signals.
/// VM_SERVER_PROGRAM names another build of it, to measure that one.
class ServerProcess {
public:
    /// Serves the data folder, writing what it prints to `output.txt` there; over TLS with a certificate of its own if
    /// asked.
    explicit ServerProcess(const Path& folder, bool isTls = false);
    ServerProcess(const ServerProcess&) = delete;
    /// Kills it if it still runs.
    ~ServerProcess();

    /// The most memory that it has held, in MB.
    double PeakMemory() const;
    void Signal(int signal) const;
    /// Waits for it to end, and answers its exit code, or -1 if a signal ended it.
    int Wait();
    /// What it has printed so far, on stdout and stderr.
    std::string Output() const;

    int port = 0;
    std::string key;
    bool isTls;

private:
    Path _folder;
    pid_t _process = 0;
};

} // namespace vm::test
