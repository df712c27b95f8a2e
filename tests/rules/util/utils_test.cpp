/*
 * Checks the shared helpers for chance, percentages, number and time texts, and rich text tags.
 * Most checks compare a call with a literal result at the edges where rounding, sign or size
 * changes the answer. The chance test instead watches the shared random generator: it reseeds it
 * and compares the next draw, to see whether a call has used one up. Texts that depend on the
 * language set the locale before they are read.
 */
#include "kit/lang.h"
#include "rules/util/string_helper.h"
#include "rules/util/utils.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

struct UtilsTest : testing::Test {
    Sandbox sandbox;
};

TEST_F(UtilsTest, AChanceOfNothingDrawsNothing) {
    // Records the first draw after seed 7, then seeds again. If either call below used up a draw,
    // the next number would no longer be the recorded one.
    Utils::Random().Seed(7);
    const int expected = Utils::RandomNext();
    Utils::Random().Seed(7);
    EXPECT_FALSE(Utils::TestPercent(0));
    EXPECT_FALSE(Utils::TestPercent(-5));
    EXPECT_EQ(Utils::RandomNext(), expected);

    // The float form always draws, and a certainty holds on every draw.
    Utils::Random().Seed(7);
    EXPECT_FALSE(Utils::TestPercent(0.0f));
    // A different number here shows that the float call moved the generator on, even for a chance
    // of zero.
    EXPECT_NE(Utils::RandomNext(), expected);
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(Utils::TestPercent(100));
        EXPECT_TRUE(Utils::TestPercent(100.0f));
    }
}

TEST_F(UtilsTest, PercentagesRoundInSinglePrecision) {
    struct Case {
        int value, percent, up, fixBig, floor;
    };
    // Half of 7 is 3.5, giving 4 rounded up and 3 rounded down; half of -7 gives -3 and -4, so up
    // means towards the larger number. For 25 x 60% FixBig yields 16 where the others yield 15, so
    // the forms cannot be swapped freely.
    for (const Case& c :
         {Case{7, 50, 4, 4, 3}, Case{-7, 50, -3, -3, -4}, Case{25, 60, 15, 16, 15}, Case{1, 1, 1, 1, 0}}) {
        SCOPED_TRACE(fmt::format("{} x {}%", c.value, c.percent));
        EXPECT_EQ(Utils::ValueOfPercent(c.value, c.percent), c.up);
        EXPECT_EQ(Utils::ValueOfPercent_FixBig(c.value, c.percent), c.fixBig);
        EXPECT_EQ(Utils::ValueOfPercentFloor(c.value, c.percent), c.floor);
    }
    // Only this form survives a product beyond 32 bits.
    EXPECT_EQ(Utils::ValueOfPercent_FixBig(50'000'000, 50), 25'000'000);
    // The float form also goes up to a whole number: 1.25 becomes 2.
    EXPECT_EQ(Utils::ValueOfPercent(2.5f, 50.0f), 2.0f);
}

TEST_F(UtilsTest, NumberAndTimeTexts) {
    Lang::SetLocale(Lang::Locale::EN);
    // Numbers up to the given limit of 9999 stay in full. Above it digits are cut, not rounded, so
    // 999,999 gives 999K and not 1M, and a negative number is not shortened.
    for (const auto& [number, text] : std::vector<std::pair<double, std::string>>{{9999, "9999"},
                                                                                  {10000, "10K"},
                                                                                  {15500, "15K"},
                                                                                  {999'999, "999K"},
                                                                                  {2'500'000, "2M"},
                                                                                  {2'100'000'000, "2B"},
                                                                                  {-20000, "-20000"}})
        EXPECT_EQ(Utils::ConvertNumberToPrettyString(number, 9999), text);
    // A Russian player reads his own language's shortening, kept on one line with its number.
    Lang::SetLocale(Lang::Locale::RU);
    for (const auto& [number, text] : std::vector<std::pair<double, std::string>>{
             {15500, "15\u00A0тыс."}, {2'500'000, "2\u00A0млн"}, {2'100'000'000, "2\u00A0млрд"}, {9999, "9999"}})
        EXPECT_EQ(Utils::ConvertNumberToPrettyString(number, 9999), text);
    Lang::SetLocale(Lang::Locale::EN);
    // Hours and days appear only when reached, but a zero between larger and smaller units is
    // kept, as in 86405, a day and five seconds. 59.9996 rounds up to 60 and carries into the
    // minutes.
    for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{{3725, "01 : 02 : 05"},
                                                                                   {125, "02 : 05"},
                                                                                   {90061, "01 : 01 : 01 : 01"},
                                                                                   {86405, "01 : 00 : 00 : 05"},
                                                                                   {59.9996, "01 : 00"},
                                                                                   {0, "00 : 00"}})
        EXPECT_EQ(Utils::GetTimeLeftFormat1String(seconds), text);
    // The digit is taken downwards: 12.37 gives 12.3 and -0.05 gives -0.1. A whole number gets no
    // decimal.
    EXPECT_EQ(Utils::FloatToStringSingleDigit(12.37f), "12.3");
    EXPECT_EQ(Utils::FloatToStringSingleDigit(2), "2");
    EXPECT_EQ(Utils::FloatToStringSingleDigit(-0.05f), "-0.1");
    // Parts are added up, and a part without a letter counts as seconds.
    EXPECT_EQ(Utils::ParseTime("1D;2H;30M;15S;10"), 86400 + 7200 + 1800 + 15 + 10);
    EXPECT_EQ(Utils::ParseTime(""), 0);
    EXPECT_THROW(Utils::ParseTime("1D;x"), std::exception);
}

TEST_F(UtilsTest, RichTextTags) {
    EXPECT_EQ(Utils::ColoredString("a", RGBAColor::Red), "<color=#E74A3EFF>a</color>");
    // As a float, 0.29 lies just below its written value, so cutting the exact product with 100
    // would give 28; the expected 29 guards against that.
    EXPECT_EQ(Utils::GetSizedString("a", 0.29f), "<size=29%>a</size>");
    EXPECT_EQ(Utils::GetSizedString("a", 1.5f), "<size=150%>a</size>");
    EXPECT_EQ(StringHelper::CreateBonusString(5), "<color=#4E9A16FF> (+5)</color>");
    // Zero counts as no gain: it is red like a loss and has no plus sign.
    EXPECT_EQ(StringHelper::CreateBonusString(0), "<color=#E74A3EFF> (0)</color>");
    EXPECT_EQ(StringHelper::CreateBonusString(-3), "<color=#E74A3EFF> (-3)</color>");
    EXPECT_EQ(StringHelper::CreateSpecialsString(nullptr, nullptr, true), "");
}

} // namespace
} // namespace vm::test
