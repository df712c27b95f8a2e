#include "base/hyphenation.h"

#include "base/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace vm {

namespace {

bool IsCyrillic(char32_t c) {
    return (c >= U'А' && c <= U'я') || c == U'Ё' || c == U'ё';
}

bool IsLatin(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

char32_t Lower(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c - U'A' + U'a';
    if (c >= U'А' && c <= U'Я')
        return c - U'А' + U'а';
    return c == U'Ё' ? U'ё' : c;
}

/// The Russian rules: a break comes between syllables and leaves no lone letter on either side; й, ь and ъ stay
/// with the letter before them, a consonant stays with the vowel after it, and a doubled consonant is split. Where
/// a run of consonants leaves a choice, the first of two or three and the first two of four close the syllable. Two
/// vowels side by side are not parted.
std::vector<std::size_t> RussianPoints(const std::u32string& word) {
    constexpr std::u32string_view vowels = U"аеёиоуыэюя", signs = U"йьъ";
    constexpr std::size_t leastLeft = 2, leastRight = 2;
    const auto isVowel = [&](std::size_t i) { return vowels.find(word[i]) != std::u32string_view::npos; };
    const auto isSign = [&](std::size_t i) { return signs.find(word[i]) != std::u32string_view::npos; };
    std::vector<std::size_t> points;
    std::size_t last = std::u32string::npos;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (!isVowel(i))
            continue;
        const std::size_t first = last;
        last = i;
        if (first == std::u32string::npos || i == first + 1)
            continue;
        // The consonants, and signs, between two vowels: [from, i).
        const std::size_t from = first + 1, count = i - from;
        // A word's first vowel may be a prefix of its own (у-крыть): the run after it is not split from the root.
        if (first == 0 && count >= 2)
            continue;
        std::size_t at = std::u32string::npos;
        std::size_t sign = std::u32string::npos;
        for (std::size_t j = from; j < i; ++j)
            if (isSign(j))
                sign = j;
        if (sign != std::u32string::npos) {
            // Right before the vowel, ъ still closes its syllable (подъ-езд), й begins the next (ма-йор) and ь goes
            // there with its consonant (се-мья).
            if (sign + 1 < i || word[sign] == U'ъ')
                at = sign + 1;
            else if (word[sign] == U'й')
                at = sign;
            else if (sign > from && !isSign(sign - 1))
                at = sign - 1;
        } else if (count == 1) {
            at = from;
        } else {
            for (std::size_t j = from; j + 1 < i && at == std::u32string::npos; ++j)
                if (word[j] == word[j + 1])
                    at = j + 1;
            if (at == std::u32string::npos)
                at = from + (count >= 4 ? 2 : 1);
        }
        if (at != std::u32string::npos && at >= leastLeft && word.size() - at >= leastRight)
            points.push_back(at);
    }
    return points;
}

/// English syllables are too irregular for a short rule set to find them all, so these take only the breaks that it
/// is sure of and give up elsewhere: between a doubled consonant (ar-rows), between two consonants that neither
/// make one sound nor begin a syllable together (tar-get, not pat-rol or rock-et), before the last consonant of a run
/// of three or more that leaves the next syllable a sound start (light-ning, hun-dred), before the consonant of a
/// closing "-le" (can-dle), and before an "-ing" after one consonant (heal-ing). A final silent "e", "es" or "ed"
/// makes no syllable, two letters stay before a break and three after it, as printers leave them.
std::vector<std::size_t> EnglishPoints(const std::u32string& word) {
    constexpr std::u32string_view plainVowels = U"aeiou";
    constexpr std::size_t leastLeft = 2, leastRight = 3;
    const std::size_t size = word.size();
    std::vector<bool> vowel(size, false);
    for (std::size_t i = 0; i < size; ++i) {
        const bool plain = plainVowels.find(word[i]) != std::u32string_view::npos;
        // The u of "qu" is a consonant's, a y is a vowel inside a word and before no other vowel.
        if (word[i] == U'u' && i > 0 && word[i - 1] == U'q')
            continue;
        if (word[i] == U'y')
            vowel[i] = i > 0 && (i + 1 == size || plainVowels.find(word[i + 1]) == std::u32string_view::npos);
        else
            vowel[i] = plain;
    }
    const auto consonantAt = [&](std::size_t i) { return i < size && !vowel[i]; };
    // A final silent e: after a consonant, as the e of "stone", "blades" or "forged", but not of a closing "-le".
    for (const std::u32string_view ending :
         {std::u32string_view(U"e"), std::u32string_view(U"es"), std::u32string_view(U"ed")}) {
        if (size < ending.size() + 2 || std::u32string_view(word).substr(size - ending.size()) != ending)
            continue;
        const std::size_t e = size - ending.size();
        const bool closingLe = ending == U"e" && word[e - 1] == U'l' && consonantAt(e - 2) && word[e - 2] != U'l';
        if (consonantAt(e - 1) && !closingLe)
            vowel[e] = false;
    }
    const auto pair = [&](std::size_t i) { return std::u32string{word[i], word[i + 1]}; };
    static const std::array<std::u32string_view, 9> oneSound{U"ch", U"ck", U"gh", U"ph", U"sh",
                                                             U"th", U"wh", U"ng", U"qu"};
    static const std::array<std::u32string_view, 12> blends{U"bl", U"br", U"cl", U"cr", U"dr", U"fl",
                                                            U"fr", U"gl", U"gr", U"pl", U"pr", U"tr"};
    static const std::array<std::u32string_view, 20> starts{U"ch", U"kn", U"ph", U"qu",  U"sc",  U"sh", U"sk",
                                                            U"sl", U"sm", U"sn", U"sp",  U"st",  U"sw", U"th",
                                                            U"tw", U"wh", U"wr", U"str", U"spr", U"thr"};
    const auto among = [](const auto& list, std::u32string_view text) {
        return std::find(list.begin(), list.end(), text) != list.end();
    };
    const auto startsSyllable = [&](std::u32string_view run) {
        return run.size() == 1 || among(starts, run) || among(blends, run);
    };
    std::vector<std::size_t> points;
    const std::size_t closingLe = size >= 4 && word.substr(size - 2) == U"le" && vowel[size - 1] ? size - 3 : 0;
    const bool ing = size >= 6 && word.substr(size - 3) == U"ing" && consonantAt(size - 4) && !consonantAt(size - 5);
    std::size_t last = std::u32string::npos;
    for (std::size_t i = 0; i < size; ++i) {
        if (!vowel[i])
            continue;
        const std::size_t first = last;
        last = i;
        if (first == std::u32string::npos || i == first + 1)
            continue;
        const std::size_t from = first + 1, count = i - from;
        std::size_t at = std::u32string::npos;
        if (closingLe && i == size - 1 && closingLe >= from) {
            // The consonant of "-le" begins its syllable, unless it makes one sound with the letter before it.
            if (closingLe == from || !among(oneSound, pair(closingLe - 1)))
                at = closingLe;
        } else if (ing && i == size - 3) {
            at = size - 3;
        } else if (count == 2) {
            const std::u32string run = pair(from);
            if (word[from] == word[from + 1] || (!among(oneSound, run) && !among(blends, run)))
                at = from + 1;
        } else if (count >= 3) {
            for (std::size_t j = from + 1; j < i && at == std::u32string::npos; ++j)
                if (!among(oneSound, pair(j - 1)) && startsSyllable(std::u32string_view(word).substr(j, i - j)))
                    at = j;
        }
        if (at != std::u32string::npos && at >= leastLeft && size - at >= leastRight)
            points.push_back(at);
    }
    return points;
}

} // namespace

std::vector<std::size_t> HyphenationPoints(std::u32string_view word) {
    const bool cyrillic = !word.empty() && std::all_of(word.begin(), word.end(), IsCyrillic);
    const bool latin = !word.empty() && std::all_of(word.begin(), word.end(), IsLatin);
    if (!cyrillic && !latin)
        return {};
    std::u32string lower(word);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return cyrillic ? RussianPoints(lower) : EnglishPoints(lower);
}

std::vector<std::size_t> BreaksNearestTheMiddle(std::u32string_view text) {
    std::vector<std::pair<double, std::size_t>> breaks;
    for (std::size_t at = 0; at < text.size();) {
        if (!IsLetter(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && IsLetter(text[end]))
            ++end;
        const std::u32string_view word = text.substr(at, end - at);
        for (const std::size_t letters : HyphenationPoints(word))
            breaks.emplace_back(std::abs(static_cast<double>(letters) - static_cast<double>(word.size()) / 2),
                                at + letters);
        at = end;
    }
    // Ties keep the text's order.
    std::sort(breaks.begin(), breaks.end());
    std::vector<std::size_t> points;
    for (const auto& [balance, point] : breaks)
        points.push_back(point);
    return points;
}

} // namespace vm
