/*
 * Checks the text GetCellHintStr gives for a board cell, row by row from one table. Most cells
 * come from the map tables and two are built by hand, and all of them are read against the same
 * environment and hero. The expected strings carry exact amounts, so a change to the map tables or
 * to the wording shows up here.
 */
#include "cards_fixture.h"

#include "game/combat/screen/cell_hint.h"

namespace vm::test {
namespace {

/// The words of a finger held on a cell, for cells of the campaign's first maps, with a knight out of a fight.
class CellHintTest : public CardsTest {
protected:
    CellHintTest() : CardsTest("hr_knight", false) {}

    // Returns a reference into the map tables; Case holds its cell by value, so each row keeps its
    // own copy.
    static const VOBoardCell& MapCell(int mapId, int x, int y) {
        const VOBoardMap& map = Require(Conf::GetBoardMap(mapId), "the map");
        return Require(map.GetCell(x, y), "the cell");
    }
};

TEST_F(CellHintTest, EachCellTellsWhatItHolds) {
    struct Case {
        const char* what;
        VOBoardCell cell;
        bool isFinal, hidden;
        std::string text;
    };
    // The chest at (2, -1, 2) stands in two rows: with hidden false it tells its 35 gold, with
    // hidden true only the mist line, so hiding outranks what the cell holds.
    const std::vector<Case> cases = {
        {"a camp, by its foes", MapCell(2, -1, 1), false, false, "A fight: 2 foes."},
        {"the last camp", MapCell(2, -1, 7), true, false, "The last fight of the level: 4 foes stand guard."},
        {"a chest, by its gold", MapCell(2, -1, 2), false, false, "A chest with 35 gold."},
        {"a spring, by the hero's health", MapCell(2, 0, 6), false, false, "A spring: heals 28 health."},
        {"a blessing, by its effect", MapCell(2, 0, 2), false, false, "+15% damage (+20% damage for this hero)"},
        {"a tutor, by its way", MapCell(2, -1, 5), false, false, "A tutor: raise a card of your choice."},
        {"a card box, by its rarity", MapCell(1, 0, 2), false, false, "A new card: <color=#5FB4F5FF>rare</color>."},
        {"a box to choose from, by its rarities", VOBoardCell(BoardCellType::SpellBox, "choice_box", 0, 0), false,
         false,
         "Choose a new card: <color=#C9C4B8FF>common</color>, <color=#5FB4F5FF>rare</color>, "
         "<color=#C07BF5FF>epic</color>."},
        {"a class's gift", VOBoardCell(BoardCellType::ClassBonus, "", 0, 0), false, false,
         "Class bonus: +10 damage, +5 health, heal 10"},
        {"a pedlar", MapCell(2, -1, 3), false, false, "A pedlar of cards."},
        {"whatever the mist hides", MapCell(2, -1, 2), false, true, "Mist hides what waits here."},
    };
    for (const Case& test : cases)
        EXPECT_EQ(game::GetCellHintStr(Env(), test.cell, test.isFinal, test.hidden), test.text) << test.what;
}

} // namespace
} // namespace vm::test
