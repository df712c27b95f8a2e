/*
 * Checks what feeds a hero's maximum health bonus and what a clone takes along. The fixture gives
 * the config a set of three items and two upgrade rows for the knight, all using the same health
 * effect, so Health reads the sum of whatever is active. The tests then equip pieces or raise
 * levels and read that sum after each change.
 */
#include "rules/config/conf.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

struct Heroes : test::PlayerFixture {
    Heroes() {
        VOSet set;
        set.Kind = "st_iron";
        // Two of the three pieces complete the set, which leaves a third to show that the bonus is
        // not paid twice.
        set.Amount = 2;
        set.SpecialEffectDesc = CombatEffectDesc{"health_buff", {7}};
        Conf::SetsList.Add(set);
        const auto add = [](Table<VOEquipment>& table, std::string kind) {
            VOEquipment row;
            row.Kind = std::move(kind);
            row.Level = 1;
            row.Class = "all";
            row.Set = "st_iron";
            table.Add(row);
        };
        add(Conf::WeaponsList, "wp_iron");
        add(Conf::ArmorsList, "ar_iron");
        add(Conf::HelmetsList, "hl_iron");
        // Level 3 has no row on purpose: reaching it must leave the bonus unchanged.
        for (const auto& [level, value] : {std::pair(2, 3), std::pair(4, 4)}) {
            VOHeroUpgrade row;
            row.Kind = "hr_knight";
            row.Level = level;
            row.Upgrade.Variant = HeroUpgradeVariant::Effect;
            row.Upgrade.EffectDesc = CombatEffectDesc{"health_buff", {value}};
            Conf::HeroUpgrades.Add(row);
        }
    }
    int Health(const Hero& hero) const { return hero.GetStatMechanicBonus(EffectMechanic::ModifyMaxHealth); }
};

TEST_F(Heroes, ASetAddsItsBonusOnceItsThresholdIsWorn) {
    Hero& knight = barracks.GetHero("hr_knight");
    EXPECT_EQ(Health(knight), 0);
    EXPECT_EQ(knight.GetClassBonusLevel(), 1);
    std::vector<int> counts;
    for (const char* kind : {"wp_iron", "ar_iron", "hl_iron"}) {
        knight.EquipItem(barracks.AddEquipment(Equipment::GetType(kind), kind, 1, 0));
        // The effects are refreshed after each piece and before the bonus is read.
        knight.UpdateSpecialEffects();
        counts.push_back(Health(knight));
    }
    // One piece is below the threshold of 2 and gives 0, the second brings 7, and the third adds
    // nothing more.
    EXPECT_EQ(counts, (std::vector<int>{0, 7, 7}));
    EXPECT_EQ(knight.GetCompleteSets().size(), 1u);
}

TEST_F(Heroes, LevelUpgradesOfOneKindAddUp) {
    Hero& knight = barracks.GetHero("hr_knight");
    knight.LevelUpHero();
    knight.LevelUpHero();
    // Two level-ups take the knight from 1 to 3. Only level 2 has a row, so the bonus is 3; level
    // 4 then adds 4 and makes it 7.
    EXPECT_EQ(Health(knight), 3);
    knight.LevelUpHero();
    EXPECT_EQ(Health(knight), 7);
    // The two upgrades are merged into one description, not kept side by side.
    ASSERT_EQ(knight.HeroLevelEffectDescs.size(), 1u);
    // The merge must add up in the hero's own copy. Adding into the config row would change the
    // level 2 value from 3 to 7 for whoever reads it next.
    EXPECT_EQ(Conf::HeroUpgrades.Find(RowKey("hr_knight", 2))->Upgrade.EffectDesc->Values[0], 3);
}

TEST_F(Heroes, ACloneSharesTheGearButNotTheSkin) {
    Hero& mage = barracks.GetHero("hr_mage");
    mage.Skin.BodySkin = "sk_hr_mage_ember_body";
    mage.EquipItem(barracks.AddEquipment(EquipmentType::Weapon, "wp_iron", 1, 0));
    const HeroPtr clone = mage.Clone(user.CreateDeps());
    EXPECT_EQ(clone->GetEquipmentByType(EquipmentType::Weapon), mage.GetEquipmentByType(EquipmentType::Weapon));
    EXPECT_TRUE(clone->Skin.BodySkin.empty());
    // The mage wears a weapon but no helmet, and an empty slot is saved as no index instead of
    // some number.
    EXPECT_EQ(HeroSave::FromHero(mage).helmetIndex, std::nullopt);
}

} // namespace
} // namespace vm
