/*
 * Checks an on-screen console that listens to the log, keeps recent lines and pops up those its
 * mode lets through. The level filter is tested by itself first; the other tests build the console
 * as a view, write to the log and compare the visible labels. The record and the strip are
 * separate: clearing or filtering the strip leaves the record alone.
 */
#include "engine/text/text_label.h"
#include "engine/ui/dev_console.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

class DevConsoleTest : public UiTest {
protected:
    DevConsole& Console(DevConsoleMode mode) {
        DevConsole& console = *Build(ui::View<DevConsole>()).Get<DevConsole>();
        console.SetMode(mode);
        return console;
    }
    // Reads the labels in their order on the strip. Labels out of use stay in the list but are
    // inactive, so they are passed over.
    static std::vector<std::string> Shown(const DevConsole& console) {
        std::vector<std::string> lines;
        for (const Ref<TextLabel>& line : console.m_Lines)
            if (line->GetNode().IsActiveInHierarchy())
                lines.push_back(line->GetText());
        return lines;
    }
};

TEST(DevConsoleFilter, EachModePopsUpItsOwnLevels) {
    using enum LogLevel;
    struct Case {
        DevConsoleMode mode;
        std::vector<LogLevel> shown;
    };
    // Info is in none of the lists, not even under All: such lines are recorded but not popped up.
    const std::vector<Case> cases{{DevConsoleMode::None, {}},
                                  {DevConsoleMode::Errors, {Error, Exception}},
                                  {DevConsoleMode::Exceptions, {Exception}},
                                  {DevConsoleMode::All, {Warning, Error, Exception}}};
    // Goes through all sixteen pairs, so a level shown by mistake fails as well as one left out.
    for (const Case& each : cases)
        for (const LogLevel level : {Info, Warning, Error, Exception})
            EXPECT_EQ(DevConsole::Shows(each.mode, level), (std::ranges::find(each.shown, level) != each.shown.end()))
                << EnumName(each.mode) << " " << static_cast<int>(level);
}

// It keeps every recent line but pops up only what its mode shows, the newest at the bottom, and a tap clears the
// strip.
TEST_F(DevConsoleTest, PopsUpTheLinesOfItsModeNewestLast) {
    DevConsole& console = Console(DevConsoleMode::Errors);
    EXPECT_FALSE(console.m_Strip->IsActiveInHierarchy());
    Log::Info("loaded");
    Log::Warning("slow frame");
    EXPECT_FALSE(console.m_Strip->IsActiveInHierarchy());
    // The tags must come back as they were written, not be taken as formatting.
    Log::Error("no row <b>7</b>");
    Log::Write({LogLevel::Exception, "bad index", "std::out_of_range"});
    EXPECT_EQ(Shown(console),
              (std::vector<std::string>{"error: no row <b>7</b>", "exception std::out_of_range: bad index"}));
    // The info and the warning are counted too, though the strip did not show them.
    EXPECT_EQ(console.Recent().size(), 4U);

    // With the two lines already there this makes eight for a strip of five, so both old ones and
    // "fault 0" are pushed off the top.
    for (int index = 0; index < 6; ++index)
        Log::Error("fault {}", index);
    EXPECT_EQ(Shown(console).size(), DevConsole::ShownLines);
    EXPECT_EQ(Shown(console).front(), "error: fault 1");
    EXPECT_EQ(Shown(console).back(), "error: fault 5");

    Frame();
    Tap(CenterOf(*console.m_Strip));
    EXPECT_FALSE(console.m_Strip->IsActiveInHierarchy());
    // Four lines from before and six faults: the tap cleared the strip, not the record.
    EXPECT_EQ(console.Recent().size(), 10U);
}

TEST_F(DevConsoleTest, KeepsOnlyTheRecentLines) {
    DevConsole& console = Console(DevConsoleMode::None);
    for (std::size_t index = 0; index < DevConsole::KeptLines + 3; ++index)
        Log::Info("line {}", index);
    ASSERT_EQ(console.Recent().size(), DevConsole::KeptLines);
    EXPECT_EQ(console.Recent().front().message, "line 3");
    EXPECT_FALSE(console.m_Strip->IsActiveInHierarchy());
}

// Switched off it hears nothing; a quieter mode takes down what it would not have shown.
TEST_F(DevConsoleTest, ADisabledConsoleHearsNothingAndANewModeFiltersTheStrip) {
    DevConsole& console = Console(DevConsoleMode::All);
    console.SetEnabled(false);
    Log::Error("unheard");
    EXPECT_TRUE(console.Recent().empty());
    // Lines written while the console was off are not made up for: the strip below starts with
    // "heard".
    console.SetEnabled(true);
    Log::Warning("heard");
    Log::Error("kept");
    EXPECT_EQ(Shown(console), (std::vector<std::string>{"warning: heard", "error: kept"}));
    // The new mode applies to lines already on the strip, so the warning goes at once and the
    // error stays.
    console.SetMode(DevConsoleMode::Errors);
    EXPECT_EQ(Shown(console), std::vector<std::string>{"error: kept"});
    // Nothing passes this mode, and a strip without lines hides itself.
    console.SetMode(DevConsoleMode::None);
    EXPECT_FALSE(console.m_Strip->IsActiveInHierarchy());
}

} // namespace
} // namespace vm::test
