/*
 * Checks how Lang picks the form of a counted word, from the bare number up to whole sentences.
 * PluralForm gives the index of the form, getTimeString and getReplaceString use the rule for
 * units of time and for texts with placeholders, and ResolvePlurals works on groups in braces in
 * any text. Apart from PluralForm, which is told the language, the calls follow the current
 * locale, so a test must set it before it expects Russian.
 */
#include "kit/lang.h"
#include "support/base/sandbox.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

class LangPlural : public testing::Test {
protected:
    // Each test starts in English, and the reset afterwards keeps a switch to Russian from
    // reaching other tests. It runs while the sandbox still exists, since members are destroyed
    // after the destructor's body.
    LangPlural() { Lang::SetLocale(Lang::Locale::EN); }
    ~LangPlural() override { Lang::Reset(); }

    Sandbox sandbox;
};

TEST_F(LangPlural, RussianCountsTakeOneFewOrManyAndTheTeensTakeMany) {
    // 0 one, 1 few, 2 many.
    const std::pair<int, int> counts[] = {{0, 2},   {1, 0},   {2, 1},    {3, 1},   {4, 1},   {5, 2},   {10, 2},
                                          {11, 2},  {12, 2},  {13, 2},   {14, 2},  {15, 2},  {20, 2},  {21, 0},
                                          {22, 1},  {24, 1},  {25, 2},   {101, 0}, {111, 2}, {112, 2}, {114, 2},
                                          {121, 0}, {122, 1}, {1004, 1}, {-1, 0},  {-3, 1}};
    for (const auto& [count, form] : counts) {
        EXPECT_EQ(Lang::PluralForm(count, Lang::Locale::RU), form) << count;
        // English never gives the middle form; all but 1 and -1 take the third.
        EXPECT_EQ(Lang::PluralForm(count, Lang::Locale::EN), count == 1 || count == -1 ? 0 : 2) << count;
    }
    // The words of times follow the same rule: nought minutes, one minute.
    const std::pair<int, const char*> english[] = {{0, "minutes"}, {1, "minute"}, {2, "minutes"}, {21, "minutes"}};
    for (const auto& [count, word] : english)
        EXPECT_EQ(Lang::getTimeString(count, Lang::TIME_TYPE::MINUTE), word) << count;
    Lang::SetLocale(Lang::Locale::RU);
    const std::pair<int, const char*> russian[] = {{1, "минута"},  {3, "минуты"},  {11, "минут"}, {21, "минута"},
                                                   {22, "минуты"}, {111, "минут"}, {0, "минут"}};
    for (const auto& [count, word] : russian)
        EXPECT_EQ(Lang::getTimeString(count, Lang::TIME_TYPE::MINUTE), word) << count;
}

TEST_F(LangPlural, ACountedWordAgreesWithTheNumberOfItsPlaceholder) {
    // "freeze" reads "Frozen for __VALUE1__ {turn/turns}".
    const std::pair<const char*, const char*> english[] = {
        {"1", "Frozen for 1 turn"},
        {"2", "Frozen for 2 turns"},
        {"<color=#FFFFFFFF>1</color>", "Frozen for <color=#FFFFFFFF>1</color> turn"},
        // Compared with an upgrade, the word counts the card's own number.
        {"1 (<color=#4E9A16FF>\u25B23</color>)", "Frozen for 1 (<color=#4E9A16FF>\u25B23</color>) turn"},
        {"\u221E", "Frozen for \u221E turns"}};
    for (const auto& [value, text] : english)
        EXPECT_EQ(Lang::getReplaceString("freeze", "__VALUE1__", value), text);

    // In Russian a no-break space binds the number to its word, and the word still counts the card's own number.
    Lang::SetLocale(Lang::Locale::RU);
    const std::pair<const char*, const char*> russian[] = {
        {"1", "Заморожен на 1\u00A0ход"},
        {"3", "Заморожен на 3\u00A0хода"},
        {"5", "Заморожен на 5\u00A0ходов"},
        {"11", "Заморожен на 11\u00A0ходов"},
        {"21", "Заморожен на 21\u00A0ход"},
        {"14", "Заморожен на 14\u00A0ходов"},
        {"1 (<color=#4E9A16FF>\u25B23</color>)", "Заморожен на 1 (<color=#4E9A16FF>\u25B23</color>)\u00A0ход"}};
    // Uses the overload that takes a list of placeholders with their values, unlike the English
    // loop above.
    for (const auto& [value, text] : russian)
        EXPECT_EQ(Lang::getReplaceString("freeze", {{"__VALUE1__", value}}), text);
}

TEST_F(LangPlural, APercentSignAfterAComparedValueGoesWithBothOfItsNumbers) {
    // "defence_buff" reads "+__VALUE1__% defence".
    const std::pair<const char*, const char*> english[] = {
        {"40", "+40% defence"},
        {"40 (<color=#4E9A16FF>\u25B242</color>)", "+40% (<color=#4E9A16FF>\u25B242</color>%) defence"}};
    for (const auto& [value, text] : english)
        EXPECT_EQ(Lang::getReplaceString("defence_buff", "__VALUE1__", value), text);
}

TEST_F(LangPlural, AGroupAfterNoPlaceholderFollowsTheNumberBeforeItAndBracesWithoutFormsStay) {
    Lang::SetLocale(Lang::Locale::RU);
    // Each group looks back to the nearest number before it: 2 gives the few form and 5 the many.
    EXPECT_EQ(Lang::ResolvePlurals("Берёт 2 {карту/карты/карт}, затем 5 {карту/карты/карт}"),
              "Берёт 2 карты, затем 5 карт");
    EXPECT_EQ(Lang::ResolvePlurals("<b>1</b> {ход/хода/ходов}"), "<b>1</b> ход");
    // With no number before it a group takes the many form.
    EXPECT_EQ(Lang::ResolvePlurals("{ход/хода/ходов} без числа"), "ходов без числа");
    // Braces without a slash, or never closed, are ordinary text and pass through unchanged.
    EXPECT_EQ(Lang::ResolvePlurals("Error: {0} at {1}, {unclosed/x"), "Error: {0} at {1}, {unclosed/x");
    // A language with two forms reads the few as the many.
    Lang::SetLocale(Lang::Locale::EN);
    EXPECT_EQ(Lang::ResolvePlurals("3 {turn/turns}, 1 {turn/turns}"), "3 turns, 1 turn");
}

} // namespace
} // namespace vm::test
