/*
 * Reads hexagon boards and their balance from table text and answers questions about position,
 * neighbours and biome. A map's Assign cuts the cells column into pieces, VOBoardCell::Parse turns
 * each into a cell, and ValidateBoardMap then rejects the map if two cells share a position. A
 * cell's enemies are derived from its data text in SetData, which depends on the cell's type being
 * set first. Text that does not fit the format ends in Fail.
 */
#include "rules/config/board_map.h"

#include "rules/config/csv.h"
#include "rules/config/references.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

// Both in the order of their enums.
constexpr std::string_view CellWords[] = {"editor_blank", "empty",  "start",        "classbonus",  "spellbox",
                                          "trap",         "buff",   "chest",        "enemy",       "shop_sphere",
                                          "shop_spell",   "secret", "card_levelup", "prize_chest", "death_token"};
constexpr std::string_view BiomeWords[] = {"forest", "snow", "desert", "morrowind", "outland", "japan"};

/// Far enough from the ends of int that stepping to a neighbour cannot overflow.
constexpr int MaxCoordinate = 1'000'000;

// Both limits are themselves allowed: 1000000 passes and 1000001 fails. The margin also covers the
// extra step that mirroring takes in odd rows.
int ParseCoordinate(std::string_view text) {
    const int value = ParseInt(text);
    if (value < -MaxCoordinate || value > MaxCoordinate)
        Fail("The cell is too far out");
    return value;
}

std::vector<VOBoardEnemyType> ParseEnemies(std::string_view digits) {
    if (digits.size() != VOBoardCell::EnemySlotCount)
        Fail("Cell Data length is incorrect");
    std::vector<VOBoardEnemyType> enemies;
    for (const char digit : digits) {
        // The character's distance from '0' is the enum value, so '3' gives 3. Other characters
        // give odd values, such as 49 for 'a', and the IsDefined check has to catch those.
        enemies.push_back(static_cast<VOBoardEnemyType>(digit - '0'));
        if (!IsDefined(enemies.back()))
            Fail("Cant parse VOEnemyType from char: {}", digit);
    }
    return enemies;
}

} // namespace

// DeathToken is left out although CellWords has a word for it, so a table cannot place one.
// Parsing tests only membership here, not order.
const std::array<BoardCellType, 14> VOBoardCell::CellTypes{
    BoardCellType::SpellBox,   BoardCellType::Buff,       BoardCellType::Chest,      BoardCellType::CardLevelUp,
    BoardCellType::PrizeChest, BoardCellType::Enemy,      BoardCellType::ShopSphere, BoardCellType::ShopSpell,
    BoardCellType::Secret,     BoardCellType::ClassBonus, BoardCellType::Empty,      BoardCellType::Trap,
    BoardCellType::Start,      BoardCellType::EditorBlank};

VOBoardCell::VOBoardCell(BoardCellType type, std::string data, int posX, int posY, std::vector<std::string> props)
    : Type(type), PosX(posX), PosY(posY), Props(std::move(props)) {
    // Has to come after Type is set, since SetData parses enemies only for an enemy cell.
    SetData(std::move(data));
}

// For example, "3;2;trap spikes;" gives a trap at x 3, y 2 with the data "spikes" and no props.
// The last semicolon is needed even when there are no props, because exactly four pieces are
// expected.
VOBoardCell VOBoardCell::Parse(std::string_view str) {
    const std::vector<std::string> pieces = Split(str, ';');
    if (pieces.size() != 4)
        Fail("Cant parse VOBoardCell: board_maps.csv syntax error [code:1]\nat {}", str);
    try {
        const std::vector<std::string> content = Split(pieces[2], ' ');
        if (content.size() > 2)
            Fail("A cell has at most one word of data");
        return {ConvertCellType(content[0]), content.size() > 1 ? content[1] : "", ParseCoordinate(pieces[0]),
                ParseCoordinate(pieces[1]), pieces[3].empty() ? std::vector<std::string>() : Split(pieces[3], ' ')};
    } catch (const std::exception&) {
        // Replaces the detailed reason with one message that quotes the whole cell, so the faulty
        // entry can be found in the table.
        Fail("Cant parse VOBoardCell: board_maps.csv syntax error [code:3]\nat {}", str);
    }
}

BoardCellType VOBoardCell::ConvertCellType(std::string_view str) {
    const auto type = static_cast<BoardCellType>(IndexOf(CellWords, str));
    // This one check turns away both unknown words and "death_token".
    if (!Contains(CellTypes, type))
        Fail("Unknown cell type: {}", str);
    return type;
}

// Accepts DeathToken too, so its word can be written but not read back by the overload above.
std::string VOBoardCell::ConvertCellType(BoardCellType type) {
    if (!IsDefined(type))
        Fail("Unknown cell type: {}", type);
    return std::string(CellWords[static_cast<int>(type)]);
}

// The reverse of ParseEnemies. It relies on enum values from 0 to 9, as a two-digit value would
// break the fixed length of six.
std::string VOBoardCell::SerializeEnemies(std::span<const VOBoardEnemyType> enemies) {
    if (enemies.size() != EnemySlotCount)
        Fail("Wrong enemies count");
    std::string digits;
    for (const VOBoardEnemyType enemy : enemies)
        digits += std::to_string(static_cast<int>(enemy));
    return digits;
}

std::vector<VOBoardCell> VOBoardCell::MirrorCells(const std::vector<VOBoardCell>& cells) {
    std::vector<VOBoardCell> mirrored;
    for (const VOBoardCell& cell : cells)
        mirrored.push_back(cell.Copy(true));
    return mirrored;
}

void VOBoardCell::SetData(std::string data) {
    // Parsing comes before the move, which empties the text, and a failure leaves the old data in
    // place. Changing Type later does not update the enemies.
    if (Type == BoardCellType::Enemy)
        m_Enemies = ParseEnemies(data);
    m_Data = std::move(data);
}

VOBoardCell VOBoardCell::Copy(bool mirrorPositions) const {
    VOBoardCell copy = *this;
    // An odd row sits half a cell to the right, so x 2 has its centre at 2.5 and must land on
    // -2.5, which is x -3. In an even row 2 simply becomes -2. Mirroring twice restores the cell.
    if (mirrorPositions)
        copy.PosX = -PosX - (PosY & 1);
    return copy;
}

bool VOBoardCell::IsAllowClouds() const {
    return Type == BoardCellType::Enemy ? !Contains(m_Enemies, VOBoardEnemyType::Boss)
                                        : Type != BoardCellType::DeathToken;
}

void VOBoardMapBase::Assign(const CSV& row) {
    Id = row.GetInt("id");
    Energy = row.GetInt("energy");
    const std::string cells = row.GetString("cells");
    // Passing both tests means at least two characters, so the length minus 2 below cannot wrap
    // around.
    if (!cells.starts_with('[') || !cells.ends_with(']'))
        Fail("Cant parse VOBoardMap: board_maps.csv syntax error [code:1]");
    for (const std::string& cell : Split(cells.substr(1, cells.size() - 2), "];["))
        Cells.push_back(VOBoardCell::Parse(cell));
    if (!ValidateBoardMap())
        Fail("Cant parse VOBoardMap: board_maps.csv syntax error [code:2]");
}

bool VOBoardMapBase::ValidateBoardMap() const {
    // GetCell returns a single cell for a position, so of two cells that share one, at least one
    // fails to find itself.
    return std::ranges::all_of(Cells, [&](const VOBoardCell& cell) { return GetCell(cell.PosX, cell.PosY) == &cell; });
}

// The pointer leads into Cells and is no longer valid once that vector is changed or reallocated.
const VOBoardCell* VOBoardMapBase::GetCell(int x, int y) const {
    return FindWhere(Cells, [&](const VOBoardCell& cell) { return cell.PosX == x && cell.PosY == y; });
}

bool VOBoardMapBase::IsFinalCell(int posX, int posY) const {
    // From x 2 the cells ahead are 1 and 2 in an even row, but 2 and 3 in an odd one.
    // GetNeighborCells uses the same rule, so the two must change together.
    const int right = posX + (posY & 1);
    return !GetCell(right - 1, posY + 1) && !GetCell(right, posY + 1);
}

BoardMapBiome VOBoardMap::ParseBiome(std::string_view value) {
    return static_cast<BoardMapBiome>(CSV::WordIndex("biome", value, BiomeWords));
}

std::string VOBoardMap::GetBiomeString(BoardMapBiome biome) {
    return std::string(At(BiomeWords, static_cast<int>(biome)));
}

std::string VOBoardMap::GetBiomePath(BoardMapBiome biome) {
    // Gives the enum's name, which can differ from the table's word: index 1 is "snow" in
    // BiomeWords but Icecrown in BiomesList.
    return EnumName(At(BiomesList, static_cast<int>(biome)));
}

void VOBoardMap::Assign(const CSV& row) {
    VOBoardMapBase::Assign(row);
    RegionId = row.GetInt("region");
    Biome = ParseBiome(row.GetString("biome"));
}

bool VOBoardMap::IsReplayableRegion() const {
    return RegionId >= References::MIN_REPLAYABLE_REGION_ID;
}

void VOBoardMapBalance::Assign(const CSV& row) {
    MapId = row.GetInt("map_id");
    BaseDamage = row.GetFloat("base_damage");
    BaseHealth = row.GetFloat("base_health");
    AddDamage = row.GetFloat("add_damage");
    AddHealth = row.GetFloat("add_health");
    GainStep = row.GetInt("gain_step");
    Enemies = Split(row.GetRequiredString("enemies"), ';');
    Boss = row.GetString("boss");
    Elites = row.GetList("elites");
}

// Call HasElite first, because an empty list fails. The reference points into Elites and lasts
// only as long as that list is unchanged.
const std::string& VOBoardMapBalance::GetRandomElite() const {
    if (!HasElite())
        Fail("VOBoardMapBalance: no elite enemies @{}", MapId);
    return At(Elites, Utils::RandomIndex(Elites));
}

} // namespace vm
