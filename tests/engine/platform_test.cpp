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

} // namespace
} // namespace vm
