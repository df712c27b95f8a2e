/*
 * Turns board coordinates into positions and neighbours, and cells into the path of the prefab
 * that stands on them. GetContentPath asks ContentName for a name, which switches on the cell type
 * and hands traps, buffs, chests and enemies to helpers that look closer. The functions keep no
 * state, and the names they pass around are views of string literals, so they stay valid after the
 * return.
 */
#include "game/combat/board/board_geometry.h"

#include "base/error.h"
#include "rules/config/board_contents.h"
#include "rules/config/conf.h"

namespace vm::game {
namespace {

constexpr float Sqrt3 = 1.7320508f;

// A trap without a configured row, or with an effect that has no model here, gets the placeholder
// name instead of failing.
std::string_view TrapContent(const VOBoardCell& cell) {
    const VOBoardTrap* trap = Conf::GetBoardTrap(cell.Data());
    if (!trap)
        return "UndefinedBonus";
    switch (trap->Type) {
    case BoardTrapType::RemoveSpell:
        return "TrapBurnCard";
    case BoardTrapType::DamagePercent:
        return "TrapDamage";
    case BoardTrapType::ApplyEffect:
        return trap->EffectValue.Kind == "burn_ap_cell" ? "TrapActionPointDebuff" : "UndefinedBonus";
    }
    return "UndefinedBonus";
}

std::string_view BuffContent(const VOBoardCell& cell) {
    const VOBoardBuff* buff = Conf::GetBoardBuff(cell.Data());
    if (!buff)
        return "UndefinedBonus";
    // Healing is told by the buff's type alone; the effect kind is read only for the other types.
    if (buff->Type == BuffType::HealPercent)
        return "BuffHeal";
    const std::string& kind = buff->EffectValue.Kind;
    if (kind == "damage_buff")
        return "BuffDamage";
    if (kind == "health_buff")
        return "BuffHealth";
    if (kind == "magick_buff")
        return "BuffMDamage";
    if (kind == "defence_buff")
        return "BuffDefence";
    return "UndefinedBonus";
}

std::string_view ChestContent(const VOBoardCell& cell) {
    const VOBoardChest* chest = Conf::GetBoardChest(cell.Data());
    if (!chest || chest->Value.Kind != VOCost::Gold)
        return "UndefinedBonus";
    // The last digit picks the name: "gold3" gives '3' - '1' = 2, the third entry. Matching the
    // whole kind first keeps that index from 0 to 4.
    for (const std::string_view kind : {"gold1", "gold2", "gold3", "gold4", "gold5"})
        if (chest->Kind == kind)
            return std::array{"GoldChest1", "GoldChest2", "GoldChest3", "GoldChest4",
                              "GoldChest5"}[static_cast<std::size_t>(kind.back() - '1')];
    return "UndefinedBonus";
}

// A boss slot wins over everything, then the map's final cell, then the number of filled slots.
// Three fighters on an ordinary cell give "Monster3", five give "Monster2", and two or fewer give
// "Monster4".
std::string_view EnemyContent(const VOBoardMapBase& map, const VOBoardCell& cell) {
    int occupied = 0;
    for (const VOBoardEnemyType slot : cell.Enemies()) {
        // Only the plain boss marks a camp; the hard boss and the boss mimic look like any other.
        if (slot == VOBoardEnemyType::Boss)
            return "Monster6";
        occupied += slot != VOBoardEnemyType::Empty ? 1 : 0;
    }
    if (map.IsFinalCell(cell.PosX, cell.PosY))
        return "Monster1";
    if (occupied > 4)
        return "Monster2";
    if (occupied == 4)
        return "Monster5";
    if (occupied == 3)
        return "Monster3";
    return "Monster4";
}

// An empty name means that nothing is shown. The surprise flag matters only for spell boxes and
// card upgrades, the completed flag only for prize chests.
std::string_view ContentName(const VOBoardMapBase& map, const VOBoardCell& cell, bool isCompleted,
                             bool isFromSurpriseCell) {
    switch (cell.Type) {
    case BoardCellType::EditorBlank:
    case BoardCellType::Empty:
    case BoardCellType::Start:
        return {};
    case BoardCellType::ClassBonus:
        return "ClassBonus";
    case BoardCellType::SpellBox:
        return isFromSurpriseCell ? "SurpriseAddCard" : "Spellbox";
    case BoardCellType::Trap:
        return TrapContent(cell);
    case BoardCellType::Buff:
        return BuffContent(cell);
    case BoardCellType::Chest:
        return ChestContent(cell);
    case BoardCellType::Enemy:
        return EnemyContent(map, cell);
    case BoardCellType::ShopSphere:
        return "ShopSpheres";
    case BoardCellType::ShopSpell:
        return "ShopCards";
    case BoardCellType::Secret:
        return "Surprise";
    case BoardCellType::CardLevelUp:
        if (isFromSurpriseCell)
            return "SurpriseUpgradeCard";
        return cell.Data() == "random" ? "CardUpgradeRandom" : "CardUpgrade";
    case BoardCellType::PrizeChest:
        return isCompleted ? "PrizeChestOpen" : "PrizeChest";
    case BoardCellType::DeathToken:
        return "DeathToken";
    }
    // Reached only by a value outside the cases above, since each of them returns.
    Fail("GetContentPath: cell type {} is out of range", static_cast<int>(cell.Type));
}

} // namespace

Vec3 BoardLocalPosition(int x, int y) {
    const int h = y < 0 ? -y : y;
    // Half a cell for odd rows, with the parity taken from the absolute row so that negative rows
    // shift the same way. Cell 2,3 lands at x = 2.5 * √3, about 4.33, and z = 4.5.
    const float shift = 0.5f * static_cast<float>(h - 2 * (h / 2));
    return {(static_cast<float>(x) + shift) * Sqrt3, 0, 1.5f * static_cast<float>(y)};
}

std::array<BoardPosition, 2> ForwardNeighbours(int x, int y) {
    // y & 1 rather than y % 2, which is -1 for odd negative rows.
    const int right = x + (y & 1);
    return {BoardPosition{right - 1, y + 1}, BoardPosition{right, y + 1}};
}

std::optional<std::string> GetContentPath(const VOBoardMapBase& map, const VOBoardCell& cell, bool isCompleted,
                                          bool isFromSurpriseCell) {
    const std::string_view name = ContentName(map, cell, isCompleted, isFromSurpriseCell);
    if (name.empty())
        return std::nullopt;
    return "Objects/CombatBase/Contents/" + std::string(name) + ".prefab";
}

} // namespace vm::game
