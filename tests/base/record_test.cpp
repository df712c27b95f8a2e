/*
 * Checks that a struct's single Fields method serves both reading and writing of JSON, and that a
 * Json tree turns into BSON and back without loss. Save is the struct that the JSON tests parse,
 * and the BSON test builds its trees directly. Malformed input of either format must end in a
 * ParseError.
 */
#include "base/collections.h"
#include "base/crypto.h"
#include "base/record.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

struct Save {
    int level = 1;
    std::int64_t flags = 0;
    float share = 0;
    std::optional<std::vector<std::optional<std::string>>> deck;
    std::pair<int, bool> pair;
    OrderedMap<std::string, int> wallet;

    void Fields(Record& record) {
        record("Level", level);
        record("flags", flags);
        record("share", share);
        record("deck", deck);
        record("pair", pair);
        record("wallet", wallet);
    }
};

TEST(Records, JsonKeepsOrderNullsAndExactNumbers) {
    // The values are chosen to expose a lossy path: 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, 1.1 must not come back with the extra digits of a widened float, and z before a
    // shows that the map is not sorted.
    const std::string text = R"({"Level":3,"flags":9007199254740993,"share":1.1,"deck":["a",null],)"
                             R"("pair":{"Item1":-1,"Item2":true},"wallet":{"z":1,"a":2}})";
    EXPECT_EQ(ToJsonText(FromJsonText<Save>(text)), text);
}

TEST(Records, AbsentNullAndEmptyDiffer) {
    EXPECT_EQ(FromJsonText<Save>(R"({"unknown":[1]})").level, 1);
    // The key is in lower case here, yet it fills the field registered as Level.
    EXPECT_EQ(FromJsonText<Save>(R"({"level":4})").level, 4);
    EXPECT_FALSE(FromJsonText<Save>(R"({"deck":null})").deck);
    EXPECT_TRUE(FromJsonText<Save>(R"({"deck":[]})").deck);
    // NaN equals nothing, itself included, so this round trip needs isnan.
    EXPECT_TRUE(std::isnan(FromJsonText<Save>(ToJsonText(Save{.share = NAN})).share));
}

TEST(Records, BadJsonIsAnErrorThatNamesThePlace) {
    // 3000000000 is above the largest int, 2147483647. The pair lacks Item1, but the error names
    // Item2, whose 1 is not a boolean. The run of brackets must hit the depth limit before
    // recursion exhausts the stack.
    const std::pair<std::string, std::string> cases[] = {
        {"", "line 1"},
        {"{\n\"Level\":}", "line 2"},
        {R"({"Level":null})", "Level: expected an integer"},
        {R"({"Level":3000000000})", "out of range"},
        {R"({"pair":{"Item2":1}})", "pair: Item2"},
        {std::string(100000, '['), "too deeply"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_THAT([&] { FromJsonText<Save>(text); }, testing::ThrowsMessage<ParseError>(testing::HasSubstr(message)));
}

TEST(Records, BsonMatchesAHandWrittenDocumentAndRefusesEveryTruncation) {
    const Json tree = Json::MakeObject({{"i", 1},
                                        {"l", std::int64_t{2}},
                                        {"n", nullptr},
                                        {"t", DateTime::FromUnixMs(3)},
                                        {"g", *Guid::TryParse("00112233-4455-6677-8899-aabbccddeeff")},
                                        {"a", Json::MakeArray({"x"})},
                                        {"b", Bytes()}});
    const Bytes bytes = *FromHex("56000000"
                                 "10690001000000"
                                 "126c000200000000000000"
                                 "0a6e00"
                                 "0974000300000000000000"
                                 "056700100000000433221100554477668899aabbccddeeff"
                                 "0461000e00000002300002000000780000"
                                 "0562000000000000"
                                 "00");
    EXPECT_EQ(ToHex(tree.ToBson()), ToHex(bytes));
    EXPECT_EQ(Json::ParseBson(bytes), tree);
    // Each proper prefix is tried, the empty one included; the loop stops short of the full size,
    // which parses.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_THROW(Json::ParseBson(ByteView(bytes).first(size)), ParseError);

    // The document keeps its full size, so the refusal has to come from checking a length inside
    // it.
    Bytes overlong = bytes;
    overlong[39] = 0x7F;
    EXPECT_THROW(Json::ParseBson(overlong), ParseError);

    // MaxDepth wraps around an empty object make MaxDepth + 1 nested objects, which the parser
    // refuses.
    Json deep = Json::MakeObject();
    for (int i = 0; i < Json::MaxDepth; ++i)
        deep = Json::MakeObject({{"d", deep}});
    EXPECT_THROW(Json::ParseBson(deep.ToBson()), ParseError);
}

} // namespace
} // namespace vm
