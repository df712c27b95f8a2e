/*
 * Checks that interface nodes keep to the safe part of the screen, and that a scroll view moves to
 * a chosen item. SafeArea turns the safe rectangle into anchors on its node, and its refresh also
 * moves the panels pinned to the shared lines, while PinToSafeArea works through a node's offsets.
 * The focus tests step a coroutine frame by frame. The safe rectangle and the lines are static, so
 * the fixture clears them after each test.
 */
#include "engine/ui/scroll_view.h"
#include "game/shell/safe_area.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;
using game::SafeArea;
using game::SafeAreaPanel;

class SafeAreaTest : public UiTest {
protected:
    ~SafeAreaTest() override {
        // Without this the next test would start with a cut screen, and with lines that refer to
        // nodes of a finished test.
        Screen::SetSafeArea(std::nullopt);
        game::SafeAreaLines::Default() = {};
    }
};

TEST_F(SafeAreaTest, TheAreaFollowsTheScreensSafePartAndPanelsPinToItsLines) {
    Node& area = Build(Box().Name("Safe"));
    SafeArea& safe = area.Add<SafeArea>();
    Frame();
    EXPECT_EQ(area.AnchorMin(), Vec2(0, 0));
    EXPECT_EQ(area.AnchorMax(), Vec2(1, 1));
    EXPECT_FALSE(safe.HasSafeAreaTop());
    EXPECT_FALSE(safe.HasSafeAreaBottom());

    Screen::SetSize({1080, 2400});
    // The rectangle is given by its two corners, with y counted from the bottom. Of 2400 units,
    // 100 are covered below and 80 above, so the anchors become 100/2400 and 2320/2400.
    Screen::SetSafeArea(Rect{{0, 100}, {1080, 2320}});
    int refreshed = 0;
    const Connection counted = safe.Refreshed.Subscribe([&] { ++refreshed; });
    safe.Refresh();
    EXPECT_EQ(refreshed, 1);
    EXPECT_FLOAT_EQ(area.AnchorMin().y, 100.f / 2400);
    EXPECT_FLOAT_EQ(area.AnchorMax().y, 2320.f / 2400);
    EXPECT_TRUE(safe.HasSafeAreaTop());
    EXPECT_TRUE(safe.HasSafeAreaBottom());

    // A panel pinned by its top: its middle half its height below the line, then moved by its share.
    Node& line = Build(Box().Size(10, 10).Name("TopLine"));
    line.SetPosition({540, 2000, 0});
    // One node serves as both top and bottom line, so the two modes can be compared at the same
    // height.
    game::SafeAreaLines::Default() = {Ref<SafeArea>(safe), Ref<Node>(line), Ref<Node>(line)};
    Node& panel = Build(Box().Size(400, 200).Name("Panel"));
    SafeAreaPanel& pin = panel.Add<SafeAreaPanel>();
    pin.m_Mode = SafeAreaPanel::Mode::Top;
    pin.AdjustPos();
    // The line is at 2000 and half the panel's height is 100, so its middle lands at 1900.
    EXPECT_FLOAT_EQ(panel.Position().y, 1900);
    pin.m_PosOffsetFactor = 0.5f;
    pin.AdjustPos();
    // The factor is a share of the panel's height: 0.5 of 200 lifts it by 100.
    EXPECT_FLOAT_EQ(panel.Position().y, 2000);
    pin.m_Mode = SafeAreaPanel::Mode::Bottom;
    pin.m_PosOffsetFactor = 0;
    pin.AdjustPos();
    // Bottom mode mirrors top mode, with the middle half a height above the line.
    EXPECT_FLOAT_EQ(panel.Position().y, 2100);
    // A refresh of the area moves the panel again.
    line.SetPosition({540, 1000, 0});
    safe.Refresh();
    // AdjustPos is not called here, so the new place, 1000 + 100, has to come from the refresh.
    EXPECT_FLOAT_EQ(panel.Position().y, 1100);
}

TEST_F(SafeAreaTest, ThePinCutsOnlyTheCoveredMargins) {
    Node& panel = Build(Box().Stretch().Name("Pinned"));
    game::PinToSafeArea& pin = panel.Add<game::PinToSafeArea>();
    Frame();
    EXPECT_EQ(panel.OffsetMin(), Vec2(0, 0));
    EXPECT_EQ(panel.OffsetMax(), Vec2(0, 0));
    // Only the top margin is covered, by 80, so only the upper offset may change. No refresh is
    // called: the pin has to pick up the new rectangle during the frame.
    Screen::SetSafeArea(Rect{{0, 0}, {1080, 1840}});
    Frame();
    EXPECT_EQ(panel.OffsetMax(), Vec2(0, -80));
    EXPECT_EQ(pin.m_LastSafeArea.max, Vec2(1080, 1840));
}

TEST_F(SafeAreaTest, FocusingScrollsTheItemToTheMiddleSmoothlyInRealTime) {
    Ref<ScrollView> view;
    std::vector<Ref<Node>> items;
    // Twenty items of 200 in a view 600 high leave plenty to scroll, and item 10 is far from both
    // ends.
    Build(Scroll(Column(Repeat(20,
                               [&](int i) { return Box().Size(200, 200).Name(fmt::format("Item{}", i)).Bind(items); })))
              .Size(400, 600)
              .Bind(view));
    Frame();
    const Vec2 start = view->NormalizedPosition();
    const Vec2 target = game::ScrollViewFocusFunctions::CalculateFocusedScrollPosition(*view, *items[10]);
    EXPECT_NE(target.y, start.y);
    // Sideways the content fits: that axis stays.
    EXPECT_EQ(target.x, start.x);

    Task<> focus = game::ScrollViewFocusFunctions::FocusOnItemCoroutine(view, items[10], 4, false, false, false);
    // With game time stopped, the scroll can only finish if it runs on real time. It must still be
    // going after 7 frames (0.23 s) and be done after 9 (0.3 s).
    FrameLoop::SetTimeScale(0);
    for (int i = 0; i < 7; ++i)
        Frame(1.0 / 30);
    EXPECT_FALSE(focus.IsDone());
    for (int i = 0; i < 2; ++i)
        Frame(1.0 / 30);
    EXPECT_TRUE(focus.IsDone());
    FrameLoop::SetTimeScale(1);
    EXPECT_NEAR(view->NormalizedPosition().y, target.y, 1e-5f);
}

TEST_F(SafeAreaTest, FocusingARowOfAListThatIsStillFillingEndsOnThatRow) {
    // A pass opens with its rows still to come: the focus starts while the content fits the view, and the rows
    // arrive a frame later. The view must end on the first row, not where a short list's position reads, the bottom.
    Ref<ScrollView> view;
    std::vector<Ref<Node>> items;
    Build(Scroll(Column(Repeat(20,
                               [&](int i) {
                                   // Only the first two rows show at first: 400 of content in a
                                   // view of 600, so there is nothing to scroll yet.
                                   return Box().Size(200, 200).Name(fmt::format("Item{}", i)).Bind(items).Hidden(i > 1);
                               })))
              .Size(400, 600)
              .Bind(view));
    Frame();
    Task<> focus = game::ScrollViewFocusFunctions::FocusOnItemCoroutine(view, items[0], 5, true, false, false);
    Frame(1.0 / 60);
    for (const Ref<Node>& item : items)
        item->SetActive(true);
    for (int i = 0; i < 30; ++i)
        Frame(1.0 / 60);
    ASSERT_TRUE(focus.IsDone());
    // Vertically 1 is the top of the content and 0 the bottom.
    EXPECT_NEAR(view->NormalizedPosition().y, 1, 1e-5f);
}

} // namespace
} // namespace vm::test
