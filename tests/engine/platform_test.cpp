#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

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

/// Runs the loop as the game's main would, in a fresh process of its own.
[[noreturn]] void RunWithoutDisplay(const std::string& dataFolder) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string name = "vellmoor", option = "--data-dir", folder = dataFolder;
    char* argv[] = {name.data(), option.data(), folder.data(), nullptr};
    std::exit(App::Run(3, argv, {.title = "Vellmoor"}));
}

TEST_F(Platform, WithNoDisplayTheGameSaysSoInOneLineAndFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWithoutDisplay(folder.Get().string()), testing::ExitedWithCode(1),
                "^Vellmoor: There is no display to open a window on[^\n]*\n$");
}

} // namespace
} // namespace vm
