#pragma once

#include "game/ui/ui_grid.h"

#include <functional>

namespace vm::game {

/// A cell of a pooled list, with the component that its screen fills.
class PooledCell : public GridCell {
public:
    Ref<Component> mainEntity;

    /// Null when unset; a main component of another class is an error.
    template <class T>
    T* GetMainEntity() const {
        if (!mainEntity)
            return nullptr;
        auto* entity = dynamic_cast<T*>(mainEntity.Get());
        if (!entity)
            Fail("The cell {} holds no main component of the asked class", GetNode().FullName());
        return entity;
    }
};

/// The items of a pooled list.
class IPooledDataSource {
public:
    virtual ~IPooledDataSource() = default;
    virtual int GetItemCount() = 0;
    virtual void OnCreateCell(PooledCell& /*cell*/) {}
    virtual void OnDestroyCell(PooledCell& /*cell*/) {}
    virtual void SetCell(PooledCell& cell, int index) = 0;
};

/// A list or grid of equal cells in which only those in sight exist, for the kit's screens. It lays out through a
/// UIGrid on the same scroll view, without padding or centring.
class PooledScrollRect : public Component, private IGridDataSource {
public:
    Prefab m_CellTemplate;
    /// Rows of m_GridSize cells growing downwards; else columns growing to the right.
    bool m_IsVerticalGrid = true;
    int m_GridSize = 1;
    int m_VerticalSpacing = 0;
    int m_HorizontalSpacing = 0;

    void Init(IPooledDataSource& source);
    /// Binds every cell in sight again, from the start when resetPosition.
    void Sync(bool resetPosition);
    /// The top, and the left.
    void ResetNormalizedPosition();
    void ClearCells();
    Vec2 GetCellPos(int index) const;
    std::vector<PooledCell*> CellList() const;
    UIGrid* Grid() const { return _grid.Get(); }

protected:
    void OnDestroyed() override;

private:
    int GetItemCount() override;
    void OnCreateCell(GridCell& cell) override;
    void OnDestroyCell(GridCell& cell) override;
    void SetCell(GridCell& cell, int index) override;

    IPooledDataSource* dataSource = nullptr;
    Ref<UIGrid> _grid;
};

/// A pooled list driven by plain functions on the cells' main components.
template <class T>
class PooledScrollRectOf : public PooledScrollRect {
public:
    void Init(std::function<int()> getItemCount, std::function<void(T&, int)> setCell,
              std::function<void(T&)> onCreateCell = nullptr, std::function<void(T&)> onDestroyCell = nullptr) {
        _functions._getItemCountFunc = std::move(getItemCount);
        _functions._setCellT = std::move(setCell);
        _functions._onCreateCellT = std::move(onCreateCell);
        _functions._onDestroyCellT = std::move(onDestroyCell);
        PooledScrollRect::Init(_functions);
    }

private:
    struct Functions : IPooledDataSource {
        std::function<int()> _getItemCountFunc;
        std::function<void(T&, int)> _setCellT;
        std::function<void(T&)> _onCreateCellT;
        std::function<void(T&)> _onDestroyCellT;

        /// The cell's main component, or the first of its class in it.
        static T& Entity(PooledCell& cell) {
            if (T* entity = cell.GetMainEntity<T>())
                return *entity;
            return Require(cell.GetNode().GetInChildren<T>(), "A pooled cell's main component");
        }
        int GetItemCount() override { return _getItemCountFunc ? _getItemCountFunc() : 0; }
        void OnCreateCell(PooledCell& cell) override {
            if (_onCreateCellT)
                _onCreateCellT(Entity(cell));
        }
        void OnDestroyCell(PooledCell& cell) override {
            if (_onDestroyCellT)
                _onDestroyCellT(Entity(cell));
        }
        void SetCell(PooledCell& cell, int index) override {
            if (_setCellT)
                _setCellT(Entity(cell), index);
        }
    };
    Functions _functions;
};

} // namespace vm::game
