#pragma once

#include "engine/ui/builder.h"
#include "engine/ui/virtual_grid.h"

namespace vm::game {

/// The run's cards as faces four across a dialog's scrolling grid, with room on both sides for the badges that stand
/// out of their corners. The dialogs that show it take these from it.
struct CardFaceGrid {
    static constexpr Vec2 CellSize{210, 300};
    static constexpr float GapAcross = 8;
    static constexpr float GridSidePad = 24;
    /// Four faces across, with room for their badges, are a little wider than the frame: the grid is drawn a little
    /// smaller as a whole, so that each face keeps its own layout.
    static constexpr float GridScale = 0.94f;
    static constexpr int Across = 4;
    static constexpr float GridWidth = Across * CellSize.x + (Across - 1) * GapAcross + 2 * GridSidePad;

    /// The grid, that high before its scale.
    static ui::Of<VirtualGrid> FaceGrid(float height) {
        return ui::VirtualScroll(CellSize, Across).Size(GridWidth, height).Scale(GridScale);
    }
    /// Rows that far apart, with that much room above the first and below the last.
    static void SpaceFaces(VirtualGrid& grid, float rowGap, float top, float bottom) {
        grid.Spacing = Vec2(GapAcross, rowGap);
        grid.Padding = Insets{GridSidePad, top, GridSidePad, bottom};
    }
};

} // namespace vm::game
