#pragma once

#include <string_view>
#include <vector>

namespace vm {

/// Where one word may be broken at a line's end, as counts of the letters before each break, in order. A Cyrillic
/// word follows the Russian rules of syllables, a Latin one a cautious English set; a word of another script, of
/// mixed scripts or with anything but letters is never broken. A word with no break its language allows gives none.
std::vector<std::size_t> HyphenationPoints(std::u32string_view word);

/// Where a text's words may be broken, as counts of the characters before each break, those nearest the middle of
/// their word first.
std::vector<std::size_t> BreaksNearestTheMiddle(std::u32string_view text);

} // namespace vm
