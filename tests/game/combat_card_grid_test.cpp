#include "game/combat/playback/card_grid.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

TEST(AddedCardsGrid, RowsOfAtMostThreeStandAboveTheMiddleLine) {
    const std::vector<std::pair<std::size_t, std::vector<Vec2>>> cases = {
        {0, {}},
        {1, {{0, 0}}},
        {2, {{-0.5f, 0}, {0.5f, 0}}},
        {3, {{-1, 0}, {0, 0}, {1, 0}}},
        {4, {{-0.5f, 1}, {0.5f, 1}, {-0.5f, 0}, {0.5f, 0}}},
        {5, {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}}},
        {7, {{-1, 2}, {0, 2}, {1, 2}, {-1, 1}, {0, 1}, {1, 1}, {-1, 0}}},
    };
    for (const auto& [count, expected] : cases)
        EXPECT_EQ(game::AddedCardsGrid(count), expected) << count << " cards";

    // Ten cards: four rows of three, three, three and one, the one on the middle line.
    const std::vector<Vec2> ten = game::AddedCardsGrid(10);
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten.front(), Vec2(-1, 3));
    EXPECT_EQ(ten.back(), Vec2(-1, 0));
}

} // namespace
} // namespace vm::test
