#pragma once

#include "engine/text/font.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vm::game {

/// One letter in one font.
using Letter = std::pair<Font, char32_t>;

/// The letters of the texts, each once, in the order met.
std::vector<Letter> LettersOf(const std::vector<std::pair<Font, std::string>>& texts);

/// Draws up to `count` of the letters into the glyph atlas now, and takes them off the front. A letter seen for the
/// first time on this device costs about 20 ms on a processor, which would otherwise fall in a frame of play; one
/// already drawn, or kept from an earlier start, costs next to nothing.
void WarmGlyphs(std::vector<Letter>& letters, std::size_t count);

/// What a fight floats and counts: numbers with their signs, in the fonts of the hit texts, bars and counters.
std::vector<std::pair<Font, std::string>> FightNumberTexts();

} // namespace vm::game
