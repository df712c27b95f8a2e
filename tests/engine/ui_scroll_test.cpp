/*
 * Drives scroll views and virtual grids through the fixture's simulated drags and frames, then
 * compares positions, bounds and live cells with numbers worked out from the row sizes. A vertical
 * position of 1 is the top and 0 the bottom, while a horizontal one grows to the right. Movement
 * after a drag needs frames to play out, so the tests run the frame loop before they read where a
 * view came to rest. The grid tests check that cells are made for the part in sight and reused as
 * it moves.
 */
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;

class UiScrollTest : public UiTest {
protected:
    /// A view 600 high over a column of `rows` rows 100 high with no gaps.
    ScrollView& List(int rows) {
        // The canvas keeps what is built, so the view returned below outlives this local Ref.
        Ref<ScrollView> view;
        Build(Scroll(Column(Repeat(rows, [](int i) { return Box().Name(fmt::format("Row{}", i)).Height(100); })).Gap(0))
                  .Bind(view)
                  .Size(400, 600));
        return *view;
    }
};

TEST_F(UiScrollTest, NormalisedPositionsRunFromTheBottomLeftAndClamp) {
    // Twenty rows make 2000 of content in a view of 600, so 1400 is hidden and the positions 0 to
    // 1 spread over that.
    ScrollView& view = List(20);
    EXPECT_FLOAT_EQ(view.VerticalPosition(), 1);
    EXPECT_EQ(view.ContentBounds().max.y, view.ViewRect().max.y);

    view.SetVerticalPosition(0);
    EXPECT_EQ(view.ContentBounds().min.y, view.ViewRect().min.y);
    view.SetVerticalPosition(0.5f);
    // 1400 of the content is hidden: half of it is above the view.
    EXPECT_FLOAT_EQ(view.ContentBounds().max.y - view.ViewRect().max.y, 700);
    view.SetVerticalPosition(7);
    EXPECT_FLOAT_EQ(view.VerticalPosition(), 1);

    std::vector<float> heard;
    // Added only now, so the moves above are not heard. The change to 0.25 is reported once, and a
    // further frame without movement adds nothing.
    view.ValueChanged.Add([&](Vec2 position) { heard.push_back(position.y); });
    view.SetVerticalPosition(0.25f);
    Frame();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0], 0.25f, 1e-5f);
    Frame();
    EXPECT_EQ(heard.size(), 1u);

    // The thumb covers the share in sight, from where the view starts.
    ASSERT_TRUE(view.Thumb && view.Thumb->IsActive());
    EXPECT_NEAR(view.Thumb->AnchorMax().y - view.Thumb->AnchorMin().y, 600.0f / 2000, 1e-5f);
    // A quarter of the hidden 1400 lies below the view, so the thumb starts at 0.175 of the track
    // and, covering 0.3, ends at 0.475.
    EXPECT_NEAR(view.Thumb->AnchorMin().y, 0.25f * 1400 / 2000, 1e-5f);

    const Node& row = *view.Content->Find("Row15");
    // The row's middle is 1550 below the top. Centring it hides 1550 - 300 = 1250 above the view,
    // which is a position of about 0.107.
    EXPECT_NEAR(view.PositionOf(row).y, 1 - (1550.0f - 300) / 1400, 1e-4f);
}

TEST_F(UiScrollTest, ContentThatFitsStaysAtTheTop) {
    // Three rows fill only 300 of the 600, so there is nothing to scroll: the thumb hides, and
    // asking for the bottom leaves the content at the top.
    ScrollView& view = List(3);
    Frame();
    EXPECT_FALSE(view.Thumb->IsActive());
    view.SetVerticalPosition(0);
    EXPECT_EQ(view.ContentBounds().max.y, view.ViewRect().max.y);
    Drag(CenterOf(view.GetNode()), CenterOf(view.GetNode()) + Vec2(0, 200));
    // The drag may pull the content off its place, so it gets time to spring back before its top
    // is compared.
    Frame(1);
    EXPECT_NEAR(view.ContentBounds().max.y, view.ViewRect().max.y, 0.5f);
}

TEST_F(UiScrollTest, DraggingMovesTheContentWhichGlidesOnAndSpringsBack) {
    ScrollView& view = List(20);
    const Vec2 center = CenterOf(view.GetNode());
    Drag(center, center + Vec2(0, 240), 12);
    const float released = view.VerticalPosition();
    // Dragging up lowers the position. At least 200 of the 240 dragged must have reached the
    // content, out of the 1400 hidden.
    EXPECT_LT(released, 1 - 200.0f / 1400);
    Frame();
    Frame();
    EXPECT_LT(view.VerticalPosition(), released);
    // Long enough for the glide to die out, after which one more frame must not move the content
    // at all.
    FrameLoop::Run(4);
    const float rest = view.VerticalPosition();
    Frame();
    EXPECT_FLOAT_EQ(view.VerticalPosition(), rest);

    // Pulled past the top, it follows less than the pointer and comes back.
    view.SetVerticalPosition(1);
    Drag(center, center - Vec2(0, 300), 6);
    const float over = view.ViewRect().max.y - view.ContentBounds().max.y;
    EXPECT_GT(over, 20);
    EXPECT_LT(over, 300);
    FrameLoop::Run(2);
    EXPECT_NEAR(view.VerticalPosition(), 1, 1e-3f);

    // Without elasticity it stops at the end.
    view.Elastic = false;
    Drag(center, center - Vec2(0, 300), 6);
    EXPECT_FLOAT_EQ(view.VerticalPosition(), 1);
}

TEST_F(UiScrollTest, AVirtualGridKeepsOnlyTheCellsInSight) {
    Ref<VirtualGrid> grid;
    Build(VirtualScroll({180, 100}, 0).Bind(grid).Size(400, 600));
    std::vector<int> filled;
    // The fill callback notes each index it is given and names the cell after it, so a reused cell
    // that was not filled again would show its old name.
    grid->Init(
        Prefab("Cell", [](Node& node) { node.Add<Image>(); }),
        [&](Node& cell, int index) {
            filled.push_back(index);
            cell.SetName(fmt::format("Cell{}", index));
        },
        1000);
    // Zero asks for as many as fit: 2 * 180 and a gap of 20 take 380 of the 400, and a third would
    // not fit.
    EXPECT_EQ(grid->AcrossCount(), 2);
    // Six rows fit, and one more below: seven rows of two.
    const auto live = grid->LiveCells();
    ASSERT_EQ(live.size(), 14u);
    EXPECT_EQ(live.front().first, 0);
    ASSERT_TRUE(grid->CellAt(3));
    EXPECT_EQ(grid->CellAt(3)->WorldRect().max.y, grid->CellAt(2)->WorldRect().max.y);
    // The content is sized for all 1000 items although few cells exist: 500 rows of 100 and a gap
    // of 20 each, less the gap after the last.
    EXPECT_FLOAT_EQ(grid->GetNode().Get<ScrollView>()->Content->Size().y, 500 * 120 - 20);

    grid->ScrollTo(501);
    ASSERT_TRUE(grid->CellAt(501));
    EXPECT_FALSE(grid->CellAt(0));
    EXPECT_LE(grid->LiveCells().size(), 16u);
    EXPECT_EQ(grid->CellAt(501)->Name(), "Cell501");
    // Counts every cell made so far, in use or spare. The jump to row 250 must reuse cells, not
    // add one for each row passed.
    const int made = grid->GetNode().Get<ScrollView>()->Content->ChildCount();
    EXPECT_LE(made, 30);

    // Cleared so that only what Sync fills is seen. With four items left, exactly those are filled
    // again, in order, although the view stood at item 501.
    filled.clear();
    grid->Sync(4);
    EXPECT_EQ(grid->LiveCells().size(), 4u);
    EXPECT_EQ(filled, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(UiScrollTest, ADragAcrossAnInnerViewMovesTheOuterOne) {
    Ref<ScrollView> outer, inner;
    Build(Scroll(Column({ScrollSideways(Row(Repeat(10, [](int) { return Space(200); })).Gap(0))
                             .Bind(inner)
                             .Height(200)
                             .Name("Strip"),
                         Column(Repeat(20, [](int) { return Space(100); })).Gap(0)})
                     .Gap(0))
              .Bind(outer)
              .Size(600, 800));
    const Vec2 onStrip = CenterOf(inner->GetNode());
    Drag(onStrip, onStrip - Vec2(300, 0), 6);
    EXPECT_GT(inner->HorizontalPosition(), 0);
    EXPECT_FLOAT_EQ(outer->VerticalPosition(), 1);
    // Ends the glide left by the first drag, which would otherwise shift the strip during the
    // second and spoil the comparison.
    inner->StopMovement();
    const float sideways = inner->HorizontalPosition();
    // This starts on the strip too, but runs along the outer view's axis, so the outer view must
    // take it and the strip stay where it was.
    Drag(onStrip, onStrip + Vec2(0, 300), 6);
    EXPECT_LT(outer->VerticalPosition(), 1);
    EXPECT_FLOAT_EQ(inner->HorizontalPosition(), sideways);
}

TEST_F(UiScrollTest, AVirtualGridRunsSidewaysToo) {
    Ref<VirtualGrid> grid;
    Build(VirtualScroll({100, 180}, 0, Horizontal).Bind(grid).Size(600, 400));
    // The fill callback may be null, which leaves the cells as the prefab makes them.
    grid->Init(Prefab("Cell", [](Node& node) { node.Add<Image>(); }), nullptr, 100);
    // Across now means down the height: 2 * 180 and a gap of 20 take 380 of the 400.
    EXPECT_EQ(grid->AcrossCount(), 2);
    // Cells fill a column from the top before the next column starts.
    ASSERT_TRUE(grid->CellAt(1) && grid->CellAt(2));
    EXPECT_EQ(grid->CellAt(1)->WorldRect().min.x, grid->CellAt(0)->WorldRect().min.x);
    EXPECT_GT(grid->CellAt(2)->WorldRect().min.x, grid->CellAt(0)->WorldRect().max.x);
    EXPECT_LE(grid->LiveCells().size(), 14u);
    grid->ScrollTo(99);
    EXPECT_TRUE(grid->CellAt(99));
    // The last item stands in the last column, so bringing it into sight takes the view to its
    // right end.
    EXPECT_FLOAT_EQ(grid->GetNode().Get<ScrollView>()->HorizontalPosition(), 1);
}

} // namespace
} // namespace vm::test
