/*
 * Checks the scrolling grid, which draws a long list with a few reused cells, and the short
 * notices that fly over the screen. The grid tests feed it from a counting data source and compare
 * its live cells, its whole cell list and the scene's node count. The notice tests first give
 * UIFactory its static roots, then step frame by frame through the pop, the rise and the fade.
 * They call Reset at the end so that the roots do not carry over.
 */
#include "engine/script/legibility.h"
#include "engine/script/overlap_check.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/ui/ui_factory.h"
#include "game/ui/ui_grid.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;
using game::GridCell;
using game::UIGrid;

/// Five hundred numbered items; it counts the cells that it was told of.
struct Numbers : game::IGridDataSource {
    int count = 500;
    int created = 0, destroyed = 0;
    // A log of the indices asked for, in order and never cleared, so an item found here was drawn
    // at some time, not necessarily now.
    std::vector<int> shown;
    int GetItemCount() override { return count; }
    void OnCreateCell(GridCell&) override { ++created; }
    void OnDestroyCell(GridCell&) override { ++destroyed; }
    void SetCell(GridCell& cell, int index) override {
        shown.push_back(index);
        // Labels count from 1: index 499 shows "500". The cell must have a TextLabel below it,
        // which the prefab in MakeGrid provides.
        cell.GetNode().GetInChildren<TextLabel>()->SetText(std::to_string(index + 1));
    }
};

class UiGridTest : public UiTest {
protected:
    // Builds a grid of four columns. Cells 240 high in a view of 1200 give 1200 / 240 = 5 rows in
    // sight. The caller still has to call Init with a data source.
    UIGrid& MakeGrid() {
        Ref<VirtualGrid> grid;
        Build(VirtualScroll({240, 240}, 4).Bind(grid).Size(1040, 1200));
        // Binding fills grid during Build, so it can be used only from here on.
        UIGrid& ui = grid->GetNode().Add<UIGrid>();
        ui.CellPrefab = BoxPanel(theme::Slot, {Literal("", theme::Number)}).ToPrefab();
        return ui;
    }
};

TEST_F(UiGridTest, FiveHundredItemsScrollWithOnlyVisibleCellsAlive) {
    UIGrid& grid = MakeGrid();
    Numbers numbers;
    // The grid goes on reading numbers after this call, so the source has to live until the cells
    // are cleared.
    grid.Init(numbers);
    const int live = grid.LiveCount();
    // Five rows fit, with a row either side at most.
    EXPECT_GT(live, 0);
    // Five rows in sight and one spare on either side make 7, so at most 28 of the 500 items have
    // a cell.
    EXPECT_LE(live, 4 * 7);
    auto& scroll = *grid.GetNode().Get<ScrollView>();
    // A little below the top, rows are needed on both sides of the view. Moving here first lets
    // the grid make those cells before the nodes are counted.
    scroll.SetNormalizedPosition({0, 0.9f});
    Frame();
    // From here on, scrolling reuses cells instead of making nodes.
    const int nodes = Scene::NodeCount();
    for (float at : {0.75f, 0.5f, 0.1f, 0.0f}) {
        scroll.SetNormalizedPosition({0, at});
        Frame();
        EXPECT_LE(grid.LiveCount(), 4 * 7);
    }
    // The last item is in sight at the bottom, drawn by a recycled cell.
    EXPECT_NE(std::ranges::find(numbers.shown, 499), numbers.shown.end());
    EXPECT_LE(Scene::NodeCount(), nodes);
    // A negative index would mean a cell that stands for no item.
    for (GridCell* cell : grid.ReadCellList())
        EXPECT_GE(cell->DataSourceIndex, 0);
    // The source is told of a cell when it is made and not when it is reused, so the two numbers
    // match after all the scrolling.
    EXPECT_EQ(numbers.created, static_cast<int>(grid.ReadCellList().size()));

    numbers.count = 3;
    // The grid does not watch the count; it takes up the change when it is told to sync.
    grid.Sync();
    Frame();
    EXPECT_EQ(grid.LiveCount(), 3);

    // Taken from the whole list and not from LiveCount, which is 3 now, because cells out of use
    // must be reported as destroyed too.
    const int made = static_cast<int>(grid.ReadCellList().size());
    grid.ClearCells();
    Frame();
    EXPECT_EQ(numbers.destroyed, made);
    EXPECT_TRUE(grid.ReadCellList().empty());
}

TEST_F(UiGridTest, FlyingTextRisesFadesAndGoes) {
    game::UIFactory::CanvasRoot() = Area();
    game::UIFactory::InfoUI() = Area();
    // Counted before any notice exists; the same number at the end shows that both notices removed
    // all their nodes.
    const int nodes = Scene::NodeCount();
    game::UIFactory::FlightText("+25", true);
    game::UIFactory::FlightError("Not enough gold");
    Frame();
    Node* text = Scene::Find("FlightText");
    ASSERT_TRUE(text);
    const float startY = text->LocalPosition().y;
    for (int i = 0; i < 60; ++i)
        Frame();
    // Looked up again by name, as the notice removes itself and an old pointer could dangle.
    ASSERT_TRUE(Scene::Find("FlightText"));
    EXPECT_GT(Scene::Find("FlightText")->LocalPosition().y, startY);
    // Together with the frames before, this makes 181, by which time both notices must have gone.
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_EQ(Scene::Find("FlightText"), nullptr);
    EXPECT_EQ(Scene::NodeCount(), nodes);
    game::UIFactory::Reset();
}

TEST_F(UiGridTest, ANoticeOnItsPlateStandsInFrontOfTheWordsItPassesOver) {
    game::UIFactory::CanvasRoot() = Area();
    game::UIFactory::InfoUI() = Area();
    // A line of the screen at its middle, where notices show.
    Build(Box({Literal("Blessings taken open the bonuses below", theme::Body).Name("Line")}).Stretch());
    Frame();
    // The screen has to be free of overlaps beforehand, so that any found later comes from the
    // notice.
    ASSERT_TRUE(script::FindOverlaps().overlaps.empty());
    game::UIFactory::FlightError("Choose a blessing first");
    for (int i = 0; i < 30; ++i)
        Frame();
    ASSERT_TRUE(Scene::Find("FlightText"));
    const script::OverlapRead read = script::FindOverlaps();
    // At least the line and the notice must have been read; without this, an empty list could mean
    // that the check had skipped one of them.
    EXPECT_GE(read.labels, 2);
    for (const script::Overlap& overlap : read.overlaps)
        ADD_FAILURE() << overlap.Describe();
    game::UIFactory::Reset();
}

TEST_F(UiGridTest, APoppingTextIsReadAtTheSizeThePopLeavesItAt) {
    game::UIFactory::CanvasRoot() = Area();
    game::UIFactory::InfoUI() = Area();
    game::UIFactory::FlightText("+25", true);
    Frame();
    Node* notice = Scene::Find("FlightText");
    ASSERT_TRUE(notice);
    // The notice is still well below full size here, so the size read next has to allow for the
    // pop.
    ASSERT_LT(notice->LocalScale().y, 0.9f);
    const std::optional<float> size = script::ScreenFontSize(*notice->GetInChildren<TextLabel>());
    ASSERT_TRUE(size);
    EXPECT_NEAR(*size, theme::Outlined.size, 0.5f);
    game::UIFactory::Reset();
}

TEST_F(UiGridTest, ANoticeStandsOnAPlateThatHoldsItsWordsAndFadesWithThem) {
    game::UIFactory::CanvasRoot() = Area();
    game::UIFactory::InfoUI() = Area();
    game::UIFactory::FlightError("Not enough gold");
    Frame();
    Node* notice = Scene::Find("FlightText");
    ASSERT_TRUE(notice);
    // The plate is what rises: the words sit inside it, with room on each side.
    ASSERT_TRUE(notice->Get<Image>());
    const TextLabel* words = notice->GetInChildren<TextLabel>();
    ASSERT_TRUE(words);
    EXPECT_EQ(words->GetText(), "Not enough gold");
    // Both rectangles are in world space, so they can be compared although one node lies inside
    // the other.
    const Rect plate = notice->WorldRect(), text = words->GetNode().WorldRect();
    EXPECT_LT(plate.min.x, text.min.x);
    EXPECT_GT(plate.max.x, text.max.x);
    EXPECT_LT(plate.min.y, text.min.y);
    EXPECT_GT(plate.max.y, text.max.y);
    // After 111 frames the notice is still there but fading; 60 more see it gone.
    for (int i = 0; i < 110; ++i)
        Frame();
    ASSERT_TRUE(Scene::Find("FlightText"));
    EXPECT_LT(notice->Get<CanvasGroup>()->Alpha, 0.9f);
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_FALSE(Scene::Find("FlightText"));

    // A number over a fighter or a point of the scene flies bare.
    game::UIFactory::FlightText("-12", {.customPosition = Vec3(0, -300, 0)});
    Frame();
    ASSERT_TRUE(Scene::Find("FlightText"));
    EXPECT_TRUE(Scene::Find("FlightText")->Get<TextLabel>());
    EXPECT_FALSE(Scene::Find("FlightText")->Get<Image>());
    game::UIFactory::Reset();
}

TEST_F(UiGridTest, ALongNoticeWrapsAndStaysOnTheScreenThroughItsPop) {
    game::UIFactory::CanvasRoot() = Area();
    game::UIFactory::InfoUI() = Area();
    game::UIFactory::FlightText("Reach level two of this hero to learn the next step of the track, and come back",
                                true);
    // Keeps the largest width over all frames, since the pop passes its peak somewhere between the
    // first and the last.
    float widest = 0;
    for (int i = 0; i < 30; ++i) {
        Frame();
        const Node* notice = Scene::Find("FlightText");
        ASSERT_TRUE(notice);
        const Rect plate = notice->WorldRect();
        widest = std::max(widest, plate.Width());
        // Checked in each frame, because a plate that fits at rest could still cross the edge at
        // the height of the pop.
        EXPECT_GE(plate.min.x, 0) << "frame " << i;
        EXPECT_LE(plate.max.x, Screen::ReferenceSize.x) << "frame " << i;
    }
    // It still pops in: at its height it is wider than at rest.
    const Node* notice = Scene::Find("FlightText");
    // The peak must be over 5% wider than the resting width: a plate of 800 at rest has to pass
    // 840.
    EXPECT_GT(widest, notice->WorldRect().Width() * 1.05f);
    EXPECT_GT(notice->GetInChildren<TextLabel>()->Lines().lines.size(), 1u);
    game::UIFactory::Reset();
}

TEST_F(UiGridTest, ALongTextOverTheSceneWrapsWithinTheScreen) {
    game::UIFactory::CanvasRoot() = Area();
    game::UIFactory::InfoUI() = Area();
    game::UIFactory::FlightText("Too far from here: step onto a cell that stands right next to the hero, then go on",
                                {.customPosition = Vec3(0, 0, 0)});
    Frame();
    const Node* text = Scene::Find("FlightText");
    ASSERT_TRUE(text);
    const Rect rect = text->WorldRect();
    EXPECT_GE(rect.min.x, 0);
    EXPECT_LE(rect.max.x, Screen::ReferenceSize.x);
    // More than one line and no overflow together show that the text was wrapped to fit, not cut
    // off or squeezed past its box.
    EXPECT_GT(text->Get<TextLabel>()->Lines().lines.size(), 1u);
    EXPECT_FALSE(text->Get<TextLabel>()->Overflows());
    game::UIFactory::Reset();
}

TEST_F(UiGridTest, HitAndRarityColours) {
    using game::UIFactory;
    EXPECT_EQ(UIFactory::GetTextColorByHitType(1), UIFactory::RedTextColor());
    EXPECT_EQ(UIFactory::GetTextColorByHitType(6), UIFactory::WhiteTextColor);
    // The second argument replaces the white that type 6 gets by default.
    EXPECT_EQ(UIFactory::GetTextColorByHitType(6, theme::Gold), theme::Gold);
    // Rarity 0 gives a fully transparent colour, so it draws nothing, while a value out of range
    // such as 4 throws.
    EXPECT_EQ(UIFactory::GetRarityColor(0).a, 0);
    EXPECT_THROW(UIFactory::GetRarityColor(4), std::exception);
}

} // namespace
} // namespace vm::test
