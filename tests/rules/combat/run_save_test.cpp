/*
 * Checks the stored form of a run: the keys it is written under, the values that come back, and
 * the older form that must still load. Values go through real JSON text and not just the tree in
 * memory, so writing, parsing and reading are tested together.
 */
#include "base/record.h"
#include "rules/combat/engine/combat_save.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

CombatSave Reread(const CombatSave& save) {
    CombatSave read;
    ReadJson(Json::Parse(ToJson(save).ToText()), read);
    return read;
}

TEST(RunSaveTest, ARunInAFightIsWrittenUnderItsKeysAndReadBack) {
    CombatSave save;
    save.mapType = BoardMapType::Bonus;
    save.mapId = 4;
    CombatContextSave& context = save.Context.emplace();
    context.heroHealth = 37;
    context.playerDeckList = {{"sp_attack", 3}, {"sp_javelin", 5}};
    context.heroEffects = {{"poison", {0, 2}, std::nullopt, "", 7}};
    context.m_CardLevelUpDict = DictionarySave<int, int>(OrderedMap<int, int>{{3, 1}});
    // An empty list is not the same as none at all. This one must come back as present, while
    // m_ShopSpell, which is never set here, must come back as absent.
    context.m_ShopSphere = std::vector<std::string>{};
    context.mimicSpawnLocked = true;
    context.deathTokenCellReplacement = std::pair{MapPos{0, 6}, MapPos{1, 7}};
    FightSave& fight = context.fight.emplace();
    fight.m_Shield = 4;
    fight.handFreezeIndexes = {5};
    fight.enemyList.push_back({.UnitId = 9, .Kind = "en_wolf", .m_CurrentHealth = 12});

    const Json json = ToJson(save);
    const Json::Members& top = json.AsObject();
    // Looks a key up by name without touching its value, so a key written with null counts as
    // present too.
    const auto has = [](const Json::Members& members, std::string_view key) {
        return std::ranges::any_of(members, [&](const auto& member) { return member.first == key; });
    };
    for (std::string_view key : {"ContentVersion", "difficulty", "mapType", "mapId", "Context"})
        EXPECT_TRUE(has(top, key)) << key;
    // Fields that were never set, such as m_Spellbox, are expected here as well: they are written
    // all the same and read back as absent.
    const Json::Members& written = json["Context"].AsObject();
    for (std::string_view key : {"playerDeckList", "heroEffectsBeforeCombat", "m_CardLevelUpDict", "m_Spellbox",
                                 "deathTokenCellReplacement", "fight", "mimicSpawnLocked", "eventEliteSpawnLocked"})
        EXPECT_TRUE(has(written, key)) << key;
    // A pair is written as an object with named items, and a position inside it by its
    // coordinates, so the 7 of the second position is found under Item2 and Y.
    EXPECT_EQ(json["Context"]["deathTokenCellReplacement"]["Item2"]["Y"].AsInt(), 7);
    // The dictionary is not written as an object with its keys as members; the keys stand in an
    // array of their own.
    EXPECT_EQ(json["Context"]["m_CardLevelUpDict"]["Keys"].AsArray().at(0).AsInt(), 3);

    const CombatSave read = Reread(save);
    ASSERT_TRUE(read.Context);
    EXPECT_EQ(read.mapType, BoardMapType::Bonus);
    EXPECT_EQ(read.Context->heroHealth, 37);
    EXPECT_EQ(read.Context->playerDeckList[1].Index, 5);
    EXPECT_EQ(read.Context->heroEffects, context.heroEffects);
    EXPECT_TRUE(read.Context->m_ShopSphere);
    EXPECT_FALSE(read.Context->m_ShopSpell);
    EXPECT_FALSE(read.Context->m_Spellbox);
    EXPECT_TRUE(read.Context->mimicSpawnLocked);
    EXPECT_EQ(read.Context->deathTokenCellReplacement, context.deathTokenCellReplacement);
    ASSERT_TRUE(read.Context->fight);
    EXPECT_EQ(read.Context->fight->handFreezeIndexes, std::vector{5});
    EXPECT_EQ(read.Context->fight->enemyList.at(0).m_CurrentHealth, 12);
}

TEST(RunSaveTest, OldPilesOfKindsBecomeCardsWithoutIndexes) {
    // The old piles are bare lists of kinds under other names. Each entry becomes a card with no
    // index, and the card is given one when it is made from the save.
    CombatSave read;
    ReadJson(Json::Parse(R"({"mapId": 2, "Context": {"deckList": ["sp_attack", "sp_shield_small"],
                                                  "fight": {"handList": ["sp_javelin"]}}})"),
             read);
    ASSERT_TRUE(read.Context);
    ASSERT_EQ(read.Context->playerDeckList.size(), 2u);
    EXPECT_EQ(read.Context->playerDeckList[1].Kind, "sp_shield_small");
    EXPECT_FALSE(read.Context->playerDeckList[1].Index);
    EXPECT_EQ(read.Context->fight->playerHandList.at(0).Kind, "sp_javelin");

    const Json written = ToJson(read);
    // An empty object would let the next check pass without proving anything.
    EXPECT_FALSE(written["Context"].AsObject().empty());
    // The old key is read but not written again, so a save takes the new form the first time it is
    // stored.
    EXPECT_TRUE(std::ranges::none_of(written["Context"].AsObject(),
                                     [](const auto& member) { return member.first == "deckList"; }));
}

TEST(RunSaveTest, NoRunIsNull) {
    const CombatSave read = Reread(CombatSave{});
    EXPECT_EQ(read.mapId, 0);
    EXPECT_FALSE(read.Context);
    // The key stays in place with null when there is no run, instead of being left out.
    EXPECT_TRUE(ToJson(CombatSave{})["Context"].IsNull());
}

} // namespace
} // namespace vm::test
