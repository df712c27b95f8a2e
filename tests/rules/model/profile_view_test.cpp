/*
 * Checks what the profile view functions compute for display: the items of a tab, the item worn of
 * a type, the stat rows of a hero with the change a swap or a level brings, and the pieces of info
 * markup. The fixture first adds rows to the config tables, because the view functions work from
 * those tables as well as from the lists passed in. Stat tests equip a hero in the barracks,
 * refresh its special effects and then read rows by position: 0 is health, 1 damage, 4 crit chance
 * and 5 crit damage. The markup test stands apart and needs no player.
 */
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/model/hero_stats.h"
#include "rules/model/info_markup.h"
#include "rules/model/profile_view.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

using testing::ElementsAre;

// The rows are added in the order the tests expect back, so moving one breaks the ElementsAre
// checks. Only avatar_dice is tied to an event. The tests also expect avatar_owl ahead of these,
// which this constructor does not add, so it has to be in the table already.
struct ProfileView : test::PlayerFixture {
    ProfileView() {
        for (const auto& [kind, event] : std::vector<std::pair<std::string, std::string>>{
                 {"avatar_fox", ""}, {"frame_sun", ""}, {"avatar_dice", "ev_dice"}, {"avatar_bear", ""}}) {
            VOProfileItem row;
            row.Kind = kind;
            row.DescKey = kind + "_desc";
            row.EventId = event;
            Conf::ProfileItems.Add(row);
        }
    }

    // Reduces the items to their kinds so that one ElementsAre checks both the filter and the
    // order.
    static std::vector<std::string> Kinds(const std::vector<ProfileTabContentItemData>& items) {
        std::vector<std::string> kinds;
        for (const ProfileTabContentItemData& item : items)
            kinds.push_back(item.Kind);
        return kinds;
    }
};

TEST_F(ProfileView, ATabListsItsTypeInTableOrderAndAnEventItemOnlyWhileItsEventRunsOrOnceOwned) {
    const std::vector<ProfileItemData> received{{"avatar_fox"}};
    const std::vector<ProfileItemData> selected{{"avatar_fox"}};
    // The empty last argument means no event is running, so avatar_dice is left out; frame_sun is
    // left out because its type differs.
    const auto items = ProfileTabItems(ProfileItemType::Avatar, received, selected, "");
    EXPECT_THAT(Kinds(items), ElementsAre("avatar_owl", "avatar_fox", "avatar_bear"));
    // The fox is at index 1 because the owl precedes it.
    EXPECT_TRUE(items[1].IsReceived && items[1].IsSelected && !items[1].IsLocked());
    EXPECT_TRUE(items[0].ShowLockedHint());
    EXPECT_THAT(Kinds(ProfileTabItems(ProfileItemType::Avatar, received, selected, "ev_dice")),
                ElementsAre("avatar_owl", "avatar_fox", "avatar_dice", "avatar_bear"));
    // Owning the dice is enough to list it with no event running, and it keeps its table position
    // instead of moving to the end.
    EXPECT_THAT(Kinds(ProfileTabItems(ProfileItemType::Avatar, {{"avatar_dice"}}, {}, "")),
                ElementsAre("avatar_owl", "avatar_fox", "avatar_dice", "avatar_bear"));
    EXPECT_THAT(Kinds(ProfileTabItems(ProfileItemType::Frame, received, selected, "")), ElementsAre("frame_sun"));
}

TEST_F(ProfileView, ASelectionIsTheSameOnlyInTheSameOrder) {
    const std::vector<ProfileItemData> a{{"avatar_fox"}, {"frame_sun"}};
    EXPECT_TRUE(SameProfileSelection(a, a));
    EXPECT_FALSE(SameProfileSelection(a, {{"frame_sun"}, {"avatar_fox"}}));
    EXPECT_EQ(WornProfileItem(a, "frame_"), "frame_sun");
    // No kind in the list starts with "banner_", so the result is the prefix followed by
    // "default".
    EXPECT_EQ(WornProfileItem(a, "banner_"), "banner_default");
}

TEST_F(ProfileView, StatsShowTotalsAndTheChangeOfASwap) {
    Hero& knight = barracks.GetHero("hr_knight");
    const EquipmentPtr dagger = barracks.AddEquipment(EquipmentType::Weapon, "wp_dagger", 2, 0);
    knight.EquipItem(dagger);
    knight.UpdateSpecialEffects();
    const auto deps = user.CreateDeps();
    // With no item to swap and no levels to compare, the rows carry totals and every change is 0.
    const auto rows = HeroStatsChange(knight, nullptr, nullptr, {}, deps);
    EXPECT_EQ(rows[0].kind, HeroStatKind::Health);
    EXPECT_EQ(rows[0].value, static_cast<float>(knight.HeroData->Health + knight.TotalEquipmentHealth()));
    EXPECT_EQ(rows[1].value, 6.f) << "the dagger's damage";
    for (const HeroStatRow& row : rows)
        EXPECT_EQ(row.change, 0.f) << EnumName(row.kind);
    // The row shows the hero's own critical damage on top of a base of 100.
    EXPECT_EQ(rows[5].value, static_cast<float>(knight.HeroData->CriticalDamage) + 100);

    // The dagger goes in as the item to take off, with nothing put on instead, so damage falls by
    // the dagger's 6. This is worked out without unequipping anything.
    const auto without = HeroStatsChange(knight, dagger, nullptr, {}, deps);
    EXPECT_EQ(without[1].change, -6.f);
    EXPECT_EQ(knight.GetEquipmentByType(EquipmentType::Weapon), dagger) << "the hero itself keeps its weapon";

    // A copy by value, so lowering its health leaves the knight's real record alone. The change is
    // new minus old: with 40 taken from the old record, it comes out as 40.
    VOHero oldLevel = *knight.HeroData;
    oldLevel.Health -= 40;
    const auto levelUp = HeroStatsChange(knight, nullptr, nullptr, {&oldLevel, knight.HeroData, nullptr}, deps);
    EXPECT_EQ(levelUp[0].change, 40.f);

    EXPECT_EQ(PowerFill(50, 100), 0.5f);
    // A maximum of 0 gives an empty bar instead of a division by zero.
    EXPECT_EQ(PowerFill(5, 0), 0.f);
    // The fill is not cut at 1: 150 of 100 gives 1.5, so a caller that needs a full bar at most
    // has to clamp it.
    EXPECT_EQ(PowerFill(150, 100), 1.5f);
}

TEST_F(ProfileView, StatsLeaveOutBonusesThatHoldOnlyInSomeStatesOfAFight) {
    for (const char* kind : {"maxhpdmg_equipment", "minhpcritch_equipment"}) {
        VOCombatEffect row;
        row.Kind = kind;
        Conf::CombatEffects.Add(row);
    }
    // Twin blades: one plain, one with a bonus at full health, one below a fifth of it, and a health bonus always.
    VOEquipment plain = *Conf::WeaponsList.Find(RowKey("wp_dagger", 1));
    // Both weapons start from the same dagger row, so a difference between their stat rows can
    // come only from the effects added to the second.
    plain.Kind = "wp_plain";
    VOEquipment edged = plain;
    edged.Kind = "wp_edged";
    edged.SpecialEffectDescArr = {CombatEffectDesc{"maxhpdmg_equipment", {50}},
                                  CombatEffectDesc{"minhpcritch_equipment", {20, 20}},
                                  CombatEffectDesc{"health_buff", {10}}};
    Conf::WeaponsList.Add(plain);
    Conf::WeaponsList.Add(edged);
    const auto deps = user.CreateDeps();
    Hero& knight = barracks.GetHero("hr_knight");
    // Both calls dress the same knight, the second weapon taking the place of the first, so the
    // comparison has to use the returned rows and not the hero.
    const auto wearing = [&](const char* kind) {
        knight.EquipItem(barracks.AddEquipment(EquipmentType::Weapon, kind, 1, 0));
        knight.UpdateSpecialEffects();
        return HeroStatsChange(knight, nullptr, nullptr, {}, deps);
    };
    const auto withPlain = wearing("wp_plain");
    const auto withEdged = wearing("wp_edged");
    // Without this check the equal damage below would also pass if the effect had never reached
    // the hero.
    ASSERT_GT(knight.GetStatMechanicBonus(EffectMechanic::ModifyDamage), 0) << "the bonus is worn";
    EXPECT_EQ(withEdged[1].value, withPlain[1].value) << "damage";
    EXPECT_EQ(withEdged[4].value, withPlain[4].value) << "crit chance";
    EXPECT_GT(withEdged[0].value, withPlain[0].value) << "the health bonus always holds";
}

TEST(InfoMarkup, GroupsHoldItemsAndAnIconItemLosesItsDash) {
    // The first item has an empty icon, so the dash inside its text stays; the second has the icon
    // "dust", so its leading "- " goes. The line breaks around the items do not end up in the
    // texts.
    const auto groups =
        ParseInfoMarkup("\n<group=\"default\"><icon=\"\">Plain text - kept\n<icon=\"dust\">- Dust upgrades cards\n"
                        "<group=\"tips\"><icon=\"\">One more\n");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].GroupType, "default");
    ASSERT_EQ(groups[0].Items.size(), 2u);
    EXPECT_EQ(groups[0].Items[0].Desc, "Plain text - kept");
    EXPECT_EQ(groups[0].Items[0].IconName, "");
    EXPECT_EQ(groups[0].Items[1].Desc, "Dust upgrades cards");
    EXPECT_EQ(groups[0].Items[1].IconName, "dust");
    EXPECT_EQ(groups[1].GroupType, "tips");
    EXPECT_EQ(InfoIconPath("dust"), "Icons/InfoItems/info_items.spriteatlas[dust]");
    EXPECT_EQ(InfoIconPath(""), "");
    // The tag is never closed with ">", and the parser throws instead of returning a partial
    // group.
    EXPECT_THROW(ParseInfoMarkup("<group=\"default\" has no end"), std::exception);
}

} // namespace
} // namespace vm
