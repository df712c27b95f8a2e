#pragma once

namespace vm::game {

/// For scripts: "kill" stops the process as the system would, mid-save or not, and leaves the script for the next
/// start, whose "expect_kept" checks that the save came back as it was on disk.
void AddKillCommands();

} // namespace vm::game
