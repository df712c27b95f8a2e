/*
 * Builds nodes from element descriptions and checks what comes out: the parts handed back, their
 * places and their reaction to taps. A description is a plain value, and nodes exist only once
 * Build or a prefab instantiates it. During that step Bind fills the given Ref, so a Ref is read
 * after Build and not before. Positions have y pointing up, with min at the bottom left.
 */
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;

/// A view that describes itself and wires its parts when created.
class CounterView : public Component {
public:
    explicit CounterView(int start) : count(start) {}

    // Binds the two members as a side effect of being built, which is what lets OnCreated use
    // them.
    Element Build() { return Column({Literal("", theme::Number).Bind(_label), Button("bt_more").Bind(_more)}); }

    int count;
    std::vector<std::string> order;

protected:
    // Runs after the parts from Build are bound, so they can be used here without a wait. The
    // order list records whether that held.
    void OnCreated() override {
        order.push_back(_label && _more ? "created with parts" : "created without parts");
        // The listener is added under this view, and the count goes up before it is shown.
        _more->Clicked.Add(this, [this] { Show(++count); });
        Show(count);
    }

private:
    void Show(int value) { _label->SetText(std::to_string(value)); }

    Ref<TextLabel> _label;
    Ref<PushButton> _more;
};

class UiBuilderTest : public UiTest {};

TEST_F(UiBuilderTest, AViewBuildsItselfAndFindsItsPartsBound) {
    Ref<CounterView> view;
    Build(View<CounterView>(5).Bind(view));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->order, std::vector<std::string>{"created with parts"});
    // The view was given no name, so its node carries the name of its class.
    EXPECT_EQ(view->GetNode().Name(), "CounterView");
    // A button's node is named after its text key and can be found by it.
    const Node& button = *view->GetNode().Find("bt_more");
    Tap(CenterOf(button));
    EXPECT_EQ(view->count, 6);
    EXPECT_EQ(view->GetNode().GetInChildren<TextLabel>()->GetText(), "6");
}

TEST_F(UiBuilderTest, ADialogFrameHandsOutItsTitleAndCloseButtonAndTakesTheChildren) {
    Ref<PushButton> close;
    Ref<TextLabel> title;
    Ref<Node> line;
    // Bind fills the two Refs of the braces with parts that the frame makes itself. The child
    // given in the call comes before the one added afterwards.
    Node& dialog = Build(DialogFrame("dlg_title", {&close, &title}, {Literal("one")}).Add({Literal("two").Bind(line)}));
    ASSERT_TRUE(close && title);
    EXPECT_EQ(title->GetKey(), "dlg_title");
    // Children added later go to the body, after the first ones.
    const Node& body = *dialog.Find("Body");
    ASSERT_EQ(body.ChildCount(), 2);
    EXPECT_EQ(&body.Child(1), line.Get());
    // The veil behind the window takes the taps that miss it.
    EXPECT_EQ(Input::Raycast({5, 5}).node, dialog.Find("Veil"));
    // The close button lies over the veil, so a hit at its centre finds the button and not the
    // veil.
    EXPECT_EQ(Input::Raycast(CenterOf(close->GetNode())).node, &close->GetNode());
    EXPECT_TRUE(dialog.WorldRect().Contains(CenterOf(*line)));
    EXPECT_EQ(dialog.Size().x, theme::DialogWidth);
    // A height given from outside replaces the one the frame would take from its content, here
    // none.
    EXPECT_EQ(Build(DialogFrame("tall", {}, {}).Height(1400)).Size().y, 1400);
}

/// A dialog that is a view around the frame, as every game dialog is.
class FramedView : public Component {
public:
    // Sets no size of its own, so the view around it has to take over the frame's width and
    // height.
    Element Build() { return DialogFrame("dlg_title", {}, {Literal("one"), Literal("two")}); }
};

TEST_F(UiBuilderTest, AViewAroundADialogFrameKeepsTheFramesWidthAndHugsItsContent) {
    Ref<FramedView> view;
    Node& dialog = Build(View<FramedView>().Bind(view));
    const Rect screen = canvas->WorldRect();
    EXPECT_EQ(dialog.Size().x, theme::DialogWidth);
    EXPECT_GT(dialog.Size().y, 0);
    // Two lines of text need far less than half the screen. A view stretched over its parent would
    // fail here.
    EXPECT_LT(dialog.Size().y, screen.Size().y / 2);
    EXPECT_NEAR(dialog.WorldRect().Center().x, screen.Center().x, 0.5f);
    EXPECT_NEAR(dialog.WorldRect().Center().y, screen.Center().y, 0.5f);
    // What the element around the view says still holds, and only on its own axis.
    Node& narrow = Build(View<FramedView>().Width(600));
    EXPECT_EQ(narrow.Size().x, 600);
    // Giving the width leaves the height as the content makes it. In the next check it is the
    // other way round.
    EXPECT_EQ(narrow.Size().y, dialog.Size().y);
    EXPECT_EQ(Build(View<FramedView>().Height(1400)).Size(), Vec2(theme::DialogWidth, 1400));
}

TEST_F(UiBuilderTest, PlacesDocksAndHiddenPartsAreKept) {
    Ref<Node> top, corner, hidden, span;
    // The box is 1000 by 800, and its children place themselves by dock, anchor or span without
    // pushing each other aside.
    Node& box =
        Build(Box({Box().DockTop(10, 20).Height(100).Bind(top), Space(50).At(anchor::BottomRight, -5, 5).Bind(corner),
                   Box().Span({0.5f, 0}, {1, 0.5f}).Bind(span), Literal("later").Hidden().Bind(hidden)})
                  .Size(1000, 800));
    const Rect area = box.WorldRect();
    // Docked 10 below the top and 20 in from both sides. With a height of 100 it reaches from 10
    // to 110 below the top edge.
    EXPECT_EQ(top->WorldRect(), (Rect{{area.min.x + 20, area.max.y - 110}, {area.max.x - 20, area.max.y - 10}}));
    // The 50 by 50 corner is shifted by -5 and 5 from the bottom right, so its top lies 5 + 50 =
    // 55 above the bottom edge.
    EXPECT_EQ(corner->WorldRect().max, Vec2(area.max.x - 5, area.min.y + 55));
    // The span covers the right half and the lower half: from the centre 500 to the right and 400
    // down.
    EXPECT_EQ(span->WorldRect(), (Rect{area.Center() - Vec2(0, 400), area.Center() + Vec2(500, 0)}));
    EXPECT_FALSE(hidden->IsActive());
    // A part built hidden has its size already, so code can measure it before it is shown.
    EXPECT_GT(hidden->Size().x, 0);
}

TEST_F(UiBuilderTest, AnyElementCanBeTappedAndBarsFillTheirMainPart) {
    int taps = 0;
    Ref<Image> fill;
    std::vector<Ref<Node>> rows;
    // Bound to a vector, the three repeated labels are appended in turn, so rows[0] is the first
    // one. Any element can take OnClick, here a plain coloured tile.
    Build(Column({Solid(theme::Violet).Size(200, 100).Name("Tile").OnClick([&] { ++taps; }),
                  Bar(theme::Red, 0.25f).Bind(fill).Width(400),
                  Column(Repeat(3, [&](int i) { return Literal(std::to_string(i)).Bind(rows); }))}));
    Tap(CenterOf(*Scene::Find("Tile")));
    EXPECT_EQ(taps, 1);
    // Bind on a bar hands out the image that fills up and not the node around it.
    EXPECT_EQ(fill->GetNode().Name(), "Fill");
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.25f);
    EXPECT_EQ(fill->GetColor(), theme::Red);
    ASSERT_EQ(rows.size(), 3u);
    // Rows run downwards while y points up, so the bottom of the first lies above the top of the
    // third.
    EXPECT_GT(rows[0]->WorldRect().min.y, rows[2]->WorldRect().max.y);
}

TEST_F(UiBuilderTest, ADescriptionIsAValueThatBuildsAgain) {
    const Of<Image> card = Panel(theme::Card, {Literal("Card")}).Name("Card");
    const PrefabOf<Image> prefab = card.ToPrefab();
    Node& first = prefab.Instantiate(*canvas).GetNode();
    // The same card twice, once through the prefab and once described anew. Width(300) applies to
    // that one use, as card itself is const.
    Node& second = Build(Box({Embed(Prefab(prefab)), card.Width(300)}));
    EXPECT_EQ(first.Name(), "Card");
    ASSERT_EQ(second.ChildCount(), 2);
    EXPECT_EQ(second.Child(0).Name(), "Card");
    EXPECT_EQ(second.Child(1).Size().x, 300);
    EXPECT_NE(first.Size().x, 300);
}

} // namespace
} // namespace vm::test
