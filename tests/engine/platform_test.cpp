/*
 * Checks the clipboard, web links, frame rate, memory use and the start and end of the main loop,
 * all without a window. The short tests call static functions directly. The last two run the whole
 * of App::Run in a child process, because their helpers end in std::exit, and judge it by its exit
 * code and what it wrote to stderr.
 */
#include "base/frame_loop.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/scene/scene.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <fstream>

namespace vm {
namespace {

using testing::ElementsAre;

struct Platform : test::EngineTest {};

TEST_F(Platform, WithNoWindowTheClipboardIsTheGamesOwn) {
    Device::SetClipboard("Sir Aldric");
    EXPECT_EQ(Device::Clipboard(), "Sir Aldric");
    Device::SetClipboard("");
    EXPECT_EQ(Device::Clipboard(), "");
}

TEST_F(Platform, OnlyWebAndMailAddressesAreOpened) {
    std::vector<std::string> opened;
    const Connection connection = Device::UrlOpened().Subscribe([&](const std::string& url) { opened.push_back(url); });
    for (const char* url : {"https://example.org/help", "mailto:help@example.org", "file:///etc/passwd",
                            "javascript:alert(1)", "ftp://example.org", ""})
        Device::OpenUrl(url);
    EXPECT_THAT(opened, ElementsAre("https://example.org/help", "mailto:help@example.org"));
    // Each of the four refused addresses, the empty one included, leaves one warning.
    EXPECT_EQ(log.warnings.size(), 4u);
}

TEST_F(Platform, TheFrameRateAndQualityFallBackToSaneValues) {
    App::SetTargetFrameRate(30);
    EXPECT_EQ(App::TargetFrameRate(), 30);
    App::SetTargetFrameRate(0);
    EXPECT_EQ(App::TargetFrameRate(), 60);
    App::SetTargetFrameRate(-5);
    EXPECT_EQ(App::TargetFrameRate(), 60);
    App::SetQualityLevel(0);
    EXPECT_EQ(App::QualityLevel(), 0);
    App::SetQualityLevel(1);
    EXPECT_FALSE(Device::Model().empty());
    EXPECT_GT(Device::UsedMemoryBytes(), 0);
}

TEST_F(Platform, FreedHeapPagesGoBackToTheSystem) {
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own pages";
#endif
    // Small blocks freed all but one in sixteen leave holes that the allocator keeps until they are handed back.
    constexpr int Count = 16384;
    constexpr std::size_t Size = 4000;
    std::vector<std::unique_ptr<char[]>> blocks;
    // make_unique fills each block with zeros, so its pages have really been written to before
    // memory is measured.
    for (int i = 0; i < Count; ++i)
        blocks.push_back(std::make_unique<char[]>(Size));
    for (int i = 0; i < Count; ++i)
        if (i % 16 != 0)
            blocks[static_cast<std::size_t>(i)].reset();
    // By now 15 of every 16 blocks are freed: 15,360 of 4000 bytes, about 61 million bytes. The
    // check asks for only some 33.5 million back, since each block still held keeps the pages it
    // lies on.
    const std::int64_t held = Device::UsedMemoryBytes();
    Device::ReturnFreeMemory();
    EXPECT_LT(Device::UsedMemoryBytes(), held - 32 * 1024 * 1024);
}

/// Runs the loop as the game's main would, in a fresh process of its own.
[[noreturn]] void RunWithoutDisplay(const std::string& dataFolder) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string name = "vellmoor", option = "--data-dir", folder = dataFolder;
    // The strings are named variables because argv needs writable characters that outlive the
    // call; the closing null is not counted in the 3.
    char* argv[] = {name.data(), option.data(), folder.data(), nullptr};
    std::exit(App::Run(3, argv, {.title = "Vellmoor"}));
}

TEST_F(Platform, WithNoDisplayTheGameSaysSoInOneLineAndFails) {
    // In this style the child starts the test program anew and runs this test up to the
    // EXPECT_EXIT, instead of carrying on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWithoutDisplay(folder.Get().string()), testing::ExitedWithCode(1),
                "^Vellmoor: There is no display to open a window on[^\n]*\n$");
}

/// Plays a one-line script headless, telling on the way out what was still there.
[[noreturn]] void QuitFromAScript(const std::string& dataFolder) {
    const std::string script = dataFolder + "/quit.play";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before Run reads it.
    std::ofstream(script) << "advance 0.5\nquit\n";
    std::string name = "vellmoor", data = "--data-dir", folder = dataFolder, headless = "--headless",
                scripted = "--script", file = script;
    char* argv[] = {name.data(), data.data(), folder.data(), headless.data(), scripted.data(), file.data(), nullptr};
    AppSetup setup{.title = "Vellmoor"};
    setup.start = [] {
        Node::Create("Castle");
        App::Quitting().Add([] {
            fmt::print(stderr, "quitting at {:.1f} s with the castle {}\n", FrameLoop::Time(),
                       Scene::Find("Castle") ? "standing" : "gone");
        });
    };
    setup.stop = [] { fmt::print(stderr, "stopped\n"); };
    std::exit(App::Run(6, argv, setup));
}

TEST_F(Platform, QuittingIsRaisedWhileEverythingStillExists) {
    // The pattern fixes the order as well: the quitting handler must print before the stop
    // function does.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(QuitFromAScript(folder.Get().string()), testing::ExitedWithCode(0),
                "quitting at 0\\.5 s with the castle standing\nstopped\n");
}

} // namespace
} // namespace vm
