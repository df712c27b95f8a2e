/*
 * Checks that saves of older versions load into the present player and barracks state. Each test
 * puts a record into an in-memory filesystem, either as raw text or built from the save types,
 * then calls LoadAll and reads the migrated state. The player's record has to be there before old
 * barracks can load, because their migration moves data into it. The fixture also collects sent
 * events, so a test can see what a migration reported.
 */
#include "kit/quorvane.h"
#include "rules/model/user_env_save.h"
#include "rules/save/save_manager.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct Migrations : test::PlayerFixture {
    kit::MemoryFilesystem save;
    std::vector<std::pair<std::string, Json::Members>> events;
    // Declared after events, so the list already exists when the subscription starts to fill it.
    Connection onEvent = Quorvane::EventSent().Subscribe(
        [this](const std::string& key, const Json::Members& parameters) { events.emplace_back(key, parameters); });

    /// A player's record of that version with the members given, beside the two that every record has.
    void PutUser(int version, std::string_view members) {
        // Doubled braces print as single ones in fmt. The comma is added only when members follow,
        // so an empty string still gives valid JSON.
        save.Put("userSave", fmt::format("{{\"ContentVersion\":{},\"Storage\":{{\"Keys\":[\"mdust\"],\"Values\":[10]}},"
                                         "\"Spells\":{{\"Keys\":[\"sp_fire\"],\"Values\":[1]}}{}{}}}",
                                         version, members.empty() ? "" : ",", members));
    }
    std::string Member(const Json::Members& parameters, std::string_view name) {
        for (const auto& [key, value] : parameters)
            if (key == name)
                return value.AsString();
        // A missing parameter comes back as a visible marker, so the failing comparison shows that
        // the name was absent.
        return "<none>";
    }
};

TEST_F(Migrations, AVersion3RecordGetsProgressPerDifficultyAndTheLaterSteps) {
    PutUser(3, "\"MapLevel\":12,\"m_CompletedCellsDict\":{\"Keys\":[2],\"Values\":[[{\"X\":0,\"Y\":1}]]},"
               "\"DeathTokenPosition\":{\"Item1\":2,\"Item2\":{\"X\":0,\"Y\":1}},\"CollectedChestBonuses\":[1],"
               "\"SentMapStages\":{\"Keys\":[3],\"Values\":[6]}");
    LoadAll(save);
    EXPECT_TRUE(user.SaveLoaded());
    // The single old level becomes the Normal progress, while Hard and Heroic, which the record
    // knew nothing of, start at 4.
    EXPECT_EQ(user.NormalDifficultyMapId(), 12);
    EXPECT_EQ(user.GetMapId(CombatDifficulty::Hard), 4);
    EXPECT_EQ(user.GetMapId(CombatDifficulty::Heroic), 4);
    // In the old token Item1 is the map and Item2 the cell; both now belong to Normal.
    EXPECT_TRUE(user.CheckDeathToken(2, CombatDifficulty::Normal, 0, 1));
    EXPECT_THAT(user.GetProgress(CombatDifficulty::Normal).CollectedChestBonuses, ElementsAre(1));
    EXPECT_THAT(user.GetProgress(CombatDifficulty::Normal).m_CompletedCellsDict.at(2), ElementsAre(MapPos{0, 1}));
    EXPECT_EQ(user.SentMapStages.at(CombatDifficulty::Normal).at(3), StatisticsMapStage{6});
    EXPECT_TRUE(HasFlags(user.TutorialFlags, TutorialFlag::SelectHeroMage | TutorialFlag::InitGame));

    // Saving again writes the old members as 0 or null beside the new version number, so the
    // values remain only in their per-difficulty form.
    const std::string written = SaveAll()->Text("userSave");
    for (std::string_view legacy : {"\"MapLevel\":0", "\"DeathTokenPosition\":null", "\"CollectedChestBonuses\":null",
                                    "\"m_CompletedCellsDict\":null", "\"CompletedLevelsDict\":null",
                                    "\"SentMapStages\":null", "\"ContentVersion\":7"})
        EXPECT_THAT(written, HasSubstr(legacy));
}

TEST_F(Migrations, AVersion5RecordFindsTheChestsOfItsCompletedMapsAvailable) {
    UserEnvSave record;
    record.ContentVersion = 5;
    record.Storage.emplace(OrderedMap<std::string, int>{});
    record.Spells.emplace(OrderedMap<std::string, int>{});
    UserProgressDataSave::Progress progress;
    // Each difficulty needs an entry first, because the at() calls below throw on a missing key.
    for (CombatDifficulty difficulty : UserEnv::DifficultiesList)
        progress[difficulty] = UserProgressData(difficulty);
    for (int map = 1; map <= 3; ++map)
        for (int y = 0; y < 3; ++y)
            progress.at(CombatDifficulty::Normal).m_CompletedCellsDict[map].push_back({0, y});
    progress.at(CombatDifficulty::Normal).SetMapId(4);
    // One cell of three leaves map 4 unfinished on Hard, so neither its chest nor that of region 2
    // may become available.
    progress.at(CombatDifficulty::Hard).m_CompletedCellsDict[4].push_back({0, 0});
    record.ProgressData.emplace(UserProgressDataSave::FromProgressData(progress));
    save.Put("userSave", ToJsonText(record));
    LoadAll(save);
    for (int map = 1; map <= 3; ++map)
        EXPECT_EQ(user.GetLevelChestState(map, CombatDifficulty::Normal), LevelRewardChestState::Available) << map;
    EXPECT_EQ(user.GetRegionChestState(1, CombatDifficulty::Normal), LevelRewardChestState::Available);
    EXPECT_EQ(user.GetLevelChestState(4, CombatDifficulty::Hard), LevelRewardChestState::Unavailable);
    EXPECT_EQ(user.GetRegionChestState(2, CombatDifficulty::Hard), LevelRewardChestState::Unavailable);
}

TEST_F(Migrations, AVersion6RecordSkipsTheTutorialAndRepairsAnUnplayedHardMap) {
    UserEnvSave record;
    record.ContentVersion = 6;
    record.ActiveTutorial = TutorialFlag::BuildCamp;
    record.Storage.emplace(OrderedMap<std::string, int>{});
    record.Spells.emplace(OrderedMap<std::string, int>{});
    UserProgressDataSave::Progress progress;
    for (CombatDifficulty difficulty : UserEnv::DifficultiesList)
        progress[difficulty] = UserProgressData(difficulty);
    progress.at(CombatDifficulty::Hard).SetMapId(6);
    progress.at(CombatDifficulty::Heroic).SetMapId(6);
    // Heroic has a completed level and Hard has none. That is the only difference between them, as
    // both stand at 6, and it decides that Heroic stays while Hard goes back to 4.
    progress.at(CombatDifficulty::Heroic).m_CompletedLevelsDict[5] = {1'700'000'000};
    record.ProgressData.emplace(UserProgressDataSave::FromProgressData(progress));
    save.Put("userSave", ToJsonText(record));
    LoadAll(save);
    EXPECT_EQ(user.GetMapId(CombatDifficulty::Hard), 4);
    EXPECT_EQ(user.GetMapId(CombatDifficulty::Heroic), 6);
    EXPECT_EQ(user.ActiveTutorial, TutorialFlag::None);
    // The tutorial that was under way is ended, and its flag counts as done along with the rest.
    EXPECT_TRUE(HasFlags(user.TutorialFlags, TutorialFlag::UseForging | TutorialFlag::BuildCamp));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "UserEnv.MigrateSave");
    const Json::Members& parameters = events[0].second;
    EXPECT_EQ(Member(parameters, "oldVersion"), "6");
    EXPECT_EQ(Member(parameters, "newVersion"), "7");
    // Normal was never set in the record, so it reports its starting level, 1.
    EXPECT_EQ(Member(parameters, "normalMapId"), "1");
    EXPECT_EQ(Member(parameters, "oldHardMapId"), "6");
    EXPECT_EQ(Member(parameters, "hardMapId"), "4");
    EXPECT_EQ(Member(parameters, "heroicMapId"), "6");
}

TEST_F(Migrations, AVersion1RecordGetsItsShardsAndLosesUnplayableSpells) {
    // Shards are topped up and not added: 10 becomes 15, while 20 is already enough and stays.
    for (const auto& [held, expected] : {std::pair(10, 15), std::pair(20, 20)}) {
        save.Put("userSave", fmt::format("{{\"ContentVersion\":1,\"MapLevel\":5,\"Storage\":{{\"Keys\":[\"sp_attack\"],"
                                         "\"Values\":[{}]}},\"Spells\":{{\"Keys\":[\"sp_fire\",\"sp_attack\"],"
                                         "\"Values\":[1,2]}},\"SelectedSpells\":{{\"Keys\":[\"hr_knight\"],"
                                         "\"Values\":[[\"sp_attack\",\"sp_fire\",null,\"\"]]}}}}",
                                         held));
        LoadAll(save);
        EXPECT_EQ(user.GetCost("sp_attack"), expected);
        const auto& deck = user.GetSelectedSpellsByPreset(0).at("hr_knight");
        // The saved deck has four entries and grows to eight slots. sp_fire is removed in place,
        // so its slot stays empty and the other spells do not move up.
        ASSERT_EQ(deck.size(), 8u);
        EXPECT_EQ(deck[0], "sp_attack");
        EXPECT_FALSE(deck[1]);
        EXPECT_FALSE(deck[7]);
    }
    save.Put("userSave", "{\"ContentVersion\":1,\"MapLevel\":5,\"TutorialFlags\":16384,\"Storage\":{\"Keys\":[],"
                         "\"Values\":[]},\"Spells\":{\"Keys\":[],\"Values\":[]}}");
    LoadAll(save);
    // This player holds no shards and no spells, and the migration grants none.
    EXPECT_EQ(user.GetCost("sp_attack"), 0);
}

// The last step marks the whole tutorial done, so the daggers of the first one are never due: what remains is the
// save that it requests once the barracks have loaded.
TEST_F(Migrations, AVersion1PlayerFinishesMigratingAfterTheBarracksLoad) {
    BarracksSave items;
    items.ContentVersion = 4;
    items.Equipment = {{0, "wp_dagger", 2, 0}};
    save.Put("barracksSave", ToJsonText(items));
    PutUser(1, "\"MapLevel\":7");
    int saves = 0;
    // Counts the requests for a primary save and writes nothing, so the stored record stays at
    // version 1. That is why the second LoadAll migrates again and brings the count to 2.
    PlayerLinks::Get().Save = [&](SaveProgress progress) { saves += progress == SaveProgress::Primary ? 1 : 0; };
    Equipment::ResetGlobalIndexCount();
    LoadAll(save);
    EXPECT_EQ(barracks.GetEquipments("wp_dagger").size(), 1u);
    EXPECT_EQ(saves, 1);
    LoadAll(save);
    EXPECT_EQ(saves, 2);
}

TEST_F(Migrations, OldBarracksMovePassiveCountersToClassesAndRaiseHeroLevels) {
    // The player's record is already current, so the changes checked below come from the barracks
    // migration.
    PutUser(7, "");
    save.Put("barracksSave", "{\"ContentVersion\":1,\"Heroes\":[{\"kind\":\"hr_knight\",\"level\":1,"
                             "\"passiveUpgradesCounter\":4},{\"kind\":\"hr_mage\",\"level\":1,"
                             "\"passiveUpgradesCounter\":2}]}");
    requirementsMet = false;
    LoadAll(save);
    // The counters move from the hero to the hero's class: the knight's 4 goes to warrior and the
    // mage's 2 to mage.
    EXPECT_EQ(user.PassiveUpgradesCounter(), (UserEnv::Amounts{{"warrior", 4}, {"mage", 2}}));
    // The counter also decides the level: 4 lifts the knight from 1 to 3, while 2 leaves the mage
    // at 1.
    EXPECT_EQ(barracks.GetHero("hr_knight").Level, 3);
    EXPECT_EQ(barracks.GetHero("hr_mage").Level, 1);
}

TEST_F(Migrations, OldBarracksNeedThePlayersRecordFirst) {
    // No userSave is put here, so the old barracks have no player to hand their counters to, and
    // loading throws instead of dropping them.
    save.Put("barracksSave", "{\"ContentVersion\":1,\"Heroes\":[]}");
    EXPECT_THROW(LoadAll(save), std::exception);
}

} // namespace
} // namespace vm
