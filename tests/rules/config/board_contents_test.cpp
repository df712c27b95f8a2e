/*
 * Reads the tables that describe what lies on a board, from spellboxes, traps and buffs to rewards
 * and chests, and checks how each cell becomes a typed value. Read parses a text under a given
 * file name, and ErrorOf captures the message of a refused one, which names file and line.
 * Spellboxes need a second step, ParseSpells, which resolves their list against the known spells.
 * Other tests follow parsed or hand-made records into derived ones, such as scaled rewards, and
 * maps and balances made from bonus templates.
 */
#include "rules/config/board_contents.h"
#include "rules/config/csv.h"
#include "rules/config/spells.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

using testing::HasSubstr;

// The file name ends up in error messages, so tests that expect another path there pass it
// themselves.
template <class Row>
Table<Row> Read(std::string_view text, std::string_view file = "combat/board_contents.csv") {
    return CSV::ReadTable<Row>(file, text);
}

using test::ErrorOf;

struct Spellbox : testing::Test {
    test::LogCapture log;
    // A deque does not move its elements when it grows at the end, so the pointers kept in
    // firstRows stay valid. With a vector, a later emplace_back could leave them dangling.
    std::deque<VOCombatPlayerSpell> spells;
    std::vector<const VOCombatPlayerSpell*> firstRows;

    // The order of these spells is part of the expectations, because keyword lists come out in
    // this order. Rarity and type are mixed so that each filter has something to leave out.
    Spellbox() {
        for (const auto& [kind, rarity, type] : std::vector<std::tuple<std::string, TRarity, VOSpellType>>{
                 {"sp_fire", TRarity::Rare, VOSpellType::Magic},
                 {"sp_cut", TRarity::Common, VOSpellType::Physical},
                 {"sp_bolt", TRarity::Epic, VOSpellType::Magic},
                 {"sp_bash", TRarity::Rare, VOSpellType::Physical}}) {
            VOCombatPlayerSpell& spell = spells.emplace_back();
            spell.Kind = kind;
            spell.Rarity = rarity;
            spell.Type = type;
            spell.Level = 1;
            firstRows.push_back(&spell);
        }
    }

    // Builds a table of one row around the two cells under test. The row is copied out before
    // ParseSpells fills it, so the result outlives the table.
    VOBoardSpellbox Parse(std::string_view rarity, std::string_view list) {
        auto rows = Read<VOBoardSpellbox>(fmt::format("kind,spells_count,can_select,rarity,spells_list\n"
                                                      "box,3,1,{},{}\n",
                                                      rarity, list));
        VOBoardSpellbox box = rows.front();
        box.ParseSpells(firstRows);
        return box;
    }
};

TEST_F(Spellbox, KeywordsTakeSpellsOfTheRarities) {
    const VOBoardSpellbox any = Parse("rare;epic", "any");
    // sp_cut is left out because it is common. The result follows the order of the spells, not of
    // the rarities in the cell: sp_bolt is epic and still comes before the rare sp_bash.
    EXPECT_EQ(any.CustomSpellsList, (std::vector<std::string>{"sp_fire", "sp_bolt", "sp_bash"}));
    EXPECT_FALSE(any.isFixed);
    EXPECT_TRUE(any.CanSelect);
    EXPECT_EQ(any.SpellsCount, 3);
    EXPECT_EQ(Parse("rare;epic", "magick").CustomSpellsList, (std::vector<std::string>{"sp_fire", "sp_bolt"}));
    // Type and rarity must both match, and again the order is that of the spells: common sp_cut
    // comes first although the cell names rare first.
    EXPECT_EQ(Parse("rare;common", "physical").CustomSpellsList, (std::vector<std::string>{"sp_cut", "sp_bash"}));
}

TEST_F(Spellbox, FixedListsKeepEachKindOnce) {
    const VOBoardSpellbox box = Parse("rare", "sp_bolt;sp_fire;sp_bolt");
    // The cell's own order is kept, and the second sp_bolt is dropped with a warning. The rarity
    // cell does not filter a fixed list: it says rare, yet the epic sp_bolt stays.
    EXPECT_EQ(box.CustomSpellsList, (std::vector<std::string>{"sp_bolt", "sp_fire"}));
    EXPECT_TRUE(box.isFixed);
    EXPECT_THAT(log.warnings, testing::Contains(HasSubstr("Spell sp_bolt already in Custom Spell List")));

    // A keyword must stand alone, so mixing it with a kind or repeating it is refused. A trailing
    // separator is refused too, since it leaves an empty piece.
    for (const char* bad : {"sp_fire;any", "sp_fire;", "any;any"})
        EXPECT_THAT(ErrorOf([&] { Parse("rare", bad); }), HasSubstr("Spellbox bad format spells_list")) << bad;
    EXPECT_THAT(ErrorOf([&] { Parse("rare", ""); }), HasSubstr("Spells List is Empty"));
    // An empty rarity cell warns and counts as common.
    EXPECT_EQ(Parse("", "any").RandomRarities, std::vector<TRarity>{TRarity::Common});
}

TEST(BoardContents, TrapsAndBuffsFillTheValueOfTheirType) {
    // The type column decides how the value is read and which field receives it: a list of
    // rarities, a whole number, or an effect whose first word is the kind and the rest its values.
    const auto traps = Read<VOBoardTrap>("kind,type,value\n"
                                         "t1,remove_spell,common;rare\n"
                                         "t2,damage_percent,25\n"
                                         "t3,apply_effect,poison 5 2\n");
    EXPECT_EQ(traps[0].RaritiesValue, (std::vector<TRarity>{TRarity::Common, TRarity::Rare}));
    EXPECT_EQ(traps[1].IntegerValue, 25);
    EXPECT_EQ(traps[2].EffectValue.Kind, "poison");
    EXPECT_EQ(traps[2].EffectValue.Values, (std::vector<int>{5, 2}));

    const auto buffs = Read<VOBoardBuff>("kind,type,value\nb1,heal_percent,30\nb2,effect,armor_up 4\n");
    EXPECT_EQ(buffs[0].IntegerValue, 30);
    EXPECT_EQ(buffs[1].EffectValue.Kind, "armor_up");

    const std::vector<std::pair<std::string, std::string>> broken{
        {"kind,type,value\nt1,damage_percent,\n", "combat/board_contents.csv:2"},
        {"kind,type,value\nt1,damage_percent,1x\n", "combat/board_contents.csv:2"},
        {"kind,type,value\nt0,damage_percent,5\nt1,Damage_percent,5\n", "combat/board_contents.csv:3"},
        {"kind,type,value\nt1,apply_effect,poison 5  2\n", "combat/board_contents.csv:2"},
    };
    for (const auto& [text, where] : broken)
        EXPECT_THAT(ErrorOf([&] { Read<VOBoardTrap>(text); }), HasSubstr(where)) << text;
    // Buffs know heal_percent but not heal; an unknown type is an error and not an empty buff.
    EXPECT_THAT(ErrorOf([] { Read<VOBoardBuff>("kind,type,value\nb1,heal,5\n"); }),
                HasSubstr("combat/board_contents.csv:2"));
}

TEST(BoardContents, MapRewards) {
    const auto rows = Read<VOMapRewards>("map_id,cell_prize,map_prize,map_chance_prize,region_prize,chest_prize\n"
                                         "4,gold 5,gold 50;card_random 1 3,crystal 2 30;,,mdust 7\n"
                                         "5,,,crystal 2 30; ;gold 1 5,,\n",
                                         "normal/map_rewards.csv");
    const VOMapRewards& four = rows[0];
    EXPECT_EQ(four.CellPrize, std::vector<VOCost>{VOCost("gold", 5)});
    // One cell feeds two lists: a fixed amount goes to MapPrize, while card_random with its range
    // of 1 to 3 goes to MapRandomPrize. AllMapPrize joins them again, which gives the 2 checked
    // below.
    EXPECT_EQ(four.MapPrize, std::vector<VOCost>{VOCost("gold", 50)});
    ASSERT_EQ(four.MapRandomPrize.size(), 1u);
    EXPECT_EQ(four.MapRandomPrize[0].Min(), 1);
    EXPECT_EQ(four.MapRandomPrize[0].Max(), 3);
    ASSERT_EQ(four.MapChancePrize.size(), 1u);
    // The three parts of a chance prize are kind, count and chance, so "crystal 2 30" has a chance
    // of 30.
    EXPECT_EQ(four.MapChancePrize[0].Chance(), 30);
    EXPECT_EQ(four.AllMapPrize().size(), 2u);
    EXPECT_TRUE(four.RegionPrize.empty());
    // The cell splits into four pieces, of which the second is a space and the last is empty.
    EXPECT_EQ(rows[1].MapChancePrize.size(), 2u) << "blank pieces are no prizes";

    // A chance prize without its third part is refused and gets no default chance.
    EXPECT_THAT(ErrorOf([] { Read<VOMapRewards>("map_id,map_chance_prize\n1,crystal 2\n", "hard/map_rewards.csv"); }),
                HasSubstr("hard/map_rewards.csv:2"));
}

TEST(BoardContents, RewardScalingFloorsAndFollowsTheFlags) {
    // The multipliers make it visible which one was used. 100 exp becomes 150, so exp follows the
    // dust multiplier of 1.5, and token_hero doubles with the card multiplier. Equipment and
    // silver share 0.5, so these cases cannot tell those two apart.
    VOBonusMapRewardScale scale;
    scale.MdustMulti = 1.5f;
    scale.EquipMulti = 0.5f;
    scale.CardMulti = 2;
    scale.SteelMulti = 3;
    scale.SilverMulti = 0.5f;
    using R = VOBonusMapRewards;
    struct Case {
        VOCost cost;
        R::ScaleFlag flags;
        int min, max;
    };
    // Results are rounded down, and for a range each end by itself: 3 dust times 1.5 is 4.5 and
    // gives 4, while equipment of 1 to 3 times 0.5 gives 0 to 1. A range can therefore start at
    // nothing. Under DailyQuestScaling equip_random and card_random keep their counts, and gold
    // keeps its count under ContractScaling.
    const std::vector<Case> cases{
        {VOCost("exp", 100), R::ContractScaling, 150, 150},
        {VOCost("mdust", 3), R::DailyQuestScaling, 4, 4},
        {VOCost("equip_random", 3), R::ContractScaling, 1, 1},
        {VOCost("equip_random", 3), R::DailyQuestScaling, 3, 3},
        {VORandCost("equip_random", 1, 3), R::ContractScaling, 0, 1},
        {VORandCost("card_random", 2, 5), R::ShopScaling, 4, 10},
        {VOCost("token_hero", 2), R::DailyQuestScaling, 4, 4},
        {VOCost("card_random", 2), R::DailyQuestScaling, 2, 2},
        {VOCost("steel", 2), R::ScaleSteel, 6, 6},
        {VOCost("silver", 5), R::ContractScaling, 2, 2},
        {VOCost("gold", 7), R::ContractScaling, 7, 7},
    };
    for (const Case& c : cases) {
        const VOCost scaled = R::ScaleMapReward(c.cost, scale, c.flags);
        EXPECT_EQ(scaled.Kind, c.cost.Kind);
        // Scaling must not turn a fixed cost into a random one or the reverse, as the two kinds
        // are kept in separate lists.
        EXPECT_EQ(scaled.IsRandom(), c.cost.IsRandom()) << c.cost.Kind;
        EXPECT_EQ(scaled.Min(), c.min) << c.cost.Kind << " " << c.flags;
        EXPECT_EQ(scaled.Max(), c.max) << c.cost.Kind << " " << c.flags;
    }
    EXPECT_EQ(int(R::ContractScaling), 254);
    // 254 and 230 differ by 24, so the daily quest set lacks the bits worth 8 and 16. Renumbering
    // a flag would break these sums.
    EXPECT_EQ(int(R::DailyQuestScaling), 230);
    // 2.1 x 100 floors to 209 in single precision.
    scale.MdustMulti = 2.1f;
    EXPECT_EQ(R::ScaleMapReward(VOCost("mdust", 100), scale, R::ScaleDust).Count(), 209);
}

TEST(BoardContents, ScalingRowsMustNotOverlap) {
    test::LogCapture log;
    const auto rows = Read<VOBonusMapRewardScale>("min_lvl,max_lvl,mdust_multi\n1,10,1\n10,20,2\n11,20,3\n",
                                                  "bonus_maps/bonus_rewards_scaling.csv");
    // Both ends of a range are inclusive, so 10 to 20 collides with 1 to 10 at level 10 and is
    // dropped with one warning. The row from 11 to 20 is then accepted although it overlaps the
    // dropped one, so only kept rows count.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].MdustMulti, 3);
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST(BoardContents, BonusMapsFromTemplates) {
    auto templates = Read<VOBonusMap>("id,energy,cells\n3,6,[0;0;start;];[0;1;empty;]\n", "bonus_maps/bonus_maps.csv");
    const VOBonusMap& bonus = templates.front();
    EXPECT_TRUE(bonus.MapType == BoardMapType::Bonus);
    // The arguments are the new map's id, whether to mirror it, and the biome. The id replaces the
    // template's 3, while energy and cells are carried over.
    const VOBoardMap plain = bonus.CreateBoardMap(900, false, BoardMapBiome::Japan);
    EXPECT_EQ(plain.Id, 900);
    EXPECT_EQ(plain.Energy, 6);
    EXPECT_EQ(plain.RegionId, -1);
    EXPECT_TRUE(plain.IsBonusMap());
    EXPECT_EQ(plain.Cells, bonus.Cells);
    const VOBoardMap mirrored = bonus.CreateBoardMap(900, true, BoardMapBiome::Forest);
    // Mirroring is more than a change of sign: this cell has x 0 in the template and gets -1.
    EXPECT_EQ(mirrored.Cells[1].PosX, -1);
    EXPECT_EQ(bonus.Cells[1].PosX, 0) << "the template is unchanged";

    const auto balances = Read<VOBonusMapBalance>("id,biome,enemies,boss\n2,japan,en_a;en_b,en_boss\n");
    VOBoardMapBalance source;
    source.MapId = 12;
    source.BaseDamage = 3;
    source.GainStep = 2;
    source.Elites = {"en_elite"};
    // The numbers come from the source balance, while enemies and boss come from the bonus row.
    // The source's map id and elites are deliberately not carried over, so the result has id -1
    // and no elite.
    const VOBoardMapBalance made = balances.front().CreateMapBalance(source);
    EXPECT_EQ(made.MapId, -1);
    EXPECT_EQ(made.BaseDamage, 3);
    EXPECT_EQ(made.GainStep, 2);
    EXPECT_EQ(made.Enemies, (std::vector<std::string>{"en_a", "en_b"}));
    EXPECT_EQ(made.Boss, "en_boss");
    EXPECT_FALSE(made.HasElite());

    VOBonusMapRewards rewards;
    rewards.CellPrize = {VOCost("mdust", 10)};
    rewards.MapPrize = {VOCost("gold", 10)};
    VOBonusMapRewardScale scale;
    scale.MdustMulti = 2;
    // Only the dust multiplier is set, so 10 dust becomes 20 and the gold passes through
    // unchanged.
    const VOMapRewards scaled = rewards.CreateMapRewards(scale);
    EXPECT_EQ(scaled.MapId, -1);
    EXPECT_EQ(scaled.CellPrize, std::vector<VOCost>{VOCost("mdust", 20)});
    EXPECT_EQ(scaled.MapPrize, std::vector<VOCost>{VOCost("gold", 10)});
    EXPECT_EQ(BonusMapData().DifficultyMapId, -1);
}

TEST(BoardContents, ChestsAndRewardRows) {
    const auto chests = Read<VOBoardChest>("kind,value\ngold1,gold 15\ngold2,gold\n", "combat/board_chests.csv");
    EXPECT_EQ(chests[0].Value, VOCost("gold", 15));
    // A kind without a count means one of it.
    EXPECT_EQ(chests[1].Value, VOCost("gold", 1));

    const auto prizes = Read<VOBoardPrizeChest>("kind,type,prize\n"
                                                "pc_a,small,mdust 5;equip_random_common 1\n"
                                                "pc_b,,\n",
                                                "combat/board_prize_chests.csv");
    EXPECT_EQ(prizes[0].Type, "small");
    EXPECT_EQ(prizes[0].Prize, std::vector<VOCost>{VOCost("mdust", 5)});
    // equip_random_common goes to the random list although it is written with a single count, so a
    // range is not required here.
    ASSERT_EQ(prizes[0].RandomPrize.size(), 1u);
    EXPECT_TRUE(prizes[0].RandomPrize[0].IsRandom());
    EXPECT_TRUE(prizes[1].Prize.empty());
    EXPECT_TRUE(prizes[1].RandomPrize.empty());

    const auto regions =
        Read<VORegionRewards>("region_id,region_prize\n1,crystal 20\n2,\n1,gold 1\n", "heroic/region_rewards.csv");
    // The second row for region 1 is dropped and the first one wins, which leaves crystal 20.
    // Region 2 stays, with an empty prize list.
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].RegionPrize, std::vector<VOCost>{VOCost("crystal", 20)});
    EXPECT_TRUE(regions[1].RegionPrize.empty());

    const auto bonus = Read<VOBonusMapRewards>("id,cell_prize,map_prize\n3,exp 5,gold 9;card_random 2 4\n",
                                               "bonus_maps/bonus_rewards.csv");
    EXPECT_EQ(bonus[0].CellPrize, std::vector<VOCost>{VOCost("exp", 5)});
    EXPECT_EQ(bonus[0].MapPrize, std::vector<VOCost>{VOCost("gold", 9)});
    EXPECT_EQ(bonus[0].MapRandomPrize[0].Max(), 4);

    // Each entry wraps its read in a function because the row types differ and the error must
    // arise inside ErrorOf. The faults are a count that is no number, a card_random without its
    // upper bound, an empty enemies list and an unknown biome.
    const std::vector<std::pair<std::string, std::function<void()>>> broken{
        {"combat/board_chests.csv:2",
         [] { Read<VOBoardChest>("kind,value\ngold1,gold x\n", "combat/board_chests.csv"); }},
        {"bonus_maps/bonus_rewards.csv:2",
         [] { Read<VOBonusMapRewards>("id,map_prize\n1,card_random 2\n", "bonus_maps/bonus_rewards.csv"); }},
        {"bonus_maps/bonus_difficulties.csv:2",
         [] {
             Read<VOBonusMapBalance>("id,biome,enemies,boss\n1,forest,,en_boss\n", "bonus_maps/bonus_difficulties.csv");
         }},
        {"bonus_maps/bonus_difficulties.csv:2",
         [] {
             Read<VOBonusMapBalance>("id,biome,enemies,boss\n1,lava,en_a,en_boss\n",
                                     "bonus_maps/bonus_difficulties.csv");
         }},
    };
    for (const auto& [where, read] : broken)
        EXPECT_THAT(ErrorOf(read), HasSubstr(where));
}

} // namespace
} // namespace vm
