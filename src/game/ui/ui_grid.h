#pragma once

#include "engine/scene/prefab.h"
#include "engine/ui/scroll_view.h"

#include <climits>
#include <optional>

namespace vm::game {

/// How a grid lays its items out; flags.
enum class UIGridMode : std::int32_t {
    None = 0,
    /// Items run down columns and the grid grows to the right.
    HORIZONTAL = 1,
    /// The content is centred across the scrolling direction when it is smaller than the view.
    CENTER = 2,
    /// Centred on both axes when it fits, with a last partial line centred too.
    REWARD = 4,
};
constexpr UIGridMode operator|(UIGridMode a, UIGridMode b) {
    return static_cast<UIGridMode>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool HasMode(UIGridMode set, UIGridMode flag) {
    return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) != 0;
}

/// The root of a grid cell: which item it shows, -1 while free.
class GridCell : public Component {
public:
    int DataSourceIndex = -1;
    float PosX = 0;
    float PosY = 0;

    /// Places the cell at a grid position, y going down from 0, given the template's pivot offset.
    void ChangePos(float posX, float posY, Vec2 pivotSize);
};

/// What a grid shows: how many items, and how a cell shows one.
class IGridDataSource {
public:
    virtual ~IGridDataSource() = default;
    virtual int GetItemCount() = 0;
    virtual void OnCreateCell(GridCell& /*cell*/) {}
    virtual void OnDestroyCell(GridCell& /*cell*/) {}
    virtual void SetCell(GridCell& cell, int index) = 0;
};

/// A data source whose cells are all of one kind.
template <class T>
class TypedGridDataSource : public IGridDataSource {
public:
    virtual void OnCreateCellT(T& /*cell*/) {}
    virtual void OnDestroyCellT(T& /*cell*/) {}
    virtual void SetCellT(T& cell, int index) = 0;

    void OnCreateCell(GridCell& cell) final { OnCreateCellT(dynamic_cast<T&>(cell)); }
    void OnDestroyCell(GridCell& cell) final { OnDestroyCellT(dynamic_cast<T&>(cell)); }
    void SetCell(GridCell& cell, int index) final { SetCellT(dynamic_cast<T&>(cell), index); }
};

/// A scrolling grid of a long list of equal items in which only the cells that overlap the view exist; cells that
/// leave it are freed and reused, first free first, for those that come in. It sits on a scroll view's node.
class UIGrid : public Component {
public:
    /// The cell template; a GridCell is added to its root when it has none.
    Prefab CellPrefab;
    UIGridMode Mode = UIGridMode::None;
    /// Columns of a vertical grid, rows of a horizontal one.
    int m_GridSize = 1;
    int m_VerticalSpacing = 0;
    int m_HorizontalSpacing = 0;
    /// Left, top, right and bottom.
    Vec4 m_Padding{0};
    /// The item that the selection marker follows, -1 for none.
    int SelectIndex = -1;
    Ref<Node> SelectObject;

    /// Binds the source and shows what is in sight. With isRows, overrideGridSize is a number of rows that may only
    /// narrow the grid.
    void Init(IGridDataSource& source, int overrideGridSize = 0, bool isRows = false,
              std::optional<float> vScroll = std::nullopt, std::optional<float> hScroll = std::nullopt);
    /// Binds the source and lays nothing out until Sync.
    void InitWithoutSync(IGridDataSource& source);
    /// After the data changed: every item in sight is filled again. With isIndex, the scroll value of the grid's
    /// direction is an item index.
    void Sync(float vScroll = 1, float hScroll = 1, bool isIndex = false);
    /// Tells the data source that its cells go, and lets them go.
    void ClearCells();
    int CalcVisibleLinesCount(Axis axis, int minCount, int maxCount = INT_MAX, bool canLastLineFitPartially = false,
                              std::optional<float> deltaFreeSize = std::nullopt);
    /// The normalised position along the scroll view's direction that brings the item's line to the start of the view.
    float CalcIndexScroll(int index);
    void SetSelectIndex(int value);
    /// Scrolls the item's line to the start of the view.
    void ScrollTo(int index);

    int Columns() const { return m_GridSize; }
    std::vector<GridCell*> ReadCellList() const;
    /// Cells that show an item.
    int LiveCount() const;
    /// From the content's top left, y going down from 0.
    Vec2 GetCellPos(int index) const;
    Vec2 CellSize() const { return prefabSize; }
    Vec2 ContentSize() const;

protected:
    void OnEnabled() override;
    void OnResized() override;
    void OnDestroyed() override;

private:
    ScrollView& View() const;
    Node& Content() const;
    bool IsHorizontal() const { return HasMode(Mode, UIGridMode::HORIZONTAL); }
    void Measure();
    void Listen();
    void SizeContent();
    void Refresh(bool isForce);
    void Center();
    bool IsVisible(Vec2 position, const Rect& view, const Rect& bounds) const;
    GridCell& TakeFreeCell();
    float CalcIndexScroll(int index, bool vertical);
    void PlaceSelection();

    IGridDataSource* dataSource = nullptr;
    std::vector<Ref<GridCell>> CellList;
    bool _measured = false;
    Vec2 prefabSize{0};
    Vec2 pivotSize{0};
    Vec2 _cellOwnSize{0};
    Vec2 _cellPivot{0, 1};
    Vec2 shiftSize{0};
    float rewardShift = 0;
    int rewardIndex = INT_MAX;
    Connection _scrolled;
};

} // namespace vm::game
