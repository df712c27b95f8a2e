/*
 * Tests three parts of the player's state on small tables: castle buildings and their stores,
 * blessings with their combat effects, and the player's passives, profile items and reported
 * stages. Time is passed in as a number or moved with Pass, so the edges of intervals can be hit
 * exactly. What the rules report is read from `facts`, where a test can see both the order and the
 * absence of a report.
 */
#include "rules/config/conf.h"
#include "rules/config/references_vip.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

using testing::ElementsAre;

struct Castle : test::PlayerFixture {
    Building& Mine() { return *castle.GetBuilding(CastleEnv::BL_MINE_POWER); }
};

TEST_F(Castle, AMineFillsUpToItsStorage) {
    // The camp mines nothing, so asking for its storage is an error rather than 0.
    EXPECT_THROW(castle.GetBuilding(CastleEnv::BL_CAMP)->StorageAccumulatedCurrent(0), std::exception);
    Building& mine = Mine();
    mine.MiningStartTime = 10'000;
    // One unit is mined per full 60: 59 gives none and 60 gives 1. At 17'000 the 7'000 elapsed
    // would make 116, which is cut to the storage of 100, and a clock before the start gives 0,
    // not a negative amount.
    EXPECT_EQ(mine.StorageAccumulatedCurrent(10'059), 0);
    EXPECT_EQ(mine.StorageAccumulatedCurrent(10'060), 1);
    EXPECT_EQ(mine.StorageAccumulatedCurrent(17'000), 100);
    EXPECT_EQ(mine.StorageAccumulatedCurrent(9'000), 0);
    mine.MiningStored = 30;
    // 30 stored and 90 mined make 120, and the same limit of 100 holds for the sum.
    EXPECT_EQ(mine.StorageAccumulatedTotal(10'000 + 90 * 60), 100);
    mine.MiningCollectTime = 20'000;
    // The wait is 300 from the last collection, and once it has passed the time left stays at 0.
    EXPECT_EQ(mine.TimeLeftBeforeCanCollect(20'000), 300);
    EXPECT_EQ(mine.TimeLeftBeforeCanCollect(30'000), 0);
}

TEST_F(Castle, StorageGrowsWithBuiltStoresAndVip) {
    EXPECT_EQ(castle.GetCostStorage(VOCost::MagicDust), 0);
    Building& store = *castle.GetBuilding("bl_store_mdust");
    store.Level = 2;
    // The level was written straight into the field, so the building's data must be set up again
    // before the storage is asked for.
    CastleEnv::InitBuildingData(store);
    EXPECT_EQ(castle.GetCostStorage(VOCost::MagicDust), 2000);
    VOShopItem item;
    (void)user.BuyVip(1, false, item);
    EXPECT_EQ(castle.GetCostStorage(VOCost::MagicDust), 2000 + ReferencesVip::GET_VIP_MAGIC_DUST_LIMIT_DELTA(1).value);
}

TEST_F(Castle, OffersComeBackAfterTheirInterval) {
    EXPECT_TRUE(castle.CanShowOffer());
    castle.SetOfferShowTime();
    EXPECT_FALSE(castle.CanShowOffer());
    Pass(21'600);
    // The end of the interval is not included: at exactly 21'600 the offer is still held back, and
    // one more brings it out.
    EXPECT_FALSE(castle.CanShowOffer());
    Pass(1);
    EXPECT_TRUE(castle.CanShowOffer());
}

TEST_F(Castle, AnUnknownBuildingStopsTheLoad) {
    auto save = SaveAll();
    save->Put("castleSave", "{\"ContentVersion\":1,\"Buildings\":[{\"Kind\":\"bl_camp\",\"Level\":2},"
                            "{\"Kind\":\"bl_moat\",\"Level\":1}]}");
    // The valid camp before it does not help: one unknown kind refuses the load. The same session
    // can then load a good save.
    EXPECT_THROW(LoadAll(*save), std::exception);
    save->Put("castleSave", "{\"ContentVersion\":1,\"Buildings\":[{\"Kind\":\"bl_camp\",\"Level\":2}]}");
    LoadAll(*save);
    EXPECT_TRUE(castle.CheckBuild(CastleEnv::BL_CAMP, 2));
    // The save names only the camp; a building it leaves out still exists, at level 1.
    EXPECT_EQ(castle.GetBuilding("bl_town_hall")->Level, 1);
}

using Blessings = test::PlayerFixture;

TEST_F(Blessings, EachActivationRaisesTheLevelAndCountsTowardsTheExtras) {
    std::vector<std::string> changes;
    const Connection onChange =
        blessing.ActiveMainBonusChanged.Subscribe([&](const std::string& kind) { changes.push_back(kind); });
    EXPECT_THROW(blessing.ActivateMainBonus("bs_none"), std::exception);
    blessing.ActivateMainBonus("bs_valor");
    // The bonus is still active, so it has to be deactivated before it can be activated again, as
    // the loop below does.
    EXPECT_THROW(blessing.ActivateMainBonus("bs_valor"), std::exception);
    EXPECT_EQ(blessing.GetMainBonus("bs_valor").Level, 1);
    EXPECT_EQ(blessing.CombatBlessing.size(), 2u);
    // These four make five activations in all, but the level and the count both stop at 3. The
    // combat effects are gone while no bonus is active, and grow from 2 to 3 by the end.
    for (int i = 0; i < 4; ++i) {
        blessing.DeactivateMainBonus();
        EXPECT_TRUE(blessing.CombatBlessing.empty());
        blessing.ActivateMainBonus("bs_valor");
    }
    EXPECT_EQ(blessing.GetMainBonus("bs_valor").Level, 3);
    EXPECT_EQ(blessing.ActivationsCounter(), 3);
    EXPECT_EQ(blessing.CombatBlessing.size(), 3u);
    EXPECT_EQ(changes.front(), "bs_valor");
    // Deactivating signals as well: this second entry comes from the first pass of the loop.
    EXPECT_EQ(changes[1], "");
}

TEST_F(Blessings, ALoadWithoutBlessingsForgetsThoseOfTheLastSave) {
    blessing.ActivateMainBonus("bs_valor");
    auto save = SaveAll();
    // The save names an active bonus but holds no main bonuses, so none is active after the load,
    // and the effects of the bonus active before it must go too.
    save->Put("blessingSave", "{\"ContentVersion\":1,\"ActiveMainBonusKind\":\"ad_life\",\"MainBonuses\":null}");
    LoadAll(*save);
    EXPECT_FALSE(blessing.HasActiveMainBonus());
    EXPECT_TRUE(blessing.CombatBlessing.empty());
    blessing.ActivateMainBonus("bs_valor");
    // A load that finds no file at all has to clear the effects in the same way.
    LoadAll(*std::make_shared<kit::MemoryFilesystem>());
    EXPECT_TRUE(blessing.CombatBlessing.empty());
}

using PlayerRecords = test::PlayerFixture;

TEST_F(PlayerRecords, ClassPassivesNeedTheLevelThePriceAndTheRow) {
    for (const char* heroClass : {"warrior", "mage"})
        for (int step = 1; step <= 7; ++step) {
            VOHeroPassiveUpgrade row;
            row.Class = heroClass;
            row.PassiveLevel = step;
            row.Effect = {"health_buff", {step}};
            Conf::HeroPassiveUpgrades.Add(row);
        }
    user.HeroLevel = 2;
    // Far more than the steps cost, so the refusal of the seventh can come only from the hero
    // level.
    user.AddRewards({VOCost(VOCost::TokenHero, 100'000), VOCost(VOCost::MagicDust, 1'000'000)});
    for (int step = 1; step <= 6; ++step)
        user.PerformClassPassiveUpgrade("warrior");
    EXPECT_EQ(user.GetPassiveUpgradeLevel("warrior"), 6);
    // Hero level 2 opens 6 cells and all are taken. Seven rows exist, so the table is not what
    // stops the seventh step.
    const PassiveUpgradeCheck check = user.CanClassPassiveUpgrade("warrior");
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.errorKey, "hero_passive_upgrade_err_required_user_level");
    EXPECT_THAT(check.debugStr, testing::HasSubstr("availableCells: 6"));
    EXPECT_THROW(user.PerformClassPassiveUpgrade("warrior"), std::exception);
    user.HeroLevel = 3;
    // With the level now high enough the check goes on to the price, so the error changes to the
    // missing dust.
    user.SetCost(VOCost::MagicDust, 0);
    EXPECT_EQ(user.CanClassPassiveUpgrade("warrior").errorKey, "lb_not_enough_mdust");
    EXPECT_EQ(facts.back().first, "BarracksEnv.HeroPassiveUpgrade");
}

TEST_F(PlayerRecords, EverySixthStepReachesEveryHeroOnceWhateverTheClassSize) {
    VOCombatEffect effect;
    effect.Kind = "health_buff";
    Conf::CombatEffects.Add(effect);
    VOHero squire;
    squire.Kind = "hr_squire";
    squire.Class = "warrior";
    squire.Level = 1;
    Conf::HeroList.Add(squire);
    for (int step = 1; step <= 6; ++step) {
        VOHeroPassiveUpgrade row;
        row.Class = "warrior";
        row.PassiveLevel = step;
        row.Effect = {"health_buff", {step}};
        Conf::HeroPassiveUpgrades.Add(row);
    }
    HeroMap heroes;
    for (const char* kind : {"hr_knight", "hr_squire", "hr_mage"})
        heroes[kind] = Hero::Create(kind, 1, 1);
    // The warriors have taken six steps and the mage's class none, so whatever the mage gains
    // comes from the warriors' sixth step.
    const PassiveCounters counters{{"warrior", 6}, {"mage", 0}};
    UserEnv::UpdateHeroesPassiveEffects({&heroes, &counters, &blessing});
    EXPECT_EQ(heroes.at("hr_knight")->GetPassiveEffectValue(EffectMechanic::ModifyMaxHealth), 1 + 2 + 3 + 4 + 5 + 6);
    EXPECT_EQ(heroes.at("hr_squire")->GetPassiveEffectValue(EffectMechanic::ModifyMaxHealth), 21);
    // Two heroes are warriors, yet the sixth step reaches the mage once: 6, not 12. The warriors
    // also get it once, for 21 in all rather than 27.
    EXPECT_EQ(heroes.at("hr_mage")->GetPassiveEffectValue(EffectMechanic::ModifyMaxHealth), 6);
}

TEST_F(PlayerRecords, ProfileItemsAreReceivedOnceAndSelectedByType) {
    VOProfileItem row;
    for (const char* kind : {"avatar_owl", "avatar_fox", "status_a", "status_b", "status_c", "status_d", "status_e"}) {
        row.Kind = kind;
        Conf::ProfileItems.Add(row);
    }
    EXPECT_TRUE(UserEnv::IsProfileItem("frame_gold"));
    // The type is the part before the underscore, so a name without one is no profile item.
    EXPECT_FALSE(UserEnv::IsProfileItem("framegold"));
    EXPECT_EQ(UserEnv::GetProfileItemCommonName("frame_gold"), "profile_tab_frame");
    // There is no row for this kind, so it is refused; an item already received is refused below
    // in the same way.
    EXPECT_FALSE(user.ReceiveProfileItem("avatar_bat"));
    for (const char* kind : {"avatar_owl", "avatar_fox", "status_a", "status_b", "status_c", "status_d", "status_e"})
        EXPECT_TRUE(user.ReceiveProfileItem(kind));
    EXPECT_FALSE(user.ReceiveProfileItem("avatar_owl"));
    UserEnv::ProfileItems selected;
    for (const char* kind : {"avatar_owl", "avatar_fox", "status_a", "status_b", "status_c", "status_d", "status_e"})
        UserEnv::SelectProfileItem(user.ReceivedProfileItems, selected, kind);
    std::vector<std::string> kinds;
    for (const ProfileItemData& item : selected)
        kinds.push_back(item.Kind);
    // Avatars have one place, so the fox replaces the owl. Statuses have four, and the fifth takes
    // the place of the last one, status_d.
    EXPECT_THAT(kinds, ElementsAre("avatar_fox", "status_a", "status_b", "status_c", "status_e"));
}

TEST_F(PlayerRecords, StatisticsStagesAreReportedOnce) {
    user.TrySendStatisticsStageFlag(StatisticsStage::FirstBattle, false);
    user.TrySendStatisticsStageFlag(StatisticsStage::FirstBattle, false);
    user.TrySendStatisticsMapFlag(4, CombatDifficulty::Hard, StatisticsMapStage::StartLevel);
    user.TrySendStatisticsMapFlag(4, CombatDifficulty::Hard, StatisticsMapStage::StartLevel);
    // Four calls leave two facts: a repeated stage is dropped, and so is a stage repeated for the
    // same map and difficulty.
    ASSERT_EQ(facts.size(), 2u);
    EXPECT_EQ(facts[0].first, "Stage.FirstBattle");
    EXPECT_EQ(facts[1].second,
              (FactArgs{{"difficulty", "Hard"}, {"map", "4"}, {"level_id", "4"}, {"uCr", "50"}, {"rCr", "50"}}));
    user.ViewNews(0);
    EXPECT_EQ(facts.size(), 2u);
}

} // namespace
} // namespace vm
