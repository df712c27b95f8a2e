/*
 * Pins down the JSON text of save records and how it is read back. Most tests turn text into a
 * record, or a record into text, and compare exact values, because stored saves depend on the
 * member names, their order and the difference between absent, null and empty. Dictionaries are
 * stored as two parallel lists, Keys and Values. Reading such a record and loading it into a map
 * are separate steps, and the checks on matching lengths and duplicate keys belong to the loading.
 */
#include "rules/model/barracks_env.h"
#include "rules/model/user_env_save.h"
#include "rules/save/dictionary_save.h"

#include <gmock/gmock.h>

#include <limits>

namespace vm {
namespace {

using testing::ElementsAre;
using Amounts = DictionarySave<std::string, int>;

TEST(SaveJson, AbsentNullAndEmptyStayApart) {
    const auto hero = [](std::string_view text) { return FromJsonText<HeroSave>(text); };
    // An absent member keeps the default of the record, here level 1, while an explicit null is
    // refused for a plain number.
    EXPECT_EQ(hero("{}").level, 1);
    EXPECT_FALSE(hero("{\"helmetIndex\":null}").helmetIndex);
    // An index of 0 is a real value and must not be confused with no index, which is an empty
    // optional.
    EXPECT_EQ(hero("{\"helmetIndex\":0}").helmetIndex, 0);
    EXPECT_THROW(hero("{\"level\":null}"), ParseError);
    EXPECT_THROW(hero("{\"level\":2.5}"), ParseError);
    // This is 2^32, one past the unsigned 32-bit range; cut down to 32 bits it would silently
    // become 0.
    EXPECT_THROW(hero("{\"level\":4294967296}"), ParseError);

    const auto user = [](std::string_view text) { return FromJsonText<UserEnvSave>(text); };
    EXPECT_FALSE(user("{}").PlayerName);
    EXPECT_EQ(user("{\"PlayerName\":\"\"}").PlayerName, "");
    // This optional starts out filled, so absence leaves it present, unlike Storage on the next
    // line.
    EXPECT_TRUE(user("{}").ShownSpellNotifications);
    EXPECT_FALSE(user("{}").Storage);
    const UserEnvSave empty = user("{\"Storage\":{\"Keys\":[],\"Values\":[]},\"Spells\":null}");
    ASSERT_TRUE(empty.Storage);
    EXPECT_TRUE(empty.Storage->Load().empty());
    EXPECT_FALSE(empty.Spells);
}

TEST(SaveJson, EveryMemberIsWrittenWithItsOwnName) {
    HeroSave hero;
    hero.kind = "hr_knight";
    hero.weaponIndex = 3;
    // The whole text is compared, so adding, renaming or reordering a member of the record fails
    // here. Empty optionals are written as null rather than left out.
    EXPECT_EQ(ToJsonText(hero), "{\"kind\":\"hr_knight\",\"level\":1,\"skin\":null,\"helmetIndex\":null,"
                                "\"glovesIndex\":null,\"armorIndex\":null,\"weaponIndex\":3,\"accessoryIndex\":null,"
                                "\"legsIndex\":null,\"specialIndex\":null,\"passiveUpgradesCounter\":0}");
    const std::string user = ToJsonText(UserEnvSave());
    for (std::string_view member : {"\"GameSpeedType_v2\":0", "\"MapLevel\":0", "\"m_CompletedCellsDict\":null",
                                    "\"ShownSpellNotifications\":[]", "\"ContentVersion\":0"})
        EXPECT_THAT(user, testing::HasSubstr(member));
}

TEST(SaveJson, NumbersKeepTheirValue) {
    UserEnvSave save;
    // Bit 63 puts the value beyond a signed 64-bit integer, and the two lowest bits would be lost
    // if it passed through a double.
    save.TutorialFlags = TutorialFlag{0x8000'0000'0000'0003ULL};
    save.NextEnergyRestore = 1'799'999'999.123;
    save.ForwardedTime = 0.1;
    const UserEnvSave back = FromJsonText<UserEnvSave>(ToJsonText(save));
    EXPECT_EQ(back.TutorialFlags, save.TutorialFlags);
    EXPECT_EQ(back.NextEnergyRestore, save.NextEnergyRestore);
    EXPECT_EQ(back.ForwardedTime, 0.1);
    // This is 2^53 + 1, the first whole number a double cannot hold; read through one it would
    // come back as 9007199254740992.
    EXPECT_EQ(FromJsonText<UserEnvSave>("{\"TutorialFlags\":9007199254740993}").TutorialFlags,
              TutorialFlag{9007199254740993ULL});
    for (std::string_view text : {"{\"ForwardedTime\":0}", "{\"ForwardedTime\":0.0}", "{\"ForwardedTime\":0e3}"})
        EXPECT_EQ(FromJsonText<UserEnvSave>(text).ForwardedTime, 0) << text;
    EXPECT_EQ(FromJsonText<UserEnvSave>("{\"ForwardedTime\":2.5E2}").ForwardedTime, 250);
}

TEST(SaveJson, PairsAndDictionariesHaveTheirFixedForms) {
    UserProgressDataSave progress;
    progress.DeathTokenPosition = std::pair(3, MapPos{1, 2});
    // Key 5 goes in before key 2 and is written first: the lists follow insertion order, not key
    // order.
    progress.LevelChestTakenDict.emplace(OrderedMap<int, bool>{{5, false}, {2, true}});
    const std::string text = ToJsonText(progress);
    EXPECT_THAT(text, testing::HasSubstr("\"DeathTokenPosition\":{\"Item1\":3,\"Item2\":{\"X\":1,\"Y\":2}}"));
    EXPECT_THAT(text, testing::HasSubstr("\"LevelChestTakenDict\":{\"Keys\":[5,2],\"Values\":[false,true]}"));
    // A default record has no lists at all, while one made from an empty map has two empty lists;
    // the two texts must stay different.
    EXPECT_EQ(ToJsonText(Amounts()), "{\"Keys\":null,\"Values\":null}");
    EXPECT_EQ(ToJsonText(Amounts(OrderedMap<std::string, int>())), "{\"Keys\":[],\"Values\":[]}");
}

TEST(DictionarySave, LoadReplacesAndRefusesMalformedRecords) {
    OrderedMap<std::string, int> amounts{{"old", 1}};
    // Two keys with three values are accepted and the surplus 7 is ignored. The entry "old"
    // disappears because loading replaces the map instead of merging into it.
    FromJsonText<Amounts>("{\"Keys\":[\"mdust\",\"crystal\"],\"Values\":[300,50,7]}").Load(amounts);
    EXPECT_EQ(amounts, (OrderedMap<std::string, int>{{"mdust", 300}, {"crystal", 50}}));
    // In turn: null keys, fewer values than keys, a repeated key and no values at all. What the
    // map holds after a failure is not checked.
    for (std::string_view broken : {"{\"Keys\":null,\"Values\":[]}", "{\"Keys\":[\"a\",\"b\"],\"Values\":[1]}",
                                    "{\"Keys\":[\"a\",\"a\"],\"Values\":[1,2]}", "{\"Keys\":[\"a\"]}"})
        EXPECT_THROW(FromJsonText<Amounts>(broken).Load(amounts), std::exception) << broken;
}

TEST(DictionarySave, ValueByKeyTakesTheFirstMatchOrTheDefault) {
    // A lookup works on the raw lists, so the repeated "a", which Load refuses, is allowed here
    // and gives 1, not 3.
    const Amounts amounts = FromJsonText<Amounts>("{\"Keys\":[\"a\",\"b\",\"a\"],\"Values\":[1,2,3]}");
    EXPECT_EQ(amounts.ValueByKey("a"), 1);
    EXPECT_EQ(amounts.ValueByKey("z"), 0);
    EXPECT_EQ(Amounts().ValueByKey("a"), 0);
    const auto chests = FromJsonText<DictionarySave<int, bool>>("{\"Keys\":[4],\"Values\":[true]}");
    EXPECT_TRUE(chests.ValueByKey(4));
    EXPECT_FALSE(chests.ValueByKey(5));
    const auto decks =
        FromJsonText<DictionarySave<std::string, DeckList>>("{\"Keys\":[\"hr_mage\"],\"Values\":[[\"sp_fire\",null]]}");
    // A null inside a deck is kept as an empty slot, so the positions of the other cards do not
    // shift.
    EXPECT_THAT(decks.ValueByKey("hr_mage"), ElementsAre(std::optional<std::string>("sp_fire"), std::nullopt));
    EXPECT_TRUE(decks.ValueByKey("hr_knight").empty());
}

TEST(DictionarySave, NestedDictionariesRoundTrip) {
    OrderedMap<CombatDifficulty, MapStagesSave> stages;
    stages[CombatDifficulty::Hard] =
        MapStagesSave(OrderedMap<int, StatisticsMapStage>{{7, StatisticsMapStage::StartLevel}});
    const DictionarySave<CombatDifficulty, MapStagesSave> save(stages);
    const std::string text = ToJsonText(save);
    // Enum keys and values are written as their numbers, here 1 for Hard and 2 for StartLevel.
    EXPECT_EQ(text, "{\"Keys\":[1],\"Values\":[{\"Keys\":[7],\"Values\":[2]}]}");
    EXPECT_EQ(ToJsonText(FromJsonText<DictionarySave<CombatDifficulty, MapStagesSave>>(text)), text);
}

} // namespace
} // namespace vm
