#pragma once

#include "engine/assets/texture.h"

#include <string>

namespace vm {

/// The process's one window and its GL ES 3 context, which lasts until the process ends. The picture keeps a phone's
/// shape, from 16:9 to 21:9 upright, with bars where the window has another.
class Window {
public:
    /// What happened to the window itself; pointer and keys go straight to Input.
    struct Changes {
        bool wantsToClose = false;
        bool isMemoryLow = false;
        std::optional<bool> isMinimised;
        std::optional<bool> hasFocus;
    };

    /// Throws, in words for the player, if there is no display or no GL ES 3. No size means what suits the desktop.
    static void Open(const std::string& title, std::optional<Vec2i> size);
    static bool IsOpen();
    static void Hide();
    /// Makes an unseen context unless there is one.
    static void RequireContext();
    /// Whether a context was made, seen or not.
    static bool HasContext();
    static void SetIcon(const Bitmap& icon);

    /// With `wait` it sleeps until something happens.
    static Changes PollEvents(bool wait);
    /// Draws the scene and shows it.
    static void Present();

    /// The size of the picture in a window of that size.
    static Vec2i PictureSize(Vec2i window);
    static Vec2i Size();
};

} // namespace vm
