#include "game/combat/screen/glyph_warmup.h"

#include "base/text.h"
#include "engine/ui/theme.h"

#include <algorithm>

namespace vm::game {

std::vector<Letter> LettersOf(const std::vector<std::pair<Font, std::string>>& texts) {
    std::vector<Letter> letters;
    for (const auto& [font, text] : texts)
        for (const char32_t character : DecodeUtf8(text))
            if (character > U' ' && std::ranges::find(letters, Letter{font, character}) == letters.end())
                letters.emplace_back(font, character);
    return letters;
}

void WarmGlyphs(std::vector<Letter>& letters, std::size_t count) {
    count = std::min(count, letters.size());
    if (count == 0)
        return;
    for (std::size_t i = 0; i < count; ++i)
        GlyphAtlas::Find(letters[i].first, letters[i].second);
    letters.erase(letters.begin(), letters.begin() + static_cast<std::ptrdiff_t>(count));
    // The atlas draws what it was asked for when it is next read: now, rather than in the first frame that shows it.
    (void)GlyphAtlas::Pixels();
}

std::vector<std::pair<Font, std::string>> FightNumberTexts() {
    const std::string numbers = "0123456789+-%x/,";
    std::vector<std::pair<Font, std::string>> texts;
    for (const Font font : {ui::theme::Outlined.font, ui::theme::Number.font, ui::theme::Small.font})
        texts.emplace_back(font, numbers);
    return texts;
}

} // namespace vm::game
