#pragma once

#include "rules/config/enums.h"
#include "rules/config/table.h"

#include <array>
#include <span>
#include <vector>

namespace vm {

/// One hexagon of a board. Rows grow in the direction of travel, and odd rows sit half a cell to the right.
class VOBoardCell {
public:
    using BoardCellType = vm::BoardCellType;
    using VOBoardEnemyType = vm::VOBoardEnemyType;

    /// Front and rear of the left, the centre and the right, in that order.
    static constexpr int EnemySlotCount = 6;
    /// The types that a stored map may name, in the editor's order.
    static const std::array<BoardCellType, 14> CellTypes;

    BoardCellType Type = BoardCellType::Empty;
    int PosX = 0;
    int PosY = 0;
    std::vector<std::string> Props;

    VOBoardCell() = default;
    VOBoardCell(BoardCellType type, std::string data, int posX, int posY, std::vector<std::string> props = {});

    /// Reads "x;y;type[ data];props".
    static VOBoardCell Parse(std::string_view str);
    static BoardCellType ConvertCellType(std::string_view str);
    static std::string ConvertCellType(BoardCellType type);
    static std::string SerializeEnemies(std::span<const VOBoardEnemyType> enemies);
    static std::vector<VOBoardCell> MirrorCells(const std::vector<VOBoardCell>& cells);

    /// The kind of the content, or one digit for each enemy slot.
    const std::string& Data() const { return m_Data; }
    void SetData(std::string data);
    /// Empty until data is set on an enemy cell.
    const std::vector<VOBoardEnemyType>& Enemies() const { return m_Enemies; }

    VOBoardCell Copy(bool mirrorPositions = false) const;
    bool IsAllowClouds() const;
    bool IsCellPositive() const { return Type != BoardCellType::Enemy && Type != BoardCellType::Trap; }
    bool operator==(const VOBoardCell&) const = default;

private:
    std::string m_Data;
    std::vector<VOBoardEnemyType> m_Enemies;
};

/// The cells of a level and the paths through them.
struct VOBoardMapBase : VOEqual {
    int Id = 0;
    int Energy = 0;
    std::vector<VOBoardCell> Cells;
    BoardMapType MapType = BoardMapType::Regular;

    void Assign(const CSV& row);
    RowKey Key() const { return Id; }
    /// False if two cells share a position.
    bool ValidateBoardMap() const;
    const VOBoardCell* GetCell(int x, int y) const;
    bool IsFinalCell(int posX, int posY) const;

    /// Appends the two cells ahead of a position or, if recursive, all that can be reached from it: depth first, left
    /// before right, each once. `getCell(x, y)` gives some kind of pointer, null where there is no cell.
    template <class T, class GetCellAt>
    static void GetNeighborCells(int posX, int posY, const GetCellAt& getCell, std::vector<T>& outList,
                                 bool isRecursive) {
        const int right = posX + (posY & 1);
        for (const int x : {right - 1, right}) {
            T cell = getCell(x, posY + 1);
            if (!cell || Contains(outList, cell))
                continue;
            outList.push_back(std::move(cell));
            if (isRecursive)
                GetNeighborCells(x, posY + 1, getCell, outList, true);
        }
    }
};

/// A playable map.
struct VOBoardMap : VOBoardMapBase {
    static constexpr bool KeepsRepeatedKeys = true;
    static constexpr std::array BiomesList{BoardMapBiome::Forest,    BoardMapBiome::Icecrown, BoardMapBiome::Badlands,
                                           BoardMapBiome::Morrowind, BoardMapBiome::Outland,  BoardMapBiome::Japan};

    /// -1 for maps built at run time.
    int RegionId = 0;
    BoardMapBiome Biome = BoardMapBiome::Forest;

    static BoardMapBiome ParseBiome(std::string_view value);
    /// The word that tables use.
    static std::string GetBiomeString(BoardMapBiome biome);
    /// The name that the biome's art is filed under.
    static std::string GetBiomePath(BoardMapBiome biome);

    void Assign(const CSV& row);
    std::string GetBiomeString() const { return GetBiomeString(Biome); }
    bool IsRegularMap() const { return MapType == BoardMapType::Regular; }
    bool IsBonusMap() const { return MapType == BoardMapType::Bonus; }
    bool IsRatingCompetitionMap() const { return MapType == BoardMapType::RatingCompetition; }
    bool IsReplayableRegion() const;
};

/// The enemies of one map at one difficulty, and their strength.
struct VOBoardMapBalance : VOEqual {
    int MapId = 0;
    float BaseDamage = 0;
    float BaseHealth = 0;
    /// Added to the multipliers once every GainStep rows.
    float AddDamage = 0;
    float AddHealth = 0;
    int GainStep = 0;
    std::vector<std::string> Enemies;
    std::string Boss;
    std::vector<std::string> Elites;

    void Assign(const CSV& row);
    RowKey Key() const { return MapId; }
    bool HasElite() const { return !Elites.empty(); }
    const std::string& GetRandomElite() const;
};

/// The maps that share a region id, and with it a biome.
struct VORegion {
    int RegionId = 0;
    std::vector<int> MapIds;
    BoardMapBiome Biome = BoardMapBiome::Forest;

    RowKey Key() const { return RegionId; }
};

} // namespace vm
