/*
 * Opens the SDL window with its OpenGL ES context, turns SDL events into calls on Input and
 * Screen, and puts the drawn picture on show. The window and context live in one file-wide state,
 * which CreateContext fills for either a visible window or a hidden one. Each poll sends the
 * queued events through Dispatch and gathers what befell the window itself into a Changes value.
 * Drawing, screen size and pointer positions all rely on PictureSize, so they agree about where
 * the bars are.
 */
#include "engine/platform/window.h"

#include "base/error.h"
#include "base/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/scene/screen.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>

namespace vm {
namespace {

// Height divided by width: a picture 900 wide is from 1600 to 2100 high.
constexpr float ShortestShape = 16.f / 9;
constexpr float TallestShape = 21.f / 9;

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Set by Open but not by RequireContext, so IsOpen stays false for a hidden context.
    bool isShown = false;
};
WindowState state;

// The attributes must be set before the window is made, because SDL chooses its pixel format then.
// A failed window leaves the context null too, so one check reports either failure. On success the
// new context is current, which glGetString needs.
void CreateContext(const std::string& title, Vec2i size, Uint32 flags) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_STENCIL_SIZE})
        SDL_GL_SetAttribute(channel, 8);
    state.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                    flags | SDL_WINDOW_OPENGL);
    state.context = state.window ? SDL_GL_CreateContext(state.window) : nullptr;
    if (!state.context)
        Fail("OpenGL ES 3.0 is not available ({}).", SDL_GetError());
    Log::Info("Graphics: {}", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

// Takes nine tenths of the usable height in steps of 9 by 16: 1080 gives 972, then 60 steps, so
// 540 by 960. The clamp keeps the result between 270 by 480 and 720 by 1280.
Vec2i SizeForDesktop() {
    SDL_Rect desktop{0, 0, 1920, 1080};
    SDL_GetDisplayUsableBounds(0, &desktop);
    const int steps = Clamp(desktop.h * 9 / 10 / 16, 30, 80);
    return Vec2i(9, 16) * steps;
}

// SDL counts y down from the top, the screen counts it up from the picture's bottom. In a 1600 by
// 900 window the picture is 506 wide between bars of 547, so x = 800 becomes (800 - 547) / 506,
// half the screen's width. Positions over the bars fall below 0 or beyond the screen's size. The
// sum is in SDL's window units, as mouse events are, not in the drawable pixels of Size.
Vec2 ToScreen(int x, int y) {
    Vec2i window;
    SDL_GetWindowSize(state.window, &window.x, &window.y);
    const Vec2 picture(Window::PictureSize(window));
    return (Vec2(x, window.y - y) - (Vec2(window) - picture) * 0.5f) / picture * Screen::Size();
}

/// A touch comes as a fraction of the window.
Vec2 FingerToScreen(const SDL_TouchFingerEvent& finger) {
    Vec2i window;
    SDL_GetWindowSize(state.window, &window.x, &window.y);
    return ToScreen(static_cast<int>(std::lround(finger.x * static_cast<float>(window.x))),
                    static_cast<int>(std::lround(finger.y * static_cast<float>(window.y))));
}

std::optional<Key> ToKey(const SDL_Keysym& key) {
    static constexpr std::pair<SDL_Keycode, Key> Keys[] = {
        {SDLK_ESCAPE, Key::Escape}, {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter},
        {SDLK_TAB, Key::Tab},       {SDLK_SPACE, Key::Space},  {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_DELETE, Key::Delete}, {SDLK_LEFT, Key::Left},    {SDLK_RIGHT, Key::Right},
        {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},    {SDLK_HOME, Key::Home},
        {SDLK_END, Key::End},       {SDLK_F1, Key::F1},        {SDLK_F2, Key::F2},
        {SDLK_F3, Key::F3},         {SDLK_F12, Key::F12}};
    // Tested by the key's place on the keyboard, so that it also works in layouts where that key
    // types another letter.
    if (key.scancode == SDL_SCANCODE_V && (key.mod & KMOD_CTRL))
        return Key::Paste;
    for (const auto& [code, ours] : Keys)
        if (code == key.sym)
            return ours;
    return std::nullopt;
}

void OnButton(const SDL_MouseButtonEvent& event) {
    if (event.button > SDL_BUTTON_RIGHT)
        return;
    const PointerButton button = event.button == SDL_BUTTON_LEFT    ? PointerButton::Left
                                 : event.button == SDL_BUTTON_RIGHT ? PointerButton::Right
                                                                    : PointerButton::Middle;
    (event.state == SDL_PRESSED ? Input::PointerDown : Input::PointerUp)(ToScreen(event.x, event.y), button);
}

// Later events overwrite earlier ones, so after a poll the two optional flags hold the last state,
// or nothing if no such event came.
void OnWindowEvent(Uint8 event, Window::Changes& changes) {
    if (event == SDL_WINDOWEVENT_MINIMIZED || event == SDL_WINDOWEVENT_HIDDEN)
        changes.isMinimised = true;
    if (event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_MAXIMIZED || event == SDL_WINDOWEVENT_SHOWN)
        changes.isMinimised = false;
    if (event == SDL_WINDOWEVENT_FOCUS_GAINED || event == SDL_WINDOWEVENT_FOCUS_LOST)
        changes.hasFocus = event == SDL_WINDOWEVENT_FOCUS_GAINED;
    // Without the focus the release of a held button may not arrive here, so the press is ended
    // now.
    if (event == SDL_WINDOWEVENT_FOCUS_LOST)
        Input::CancelPointer();
    if (event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Screen::SetSize(Window::PictureSize(Window::Size()));
}

void Dispatch(const SDL_Event& event, Window::Changes& changes) {
    switch (event.type) {
    case SDL_QUIT:
        changes.wantsToClose = true;
        break;
    case SDL_APP_LOWMEMORY:
        changes.isMemoryLow = true;
        break;
    case SDL_WINDOWEVENT:
        OnWindowEvent(event.window.event, changes);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnButton(event.button);
        break;
    case SDL_MOUSEMOTION:
        Input::PointerMove(ToScreen(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEWHEEL:
        Input::Wheel(event.wheel.preciseY);
        break;
    case SDL_FINGERDOWN:
        Input::FingerDown(event.tfinger.fingerId, FingerToScreen(event.tfinger));
        break;
    case SDL_FINGERMOTION:
        Input::FingerMove(event.tfinger.fingerId, FingerToScreen(event.tfinger));
        break;
    case SDL_FINGERUP:
        Input::FingerUp(event.tfinger.fingerId);
        break;
    case SDL_TEXTINPUT:
        Input::TypeText(event.text.text);
        break;
    case SDL_KEYDOWN:
        // A held Escape must not close one dialog after another.
        if (const auto key = ToKey(event.key.keysym); key && !(event.key.repeat && key == Key::Escape))
            Input::KeyDown(*key);
        break;
    default:
        break;
    }
}

} // namespace

void Window::Open(const std::string& title, std::optional<Vec2i> size) {
    // The hints are set before the video driver starts. The first makes the click that focuses the
    // window count as a click in the game as well.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Left to itself SDL would fall back on a driver that shows nothing.
    const bool hasDesktop = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
    // The order matters: SDL is started only if a desktop was found, and its driver is asked for
    // only once it has started. An offscreen driver is accepted if SDL_VIDEODRIVER is set.
    if (!hasDesktop || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 ||
        (!std::getenv("SDL_VIDEODRIVER") && SDL_GetCurrentVideoDriver() == std::string_view("offscreen")))
        Fail("There is no display to open a window on. Start it from a desktop, or with --headless.");
    CreateContext(title, size.value_or(SizeForDesktop()), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_SetWindowMinimumSize(state.window, 180, 320);
    // Needs the current context that CreateContext leaves; swaps then wait for the display's
    // refresh.
    SDL_GL_SetSwapInterval(1);
    state.isShown = true;
    Screen::SetSize(PictureSize(Size()));
}

bool Window::IsOpen() {
    return state.isShown;
}

// The exchange makes a second call do nothing. The context stays, so HasContext is still true
// afterwards.
void Window::Hide() {
    if (std::exchange(state.isShown, false))
        SDL_HideWindow(state.window);
}

bool Window::HasContext() {
    return state.context != nullptr;
}

void Window::RequireContext() {
    if (state.context)
        return;
    // Keeps SDL from catching the interrupt and terminate signals and turning them into quit
    // events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_VideoInit("offscreen") != 0)
        Fail("OpenGL ES 3.0 is not available ({}).", SDL_GetError());
    CreateContext("", {16, 16}, SDL_WINDOW_HIDDEN);
}

void Window::SetIcon(const Bitmap& icon) {
    // SDL takes a pointer to writable pixels and the surface does not own them, so this copy is
    // declared first and outlives the surface.
    Bytes pixels = icon.pixels;
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon.width, icon.height, 32, icon.width * 4,
                                           SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    SDL_SetWindowIcon(state.window, surface.get());
}

Window::Changes Window::PollEvents(bool wait) {
    constexpr int LongestWaitMilliseconds = 500;
    // Given no event to fill, SDL leaves the one that woke it in the queue, and the loop below
    // still finds it. The wait ends after half a second even if nothing happens.
    if (wait)
        SDL_WaitEventTimeout(nullptr, LongestWaitMilliseconds);
    Changes changes;
    for (SDL_Event event; SDL_PollEvent(&event);)
        Guarded([&] { Dispatch(event, changes); });
    return changes;
}

void Window::Present() {
    const Vec2i picture = PictureSize(Size());
    Renderer::DrawToWindow((Size() - picture) / 2, picture);
    SDL_GL_SwapWindow(state.window);
}

// A window that is too wide loses width and one that is too tall loses height: 1600 by 900 gives
// 506 by 900, and 900 by 2400 gives 900 by 2100. Raising each side to at least 2 keeps the result
// above zero, which ToScreen needs for its division.
Vec2i Window::PictureSize(Vec2i window) {
    const Vec2 room(glm::max(window, 2));
    return {RoundToInt(std::min(room.x, room.y / ShortestShape)), RoundToInt(std::min(room.y, room.x * TallestShape))};
}

Vec2i Window::Size() {
    Vec2i size(0);
    SDL_GL_GetDrawableSize(state.window, &size.x, &size.y);
    return size;
}

} // namespace vm
