/*
 * Takes the gear of a player through granting, fusing, forging, upgrading, dismantling and
 * loading, and also covers skins and the unlocking of heroes. Operations that use up items take
 * their indexes, remove them from EquipmentsByIndex, and may hand back a new item and refunds to
 * the purse. Many tests try the refused calls first and then check the same items in an accepted
 * call, so a refusal that had already changed something would upset the later numbers.
 */
#include "rules/config/conf.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

using testing::ElementsAre;

struct Barracks : test::PlayerFixture {
    Barracks() {
        for (const auto& [kind, rarity] :
             {std::pair("wp_glaive", TRarity::Epic), std::pair("wp_saber", TRarity::Rare)}) {
            VOEquipment row;
            row.Kind = kind;
            row.Level = 1;
            row.Class = "all";
            row.Rarity = rarity;
            Conf::WeaponsList.Add(row);
        }
        for (int level = 1; level <= 3; ++level) {
            VOUpturn upturn;
            upturn.Rarity = TRarity::Common;
            upturn.Level = level;
            // Going from level 1 to 2 costs 10 and from 2 to 3 costs 20; the refunds expected
            // below are sums of these.
            upturn.Cost = {VOCost(VOCost::MagicDust, 10 * level)};
            Conf::UpturnsList.Add(upturn);
        }
    }
};

TEST_F(Barracks, NewMarksRaiseTheBadgeOnlyAtTheEdges) {
    std::vector<bool> badges;
    const Connection onBadge = barracks.OnBarracksNewIconChange.Subscribe([&](bool on) { badges.push_back(on); });
    // The first mark raises the badge and the second adds nothing. Clearing 5 still leaves 7, so
    // the badge drops when 7 goes, and clearing 7 again is silent: five calls, two signals.
    barracks.SetNewFlag(5, true);
    barracks.SetNewFlag(7, true);
    barracks.SetNewFlag(5, false);
    barracks.SetNewFlag(7, false);
    barracks.SetNewFlag(7, false);
    EXPECT_THAT(badges, ElementsAre(true, false));
}

TEST_F(Barracks, ThreeAlikeSetTheFusionBadgeOnce) {
    int raised = 0;
    const Connection onFusion = barracks.FusionNewChanged.Subscribe([&](bool) { ++raised; });
    // The third dagger completes a set and raises the flag; the fourth finds it raised and sends
    // no second signal.
    for (int i = 0; i < 4; ++i)
        barracks.GrantEquipment("wp_dagger");
    EXPECT_TRUE(barracks.FusionNew);
    EXPECT_EQ(raised, 1);
    // Loading from an empty filesystem clears the flag left by the earlier play.
    LoadAll(*std::make_shared<kit::MemoryFilesystem>());
    EXPECT_FALSE(barracks.FusionNew);
}

TEST_F(Barracks, FusionKeepsTheHighestLevelAndEveryOwner) {
    user.SetCost(VOCost::MagicDust, 1000);
    std::vector<int> indexes;
    for (int level : {1, 3, 2}) {
        const EquipmentPtr item = barracks.AddEquipment(EquipmentType::Weapon, "wp_dagger", level, 0);
        indexes.push_back(item->ItemIndex());
    }
    // The knight wears the level 1 dagger and the mage the level 2 one; the level 3 dagger has no
    // wearer.
    barracks.GetHero("hr_knight").EquipItem(barracks.GetEquipment(indexes[0]));
    barracks.GetHero("hr_mage").EquipItem(barracks.GetEquipment(indexes[2]));
    // One dagger named twice does not count as two, and the refusal leaves all three in place.
    EXPECT_THROW(user.FuseEquipment({indexes[0], indexes[0], indexes[1]}), std::exception);
    EXPECT_EQ(barracks.EquipmentsByIndex.size(), 3u);

    const CraftedEquipment fused = user.FuseEquipment(indexes);
    EXPECT_EQ(fused.item->Level, 3);
    EXPECT_EQ(fused.item->Fusion, 1);
    // The result keeps level 3, so only the lost levels are paid back: 10 for the level 2 dagger
    // and nothing for the level 1 one.
    EXPECT_EQ(fused.refunds, (std::vector<VOCost>{VOCost(VOCost::MagicDust, 10)}));
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 1010);
    // Neither hero wore the level 3 dagger, yet both end up with the very same fused item.
    EXPECT_EQ(barracks.GetHero("hr_knight").GetEquipmentByType(EquipmentType::Weapon), fused.item);
    EXPECT_EQ(barracks.GetHero("hr_mage").GetEquipmentByType(EquipmentType::Weapon), fused.item);
    EXPECT_EQ(barracks.EquipmentsByIndex.size(), 1u);
}

TEST_F(Barracks, DismantlingChecksEverythingBeforePaying) {
    const EquipmentPtr epic = barracks.AddEquipment(EquipmentType::Weapon, "wp_glaive", 1, 0);
    const EquipmentPtr common = barracks.AddEquipment(EquipmentType::Weapon, "wp_dagger", 3, 2);
    const EquipmentPtr worn = barracks.AddEquipment(EquipmentType::Weapon, "wp_dagger", 1, 0);
    barracks.GetHero("hr_knight").EquipItem(worn);
    const std::vector<int> chosen{common->ItemIndex(), epic->ItemIndex()};
    // A valid item stands first in both lists, so paying while walking the list would show in the
    // counts below. One worn or repeated item refuses the whole request.
    EXPECT_THROW(barracks.DismantleEquipment({common->ItemIndex(), worn->ItemIndex()}), std::exception);
    EXPECT_THROW(barracks.DismantleEquipment({common->ItemIndex(), common->ItemIndex()}), std::exception);
    EXPECT_EQ(barracks.EquipmentsByIndex.size(), 3u);
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 300);

    const DismantleResult result = barracks.DismantleEquipment(chosen);
    // Fusing takes three items, so a dagger of fusion 2 stands for 3 * 3 = 9 and gives 9 shards;
    // the unfused glaive gives 1. The dagger's two level steps return 10 + 20 = 30.
    EXPECT_EQ(result.rewards, (std::vector<VOCost>{VOCost(VOCost::ShardCommon, 9), VOCost(VOCost::ShardEpic, 1)}));
    EXPECT_EQ(result.refunds, (std::vector<VOCost>{VOCost(VOCost::MagicDust, 30)}));
    EXPECT_EQ(user.GetCost(VOCost::ShardCommon), 9);
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 330);
    EXPECT_EQ(barracks.EquipmentsByIndex.size(), 1u);
}

TEST_F(Barracks, LoadingRefusesSkinsThatThePlayerDoesNotOwnAndSkipsMissingItems) {
    // Written straight into the field, past the ownership check, so the save names a skin that its
    // list of owned skins lacks.
    barracks.GetHero("hr_mage").Skin.HeadSkin = "sk_hr_mage_crown_head";
    auto save = SaveAll();
    EXPECT_THROW(LoadAll(*save), std::exception);
    // Null skins load as an empty list. Index 77 matches no saved item, since the one dagger has
    // index 0, so the knight keeps his level 4 and simply has no weapon.
    save->Put("barracksSave", "{\"ContentVersion\":4,\"Skins\":null,\"Heroes\":[{\"kind\":\"hr_knight\",\"level\":4,"
                              "\"weaponIndex\":77}],\"Equipment\":[{\"index\":0,\"kind\":\"wp_dagger\","
                              "\"level\":1,\"fusion\":0}]}");
    Equipment::ResetGlobalIndexCount();
    LoadAll(*save);
    EXPECT_EQ(barracks.GetHero("hr_knight").Level, 4);
    EXPECT_FALSE(barracks.GetHero("hr_knight").GetEquipmentByType(EquipmentType::Weapon));
    EXPECT_TRUE(barracks.Skins().empty());
}

TEST_F(Barracks, EightAlikeForgeIntoOneOfTheNextRarity) {
    std::vector<int> indexes;
    for (int i = 0; i < 8; ++i)
        indexes.push_back(barracks.AddEquipment(EquipmentType::Weapon, "wp_dagger", i == 0 ? 2 : 1, 1)->ItemIndex());
    EXPECT_THROW(user.ForgeEquipment(indexes, true), std::exception);
    Building& forge = *castle.GetBuilding(CastleEnv::BL_FORGE);
    // The same eight daggers were refused just above at the forge's starting level.
    forge.Level = 3;
    EXPECT_THROW(user.ForgeEquipment({indexes.begin(), indexes.begin() + 7}, true), std::exception);
    // Eight Common daggers of fusion 1 become one Rare saber of the same fusion. One of them had
    // level 2, hence the refund of 10.
    const CraftedEquipment forged = user.ForgeEquipment(indexes, true);
    EXPECT_EQ(forged.item->Kind, "wp_saber");
    EXPECT_EQ(forged.item->Fusion, 1);
    EXPECT_EQ(forged.refunds, (std::vector<VOCost>{VOCost(VOCost::MagicDust, 10)}));
    EXPECT_EQ(barracks.EquipmentsByIndex.size(), 1u);
}

TEST_F(Barracks, ForgedAndUpgradedGearRaisesStatsThatSurviveARestart) {
    VOForging forging;
    forging.Type = ForgingType::Random;
    forging.Rarity = TRarity::Common;
    forging.Cost = VOCost(VOCost::Crystal, 20);
    Conf::ForgingList.Add(forging);
    EXPECT_THROW(user.ForgeEquipment(ForgingType::Random, EquipmentType::Weapon, TRarity::Common), std::exception);
    Building& forge = *castle.GetBuilding(CastleEnv::BL_FORGE);
    forge.Level = 2;
    EXPECT_THROW(user.ForgeEquipment(ForgingType::Specific, EquipmentType::Weapon, TRarity::Common), std::exception);
    // Only weapons have common rows here, so the draw of a type is tried again, and a failed one costs nothing.
    EquipmentPtr item;
    // The bound ends the loop if the draw keeps failing, and the assertion after it stops the test
    // before the null item is used.
    for (int tries = 0; tries < 50 && !item; ++tries) {
        try {
            item = user.ForgeEquipment(ForgingType::Random, EquipmentType::Weapon, TRarity::Common);
        } catch (const Error&) {
            EXPECT_EQ(user.GetCost(VOCost::Crystal), 50);
        }
    }
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Kind, "wp_dagger");
    // However many draws failed, the price of 20 was taken once from the 50.
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 30);

    Hero& knight = barracks.GetHero("hr_knight");
    knight.EquipItem(item);
    knight.UpdateSpecialEffects();
    EXPECT_EQ(knight.TotalEquipmentDamage(), 3);
    user.SetCost(VOCost::MagicDust, 35);
    // From 35 the two steps take 10 + 20 and leave 5. Damage goes from 3 at level 1 to 9 at level
    // 3.
    user.PayEquipmentUpgrade(item->ItemIndex(), true);
    EXPECT_EQ(item->Level, 3);
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 5);
    EXPECT_THROW(user.PayEquipmentUpgrade(item->ItemIndex()), std::exception);
    EXPECT_EQ(knight.TotalEquipmentDamage(), 9);

    const auto save = SaveAll();
    // The index count is shared by all equipment and would outlive the load, so it is set back by
    // hand to mimic a restart.
    Equipment::ResetGlobalIndexCount();
    LoadAll(*save);
    EXPECT_EQ(barracks.GetHero("hr_knight").TotalEquipmentDamage(), 9);
    // This call undoes one step, from 3 to 2, and returns its 20, bringing the purse from 5 to 25.
    EXPECT_EQ(user.DowngradeEquipment(
                  barracks.GetHero("hr_knight").GetEquipmentByType(EquipmentType::Weapon)->ItemIndex(), true),
              (std::vector<VOCost>{VOCost(VOCost::MagicDust, 20)}));
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 25);
}

TEST_F(Barracks, APlateArmourFitsOnlyItsClass) {
    const EquipmentPtr plate = barracks.AddEquipment(EquipmentType::Armor, "ar_plate", 1, 0);
    EXPECT_TRUE(BarracksEnv::CanUseItem(*plate, "hr_knight"));
    EXPECT_FALSE(BarracksEnv::CanUseItem(*plate, "hr_mage"));
}

TEST_F(Barracks, SkinsAreOwnedOnce) {
    barracks.AddSkin("sk_hr_mage_ember_body");
    EXPECT_THROW(barracks.AddSkin("sk_hr_mage_ember_body"), std::exception);
    EXPECT_THROW(barracks.AddSkin(""), std::exception);
    EXPECT_EQ(barracks.GetHero("hr_mage").Skin.GetSkin(HeroSkinType::Head), "sk_hr_mage_default_head");
    // The path joins hero, skin name and slot: "hr_mage", "x" and Weapon give
    // "sk_hr_mage_x_weapon".
    EXPECT_EQ(HeroSkin::GetSkinPath("hr_mage", "x", HeroSkinType::Weapon), "sk_hr_mage_x_weapon");
}

TEST_F(Barracks, HeroesAreUnlockedByRequirementOrPurchase) {
    requirementsMet = false;
    EXPECT_THAT(barracks.GetUnlockedHeroes(), ElementsAre("hr_knight"));
    EXPECT_FALSE(barracks.IsUnlockedClass("mage"));
    user.SetCost(VOCost::Crystal, 100);
    EXPECT_TRUE(user.BuyHero("hr_mage", VOCost(VOCost::Crystal, 60)));
    // The purse holds 40 and the price is 10, so this is refused because the mage is already
    // owned, and nothing is taken.
    EXPECT_FALSE(user.BuyHero("hr_mage", VOCost(VOCost::Crystal, 10)));
    EXPECT_EQ(user.GetCost(VOCost::Crystal), 40);
    EXPECT_THAT(barracks.GetUnlockedHeroes(), ElementsAre("hr_knight", "hr_mage"));
}

} // namespace
} // namespace vm
