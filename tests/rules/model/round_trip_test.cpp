/*
 * Checks that the player's state survives saving and loading. The tests save the fixture's models
 * into a file system in memory, load them back, and compare either the file texts or the values in
 * the models. Some drop the content of the models or edit the saved record in between, to act out
 * a new launch or a damaged save. The item counter is shared by all equipment, so it is reset
 * before a load that stands for a new process.
 */
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/user_env_save.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct RoundTrip : test::PlayerFixture {
    /// Saves, loads what was saved into the same models, and saves again.
    void ExpectSameBytesAfterReload() {
        const auto first = SaveAll();
        const auto files = Files(*first);
        // A launch starts the item counter afresh before it loads.
        Equipment::ResetGlobalIndexCount();
        LoadAll(*first);
        // The models still hold their old content at this point, so equal bytes alone would not
        // show that a file was read. This check does.
        for (JsonStorage* storage : Storages())
            EXPECT_TRUE(storage->SaveLoaded()) << storage->fileName();
        const auto second = SaveAll();
        for (const auto& [name, text] : Files(*second))
            EXPECT_EQ(text, files.at(name)) << name;
    }
};

TEST_F(RoundTrip, ANewPlayerSavesAndLoadsToTheSameBytes) {
    ExpectSameBytesAfterReload();
}

TEST_F(RoundTrip, AFarAdvancedPlayerSavesAndLoadsToTheSameBytes) {
    // Fills the models with the varied state that the checks below read back.
    Advance();
    ExpectSameBytesAfterReload();
    EXPECT_EQ(user.PlayerName, "Ysolde");
    EXPECT_EQ(user.HeroKind, "hr_mage");
    EXPECT_EQ(user.GetCost(VOCost::Gold), 2'000'000'000);
    EXPECT_EQ(user.GetLevelChestState(1, CombatDifficulty::Normal), LevelRewardChestState::Taken);
    EXPECT_EQ(user.GetMapId(CombatDifficulty::Hard), 6);
    EXPECT_TRUE(user.CheckDeathToken(2, CombatDifficulty::Normal, 0, 1));
    EXPECT_EQ(user.GetSelectedSpell("hr_mage", 0), "sp_attack");
    EXPECT_EQ(user.GetPresetIndex(CardsPresetType::Rating, "hr_mage"), 2);
    ASSERT_EQ(user.PendingRewardsList().size(), 2u);
    EXPECT_EQ(user.PendingRewardsList()[1].Message, "A gift");
    EXPECT_EQ(user.VipLevel(), 2);
    EXPECT_EQ(user.NicknameCounter(), 1);
    EXPECT_EQ(user.GetPassiveUpgradeLevel("warrior"), 2);
    EXPECT_THAT(user.ShownSpellNotifications(), ElementsAre("sp_fire"));
    EXPECT_EQ(user.LibraryInfoViewedVersion(), 2);
    EXPECT_TRUE(castle.GetBuilding(CastleEnv::BL_CAMP)->ReadyToComplete);

    const Hero& knight = barracks.GetHero("hr_knight");
    const Hero& mage = barracks.GetHero("hr_mage");
    ASSERT_TRUE(knight.GetEquipmentByType(EquipmentType::Weapon));
    // Both heroes wear one shared weapon. After loading they must point to the same item again and
    // not to two equal copies.
    EXPECT_EQ(knight.GetEquipmentByType(EquipmentType::Weapon), mage.GetEquipmentByType(EquipmentType::Weapon));
    EXPECT_EQ(knight.GetEquipmentByType(EquipmentType::Weapon)->Fusion, 1);
    EXPECT_TRUE(knight.GetEquipmentByType(EquipmentType::Armor));
    EXPECT_EQ(mage.Level, 2);
    EXPECT_EQ(mage.Skin.BodySkin, "sk_hr_mage_ember_body");

    EXPECT_EQ(castle.GetBuilding(CastleEnv::BL_MINE_POWER)->MiningStored, 7);
    // The start and collect times differ, which shows that one was not restored from the other.
    EXPECT_NE(castle.GetBuilding(CastleEnv::BL_MINE_POWER)->MiningStartTime,
              castle.GetBuilding(CastleEnv::BL_MINE_POWER)->MiningCollectTime);
    EXPECT_EQ(blessing.ActiveMainBonusKind(), "bs_valor");
    EXPECT_EQ(blessing.GetMainBonus("bs_valor").Level, 2);
    EXPECT_EQ(blessing.CombatBlessing.size(), 2u);
    EXPECT_THAT(publicInfo.SelectedProfileItems(),
                ElementsAre(ProfileItemData{"avatar_owl"}, ProfileItemData{"status_brave"}));
}

TEST_F(RoundTrip, AFreshProcessReadsTheSameItemIndexes) {
    Advance();
    const auto save = SaveAll();
    const std::string barracksFile = save->Text("barracksSave");
    Equipment::ResetGlobalIndexCount();
    // Unlike the helper above, this empties the models first, so what they hold after the load
    // comes from the save.
    for (JsonStorage* storage : Storages())
        storage->ResetContent();
    LoadAll(*save);
    std::vector<int> indexes;
    for (const auto& [index, item] : barracks.EquipmentsByIndex)
        indexes.push_back(index);
    // The indexes are kept as saved and not dealt out again from the reset counter. Other saved
    // data can refer to an item by its index, so renumbering would break such links.
    EXPECT_THAT(indexes, ElementsAre(4, 5));
    EXPECT_EQ(SaveAll()->Text("barracksSave"), barracksFile);
}

TEST_F(RoundTrip, ANewPlayerStartsWithTheFirstTimeState) {
    // An empty file system stands for a first launch: there is nothing to load, so SaveLoaded is
    // false and the starting state is set up.
    LoadAll(*std::make_shared<kit::MemoryFilesystem>());
    EXPECT_FALSE(user.SaveLoaded());
    // Gold is absent from the map, not stored as 0.
    EXPECT_EQ(user.Storage, (UserEnv::Amounts{{"mdust", 300}, {"crystal", 50}, {"energy", 15}}));
    EXPECT_EQ(user.HeroKind, "hr_knight");
    EXPECT_EQ(user.SpellLevels, (UserEnv::Amounts{{"sp_attack", 1}, {"sp_fire", 1}}));
    EXPECT_EQ(user.GetMapId(CombatDifficulty::Normal), 1);
    EXPECT_EQ(user.GetMapId(CombatDifficulty::Heroic), 4);
    EXPECT_EQ(user.GetSelectedSpellsByPreset(3).at("hr_mage").size(), 8u);
    EXPECT_EQ(barracks.Heroes.size(), 2u);
    EXPECT_EQ(castle.BuildingList().size(), 7u);
    EXPECT_TRUE(castle.CheckBuild("bl_portal", 1));
    EXPECT_FALSE(castle.CheckBuild(CastleEnv::BL_CAMP, 1));
    const auto save = SaveAll();
    // An empty list is written out as [] and not left out of the file.
    EXPECT_THAT(save->Text("publicUserInfoSave"), HasSubstr("\"SelectedProfileItems\":[]"));
}

TEST_F(RoundTrip, BadPartsOfARecordAreRepairedOnLoad) {
    Advance();
    auto save = SaveAll();
    // The saved text is parsed into a record, damaged field by field and put back, so the load
    // goes through the same path as for a real save.
    UserEnvSave record = FromJsonText<UserEnvSave>(save->Text("userSave"));
    record.HeroKind = "hr_gone";
    // The first value belongs to sp_attack, and 999 is far above the highest level.
    record.Spells->Values->at(0) = 999;
    // Resetting these fields stands for a save that lacks them.
    record.SentMapStagesStats.reset();
    record.ShownSpellNotifications.reset();
    record.PlayerName.reset();
    auto& normal = *record.ProgressData->Find(CombatDifficulty::Normal);
    // Cell (5, 5) does not exist on map 1; it is added behind the three real ones.
    normal.CompletedCellsDict->Find(1)->push_back({5, 5});
    save->Put("userSave", ToJsonText(record));
    std::vector<std::string> reports;
    // Subscribed before the load, because the repairs are reported while it runs.
    const Connection onReport = Quorvane::ErrorReported().Subscribe(
        [&](const kit::ErrorReport& report) { reports.push_back(report.condition); });
    LoadAll(*save);
    EXPECT_EQ(user.HeroKind, "hr_knight");
    EXPECT_EQ(user.PlayerName, "Player");
    // The number of upgrade costs for the rarity is the highest level, so the check follows the
    // config when the table changes.
    const int max = SizeOf(References::GET_SPELL_UPGRADE_COST(TRarity::Common));
    EXPECT_EQ(user.SpellLevels.at("sp_attack"), max);
    EXPECT_EQ(user.SentMapStages.size(), 3u);
    EXPECT_TRUE(user.ShownSpellNotifications().empty());
    // The invalid cell is dropped and the three real ones stay. The report names it as map/x/y.
    EXPECT_EQ(user.GetProgress(CombatDifficulty::Normal).m_CompletedCellsDict.at(1).size(), 3u);
    EXPECT_THAT(reports, testing::Contains("ValidateCompletedLevels: fixed invalid cell at 1/5/5"));
    ASSERT_FALSE(facts.empty());
    EXPECT_EQ(facts.back().first, "UserEnv.FixMaxSpells");
    // The fact records the level before and after the repair.
    EXPECT_THAT(facts.back().second,
                ElementsAre(std::pair<std::string, std::string>("i:0", fmt::format("sp_attack:999->{}", max))));
}

TEST_F(RoundTrip, EnergyRegeneratesWhileTheGameIsClosed) {
    // Taking 10 of 15 brings energy below its cap and starts the clock.
    user.ChangeEnergy(10, true);
    EXPECT_EQ(user.GetCost(VOCost::Energy), 5);
    const double due = user.NextEnergyRestore();
    EXPECT_EQ(due, user.ServerTime() + 600);
    const auto save = SaveAll();

    // The game is closed for 25 minutes, then launched again.
    Clock::Advance(TimeSpan::FromMinutes(25));
    for (JsonStorage* storage : Storages())
        storage->ResetContent();
    // Launch comes before the load, as in a real start.
    Launch();
    LoadAll(*save);
    // Loading grants nothing by itself. The missed units come with TryProcessEnergy: 25 minutes
    // are 1500 seconds, two full periods, so 5 becomes 7.
    EXPECT_EQ(user.GetCost(VOCost::Energy), 5);
    EXPECT_EQ(user.TryProcessEnergy(), 7);
    EXPECT_EQ(user.NextEnergyRestore(), due + 1200);
    // 25 and 5 minutes make 1800 seconds, exactly when the third unit is due, and a unit counts
    // from that very second.
    Pass(5 * 60);
    user.TryProcessEnergy(0.0);
    EXPECT_EQ(user.GetCost(VOCost::Energy), 8);

    // The once-a-second tick grants the rest with no screen asking.
    for (int second = 0; second < 3 * 600; ++second)
        Pass(1);
    // Three more periods of 600 seconds take 8 to 11.
    EXPECT_EQ(user.GetCost(VOCost::Energy), 11);
    // Three hours would be worth 18 units, but four fill the cap of 15 and the clock stops.
    Pass(3 * 3600);
    EXPECT_EQ(user.GetCost(VOCost::Energy), 15);
    EXPECT_EQ(user.NextEnergyRestore(), 0);
}

} // namespace
} // namespace vm
