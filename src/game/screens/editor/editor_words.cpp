/*
 * Turns a cell's type and kind into text in the player's language, falling back on the table's own
 * word where no translation exists. Label joins the two and relies on both Kind overloads, one for
 * the plain word and one for a whole cell.
 */
#include "game/screens/editor/editor_words.h"

#include "kit/lang.h"

#include <algorithm>

namespace vm::game {

std::string EditorWords::Type(BoardCellType type) {
    const std::string word = VOBoardCell::ConvertCellType(type);
    return Lang::GetStringOrDefault("cell_" + word, word);
}

std::string EditorWords::Kind(const std::string& kind) {
    if (kind.empty())
        return {};
    // The editor's own name for a kind wins over the general text under the same word.
    if (Lang::isKey("editor_kind_" + kind))
        return Lang::GetString("editor_kind_" + kind);
    return Lang::GetStringOrDefault(kind, kind);
}

std::string EditorWords::Kind(const VOBoardCell& cell) {
    if (cell.Type == BoardCellType::Enemy) {
        const std::vector<VOBoardEnemyType>& places = cell.Enemies();
        // Every place that is not empty counts, bosses included: two common foes and one boss give
        // 3 and the boss text.
        const auto foes =
            std::ranges::count_if(places, [](VOBoardEnemyType kind) { return kind != VOBoardEnemyType::Empty; });
        const bool boss = std::ranges::any_of(places, [](VOBoardEnemyType kind) {
            return kind == VOBoardEnemyType::Boss || kind == VOBoardEnemyType::HardBoss ||
                   kind == VOBoardEnemyType::BossMimic;
        });
        return Lang::getReplaceString(boss ? "editor_cell_foes_boss" : "editor_cell_foes", "__VALUE__",
                                      std::to_string(foes));
    }
    return Kind(cell.Data());
}

std::string EditorWords::Label(const VOBoardCell& cell) {
    if (cell.Type == BoardCellType::EditorBlank)
        return {};
    // A kind with a name of its own ("Колчан лучника") says what the cell is; the type over it would only crowd the
    // neighbours.
    if (cell.Type != BoardCellType::Enemy && Lang::isKey(cell.Data()))
        return Lang::GetString(cell.Data());
    const std::string kind = Kind(cell);
    return kind.empty() ? Type(cell.Type) : Type(cell.Type) + "\n" + kind;
}

} // namespace vm::game
