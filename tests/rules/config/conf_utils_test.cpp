/*
 * Pins the arithmetic and the text formats of the ConfUtils helpers with worked numbers. The tests
 * share no state. Where a result is drawn at random, the call is repeated inside a sandbox and the
 * checks hold for each possible draw, so no particular seed is assumed.
 */
#include "base/random.h"
#include "rules/config/conf_utils.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

// A tie goes to the even neighbour: 25 x 10 % is 2.5 and gives 2, while 35 x 10 % is 3.5 and gives
// 4. Negative ties follow the same rule, so -2.5 gives -2.
TEST(ConfUtils, RoundsPercentagesHalfToEven) {
    const std::vector<std::tuple<int, int, int>> cases{{25, 10, 2}, {35, 10, 4},   {5, 10, 0},
                                                       {15, 10, 2}, {-25, 10, -2}, {200, 150, 300}};
    for (const auto& [value, percent, expected] : cases)
        EXPECT_EQ(ConfUtils::ValueOfPercent(value, percent), expected) << value << " x " << percent;
}

TEST(ConfUtils, DrawsAnIndexByWeight) {
    test::Sandbox sandbox;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ConfUtils::RandomIndexProbs(std::vector<int>{0, 5, 0}), 1);
    // With no positive weight there is nothing to draw, so a zero sum throws just as an empty list
    // does.
    EXPECT_THROW(ConfUtils::RandomIndexProbs(std::vector<int>{0, 0}), Error);
    EXPECT_THROW(ConfUtils::RandomIndexProbs(std::vector<int>{}), Error);
}

TEST(ConfUtils, LuckMovesWeightFromTheLikeliestEntries) {
    // The top entry loses 10 % (60 to 54) and the others grow by 10 %, rounded up: 29.7 to 30, 9.9
    // to 10, 4.4 to 5. The sum is not kept; here 100 becomes 99.
    std::vector<int> weights{60, 27, 9, 4};
    ConfUtils::ApplyLuckToProbs(weights, 10);
    EXPECT_EQ(weights, (std::vector<int>{54, 30, 10, 5}));
    // Entries that tie for the largest weight both shrink, 10 to 8, and 5 grows to 6.
    weights = {10, 10, 5};
    ConfUtils::ApplyLuckToProbs(weights, 20);
    EXPECT_EQ(weights, (std::vector<int>{8, 8, 6}));
}

TEST(ConfUtils, SplitsCardCountsIntoEvenParts) {
    test::Sandbox sandbox;
    EXPECT_EQ(ConfUtils::ConvertCardCountToParts(0), std::vector<int>{});
    EXPECT_EQ(ConfUtils::ConvertCardCountToParts(1), std::vector<int>{1});
    for (int round = 0; round < 20; ++round) {
        const std::vector<int> five = ConfUtils::ConvertCardCountToParts(5);
        // The order of the parts may vary between calls, hence the unordered match.
        EXPECT_THAT(five, testing::UnorderedElementsAre(2, 3));
        const std::vector<int> hundred = ConfUtils::ConvertCardCountToParts(100);
        ASSERT_EQ(hundred.size(), 10u);
        EXPECT_EQ(std::accumulate(hundred.begin(), hundred.end(), 0), 100);
        EXPECT_THAT(hundred, testing::Each(testing::AllOf(testing::Ge(8), testing::Le(12))));
    }
}

TEST(ConfUtils, ReadsDurationsAndTableDates) {
    // 2 x 3600 + 15 x 60 = 8100. A bare number counts as seconds.
    EXPECT_EQ(ConfUtils::ParseTime("2H;15M"), 8100);
    EXPECT_EQ(ConfUtils::ParseTime("1D;2H"), 93600);
    EXPECT_EQ(ConfUtils::ParseTime("90"), 90);
    EXPECT_EQ(ConfUtils::ParseTime(""), 0);
    // Units are upper case, and a trailing separator is refused although a wholly empty text gives
    // 0.
    EXPECT_ANY_THROW(ConfUtils::ParseTime("10m"));
    EXPECT_ANY_THROW(ConfUtils::ParseTime("10M;"));

    // Table dates are written three hours ahead of universal time.
    EXPECT_EQ(ConfUtils::ParseDateTime("01.06.2024_12:00", "+3:00").ToIso(),
              ConfUtils::ParseDateTime("01.06.2024_09:00", "+0:00").ToIso());
    EXPECT_THAT([] { ConfUtils::ParseDateTime("1.6.2024 12:00", "+3:00"); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("ParseDateTime: incorrect format for string")));
}

} // namespace
} // namespace vm
