/*
 * Checks UnpackAndAddRewards, which turns random equipment and card rewards into concrete items
 * and, unless told only to unpack, grants them to the user. The fixture adds common weapons and
 * cards with their highest levels, and gives VOCost::Comparer access to the user's holdings. As
 * the draws are random, the tests check counts, distinct kinds and totals.
 */
#include "rules/activities/activity_fixture.h"
#include "rules/model/shop/rewards.h"

namespace vm::test {
namespace {

class Unpacking : public ActivityFixture {
protected:
    Unpacking() {
        for (const char* kind : {"wp_sword", "wp_axe", "wp_mace"}) {
            VOEquipment row;
            row.Kind = kind;
            row.Level = 1;
            row.Class = "all";
            row.Rarity = TRarity::Common;
            Conf::WeaponsList.Add(row);
        }
        // A card with one level only: further copies of it are useless.
        Conf::CombatSpellsList.push_back("sp_once");
        VOCombatPlayerSpell once;
        once.Kind = "sp_once";
        once.Level = 1;
        once.Selectable = true;
        once.Rarity = TRarity::Common;
        Conf::CombatPlayerSpells.Add(once);
        Conf::CombatSpellsMaxLevels["sp_attack"] = 3;
        Conf::CombatSpellsMaxLevels["sp_fire"] = 3;
        Conf::CombatSpellsMaxLevels["sp_once"] = 1;
        // The comparer is static and captures this fixture, so the destructor has to clear it;
        // otherwise a later test could call into a destroyed object.
        VOCost::Comparer = [this](const std::string& kind) { return user.GetCost(kind); };
    }
    ~Unpacking() override { VOCost::Comparer = {}; }

    static std::vector<std::string> Kinds(const std::vector<VOCost>& costs) {
        std::vector<std::string> kinds;
        for (const VOCost& cost : costs)
            kinds.push_back(cost.Kind);
        return kinds;
    }
};

TEST_F(Unpacking, EquipmentDoesNotRepeatWithinOneCall) {
    // The two equipment rewards are split by crystals, which shows that the ban on repeats covers
    // the whole call and not just one entry. The result is 2 + 1 + 2 = 5 items.
    const std::vector<VOCost> items = UnpackAndAddRewards(
        {VOCost("equip_random_common", 2), VOCost(VOCost::Crystal, 7), VOCost("equip_random_common", 2)}, false, true);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[2], VOCost(VOCost::Crystal, 7)) << "other kinds pass through in their place";
    std::set<std::string> kinds;
    for (const VOCost& item : items)
        if (item.Kind != VOCost::Crystal)
            kinds.insert(item.Kind);
    EXPECT_EQ(kinds.size(), 4u);

    // Five units of five candidates, then a sixth that has to repeat rather than fail.
    EXPECT_EQ(UnpackAndAddRewards({VOCost("equip_random_common", 6)}, false, true).size(), 6u);
}

TEST_F(Unpacking, CardsAvoidUselessCopiesAndAreGrantedUnlessOnlyUnpacking) {
    // Repeated because a single draw could miss sp_once by luck.
    for (int i = 0; i < 20; ++i)
        for (const VOCost& card : UnpackAndAddRewards({VOCost("card_random_common", 3)}, false, true)) {
            EXPECT_TRUE(card.Kind.starts_with("sp_"));
            EXPECT_NE(card.Kind, "sp_once");
        }

    const int crystals = user.GetCost(VOCost::Crystal);
    // Either card may be drawn, so only the sum of both is predictable.
    const int attack = user.GetCost("sp_attack") + user.GetCost("sp_fire");
    const std::vector<VOCost> unpacked =
        UnpackAndAddRewards({VOCost(VOCost::Crystal, 4), VOCost("card_random_common", 3)}, true, true);
    EXPECT_EQ(user.GetCost(VOCost::Crystal), crystals) << "only unpacking grants nothing";

    const std::vector<VOCost> granted =
        UnpackAndAddRewards({VOCost(VOCost::Crystal, 4), VOCost("card_random_common", 3)}, true, false);
    EXPECT_EQ(user.GetCost(VOCost::Crystal), crystals + 4);
    int cards = 0;
    // Adds up units instead of entries, since one entry may hold several copies of a card.
    for (const VOCost& card : granted)
        if (card.Kind != VOCost::Crystal)
            cards += card.Count();
    EXPECT_EQ(cards, 3);
    EXPECT_EQ(user.GetCost("sp_attack") + user.GetCost("sp_fire"), attack + 3);
    // The crystals come first in both results, as they did in the request.
    EXPECT_EQ(unpacked.front(), granted.front());
}

} // namespace
} // namespace vm::test
