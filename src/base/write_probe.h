#pragma once

#include "base/files.h"

#include <functional>

namespace vm {

/// The points of a durable write where a process can die: half of the new file written beside the old one, all of it
/// written and synced, and renamed over the old one.
enum class WriteStage { HalfWritten, Written, Renamed };

/// Called at each stage of every durable write with the file's own path and its new contents, on the writing thread,
/// so that a test can stop the process there. An empty one ends it.
using WriteProbe = std::function<void(const Path&, ByteView, WriteStage)>;
void SetWriteProbe(WriteProbe probe);

} // namespace vm
