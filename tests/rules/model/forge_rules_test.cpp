/*
 * Checks the forge's rules for fusing, dismantling and choosing what to forge. The inventory tests
 * fill the barracks through Add, keep the item indices it returns and compare the rules' answers
 * with those indices, so the order of the Add calls is part of each expectation. Listed hands the
 * same items to the rules that take a list instead of the barracks. The last test needs no
 * inventory and drives one ForgingChoice through a series of taps.
 */
#include "rules/config/conf.h"
#include "rules/model/forge_rules.h"
#include "support/rules/player_fixture.h"

namespace vm {
namespace {

using testing::ElementsAre;

struct ForgeRules : test::PlayerFixture {
    ForgeRules() {
        // std::pair turns the literals into const char*, so the three pairs share one type and the
        // braced list can be deduced although the names differ in length.
        for (const auto& [kind, rarity] :
             {std::pair("wp_glaive", TRarity::Epic), std::pair("wp_relic", TRarity::Ancient),
              std::pair("wp_saber", TRarity::Rare)}) {
            VOEquipment row;
            row.Kind = kind;
            row.Level = 1;
            row.Class = "all";
            row.Rarity = rarity;
            row.Damage = 4;
            Conf::WeaponsList.Add(row);
        }
    }

    // Callers give fusion before level, while AddEquipment takes level before fusion.
    // Add("wp_dagger", 0, 3) therefore makes a level 3 item at fusion 0.
    int Add(const char* kind, int fusion = 0, int level = 1) {
        return barracks.AddEquipment(EquipmentType::Weapon, kind, level, fusion)->ItemIndex();
    }
    // A snapshot in the order of EquipmentsByIndex; an item added afterwards is not in it, so call
    // this after the last Add.
    std::vector<EquipmentPtr> Listed() const {
        std::vector<EquipmentPtr> items;
        for (const auto& [index, item] : barracks.EquipmentsByIndex)
            items.push_back(item);
        return items;
    }
};

TEST_F(ForgeRules, FuseAllTakesEveryCompleteTripleInInventoryOrderAndLeavesTheRest) {
    struct Row {
        int daggers;
        std::size_t triples;
    };
    // Four alike fuse once and leave one; seven fuse twice and leave one.
    for (const Row row : {Row{2, 0}, Row{4, 1}, Row{7, 2}}) {
        // The barracks keep items in two containers, and both are emptied for each row. Otherwise
        // the two daggers of the first row would join the four of the second, and six make two
        // triples instead of one.
        barracks.EquipmentsByIndex.clear();
        barracks.Equipments.clear();
        std::vector<int> made;
        for (int i = 0; i < row.daggers; ++i)
            made.push_back(Add("wp_dagger"));
        const auto triples = forge_rules::FuseAllTriples(barracks);
        ASSERT_EQ(triples.size(), row.triples) << row.daggers;
        // Two daggers give no triple, so triples[0] may be read only behind this check. The
        // expected indices come from Add, so the first item may have any number.
        if (!triples.empty())
            EXPECT_EQ(triples[0], (std::array{made[0], made[1], made[2]}));
    }
    // Other fusion levels group apart, and the top fusion never takes part.
    barracks.EquipmentsByIndex.clear();
    barracks.Equipments.clear();
    const int a = Add("wp_dagger", 1), b = Add("wp_dagger", 0), c = Add("wp_dagger", 1), d = Add("wp_dagger", 1);
    // Three alike would be a complete triple at a lower fusion, so it is the 9 that keeps them out
    // of the result.
    Add("wp_dagger", 9), Add("wp_dagger", 9), Add("wp_dagger", 9);
    EXPECT_THAT(forge_rules::FuseAllTriples(barracks), ElementsAre(std::array{a, c, d}));
    (void)b;
}

TEST_F(ForgeRules, AfterAFirstPickOnlyTheSameKindAtTheSameFusionStaysTappable) {
    // The fourth dagger matters: after the picks a, b and c it still matches them, yet it must no
    // longer be tappable.
    const int a = Add("wp_dagger"), b = Add("wp_dagger"), c = Add("wp_dagger"), d = Add("wp_dagger");
    const int other = Add("wp_saber"), fused = Add("wp_dagger", 1), top = Add("wp_dagger", 9);
    const auto listed = Listed();
    EXPECT_THAT(forge_rules::FusionTappable(listed, {}), testing::UnorderedElementsAre(a, b, c, d, other, fused));
    EXPECT_THAT(forge_rules::FusionTappable(listed, {a}), testing::UnorderedElementsAre(a, b, c, d));
    // With three picks only they may be tapped, to be taken back.
    EXPECT_THAT(forge_rules::FusionTappable(listed, {a, b, c}), testing::UnorderedElementsAre(a, b, c));
    EXPECT_TRUE(forge_rules::CanFuse(listed, *barracks.GetEquipment(a)));
    // Being tappable does not mean being fusable. The single saber is offered while nothing is
    // picked, but it has no two partners.
    EXPECT_FALSE(forge_rules::CanFuse(listed, *barracks.GetEquipment(other)));
    EXPECT_FALSE(forge_rules::CanFuse(listed, *barracks.GetEquipment(top)));
}

TEST_F(ForgeRules, ThePreviewTakesTheHighestLevelPickOneFusionUpAndNoIndex) {
    // The lowest level is picked first, so a preview copied from the first pick would show level 1
    // instead of 3.
    const int low = Add("wp_dagger", 0, 1), high = Add("wp_dagger", 0, 3), same = Add("wp_dagger", 0, 3);
    const int before = Equipment::GlobalIndex();
    const auto preview = forge_rules::FusionPreview(barracks, {low, high, same});
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Level, 3);
    EXPECT_EQ(preview->Fusion, 1);
    // The preview must leave the shared index counter alone; only items that really enter the
    // inventory may use up a number.
    EXPECT_EQ(Equipment::GlobalIndex(), before);
    EXPECT_FALSE(forge_rules::FusionPreview(barracks, {}));
}

TEST_F(ForgeRules, TheDismantleListSkipsWornAndAncientItemsAndSortsByRarityStably) {
    const int epic = Add("wp_glaive"), common1 = Add("wp_dagger"), rare = Add("wp_saber");
    const int worn = Add("wp_dagger"), ancient = Add("wp_relic"), common2 = Add("wp_dagger");
    // The worn dagger has the same kind as the two that stay listed, so the rule has to skip the
    // item and not its kind.
    barracks.GetHero("hr_knight").EquipItem(barracks.GetEquipment(worn));
    std::vector<int> listed;
    for (const EquipmentPtr& item : forge_rules::DismantleCandidates(barracks))
        listed.push_back(item->ItemIndex());
    // The inventory order is epic, common1, rare, common2 once the skipped items are gone. Sorting
    // by rarity moves the epic last, and stability keeps common1 before common2.
    EXPECT_THAT(listed, ElementsAre(common1, common2, rare, epic));
    (void)ancient;
}

TEST_F(ForgeRules, AllOfARarityPicksThemThenDropsThemAndAnEmptyRarityCountsAsAll) {
    const int common1 = Add("wp_dagger"), rare = Add("wp_saber"), common2 = Add("wp_dagger");
    const auto listed = Listed();
    // A pick of another rarity is there from the start, to show that toggling Common neither drops
    // nor moves it.
    std::vector<int> picks{rare};
    forge_rules::ToggleAllOfRarity(listed, TRarity::Common, picks);
    EXPECT_THAT(picks, ElementsAre(rare, common1, common2));
    EXPECT_TRUE(forge_rules::AllOfRaritySelected(listed, TRarity::Common, picks));
    forge_rules::ToggleAllOfRarity(listed, TRarity::Common, picks);
    EXPECT_THAT(picks, ElementsAre(rare));
    // No Legend item is listed, so none is left unpicked and the answer is true. The toggle that
    // follows then has nothing to add or drop.
    EXPECT_TRUE(forge_rules::AllOfRaritySelected(listed, TRarity::Legend, picks));
    forge_rules::ToggleAllOfRarity(listed, TRarity::Legend, picks);
    EXPECT_THAT(picks, ElementsAre(rare));
}

TEST(ForgingChoiceTest, ATypeTappedTwiceGoesBackToRandomAndLockedTypesIgnoreTaps) {
    forge_rules::ForgingChoice choice;
    choice.ChooseType(EquipmentType::Weapon, true);
    EXPECT_EQ(choice.Type, ForgingType::Weapon);
    choice.ChooseType(EquipmentType::Weapon, true);
    EXPECT_EQ(choice.Type, ForgingType::Random);
    choice.ChooseType(EquipmentType::Weapon, true);
    choice.ChooseType(EquipmentType::Helmet, true);
    // Weapon has a ForgingType of its own, whereas Helmet is held as Specific with the equipment
    // type in Target. Type must therefore be read before Target.
    EXPECT_EQ(choice.Type, ForgingType::Specific);
    EXPECT_EQ(choice.Target, EquipmentType::Helmet);
    choice.ChooseRandom();
    // Going back to Random leaves Target as it was, so Target means something only while Type is
    // Specific.
    EXPECT_EQ(choice.Target, EquipmentType::Helmet);
    choice.ChooseType(EquipmentType::Boots, false);
    EXPECT_EQ(choice.Type, ForgingType::Random);
    EXPECT_EQ(choice.Target, EquipmentType::Helmet);
}

} // namespace
} // namespace vm
