/*
 * Checks the words the board editor shows on a cell, by setting the language and comparing the
 * label made for each sample cell.
 */
#include "game/screens/editor/board_editor.h"
#include "kit/lang.h"

#include <gtest/gtest.h>

namespace vm::game {
namespace {

using Type = BoardCellType;
using kit::Locale;

// The board shows each cell in the player's words, never in the tables' ("enemy\n110011" on a Russian screen).
TEST(EditorCellLabels, ACellReadsInThePlayersLanguage) {
    // The foes are the filled places of the data: "110011" has four. A no-break space ties the
    // Russian count to its noun, whose form follows the number.
    const struct {
        Locale locale;
        VOBoardCell cell;
        std::string text;
    } cases[] = {
        {Locale::RU, {Type::Start, "", 0, 0}, "Лагерь"},
        {Locale::RU, {Type::Empty, "", 0, 1}, "Поляна"},
        {Locale::RU, {Type::Enemy, "110011", 0, 1}, "Бой\n4\u00A0врага"},
        {Locale::RU, {Type::Enemy, "002000", 0, 1}, "Бой\n1\u00A0враг, босс"},
        {Locale::RU, {Type::Chest, "gold1", 0, 1}, "Кошелёк"},
        {Locale::RU, {Type::SpellBox, "storm_box", 0, 1}, "Колчан лучника"},
        {Locale::RU, {Type::CardLevelUp, "select", 0, 1}, "Наставник\nНа выбор"},
        {Locale::RU, {Type::EditorBlank, "", 0, 1}, ""},
        {Locale::EN, {Type::Enemy, "001000", 0, 1}, "Fight\n1 foe"},
        {Locale::EN, {Type::CardLevelUp, "random", 0, 1}, "Tutor\nRandom"},
    };
    // The locale is global and must be set before TextOf, which reads it.
    for (const auto& [locale, cell, text] : cases) {
        kit::Lang::SetLocale(locale);
        EXPECT_EQ(EditorCellLabels::TextOf(cell), text) << EnumName(locale) << " " << cell.Data();
    }
    // Puts English back for the tests that run after this one.
    kit::Lang::SetLocale(Locale::EN);
}

} // namespace
} // namespace vm::game
