#pragma once

#include "base/math.h"

#include <cstddef>
#include <vector>

namespace vm::game {

/// Where cards given at once stand before they fly into the deck, in card sizes from the middle of the hand's area:
/// rows of at most three, as even as they go, the first row highest and the last on the middle line.
std::vector<Vec2> AddedCardsGrid(std::size_t count);

} // namespace vm::game
