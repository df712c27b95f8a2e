#pragma once

#include "engine/script/script_driver.h"

#include <map>

// The parts of the script driver that its own files share.
namespace vm::script {

using Arguments = ScriptDriver::Arguments;
using CommandTable = std::map<std::string, ScriptDriver::Command, std::less<>>;

/// The words of a line: runs of text between spaces, or between double quotes.
Arguments SplitLine(std::string_view line);

/// Taps, holds, drags, keys, waits, checks, screenshots and the printed tree.
void AddBuiltInCommands(CommandTable& table);

/// Lets the current line run that much longer than the time-out before it fails.
void AllowMoreTime(double seconds);

} // namespace vm::script
