/*
 * Wraps what the game asks of the desktop and the system: clipboard, links, machine details and
 * memory. Clipboard and links check for an open window first, and without one they stay within the
 * process.
 */
#include "engine/platform/device.h"

#include "base/log.h"
#include "engine/platform/window.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

namespace vm {
namespace {

std::string& OwnClipboard() {
    static std::string text;
    return text;
}

utsname SystemName() {
    utsname name{};
    uname(&name);
    return name;
}

} // namespace

std::string Device::Clipboard() {
    if (!Window::IsOpen())
        return OwnClipboard();
    // SDL hands over a string that the caller must release with SDL_free, which the pointer does
    // on return.
    const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
    return text ? text.get() : "";
}

void Device::SetClipboard(const std::string& text) {
    // Kept even when a window is open, so that the text can still be read once it has closed.
    OwnClipboard() = text;
    if (Window::IsOpen())
        SDL_SetClipboardText(text.c_str());
}

void Device::OpenUrl(const std::string& url) {
    if (!url.starts_with("https://") && !url.starts_with("http://") && !url.starts_with("mailto:"))
        return Log::Warning("Refused to open '{}'", url);
    if (Window::IsOpen() && SDL_OpenURL(url.c_str()) != 0)
        Log::Warning("Cannot open '{}': {}", url, SDL_GetError());
    // Raised for each accepted address, even if the desktop failed to open it or there is no
    // window.
    UrlOpened()(url);
}

Event<const std::string&>& Device::UrlOpened() {
    static Event<const std::string&> opened;
    return opened;
}

std::string Device::Model() {
    // The plus turns the character array into a pointer, which is formatted as text up to its
    // terminator.
    return fmt::format("PC ({})", +SystemName().machine);
}

std::string Device::OperatingSystem() {
    const utsname name = SystemName();
    return fmt::format("{} {}", +name.sysname, +name.release);
}

int Device::SystemMemoryMegabytes() {
    return SDL_GetSystemRAM();
}

std::int64_t Device::UsedMemoryBytes() {
    std::int64_t mappedPages = 0;
    std::int64_t residentPages = 0;
    // The file counts in pages, the resident ones second: 2560 pages of 4096 bytes are 10485760
    // bytes. If it can't be read, the result is 0.
    std::ifstream("/proc/self/statm") >> mappedPages >> residentPages;
    return residentPages * sysconf(_SC_PAGESIZE);
}

void Device::ReturnFreeMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace vm
