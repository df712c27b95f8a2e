/*
 * Covers the equipment list of the barracks, the moving of levels between items, upgrades of
 * shared items and the skins of heroes. The fixtures add their own item, price and skin rows to
 * the global Conf lists, and the expected sums follow from those rows. Items are shared pointers
 * held by the barracks and worn by heroes, so a change to an item has to show on each hero that
 * wears it.
 */
#include "rules/config/activity_records.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/model/barracks_skins.h"
#include "rules/model/barracks_storage.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

using testing::ElementsAre;

struct BarracksStorage : test::PlayerFixture {
    BarracksStorage() {
        for (int level = 1; level <= 3; ++level) {
            VOEquipment row;
            row.Kind = "wp_saber";
            row.Level = level;
            row.Class = "all";
            row.Rarity = TRarity::Rare;
            row.Damage = 10 * level;
            Conf::WeaponsList.Add(row);
            VOUpturn common;
            common.Rarity = TRarity::Common;
            // A row prices the step that starts from its level: a Common item going from 1 to 3
            // uses rows 1 and 2, so 10 + 20 = 30. A Rare step costs 25 whatever the level.
            common.Level = level;
            common.Cost = {VOCost(VOCost::MagicDust, 10 * level)};
            Conf::UpturnsList.Add(common);
            VOUpturn rare;
            rare.Rarity = TRarity::Rare;
            rare.Level = level;
            rare.Cost = {VOCost(VOCost::MagicDust, 25)};
            Conf::UpturnsList.Add(rare);
        }
    }

    EquipmentSlotDataPtr Entry(std::string kind, int level, int fusion, bool canUse) {
        EquipmentSlotDataPtr entry =
            EquipmentSlotData::FromEquipment(barracks.AddEquipment(EquipmentType::Weapon, kind, level, fusion), false);
        // Set by hand after the entry is built, so a test can mix usable and unusable items
        // without finding a hero for each.
        entry->CanUse = canUse;
        return entry;
    }

    // Turns entries into short labels: a saber of level 2 and fusion 0 that cannot be used becomes
    // "wp_saber2f0x".
    static std::vector<std::string> Order(const std::vector<EquipmentSlotDataPtr>& list) {
        std::vector<std::string> names;
        for (const EquipmentSlotDataPtr& entry : list)
            names.push_back(fmt::format("{}{}f{}{}", entry->Source->Kind, entry->Source->Level, entry->Source->Fusion,
                                        entry->CanUse ? "" : "x"));
        return names;
    }
};

TEST_F(BarracksStorage, BothOrdersPutUsableFirstThenTheirOwnKeysThenFusionThenKindsDescending) {
    const std::vector<EquipmentSlotDataPtr> cache{
        Entry("wp_dagger", 3, 0, true), Entry("wp_saber", 1, 0, true), Entry("wp_saber", 2, 0, false),
        Entry("wp_dagger", 3, 2, true), Entry("wp_saber", 1, 1, true), nullptr,
    };
    // Six entries go in and five come out, as the null one is dropped. Best puts a level 1 saber
    // before a level 3 dagger, while Level below turns the two around. The level 2 saber cannot be
    // used and stays last in both.
    EXPECT_THAT(Order(SortedStorage(cache, BarracksEquipSortingTypes::Best, false)),
                ElementsAre("wp_saber1f1", "wp_saber1f0", "wp_dagger3f2", "wp_dagger3f0", "wp_saber2f0x"));
    EXPECT_THAT(Order(SortedStorage(cache, BarracksEquipSortingTypes::Level, false)),
                ElementsAre("wp_dagger3f2", "wp_dagger3f0", "wp_saber1f1", "wp_saber1f0", "wp_saber2f0x"));
    // An unknown order is an error when its comparer is asked for, but stepping on from it falls
    // back to Best.
    EXPECT_THROW(BarracksEquipSortingTypes::GetComparer("equip_sort_price"), std::out_of_range);
    EXPECT_EQ(BarracksEquipSortingTypes::GetNextComparer("equip_sort_price"), BarracksEquipSortingTypes::Best);
}

TEST_F(BarracksStorage, CompareModeShowsCopiesAtTheWornLevelWithoutTakingIndexes) {
    Hero& knight = barracks.GetHero("hr_knight");
    const EquipmentPtr worn = barracks.AddEquipment(EquipmentType::Weapon, "wp_saber", 3, 0);
    knight.EquipItem(worn);
    const EquipmentPtr low = barracks.AddEquipment(EquipmentType::Weapon, "wp_saber", 1, 0);
    // Read before the list is built: had the copies drawn indexes of their own, the counter would
    // have moved by the final check.
    const int nextIndex = Equipment::GlobalIndex();
    // The level 1 saber is listed through a copy raised to level 3, the level of the worn one, and
    // `low` itself keeps its level. Both then look alike, and the worn one comes first.
    const auto list = SortedStorage(CreateStorageEntries(barracks, knight, EquipmentType::Weapon),
                                    BarracksEquipSortingTypes::Best, true);
    ASSERT_EQ(list.size(), 2u);
    for (const EquipmentSlotDataPtr& entry : list)
        EXPECT_EQ(entry->GetFakeOrRealSource()->Level, 3);
    EXPECT_EQ(low->Level, 1);
    EXPECT_EQ(Equipment::GlobalIndex(), nextIndex);
    EXPECT_TRUE(list.front()->UsingNow);
}

TEST_F(BarracksStorage, ALevelTransferRaisesAsFarAsThePurseGoesAndStillEquips) {
    Hero& knight = barracks.GetHero("hr_knight");
    const EquipmentPtr worn = barracks.AddEquipment(EquipmentType::Weapon, "wp_dagger", 3, 0);
    knight.EquipItem(worn);
    const EquipmentPtr saber = barracks.AddEquipment(EquipmentType::Weapon, "wp_saber", 1, 0);
    // An empty purse leaves the refund of the worn dagger as the sole means of paying for the
    // saber.
    user.SetCost(VOCost::MagicDust, 0);
    // The refund is 10 + 20; one step of the saber costs 25.
    EXPECT_EQ(TransferLevelAndEquip(user, barracks, knight, worn, saber), 2);
    EXPECT_EQ(worn->Level, 1);
    // 30 refunded less 25 for the step from 1 to 2 leaves 5, too little for another step. The
    // saber is equipped although it stays below the dagger's former level 3.
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 5);
    EXPECT_EQ(knight.GetEquipmentByType(EquipmentType::Weapon), saber);
    EXPECT_EQ(knight.TotalEquipmentDamage(), saber->Damage());
}

TEST_F(BarracksStorage, UpgradesFollowEveryWearerAndRefusalsChangeNothing) {
    Hero& knight = barracks.GetHero("hr_knight");
    Hero& mage = barracks.GetHero("hr_mage");
    const EquipmentPtr saber = barracks.AddEquipment(EquipmentType::Weapon, "wp_saber", 1, 0);
    knight.EquipItem(saber);
    mage.EquipItem(saber);
    knight.UpdateSpecialEffects();
    mage.UpdateSpecialEffects();
    user.SetCost(VOCost::MagicDust, 60);
    // With the last argument true the item climbs as far as it can: two steps of 25 take it from 1
    // to 3 and leave 10 of the 60. The single step asked for next is refused and costs nothing.
    EXPECT_TRUE(UpgradeEquipment(user, barracks, saber, true));
    EXPECT_EQ(saber->Level, 3);
    // Level 3 of the saber gives 3 * 10 damage. The upgrade named no hero, yet the mage's total
    // follows because both heroes wear the same item.
    EXPECT_EQ(mage.TotalEquipmentDamage(), 30);
    EXPECT_FALSE(UpgradeEquipment(user, barracks, saber, false));
    EXPECT_EQ(user.GetCost(VOCost::MagicDust), 10);
    // Going all the way down to level 1 returns the full price of both steps, 25 + 25.
    EXPECT_EQ(DowngradeEquipment(user, barracks, saber, true), (std::vector<VOCost>{VOCost(VOCost::MagicDust, 50)}));
    EXPECT_EQ(knight.TotalEquipmentDamage(), 10);
}

TEST(BarracksTrack, TheTreeCountsThreeStepsALevelAndItsPipsModuloFour) {
    // Columns are steps, level and pips. A level spans three steps, so step 3 still belongs to
    // level 1 and step 4 opens level 2; nought steps count as level 1 too. The pips run modulo 4
    // instead, so 7 steps show 3 and 9 show 1.
    const std::vector<std::tuple<int, int, int>> table{{0, 1, 0}, {3, 1, 3}, {4, 2, 0}, {7, 3, 3}, {9, 3, 1}};
    for (const auto& [steps, level, progress] : table) {
        const PassiveTreeProgress tree = PassiveTreeOf(steps);
        EXPECT_EQ(tree.Level, level) << steps;
        EXPECT_EQ(tree.Progress, progress) << steps;
    }
}

TEST(BarracksTrack, TheHeroCardBarIsFullWhenNoMoreCardsAreNeeded) {
    EXPECT_FLOAT_EQ(HeroCardsFraction(0, 5), 0);
    EXPECT_FLOAT_EQ(HeroCardsFraction(2, 5), 0.4f);
    EXPECT_FLOAT_EQ(HeroCardsFraction(7, 5), 1);
    // Nought cards needed gives a full bar rather than a division by zero.
    EXPECT_FLOAT_EQ(HeroCardsFraction(3, 0), 1);
}

} // namespace
} // namespace vm

namespace vm {
namespace {

struct BarracksSkins : test::PlayerFixture {
    BarracksSkins() {
        VOHeroSkin row;
        row.Kind = "hr_knight";
        row.Type = HeroSkinType::Weapon;
        row.Skin = "sk_hr_knight_gilded_weapon";
        Conf::HeroSkinsList.Add(row);
    }
};

TEST_F(BarracksSkins, OnlyOwnedSkinsOfTheHerosRowsGoOnAndTakingOffBringsTheDefaultBack) {
    Hero& knight = barracks.GetHero("hr_knight");
    const std::string gilded = "sk_hr_knight_gilded_weapon";
    EXPECT_THROW(PutOnSkin(barracks, knight, HeroSkinType::Weapon, gilded), std::exception);
    EXPECT_THROW(PutOnSkin(barracks, knight, HeroSkinType::Body, gilded), std::exception);
    // Index 2 of the skins data is the group of weapon skins.
    EXPECT_TRUE(BuildSkinsData(barracks, knight)[2].front().IsLocked);
    barracks.AddSkin(gilded);
    // The preview is a HeroSkin of its own, so the knight's real choice stays as it was.
    const HeroSkin preview = PreviewSkin(knight, HeroSkinType::Weapon, gilded);
    EXPECT_EQ(preview.GetSkin(HeroSkinType::Weapon), gilded);
    EXPECT_NE(knight.Skin.GetSkin(HeroSkinType::Weapon), gilded);
    PutOnSkin(barracks, knight, HeroSkinType::Weapon, gilded);
    const auto data = BuildSkinsData(barracks, knight);
    EXPECT_TRUE(data[2].front().IsEquipped);
    EXPECT_FALSE(data[2].front().IsLocked);
    TakeOffSkin(knight, HeroSkinType::Weapon);
    EXPECT_EQ(knight.Skin.GetSkin(HeroSkinType::Weapon), knight.Skin.GetDefaultSkin(HeroSkinType::Weapon));
}

TEST_F(BarracksSkins, AHerosDefaultRowIsWornWhileNoSkinIsChosenAndIsNeverLocked) {
    VOHeroSkin plain;
    plain.Kind = "hr_knight";
    plain.Type = HeroSkinType::Weapon;
    plain.Skin = "sk_hr_knight_default_weapon";
    Conf::HeroSkinsList.Add(plain);
    Hero& knight = barracks.GetHero("hr_knight");
    const std::string gilded = "sk_hr_knight_gilded_weapon";
    // Builds the data anew on each call, so it shows the knight as he is at that moment. A missing
    // skin fails the check and gives an empty entry, as reading through end() would be undefined.
    const auto entry = [&](const std::string& skin) {
        const std::vector<SkinButtonData> weapons = BuildSkinsData(barracks, knight)[2];
        const auto found = std::ranges::find(weapons, skin, &SkinButtonData::Kind);
        EXPECT_NE(found, weapons.end()) << skin;
        return found == weapons.end() ? SkinButtonData{} : *found;
    };
    EXPECT_TRUE(entry(plain.Skin).IsEquipped);
    EXPECT_FALSE(entry(plain.Skin).IsLocked) << "a default is had without being owned";
    barracks.AddSkin(gilded);
    PutOnSkin(barracks, knight, HeroSkinType::Weapon, gilded);
    EXPECT_FALSE(entry(plain.Skin).IsEquipped);
    EXPECT_TRUE(entry(gilded).IsEquipped);
    // Going back to the default stores no choice, as saves have always held it.
    PutOnSkin(barracks, knight, HeroSkinType::Weapon, plain.Skin);
    EXPECT_TRUE(knight.Skin.WeaponSkin.empty());
    EXPECT_TRUE(entry(plain.Skin).IsEquipped);
}

TEST_F(BarracksSkins, ALackingSkinLeadsToTheRunningDiceEventsPassOrElseToTheOpenHeroPass) {
    const std::string skin = "sk_hr_knight_gilded_weapon";
    VOSeasonPassItem step;
    step.Kind = "hero_pass";
    step.Level = 1;
    step.FreePass = {VOCost(skin, 1)};
    Conf::HeroSeasonPassItems.Add(step);
    // After the skin come whether a dice event runs, the steps of its pass, and whether the hero
    // pass is open. The hero pass row gives the skin, but it leads there only while that pass is
    // open.
    EXPECT_EQ(SkinGoToTarget(skin, false, {}, true).source, SkinSource::HeroPass);
    EXPECT_EQ(SkinGoToTarget(skin, false, {}, false).source, SkinSource::None);
    // While a dice event runs only its own rewards count.
    EXPECT_EQ(SkinGoToTarget(skin, true, {}, true).source, SkinSource::None);
    step.Kind = "dice_pass";
    // Both passes now give the skin, and the running event's pass is the one chosen.
    const SkinWay dice = SkinGoToTarget(skin, true, {step}, true);
    EXPECT_EQ(dice.source, SkinSource::DicePass);
    EXPECT_EQ(dice.reward, skin);
    EXPECT_EQ(SkinGoToTarget("sk_hr_knight_other_weapon", false, {}, true).source, SkinSource::None);
}

} // namespace
} // namespace vm
