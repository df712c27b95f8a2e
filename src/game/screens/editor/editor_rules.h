#pragma once

#include "rules/config/board_map.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vm::game {

/// What the check of a map under edit found.
struct EditorMapCheck {
    int starts = 0;
    int bosses = 0;
    bool hasCells = false;

    bool BossWarning() const { return bosses > 1; }
    bool StartWarning() const { return starts != 1; }
    bool CanSave() const { return starts == 1 && bosses < 2 && hasCells; }
};

/// The blanks that renewing the frame added and took away.
struct BlankFrameChange {
    std::vector<VOBoardCell> added;
    std::vector<VOBoardCell> removed;
};

/// The offered cell types, in offering order, with their kinds.
struct CellOptions {
    std::vector<std::string> typeWords;
    std::map<BoardCellType, std::vector<std::string>> kinds;

    BoardCellType TypeAt(int index) const;
    const std::vector<std::string>& KindsOf(BoardCellType type) const;
};

/// The board editor's rules over the catalogue's map tables, which it edits in memory: the check of a map, the blank
/// frame around it, new and cleared maps, the offered kinds, and the export of a whole table as CSV text.
struct EditorRules {
    static constexpr std::array Props{"ForestGrassProp1", "ForestGrassProp2", "ForestGrassProp3", "ForestGrassProp4"};

    static EditorMapCheck Check(const std::vector<VOBoardCell>& cells);
    /// Surrounds every real cell with blanks where nothing stands, and drops blanks that touch none; outside edit mode
    /// every blank goes.
    static BlankFrameChange UpdateBlankFrame(std::vector<VOBoardCell>& cells, bool editMode);
    /// One start cell at (0, 0).
    static std::vector<VOBoardCell> CleanCells();

    /// The text key of the refusal, or nothing when the map was added.
    static std::optional<std::string> AddNewMap(BoardMapType type, const std::string& regionText,
                                                const std::string& mapText);
    /// Brings the region list, the maps and their cells into id and position order.
    static void SortTables();
    /// The whole table of that kind, as the configuration reads it.
    static std::string ExportText(BoardMapType type);
    static std::string CellsText(const std::vector<VOBoardCell>& cells);
    /// Reads an export back as the configuration does and names the first way in which it differs from the tables;
    /// nothing when it is equal. A text that the reader refuses throws its error.
    static std::optional<std::string> DiffersFromTables(BoardMapType type, const std::string& text);

    static CellOptions BuildCellOptions(int mapPosition);
    static std::vector<std::string> FilterByLevelTag(const std::vector<std::string>& kinds, int mapPosition);
    /// The new data of an enemy cell after a press on a screen position.
    static std::string ToggleEnemy(const VOBoardCell& cell, CombatUnitPosition position, bool boss);
    /// The place in the data of each screen position.
    static int PlaceOf(CombatUnitPosition position);
    /// The data of a cell made of that type.
    static std::string DefaultData(BoardCellType type, const CellOptions& options);
};

} // namespace vm::game
