/*
 * Checks how equipment, set, upturn and forging rows are parsed from CSV text, and how an item
 * built on those rows computes its stats, type and index. The fixture fills the static Conf tables
 * and each test reads them back, either directly or through an Equipment that looks up its row by
 * kind and level. Conf and the global index count outlive a single test, so both are reset before
 * and after each one. Effects have to be registered before any table that names them is read.
 */
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::HasSubstr;

using test::ErrorOf;

struct Items : testing::Test {
    // Members are built before the constructor body and destroyed after the destructor body, so
    // both objects exist during the Conf calls in each.
    test::Sandbox sandbox;
    test::LogCapture log;

    Items() {
        Conf::Reset();
        Equipment::ResetGlobalIndexCount();
        // One effect of an accepted category and one of a rejected category, so that special cells
        // can be tried both ways.
        for (const auto& [kind, category] : std::vector<std::pair<std::string, EffectCategory>>{
                 {"damage_equipment", EffectCategory::Permanent}, {"poison", EffectCategory::Negative}}) {
            VOCombatEffect row;
            row.Kind = kind;
            row.Category = category;
            Conf::CombatEffects.Add(row);
        }
        // Read after the effects are added, because a special cell is resolved against
        // Conf::CombatEffects while its row is parsed. The last row repeats wp_axe level 1 with
        // other values, which shows that rarity is not part of the key.
        Conf::WeaponsList = CSV::ReadTable<VOEquipment>("equipments/weapon.csv",
                                                        "kind,level,rarity,class,damage,crit,special,special_2,set\n"
                                                        "wp_axe,1,rare,warrior,10,0.15,,damage_equipment 3,\n"
                                                        "wp_axe,2,rare,warrior,14,2.3,damage_equipment 1,,set_a\n"
                                                        "wp_axe,1,epic,warrior,99,0,,,\n");
    }
    ~Items() override {
        Conf::Reset();
        Equipment::ResetGlobalIndexCount();
    }
};

TEST_F(Items, RowsAndTheirSpecialEffects) {
    ASSERT_EQ(Conf::WeaponsList.size(), 2u) << "a repeated kind and level is dropped";
    const VOEquipment& first = Conf::WeaponsList[0];
    // Rare rather than Epic shows that the first of the repeated rows is the one kept.
    EXPECT_EQ(first.Rarity, TRarity::Rare);
    // The two special columns land in different places: this row fills only special_2, so the
    // single description stays empty and the array gets one entry.
    EXPECT_FALSE(first.SpecialEffectDesc);
    ASSERT_EQ(first.SpecialEffectDescArr.size(), 1u);
    EXPECT_EQ(first.SpecialEffectDescArr[0].Values, std::vector<int>{3});
    EXPECT_EQ(Conf::WeaponsList[1].Set, "set_a");

    const std::string header = "kind,level,special\n";
    EXPECT_EQ(ErrorOf([&] { CSV::ReadTable<VOEquipment>("equipments/helmet.csv", header + "hl_a,1,unknown 2\n"); }),
              "equipments/helmet.csv:2: AssignSpecial: null conf data for 'unknown', key: 'special'");
    EXPECT_EQ(ErrorOf([&] {
                  CSV::ReadTable<VOEquipment>("equipments/helmet.csv", "kind,level,special_2\nhl_a,1,poison 2\n");
              }),
              "equipments/helmet.csv:2: VOEquipment.AssignSpecial: cant create effect because bad Category: "
              "'Negative', Kind: 'poison', key: 'special_2'");

    const auto sets = CSV::ReadTable<VOSet>("equipments/sets.csv", "kind,amount,special,power\n"
                                                                   "set_a,2,damage_equipment 5,40\nset_b,3,,0\n");
    EXPECT_EQ(sets[0].Amount, 2);
    EXPECT_FALSE(sets[1].SpecialEffectDesc);
    // Sets put their special cell under the same category rule, but the message starts with VOSet.
    EXPECT_THAT(
        ErrorOf([] { CSV::ReadTable<VOSet>("equipments/sets.csv", "kind,amount,special\nset_c,2,poison 1\n"); }),
        HasSubstr("equipments/sets.csv:2: VOSet: cant create effect"));
}

TEST_F(Items, UpturnAndForgingKeys) {
    const auto upturns = CSV::ReadTable<VOUpturn>("equipments/upturn.csv", "rarity,level,resources\n"
                                                                           "rare,1,steel 5;gold 10\n"
                                                                           "rare,2,steel 8\n"
                                                                           "rare,1,steel 1\n");
    // Rarity and level form the key. The second "rare,1" row is dropped and not merged, so the
    // cost below stays at steel 5 and gold 10.
    ASSERT_EQ(upturns.size(), 2u);
    EXPECT_EQ(upturns[0].Cost, (std::vector<VOCost>{VOCost("steel", 5), VOCost("gold", 10)}));
    Conf::UpturnsList = upturns;
    EXPECT_EQ(Conf::GetUpturn(TRarity::Rare, 2)->Cost[0].Count(), 8);
    // A missing upturn comes back as null, whereas a missing forging row throws, so callers of the
    // two lookups need different checks.
    EXPECT_EQ(Conf::GetUpturn(TRarity::Epic, 1), nullptr);

    Conf::ForgingList = CSV::ReadTable<VOForging>("equipments/forging.csv", "type,rarity,cost\n"
                                                                            "random,common,crystal 10\n"
                                                                            "weapon,common,crystal 30\n");
    // Both rows are common, so only the type can tell 30 from the 10 of the random row.
    EXPECT_EQ(Conf::GetForging(ForgingType::Weapon, TRarity::Common).Cost, VOCost("crystal", 30));
    EXPECT_THAT([] { Conf::GetForging(ForgingType::Specific, TRarity::Epic); },
                testing::ThrowsMessage<Error>(testing::StrEq("null forgingConf, type: 'Specific', rarity: 'Epic'")));
    EXPECT_THAT(
        ErrorOf([] { CSV::ReadTable<VOForging>("equipments/forging.csv", "type,rarity,cost\nany,rare,x 1\n"); }),
        HasSubstr("equipments/forging.csv:2"));
}

TEST_F(Items, FusionRaisesStats) {
    Equipment axe("wp_axe", 1);
    EXPECT_EQ(axe.Type, EquipmentType::Weapon);
    EXPECT_EQ(axe.Damage(), 10);
    EXPECT_EQ(axe.CriticalChance(), 0.1f) << "0.15 reads as 0.1 even without fusion";
    axe.Fusion = 1;
    // One fusion step adds a quarter of the base, rounded up: 10 * 0.25 = 2.5, which becomes 3.
    // The crit chance is scaled likewise, 0.15 * 1.25 = 0.1875, but floored to one decimal.
    EXPECT_EQ(axe.Damage(), 13) << "10 + ceiling of 2.5";
    EXPECT_EQ(axe.CriticalChance(), 0.1f) << "0.1875 floors to 0.1";
    EXPECT_EQ(axe.Heal(), 0);

    // The amount is added to the level, and the stats then come from the level 2 row.
    axe.UpgradeEquipment(1);
    EXPECT_EQ(axe.Level, 2);
    axe.Fusion = 0;
    EXPECT_EQ(axe.Damage(), 14);
    EXPECT_EQ(axe.CriticalChance(), 2.3f) << "2.3 stays 2.3";
    // Rows exist for levels 1 and 2 only, so five levels further there is no data. The item itself
    // survives, but asking for its damage throws until a valid level is set again.
    axe.UpgradeEquipment(5);
    EXPECT_EQ(axe.EquipmentData, nullptr);
    EXPECT_THROW(axe.Damage(), Error);
    axe.DowngradeEquipment(-2);
    EXPECT_EQ(axe.Level, 1);
    EXPECT_EQ(axe.Damage(), 10);
}

TEST_F(Items, Floor1FollowsTheSevenDigitForm) {
    // As a float, 2.3 is slightly below 2.3, so flooring its exact value would give 2.2; rounding
    // to seven digits first keeps 2.3. The same holds for 0.7. Negative values go down, not
    // towards zero: -0.15 becomes -0.2.
    const std::vector<std::pair<float, float>> cases{{2.3f, 2.3f}, {0.15f, 0.1f},   {0.7f, 0.7f},   {1.99f, 1.9f},
                                                     {0, 0},       {12.05f, 12.0f}, {-0.15f, -0.2f}};
    for (const auto& [value, floored] : cases)
        EXPECT_EQ(Equipment::Floor1(value), floored) << value;
}

TEST_F(Items, IndexesSkipOneAfterALoad) {
    // A braced list is evaluated left to right, so the three temporaries take their indexes in the
    // order written.
    const std::vector<int> fresh{Equipment().ItemIndex(), Equipment().ItemIndex(), Equipment().ItemIndex()};
    EXPECT_EQ(fresh, (std::vector<int>{1, 2, 3}));

    Equipment::ResetGlobalIndexCount();
    for (const int saved : {1, 2, 5})
        EXPECT_EQ(Equipment(saved).ItemIndex(), saved);
    // Loading 5 moves the count to 6, and a new item takes the count plus one. That is why 7
    // follows and 6 is never handed out here.
    EXPECT_EQ(Equipment::GlobalIndex(), 6);
    EXPECT_EQ(Equipment().ItemIndex(), 7);
    EXPECT_EQ(Equipment(3).ItemIndex(), 8) << "a saved index below the count is renumbered";
}

TEST_F(Items, TypesFromPrefixes) {
    const std::vector<std::pair<std::string, EquipmentType>> cases{
        {"wp_axe", EquipmentType::Weapon}, {"gl_a", EquipmentType::Gloves}, {"am_a", EquipmentType::Accessory},
        {"hl_a", EquipmentType::Helmet},   {"ar_a", EquipmentType::Armor},  {"bt_a", EquipmentType::Boots},
        {"spec_a", EquipmentType::Special}};
    for (const auto& [kind, type] : cases) {
        EXPECT_EQ(Equipment::GetType(kind), type) << kind;
        EXPECT_TRUE(Equipment::IsValid(kind));
    }
    // Prefixes are case-sensitive. IsValid answers false where GetType throws, so unchecked kinds
    // can be tested without catching.
    for (const char* bad : {"", "sword", "WP_axe"}) {
        EXPECT_FALSE(Equipment::IsValid(bad));
        EXPECT_THAT([&] { Equipment::GetType(bad); },
                    testing::ThrowsMessage<Error>(testing::StrEq(std::string("Unknown equipment type: ") + bad)));
    }
}

} // namespace
} // namespace vm
