/*
 * Exercises small interface components one at a time: input blockers, an expanding button, a level
 * bar, a sorting menu, rotating tips, a frozen camera picture and a sprite that faces the camera.
 * Tests build a node, wire the component's public fields by hand and drive it with simulated taps
 * and frames of a chosen length. Checks read the visible state as well as the events raised, and
 * several repeat a call or destroy a node in use to pin down what the component remembers.
 */
#include "base/frame_loop.h"
#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/camera_views.h"
#include "game/ui/widgets/pointer_handlers.h"
#include "game/ui/widgets/screen_blocker.h"
#include "game/ui/widgets/service_buttons.h"
#include "game/ui/widgets/sorting_menu.h"
#include "kit/lang.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace game;

class WidgetServiceTest : public UiTest {
protected:
    // The canvas root set through UIFactory is shared state; without this reset it would still
    // name a finished test's canvas in the next test.
    ~WidgetServiceTest() override { UIFactory::Reset(); }
};

TEST_F(WidgetServiceTest, TheScreenBlockerLiftsOneCanvasAndPutsItBack) {
    Node& panel = canvas->AddChild("Panel");
    auto& lifted = panel.Add<Canvas>(5);
    // The two canvases differ in both fields, false with 5 here and true with 7 below, so a
    // restore that handled just one field or a fixed value would show.
    lifted.OverrideSorting = false;
    auto& blocker = *Build(ScreenBlocker::Template()).Get<ScreenBlocker>();
    int presses = 0;
    blocker.Show([&] { ++presses; }, &lifted);
    EXPECT_TRUE(blocker.IsShown());
    EXPECT_TRUE(blocker.m_Canvas->OverrideSorting);
    EXPECT_EQ(blocker.m_Canvas->SortingOrder, ScreenBlocker::sortingOrder);
    EXPECT_TRUE(lifted.OverrideSorting);
    EXPECT_EQ(lifted.SortingOrder, 31001);

    // Shown again over another canvas, the first is put back as it was.
    Node& other = canvas->AddChild("Other");
    auto& second = other.Add<Canvas>(7);
    // Showing again must restore the first canvas before lifting the next, since no Hide comes
    // between the two calls.
    blocker.Show([&] { ++presses; }, &second);
    EXPECT_FALSE(lifted.OverrideSorting);
    EXPECT_EQ(lifted.SortingOrder, 5);
    EXPECT_EQ(second.SortingOrder, 31001);

    Tap(CenterOf(blocker.GetNode()));
    // A press runs the action but leaves the blocker up; closing it is left to the caller.
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(blocker.IsShown());
    blocker.Hide();
    EXPECT_FALSE(blocker.IsShown());
    EXPECT_EQ(second.SortingOrder, 7);
    EXPECT_TRUE(second.OverrideSorting);

    // A lifted canvas that vanished: the press hides the blocker instead of running the action.
    blocker.Show([&] { ++presses; }, &lifted);
    // The blocker still refers to this panel's canvas, so the press below has to notice that it is
    // gone. The count stays at 1 because the action is skipped.
    panel.Destroy();
    Frame();
    Tap(CenterOf(blocker.GetNode()));
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(blocker.IsShown());
}

TEST_F(WidgetServiceTest, TheBlockImageStaysWhileAnyLiveRequesterHoldsIt) {
    Node& node = canvas->AddChild("Blocker");
    Node& image = node.AddChild("Image");
    auto& blocker = node.Add<SimpleUIBlocker>();
    blocker.m_BlockImage = &image;
    Node& first = canvas->AddChild("First");
    Node& second = canvas->AddChild("Second");
    blocker.TryActivate(first);
    // A second request from the same node adds nothing: the single TryDeactivate below is enough
    // to release it.
    blocker.TryActivate(first);
    EXPECT_TRUE(image.IsActive());
    blocker.TryDeactivate(first);
    EXPECT_FALSE(image.IsActive());
    blocker.TryActivate(second);
    second.Destroy();
    Frame();
    // The second requester died without letting go. Switching the node off and on makes the
    // blocker look at its holders again, and a dead one must not keep the image up.
    node.SetActive(false);
    node.SetActive(true);
    EXPECT_FALSE(blocker.IsShowBlock());
    EXPECT_FALSE(image.IsActive());
}

TEST_F(WidgetServiceTest, AnExpandingButtonTellsAShortPressFromALongOne) {
    Node& node = Build(ui::Solid(ui::theme::Violet)
                           .Size(300)
                           .Hittable()
                           .With<PointerLongPressHandler>()
                           .With<ExpandingButton>()
                           .Do([](ExpandingButton& expanding) {
                               // Both lookups depend on the order of the chain: the handler and
                               // the image must already be on the node when this runs.
                               expanding.m_LongPressHandler = expanding.GetNode().Get<PointerLongPressHandler>();
                               expanding.m_TargetGraphic = expanding.GetNode().Get<Image>();
                           }));
    auto& button = *node.Get<ExpandingButton>();
    std::vector<std::string> events;
    button.SimpleClicked.Add([&](ExpandingButton&) { events.push_back("simple"); });
    button.LongClicked.Add([&](ExpandingButton&) { events.push_back("long"); });
    const Vec2 at = CenterOf(node);

    Input::PointerDown(at);
    EXPECT_FLOAT_EQ(node.LocalScale().x, 0.95f);
    // Half a second counts as a short press and the 1.2 seconds further down as a long one, so the
    // threshold lies between them.
    Frame(0.5);
    Input::PointerUp(at);
    EXPECT_EQ(node.LocalScale(), Vec3(1));
    Input::PointerDown(at);
    Frame(0.6);
    Frame(0.6);
    // The long press takes effect while the pointer is still down, and the button returns to full
    // size then. The release that follows must not add a "simple" event.
    EXPECT_EQ(node.LocalScale(), Vec3(1));
    Input::PointerUp(at);
    EXPECT_EQ(events, (std::vector<std::string>{"simple", "long"}));

    button.interactable(false);
    EXPECT_EQ(button.m_TargetGraphic->GetColor(), button.m_NotInteractableColor);
    Input::PointerDown(at);
    EXPECT_EQ(node.LocalScale(), Vec3(1));
    // This is long enough for a long press, so the unchanged event count covers both kinds of
    // click on a shut button.
    Frame(1.2);
    Input::PointerUp(at);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(WidgetServiceTest, AShutExpandingButtonFadesItsTitleAndGetsItBackWhenItOpens) {
    Node& node = Build(
        ui::BoxPanel(ui::theme::Secondary, {ui::Label("bt_ok", ui::theme::ButtonText)})
            .Size(300, 100)
            .Hittable()
            .With<ExpandingButton>()
            .Do([](ExpandingButton& expanding) { expanding.m_TargetGraphic = expanding.GetNode().Get<Image>(); }));
    auto& button = *node.Get<ExpandingButton>();
    const TextLabel& title = *node.GetInChildren<TextLabel>();
    button.interactable(false);
    // The title's alpha is checked apart from the graphic's colour, because tinting the background
    // alone would leave the text at full strength.
    EXPECT_LT(title.Alpha(), 1.0f) << "a shut button read as one to press";
    EXPECT_EQ(button.m_TargetGraphic->GetColor(), button.m_NotInteractableColor);
    button.interactable(true);
    EXPECT_FLOAT_EQ(title.Alpha(), 1.0f);
    EXPECT_EQ(button.m_TargetGraphic->GetColor(), button.m_InteractableColor);
}

TEST_F(WidgetServiceTest, TheHeroLevelBarSetsItsMaskFromTheProgress) {
    Node& node = Build(ui::Box({ui::Label(ui::theme::Number).Name("Level"), ui::Bar().Name("Exp")}).Size(400, 60));
    // Halving the x scale shows that the mask padding is measured in the canvas root's units: an
    // empty bar must be padded by half of its local width, not by all of it.
    node.SetLocalScale(Vec3(0.5f, 1, 1));
    UIFactory::CanvasRoot() = canvas;
    auto& bar = node.Add<HeroLevelProgressbar>();
    bar.m_LevelValueText = node.Find("Level")->Get<TextLabel>();
    Node& exp = *node.Find("Exp");
    bar.m_ExpMask = &exp.GetOrAdd<RectMask>();
    const float width = exp.Width();
    // Progress above 1 counts as full, so the right padding is 0 instead of negative. The last
    // argument is the duration, and 0 applies the change at once.
    bar.Refresh(1.3f, 7, 0);
    EXPECT_EQ(bar.m_LevelValueText->GetText(), "7");
    EXPECT_FLOAT_EQ(bar.m_ExpMask->Padding.right, 0);
    bar.Refresh(0, 7, 0);
    EXPECT_FLOAT_EQ(bar.m_ExpMask->Padding.right, 0.5f * width);
    EXPECT_FALSE(bar.IsUpdating());

    // Over one second the padding shrinks from half the width to 0; the check after 0.5 seconds
    // must find it strictly between the two.
    bar.Refresh(1, 8, 1);
    EXPECT_TRUE(bar.IsUpdating());
    Frame(0.5);
    EXPECT_GT(bar.m_ExpMask->Padding.right, 0);
    EXPECT_LT(bar.m_ExpMask->Padding.right, 0.5f * width);
    // Brings the total to 1.1 seconds, past the end of the animation.
    Frame(0.6);
    Frame();
    EXPECT_FLOAT_EQ(bar.m_ExpMask->Padding.right, 0);
    EXPECT_FALSE(bar.IsUpdating());
}

TEST_F(WidgetServiceTest, TheSortingMenuListsTheOtherOrdersWhileOpen) {
    Lang::Reset();
    auto& menu = *Build(SortingMenuPanel::Template(3)).Get<SortingMenuPanel>();
    std::vector<std::string> titles, picks;
    menu.TitleItemClicked.Add([&](SortingMenuItem& item) { titles.push_back(item.SortingType()); });
    menu.DropDownItemClicked.Add([&](SortingMenuItem& item) { picks.push_back(item.SortingType()); });
    const std::vector<std::string> keys{"sort_k1", "sort_k2", "sort_k3"};
    // The chosen order goes first and the others follow in the order of the keys: k2, then k1 and
    // k3. The final argument opens the menu.
    menu.Assign(keys, "sort_k2", true);
    const auto& items = menu.SortingMenuItems();
    EXPECT_TRUE(menu.m_BlockImage->IsActive());
    EXPECT_EQ(items[0]->SortingType(), "sort_k2");
    EXPECT_TRUE(items[0]->IsSelected());
    EXPECT_EQ(items[0]->m_Text->uiStyle, items[0]->m_ActiveTextStyle);
    EXPECT_EQ(items[1]->SortingType(), "sort_k1");
    EXPECT_EQ(items[2]->SortingType(), "sort_k3");
    EXPECT_FALSE(items[1]->IsSelected());
    EXPECT_EQ(items[1]->m_Text->uiStyle, items[1]->m_InactiveTextStyle);
    // Both sides go through the same lookup, so the check does not depend on the language loaded.
    EXPECT_EQ(items[1]->m_Text->GetText(), Lang::GetString("sort_k1"));
    // The spare item stays hidden.
    EXPECT_FALSE(items[3]->IsActive());

    // Items must have their final places before CenterOf is used to aim the taps.
    Layout::Flush();
    Tap(CenterOf(items[2]->GetNode()));
    EXPECT_EQ(picks, std::vector<std::string>{"sort_k3"});
    // The menu is still open after the pick, and its first item reports through the title event
    // rather than the drop-down one.
    Tap(CenterOf(items[0]->GetNode()));
    EXPECT_EQ(titles, std::vector<std::string>{"sort_k2"});

    // A press beside the menu closes it and raises neither event.
    Tap({50, 50});
    EXPECT_FALSE(menu.SelectionMode());
    EXPECT_FALSE(menu.m_BlockImage->IsActive());
    EXPECT_FALSE(items[1]->IsActive());
    // Closing hides the alternatives but keeps the first item, which shows the current order.
    EXPECT_TRUE(items[0]->IsActive());
    EXPECT_EQ(picks.size(), 1u);
    EXPECT_EQ(titles.size(), 1u);
}

TEST_F(WidgetServiceTest, TipsNeverRepeatOneOfTheLastFewAndStopWhileHidden) {
    Node& node = Build(ui::Label(ui::theme::Body).Size(800, 100));
    // The node stays off until keys and label are set, because activation shows the first tip and
    // needs both.
    node.SetActive(false);
    auto& tips = node.Add<HintsPanel>();
    tips.m_Keys = {"tip_1", "tip_2", "tip_3"};
    tips.m_Text = node.Get<TextLabel>();
    node.SetActive(true);
    std::vector<std::string> shown{tips.PreviousKeys().back()};
    for (int i = 0; i < 12; ++i) {
        // 31 frames of 0.1 make 3.1 seconds, enough for the tip to change. With three keys and the
        // last two excluded, one candidate remains at each change.
        for (int frame = 0; frame < 31; ++frame)
            Frame(0.1);
        shown.push_back(tips.PreviousKeys().back());
    }
    // Starts at 2 because the checks look two entries back.
    for (std::size_t i = 2; i < shown.size(); ++i) {
        EXPECT_NE(shown[i], shown[i - 1]);
        EXPECT_NE(shown[i], shown[i - 2]);
    }
    // Hidden mid-wait, the text stays; shown again, a new tip comes at once.
    Frame(1);
    node.SetActive(false);
    const std::string text = tips.m_Text->GetText();
    const std::string last = tips.PreviousKeys().back();
    // Five seconds is longer than the wait between tips, so an unchanged text proves that the
    // timer stands still while hidden.
    Frame(5);
    EXPECT_EQ(tips.m_Text->GetText(), text);
    node.SetActive(true);
    EXPECT_NE(tips.PreviousKeys().back(), last);

    // With no exclusion any tip may follow itself.
    tips.m_KeyExclusionDepth = 0;
    bool repeated = false;
    // The choice is random, so up to 60 changes are allowed for a repeat. If three tips are
    // equally likely, missing one every time has a chance of (2/3)^60, practically nil.
    for (int i = 0; i < 60 && !repeated; ++i) {
        const std::string before = tips.m_Text->GetText();
        Frame(3.1);
        repeated = tips.m_Text->GetText() == before;
    }
    EXPECT_TRUE(repeated);
}

TEST_F(WidgetServiceTest, TheFrozenFrameIsATenthOfTheScreenAndTakenOnce) {
    // Fractions are dropped: 1285 / 10 = 128.5 becomes 128 and 725 / 10 = 72.5 becomes 72.
    EXPECT_EQ(FixedCameraFrameView::PictureSize({1285, 725}, 10), Vec2i(128, 72));
    EXPECT_EQ(FixedCameraFrameView::PictureSize({1920, 1080}, 10), Vec2i(192, 108));
    Node& node = Build(ui::Box().Stretch());
    auto& frame = node.Add<FixedCameraFrameView>();
    frame.m_RawImage = &node.Add<RawImage>();
    Node& eye = Node::Create("Camera");
    eye.Add<Camera>();
    frame.Hide(true);
    frame.TryShow();
    frame.TryShow();
    EXPECT_EQ(frame.Renders(), 1);
    // Hide(false) keeps the picture, so the next TryShow reuses it and the render count stays at
    // 1. Hide(true) discards it and forces a new render.
    frame.Hide(false);
    frame.TryShow();
    EXPECT_EQ(frame.Renders(), 1);
    frame.Hide(true);
    EXPECT_FALSE(frame.HasPicture());
    frame.TryShow();
    EXPECT_EQ(frame.Renders(), 2);

    RawImage& sample = UIObjectSampler::CreateRawImage(*canvas, 100.7f, 50.2f);
    EXPECT_EQ(UIObjectSampler::SampleSize(sample), Vec2i(100, 50));
    EXPECT_EQ(sample.GetNode().Name(), "RawImage");
}

TEST_F(WidgetServiceTest, AFlatSpriteTiltsToFaceTheMainCamera) {
    Node& eye = Node::Create("Camera");
    eye.Add<Camera>();
    eye.SetPosition({0, 10, -10});
    Node& sprite = Node::Create("Sprite");
    sprite.SetPosition({3, 0, 0});
    sprite.SetActive(false);
    auto& art = sprite.Add<Art2DComponent>();
    // The mirrored x scale is applied when the component is added, even though the node is
    // inactive.
    EXPECT_FLOAT_EQ(sprite.LocalScale().x, -1);
    int updates = 0;
    // Subscribing before activation matters: the first rotation happens on SetActive and would
    // otherwise be missed.
    art.RotationUpdated.Add([&] { ++updates; });
    sprite.SetActive(true);
    EXPECT_EQ(updates, 1);
    const auto facing = [&](Vec3 camera) {
        // The camera's x is replaced by the sprite's own 3, so the target lies in the sprite's
        // vertical plane. For the camera at (0, 10, -10) the direction is (0, 10, -10) normalised,
        // and a dot product of 1 means the sprite faces it exactly.
        return glm::dot(sprite.Forward(), glm::normalize(Vec3(3, camera.y, camera.z) - sprite.Position()));
    };
    EXPECT_NEAR(facing(eye.Position()), 1, 1e-4);
    // It only tilts: its x axis stays put.
    EXPECT_NEAR(std::abs(sprite.Forward().x), 0, 1e-4);
    Frame();
    // The camera has not moved, so this frame must not raise the event again.
    EXPECT_EQ(updates, 1);
    eye.SetPosition({0, 4, -12});
    Frame();
    EXPECT_EQ(updates, 2);
    // The same check with the direction (0, 4, -12) shows that the tilt was worked out anew from
    // the moved camera.
    EXPECT_NEAR(facing(eye.Position()), 1, 1e-4);
}

} // namespace
} // namespace vm::test
