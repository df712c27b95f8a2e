#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // No test may open a window or make a sound on the developer's desktop.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The game speaks the desktop's language, and the tests expect English.
    setenv("LC_ALL", "C.UTF-8", 1);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
