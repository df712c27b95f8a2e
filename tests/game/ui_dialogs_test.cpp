/*
 * Drives the game's dialog stack from opening to closing and checks which dialog shows, which
 * takes input and what is left afterwards. The small dialogs below are turned into prefabs by
 * TemplateOf and opened through Dialogs, which keeps the stack in static state. That state is set
 * up and reset around each test by the fixture. Closing changes the stack at once, but the node
 * stays until its hide clip has played, so the tests check some results straight after a call and
 * others after Settle. Taps need the same care, because a dialog takes no press while its clips
 * play.
 */
#include "base/error.h"
#include "base/task.h"
#include "engine/assets/catalogue.h"
#include "engine/render/renderer.h"
#include "engine/script/legibility.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/ui/dialogs.h"
#include "game/ui/grid_base_dialog.h"
#include "game/ui/option_dialog.h"
#include "game/ui/queued_dialog.h"
#include "game/ui/section_dialog.h"
#include "support/engine/ui_fixture.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

using namespace ui;
using game::BaseDialog;
using game::DialogActivity;
using game::Dialogs;
namespace mode = game::dialog_mode;

/// A dialog with a close button, whose pauses are counted.
class PlainDialog : public BaseDialog {
public:
    // The address of CloseBt goes into the frame's options so that the frame can fill it in; the
    // tests then tap the button through CloseBt.
    Element Build() {
        return DialogFrame("Plain", {.close = &CloseBt}, {Literal("A plain dialog.").Name("Text")}).Name("Plain");
    }
    // Resuming adds nothing, so a count of 1 means one pause, however often the dialog was told to
    // go on.
    void OnPause(bool paused) override { pauses += paused ? 1 : 0; }
    void OnAttached() override {
        BaseDialog::OnAttached();
        OpenSound = "Sounds/UI/Open";
        CloseSound = "Sounds/UI/Close";
    }
    int pauses = 0;
};

// Stands in for a main screen. The Main mode makes it replace the dialogs below it when it opens,
// and Escape leaves it open.
class SectionLike : public BaseDialog {
public:
    Element Build() { return Box({Literal("Section")}).Name("Section"); }
    // The flag is added with |= so that modes already set on the dialog survive.
    void OnShow() override { Mode |= mode::Main; }
};

// Starts its loading wait while it is being attached, so ShowDialog hands it back still hidden in
// AssetsWait. A test ends the wait itself with SetBgLoading(false).
class SlowDialog : public BaseDialog {
public:
    Element Build() { return Box({Literal("Slow")}).Name("Slow"); }
    void OnAttached() override {
        BaseDialog::OnAttached();
        SetBgLoading(true);
    }
};

// Makes a prefab from a dialog class without an asset. The blueprint is built inside the lambda,
// so it runs when the prefab fills a node and not when the template is made.
template <class T>
Prefab TemplateOf(const char* name) {
    return Prefab(name, [](Node& node) { View<T>().blueprint.BuildInto(node); });
}

// Counts the calls it gets, and owns an event that the dialog listens to. A test that holds the
// shared pointer can raise Clicks after the dialog has gone and see whether the listener went with
// it.
struct CountingMediator : game::DialogMediatorOf<PlainDialog> {
    void OnInit(PlainDialog& dialog) override {
        // The listener is added through the dialog and not on Clicks directly, which ties it to
        // the dialog's life. It captures this, so it must not outlive the mediator.
        dialog.AddEvent(Clicks, std::function<void()>([this] { ++heard; }));
    }
    void OnShow() override { ++shown; }
    void OnRemove() override { ++removed; }
    bool OnReShow() override { return true; }
    Event<> Clicks;
    int heard = 0, shown = 0, removed = 0;
};

// Gives each test a fresh dialog stack inside the test area.
class UiDialogsTest : public UiTest {
protected:
    UiDialogsTest() { Dialogs::Start(Area()); }
    // Runs before the destructor of UiTest, so the dialogs are let go while the base fixture is
    // still there. Without the reset, open dialogs would carry over into the next test through the
    // static state.
    ~UiDialogsTest() override { Dialogs::Reset(); }

    // Runs enough frames for show and hide clips to end and for closed nodes to be destroyed. Call
    // it before tapping a new dialog, or the press is swallowed.
    static void Settle() {
        for (int i = 0; i < 30; ++i)
            Frame();
    }
    // One dim node serves the whole stack. It is moved among the dialogs, so its sibling index
    // tells which dialog it lies under.
    static Node& Dim() { return *BaseDialog::Bg(); }
};

TEST_F(UiDialogsTest, PopUpOverDialogDimsBetweenAndOnlyTopTakesInput) {
    auto* under = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Under"));
    auto* popup = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Popup"), nullptr, mode::Sub);
    ASSERT_TRUE(under && popup);
    EXPECT_TRUE(under->GetNode().IsActive());
    EXPECT_TRUE(popup->GetNode().IsActive());
    // Blocked is separate from hidden: the lower dialog stays active and drawn but takes no input.
    EXPECT_EQ(under->Activity, DialogActivity::Blocked);
    EXPECT_EQ(popup->Activity, DialogActivity::Normal);
    EXPECT_FALSE(under->IsRaycastLocationValid({}));
    EXPECT_TRUE(Dim().IsActive());
    // Siblings are drawn in index order, so a dim at index n with the pop-up at n + 1 leaves
    // nothing between the two.
    EXPECT_EQ(Dim().SiblingIndex() + 1, popup->GetNode().SiblingIndex());

    // A full dialog on top hides what is below it and pauses it.
    auto* full = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Full"));
    // No mode was passed, so this dialog is not a Sub one, and that is what hides the two below
    // instead of dimming them.
    EXPECT_FALSE(popup->GetNode().IsActive());
    EXPECT_FALSE(under->GetNode().IsActive());
    EXPECT_EQ(popup->pauses, 1);

    // Once it has come in, the close button closes it; the stack shrinks at once, the node goes after its hide.
    Settle();
    // The tap comes after Settle because the close button ignores presses while the dialog comes
    // in.
    Tap(CenterOf(full->CloseBt->GetNode()));
    // Three dialogs were open; the closed one leaves the count before any frame has run.
    EXPECT_EQ(Dialogs::OpenCount(), 2u);
    // The Ref becomes empty when the node is destroyed, while the plain pointer full would dangle.
    // It is taken before Settle, when the dialog still exists.
    Ref<BaseDialog> gone(*full);
    Settle();
    EXPECT_FALSE(gone);
    EXPECT_TRUE(popup->GetNode().IsActive());

    Dialogs::CloseAllDialogs();
    Settle();
    EXPECT_EQ(Dialogs::OpenCount(), 0u);
    EXPECT_FALSE(Dim().IsActive());
}

TEST_F(UiDialogsTest, ADialogUnderAnotherShowsNoRibbonOrCloseAboveItAndGetsThemBackOnTop) {
    // How much of a part shows: its own group's fade times those above it.
    const auto shown = [](const BaseDialog& dialog, const char* part) {
        const Node& node = Require(dialog.GetNode().Find(part), part);
        const CanvasGroup* own = node.Get<CanvasGroup>();
        // An inactive part counts as 0 whatever its alpha, and a part without a group of its own
        // counts as 1. A part at 0.5 below groups that come to 0.8 gives 0.4.
        return node.IsActiveInHierarchy() ? InheritedAlpha(node) * (own ? own->Alpha : 1.f) : 0.f;
    };
    auto* under = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Under"));
    Settle();
    EXPECT_GT(shown(*under, "TitleRibbon"), 0.5f);
    EXPECT_GT(shown(*under, "Close"), 0.5f);
    // A pop-up over it, smaller or not: the ribbon and close button underneath would stand out above its frame.
    auto* popup = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Popup"), nullptr, mode::Sub);
    Settle();
    // Compared with exactly 0, so a part left faintly visible fails too.
    EXPECT_EQ(shown(*under, "TitleRibbon"), 0.f);
    EXPECT_EQ(shown(*under, "Close"), 0.f);
    EXPECT_GT(shown(*popup, "TitleRibbon"), 0.5f);
    EXPECT_GT(shown(*popup, "Close"), 0.5f);
    popup->Close();
    Settle();
    EXPECT_GT(shown(*under, "TitleRibbon"), 0.5f);
    EXPECT_GT(shown(*under, "Close"), 0.5f);
}

TEST_F(UiDialogsTest, TheMenuStaysUnderAScreenWhoseOwnPopUpIsDimmedOverIt) {
    auto* section = Dialogs::ShowDialog<SectionLike>(TemplateOf<SectionLike>("Section"));
    ASSERT_TRUE(section);
    // The menu stands among the dialogs, as the castle's bottom bar does.
    Node& menu = section->GetNode().Parent()->AddChild("Menu");
    // MainMenu is a static slot that the dialogs read when they sort themselves, so the menu must
    // be set before the next dialog opens.
    BaseDialog::MainMenu() = menu;
    const auto below = [&menu](const BaseDialog* dialog) {
        // Sibling indices can be compared only under one parent, which is why the menu was added
        // to the section's own parent.
        return menu.SiblingIndex() < dialog->GetNode().SiblingIndex();
    };
    auto* screen = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Screen"));
    ASSERT_TRUE(screen);
    // Opening a screen moves the menu: it now lies over the section and under the screen.
    EXPECT_TRUE(below(screen));
    EXPECT_FALSE(below(section));

    // Its purchase pop-up dims the screen; the menu does not come up between the two.
    auto* popup = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Popup"), nullptr, mode::Sub);
    ASSERT_TRUE(popup && screen->GetNode().IsActive());
    EXPECT_TRUE(below(screen));
    EXPECT_FALSE(below(section));

    // A page that keeps the menu in front of it keeps it there, dimmed with it under a pop-up.
    popup->Close();
    screen->Close();
    Settle();
    auto* page = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Page"), nullptr, mode::Sub);
    ASSERT_TRUE(page);
    // Set before the alert opens, so the flag is in place when the order is worked out again.
    page->IsMainMenuBehind = true;
    auto* alert = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Alert"), nullptr, mode::Sub);
    ASSERT_TRUE(alert);
    EXPECT_FALSE(below(page));
    // From the back the order is page, menu, dim. With the menu at index n the dim is at n + 1, so
    // the menu is darkened together with its page.
    EXPECT_EQ(menu.SiblingIndex() + 1, Dim().SiblingIndex());
    // The slot is static and would otherwise still refer to this test's node after the test.
    BaseDialog::MainMenu() = {};
}

TEST_F(UiDialogsTest, EscapeClosesTopPopUpButNotSection) {
    Dialogs::ShowDialog<SectionLike>(TemplateOf<SectionLike>("Section"));
    auto* popup = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Popup"), nullptr, mode::Sub);
    Settle();
    // Raising the event calls its listeners directly, so the result can be read without a frame in
    // between.
    Input::KeyPressed()(Key::Escape);
    EXPECT_EQ(popup->Activity, DialogActivity::Closed);
    Settle();
    EXPECT_EQ(Dialogs::OpenCount(), 1u);
    Input::KeyPressed()(Key::Escape);
    // No Settle is needed here: had the section closed, the count would already be 0.
    EXPECT_EQ(Dialogs::OpenCount(), 1u);
}

TEST_F(UiDialogsTest, EscapeWaitsWhileADialogComesInOrGoesOut) {
    Dialogs::ShowDialog<SectionLike>(TemplateOf<SectionLike>("Section"));
    auto* lower = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Lower"), nullptr, mode::Sub);
    Settle();
    auto* upper = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Upper"), nullptr, mode::Sub);
    // A single frame starts the show clip without letting it finish; the assertion after it makes
    // sure that the test really is inside the clip.
    Frame();
    ASSERT_TRUE(BaseDialog::IsAnyClipPlaying());
    Input::KeyPressed()(Key::Escape);
    EXPECT_EQ(upper->Activity, DialogActivity::Normal) << "closed while coming in";
    Settle();
    ASSERT_FALSE(BaseDialog::IsAnyClipPlaying());
    Input::KeyPressed()(Key::Escape);
    EXPECT_EQ(upper->Activity, DialogActivity::Closed);
    // While the upper one goes out, a second back must not take the one below with it.
    Input::KeyPressed()(Key::Escape);
    // Closing has already taken the upper dialog off the stack, so the lower one is on top by now.
    // The hide clip still playing is what holds the second Escape back.
    EXPECT_NE(lower->Activity, DialogActivity::Closed);
    Settle();
    Input::KeyPressed()(Key::Escape);
    EXPECT_EQ(lower->Activity, DialogActivity::Closed);
}

TEST_F(UiDialogsTest, MainDialogReplacesEverythingBelowAndSingleIsRefused) {
    Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Plain"), nullptr, mode::Sub);
    // The last argument asks for a single instance. One dialog of this type is open, so the call
    // returns null and the count stays at 1.
    EXPECT_EQ(Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Plain"), nullptr, 0, true), nullptr);
    EXPECT_EQ(Dialogs::OpenCount(), 1u);
    for (int i = 0; i < 2; ++i)
        Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Plain"), nullptr, mode::Sub);
    // Three dialogs of the type are open by now, and a search that could mean any of them throws
    // instead of picking one.
    EXPECT_THROW(Dialogs::FindDialog<PlainDialog>(), std::exception);
    auto* section = Dialogs::ShowDialog<SectionLike>(TemplateOf<SectionLike>("Section"));
    // The three pop-ups leave the stack as soon as the section opens; their nodes follow later,
    // which is checked after Settle.
    ASSERT_EQ(Dialogs::OpenCount(), 1u);
    EXPECT_EQ(BaseDialog::List().back().Get(), section);
    Settle();
    EXPECT_EQ(Scene::Root().GetAllInChildren<PlainDialog>().size(), 0u);
}

TEST_F(UiDialogsTest, APopUpHandedOverToItsPageIsOutOfSightUntilThePageGoes) {
    Dialogs::ShowDialog<SectionLike>(TemplateOf<SectionLike>("Section"));
    auto* settings = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Settings"), nullptr, mode::Sub);
    Settle();
    auto* page = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Page"), nullptr, mode::Sub);
    // The page is still growing and does not cover the pop-up yet. Hiding the pop-up now would
    // leave a gap, so it stays active until the show clip ends.
    settings->HandOverTo(*page);
    EXPECT_TRUE(settings->GetNode().IsActive()) << "the page grows in over it";
    Settle();
    EXPECT_FALSE(settings->GetNode().IsActive()) << "its frame stood out around the page";
    // One pause over the whole handover: growing in and coming to rest must not pause it twice.
    EXPECT_EQ(settings->pauses, 1);

    // An alert over the page leaves it out of sight; only the page stands under the alert's dim.
    auto& alert = Dialogs::ShowAlert("Refused");
    Settle();
    // Opening an alert sorts out again which dialogs show. The handed over pop-up must not come
    // back only because its page is now a blocked one.
    EXPECT_FALSE(settings->GetNode().IsActive());
    EXPECT_TRUE(page->GetNode().IsActive());
    EXPECT_EQ(Dim().SiblingIndex() + 1, alert.GetNode().SiblingIndex());
    alert.Close();
    Settle();

    // Back in sight as the page fades out over it, and taking input once the page has gone.
    page->Close();
    // One frame into the page's hide clip: the pop-up is drawn again but stays blocked until that
    // clip ends.
    Frame();
    EXPECT_TRUE(settings->GetNode().IsActive());
    EXPECT_EQ(settings->Activity, DialogActivity::Blocked);
    Settle();
    EXPECT_EQ(settings->Activity, DialogActivity::Normal);
    EXPECT_EQ(Dim().SiblingIndex() + 1, settings->GetNode().SiblingIndex());
}

TEST_F(UiDialogsTest, WaitingDialogStaysHiddenAndACloseBeforeTheLoadWins) {
    auto* under = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Under"));
    auto* slow = Dialogs::ShowDialog<SlowDialog>(TemplateOf<SlowDialog>("Slow"));
    EXPECT_EQ(slow->Activity, DialogActivity::AssetsWait);
    EXPECT_FALSE(slow->GetNode().IsActive());
    // The lower dialog is blocked from the moment the slow one is opened, even though nothing is
    // drawn over it yet.
    EXPECT_EQ(under->Activity, DialogActivity::Blocked);
    slow->Close();
    // The load ends after the close. No frame has run, so the node still exists, and ending the
    // wait must not bring a closed dialog up.
    slow->SetBgLoading(false);
    EXPECT_EQ(slow->Activity, DialogActivity::Closed);
    Settle();
    EXPECT_EQ(under->Activity, DialogActivity::Normal);

    auto* later = Dialogs::ShowDialog<SlowDialog>(TemplateOf<SlowDialog>("Slow"));
    later->SetBgLoading(false);
    // Without a close, ending the wait shows the dialog within the same call.
    EXPECT_EQ(later->Activity, DialogActivity::Normal);
    EXPECT_TRUE(later->GetNode().IsActive());
}

TEST_F(UiDialogsTest, AlertButtonsCloseBeforeTheirHandlers) {
    std::vector<std::string> heard;
    // The handlers capture heard by reference, so it has to be declared before the alert and live
    // through the taps below.
    auto& alert = Dialogs::ShowYesNoAlert(
        "Leave the forge?",
        [&] {
            // Records the open count as the handler sees it. The alert has closed by then, so the
            // text reads 0, and an alert opened from here is not taken for the old one.
            heard.push_back(fmt::format("yes with {} open", Dialogs::OpenCount()));
            Dialogs::ShowAlert("Left.", [&] { heard.push_back("ok"); });
        },
        [&] { heard.push_back("no"); }, "Forge");
    Settle();
    EXPECT_EQ(alert.Title(), "Forge");
    EXPECT_FALSE(alert.CancelButton().IsActive());
    Tap(CenterOf(alert.YesButton().GetNode()));
    Settle();
    // The one open dialog is the alert that the handler opened; the first has left the stack.
    ASSERT_EQ(Dialogs::OpenCount(), 1u);
    auto* ok = Dialogs::FindDialog<game::OptionDialog>();
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->Text(), "Left.");
    Tap(CenterOf(ok->YesButton().GetNode()));
    Settle();
    // The missing "no" shows that a press on yes does not run the other handler.
    EXPECT_EQ(heard, (std::vector<std::string>{"yes with 0 open", "ok"}));

    auto& message = Dialogs::ShowMessage("Saved.", "");
    Settle();
    // This point lies near a corner, away from the message's panel: a message closes on a press
    // anywhere, with no button.
    Tap({40, 40});
    EXPECT_EQ(message.Activity, DialogActivity::Closed);
}

TEST_F(UiDialogsTest, ClosingReleasesListenersAndMediators) {
    // The test keeps its own share of the mediator, so it can still be read once the dialog has
    // been destroyed.
    auto mediator = std::make_shared<CountingMediator>();
    auto* dialog = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Plain"), mediator);
    EXPECT_EQ(mediator->shown, 1);
    EXPECT_EQ(Dialogs::FindMediator<CountingMediator>(), mediator);
    EXPECT_TRUE(Dialogs::ReShowMediator<CountingMediator>());
    mediator->Clicks();
    EXPECT_EQ(mediator->heard, 1);
    dialog->Close();
    // A closed dialog refuses new listeners by throwing, since nothing would remove them later.
    EXPECT_THROW(dialog->AddEvent(mediator->Clicks, std::function<void()>([] {})), std::exception);
    dialog->WeakClose(); // already closed: nothing, no report
    Settle();
    mediator->Clicks();
    // The event was raised twice but heard once, because the close took the listener off.
    EXPECT_EQ(mediator->heard, 1);
    EXPECT_EQ(mediator->removed, 1);
    EXPECT_EQ(mediator->Clicks.ListenerCount(), 0u);
    // The mediator outlives its dialog, so its pointer has to be cleared or it would dangle.
    EXPECT_EQ(mediator->Dialog(), nullptr);
}

TEST_F(UiDialogsTest, OpeningAndClosingAHundredTimesLeavesNothingBehind) {
    const auto cycle = [] {
        Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Plain"), std::make_shared<CountingMediator>());
        Dialogs::ShowAlert("Hello", nullptr);
        Dialogs::ShowMessage("Note", "");
        // Never finishes loading, so each cycle also closes a dialog that was still waiting.
        Dialogs::ShowDialog<SlowDialog>(TemplateOf<SlowDialog>("Slow"));
        Settle();
        Input::KeyPressed()(Key::Escape);
        Dialogs::CloseAllDialogs();
        Settle();
    };
    // The first cycle is not measured. It creates and loads what is kept for later use, so the
    // counts taken after it are the steady level.
    cycle();
    const int nodes = Scene::NodeCount();
    const std::size_t tasks = vm::detail::TaskCore::SuspendedCount();
    const std::size_t bgListeners = Dialogs::BgClicked().ListenerCount();
    const std::size_t keyListeners = Input::KeyPressed().ListenerCount();
    const std::size_t assets = Catalogue::LoadedCount();
    // A hundred cycles turn a small leak into a clear one: a single listener left behind each time
    // would put the count 100 above its base.
    for (int i = 0; i < 100; ++i)
        cycle();
    EXPECT_EQ(Scene::NodeCount(), nodes);
    EXPECT_EQ(vm::detail::TaskCore::SuspendedCount(), tasks);
    EXPECT_EQ(Dialogs::BgClicked().ListenerCount(), bgListeners);
    EXPECT_EQ(Input::KeyPressed().ListenerCount(), keyListeners);
    EXPECT_EQ(Catalogue::LoadedCount(), assets);
    EXPECT_EQ(Dialogs::OpenCount(), 0u);
}

TEST_F(UiDialogsTest, AlertOverDialogLooksFinished) {
    Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Plain"));
    Dialogs::ShowYesNoAlert("The forge fire will go out. Leave anyway?", nullptr, nullptr, "Leave the forge", 1);
    Settle();
    const Bitmap picture = Renderer::Capture({540, 960});
    // Written to the temporary folder for a person to look at; the test itself checks only one
    // pixel.
    picture.SavePng(Path(testing::TempDir()) / "vellmoor_ui_alert.png");
    // The dim darkens the corner far from any panel.
    const Color corner = picture.Pixel(5, 5);
    // The sum of three channels below 0.9 means an average below 0.3 in each.
    EXPECT_LT(corner.r + corner.g + corner.b, 0.9f);
}

/// Two numbered buttons in a row; their numbers reach the dialog above them.
class VarianceDialog : public BaseDialog {
public:
    Element Build() {
        return DialogFrame(
            "Choose", {},
            {Row({Button<game::UIButton>("bt_left").Bind(left), Button<game::UIButton>("bt_right").Bind(right)})});
    }
    Ref<game::UIButton> left, right;
};

TEST_F(UiDialogsTest, ButtonNumbersReachTheDialogUntilItCloses) {
    auto* dialog = Dialogs::ShowDialog<VarianceDialog>(TemplateOf<VarianceDialog>("Choose"));
    dialog->left->Variance = 3;
    dialog->left->StringData = "crystal";
    dialog->right->Variance = 4;
    dialog->right->IntData = 7;
    std::vector<std::string> heard;
    // The payload is a string for the left button and an int for the right. The type is checked
    // first because any_cast to the wrong type throws.
    dialog->VarianceHandler = [&](int variance, const std::any& data) {
        heard.push_back(data.type() == typeid(std::string)
                            ? fmt::format("{} {}", variance, std::any_cast<std::string>(data))
                            : fmt::format("{} {}", variance, std::any_cast<int>(data)));
    };
    Settle();
    Tap(CenterOf(dialog->left->GetNode()));
    Tap(CenterOf(dialog->right->GetNode()));
    dialog->right->SetInteractable(false);
    // A button that is not interactable reports nothing, so the list below ends after two entries.
    Tap(CenterOf(dialog->right->GetNode()));
    EXPECT_EQ(heard, (std::vector<std::string>{"3 crystal", "4 7"}));
    // Copied out because the dialog and its own Ref are destroyed during Settle.
    Ref<game::UIButton> left = dialog->left;
    dialog->Close();
    Tap(CenterOf(left->GetNode())); // a closing dialog takes no taps
    EXPECT_EQ(heard.size(), 2u);
    Settle();
    EXPECT_FALSE(left);
}

/// Rewards shown one by one.
class RewardQueue : public game::QueuedBaseDialog<std::string> {
public:
    Element Build() { return DialogFrame("Reward", {}, {Literal("").Bind(text), Button("bt_ok").Bind(CloseButtons)}); }
    // The label is set first because the move afterwards may leave data empty. The base call must
    // stay, as it is what takes the item into the queue's own handling.
    void Assign(std::string data) override {
        text->SetText(data);
        QueuedBaseDialog::Assign(std::move(data));
    }
    Ref<TextLabel> text;
};

TEST_F(UiDialogsTest, QueuedItemsShowOneByOneAndTheLastPressCloses) {
    auto* dialog = Dialogs::ShowDialog<RewardQueue>(TemplateOf<RewardQueue>("Reward"), nullptr, mode::Sub);
    dialog->Assign("Gold");
    // The first item was assigned and is on show; these three wait behind it in the order they
    // were added.
    for (const char* item : {"Crystals", "Hammer", "Scroll"})
        dialog->AddDataToQueue(item);
    Settle();
    std::vector<std::string> seen{dialog->text->GetText()};
    for (int press = 0; press < 3; ++press) {
        // There is no Settle between presses: the next item replaces the text in the same dialog,
        // with no clip in the way.
        Tap(CenterOf(dialog->CloseButtons[0]->GetNode()));
        seen.push_back(dialog->text->GetText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Gold", "Crystals", "Hammer", "Scroll"}));
    EXPECT_EQ(Dialogs::OpenCount(), 1u);
    // The three presses before this showed Crystals, Hammer and Scroll. The fourth finds nothing
    // waiting and closes the dialog.
    Tap(CenterOf(dialog->CloseButtons[0]->GetNode()));
    EXPECT_EQ(Dialogs::OpenCount(), 0u);
    // A new item while it closes finds no open queue and opens a dialog of its own.
    EXPECT_EQ(Dialogs::FindDialog<RewardQueue>(), nullptr);
}

TEST_F(UiDialogsTest, EscapeLeavesOnlyTheShownPageOfAQueue) {
    auto* dialog = Dialogs::ShowDialog<RewardQueue>(TemplateOf<RewardQueue>("Reward"), nullptr, mode::Sub);
    dialog->Assign("Refunds");
    dialog->AddDataToQueue("Shards");
    Settle();
    Input::KeyPressed()(Key::Escape);
    Settle();
    // Escape acts like a press on the button: with an item waiting it moves on to that item
    // instead of closing.
    EXPECT_EQ(dialog->text->GetText(), "Shards");
    EXPECT_EQ(Dialogs::OpenCount(), 1u);
    Input::KeyPressed()(Key::Escape);
    Settle();
    EXPECT_EQ(Dialogs::OpenCount(), 0u);
}

// Takes its Main mode from SectionDialog, unlike SectionLike, which sets the flag itself.
class CastleDialog : public game::SectionDialog {
public:
    Element Build() { return Box({Literal("Castle")}).Name("Castle"); }
};

TEST_F(UiDialogsTest, ASectionShowsItsObjectsOnlyWhileItIsDrawn) {
    Node& world = Area().AddChild("CastleWorld");
    auto* castle = Dialogs::ShowDialog<CastleDialog>(TemplateOf<CastleDialog>("Castle"));
    // The world node lies outside the dialog's own node, so it does not follow the dialog's
    // visibility by itself; this call links the two.
    castle->SetSection(world);
    EXPECT_TRUE(castle->HasMode(mode::Main));
    EXPECT_TRUE(world.IsActive());
    // A full dialog on top keeps a section drawn; a pop-up too.
    Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Full"));
    EXPECT_TRUE(castle->GetNode().IsActive());
    EXPECT_TRUE(world.IsActive());
    castle->SetVisible(false);
    EXPECT_FALSE(world.IsActive());
    castle->SetVisible(true);
    Dialogs::CloseAllDialogs();
    Settle();
    // Closing switches the world off but does not destroy it, so it can still be read here.
    EXPECT_FALSE(world.IsActive());
}

/// A dialog with no show clip, no dim and an animated part.
class StillDialog : public BaseDialog {
public:
    Element Build() {
        return Box({Box().Name("Part").Size(100), Tappable(Solid(Color::White())).Name("Pick").Size(200).Bind(pick)})
            .Name("Still");
    }
    void OnCreated() override {
        // The base runs first so that nothing in it can overwrite the settings below.
        BaseDialog::OnCreated();
        IsNoBg = true;
        m_ShowClip = nullptr;
        Node& part = *GetNode().Find("Part");
        // The states are named ShowState and HideState because the dialog looks for those names
        // when it shows or hides a part. Both run on to End, which marks the clip as played out.
        m_ChildAnimators.emplace_back(part.Add<Animator>(AnimationSet{
            {.name = "Idle", .loops = true, .reports = false},
            {.name = std::string(ShowState), .length = 0.2f, .reports = false, .next = std::string(AnimationClip::End)},
            {.name = std::string(HideState), .length = 0.3f, .reports = false, .next = std::string(AnimationClip::End)},
        }));
    }
    Ref<PushButton> pick;
};

TEST_F(UiDialogsTest, NoPressReachesADialogOrWhatIsBehindItWhileItsClipsPlay) {
    Node& behind = ui::Tappable(Solid(Color::White()).Stretch()).Name("Behind").Instantiate(*Dialogs::Root()).GetNode();
    // First among its siblings means behind the dialogs, so a press reaches it only if nothing in
    // front takes it.
    behind.SetAsFirstSibling();
    const Vec2 corner{40, 40};
    const auto blockers = [] {
        int shown = 0;
        // Adds 1 for each blocker that is active along with all its parents; inactive ones do not
        // stop presses and are left out.
        Scene::Root().Visit([&](Node& node) { shown += node.Name() == "DialogBlocker" && node.IsActiveInHierarchy(); });
        return shown;
    };
    const auto reached = [](Vec2 point) {
        const Hit hit = Input::Raycast(point);
        return hit.node ? hit.node->FullName() : std::string("nothing");
    };
    // Undimmed, so that a press that got past the closing dialog would reach the button behind it.
    auto* dialog = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Plain"), nullptr, mode::Sub | mode::NoBg);
    ASSERT_TRUE(dialog);
    Frame();
    // Makes sure that the tap below falls inside the show clip; otherwise the test would pass or
    // fail for the wrong reason.
    ASSERT_TRUE(dialog->IsOnShowAnimRunning());
    EXPECT_EQ(blockers(), 1);
    Tap(CenterOf(dialog->CloseBt->GetNode()));
    EXPECT_NE(dialog->Activity, DialogActivity::Closed) << "the close button took a press while the dialog came in";

    Settle();
    EXPECT_FALSE(dialog->IsOnShowAnimRunning());
    EXPECT_EQ(blockers(), 0);
    Tap(CenterOf(dialog->CloseBt->GetNode()));
    EXPECT_EQ(dialog->Activity, DialogActivity::Closed);
    Frame();
    // Going out, neither the dialog nor what is behind it takes a press.
    EXPECT_EQ(blockers(), 1);
    // FullName includes more than the node's own name, so only its end is compared.
    EXPECT_THAT(reached(corner), testing::EndsWith("DialogBlocker"));
    Settle();
    EXPECT_EQ(blockers(), 0);
    EXPECT_EQ(reached(corner), behind.FullName());
}

TEST_F(UiDialogsTest, ADialogGrowingInIsReadAtTheSizeItComesToRestAt) {
    auto* dialog = Dialogs::ShowDialog<PlainDialog>(TemplateOf<PlainDialog>("Plain"), nullptr, mode::Sub);
    ASSERT_TRUE(dialog);
    Frame();
    ASSERT_TRUE(dialog->IsOnShowAnimRunning());
    // The dialog must still be visibly smaller than at rest, or the two font sizes would agree
    // without proving anything.
    ASSERT_LT(dialog->GetNode().LocalScale().y, 0.99f);
    const Node* node = dialog->GetNode().Find("Text");
    ASSERT_TRUE(node);
    const TextLabel& text = *node->Get<TextLabel>();
    // Measured in the middle of the clip and kept, to be compared with the same measure once the
    // dialog is at rest.
    const std::optional<float> growing = script::ScreenFontSize(text);
    Settle();
    ASSERT_FALSE(dialog->IsOnShowAnimRunning());
    ASSERT_TRUE(growing);
    EXPECT_NEAR(*growing, *script::ScreenFontSize(text), 0.01f);
}

TEST_F(UiDialogsTest, ADialogWithoutAShowClipFinishesNothingAndItsPartsHideOnceTheirClipHasPlayed) {
    auto* dialog = Dialogs::ShowDialog<StillDialog>(TemplateOf<StillDialog>("Still"));
    int finished = 0;
    dialog->ShowAnimFinished.Add([&] { ++finished; });
    Settle();
    // With no clip there is no end to report, so the listener is never called.
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(dialog->IsOnShowAnimRunning());
    EXPECT_TRUE(dialog->HasMode(mode::NoBg));
    EXPECT_FALSE(Dim().IsActive()) << "a dialog that takes no dim got one";

    Node& part = *dialog->GetNode().Find("Part");
    dialog->SetActive(part, false, true);
    // The hide clip lasts 0.3, so after 0.15 it is half played and the part must still be there.
    Frame(0.15);
    EXPECT_TRUE(part.IsActive()) << "the part went before its hide had played";
    // Twenty steps of 0.05 add up to 1, well past what is left of the clip.
    for (int i = 0; i < 20; ++i)
        Frame(0.05);
    EXPECT_FALSE(part.IsActive());
    dialog->SetActive(part, true, true);
    // Showing works the other way round from hiding: the part becomes active at once and then
    // plays its clip.
    EXPECT_TRUE(part.IsActive());
    EXPECT_TRUE(dialog->m_ChildAnimators[0]->CurrentState().IsName(BaseDialog::ShowState));
    // Without playAnim a part simply goes.
    dialog->SetActive(part, false, false);
    EXPECT_FALSE(part.IsActive());

    // Bound arguments reach the handler as they were when bound, and go with the dialog.
    std::vector<std::pair<int, std::string>> picks;
    // The types are spelled out because "gold" is a char array and the handler takes a
    // std::string.
    dialog->AddEvent<int, std::string>(
        *dialog->pick, [&](int n, std::string what) { picks.emplace_back(n, std::move(what)); }, 7, "gold");
    Tap(CenterOf(dialog->pick->GetNode()));
    EXPECT_EQ(picks, (std::vector<std::pair<int, std::string>>{{7, "gold"}}));
    dialog->Close();
    Settle();
    EXPECT_EQ(Dialogs::OpenCount(), 0u);
}

// Adds nothing to GridCell; it exists to be a type of its own that the dialog can tell from a
// plain cell.
struct RowCell : game::GridCell {};

// Records what reaches the typed handlers, so the test can see what the base made of the untyped
// cells it was given.
class RowsDialog : public game::GridBaseDialog<RowCell> {
public:
    Element Build() { return Box().Name("Rows"); }
    int GetItemCount() override { return 3; }
    void OnCreateCellT(RowCell* cell) override { created.push_back(cell); }
    void OnDestroyCellT(RowCell* cell) override { destroyed.push_back(cell); }
    void SetCellT(RowCell* cell, int index) override { set.emplace_back(cell, index); }
    std::vector<RowCell*> created, destroyed;
    std::vector<std::pair<RowCell*, int>> set;
};

TEST_F(UiDialogsTest, AGridDialogTakesItsOwnCellsAndGetsNoneForAnotherKind) {
    auto* dialog = Dialogs::ShowDialog<RowsDialog>(TemplateOf<RowsDialog>("Rows"));
    Node& cells = Area().AddChild("Cells");
    RowCell& row = cells.AddChild("Row").Add<RowCell>();
    game::GridCell& plain = cells.AddChild("Plain").Add<game::GridCell>();
    // Calls go through the interface, as they would from a grid, so the conversion to RowCell in
    // the base is part of the test.
    game::IGridDataSource& source = *dialog;
    source.OnCreateCell(row);
    source.OnCreateCell(plain);
    source.SetCell(row, 2);
    source.OnDestroyCell(plain);
    // The plain cell is not a RowCell, so the typed handler still runs but gets null. A handler
    // must therefore check its cell before using it.
    EXPECT_EQ(dialog->created, (std::vector<RowCell*>{&row, nullptr}));
    EXPECT_EQ(dialog->set, (std::vector<std::pair<RowCell*, int>>{{&row, 2}}));
    EXPECT_EQ(dialog->destroyed, (std::vector<RowCell*>{nullptr}));
}

} // namespace
} // namespace vm::test
