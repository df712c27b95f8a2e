/*
 * Plays small scripts against boxes laid on a canvas and checks the exit code, the failure text
 * and what the handlers recorded. Play steps a driver and the frame loop in turn until the script
 * is done, then leaves the driver's message in failure, so a test reads it before playing again.
 * Clicks add up over the plays of one test. The later tests lay out labels and ask the script
 * functions directly which are seen, how large they are drawn and whether they stay inside their
 * buttons, before running the same checks through expect_legible.
 */
#include "base/frame_loop.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/input/long_press.h"
#include "engine/script/legibility.h"
#include "engine/script/script_driver.h"
#include "engine/script/script_targets.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

using testing::HasSubstr;
using testing::Not;

/// A screen canvas with boxes that take hits, and a script to play against them.
class ScriptDriverTest : public EngineTest {
protected:
    ScriptDriverTest() : ui(Node::Create("Ui")) { ui.Add<Canvas>(); }

    /// A box that takes hits, its bottom left corner at that point of the screen.
    Node& Box(std::string name, Vec2 corner, Vec2 size = {200, 100}) {
        Node& box = Placed(ui, std::move(name), corner, size);
        // A hit area alone blocks what lies behind the box but handles nothing. That is how
        // "Cover" hides a button and why tapping "Plain" fails.
        box.Add<HitArea>();
        return box;
    }

    /// A box that counts its clicks.
    Node& Button(std::string name, Vec2 corner) {
        Node& box = Box(std::move(name), corner);
        box.Add<ClickEvents>().Clicked.Add([this](PointerEvent&) { ++clicks; });
        return box;
    }

    /// Plays the script to its end on virtual time, as the game does, and returns the exit code.
    int Play(std::string_view text, int mostFrames = 3000) {
        ScriptDriver driver("test.play", text);
        // The frame limit ends a script that would never finish, so a stuck one fails its test
        // instead of hanging it.
        for (int frame = 0; frame < mostFrames && !driver.IsDone(); ++frame) {
            driver.Step();
            // The driver says how much time a frame is worth, so waits and timeouts in a script
            // cost no real time. No frame runs after the last step: what a test sees next is the
            // state in which the script ended.
            if (!driver.IsDone())
                FrameLoop::Tick(driver.FrameSeconds());
        }
        // Copied out because the driver is gone when Play returns. A successful play overwrites
        // the message of an earlier failure.
        failure = driver.Failure();
        // -1 means that the frames ran out, which no test can mistake for success (0) or a failed
        // line (1).
        return driver.IsDone() ? driver.ExitCode() : -1;
    }

    Node& ui;
    // Not reset by Play, so an expected count covers the plays before it as well.
    int clicks = 0;
    std::string failure;
};

TEST_F(ScriptDriverTest, TapsReachTheHandlerThroughHitTesting) {
    Button("Ok", {100, 100});
    EXPECT_EQ(Play("tap Ok\ntap Ok\n"), 0) << failure;
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScriptDriverTest, AFailedLineIsNamedAndStopsTheScript) {
    Button("Ok", {100, 100});
    // Spans 50 to 450 both ways and so lies over the whole of "Ok", which ends at 300 by 200. It
    // is added later and therefore in front.
    Box("Cover", {50, 50}, {400, 400});
    Box("Plain", {600, 600});
    // Each fault is matched as a part of the message. The second case shows that blank lines and
    // remarks count in the line number: the tap is the third line.
    const struct {
        const char* script;
        const char* fault;
    } cases[] = {
        {"tap Ok\ntap Ok", "test.play:1: tap Ok: \"Ok\" is covered by \"Ui/Cover\""},
        {"\n# nothing\ntap Plain", "test.play:3: tap Plain: nothing handles \"Plain\" being tapped"},
        {"tap Missing", "nothing shown is named or reads \"Missing\""},
        {"expect no Plain", "\"Plain\" is shown"},
        {"jump Ok", "there is no command \"jump\""},
        {"tap \"Ok", "a quotation is not closed"},
    };
    for (const auto& [script, fault] : cases) {
        EXPECT_EQ(Play(script), 1) << script;
        EXPECT_THAT(failure, HasSubstr(fault)) << script;
    }
    // The covered tap was refused before it reached the handler, and the second tap of that script
    // was never played.
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptDriverTest, AButtonMustBeWiredAndEnabled) {
    PushButton& unwired = Box("Unwired", {100, 100}).Add<PushButton>();
    PushButton& disabled = Box("Disabled", {100, 400}).Add<PushButton>();
    // Wired from the start, so that being disabled is the one reason left for its tap to fail.
    disabled.Clicked.Add([this] { ++clicks; });
    disabled.SetInteractable(false);
    EXPECT_EQ(Play("tap Unwired"), 1);
    EXPECT_THAT(failure, HasSubstr("\"Unwired\" is a button that nothing listens to"));
    EXPECT_EQ(Play("tap Disabled"), 1);
    EXPECT_THAT(failure, HasSubstr("\"Disabled\" is disabled"));

    // The same two buttons with just the missing part put right, which shows that the refusals
    // came from that and not from the layout.
    unwired.Clicked.Add([this] { ++clicks; });
    disabled.SetInteractable(true);
    EXPECT_EQ(Play("tap Unwired\ntap Disabled"), 0) << failure;
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScriptDriverTest, WhatAClipHidesCannotBeTapped) {
    Node& view = Box("View", {100, 100}, {400, 400});
    view.Add<RectMask>();
    Node& inside = view.AddChild("Inside");
    inside.SetSizeDelta({100, 100});
    inside.Add<HitArea>();
    inside.Add<ClickEvents>().Clicked.Add([this](PointerEvent&) { ++clicks; });
    EXPECT_EQ(Play("tap Inside"), 0) << failure;
    // A shift by 400, the full height of the view, carries a box that was inside it wholly past
    // the edge.
    inside.SetAnchoredPosition({0, 400});
    EXPECT_EQ(Play("tap Inside"), 1);
    EXPECT_THAT(failure, HasSubstr("\"Inside\" is out of sight in \"Ui/View\""));
    // The one click is from the first play; the hidden box got none.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptDriverTest, OfTwoMatchesTheFrontMostIsTapped) {
    std::vector<std::string> tapped;
    // Both nodes carry the same name, so the handler notes a label to tell which was hit. The
    // anchors and pivot at zero make the corner count from the parent's bottom left.
    const auto twin = [&](Node& parent, std::string label, Vec2 corner) {
        Node& box = parent.AddChild("Twin");
        box.SetAnchors(Vec2(0), Vec2(0));
        box.SetPivot(Vec2(0));
        box.SetAnchoredPosition(corner);
        box.SetSizeDelta({200, 100});
        box.Add<HitArea>();
        // The label is captured by value because the parameter ends with this call, while the
        // handler runs later. The list is captured by reference and outlives the plays.
        box.Add<ClickEvents>().Clicked.Add([&tapped, label](PointerEvent&) { tapped.push_back(label); });
    };
    twin(ui, "first", {100, 100});
    twin(ui, "second", {100, 400});
    // The two do not overlap, so the choice rests on drawing order alone: the later sibling is in
    // front.
    EXPECT_EQ(Play("tap Twin"), 0) << failure;
    Node& popup = Node::Create("Popup");
    // A canvas of order 10 comes before the one on ui, so its twin wins over both of the others.
    popup.Add<Canvas>(10);
    twin(popup, "over", {600, 100});
    EXPECT_EQ(Play("tap Twin"), 0) << failure;
    EXPECT_EQ(tapped, (std::vector<std::string>{"second", "over"}));
}

TEST_F(ScriptDriverTest, AnInactiveNodeIsNotThere) {
    Button("Ok", {100, 100}).SetActive(false);
    EXPECT_EQ(Play("tap Ok"), 1);
    // An inactive node counts as not shown, so the expectation holds although the node is still in
    // the tree.
    EXPECT_EQ(Play("expect no Ok"), 0) << failure;
}

TEST_F(ScriptDriverTest, WaitsForWhatAppearsAndTimesOutOnWhatNeverDoes) {
    Node& later = Button("Later", {100, 100});
    later.SetActive(false);
    Node& timer = Node::Create("Timer");
    // The node is passed as a parameter and not captured: parameters are kept in the coroutine's
    // frame, but captures would die with this temporary lambda at the first wait.
    Task<> show = [](AliveToken, Ref<Node> node) -> Task<> {
        co_await DelayReal(2);
        node->SetActive(true);
    }(timer.Token(), later);
    // The two seconds pass only while Play ticks the frames, so the wait line has to last through
    // them before the tap can find the button.
    EXPECT_EQ(Play("wait Later\ntap Later\n"), 0) << failure;
    EXPECT_EQ(clicks, 1);

    // A base count taken once the timer's coroutine is over, to compare with what is left after a
    // wait that was given up.
    const std::size_t waiting = FrameLoop::TaskCount();
    EXPECT_EQ(Play("timeout 0.5\nwait Never\n"), 1);
    EXPECT_THAT(failure, HasSubstr("test.play:2: wait Never: timed out after 0.5 s"));
    // Play stops ticking as soon as the script fails, so these frames give the abandoned wait its
    // chance to end.
    Frames(2);
    EXPECT_EQ(FrameLoop::TaskCount(), waiting) << "the abandoned wait goes on";
    // A limit written on the wait itself gives a message of its own, "not shown after", and not
    // the general "timed out after".
    EXPECT_EQ(Play("wait Never 0.25"), 1);
    EXPECT_THAT(failure, HasSubstr("\"Never\" is not shown after 0.25 s"));
}

TEST_F(ScriptDriverTest, AnExceptionInAHandlerFailsTheLine) {
    Box("Bad", {100, 100}).Add<ClickEvents>().Clicked.Add([](PointerEvent&) { Fail("the handler broke"); });
    EXPECT_EQ(Play("tap Bad\nadvance 1\n"), 1);
    EXPECT_THAT(failure, HasSubstr("test.play:1: tap Bad: an exception was not handled"));
    EXPECT_THAT(failure, HasSubstr("the handler broke"));
}

TEST_F(ScriptDriverTest, DragsMoveThePointerFromTheNode) {
    Node& handle = Box("Handle", {100, 100});
    Vec2 moved{0};
    int steps = 0, ends = 0;
    DragEvents& drags = handle.Add<DragEvents>();
    drags.Dragged.Add([&](PointerEvent&) { ++steps; });
    drags.Ended.Add([&](PointerEvent& event) {
        // Measured from the press to the last position, so it is the whole way and not the last
        // step.
        moved = event.position - event.pressPosition;
        ++ends;
    });
    EXPECT_EQ(Play("drag Handle 0 300\n"), 0) << failure;
    EXPECT_NEAR(moved.y, 300, 1);
    EXPECT_NEAR(moved.x, 0, 1);
    // The way is split into several moves, as a finger makes them; a single jump to the end would
    // not pass.
    EXPECT_GT(steps, 5);
    EXPECT_EQ(ends, 1);
}

TEST_F(ScriptDriverTest, ALineAfterThenRunsWhileThePointerIsStillDown) {
    // A mark shows only while the handle is dragged or held, as a card's target ring does.
    Node& handle = Box("Handle", {100, 100});
    Node& mark = Box("Mark", {100, 600});
    // Hidden at first, so "expect Mark" can pass only between the press or drag that shows it and
    // the release that hides it.
    mark.SetActive(false);
    DragEvents& drags = handle.Add<DragEvents>();
    drags.Began.Add([&](PointerEvent&) { mark.SetActive(true); });
    drags.Ended.Add([&](PointerEvent&) { mark.SetActive(false); });
    Node& held = Box("Held", {400, 100});
    PressEvents& presses = held.Add<PressEvents>();
    presses.Down.Add([&](PointerEvent&) { mark.SetActive(true); });
    presses.Up.Add([&](PointerEvent&) { mark.SetActive(false); });

    // The first line chains two commands under one drag. Each "expect no Mark" that follows on a
    // line of its own shows that the pointer was let go when the line before it ended.
    EXPECT_EQ(
        Play("drag Handle 0 300 then expect Mark then expect Handle\nexpect no Mark\nhold Held 0.5 then expect Mark\n"
             "expect no Mark\n"),
        0)
        << failure;
    // Here the command after "then" fails in mid-drag. The drag must still end, or the mark would
    // stay active and the pointer would stay down for the next play.
    EXPECT_EQ(Play("drag Handle 0 300 then expect no Mark\n"), 1);
    EXPECT_THAT(failure, HasSubstr("\"Mark\" is shown"));
    EXPECT_FALSE(mark.IsActive()) << "a failed line still lets go";
    EXPECT_EQ(Play("hold Held 1 then\n"), 1);
    EXPECT_THAT(failure, HasSubstr("followed by no command"));
    // The empty place between the two words is refused just like the one at the end of a line.
    EXPECT_EQ(Play("hold Held 1 then then expect Mark\n"), 1);
    EXPECT_THAT(failure, HasSubstr("followed by no command"));
    // A command after "then" goes by the same names as one that opens a line. This drag also uses
    // the form that aims at a node and not at an offset.
    EXPECT_EQ(Play("drag Handle to Held then jump\n"), 1);
    EXPECT_THAT(failure, HasSubstr("no command \"jump\""));
}

/// Takes the wheel and the keyboard.
class Listener : public Component, public IWheelHandler, public IKeyboardFocus {
public:
    // The turns are summed, so two opposite ones would cancel out; the test turns the wheel just
    // once.
    float notches = 0;
    std::string typed;
    std::vector<Key> keys;

    void OnWheel(float turned) override { notches += turned; }
    bool OnKey(Key key) override {
        keys.push_back(key);
        return true;
    }
    void OnTyped(std::string_view text) override { typed += text; }
    // Nothing is cleared here, so what was typed can still be checked if the focus moves on.
    void OnFocusLost() override {}
};

TEST_F(ScriptDriverTest, HoldsWheelsKeysAndTypingReachTheirHandlers) {
    Node& held = Box("Held", {100, 100});
    int longPresses = 0;
    // The hold in the script gives no time of its own, so its default has to last longer than
    // these 0.8 seconds.
    held.Add<LongPress>(0.8f).Held.Add([&](PointerEvent&) { ++longPresses; });
    held.Add<ClickEvents>().Clicked.Add([this](PointerEvent&) { ++clicks; });
    Listener& listener = Box("Listener", {100, 400}).Add<Listener>();

    EXPECT_EQ(Play("type nobody"), 1);
    EXPECT_THAT(failure, HasSubstr("nothing has the keyboard"));
    // Nothing has the focus yet, but the message is about the name: an unknown key is refused
    // before the focus matters.
    EXPECT_EQ(Play("key Jump"), 1);
    EXPECT_THAT(failure, HasSubstr("there is no key \"Jump\""));

    Input::SetFocus(&listener);
    // The hold and the tap hit the same box, which has both handlers. One long press and one click
    // in total mean that a hold does not also click and a tap is too short to be held.
    EXPECT_EQ(Play("key Escape\nkey back\nkey enter\ntype \"ab c\"\nhold Held\ntap Held\nwheel Listener -2"), 0)
        << failure;
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(listener.notches, -2);
    // "back" is a second name for Escape, and key names are read without regard to case, as
    // "enter" shows.
    EXPECT_EQ(listener.keys, (std::vector{Key::Escape, Key::Escape, Key::Enter}));
    EXPECT_EQ(listener.typed, "ab c");
}

TEST_F(ScriptDriverTest, FindsAButtonByTheTextOnIt) {
    Node& button = Button("Begin", {100, 100});
    Node& title = button.AddChild("Title");
    title.Stretch();
    title.Add<TextLabel>().SetText("Set <color=#FFD56B>out</color>");
    // The same words on a box that handles nothing, added later. The tap by text must still reach
    // "Begin".
    Box("Other", {600, 600}).AddChild("Note").Add<TextLabel>().SetText("Set out");
    // The tags are left out of the comparison, so a text that is coloured in part is found as the
    // player reads it.
    EXPECT_EQ(Play("expect Begin \"Set out\"\ntap \"Set out\"\n"), 0) << failure;
    EXPECT_EQ(clicks, 1);
    // A name with the wrong text fails, and the message gives the text that is there, again
    // without tags.
    EXPECT_EQ(Play("expect Begin \"Set off\""), 1);
    EXPECT_THAT(failure, HasSubstr("\"Ui/Begin\" reads \"Set out\""));
    // A no-break space that keeps a number with its word reads as the space that a script writes.
    title.Get<TextLabel>()->SetText("For 2\u00A0turns");
    EXPECT_EQ(Play("expect Begin \"For 2 turns\"\ntap \"For 2 turns\"\n"), 0) << failure;
    EXPECT_EQ(clicks, 2);
}

// A script written in English plays in another language: a text that it names also finds the label that shows one of
// its readings, as the game gives them, in a tap, a wait and the text of an expect; a text with no reading does not.
TEST_F(ScriptDriverTest, ATextFindsTheLabelThatShowsItsReading) {
    Node& button = Button("Begin", {100, 100});
    Node& title = button.AddChild("Title");
    title.Stretch();
    title.Add<TextLabel>().SetText("<color=#FFD56B>В путь</color>");
    // The reading has its tags in other places than the label does, so the two match only if both
    // are compared as plain text. An empty list stands for a text with no reading.
    script::SetTextReadings([](std::string_view written) {
        return written == "Set out" ? std::vector<std::string>{"В <b>путь</b>"} : std::vector<std::string>{};
    });
    EXPECT_EQ(Play("wait \"Set out\" 1\nexpect Begin \"Set out\"\ntap \"Set out\"\n"), 0) << failure;
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Play("tap \"Set off\""), 1);
    EXPECT_EQ(Play("expect Begin \"Set off\""), 1);
    script::SetTextReadings(nullptr);
    // The same tap that worked above now fails, so the label was found through the readings and
    // nothing else.
    EXPECT_EQ(Play("tap \"Set out\""), 1);
    EXPECT_THAT(failure, HasSubstr("nothing shown is named or reads \"Set out\""));
}

/// Sees the world from in front of it at a quarter of its size.
class QuarterView : public Component, public IViewpoint {
public:
    // The two ways undo each other: screen point (100, 100) gives a ray from (400, 400, -100)
    // along z, which meets the plane z = 0 at (400, 400), and that point maps back to (100, 100).
    Ray ScreenPointToRay(Vec2 point) const override { return {{point * 4.0f, -100}, {0, 0, 1}}; }
    Vec3 WorldToScreenPoint(Vec3 point) const override { return {Vec2(point) / 4.0f, point.z + 100}; }
};

/// A label of that size, its bottom left corner at that point of its parent.
TextLabel& Words(Node& parent, std::string text, Vec2 corner, float size = 40, Vec2 box = {600, 100}) {
    // The text also names the node, which lets a test find the label by its words. It is therefore
    // used here first and moved into the label last.
    auto& label = Placed(parent, text, corner, box).Add<TextLabel>();
    label.SetFontSize(size);
    label.SetText(std::move(text));
    return label;
}

TEST_F(ScriptDriverTest, TheTreeTellsTheSizeThatLettersAreDrawnAtOnTheScreen) {
    Words(ui, "Plain", {100, 100});
    Words(ui, "Tagged <size=50%>small", {100, 250});
    Node& half = ui.AddChild("Half");
    half.SetLocalScale(0.5f);
    Words(half, "Halved", {100, 400});
    Node& dialog = ui.AddChild("Dialog");
    dialog.SetLocalScale(0.92f);
    // The dialog stands at 0.92 but will come to rest at 1, so its label must be told as 40 and
    // not 36.8.
    dialog.Add<script::RestingScale>(1.0f);
    Words(dialog, "Growing in", {100, 550});
    // Far too long for its box on one line, so it shrinks to about half.
    TextLabel& shrunk = Words(ui, "Shrunk", {100, 700}, 60);
    shrunk.SetWrap(false);
    // Half the width that the line wants at size 60, with wrapping off, leaves a font of about 30.
    shrunk.GetNode().SetSizeDelta({shrunk.PreferredWidth() / 2, 100});
    Node& world = Node::Create("World");
    world.Add<Canvas>(0, Canvas::Space::World);
    Words(world, "Far", {400, 400});
    Node& eye = Node::Create("Eye");
    // World canvases are measured through the viewpoint: 40 in the world at a quarter of the size
    // gives the 10 expected for "Far".
    Input::SetViewpoint(&eye.Add<QuarterView>());

    const std::string tree = script::DescribeShownTree();
    // "Tagged small" is told as 20, its smallest part, although its first word is drawn at 40. The
    // blank after the number keeps 40 from matching a longer number such as 400.
    for (const auto& [text, size] : std::vector<std::pair<std::string, int>>{
             {"Plain", 40}, {"Tagged small", 20}, {"Halved", 20}, {"Growing in", 40}, {"Far", 10}})
        EXPECT_THAT(tree, HasSubstr(fmt::format("\"{}\" font {} ", text, size))) << tree;
    const std::optional<float> drawn = script::ScreenFontSize(shrunk);
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(*drawn, 30, 1.5f);

    // The whole canvas scaled, as on a screen fitted into a smaller one, scales every label on it.
    ui.SetLocalScale(0.5f);
    // 40 on a canvas at half scale gives 20.
    EXPECT_THAT(script::DescribeShownTree(), HasSubstr("\"Plain\" font 20 "));
}

TEST_F(ScriptDriverTest, OnlyWhatAPlayerCanSeeIsRead) {
    Words(ui, "Gold", {100, 100});
    Words(ui, "x40", {100, 200});
    Words(ui, "+9%", {100, 300});
    Words(ui, "3 level", {100, 400});
    // Clear through the group's alpha, whereas the next label is clear through its own colour.
    // Both have to count as unseen.
    Words(ui, "Faded", {100, 500}).GetNode().Add<CanvasGroup>().Alpha = 0;
    Words(ui, "Clear", {100, 600}).SetColor(Color::White().WithAlpha(0));
    // Starts at x 1200, past the right side of the screen.
    Words(ui, "Away", {1200, 700});
    Words(ui, "Hidden", {100, 800}).GetNode().SetActive(false);
    Node& list = Box("List", {100, 900}, {600, 100});
    list.Add<RectMask>();
    Words(list, "Inside", {0, 0});
    // The list is 100 high, so a label 300 above its bottom is cut off entirely, while "Inside"
    // fills the list exactly.
    Words(list, "Scrolled", {0, 300});

    std::vector<std::pair<std::string, float>> read;
    for (const script::SeenLabel& label : script::SeenLabels())
        read.emplace_back(label.text, label.least);
    // Amounts such as "x40" and "+9%" may go down to 26. "3 level" contains a word and is held to
    // 30 like other words. The labels come in the order of the tree.
    EXPECT_EQ(read, (std::vector<std::pair<std::string, float>>{
                        {"Gold", 30}, {"x40", 26}, {"+9%", 26}, {"3 level", 30}, {"Inside", 30}}));
}

TEST_F(ScriptDriverTest, ExpectLegibleNamesEachLabelDrawnTooSmall) {
    Words(ui, "Tiny words", {100, 100}, 24);
    // Exactly at the least size for a number, so it must not be named.
    Words(ui, "7", {100, 200}, 26);
    Words(ui, "Big", {100, 300});
    // The report mode prints the small labels and goes on.
    setenv("VM_LEGIBILITY", "report", 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Play("expect_legible"), 0) << failure;
    // The fields are set apart by tabs: kind, script line, command, drawn size, least size, path
    // and text.
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("legibility small\ttest.play:1\texpect_legible\t24\t30\tUi/Tiny words\tTiny words\n"));
    // The variable belongs to the whole process. While it is set, the next play would report the
    // label and pass instead of failing.
    unsetenv("VM_LEGIBILITY");
    EXPECT_EQ(Play("expect_legible"), 1);
    EXPECT_THAT(failure, HasSubstr("test.play:1: expect_legible: a label is drawn too small to read: "
                                   "\"Tiny words\" at font 24, under 30 (Ui/Tiny words)"));
    EXPECT_THAT(failure, Not(HasSubstr("\"7\"")));
    // 24 times 1.25 is exactly 30, so a label at the least size passes.
    ui.Find("Tiny words")->SetLocalScale(1.25f);
    EXPECT_EQ(Play("expect_legible"), 0) << failure;
}

/// A button drawn as a plain box, its bottom left corner at that point of its parent.
Node& Plate(Node& parent, std::string name, Vec2 corner, Vec2 size) {
    Node& plate = Placed(parent, std::move(name), corner, size);
    // The picture is what gives the button visible edges to hold its label; compare "Bare" below,
    // which has none.
    plate.Add<Image>();
    plate.Add<PushButton>();
    return plate;
}

TEST_F(ScriptDriverTest, ALabelThatSpillsOutOfItsButtonIsNamed) {
    Words(Plate(ui, "Fits", {100, 100}, {400, 120}), "Set out", {20, 10}, 40, {360, 100});
    // Scaled down, as while it is pressed, its title shrinks with it.
    Node& pressed = Plate(ui, "Pressed", {100, 300}, {400, 120});
    pressed.SetLocalScale(0.9f);
    Words(pressed, "Set out", {20, 10}, 40, {360, 100});
    // A badge with a picture of its own may hang over the corner.
    Node& badged = Plate(ui, "Badged", {100, 500}, {400, 120});
    Node& badge = badged.AddChild("Badge");
    badge.SetAnchors(Vec2(0), Vec2(0));
    badge.SetPivot(Vec2(0));
    // Reaches from 370 to 430 across and from 90 to 150 up, past the plate's 400 by 120 on both
    // sides.
    badge.SetAnchoredPosition({370, 90});
    badge.SetSizeDelta({60, 60});
    badge.Add<Image>();
    Words(badge, "3", {10, 0}, 40, {50, 60});
    // So may a number on a gem drawn behind it.
    Node& gemmed = Plate(ui, "Gemmed", {600, 500}, {400, 120});
    Node& cost = gemmed.AddChild("Cost");
    cost.SetAnchors(Vec2(0), Vec2(0));
    cost.SetPivot(Vec2(0));
    cost.SetAnchoredPosition({-30, 90});
    cost.SetSizeDelta({60, 60});
    // The gem is a child beside the number, not a picture on their parent, and comes first so that
    // it is drawn behind.
    cost.AddChild("Gem").Add<Image>();
    cost.Child(0).Stretch();
    Words(cost, "2", {10, 0}, 40, {50, 60});
    // A bare tap area draws no box to break out of.
    Node& bare = Box("Bare", {100, 700}, {100, 100});
    bare.Add<PushButton>();
    Words(bare, "Read more", {0, 0}, 40);
    // A title laid out wider than its button, and one that keeps its width in a button that was narrowed under it.
    Words(Plate(ui, "Narrow", {100, 900}, {200, 120}), "Set out on the road", {20, 10}, 40, {600, 100});
    Node& shrunk = Plate(ui, "Shrunk", {100, 1100}, {400, 120});
    Words(shrunk, "Set out", {20, 10}, 40, {360, 100}).SetWrap(false);
    // The label's box still spans 120 to 480 on the screen with the words around its middle at
    // 300, but the button now ends at 220.
    shrunk.SetSizeDelta({120, 120});
    // A face laid over a tap area is the button's picture.
    Node& faced = Box("Faced", {100, 1300}, {200, 120});
    faced.Add<PushButton>();
    Node& face = faced.AddChild("Face");
    // The face covers the whole tap area, so its edges are the button's. The label hangs under the
    // face and still has to be matched with "Faced".
    face.Stretch();
    face.Add<Image>();
    Words(face, "Set out on the road", {20, 10}, 40, {600, 100});

    std::vector<std::string> spilled;
    const script::ButtonLabels read = script::ReadButtonLabels(script::SeenLabels());
    for (const script::SpilledLabel& spill : read.spills)
        spilled.push_back(spill.button->GetNode().Name());
    EXPECT_EQ(spilled, (std::vector<std::string>{"Narrow", "Shrunk", "Faced"}));
    // The five are "Fits", "Pressed", "Narrow", "Shrunk" and "Faced": those that fit are counted
    // as well as those that spill.
    EXPECT_EQ(read.read, 5) << "the badges and the bare tap area are not the buttons' to hold";

    setenv("VM_LEGIBILITY", "report", 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Play("expect_legible"), 0) << failure;
    // The label's box runs from 120 to 720, so its middle is at 420. The words, 350 wide, are
    // drawn from 245 to 595, far past the button's right edge at 300.
    EXPECT_THAT(
        testing::internal::GetCapturedStdout(),
        HasSubstr("legibility spill\ttest.play:1\texpect_legible\t(245, 936) to (595, 984)\t(100, 900) to (300, 1020)\t"
                  "Ui/Narrow/Set out on the road\tSet out on the road\n"));
    unsetenv("VM_LEGIBILITY");
    EXPECT_EQ(Play("expect_legible"), 1);
    EXPECT_THAT(failure,
                HasSubstr("test.play:1: expect_legible: 3 labels spill out of their button: \"Set out on the "
                          "road\" is drawn from (245, 936) to (595, 984), outside \"Ui/Narrow\" from (100, 900) "
                          "to (300, 1020) (Ui/Narrow/Set out on the road); \"Set out\" is drawn from"));
}

TEST_F(ScriptDriverTest, QuitEndsWithSuccessAndSkipsTheRest) {
    // The tap would fail if it were played, so exit code 0 shows that nothing after quit runs.
    EXPECT_EQ(Play("quit\ntap Missing\n"), 0) << failure;
}

} // namespace
} // namespace vm::test
