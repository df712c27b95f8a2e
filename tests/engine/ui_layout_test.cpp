/*
 * Builds small node trees on the fixture's canvas and checks the numbers that come out, from sizes
 * and world corners to sprite rectangles and draw batches. Layout tests read the nodes directly,
 * after Layout::Flush or Layout::Rebuild where a pass has to run first. Drawing tests call
 * DrawList::Collect and then read its vertices, clips and stencils. World y grows upwards, and
 * many expected numbers rest on a canvas that starts at 1080 by 1920.
 */
#include "engine/assets/catalogue.h"
#include "engine/ui/canvas.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;

class UiLayoutTest : public UiTest {};

TEST_F(UiLayoutTest, AnchorsPivotAndOffsetsGiveTheWorldCorners) {
    Node& panel = canvas->AddChild("Panel");
    // The anchors span 540 of the 1080 across, from x 270, and meet at one height, 960. The size
    // delta therefore adds to 540 across, giving 500, but is the whole height.
    panel.SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f});
    // The pivot is the top left corner, so the anchored position places that corner: 270 + 20
    // across and 960 - 10 up.
    panel.SetPivot({0, 1});
    panel.SetSizeDelta({-40, 300});
    panel.SetAnchoredPosition({20, -10});
    // Half the width less 40, 300 high, its top left 20 right of the anchor's left end and 10 below the middle.
    EXPECT_EQ(panel.Size(), Vec2(500, 300));
    // Corners run clockwise from the bottom left, so 1 is the top left and 3 the bottom right.
    const auto corners = panel.WorldCorners();
    EXPECT_EQ(Vec2(corners[1]), Vec2(290, 950));
    EXPECT_EQ(Vec2(corners[3]), Vec2(790, 650));
    // Measured from the lower anchor to the bottom left corner: 650 - 960 is -310.
    EXPECT_EQ(panel.OffsetMin(), Vec2(20, -310));

    // The anchors stay put, so the size delta has to change, from -40 to 60 on top of the 540
    // between them.
    panel.SetWidth(600);
    EXPECT_EQ(panel.AnchorMin(), Vec2(0.25f, 0.5f));
    EXPECT_EQ(panel.Size().x, 600);
    // The screen keeps 1080 units across whatever the window, and the canvas follows it.
    Screen::SetSize({720, 1600});
    // 1600 * 1080 / 720 is 2400. The anchors are still 540 apart across, so the panel keeps its
    // width.
    EXPECT_EQ(canvas->Size(), Vec2(1080, 2400));
    EXPECT_EQ(panel.Size().x, 600);
}

TEST_F(UiLayoutTest, TheSafeAreaKeepsItsBoxClearOfNotches) {
    Node& box = Build(SafeBox());
    Screen::SetSafeArea(Rect{{0, 100}, {1080, 1820}});
    EXPECT_NEAR(box.WorldRect().min.y, 100, 0.01f);
    EXPECT_NEAR(box.WorldRect().max.y, 1820, 0.01f);
    EXPECT_NEAR(box.WorldRect().Width(), 1080, 0.01f);
}

TEST_F(UiLayoutTest, RowsShareTheRoomByWeightAndSkipHiddenChildren) {
    Ref<Node> a, b, c, hidden;
    // The spacer weighs one and the box three. The hidden child takes neither its 500 nor a gap.
    Node& row = Build(Row({Space(100).Bind(a), Spacer().Bind(b), Box().FillWidth(3).Height(50).Bind(c),
                           Space(500).Hidden().Bind(hidden)})
                          .Gap(10)
                          .Width(1000));
    // The tallest visible child sets the height: the space's 100, not the box's 50 or the hidden
    // 500.
    EXPECT_EQ(row.Size().y, 100);
    EXPECT_FLOAT_EQ(a->Size().x, 100);
    // 1000 less 100 and two gaps leaves 880, shared one to three.
    EXPECT_FLOAT_EQ(b->Size().x, 220);
    EXPECT_FLOAT_EQ(c->Size().x, 660);
    EXPECT_FLOAT_EQ(c->WorldRect().max.x, row.WorldRect().max.x);

    // Showing a child takes effect at the latest by the end of the frame, or at once on demand.
    hidden->SetActive(true);
    // No frame has run since the child was shown, so the row is laid out here. The fixed children
    // now take 600 and three gaps 30, which leaves 370 and gives the spacer 92.5.
    Layout::Rebuild(row);
    EXPECT_FLOAT_EQ(b->Size().x, (1000 - 600 - 30) / 4.0f);
    EXPECT_GT(hidden->WorldRect().min.x, c->WorldRect().min.x);
}

TEST_F(UiLayoutTest, AColumnHugsItsContentAndLabelsWrapToItsWidth) {
    Ref<TextLabel> label;
    Node& column =
        Build(Column({Literal("A long line of text that has to wrap inside the column").Bind(label), Space(40)})
                  .Pad(10)
                  .Width(400));
    // A label's height depends on the width it is given, so the layout must have run before either
    // is read.
    Layout::Flush();
    EXPECT_FLOAT_EQ(label->GetNode().Size().x, 380);
    EXPECT_GT(label->GetNode().Size().y, 2 * theme::Body.size);
    // The last 20 is the padding of 10 above and below; the column adds theme::Gap between its two
    // children by default.
    EXPECT_NEAR(column.Size().y, label->GetNode().Size().y + 40 + theme::Gap + 20, 0.01f);
}

TEST_F(UiLayoutTest, AGridFillsRowsFromTheTopLeft) {
    std::vector<Ref<Node>> cells;
    // Zero columns lets the width decide: 3 * 100 + 2 * 20 is exactly 340, while four would need
    // 460. Five cells then make two rows.
    Node& grid = Build(Grid(0, {100, 80}, Repeat(5, [&](int) { return Box().Bind(cells); })).Width(340));
    // Three columns of 100 with gaps of 20 fit in 340.
    EXPECT_EQ(grid.Size().y, 80 * 2 + theme::Gap);
    EXPECT_EQ(cells[3]->WorldRect().min.x, cells[0]->WorldRect().min.x);
    EXPECT_EQ(cells[3]->WorldRect().max.y, cells[0]->WorldRect().min.y - theme::Gap);
    EXPECT_EQ(cells[2]->WorldRect().max.x, grid.WorldRect().max.x);
}

TEST_F(UiLayoutTest, NestedCanvasesDrawInTheirOwnOrder) {
    Node& front = canvas->AddChild("Front");
    // The order of 500 lifts this node above its later sibling, which would otherwise be drawn
    // over it.
    front.Add<Canvas>(500);
    front.Add<Image>().SetColor(Color::Rgb(0xFF0000));
    front.SetSize(Vec2(100));
    Node& back = canvas->AddChild("Back");
    back.Add<Image>().SetColor(Color::Rgb(0x00FF00));
    back.SetSize(Vec2(100));
    DrawList list;
    list.Collect();
    // Each image is a quad of four vertices, so 0 to 3 belong to the green one drawn first and 4
    // to 7 to the red one on top.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].color[1], 255);
    EXPECT_EQ(list.vertices[4].color[0], 255);
}

TEST_F(UiLayoutTest, MasksAndGroupsShapeWhatIsDrawn) {
    Node& masked = Build(Box({Solid(Color::White()).Size(400)}).Size(200).Clip());
    // The padding reads left, bottom, right, top. The box spans (440, 860) to (640, 1060), so the
    // clip becomes (450, 880) to (610, 1020).
    masked.Get<RectMask>()->Padding = {10, 20, 30, 40};
    masked.AddChild("Faded").Add<CanvasGroup>().Alpha = 0.5f;
    Node& faded = *masked.Find("Faded");
    faded.Add<Image>();
    faded.SetSize(Vec2(50));
    DrawList list;
    list.Collect();
    // Both images lie under the same clip and share one batch. The faded one is drawn last, so the
    // last vertex is its own, with an alpha of 0.5 * 255 rounded up to 128.
    ASSERT_EQ(list.batches.size(), 1u);
    ASSERT_TRUE(list.batches[0].clip);
    EXPECT_EQ(*list.batches[0].clip, (Rect{{450, 880}, {610, 1020}}));
    EXPECT_EQ(list.vertices.back().color[3], 128);

    // An inverted sprite mask shows its children only outside its shape.
    Node& hole = canvas->AddChild("Hole");
    hole.SetSize(Vec2(100));
    hole.Add<Image>();
    hole.Add<SpriteMask>(true);
    hole.AddChild("Shade").Add<Image>();
    hole.Find("Shade")->SetSize(Vec2(300));
    list.Collect();
    EXPECT_EQ(list.batches.back().stencil, Stencil::Outside);
    // The mask's own image must reach the stencil before the child is tested against it, so its
    // batch comes just before the child's.
    EXPECT_EQ(list.batches[list.batches.size() - 2].stencil, Stencil::Write);
}

TEST_F(UiLayoutTest, ImagesFitTheirSpritesAndFillPartly) {
    auto wide = std::make_shared<Sprite>("wide", Vec2(200, 100), Vec4(0), Vec2i(2, 1), nullptr);
    Node& node = canvas->AddChild("Image");
    node.SetSize({100, 100});
    Image& image = node.Add<Image>();
    image.SetSprite(wide);
    // Contain takes the smaller of the scales 100 / 200 and 100 / 100, so the sprite becomes 100
    // by 50. Cover takes the larger and overhangs at the sides.
    image.Fitting = Image::Fit::Contain;
    EXPECT_EQ(image.SpriteRect(), (Rect{{-50, -25}, {50, 25}}));
    image.Fitting = Image::Fit::Cover;
    EXPECT_EQ(image.SpriteRect(), (Rect{{-100, -50}, {100, 50}}));

    // A 50 by 50 sprite in a 100 by 80 rectangle, whose bottom left is at (-50, -40).
    image.SetSprite(std::make_shared<Sprite>("square", Vec2(50), Vec4(0), Vec2i(1), nullptr));
    node.SetSize({100, 80});
    // The scales here are 100 / 50 = 2 and 80 / 50 = 1.6, so Contain draws 80 square and Cover
    // 100. The alignment places the sprite in the spare room: (0, 1) is the top left and (1, 0)
    // the bottom right.
    const struct {
        Image::Fit fit;
        Vec2 alignment;
        Rect drawn;
    } fits[] = {
        {Image::Fit::Natural, Vec2(0.5f), Rect::FromSize({-25, -25}, Vec2(50))},
        {Image::Fit::Contain, Vec2(0.5f), Rect::FromSize({-40, -40}, Vec2(80))},
        {Image::Fit::Stretch, Vec2(0.5f), Rect::FromSize({-50, -40}, {100, 80})},
        {Image::Fit::Cover, Vec2(0.5f), Rect::FromSize({-50, -50}, Vec2(100))},
        {Image::Fit::Contain, Vec2(0, 1), Rect::FromSize({-50, -40}, Vec2(80))},
        {Image::Fit::Natural, Vec2(1, 0), Rect::FromSize({0, -40}, Vec2(50))},
    };
    for (const auto& each : fits) {
        image.Fitting = each.fit;
        image.Alignment = each.alignment;
        EXPECT_EQ(image.SpriteRect(), each.drawn) << static_cast<int>(each.fit);
    }
    image.Fitting = Image::Fit::Natural;
    image.Alignment = Vec2(0.5f);
    // Natural still shrinks a sprite that is larger than its node, here from 50 to 40, unless
    // NeverShrink lets it overhang.
    node.SetSize({40, 40});
    EXPECT_EQ(image.SpriteRect().Size(), Vec2(40));
    image.NeverShrink = true;
    EXPECT_EQ(image.SpriteRect().Size(), Vec2(50));

    node.SetSize({100, 100});
    // With no sprite the image is a plain quad, so a fill of a quarter shows directly as 25 of its
    // 100 across.
    image.SetSprite(nullptr);
    image.Fitting = Image::Fit::Stretch;
    image.SetFillAmount(0.25f);
    DrawList list;
    list.Collect();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(list.vertices[2].position.x - list.vertices[0].position.x, 25);
    image.FillOrigin = Image::FillFrom::Clockwise;
    image.SetFillAmount(0.5f);
    list.Collect();
    EXPECT_EQ(list.vertices.size(), 8u);
}

TEST_F(UiLayoutTest, AnImageTakesItsSpriteByAnAtlasKey) {
    auto sword = std::make_shared<Sprite>("sword", Vec2(64), Vec4(0), Vec2i(1), nullptr);
    Catalogue::Add<Sprite>("Icons/all.spriteatlas[sword]", [sword] { return sword; });
    Image& image = canvas->AddChild("Icon").Add<Image>();
    // The key resolves to the entry added above although it carries a leading "Assets/GameData/"
    // that the entry's key lacks.
    image.SetSpriteByKey("Assets/GameData/Icons/all.spriteatlas[sword]");
    EXPECT_EQ(image.GetSprite(), sword);
    image.SetNativeSize();
    EXPECT_EQ(image.GetNode().Size(), Vec2(64));
    // An unknown key throws and leaves the image with the sprite it had.
    EXPECT_ANY_THROW(image.SetSpriteByKey("Icons/all.spriteatlas[shield]"));
    EXPECT_EQ(image.GetSprite(), sword);
}

} // namespace
} // namespace vm::test
