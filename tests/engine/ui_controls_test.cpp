/*
 * Drives the controls through pointer and key input and compares their state, their looks and what
 * their listeners heard. Each test binds the parts during Build, adds its listeners and then sends
 * input to points taken from the laid-out nodes. Typed text goes to the focused field, so a tap
 * comes before typing. Setters that end in WithoutNotify change the control and its looks but tell
 * no listener.
 */
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;

class UiControlsTest : public UiTest {};

TEST_F(UiControlsTest, AButtonShowsItsStateAndClicksOnlyWhileInteractable) {
    Ref<PushButton> button;
    Build(Button("bt_claim").Bind(button).At(anchor::Center));
    int clicks = 0;
    int anyClicks = 0;
    // Added under the button itself, and the same pointer takes the listener off again further
    // down.
    button->Clicked.Add(button.Get(), [&] { ++clicks; });
    // Belongs to no single button, so it goes on hearing clicks after the button's own listener is
    // removed.
    const Connection any = PushButton::AnyClicked().Subscribe([&](PushButton&) { ++anyClicks; });
    const Vec2 center = CenterOf(button->GetNode());
    // Read before the press, as the pressed button shrinks and must come back to exactly this
    // scale.
    const Vec3 rest = button->GetNode().LocalScale();

    Input::PointerDown(center);
    EXPECT_EQ(button->CurrentState(), SelectionState::Pressed);
    EXPECT_LT(button->GetNode().LocalScale().x, rest.x);
    Input::PointerUp(center);
    EXPECT_EQ(button->GetNode().LocalScale(), rest);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(anyClicks, 1);

    button->SetInteractable(false);
    EXPECT_EQ(button->CurrentState(), SelectionState::Disabled);
    EXPECT_EQ(button->GetNode().Get<Graphic>()->GetColor(), button->DisabledColor);
    const float dimmed = button->TitleLabel()->Alpha();
    EXPECT_LT(dimmed, 1);
    // A tap on the disabled button counts nowhere. The shared counter proves it at the end: it
    // stands at 2, one for the first click and one for the last.
    Tap(center);
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);
    EXPECT_EQ(button->TitleLabel()->Alpha(), 1);

    button->Clicked.Remove(button.Get());
    Tap(center);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(anyClicks, 2);
}

TEST_F(UiControlsTest, AnIconButtonFadesItsIconWhileDisabled) {
    Ref<PushButton> button;
    Build(IconButton(theme::art::ArrowLeft).Bind(button).At(anchor::Center));
    // The button's own background is an Image too, so the search starts at its child. The check
    // two lines on makes sure that it is not the background.
    const Image* icon = button->GetNode().Child(0).GetInChildren<Image>();
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon, button->GetNode().Get<Image>());
    button->SetInteractable(false);
    EXPECT_LT(icon->Alpha(), 0.6f);
    // Disabling twice must not fade it further, and enabling gives the whole icon back.
    button->SetInteractable(false);
    const float faded = icon->Alpha();
    button->SetInteractable(true);
    EXPECT_EQ(icon->Alpha(), 1);
    button->SetInteractable(false);
    // The earlier value was read after disabling twice and this one after disabling once. They are
    // equal because the fade starts from the whole icon and does not build up.
    EXPECT_EQ(icon->Alpha(), faded);
}

TEST_F(UiControlsTest, TogglesSlidersAndDropdownsChangeWithOrWithoutNotice) {
    Ref<Toggle> toggle;
    Ref<Slider> slider;
    Ref<Dropdown> dropdown;
    Build(Column({Checkbox("music").Bind(toggle), SliderBar(0, 10).Bind(slider).Width(600),
                  Select({"Easy", "Hard"}, "Choose").Bind(dropdown).Width(600)})
              .Width(800));
    // One list for three controls, so the final check covers the order as well as the values.
    std::vector<std::string> heard;
    toggle->ValueChanged.Add([&](bool on) { heard.push_back(on ? "on" : "off"); });
    slider->ValueChanged.Add([&](float value) { heard.push_back(fmt::format("{}", value)); });
    dropdown->ValueChanged.Add([&](int value) { heard.push_back(fmt::format("#{}", value)); });

    EXPECT_FALSE(toggle->Mark->IsActive());
    Tap(CenterOf(toggle->GetNode()));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(toggle->Mark->IsActive());
    // The mark follows at once, yet no "off" is heard.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->Mark->IsActive());

    slider->WholeNumbers = true;
    const Rect track = slider->GetNode().WorldRect();
    // 0.68 of a track from 0 to 10 is 6.8, which whole numbers round to 7.
    Tap({track.min.x + track.Width() * 0.68f, track.Center().y});
    EXPECT_EQ(slider->Value(), 7);
    // The fill follows the rounded value, 0.7, and not the place of the tap, 0.68.
    EXPECT_FLOAT_EQ(slider->Fill->AnchorMax().x, 0.7f);
    // Out of range, so it is held at the upper end, 10, and no listener hears it.
    slider->SetValueWithoutNotify(20);
    EXPECT_EQ(slider->Value(), 10);

    // Nothing is chosen until the player chooses: the placeholder shows.
    EXPECT_EQ(dropdown->Value(), -1);
    EXPECT_EQ(dropdown->Caption->GetText(), "Choose");
    Tap(CenterOf(dropdown->GetNode()));
    ASSERT_TRUE(dropdown->IsOpen());
    // The options are nodes named after their text, in a list of its own that is found from the
    // scene.
    Node* hard = Scene::Find("DropdownList/Options/Hard");
    ASSERT_TRUE(hard);
    Tap(CenterOf(*hard));
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->Value(), 1);
    EXPECT_EQ(dropdown->Caption->GetText(), "Hard");
    // A press beside the open list closes it and changes nothing.
    Tap(CenterOf(dropdown->GetNode()));
    Tap({5, 5});
    EXPECT_FALSE(dropdown->IsOpen());

    // Escape closes an open list before it can mean "back".
    int backs = 0;
    // Listens for any key, so it would count the Escape if the open list did not keep it to
    // itself.
    const Connection back = Input::KeyPressed().Subscribe([&](Key) { ++backs; });
    dropdown->Open();
    Input::KeyDown(Key::Escape);
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(backs, 0);

    // One entry for each change made by a tap. The silent setters and the list closed without a
    // choice have left nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"on", "7", "#1"}));
}

TEST_F(UiControlsTest, ATextFieldTakesTypingWithinItsLimits) {
    Ref<TextField> field;
    Build(TextInput("Name").Bind(field).Width(700));
    // The limit counts characters and not bytes: "Žofie-" has six characters but seven bytes in
    // UTF-8, and it fits.
    field->CharacterLimit = 6;
    std::vector<std::string> changes, ends;
    field->ValueChanged.Add([&](const std::string& text) { changes.push_back(text); });
    field->EditEnded.Add([&](const std::string& text) { ends.push_back(text); });
    EXPECT_TRUE(field->Placeholder->IsActive());

    // No field has the focus yet, so this goes nowhere.
    Input::TypeText("ignored");
    EXPECT_EQ(field->GetText(), "");
    Tap(CenterOf(field->GetNode()));
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(field->Caret->IsActive());
    Input::TypeText("Žofie-Anna");
    EXPECT_EQ(field->GetText(), "Žofie-");
    // Backspace makes room under the limit, and Home moves the caret to the front, so the next
    // character goes in before the Ž.
    Input::KeyDown(Key::Backspace);
    Input::KeyDown(Key::Home);
    Input::TypeText("<");
    EXPECT_EQ(field->GetText(), "<Žofie");
    // The label must show the bracket as a character and not take it for the start of a tag.
    EXPECT_EQ(field->Display->PlainText(), "<Žofie");
    // Enter ends the edit: the focus goes, and the end is told once with the final text.
    Input::KeyDown(Key::Enter);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"<Žofie"});

    field->SetTextWithoutNotify("Quiet");
    // The last change heard is still the typed one, as the new text was set silently.
    EXPECT_EQ(changes.back(), "<Žofie");
    field->IntegerOnly = true;
    field->SetText("");
    field->Focus();
    // The letter is dropped, and so is the second minus, since a minus fits only at the front.
    // "-12" is left.
    Input::TypeText("-1a2-");
    EXPECT_EQ(field->GetText(), "-12");
}

TEST_F(UiControlsTest, APressInATextFieldPutsTheCaretBetweenTheNearestCharacters) {
    Ref<TextField> field;
    Build(TextInput().Bind(field).Width(700));
    field->SetTextWithoutNotify("Wayfarer");
    TextLabel& display = *field->Display;
    const Vec2 afterThree = display.CaretPosition(3);
    EXPECT_LT(display.CaretPosition(0).x, afterThree.x);
    // A point slightly to the right of the caret's place still belongs to index 3, as the nearest
    // gap between characters counts.
    EXPECT_EQ(display.CaretIndex(afterThree + Vec2(2, 5)), 3u);
    // Typing goes in where the press put the caret.
    Tap(Vec2(display.GetNode().TransformPoint(Vec3(afterThree + Vec2(1, 10), 0))));
    Input::TypeText("-");
    EXPECT_EQ(field->GetText(), "Way-farer");
}

TEST_F(UiControlsTest, ALongTextStaysInsideItsFieldWithTheCaretInSight) {
    Ref<TextField> field;
    Build(TextInput().Bind(field).Width(400));
    TextLabel& display = *field->Display;
    // The label sits in a masked window and slides inside it, so what leaves the window is cut off
    // and not drawn over the field's edge.
    const Node& window = *display.GetNode().Parent();
    ASSERT_NE(window.Get<RectMask>(), nullptr);
    const Rect inside = window.WorldRect();
    // The x of the gap before a character, in the same space as the window's rectangle. The text's
    // length as index gives its end.
    const auto at = [&display](std::size_t index) {
        return Vec2(display.GetNode().TransformPoint(Vec3(display.CaretPosition(index), 0))).x;
    };
    const auto caretInSight = [&] {
        const float x = CenterOf(*field->Caret).x;
        return x >= inside.min.x && x <= inside.max.x;
    };
    constexpr std::string_view Code = "SPRINGFAIRGIFTCODE2027";

    // Typed: the end that is being typed stays in the window, the start slides out of it on the left.
    Tap(CenterOf(field->GetNode()));
    Input::TypeText(Code);
    EXPECT_TRUE(caretInSight());
    EXPECT_LT(at(0), inside.min.x);
    EXPECT_LE(at(Code.size()), inside.max.x);
    // Back to the start, and the start is in sight again.
    Input::KeyDown(Key::Home);
    EXPECT_TRUE(caretInSight());
    EXPECT_NEAR(at(0), inside.min.x, 1);
    // Shortened, the text comes back to the window's left edge.
    Input::KeyDown(Key::End);
    // Stops three short: of 22 characters, 19 are deleted and 3 stay, few enough to fit the
    // window.
    for (std::size_t i = 0; i + 3 < Code.size(); ++i)
        Input::KeyDown(Key::Backspace);
    EXPECT_NEAR(at(0), inside.min.x, 1);
    // Pasted from outside, it ends inside the field too.
    Input::SetFocus(nullptr);
    // The focus is gone by now, so the text has to slide to its end without a caret being moved by
    // keys.
    field->SetText(Code);
    EXPECT_LE(at(Code.size()), inside.max.x);
    EXPECT_LT(at(0), inside.min.x);
}

TEST_F(UiControlsTest, ACodeManyTimesWiderThanItsFieldIsStillDrawnUpToTheCaret) {
    Ref<TextField> field;
    Build(TextInput().Bind(field).Width(400));
    const Rect inside = field->Display->GetNode().Parent()->WorldRect();
    // The letters drawn inside the window, from the left edge of the first to the right edge of the last.
    const auto drawn = [&] {
        DrawList list;
        list.Collect();
        // The bounds start inside out. If no letter is found, left stays greater than right, and
        // the checks for left < right catch it.
        float left = std::numeric_limits<float>::max();
        float right = std::numeric_limits<float>::lowest();
        // Four vertices make one quad. The condition keeps the last step from reading past the
        // end.
        for (std::size_t i = 0; i + 3 < list.vertices.size(); i += 4) {
            // Quads without a positive edge value are not letters and would spoil the bounds.
            if (list.vertices[i].edge <= 0)
                continue;
            // Grown from the first corner over the other three, so the order of the corners does
            // not matter.
            Rect quad{list.vertices[i].position, list.vertices[i].position};
            for (std::size_t corner = 1; corner < 4; ++corner) {
                quad.min = glm::min(quad.min, list.vertices[i + corner].position);
                quad.max = glm::max(quad.max, list.vertices[i + corner].position);
            }
            // Letters that slid out of the window do not count, even if they are still in the
            // list.
            if (quad.Overlaps(inside)) {
                left = std::min(left, quad.min.x);
                right = std::max(right, quad.max.x);
            }
        }
        return std::pair{left, right};
    };
    // 71 characters, most of them wide, so the text is many times as wide as the field of 400.
    const std::string code = "WINTERGIFT-" + std::string(60, 'M');

    Tap(CenterOf(field->GetNode()));
    Input::TypeText(code);
    const float caret = CenterOf(*field->Caret).x;
    const auto [left, right] = drawn();
    ASSERT_LT(left, right) << "nothing but the caret is drawn";
    // The last letter must end near the caret. A text cut off after its first part would leave a
    // gap here.
    EXPECT_NEAR(right, caret, 30);
    EXPECT_LT(left, inside.min.x + 30);
    // Home brings the start back to the window's left edge, and it is drawn there.
    Input::KeyDown(Key::Home);
    const auto [start, end] = drawn();
    ASSERT_LT(start, end);
    EXPECT_NEAR(start, inside.min.x, 30);
    // After Home the letters must also fill the window to its right edge, not just begin at the
    // left.
    EXPECT_GT(end, inside.max.x - 30);
}

TEST_F(UiControlsTest, AGroupThatIsNotInteractableDisablesTheControlsInIt) {
    Ref<PushButton> button;
    Node& row = Build(Row({Button("bt_go").Bind(button)}));
    int clicks = 0;
    button->Clicked.Add([&] { ++clicks; });
    // Added to the row and not to the button: the button is blocked by its parent while its own
    // setting stays as it was.
    row.Add<CanvasGroup>().Interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    Tap(CenterOf(button->GetNode()));
    EXPECT_EQ(clicks, 0);
    // Opening the group is enough to let clicks through again, and nothing has to be set on the
    // button.
    row.Get<CanvasGroup>()->Interactable = true;
    Tap(CenterOf(button->GetNode()));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiControlsTest, TabsShowTheChosenOne) {
    Ref<TabBar> tabs;
    Build(Tabs({"tab_a", "tab_b", "tab_c"}).Bind(tabs));
    // No tab has this index, so a listener that was never called would show.
    int told = -1;
    tabs->ValueChanged.Add([&](int index) { told = index; });
    Tap(CenterOf(tabs->GetNode().Child(2)));
    EXPECT_EQ(told, 2);
    // Every tab checked here has its own "Chosen" node, and switching shows one and hides the
    // other.
    EXPECT_TRUE(tabs->GetNode().Child(2).Find("Chosen")->IsActive());
    EXPECT_FALSE(tabs->GetNode().Child(0).Find("Chosen")->IsActive());
}

} // namespace
} // namespace vm::test
