/*
 * Follows the adjuster that decides whether a developer console pops up errors. Adding it to a
 * node quietens the console there, the admin grant switches the console to errors, and
 * SwitchErrorMode does the same by hand, returning whether the console is in the mode asked for.
 * The tests read the result from the console's mode, its popped entries and the log.
 */
#include "game/screens/admin/dev_console_adjuster.h"
#include "kit/quorvane.h"
#include "support/engine/ui_fixture.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

using game::DevConsoleAdjuster;

/// A console with its adjuster, and every line that was logged.
class DevConsoleAdjusterTest : public UiTest {
protected:
    DevConsoleAdjusterTest() { Quorvane::Reset(); }
    ~DevConsoleAdjusterTest() override { Quorvane::Reset(); }

    // The mode is set before the adjuster is added, because the adjuster acts on the mode it finds
    // when it joins the node.
    DevConsole& Console(DevConsoleMode startMode = DevConsoleMode::None) {
        Node& node = Build(ui::View<DevConsole>().Name("Console"));
        DevConsole& console = *node.Get<DevConsole>();
        console.SetMode(startMode);
        node.Add<DevConsoleAdjuster>();
        return console;
    }
    std::size_t InfosWith(std::string_view part) const {
        return std::ranges::count_if(infos,
                                     [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    // Declared before the subscription, whose callback writes into it, so that it exists by the
    // time a line can arrive.
    std::vector<std::string> infos;
    Connection heard = Log::Logged().Subscribe([this](const LogEntry& entry) {
        if (entry.level == LogLevel::Info)
            infos.push_back(entry.message);
    });
};

TEST_F(DevConsoleAdjusterTest, WithoutAConsoleItOnlyLogs) {
    Node& bare = Build(ui::Box().Name("Bare"));
    bare.Add<DevConsoleAdjuster>();
    // The error names both the node and the component, so that the faulty place can be found from
    // the log alone.
    ASSERT_EQ(sandbox.log.errors.size(), 1U);
    EXPECT_THAT(sandbox.log.errors[0], testing::HasSubstr(bare.FullName()));
    EXPECT_THAT(sandbox.log.errors[0], testing::HasSubstr("DevConsoleAdjuster"));
    // The switch fails softly, as a warning.
    Quorvane::SetIsAdmin(true);
    EXPECT_FALSE(DevConsoleAdjuster::SwitchErrorMode(true));
    EXPECT_EQ(sandbox.log.warnings.size(), 1U);
    EXPECT_TRUE(sandbox.log.exceptions.empty());
}

TEST_F(DevConsoleAdjusterTest, AConsoleThatStartsLoudIsQuietened) {
    const DevConsole& console = Console(DevConsoleMode::All);
    EXPECT_EQ(console.GetMode(), DevConsoleMode::None);
    ASSERT_EQ(sandbox.log.warnings.size(), 1U);
    EXPECT_THAT(sandbox.log.warnings[0], testing::HasSubstr("None"));
}

// A player's console stays quiet; when the server grants admin it pops up the errors logged after that.
TEST_F(DevConsoleAdjusterTest, TheAdminGrantTurnsErrorsOn) {
    const DevConsole& console = Console();
    EXPECT_TRUE(sandbox.log.warnings.empty());
    Log::Error("before");
    EXPECT_FALSE(console.m_Strip->IsActiveInHierarchy());
    Quorvane::SetIsAdmin(true);
    EXPECT_EQ(console.GetMode(), DevConsoleMode::Errors);
    EXPECT_TRUE(console.IsEnabled());
    Log::Error("after");
    // Only "after" is there: switching the mode does not bring up errors logged earlier.
    ASSERT_EQ(console.Popped().size(), 1U);
    EXPECT_EQ(console.Popped()[0].message, "after");
}

TEST_F(DevConsoleAdjusterTest, ADisabledConsoleIsLeftAsItIs) {
    DevConsole& console = Console();
    console.SetEnabled(false);
    // Called directly, without a grant. The false and the single warning are the only signs that
    // the switch did not happen.
    EXPECT_FALSE(DevConsoleAdjuster::SwitchErrorMode(true));
    EXPECT_EQ(console.GetMode(), DevConsoleMode::None);
    EXPECT_FALSE(console.IsEnabled());
    EXPECT_EQ(sandbox.log.warnings.size(), 1U);
}

TEST_F(DevConsoleAdjusterTest, AskingForTheModeItHasChangesNothing) {
    DevConsole& console = Console();
    Quorvane::SetIsAdmin(true);
    ASSERT_EQ(InfosWith("is now Errors"), 1U);
    // This entry is a witness: if asking again for the same mode set it anew and cleared the
    // console, the entry would be gone.
    Log::Error("shown");
    EXPECT_TRUE(DevConsoleAdjuster::SwitchErrorMode(true));
    EXPECT_EQ(InfosWith("is now"), 1U);
    EXPECT_EQ(console.Popped().size(), 1U);
    EXPECT_TRUE(DevConsoleAdjuster::SwitchErrorMode(false));
    EXPECT_EQ(console.GetMode(), DevConsoleMode::None);
    EXPECT_TRUE(DevConsoleAdjuster::SwitchErrorMode(false));
    // Four requests, counting the grant, but two lines: one for the change to Errors and one for
    // the change back to None. The repeated requests return true and log nothing.
    EXPECT_EQ(InfosWith("is now"), 2U);
}

} // namespace
} // namespace vm::test
