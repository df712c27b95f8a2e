#pragma once

#include "engine/ui/builder.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "engine/ui/virtual_grid.h"

namespace vm::game {

/// The run's cards as faces two across a dialog's scrolling grid, with room on both sides for the badges that stand
/// out of their corners. Two faces fill the frame: drawn that large, every card's whole text reads at the theme's
/// least size, which three or four across would not hold. The dialogs that show it take these from it.
struct CardFaceGrid {
    static constexpr Vec2 CellSize{210, 300};
    static constexpr float GapAcross = 8;
    static constexpr float GridSidePad = 24;
    static constexpr int Across = 2;
    static constexpr float GridWidth = Across * CellSize.x + (Across - 1) * GapAcross + 2 * GridSidePad;
    /// The grid is drawn larger as a whole, to the frame's width, so that each face keeps its own layout.
    static constexpr float GridScale =
        (ui::theme::DialogWidth - ui::theme::DialogPanel.padding.left - ui::theme::DialogPanel.padding.right) /
        GridWidth;

    /// The grid, that high before its scale, in a box that takes the room the grid is drawn in.
    static ui::Element FaceGrid(float height, Ref<VirtualGrid>& grid, const char* name) {
        return ui::Box(
                   {ui::VirtualScroll(CellSize, Across).Size(GridWidth, height).Scale(GridScale).Bind(grid).Name(name)})
            .Size(GridWidth * GridScale, height * GridScale);
    }
    static void SetGridHeight(VirtualGrid& grid, float height) {
        grid.GetNode().SetHeight(height);
        Layout::MarkDirty(grid.GetNode());
        if (Node* box = grid.GetNode().Parent()) {
            box->SetHeight(height * GridScale);
            Layout::MarkDirty(*box);
        }
    }
    /// Rows that far apart, with that much room above the first and below the last.
    static void SpaceFaces(VirtualGrid& grid, float rowGap, float top, float bottom) {
        grid.Spacing = Vec2(GapAcross, rowGap);
        grid.Padding = Insets{GridSidePad, top, GridSidePad, bottom};
    }
    /// The height that hugs so many faces' rows, up to a most.
    static float HugRows(std::size_t cards, float rowGap, float top, float bottom, float most) {
        const auto rows = static_cast<float>(std::max<std::size_t>(1, (cards + Across - 1) / Across));
        return std::min(rows * CellSize.y + (rows - 1) * rowGap + top + bottom, most);
    }
};

} // namespace vm::game
