/*
 * Fills the contents of board cells, the rewards of maps and the parts of bonus maps from table
 * rows. Each Assign reads one row into one object. A spellbox needs a second step: ParseSpells
 * works from the rarities and the raw list that Assign stored, so it has to run afterwards. Bonus
 * maps are kept as templates, and the const Create methods combine them with a regular map's
 * balance, a reward scale or a mirror flag into new objects, leaving the templates unchanged.
 */
#include "rules/config/board_contents.h"

#include "base/log.h"
#include "base/math.h"
#include "base/record.h"
#include "rules/config/csv.h"
#include "rules/config/spells.h"

namespace vm {
namespace {

std::vector<TRarity> ParseRarities(std::string_view text) {
    std::vector<TRarity> rarities;
    for (const std::string& word : Split(text, ';'))
        rarities.push_back(CSV::GetRarityFromString(word));
    return rarities;
}

// Finds the multiplier for a cost kind, provided the flag of its group is set. No value means that
// the cost is not scaled at all, unlike a multiplier of 0, which would bring its count down to 0.
std::optional<float> MultiplierOf(std::string_view kind, const VOBonusMapRewardScale& scale, int flags) {
    using enum VOBonusMapRewards::ScaleFlag;
    if ((flags & ScaleExp && kind == VOCost::Exp) || (flags & ScaleDust && kind == VOCost::MagicDust))
        return scale.MdustMulti;
    if (flags & ScaleEquip && kind.starts_with("equip"))
        return scale.EquipMulti;
    // Cards match by prefix, so every kind that begins with the card word shares this multiplier,
    // while the hero token has to match exactly.
    if ((flags & ScaleCard && kind.starts_with(VOCost::Card)) || (flags & ScaleToken && kind == VOCost::TokenHero))
        return scale.CardMulti;
    if (flags & ScaleSteel && kind == VOCost::Steel)
        return scale.SteelMulti;
    if (flags & ScaleSilver && kind == VOCost::Silver)
        return scale.SilverMulti;
    return std::nullopt;
}

} // namespace

void VOBoardSpellbox::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    SpellsCount = row.GetInt("spells_count");
    CanSelect = row.GetBool("can_select");
    RandomRarities = ParseRarities(row.GetString("rarity"));
    // Stays as text for now, because the keywords can only be resolved against the spells that
    // ParseSpells is given.
    spellsListSrc = row.GetString("spells_list");
}

void VOBoardSpellbox::ParseSpells(std::span<const VOCombatPlayerSpell* const> playerSpells) {
    // Clearing first lets this run again without doubling the list.
    CustomSpellsList.clear();
    if (spellsListSrc.empty())
        Fail("Spells List is Empty");
    isFixed = spellsListSrc != "any" && spellsListSrc != "physical" && spellsListSrc != "magick";
    if (!isFixed) {
        // For "any" this comes out as Magic, but the test below then accepts a spell before it
        // looks at the type.
        const VOSpellType type = spellsListSrc == "physical" ? VOSpellType::Physical : VOSpellType::Magic;
        for (const VOCombatPlayerSpell* spell : playerSpells)
            if (Contains(RandomRarities, spell->Rarity) && (spellsListSrc == "any" || spell->Type == type))
                CustomSpellsList.push_back(spell->Kind);
        return;
    }
    const std::vector<std::string> kinds = Split(spellsListSrc, ';');
    for (const std::string& kind : kinds) {
        // A lone entry may be any kind, but in a list of two or more each one needs the card
        // prefix.
        if (kinds.size() > 1 && !kind.starts_with(VOCost::SpellCardPrefix))
            Fail("Spellbox bad format spells_list");
        if (Contains(CustomSpellsList, kind))
            Log::Warning("Spell {} already in Custom Spell List", kind);
        else
            CustomSpellsList.push_back(kind);
    }
}

void VOBoardTrap::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Type = row.GetWord<BoardTrapType>("type", {"remove_spell", "damage_percent", "apply_effect"});
    // The one value column has three formats, so the type must be known before the value is
    // parsed. The fields of the other two types keep their defaults.
    const std::string value = row.GetString("value");
    if (Type == BoardTrapType::RemoveSpell)
        RaritiesValue = ParseRarities(value);
    else if (Type == BoardTrapType::DamagePercent)
        IntegerValue = ParseInt(value);
    else
        EffectValue = CombatEffectDesc::Parse(value);
}

void VOBoardBuff::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Type = row.GetWord<BuffType>("type", {"effect", "heal_percent"});
    if (Type == BuffType::HealPercent)
        IntegerValue = ParseInt(row.GetString("value"));
    else
        EffectValue = CombatEffectDesc::Parse(row.GetString("value"));
}

void VOBoardChest::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    // A column that yields no cost leaves a default one instead of failing.
    Value = row.GetCost("value").value_or(VOCost());
}

void VOBoardPrizeChest::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Type = row.GetString("type");
    row.GetComplexRewards("prize", Prize, RandomPrize);
}

void VORegionRewards::Assign(const CSV& row) {
    RegionId = row.GetInt("region_id");
    RegionPrize = row.GetCostList("region_prize");
}

// Chance prizes are appended without clearing the list, so this expects a fresh object.
void VOMapRewards::Assign(const CSV& row) {
    MapId = row.GetInt("map_id");
    CellPrize = row.GetCostList("cell_prize");
    row.GetComplexRewards("map_prize", MapPrize, MapRandomPrize);
    // A trailing ";" or a blank piece is no prize.
    for (const std::string& entry : row.GetList("map_chance_prize"))
        if (const auto prize = CSV::ParseChanceCost(CSV::Unquote(Trim(entry))))
            MapChancePrize.push_back(*prize);
    row.GetComplexRewards("region_prize", RegionPrize, RegionRandomPrize);
    ChestPrize = row.GetCostList("chest_prize");
}

// Joins the fixed prizes and then the random ones in a new list. Chance prizes are left out, so a
// caller that wants them must read MapChancePrize.
std::vector<VOCost> VOMapRewards::AllMapPrize() const {
    std::vector<VOCost> all = MapPrize;
    AppendAll(all, MapRandomPrize);
    return all;
}

VOBoardMap VOBonusMap::CreateBoardMap(int mapId, bool isMirrored, BoardMapBiome biome) const {
    VOBoardMap map;
    map.Id = mapId;
    map.MapType = BoardMapType::Bonus;
    // Mirroring works on copies, so one template can serve both orientations.
    map.Cells = isMirrored ? VOBoardCell::MirrorCells(Cells) : Cells;
    map.Energy = Energy;
    map.RegionId = -1;
    map.Biome = biome;
    return map;
}

void VOBonusMapBalance::Assign(const CSV& row) {
    Id = row.GetInt("id");
    Biome = VOBoardMap::ParseBiome(row.GetString("biome"));
    Enemies = Split(row.GetRequiredString("enemies"), ';');
    Boss = row.GetString("boss");
}

// Keeps the source map's damage, health and gain step, and swaps in this row's enemies and boss.
VOBoardMapBalance VOBonusMapBalance::CreateMapBalance(const VOBoardMapBalance& sourceBalance) const {
    VOBoardMapBalance balance = sourceBalance;
    balance.MapId = -1;
    balance.Boss = Boss;
    balance.Enemies = Enemies;
    // The copy brought the source map's elites along. Without them HasElite is false, and
    // GetRandomElite fails on this balance.
    balance.Elites.clear();
    return balance;
}

// Both ends of the level range are inclusive, so 1 to 10 and 10 to 20 overlap in CheckEqual; the
// second range has to start at 11.
void VOBonusMapRewardScale::Assign(const CSV& row) {
    MinLevel = row.GetInt("min_lvl");
    MaxLevel = row.GetInt("max_lvl");
    MdustMulti = row.GetFloat("mdust_multi");
    CardMulti = row.GetFloat("card_multi");
    EquipMulti = row.GetFloat("equip_multi");
    SteelMulti = row.GetFloat("steel_multi");
    SilverMulti = row.GetFloat("silver_multi");
}

VOCost VOBonusMapRewards::ScaleMapReward(const VOCost& source, const VOBonusMapRewardScale& rewardScaling,
                                         ScaleFlag scaleFlag) {
    const auto multiplier = MultiplierOf(source.Kind, rewardScaling, scaleFlag);
    if (!multiplier)
        return source;
    // Rounds down: 5 at a multiplier of 1.5 is 7.5 and becomes 7, and 1 at 0.5 becomes 0.
    const auto scaled = [&](int count) { return FloorToInt(*multiplier * static_cast<float>(count)); };
    // Each end is rounded on its own, so 3 to 5 at 1.5 becomes 4 to 7. The ends keep their order
    // as long as the multiplier is not negative.
    if (source.IsRandom())
        return VORandCost(source.Kind, scaled(source.Min()), scaled(source.Max()));
    return {source.Kind, scaled(source.Count())};
}

// The result has the same length and order as the source; a cost scaled down to 0 stays in the
// list.
std::vector<VOCost> VOBonusMapRewards::ScaleMapReward(const std::vector<VOCost>& source,
                                                      const VOBonusMapRewardScale& rewardScaling, ScaleFlag scaleFlag) {
    std::vector<VOCost> scaled;
    for (const VOCost& cost : source)
        scaled.push_back(ScaleMapReward(cost, rewardScaling, scaleFlag));
    return scaled;
}

void VOBonusMapRewards::Assign(const CSV& row) {
    Id = row.GetInt("id");
    CellPrize = row.GetCostList("cell_prize");
    row.GetComplexRewards("map_prize", MapPrize, MapRandomPrize);
}

// ContractScaling sets all seven flags, so a cost stays unscaled here only if its kind belongs to
// no group. The chance, region and chest prizes are left empty.
VOMapRewards VOBonusMapRewards::CreateMapRewards(const VOBonusMapRewardScale& rewardScaling) const {
    VOMapRewards rewards;
    rewards.MapId = -1;
    rewards.CellPrize = ScaleMapReward(CellPrize, rewardScaling, ContractScaling);
    rewards.MapPrize = ScaleMapReward(MapPrize, rewardScaling, ContractScaling);
    rewards.MapRandomPrize = ScaleMapReward(MapRandomPrize, rewardScaling, ContractScaling);
    return rewards;
}

void BonusMapData::Fields(Record& record) {
    record("BonusMapId", BonusMapId);
    record("BalanceId", BalanceId);
    record("BossKind", BossKind);
    record("RewardsId", RewardsId);
    record("IsMirrored", IsMirrored);
    record("Difficulty", Difficulty);
    // The saved name differs from the member's. Renaming it to match would cut the link to values
    // already saved under this one.
    record("DifficultyLevel", DifficultyMapId);
}

} // namespace vm
