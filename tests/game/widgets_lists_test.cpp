/*
 * Checks the scrolling grids and lists that keep cells alive just for the items in sight,
 * comparing live counts, positions and bindings with plain arithmetic on 200-unit cells and
 * 20-unit gaps. A test gets a data source and a grid from the fixture, binds them with Init, moves
 * the fixture's current scroll view and lets a frame pass before it looks at the result. The
 * source logs each binding, which is how the tests tell a reused cell from a new one and a kept
 * binding from a repeated one.
 */
#include "engine/ui/canvas.h"
#include "game/ui/ui_grid.h"
#include "game/ui/widgets/pooled_scroll_rect.h"
#include "game/ui/widgets/ui_list.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;
using namespace game;

/// Numbered items; it writes down which cell showed which item.
struct Numbers : IGridDataSource {
    int count = 500;
    int created = 0, destroyed = 0;
    // Entries stay in call order, and a reused cell appears once per binding, so the order in
    // which cells are handed out can be read from here.
    std::vector<std::pair<GridCell*, int>> filled;
    int GetItemCount() override { return count; }
    void OnCreateCell(GridCell&) override { ++created; }
    void OnDestroyCell(GridCell&) override { ++destroyed; }
    void SetCell(GridCell& cell, int index) override {
        filled.emplace_back(&cell, index);
        // The text counts from 1 while the index counts from 0: item 499 reads "500".
        cell.GetNode().GetInChildren<TextLabel>()->SetText(std::to_string(index + 1));
    }
};

constexpr float Cell = 200;
constexpr int Gap = 20;
// Distance between the starts of neighbouring cells, 220. A run of n cells is n * Step - Gap long,
// since no gap follows the last one.
constexpr float Step = Cell + Gap;

class WidgetListsTest : public UiTest {
protected:
    /// The grids go before the sources that they were bound to.
    ~WidgetListsTest() override { Scene::Reset(); }
    // The reference stays valid when a later call adds another source, because a deque does not
    // move its elements on emplace_back. A vector could, and a grid bound earlier would then point
    // at freed memory.
    Numbers& Source(int count = 500) {
        sources.emplace_back();
        sources.back().count = count;
        return sources.back();
    }

    /// A 1000 by 1200 view over cells of 200 with gaps of 20.
    UIGrid& MakeGrid(UIGridMode mode, int gridSize, Vec2 viewSize = {1000, 1200}) {
        const bool sideways = HasMode(mode, UIGridMode::HORIZONTAL);
        Node& node = Build((sideways ? ScrollSideways(Box()) : Scroll(Box())).Size(viewSize));
        // Each call replaces the current view, so ViewWorld and the scroll calls in the tests
        // refer to the grid made last.
        view = node.Get<ScrollView>();
        UIGrid& grid = node.Add<UIGrid>();
        // The prefab carries an empty label because Numbers::SetCell looks for one among the
        // cell's children.
        grid.CellPrefab = BoxPanel(theme::Slot, {Literal("", theme::Number)}).Size(Cell).ToPrefab();
        grid.Mode = mode;
        grid.m_GridSize = gridSize;
        grid.m_VerticalSpacing = Gap;
        grid.m_HorizontalSpacing = Gap;
        return grid;
    }
    /// Items whose cell lies strictly inside the view's span along the scrolling direction, by arithmetic.
    static int ExpectedLive(float offset, float viewLength, int lines, int across, int count) {
        int live = 0;
        for (int line = 0; line < lines; ++line)
            if (line * Step < offset + viewLength && line * Step + Cell > offset)
                live += std::min(across, count - line * across);
        return live;
    }
    Rect ViewWorld() const { return view->GetNode().WorldRect(); }

    ScrollView* view = nullptr;
    std::deque<Numbers> sources;
};

TEST_F(WidgetListsTest, FiveHundredItemsScrollWithOnlyTheCellsInSightAliveInEveryMode) {
    for (const UIGridMode mode : {UIGridMode::None, UIGridMode::CENTER, UIGridMode::REWARD, UIGridMode::HORIZONTAL,
                                  UIGridMode::HORIZONTAL | UIGridMode::CENTER | UIGridMode::REWARD}) {
        Scene::Reset();
        // Resetting the scene destroyed the previous mode's canvas and grid, so this mode starts
        // with an empty pool and its own node count.
        canvas = &Node::Create("Canvas");
        canvas->Add<Canvas>();
        const bool sideways = HasMode(mode, UIGridMode::HORIZONTAL);
        UIGrid& grid = MakeGrid(mode, 4);
        Numbers& numbers = Source();
        grid.Init(numbers, 0, false, 1.0f, 0.0f);
        // 500 items at 4 per line. The content is then 125 * 220 - 20 = 27480 long.
        const int lines = 125;
        const Axis axis = sideways ? Horizontal : Vertical;
        const float viewLength = ViewWorld().Size()[axis];
        const float hidden = grid.ContentSize()[axis] - viewLength;
        ASSERT_FLOAT_EQ(grid.ContentSize()[axis], lines * Step - Gap) << static_cast<int>(mode);
        int nodes = 0;
        for (const float at : {0.0f, 0.013f, 0.25f, 0.5f, 0.77f, 1.0f, 0.3f}) {
            // From the start of the list, whichever way it scrolls.
            if (sideways)
                view->SetHorizontalPosition(at);
            else
                view->SetVerticalPosition(1 - at);
            Frame();
            const int expected = ExpectedLive(at * hidden, viewLength, lines, 4, 500);
            EXPECT_EQ(grid.LiveCount(), expected) << static_cast<int>(mode) << " at " << at;
            for (GridCell* cell : grid.ReadCellList()) {
                // A negative DataSourceIndex marks a free cell: it stays in the list, inactive,
                // until another item needs it.
                EXPECT_EQ(cell->GetNode().IsActive(), cell->DataSourceIndex >= 0);
                if (cell->DataSourceIndex >= 0)
                    EXPECT_TRUE(cell->GetNode().WorldRect().Overlaps(ViewWorld())) << cell->DataSourceIndex;
            }
            // The exact float comparison holds because the loop list contains the same literal.
            // The fullest position, 0.013, has already passed, so the node count taken here must
            // last for the rest of the loop.
            if (at == 0.25f)
                nodes = Scene::NodeCount();
        }
        // Scrolling reuses cells: no node was made after the first pass down the list.
        EXPECT_EQ(Scene::NodeCount(), nodes);
        // The extra 4 allow one more line than the middle position shows. Sideways the view is
        // 1000 long and shows 5 lines at 0.5 but 6 at 0.013, so the pool may hold 24 cells against
        // an expected 20.
        EXPECT_LE(static_cast<int>(grid.ReadCellList().size()), ExpectedLive(0.5f, viewLength, lines, 4, 500) + 4);
        EXPECT_TRUE(std::ranges::any_of(numbers.filled, [](const auto& entry) { return entry.second == 499; }));
        EXPECT_EQ(numbers.created, static_cast<int>(grid.ReadCellList().size()));
    }
}

TEST_F(WidgetListsTest, ARewardGridCentresItsContentAndItsLastPartialLine) {
    UIGrid& grid = MakeGrid(UIGridMode::REWARD, 4);
    Numbers& numbers = Source(6);
    grid.Init(numbers);
    // 860 by 420 inside 1000 by 1200.
    const std::vector<GridCell*> cells = grid.ReadCellList();
    ASSERT_EQ(cells.size(), 6u);
    // The result of find is dereferenced unchecked, so the index must be on show; the size
    // assertion above ensures that all six items have a cell.
    const auto cellOf = [&](int index) { return *std::ranges::find(cells, index, &GridCell::DataSourceIndex); };
    const Rect world = ViewWorld();
    // The margins are half of what is left over: (1000 - 860) / 2 = 70 at the side and (1200 -
    // 420) / 2 = 390 at the top. World y grows upwards, so the top margin is measured between the
    // max edges.
    EXPECT_FLOAT_EQ(cellOf(0)->GetNode().WorldRect().min.x - world.min.x, 70);
    EXPECT_FLOAT_EQ(world.max.y - cellOf(0)->GetNode().WorldRect().max.y, 390);
    // The last line holds two items, 420 wide within 860, so it moves right by (860 - 420) / 2 =
    // 220, exactly one Step.
    EXPECT_FLOAT_EQ(cellOf(4)->GetNode().WorldRect().min.x - world.min.x, 70 + Step);
    EXPECT_FLOAT_EQ(cellOf(5)->GetNode().WorldRect().min.x - world.min.x, 70 + 2 * Step);

    // Sideways, two rows and three items: the bottom row moves half a step.
    UIGrid& sideways = MakeGrid(UIGridMode::HORIZONTAL | UIGridMode::REWARD, 2);
    Numbers& three = Source(3);
    sideways.Init(three, 0, false, 1.0f, 0.0f);
    // Items run down a column before going to the next: 0 and 2 share the top row, and 1 is alone
    // below, centred at (420 - 200) / 2 = 110.
    EXPECT_FLOAT_EQ(sideways.GetCellPos(1).x - sideways.GetCellPos(0).x, Step * 0.5f);
    EXPECT_FLOAT_EQ(sideways.GetCellPos(2).x - sideways.GetCellPos(0).x, Step);
}

TEST_F(WidgetListsTest, AGridNarrowsToARowCountAndReusesTheFirstFreeCell) {
    UIGrid& grid = MakeGrid(UIGridMode::None, 5);
    Numbers& numbers = Source(6);
    grid.Init(numbers, 2, true);
    // Six items in two rows need three columns, fewer than the five allowed.
    EXPECT_EQ(grid.Columns(), 3);
    numbers.count = 12;
    grid.m_GridSize = 5;
    grid.Init(numbers, 2, true);
    // Twelve items in two rows would need six columns, so the limit of five holds instead.
    EXPECT_EQ(grid.Columns(), 5);

    // One line down: the cells of the top line are freed and, first free first, show the new line.
    numbers.count = 500;
    grid.Init(numbers);
    const std::vector<GridCell*> cells = grid.ReadCellList();
    const int live = grid.LiveCount();
    // Drops the bindings made by Init, leaving the log to show what the scroll alone causes.
    numbers.filled.clear();
    const float hidden = grid.ContentSize().y - ViewWorld().Height();
    view->SetVerticalPosition(1 - Step / hidden);
    Frame();
    EXPECT_EQ(grid.ReadCellList(), cells);
    EXPECT_EQ(grid.LiveCount(), live);
    ASSERT_EQ(numbers.filled.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(numbers.filled[static_cast<std::size_t>(i)].first, cells[static_cast<std::size_t>(i)]);
        // Six lines of five were live, so the new line starts at item 30, which equals the old
        // live count.
        EXPECT_EQ(numbers.filled[static_cast<std::size_t>(i)].second, live + i);
    }
}

TEST_F(WidgetListsTest, IndexesBecomeScrollPositionsAndLineCountsHaveAFloor) {
    UIGrid& grid = MakeGrid(UIGridMode::None, 3);
    Numbers& numbers = Source(60);
    grid.Init(numbers);
    const float hidden = grid.ContentSize().y - ViewWorld().Height();
    grid.Sync(7, 1, true);
    EXPECT_FLOAT_EQ(view->VerticalPosition(), 1 - 2 * Step / hidden);
    EXPECT_TRUE(std::ranges::any_of(grid.ReadCellList(), [](GridCell* cell) { return cell->DataSourceIndex == 6; }));
    EXPECT_FALSE(std::ranges::any_of(grid.ReadCellList(), [](GridCell* cell) { return cell->DataSourceIndex == 0; }));

    // Five lines take 1080 of the 1200 and a sixth would need 1300, so five fit whole. The calls
    // below cap the result at 3, then count the partly visible sixth line as well.
    EXPECT_EQ(grid.CalcVisibleLinesCount(Vertical, 1), 5);
    EXPECT_EQ(grid.CalcVisibleLinesCount(Vertical, 1, 3), 3);
    EXPECT_EQ(grid.CalcVisibleLinesCount(Vertical, 1, INT_MAX, true), 6);
    UIGrid& small = MakeGrid(UIGridMode::None, 3, {1000, 300});
    // One whole line fits in 300, and the floor of 2 raises the result.
    EXPECT_EQ(small.CalcVisibleLinesCount(Vertical, 2), 2);

    // Content that fits has nowhere to go: the position stays a number in range.
    numbers.count = 3;
    small.Init(numbers);
    // One line of 200 in a view of 300 leaves a negative hidden length; the result must be 1, the
    // top, rather than a quotient of it.
    EXPECT_FLOAT_EQ(small.CalcIndexScroll(2), 1);
}

TEST_F(WidgetListsTest, AnEmptyGridHasNoCellsAndHidesItsSelection) {
    UIGrid& grid = MakeGrid(UIGridMode::None, 3);
    Node& marker = canvas->AddChild("Marker");
    grid.SelectObject = &marker;
    grid.SelectIndex = 4;
    Numbers& numbers = Source(0);
    grid.Init(numbers);
    EXPECT_EQ(grid.ContentSize(), Vec2(0));
    EXPECT_TRUE(grid.ReadCellList().empty());
    EXPECT_FALSE(marker.IsActive());

    numbers.count = 10;
    // Sync asks the source bound by Init for its count again, so index 4 now exists and the marker
    // moves to that cell.
    grid.Sync();
    EXPECT_TRUE(marker.IsActive());
    EXPECT_EQ(marker.AnchoredPosition(), grid.GetCellPos(4));
    grid.SetSelectIndex(-1);
    EXPECT_FALSE(marker.IsActive());
}

TEST_F(WidgetListsTest, AListShowsOnlyItsItemsInSightAndKeepsItsLengthWithSpacers) {
    Node& node = Build(
        Scroll(
            Column(Repeat(500,
                          [](int i) {
                              return Solid(theme::RarityColor(i % 5)).Size(800, 100 + 40 * static_cast<float>(i % 3));
                          }))
                .Gap(20))
            .Size(900, 1000));
    auto& scroll = *node.Get<ScrollView>();
    auto& list = node.Add<UIList>();
    // This copy is taken before Init, so it holds the 500 items alone and keeps their order for
    // the checks by index.
    std::vector<Node*> items = scroll.Content->Children();
    list.Init(items);
    EXPECT_FLOAT_EQ(list.itemSizes[1], 140);
    const float length = list.totalSize;
    // Heights repeat as 100, 140 and 180, so three items with their gaps take 480. Roughly seven
    // or eight touch a view of 1000, which leaves some slack under ten.
    EXPECT_LE(list.ActiveCount(), 10);
    EXPECT_GT(list.ActiveCount(), 0);

    // Past the first two items: the spacer stands for both and both gaps.
    scroll.SetVerticalPosition(1 - (100 + 140 + 2 * 20 + 5) / (scroll.ContentBounds().Height() - 1000));
    Frame();
    Frame();
    EXPECT_FALSE(items[0]->IsActive());
    EXPECT_FALSE(items[1]->IsActive());
    EXPECT_TRUE(items[2]->IsActive());
    // The spacer ends at 280, where item 2 begins; the view starts 5 units further on, inside that
    // item.
    EXPECT_FLOAT_EQ(list.upperSpacer->Height(), 100 + 140 + 2 * 20);
    EXPECT_LE(list.ActiveCount(), 10);
    for (const float at : {0.5f, 0.0f}) {
        scroll.SetVerticalPosition(at);
        Frame();
        Frame();
        EXPECT_LE(list.ActiveCount(), 10) << at;
        EXPECT_NEAR(scroll.Content->Height(), length + 2 * 20, 1) << at;
    }
    // The loop ended at position 0, the bottom, so the last item must be on show.
    EXPECT_TRUE(items[499]->IsActive());
}

/// A cell whose main component is a label.
TEST_F(WidgetListsTest, APooledListBindsCellsOnceAndRebindsOnSync) {
    Node& node = Build(Scroll(Box()).Size(700, 400));
    auto& list = node.Add<PooledScrollRectOf<TextLabel>>();
    list.m_CellTemplate = BoxPanel(theme::Slot, {Literal("", theme::Number)}).Size(Cell).ToPrefab();
    list.m_GridSize = 3;
    list.m_VerticalSpacing = Gap;
    list.m_HorizontalSpacing = Gap;
    int count = 7;
    std::vector<int> bound;
    // Both lambdas refer to the locals count and bound, which must outlive any later Sync or
    // scroll that calls them.
    list.Init([&] { return count; },
              [&](TextLabel& label, int index) {
                  bound.push_back(index);
                  label.SetText(std::to_string(index));
              });
    EXPECT_EQ(list.Grid()->ContentSize(), Vec2(3 * Cell + 2 * Gap, 3 * Cell + 2 * Gap));
    EXPECT_EQ(list.GetCellPos(2), Vec2(2 * Step, 0));
    EXPECT_EQ(list.GetCellPos(4), Vec2(Step, Step));
    const std::size_t first = bound.size();
    // Lines start at 0, 220 and 440 and the view is 400 high, so two lines of three are bound and
    // item 6 is not.
    EXPECT_EQ(first, 6u);

    auto& scroll = *node.Get<ScrollView>();
    // The hidden length is 640 - 400 = 240, so this scrolls by 120. The first line ends at 200 and
    // stays in sight while item 6 appears.
    scroll.SetVerticalPosition(0.5f);
    Frame();
    scroll.SetVerticalPosition(1);
    Frame();
    // Items 0 to 2 never left the view, so they were not bound again.
    EXPECT_EQ(std::ranges::count(bound, 0), 1);

    scroll.SetVerticalPosition(0);
    Frame();
    // At the bottom the offset is 240 and item 6 is already bound. Clearing the log proves that
    // Sync binds it again although it never left the view; the argument decides whether the
    // position returns to the top.
    bound.clear();
    list.Sync(false);
    EXPECT_FLOAT_EQ(scroll.VerticalPosition(), 0);
    EXPECT_TRUE(std::ranges::find(bound, 6) != bound.end());
    list.Sync(true);
    EXPECT_FLOAT_EQ(scroll.VerticalPosition(), 1);
}

} // namespace
} // namespace vm::test
