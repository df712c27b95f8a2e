/*
 * Checks the parsing of hero, skin, unlock, experience, upgrade, building, power, profile and news
 * rows, and the Conf lookups built on them. Each test reads a small CSV text into a table, checks
 * the cells, and where a lookup is involved assigns the table to its static Conf member first.
 * Rows that repeat a key are dropped in favour of the first, which several lookups depend on. Hero
 * tests get their effects and resets from the fixture; the castle tests have none, so the one that
 * touches Conf resets it by hand.
 */
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::HasSubstr;

using test::ErrorOf;

struct Heroes : testing::Test {
    test::Sandbox sandbox;
    test::LogCapture log;

    Heroes() {
        Conf::Reset();
        // Hero upgrade cells may name an effect, and that name is looked up while the row is
        // parsed, so the effects must be in Conf before a test reads its table. The negative one
        // is there to be refused.
        for (const auto& [kind, category] : std::vector<std::pair<std::string, EffectCategory>>{
                 {"health_passive", EffectCategory::Permanent}, {"poison", EffectCategory::Negative}}) {
            VOCombatEffect row;
            row.Kind = kind;
            row.Category = category;
            Conf::CombatEffects.Add(row);
        }
    }
    ~Heroes() override { Conf::Reset(); }
};

TEST_F(Heroes, StatsSkinsAndRequirements) {
    const auto heroes = CSV::ReadTable<VOHero>(
        "hero.csv", "kind,class,level,damage,damage_magic_k,health,defence,crit,crit_damage,action_points,luck,power\n"
                    "hr_a,warrior,1,5,2,50,3,10,150,4,1,100\n"
                    "hr_a,warrior,1,9,9,99,9,9,9,9,9,9\n");
    // The second row repeats kind, class and level, so its nines must not show up in the values
    // below.
    ASSERT_EQ(heroes.size(), 1u);
    EXPECT_EQ(heroes[0].DamageMagicK, 2);
    EXPECT_EQ(heroes[0].CriticalDamage, 150);
    EXPECT_EQ(heroes[0].ActionPoints, 4);

    const auto skins = CSV::ReadTable<VOHeroSkin>("hero_skins.csv", "kind,type,skin,override_icon,pack\n"
                                                                    "hr_a,body,sk_1,,pack_x\n"
                                                                    "hr_a,head,sk_1,,pack_x\n"
                                                                    "hr_a,body,sk_2,ic,\n"
                                                                    "hr_a,body,sk_1,,\n");
    EXPECT_EQ(skins.size(), 3u) << "kind, type and skin are the key";
    Conf::HeroSkinsList = skins;
    // Counts sk_1 and sk_2 for the body. The head row shares the skin name but not the type.
    EXPECT_EQ(Conf::GetSkins("hr_a", HeroSkinType::Body).size(), 2u);
    // The pack spans types: it holds the body and the head row of sk_1. The dropped last row had
    // no pack, so keeping it in place of the first would leave 1.
    EXPECT_EQ(Conf::GetSkinsPack("pack_x").size(), 2u);
    // Skin types are matched by exact case, and an unknown one stops the read.
    EXPECT_THAT(ErrorOf([] { CSV::ReadTable<VOHeroSkin>("hero_skins.csv", "kind,type,skin\nhr_a,Body,sk\n"); }),
                HasSubstr("hero_skins.csv:2"));

    const auto unlocks =
        CSV::ReadTable<VOHeroRequirements>("hero_requirements.csv", "kind,requirement,price_type,price,soon\n"
                                                                    "hr_a,,,,\n"
                                                                    "hr_b,level 5,real,crystal 100,0\n"
                                                                    "hr_c,,Real,gold,1\n"
                                                                    "hr_d,,ads,,yes\n");
    EXPECT_EQ(unlocks[0].PriceType, VOShopItemPriceType::Default);
    EXPECT_FALSE(unlocks[0].Price);
    EXPECT_FALSE(unlocks[0].Requirement);
    EXPECT_FALSE(unlocks[0].SoonInGame);
    EXPECT_EQ(unlocks[1].PriceType, VOShopItemPriceType::InAppPurchase);
    EXPECT_EQ(unlocks[1].Price, VOCost("crystal", 100));
    EXPECT_EQ(unlocks[1].Requirement->IntValue, 5);
    EXPECT_FALSE(unlocks[1].SoonInGame);
    // Price types are also case-sensitive, but here "Real" quietly becomes Default instead of
    // failing like a skin type, so a typo in this column gives no error.
    EXPECT_EQ(unlocks[2].PriceType, VOShopItemPriceType::Default);
    // A price without an amount counts as one.
    EXPECT_EQ(unlocks[2].Price, VOCost("gold", 1));
    EXPECT_TRUE(unlocks[2].SoonInGame);
    EXPECT_EQ(unlocks[3].PriceType, VOShopItemPriceType::ShowAds);
    // Both "1" and "yes" switch the flag on, while "0" and an empty cell leave it off.
    EXPECT_TRUE(unlocks[3].SoonInGame);
}

TEST_F(Heroes, ExperienceRowsKeepTheFirstOfEqualValues) {
    Conf::ExpList = CSV::ReadTable<VOExp>("exp.csv", "value\n100\n300\n300\n600\n");
    ASSERT_EQ(Conf::ExpList.size(), 3u);
    // The level is one more than the number of thresholds reached: 599 passes 100 and 300, giving
    // 3. Had the repeated 300 been kept, 599 would give 4. A value equal to a threshold already
    // counts, and beyond the last one the level stays at 4.
    const std::vector<std::pair<int, int>> levels{{0, 1}, {99, 1}, {100, 2}, {599, 3}, {600, 4}, {5000, 4}};
    for (const auto& [exp, level] : levels)
        EXPECT_EQ(Conf::GetHeroLevel(exp), level) << exp;
}

TEST_F(Heroes, UpgradeCells) {
    auto upgrades = CSV::ReadTable<VOHeroUpgrade>("hero_upgrades.csv", "kind,level,card,upgrade\n"
                                                                       "hr_a,5,10,active\n"
                                                                       "hr_b,2,5,active\n"
                                                                       "hr_a,10,20,class\n"
                                                                       "hr_a,12,25,passive\n"
                                                                       "hr_a,15,30,active\n"
                                                                       "hr_a,20,40,health_passive 7\n");
    using V = HeroUpgradeVariant;
    // Three fixed words select a variant, and another cell is read as an effect with its values.
    // Rows keep the file's order, so the index matches the text above.
    const std::vector<V> expected{V::Active, V::Active, V::Class, V::Passive, V::Active, V::Effect};
    for (int i = 0; i < SizeOf(expected); ++i)
        EXPECT_EQ(upgrades[i].Upgrade.Variant, expected[i]) << i;
    // The fixed words carry neither a description nor a resolved effect, so code that reads those
    // must look at the variant first.
    EXPECT_FALSE(upgrades[2].Upgrade.EffectDesc);
    EXPECT_FALSE(upgrades[2].Upgrade.Effect);
    EXPECT_EQ(upgrades[5].Upgrade.EffectDesc->Values, std::vector<int>{7});
    EXPECT_TRUE(upgrades[5].Upgrade.Effect);
    EXPECT_EQ(upgrades[4].Card, 30);

    Conf::HeroUpgrades = upgrades;
    EXPECT_EQ(Conf::GetHeroUpgradesData("hr_a").size(), 5u);
    // The level bound is inclusive: rows 5, 10 and 12 count, 15 and 20 do not.
    EXPECT_EQ(Conf::GetHeroUpgrades("hr_a", 12).size(), 3u);
    // The hero has active upgrades at 5 and 15, and the earlier one is the answer. The level 2 row
    // belongs to hr_b and must not leak in.
    EXPECT_EQ(Conf::GetHeroActiveAbilityRequiredLevel("hr_a"), 5);
    EXPECT_THROW(Conf::GetHeroActiveAbilityRequiredLevel("hr_none"), Error);

    // Four ways to miss a valid cell: empty, an effect of a refused category, an unregistered
    // effect, and a fixed word in the wrong case, which is then taken for an effect name.
    for (const char* cell : {"", "poison 2", "unknown 2", "Active"})
        EXPECT_THAT(ErrorOf([&] {
                        CSV::ReadTable<VOHeroUpgrade>("hero_upgrades.csv",
                                                      fmt::format("kind,level,upgrade\nhr_a,1,{}\n", cell));
                    }),
                    HasSubstr("hero_upgrades.csv:2: VOHeroUpgrade: cant create effect"))
            << cell;
}

TEST_F(Heroes, CardsAndPassives) {
    const auto cards = CSV::ReadTable<VOHeroCard>("hero_cards.csv", "kind,drop_requirement\nhr_a,\nhr_b,level 9\n");
    EXPECT_FALSE(cards[0].DropRequirement);
    EXPECT_EQ(cards[1].DropRequirement->IntValue, 9);
    const auto passives = CSV::ReadTable<VOHeroPassiveUpgrade>(
        "hero_passive_upgrades.csv", "class,passive_level,effect\nwarrior,1,health_passive 5\nwarrior,1,x 1\n");
    // Class and passive level are the key. The second row repeats them and names an unregistered
    // effect, yet the read ends with one row and no error.
    ASSERT_EQ(passives.size(), 1u);
    EXPECT_EQ(passives[0].Effect.Kind, "health_passive");
}

TEST(CastleRecords, BuildingsAndMines) {
    test::LogCapture log;
    const auto buildings =
        CSV::ReadTable<VOBuilding>("building.csv", "kind,level,unlocks,upgrade_time,price,storage,new_feature_key\n"
                                                   "forge,2,level 3,1H;30M,gold 100;steel 5,,ft_forge\n"
                                                   "forge,3,,90,gold 200,gold 500,\n"
                                                   "forge,4,,,,,\n");
    // Time parts are added up: 1H is 3600 and 30M is 1800, together 5400. A bare number is taken
    // as seconds, and an empty cell gives 0.
    EXPECT_EQ(buildings[0].UpgradeTime, 5400);
    EXPECT_EQ(buildings[0].UpgradeCost.size(), 2u);
    // The requirement is filled from the "unlocks" column, despite the different name.
    EXPECT_EQ(buildings[0].UpgradeRequirement->IntValue, 3);
    EXPECT_EQ(buildings[0].NewFeatureKey, "ft_forge");
    EXPECT_EQ(buildings[1].UpgradeTime, 90);
    EXPECT_EQ(buildings[2].UpgradeTime, 0);
    for (const VOBuilding& row : buildings)
        EXPECT_FALSE(row.IsGarbageBuilding);

    const auto mines = CSV::ReadTable<VOBuilding>("garbages.csv", "kind,level,storage,mining_speed\n"
                                                                  "mine,1,steel 100,30\n");
    EXPECT_TRUE(mines[0].IsGarbageBuilding);
    EXPECT_EQ(mines[0].MiningSpeed, 30);
    // For a mine the one storage cell fills two fields, the single mining storage and the general
    // storage list, and both must agree.
    EXPECT_EQ(mines[0].MiningStorage, VOCost("steel", 100));
    EXPECT_EQ(mines[0].Storage, std::vector<VOCost>{VOCost("steel", 100)});
    // Fractions are not accepted in a time part; ninety minutes has to be written as 1H;30M.
    EXPECT_THROW(CSV::ReadTable<VOBuilding>("building.csv", "kind,level,upgrade_time\nforge,2,1.5H\n"), ConfError);
}

TEST(CastleRecords, PowerProfileAndNews) {
    test::LogCapture log;
    const auto power = CSV::ReadTable<VOPower>("power.csv", "kind,step,power\ndamage,10,3\n");
    EXPECT_EQ(power[0].Step, 10);
    const auto items =
        CSV::ReadTable<VOProfileItem>("profile_items.csv", "kind,desc_key,event_id\nav_a,d_a,\nav_b,d_b,ev_1\n");
    EXPECT_FALSE(items[0].IsEventable());
    EXPECT_TRUE(items[1].IsEventable());
    // Clears whatever an earlier test left in Conf, so that the next line really sees an empty
    // news list. The lookup then answers null and does not throw.
    Conf::Reset();
    EXPECT_EQ(Conf::GetLastNewsItemOrNull(), nullptr);
    Conf::NewsItems = CSV::ReadTable<VONewsItem>("news_items.csv", "id,date,desc_key\n1,01.02,n1\n2,03.04,n2\n"
                                                                   "1,05.06,n3\n");
    ASSERT_EQ(Conf::NewsItems.size(), 2u);
    // "Last" means the last row kept, not the latest date: the third row repeats id 1 and is
    // dropped, which leaves n2 at the end.
    EXPECT_EQ(Conf::GetLastNewsItemOrNull()->DescKey, "n2");
    // Assigned after the Reset above, which would otherwise be free to discard it.
    Conf::Power = power;
    EXPECT_EQ(Conf::GetPower("damage").Power, 3);
    // Unlike the news lookup, a missing power kind throws, so callers get no null to check.
    EXPECT_THROW(Conf::GetPower("luck"), Error);
    Conf::Reset();
}

} // namespace
} // namespace vm
