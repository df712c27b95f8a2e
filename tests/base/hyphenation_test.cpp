#include "base/hyphenation.h"
#include "base/text.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

/// The word with a hyphen at each break that its language allows.
std::string Marked(std::string_view word) {
    const std::u32string letters = DecodeUtf8(word);
    std::u32string marked;
    std::size_t from = 0;
    for (const std::size_t at : HyphenationPoints(letters)) {
        marked += letters.substr(from, at - from) + U"-";
        from = at;
    }
    return EncodeUtf8(marked + letters.substr(from));
}

TEST(Hyphenation, RussianWordsBreakBetweenTheirSyllablesOnly) {
    const std::pair<const char*, const char*> words[] = {
        // A doubled consonant is split; a consonant goes on with its vowel; ь closes its syllable.
        {"Брошенный", "Бро-шен-ный"},
        {"Метательные", "Ме-та-тель-ные"},
        {"звёзды", "звёз-ды"},
        {"Кольцо", "Коль-цо"},
        {"Сестра", "Сес-тра"},
        // Before a vowel ь goes with its consonant, ъ stays behind, й begins the syllable.
        {"Семья", "Се-мья"},
        {"Подъезд", "Подъ-езд"},
        {"Майор", "Ма-йор"},
        // A first lone vowel keeps the run after it whole, and two vowels side by side stay together.
        {"Укрывающий", "Укры-ваю-щий"},
        {"Исцеление", "Исце-ле-ние"},
        // No lone letter is left on either line.
        {"Якорь", "Якорь"},
        {"Свет", "Свет"},
        {"Ёж", "Ёж"},
    };
    for (const auto& [word, marked] : words)
        EXPECT_EQ(Marked(word), marked) << word;
}

TEST(Hyphenation, EnglishWordsBreakOnlyWhereTheRuleIsSure) {
    const std::pair<const char*, const char*> words[] = {
        {"Arrows", "Ar-rows"},
        {"Target", "Tar-get"},
        {"Lightning", "Light-ning"},
        {"Children", "Chil-dren"},
        {"Monster", "Mon-ster"},
        {"Whirlwind", "Whirl-wind"},
        {"Conquest", "Con-quest"},
        {"Battle", "Bat-tle"},
        {"Candle", "Can-dle"},
        {"Healing", "Heal-ing"},
        {"Sanctuary", "Sanc-tuary"},
        // One sound, a sound start of a syllable, a lone consonant between vowels: no break is sure there.
        {"Rocket", "Rocket"},
        {"Patrol", "Patrol"},
        {"Javelin", "Javelin"},
        {"Singer", "Singer"},
        {"Tickle", "Tickle"},
        // A silent e makes no syllable; three letters stay after a break.
        {"Cleanse", "Cleanse"},
        {"Blades", "Blades"},
        {"Forged", "Forged"},
        {"Storm", "Storm"},
        {"Able", "Able"},
    };
    for (const auto& [word, marked] : words)
        EXPECT_EQ(Marked(word), marked) << word;
}

TEST(Hyphenation, ANamesBreaksComeNearestTheMiddleOfTheirWordsFirst) {
    // вы-пад halves its word, Прон-зающий comes nearer its middle than Пронзаю-щий.
    EXPECT_THAT(BreaksNearestTheMiddle(U"Пронзающий выпад"), testing::ElementsAre(13, 4, 7));
    EXPECT_THAT(BreaksNearestTheMiddle(U"Storm of Arrows"), testing::ElementsAre(11));
    // Each run of letters is a word of its own.
    EXPECT_THAT(BreaksNearestTheMiddle(U"Ice-Arrow, Hail"), testing::ElementsAre(6));
    EXPECT_THAT(BreaksNearestTheMiddle(U"Ice, Hail"), testing::IsEmpty());
}

TEST(Hyphenation, AWordOfMixedOrOtherScriptsIsNeverBroken) {
    for (const char* word : {"Ледяnaya", "Arrow2", "Ice-Arrow", "Ἀθῆναι", ""})
        EXPECT_THAT(HyphenationPoints(DecodeUtf8(word)), testing::IsEmpty()) << word;
}

} // namespace
} // namespace vm
