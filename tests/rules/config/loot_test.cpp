/*
 * Covers the random rewards drawn from the Conf tables: equipment, spell cards, hero cards and
 * bonus maps. A category string such as "equip_random_weapon_common" is parsed into a rarity and a
 * type, these narrow the table to a pool, and the draw returns costs. Two static hooks supply what
 * the draw must know about the player: how much of a kind is held and whether a requirement is
 * met. Draws are random, so the tests either leave one possible result, repeat the draw many
 * times, or fix the seed.
 */
#include "base/random.h"
#include "rules/config/conf.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

struct Loot : testing::Test {
    test::Sandbox sandbox;
    std::map<std::string, int> held;

    Loot() {
        Conf::Reset();
        // The hook captures this fixture, so the destructor must clear it before held goes away. A
        // kind that was not set counts as 0, since the map lookup creates it.
        VOCost::Comparer = [this](const std::string& kind) { return held[kind]; };
        // Stands in for the player's progress: a requirement of 0 is met, one of 50 is not.
        Conf::CheckRequirement = [](const VORequirement& requirement) { return requirement.IntValue < 10; };
    }
    ~Loot() override {
        Conf::Reset();
        VOCost::Comparer = nullptr;
        Conf::CheckRequirement = nullptr;
    }

    static void AddItem(Table<VOEquipment>& table, std::string kind, TRarity rarity) {
        // Two levels per kind, so that a draw which counted rows instead of kinds would have
        // duplicates to trip over.
        for (const int level : {1, 2}) {
            VOEquipment row;
            row.Kind = kind;
            row.Level = level;
            row.Rarity = rarity;
            table.Add(row);
        }
    }
    static void AddSpell(std::string kind, TRarity rarity, int level = 1) {
        VOCombatPlayerSpell row;
        row.Kind = std::move(kind);
        row.Rarity = rarity;
        row.Level = level;
        Conf::CombatPlayerSpells.Add(row);
    }
    static std::vector<std::string> Kinds(const std::vector<VOCost>& costs) {
        std::vector<std::string> kinds;
        for (const VOCost& cost : costs)
            kinds.push_back(cost.Kind);
        return kinds;
    }
};

TEST_F(Loot, EquipmentCategories) {
    struct Case {
        std::string category;
        TRarity rarity;
        std::string type;
    };
    // Rarity and type may come in either order, and the last word of each sort wins: "rare_epic"
    // gives Epic, "boots_gloves" gives gloves. Unknown words such as "shiny" are skipped without
    // an error.
    const std::vector<Case> cases{
        {"equip_random", TRarity::All, ""},
        {"equip_random_common", TRarity::Common, ""},
        {"equip_random_weapon_epic", TRarity::Epic, "weapon"},
        {"equip_random_armor_epic", TRarity::Epic, "armor"},
        {"equip_random_epic_armor", TRarity::Epic, "armor"},
        {"equip_random_rare_epic", TRarity::Epic, ""},
        {"equip_random_boots_gloves", TRarity::All, "gloves"},
        {"equip_random_shiny", TRarity::All, ""},
        {"equip_random_all_helmet", TRarity::All, "helmet"},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that the output argument is overwritten, even with an empty
        // string when the category names no type.
        std::string type = "stale";
        EXPECT_EQ(Conf::GetEquipmentRandomRarityType(c.category, type), c.rarity) << c.category;
        EXPECT_EQ(type, c.type) << c.category;
    }
    std::string type;
    // Only the leading "equip_random" is compulsory; without it the category is refused.
    for (const char* bad : {"equip", "equip_chest_rare", "card_random"})
        EXPECT_THAT([&] { Conf::GetEquipmentRandomRarityType(bad, type); },
                    testing::ThrowsMessage<Error>(testing::StrEq(std::string("Incorrect category: ") + bad)));
}

TEST_F(Loot, CardCategories) {
    const std::vector<std::pair<std::string, TRarity>> cases{{"card_random", TRarity::All},
                                                             {"card_random_legend", TRarity::Legend},
                                                             {"card_random_all", TRarity::All},
                                                             {"card_random_glowing", TRarity::All}};
    // An unknown rarity word falls back to All, while a wrong prefix throws below.
    for (const auto& [category, rarity] : cases)
        EXPECT_EQ(Conf::GetCardRandomRarity(category), rarity) << category;
    EXPECT_THAT([] { Conf::GetCardRandomRarity("card_chest"); },
                testing::ThrowsMessage<Error>(testing::StrEq("GetCardRandomRarity: incorrect category: card_chest")));
}

TEST_F(Loot, EquipmentRewardGivesSeparateItemsOfTheType) {
    AddItem(Conf::WeaponsList, "wp_axe", TRarity::Common);
    AddItem(Conf::WeaponsList, "wp_sword", TRarity::Rare);
    AddItem(Conf::HelmetsList, "hl_cap", TRarity::Common);
    // The sword is rare and the cap is a helmet, so the axe is the only candidate. A count of 3
    // becomes three entries of one item each, unlike spell cards, where the count stays on the
    // stack.
    const auto items = Conf::GetRandomPrize(VOCost("equip_random_weapon_common", 3));
    ASSERT_EQ(items.size(), 3u);
    for (const VOCost& item : items) {
        EXPECT_EQ(item.Kind, "wp_axe");
        EXPECT_EQ(item.Count(), 1);
    }
    // Without a type every list takes part, each kind once.
    std::set<std::string> seen;
    // With two equally likely kinds, forty draws would miss one of them about once in 2^39 runs.
    for (int i = 0; i < 40; ++i)
        seen.insert(Conf::GetRandomEquipmentPrize("equip_random_common").Kind);
    EXPECT_EQ(seen, (std::set<std::string>{"wp_axe", "hl_cap"}));

    EXPECT_THAT([] { Conf::GetRandomEquipmentPrize("equip_random_legend"); },
                testing::ThrowsMessage<Error>(testing::StrEq("Cant find random equipment for equip_random_legend")));
    // Excluding every candidate still gives an item.
    const std::vector<VOCost> exclude{VOCost("wp_axe", 1)};
    // Exclusion is only a preference for equipment: when it would empty the pool, it is ignored.
    // Spell cards treat it as binding.
    EXPECT_EQ(Conf::GetRandomEquipmentPrize("equip_random_weapon_common", exclude).Kind, "wp_axe");
}

TEST_F(Loot, SpellCardsOfAFixedRarityKeepTheCountAndHonourExclusion) {
    AddSpell("sp_fire", TRarity::Rare);
    AddSpell("sp_ice", TRarity::Rare);
    AddSpell("sp_ice", TRarity::Rare, 2);
    AddSpell("sp_heal", TRarity::Common);
    const std::vector<VOCost> exclude{VOCost("sp_fire", 1)};
    // Fire is excluded and heal has another rarity, so ice must come up each time; repeating the
    // draw keeps a lucky pick from hiding a broken filter.
    for (int i = 0; i < 10; ++i) {
        const auto cards = Conf::GetRandomPrize(VOCost("card_random_rare", 4), exclude);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].Kind, "sp_ice");
        EXPECT_EQ(cards[0].Count(), 4);
    }
    // Nothing left after exclusion: the caller's fallback decides.
    const std::vector<VOCost> all{VOCost("sp_fire", 1), VOCost("sp_ice", 1)};
    // The fallback is called only once the exclusion has emptied the pool, and its result is
    // returned as it is.
    const auto fallback =
        Conf::GetRandomPrize(VOCost("card_random_rare", 1), all, [] { return std::vector<VOCost>{VOCost("gold", 5)}; });
    EXPECT_EQ(Kinds(fallback), std::vector<std::string>{"gold"});
    // Without a fallback an emptied pool gives an empty reward. A rarity that has no spells at
    // all, or a kind that is no random category, throws instead, as the next two lines show.
    EXPECT_TRUE(Conf::GetRandomPrize(VOCost("card_random_rare", 1), all).empty());
    EXPECT_THROW(Conf::GetRandomPrize(VOCost("card_random_legend", 1)), Error);
    EXPECT_THROW(Conf::GetRandomPrize(VOCost("gold", 1)), Error);
}

TEST_F(Loot, CardsOfAnyRarityAddUpToTheCount) {
    // One spell for each rarity, so whichever rarity is rolled there is a card to give.
    for (const TRarity rarity : {TRarity::Common, TRarity::Rare, TRarity::Epic, TRarity::Legend})
        AddSpell(fmt::format("sp_{}", rarity), rarity);
    vm::Random::SeedAll(7);
    // Both bounds are 30, which fixes the amount while the split over rarities stays random. Hence
    // the check on the sum and not on single stacks.
    const auto cards = Conf::GetRandomPrize(VORandCost("card_random", 30, 30));
    int total = 0;
    for (const VOCost& card : cards)
        total += card.Count();
    EXPECT_EQ(total, 30);
    EXPECT_THAT(Kinds(cards), testing::Contains("sp_Common"));

    // The same seed rolls the same cards.
    vm::Random::SeedAll(7);
    EXPECT_EQ(Conf::GetRandomPrize(VORandCost("card_random", 30, 30)), cards);
}

TEST_F(Loot, PlayerSteeredCardsKeepEveryStackWhenThePoolRunsOut) {
    AddSpell("sp_a", TRarity::Rare);
    AddSpell("sp_b", TRarity::Rare);
    // Gives the two kinds unequal holdings, 40 against 0, for the steered draw, which is switched
    // on by the last argument.
    held["sp_a"] = 40;
    // Count 24 splits into three stacks, more than the two kinds.
    const auto cards = Conf::GetRandomSpellCardPrize(VOCost("card_random_rare", 24), TRarity::Rare, {}, true);
    // Three stacks from two kinds means that one kind must repeat. The pool is refilled when it
    // runs dry, so no stack is lost and the sum stays 24.
    ASSERT_EQ(cards.size(), 3u);
    int total = 0;
    for (const VOCost& card : cards)
        total += card.Count();
    EXPECT_EQ(total, 24);
    EXPECT_NE(cards[0].Kind, cards[1].Kind) << "a kind leaves the pool until the pool is empty";
}

TEST_F(Loot, HeroCardsFollowTheirDropRequirement) {
    // A negative gate is this loop's mark for "no requirement". So hr_a has one that is met, hr_b
    // one that fails, and hr_c none, which counts as open.
    for (const auto& [kind, gate] : std::vector<std::pair<std::string, int>>{{"hr_a", 0}, {"hr_b", 50}, {"hr_c", -1}}) {
        VOHeroCard row;
        row.Kind = kind;
        if (gate >= 0)
            row.DropRequirement = VORequirement::CreateLevelRequirement(gate);
        Conf::HeroCards.Add(row);
    }
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i)
        for (const VOCost& card : Conf::GetRandomPrize(VOCost("hero_card_random", 2)))
            seen.insert(card.Kind);
    EXPECT_EQ(seen, (std::set<std::string>{"hr_a", "hr_c"}));
}

TEST_F(Loot, BonusMapsDrawEveryRow) {
    for (int id = 1; id <= 4; ++id) {
        VOBonusMap map;
        map.Id = id;
        Conf::BonusMaps.Add(map);
        VOBonusMapRewards rewards;
        rewards.Id = id;
        Conf::BonusMapRewards.Add(rewards);
        VOBonusMapBalance balance;
        // Balance ids are ten times the map ids, so mixing up the two would show in the sets
        // below.
        balance.Id = id * 10;
        balance.Boss = fmt::format("en_boss_{}", id);
        Conf::BonusMapBalances.Add(balance);
    }
    std::set<int> maps, balances;
    // If the four rows are equally likely, the chance of missing one in 200 draws is below 1 in
    // 10^24.
    for (int i = 0; i < 200; ++i) {
        const BonusMapData data = Conf::CreateBonusMapData();
        maps.insert(data.BonusMapId);
        balances.insert(data.BalanceId);
        // The boss must come from the drawn balance row, not from the map: balance 30 gives 30 /
        // 10 = 3, so en_boss_3.
        EXPECT_EQ(data.BossKind, fmt::format("en_boss_{}", data.BalanceId / 10));
        EXPECT_EQ(data.DifficultyMapId, -1);
    }
    EXPECT_EQ(maps, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(balances, (std::set<int>{10, 20, 30, 40}));
}

} // namespace
} // namespace vm
