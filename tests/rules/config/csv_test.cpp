/*
 * Fixes how table text becomes typed rows, and what happens to text that does not fit. ReadTable
 * finds the columns by the header, hands each line to the Assign of the row type and drops rows
 * whose Key() repeats. Some bad input ends in a ConfError naming file and line, and some in a
 * logged warning with a fallback, so the tests check both paths. Key-value tables are stricter
 * about repeated keys.
 */
#include "rules/config/activity_records.h"
#include "rules/config/csv.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

/// A row of two columns whose duplicates are the rows of an equal key.
struct Pair : VOEqual {
    std::string key;
    std::string value;

    void Assign(const CSV& row) {
        key = row.GetString("key");
        value = row.GetString("value");
    }
    // ReadTable compares these keys to find duplicates.
    RowKey Key() const { return key; }
};

// Flattens each row to "key=value" so that a whole table can be compared in one line.
std::vector<std::string> Read(std::string_view text) {
    std::vector<std::string> rows;
    for (const Pair& row : CSV::ReadTable<Pair>("pairs.csv", text))
        rows.push_back(row.key + "=" + row.value);
    return rows;
}

TEST(Csv, ReadsUpToTheFirstBlankOrCommentLine) {
    using testing::ElementsAre;
    EXPECT_THAT(Read(""), ElementsAre());
    EXPECT_THAT(Read("key,value"), ElementsAre());
    // The byte order mark must go, or the first column would not be found as "key"; the carriage
    // returns must not end up in the values.
    EXPECT_THAT(Read("\xEF\xBB\xBFkey,value\r\na,1\r\nb,2\r\n"), ElementsAre("a=1", "b=2"));
    // The blank line ends the table, so "b,2" below it is not read.
    EXPECT_THAT(Read("key,value\na,1\n\nb,2\n"), ElementsAre("a=1"));
    EXPECT_THAT(Read("key,value\na,1\n// below the end\nb,2"), ElementsAre("a=1"));
    // A blank beside a comma belongs to the name, so the column is not found.
    EXPECT_THAT(Read("key, value\na,1"), ElementsAre("a="));
}

TEST(Csv, UnquotesByDroppingTheFirstAndLastCharacter) {
    using testing::ElementsAre;
    // The closing quote is not checked. Blanks around the cell go first, then one character from
    // each end: the third row holds a lone opening quote before abc, so its "c" is lost and "ab"
    // remains. A single quote mark alone gives an empty text.
    EXPECT_THAT(Read("key,value\na,'abc'\nb,\"abc\"\nc, \"abc \nd,\"\ne,'"),
                ElementsAre("a=abc", "b=abc", "c=ab", "d=", "e="));
}

TEST(Csv, KeepsTheFirstOfRowsWithEqualKeys) {
    test::Sandbox sandbox;
    EXPECT_THAT(Read("key,value\na,1\nb,2\na,3\na,4"), testing::ElementsAre("a=1", "b=2"));
    // Each dropped row logs its own warning: the third and fourth lines repeat "a", hence two.
    EXPECT_EQ(sandbox.log.warnings.size(), 2u);
}

TEST(Csv, AMalformedCellOrAShortRowNamesTheFileAndLine) {
    struct Numbers : VOEqual {
        int count = 0;
        float share = 0;
        void Assign(const CSV& row) {
            // The second argument stands in for an empty cell, so ",0.5" is a valid row.
            count = row.GetInt("count", 7);
            share = row.GetFloat("share");
        }
    };
    const auto fault = [](std::string_view text) {
        try {
            CSV::ReadTable<Numbers>("numbers.csv", text);
        } catch (const ConfError& error) {
            return std::string(error.what());
        }
        return std::string("no fault");
    };
    EXPECT_EQ(fault("count,share\n,0.5\n-3,1"), "no fault");
    EXPECT_THAT(fault("count,share\n1,0.5\n12x,1"), testing::StartsWith("numbers.csv:3: "));
    // Cells beyond the header are not read, so neither the extra "5" nor the malformed "5x" is a
    // fault.
    EXPECT_THAT(fault("count,share\n1,0,5\n1,1,5x"), testing::StartsWith("no fault"));
    // A row with fewer cells than the header is refused, not padded.
    EXPECT_THAT(fault("count,share\n1"), testing::StartsWith("numbers.csv:2: "));
    EXPECT_THAT(fault("count,share\n1,1.5.2"), testing::StartsWith("numbers.csv:2: "));
}

TEST(Csv, ReadsFlagsRaritiesAndCostLists) {
    struct Row : VOEqual {
        std::vector<bool> flags;
        TRarity rarity = TRarity::Common;
        std::vector<VOCost> costs;
        void Assign(const CSV& row) {
            for (const char* name : {"a", "b", "c", "d"})
                flags.push_back(row.GetBool(name, true));
            rarity = row.GetRarity("rarity");
            costs = row.GetCostList("costs");
        }
    };
    test::Sandbox sandbox;
    const auto rows =
        CSV::ReadTable<Row>("rows.csv", "a,b,c,d,rarity,costs\n0,1,false,,epic,gold 5;mdust;\n0,0,0,0,Epic,");
    // "0" is false and the empty cell takes the default of true. The word "false" also reads as
    // true, so tables must write 0.
    EXPECT_EQ(rows[0].flags, (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(rows[0].rarity, TRarity::Epic);
    // A final ";" adds no reward.
    EXPECT_EQ(rows[0].costs, (std::vector<VOCost>{{"gold", 5}, {"mdust", 1}}));
    // Rarity words are case sensitive. "Epic" is not recognised, so the row falls back to Common
    // and a warning is logged instead of the load stopping.
    EXPECT_EQ(rows[1].rarity, TRarity::Common);
    EXPECT_THAT(sandbox.log.warnings, testing::Contains(testing::HasSubstr("bad rarity: 'Epic'")));
}

TEST(Csv, RarityWordsRoundTrip) {
    for (const TRarity rarity : EnumValues<TRarity>())
        EXPECT_EQ(CSV::GetRarityFromString(CSV::GetRarityString(rarity)), rarity);
    // 6 has no word and throws rather than giving some text that could not be read back.
    EXPECT_ANY_THROW(CSV::GetRarityString(static_cast<TRarity>(6)));
}

TEST(KeyValueTable, DropsCarriageReturnsAndRefusesBrokenLines) {
    // A carriage return left in place would make the last value "free\r".
    const VOReferences table("refs.csv", "key,value\r\nrounds,1;2;3\r\nprice,free\r\n");
    EXPECT_EQ(table.GetIntArr("rounds"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(table.GetStringArr("price"), std::vector<std::string>{"free"});
    EXPECT_THROW(VOReferences("refs.csv", "key,value\nrounds\n"), ConfError);
    // A repeated key throws here, whereas ReadTable keeps the first row and warns.
    EXPECT_THROW(VOReferences("refs.csv", "key,value\na,1\na,2\n"), ConfError);
    // Asking for an unknown key is an error, not an empty list.
    EXPECT_THROW(table.GetIntArr("missing"), ConfError);
}

} // namespace
} // namespace vm
