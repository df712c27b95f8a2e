#pragma once

#include "base/event.h"

#include <cstdint>
#include <string>

namespace vm {

/// The machine and its desktop. With no window the clipboard is the process's own and no browser is started.
class Device {
public:
    static std::string Clipboard();
    static void SetClipboard(const std::string& text);
    /// Hands an http, https or mailto address to the desktop; anything else is refused with a warning.
    static void OpenUrl(const std::string& url);
    static Event<const std::string&>& UrlOpened();

    static std::string Model();
    static std::string OperatingSystem();
    static int SystemMemoryMegabytes();
    static std::int64_t UsedMemoryBytes();
    /// Gives the heap's free pages back to the system. The allocator keeps what a load freed, so without this each
    /// new high-water mark of a load stays in the process for good.
    static void ReturnFreeMemory();
};

} // namespace vm
