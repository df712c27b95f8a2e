#pragma once

#include "game/ui/base_dialog.h"
#include "game/ui/ui_grid.h"

namespace vm::game {

/// A dialog that feeds a scrolling grid whose cells are of one kind. A cell of another kind reaches the typed calls
/// as null.
template <class T>
class GridBaseDialog : public BaseDialog, public IGridDataSource {
public:
    void OnCreateCell(GridCell& cell) override { OnCreateCellT(dynamic_cast<T*>(&cell)); }
    void OnDestroyCell(GridCell& cell) override { OnDestroyCellT(dynamic_cast<T*>(&cell)); }
    void SetCell(GridCell& cell, int index) override { SetCellT(dynamic_cast<T*>(&cell), index); }

    virtual void OnCreateCellT(T* cell) = 0;
    virtual void OnDestroyCellT(T* cell) = 0;
    virtual void SetCellT(T* cell, int index) = 0;
};

} // namespace vm::game
