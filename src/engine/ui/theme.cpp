/*
 * Scans a text's code points to choose its least size; the first that is neither digit nor number
 * sign settles it as words.
 */
#include "engine/ui/theme.h"

#include "base/text.h"

namespace vm::ui::theme {
namespace {

bool IsNumberPart(char32_t character) {
    return std::u32string_view(U" \n+-\u2212\u2013%x\u00D7X/:.,()\u25B2\u25BC\u221E").find(character) !=
           std::u32string_view::npos;
}

} // namespace

float LeastSizeFor(std::string_view plainText) {
    bool digits = false;
    for (const char32_t character : DecodeUtf8(plainText)) {
        if (character >= U'0' && character <= U'9')
            digits = true;
        else if (!IsNumberPart(character))
            return LeastWordSize;
    }
    // Signs without a digit, or an empty text, count as words: "12/30" gets 26, "-" gets 30.
    return digits ? LeastNumberSize : LeastWordSize;
}

} // namespace vm::ui::theme
