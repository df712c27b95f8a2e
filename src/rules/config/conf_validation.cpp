/*
 * Checks loaded tables for values out of range, references to rows that don't exist and lists that
 * are out of order. Most Validate methods run a check through CheckEachRow, which turns a failure
 * into a ConfError with the table's file and the row's line, and the first bad row ends the run.
 * The Assert methods only log, so loading goes on after them. Many checks look into other Conf
 * tables, such as effects, enemies, spells and spellboxes, so those must be filled before the
 * tables that refer to them are checked.
 */
#include "base/log.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "rules/config/references.h"

#include <array>

namespace vm {
namespace {

// Takes the row by its base type since only the source line is needed, while the table supplies
// the file name. It doesn't return, so callers need no code for the path after it.
template <class Row>
[[noreturn]] void Reject(const Table<Row>& table, const VOEqual& row, std::string_view message) {
    throw ConfError(table.SourceFile, row.SourceLine, message);
}

/// An effect description is sound when a row of the effects table has its kind.
bool CheckEffect(const std::optional<CombatEffectDesc>& desc) {
    // An absent description counts as unsound here. Equipment and sets, where the effect is
    // optional, test for its presence before they call this.
    if (!desc)
        return false;
    // An unknown kind gives null and fails. For a known kind, the effect's own row judges the rest
    // of the description.
    const VOCombatEffect* effect = Conf::GetCombatEffect(desc->Kind);
    return effect && effect->CheckEffectDesc(*desc);
}

/// Every fight needs a boss and enemies that can stand in front and behind.
void CheckEnemyLineUp(const std::string& mapId, std::string_view boss, const std::vector<std::string>& enemies,
                      const std::vector<std::string>& elites) {
    // Failures carry the map id in the text, and CheckEachRow in the caller adds file and line.
    if (!Conf::GetCombatEnemy(boss))
        Fail("Balance for map id: {} have incorrect Boss", mapId);
    // Elites are optional: an empty list passes, which the bonus maps rely on.
    for (const std::string& elite : elites)
        if (!Conf::GetCombatEnemy(elite))
            Fail("Balance for map id: {} have incorrect Elite", mapId);
    // One enemy of type Any satisfies both needs, while two Melee enemies leave haveRange false
    // and fail. An empty list fails as well because both flags stay false. Boss and elites don't
    // count towards either flag.
    bool haveMelee = false;
    bool haveRange = false;
    for (const std::string& kind : enemies) {
        const VOCombatEnemy* enemy = Conf::GetCombatEnemy(kind);
        if (!enemy)
            Fail("Balance for map id: {} have incorrect Enemy: {}", mapId, kind);
        haveMelee |= enemy->Type == VOCombatEnemyType::Any || enemy->Type == VOCombatEnemyType::Melee;
        haveRange |= enemy->Type == VOCombatEnemyType::Any || enemy->Type == VOCombatEnemyType::Range;
    }
    if (!haveMelee || !haveRange)
        Fail("Balance for map id: {} have incorrect Enemies list: haveMelee:{} haveRange:{}", mapId,
             haveMelee ? "True" : "False", haveRange ? "True" : "False");
}

// Runs the check on the rows in table order and stops at the first failure. Checks can therefore
// call Fail with a plain message and needn't know which file or line they are working on.
template <class Row, class Check>
void CheckEachRow(const Table<Row>& table, Check check) {
    for (const Row& row : table) {
        try {
            check(row);
        } catch (const ConfError&) {
            // A ConfError already names its place and passes unchanged. This handler must stay
            // ahead of the general one, which would otherwise wrap the error a second time with
            // this row's position.
            throw;
        } catch (const std::exception& error) {
            Reject(table, row, error.what());
        }
    }
}

bool InRange(float value, int max) {
    // Both ends are allowed. A NaN fails both comparisons and is therefore rejected too.
    return value >= 0 && value <= static_cast<float>(max);
}

// Regular and bonus maps have different row types but a common base, so one check of the base
// serves both tables.
template <class Map>
void ValidateMaps(const Table<Map>& maps) {
    CheckEachRow(maps, [](const Map& map) { Conf::ValidateBoardMap(map); });
}

// Counts the numbers in one action: a single value is 1, a double value or a kind value is 2, and
// other forms count the entries of their list. Three actions with a single value, a double value
// and a list of three give 1 + 2 + 3 = 6.
int CountActionValues(const VOCombatSpellAction& action) {
    return std::visit(
        [](const auto& value) -> int {
            using Value = std::decay_t<decltype(value)>;
            // The branches are chosen at compile time, since the last one needs a member Values
            // that the others may lack. A new value type without such a member won't compile until
            // it gets its own branch.
            if constexpr (std::is_same_v<Value, SpellActionValue>)
                return 1;
            else if constexpr (std::is_same_v<Value, SpellActionDoubleValue> ||
                               std::is_same_v<Value, SpellActionKindValue>)
                return 2;
            else
                return SizeOf(value.Values);
        },
        action.ActionValue);
}

/// Every level of a spell carries as many numbers as its first row.
template <class Spell>
void ValidateSpellTable(const Table<Spell>& spells) {
    // Keyed by kind alone, so rows of one kind must agree across rarities as well as levels. The
    // map outlives the single row checks, which is how later rows are compared with the first.
    std::map<std::string, int> expected;
    CheckEachRow(spells, [&](const Spell& spell) {
        int count = 0;
        for (const VOCombatSpellAction& action : spell.Actions)
            count += CountActionValues(action);
        // try_emplace leaves an existing entry alone, so the first row in table order sets the
        // count, whatever its level. If that row has 3 numbers and a later one has 4, the later
        // row is reported.
        const auto [first, isFirst] = expected.try_emplace(spell.Kind, count);
        if (!isFirst && first->second != count)
            Fail("Spell validation failed: incorrect action values count, spell: '{}', valueCnt: '{}', cnt: '{}'",
                 spell.Kind, first->second, count);
    });
}

template <class Enemy>
void ValidateEnemyTable(const Table<Enemy>& enemies) {
    CheckEachRow(enemies, [](const Enemy& enemy) {
        // An enemy without a special spell is valid. A named spell is looked up by kind and rarity
        // together, so the enemy spell table has to be loaded first.
        if (!enemy.Special.empty() && !Conf::GetCombatEnemySpell(enemy.Special, enemy.SpecialRarity))
            Fail("Enemy {} validation failed: enemy spell check false", enemy.Kind);
    });
}

/// Events never overlap, and each starts after the one before it has ended.
template <class Event>
void ValidateEventOrder(const Table<Event>& events) {
    // Sorts pointers and leaves the table in its written order. The pointers still lead to the
    // real rows, which Reject needs for the line number.
    std::vector<const Event*> byStart;
    for (const Event& event : events)
        byStart.push_back(&event);
    // The sort is stable, so of two events with the same start the one written later is the one
    // reported.
    StableSortBy(byStart, [](const Event* event) { return event->EventStart; });
    const Event* previous = nullptr;
    for (const Event* event : byStart) {
        // An event of zero length is refused as well. This check reads WrittenEnd(), while the
        // overlap check below reads EventEnd.
        if (event->EventStart >= event->WrittenEnd())
            Reject(events, *event, "Event ends before start");
        // Comparing neighbours is enough: if each start lies after the previous end, it also lies
        // after the ends before that. Touching is not allowed, so a start equal to the previous
        // end is rejected.
        if (previous && event->EventStart <= previous->EventEnd)
            Reject(events, *event, "Events order not match");
        previous = event;
    }
}

/// The days of one list of daily rewards are 1 to its size, in any order. Gives the first row out of step, or null.
template <class Reward>
const Reward* FirstDayOutOfStep(std::vector<const Reward*> rewards) {
    // The vector is a copy, so sorting it leaves the caller's order as it was.
    StableSortBy(rewards, [](const Reward* reward) { return reward->Day; });
    // After sorting, index i must hold day i + 1. Days 1, 2, 2, 4 fail at index 2, where 3 is
    // expected, and the second row with day 2 is returned. Days 1 and 3 fail at the row with day
    // 3. This catches gaps, repeats and days below 1, and an empty list passes.
    for (int i = 0; i < SizeOf(rewards); ++i)
        if (rewards[i]->Day != i + 1)
            return rewards[i];
    return nullptr;
}

} // namespace

// Tests the four numbers against limits from References before it looks at the line-up. The enemy
// table must be loaded by then, as boss, enemies and elites are looked up in it.
void Conf::ValidateBoardMapBalances(const Table<VOBoardMapBalance>& balances) {
    CheckEachRow(balances, [](const VOBoardMapBalance& balance) {
        const std::string id = std::to_string(balance.MapId);
        if (!InRange(balance.BaseDamage, References::MapBalance_MaxBaseDamage))
            Fail("Balance for map id: {} have incorrect BaseDamage", id);
        if (!InRange(balance.BaseHealth, References::MapBalance_MaxBaseHealth))
            Fail("Balance for map id: {} have incorrect BaseHealth", id);
        if (!InRange(balance.AddDamage, References::MapBalance_MaxAddDamage))
            Fail("Balance for map id: {} have incorrect AddDamage", id);
        if (!InRange(balance.AddHealth, References::MapBalance_MaxAddHealth))
            Fail("Balance for map id: {} have incorrect AddHealth", id);
        CheckEnemyLineUp(id, balance.Boss, balance.Enemies, balance.Elites);
    });
}

// Bonus maps and rating fights draw from these lists as regular maps do from theirs, so they get the same checks.
void Conf::ValidateBonusMapBalances(const Table<VOBonusMapBalance>& balances) {
    CheckEachRow(balances, [](const VOBonusMapBalance& balance) {
        // The word in front of the id tells these messages apart from those of regular maps, which
        // carry a bare number. These rows pass no elites.
        CheckEnemyLineUp(fmt::format("bonus {}", balance.Id), balance.Boss, balance.Enemies, {});
    });
}

void Conf::ValidateRatingCompetitionBosses(const Table<VORatingCompetitionBoss>& bosses) {
    CheckEachRow(bosses, [](const VORatingCompetitionBoss& boss) {
        CheckEnemyLineUp(fmt::format("rating {}", boss.Boss), boss.Boss, boss.Enemies, boss.Elites);
    });
}

void Conf::ValidateBoardMaps(const Table<VOBoardMap>& boardMaps) {
    ValidateMaps(boardMaps);
}

void Conf::ValidateBoardMaps(const Table<VOBonusMap>& boardMaps) {
    ValidateMaps(boardMaps);
}

// Walks the cells once, refuses types that don't belong in a finished map, checks each kind
// against the list for its cell type and counts the start cells. It fails with a plain message
// that names the map, and ValidateMaps adds file and line.
void Conf::ValidateBoardMap(const VOBoardMapBase& mapData) {
    const std::string map = fmt::format("Map {}/{}", mapData.MapType, mapData.Id);
    bool haveStart = false;
    for (const VOBoardCell& cell : mapData.Cells) {
        const std::string type = EnumName(cell.Type);
        if (!Contains(VOBoardCell::CellTypes, cell.Type))
            Fail("{}: no {} type in CellTypes", map, type);
        switch (cell.Type) {
        case BoardCellType::EditorBlank:
            // Fail doesn't return, so this case and the next need no break.
            Fail("{}: EditorBlank cell in CSV map, map is incorrect", map);
        case BoardCellType::Trap:
            Fail("{}: Trap cell in CSV map, map is incorrect", map);
        case BoardCellType::Start:
            if (haveStart)
                Fail("{}: multiple start cells, map is incorrect", map);
            haveStart = true;
            break;
        default:
            break;
        }
        // Enemy cells skip the kind check. For the other types, Start included, the cell's data
        // must be in the list that GetValidKindsForCellType gives, so those lists have to be
        // filled before maps are checked.
        if (cell.Type != BoardCellType::Enemy && !Contains(GetValidKindsForCellType(cell.Type), cell.Data()))
            Fail("{}: validation failed at {}{}, kind is incorrect", map, type, cell.Data());
    }
    // Together with the check in the loop this means exactly one start cell. A map without cells
    // ends up here too.
    if (!haveStart)
        Fail("{}: no start cell, map is incorrect", map);
}

void Conf::ValidateEquipmentEffects(const Table<VOEquipment>& equipments) {
    CheckEachRow(equipments, [](const VOEquipment& equipment) {
        // The two effects are checked on their own, and the label tells which of them failed.
        ValidateEquipmentEffect(equipment, equipment.SpecialEffectDesc, "Special");
        ValidateEquipmentEffect(equipment, equipment.Special2EffectDesc, "Special2");
    });
}

void Conf::ValidateEquipmentEffect(const VOEquipment& equipment,
                                   const std::optional<CombatEffectDesc>& specialEffectDesc,
                                   std::string_view debugStr) {
    // No effect is fine, but an effect that is present must be sound.
    if (specialEffectDesc && !CheckEffect(specialEffectDesc))
        Fail("Equipment {} validation failed: effect check false, debugStr: '{}'", equipment.Kind, debugStr);
}

void Conf::ValidateSetsEffects(const Table<VOSet>& sets) {
    CheckEachRow(sets, [](const VOSet& set) {
        if (set.SpecialEffectDesc && !CheckEffect(set.SpecialEffectDesc))
            Fail("Set {} validation failed: effect check false", set.Kind);
    });
}

// Counts how many equipment rows name each set. A row that names an unknown set is an error, while
// a set that no row names only gets a warning.
void Conf::ValidateSets() {
    OrderedMap<std::string, int> references;
    // Entering each set with zero first lets Find tell an unknown set, which gives null, from one
    // that is merely unused.
    for (const VOSet& set : SetsList)
        references[set.Kind] = 0;
    // The seven equipment tables must be loaded before this runs, or their sets are reported as
    // unused.
    for (const Table<VOEquipment>* list :
         {&HelmetsList, &GlovesList, &WeaponsList, &AccessoryList, &BootsList, &ArmorsList, &SpecialItemsList}) {
        CheckEachRow(*list, [&](const VOEquipment& item) {
            // Equipment outside a set is normal. The return leaves just this row's check, and the
            // walk goes on with the next row.
            if (item.Set.empty())
                return;
            int* count = references.Find(item.Set);
            if (!count)
                Fail("Set validation failed: equipment references non-existent set {}=>{}", item.Kind, item.Set);
            ++*count;
        });
    }
    for (const auto& [kind, count] : references)
        if (count == 0)
            Log::Warning("Set validation warning: set {} has 0 references in equipment", kind);
}

// The three overloads differ in row type alone. Each table is checked by itself, so a kind found
// in two of them needn't have the same count in both.
void Conf::ValidatePlayerSpells(const Table<VOCombatPlayerSpell>& spells) {
    ValidateSpellTable(spells);
}

void Conf::ValidatePlayerSpells(const Table<VOCombatPlayerActiveSpell>& spells) {
    ValidateSpellTable(spells);
}

void Conf::ValidatePlayerSpells(const Table<VOCombatEnemySpell>& spells) {
    ValidateSpellTable(spells);
}

void Conf::ValidateCombatMasteries(const Table<VOCombatMastery>& masteries) {
    CheckEachRow(masteries, [](const VOCombatMastery& mastery) {
        // The effect is not optional here, in contrast to equipment: CheckEffect fails when there
        // is none.
        if (!CheckEffect(mastery.Effect))
            Fail("Mastery {} validation failed: effect check false", mastery.Kind);
    });
}

void Conf::ValidateCombatSpheres(const Table<VOCombatSphere>& spheres) {
    CheckEachRow(spheres, [](const VOCombatSphere& sphere) {
        if (!CheckEffect(sphere.Effect))
            Fail("Sphere {} validation failed: effect check false", sphere.Kind);
    });
}

void Conf::ValidateCombatEnemies(const Table<VOCombatEnemy>& enemies) {
    ValidateEnemyTable(enemies);
}

void Conf::ValidateCombatEnemies(const Table<VOEventableEnemy>& enemies) {
    ValidateEnemyTable(enemies);
}

void Conf::ValidateBoardSpellboxes(const Table<VOBoardSpellbox>& spellboxes) {
    CheckEachRow(spellboxes, [](const VOBoardSpellbox& box) {
        // Level 1 stands for the spell as a whole. A box with an empty custom list passes.
        for (const std::string& spell : box.CustomSpellsList)
            if (!GetCombatPlayerSpell(spell, 1))
                Fail("Spellbox {} validation failed: spell {} does not exists", box.Kind, spell);
    });
}

void Conf::ValidateClassBonuses(const Table<VOClassBonus>& bonuses) {
    CheckEachRow(bonuses, [](const VOClassBonus& bonus) {
        // The spellbox is optional, but a named one must be in the spellbox table, which therefore
        // has to be loaded before the class bonuses.
        if (!bonus.Spellbox.empty() && !GetBoardSpellbox(bonus.Spellbox))
            Fail("Class Bonus {} validation failed: spellbox check false", bonus.Kind);
    });
}

void Conf::ValidateBoardTraps(const Table<VOBoardTrap>& traps) {
    CheckEachRow(traps, [](const VOBoardTrap& trap) {
        // Only traps that apply an effect need a description. Other types pass whatever
        // EffectValue holds.
        if (trap.Type == BoardTrapType::ApplyEffect && !CheckEffect(trap.EffectValue))
            Fail("Trap {} {} validation failed: effect check false", trap.Kind, trap.Type);
    });
}

void Conf::ValidateBoardBuffs(const Table<VOBoardBuff>& buffs) {
    CheckEachRow(buffs, [](const VOBoardBuff& buff) {
        if (buff.Type == BuffType::Effect && !CheckEffect(buff.EffectValue))
            Fail("Buff {} validation failed: effect check false", buff.Kind);
    });
}

void Conf::ValidateBoardChests(const Table<VOBoardChest>& chests) {
    CheckEachRow(chests, [](const VOBoardChest& chest) {
        if (!Contains(References::VALID_COMBAT_CHEST_CONTENT, chest.Value.Kind))
            Fail("Chest {} validation failed: invalid chest content", chest.Kind);
    });
}

void Conf::ValidateBoardPrizeChests(const Table<VOBoardPrizeChest>& chests) {
    CheckEachRow(chests, [](const VOBoardPrizeChest& chest) {
        // One bad prize rejects the whole chest, and a chest with no prizes passes.
        for (const VOCost& prize : chest.Prize)
            if (!Contains(References::VALID_COMBAT_CHEST_CONTENT, prize.Kind))
                Fail("Chest {} validation failed: invalid chest content", chest.Kind);
    });
}

void Conf::ValidateDailyRewards(const Table<VODailyReward>& dailyRewards) {
    std::vector<const VODailyReward*> rewards;
    for (const VODailyReward& reward : dailyRewards)
        rewards.push_back(&reward);
    // Calls Reject directly because the days are judged as a list and not row by row. The first
    // row out of step gives the line.
    if (const VODailyReward* reward = FirstDayOutOfStep(rewards))
        Reject(dailyRewards, *reward, "VODailyReward days order incorrect");
}

void Conf::ValidateDailyEventRewards(const Table<VODailyEventReward>& dailyRewards) {
    // Each event has its own run of days. One event with days 1 and 2 and another with days 1, 2
    // and 3 are both valid, though the table as a whole repeats days.
    OrderedMap<std::string, std::vector<const VODailyEventReward*>> byEvent;
    for (const VODailyEventReward& reward : dailyRewards)
        byEvent[reward.EventId].push_back(&reward);
    for (const auto& [eventId, rewards] : byEvent)
        if (const VODailyEventReward* reward = FirstDayOutOfStep(rewards))
            Reject(dailyRewards, *reward, "VODailyEventReward days order incorrect");
}

// Both directions count: an event without rewards and rewards without an event each make the two
// lists differ.
void Conf::ValidateDailyEventsCorrespondingRewards(const Table<VODailyEvent>& dailyEvents,
                                                   const Table<VODailyEventReward>& dailyEventRewards) {
    std::vector<std::string> eventIds;
    for (const VODailyEvent& event : dailyEvents)
        eventIds.push_back(event.EventId);
    std::vector<std::string> rewardIds;
    // An event has one reward row per day, so its id is taken once. Event ids are not reduced in
    // this way, so an id that two events share fails the comparison too.
    for (const VODailyEventReward& reward : dailyEventRewards)
        if (!Contains(rewardIds, reward.EventId))
            rewardIds.push_back(reward.EventId);
    // Sorting lets the two tables list their events in different orders.
    std::ranges::sort(eventIds);
    std::ranges::sort(rewardIds);
    if (eventIds != rewardIds)
        throw ConfError(dailyEvents.SourceFile, 0,
                        fmt::format("Events not match: {}\n{}", fmt::join(eventIds, ","), fmt::join(rewardIds, ",")));
}

void Conf::ValidateDailyEvents(const Table<VODailyEvent>& dailyEvents) {
    ValidateEventOrder(dailyEvents);
}

void Conf::ValidateDiceEvents(const Table<VODiceEvent>& diceEvents) {
    ValidateEventOrder(diceEvents);
}

void Conf::ValidateBonusRewardsScaling(const Table<VOBonusMapRewardScale>& scaling) {
    // FinalLevelId must be set before this call. The loop takes map ids to run from 1 without gaps
    // and stops at the first one that no row covers. The log names that map, as the exception
    // itself doesn't.
    for (int mapId = 1; mapId <= FinalLevelId; ++mapId) {
        if (!FindWhere(scaling, [&](const VOBonusMapRewardScale& row) { return row.Covers(mapId); })) {
            Log::Warning("No bonus reward scaling covers map {}", mapId);
            throw ConfError(scaling.SourceFile, 0, "ValidateBonusRewardsScaling: failed");
        }
    }
}

// Logs and carries on, so one item can be reported for both its kind and its class. HeroClassList
// must be filled first, or each item fails the class check.
void Conf::Assert_CheckSpecialItems(const Table<VOEquipment>& specialItems) {
    for (const VOEquipment& item : specialItems) {
        const auto fail = [&](std::string_view need) {
            Log::Error("Conf.Assert_CheckSpecialItems: Fail for item - for special items need {}, item: [Kind: '{}', "
                       "Level: '{}', Class: '{}']",
                       need, item.Kind, item.Level, item.Class);
        };
        if (!Equipment::IsSpecialItem(item.Kind))
            fail("valid kind (or prefix)");
        if (!Contains(HeroClassList, item.Class))
            fail("set class to 'Hero' field");
    }
}

void Conf::Assert_CheckSeasonPass(const Table<VOSeasonPassItem>& seasonPassItems, std::string_view typeStr) {
    OrderedMap<std::string, int> skins;
    // Taking an optional lets one helper serve both the free rewards, which convert to it, and the
    // paid ones, which may be absent. Rewards other than skins are ignored.
    const auto count = [&](const std::optional<VOCost>& reward) {
        if (reward && reward->Kind.starts_with("sk_"))
            ++skins[reward->Kind];
    };
    // Free and paid tracks share one count, so a skin given once in each is reported as a
    // duplicate.
    for (const VOSeasonPassItem& item : seasonPassItems) {
        for (const VOCost& reward : item.FreePass)
            count(reward);
        count(item.PaidPass);
        count(item.PaidPass2);
    }
    for (const auto& [kind, counter] : skins)
        if (counter > 1)
            Log::Error("Conf.Assert_CheckSeasonPass: duplicate SkinReward, Key: '{}', Counter: '{}', typeStr: '{}'",
                       kind, counter, typeStr);
    Log::Info("Conf.Assert_CheckSeasonPass: end, typeStr: '{}'", typeStr);
}

void Conf::Assert_CheckRatingConfs() {
    const VORatingCompetitionReferences& refs = RatingCompetitionReferences;
    const std::array<std::pair<const char*, const std::vector<int>*>, 4> lists{{
        {"select_mastery_rounds", &refs.SelectMasteryRounds},
        {"buy_sphere_rounds", &refs.BuySphereRounds},
        {"levelup_card_rounds", &refs.LevelupCardRounds},
        {"return_exile_rounds", &refs.ReturnExileRounds},
    }};
    // Starting j after i compares each pair of lists once, 6 pairs for the 4 lists. A list isn't
    // compared with itself, and a round found in three lists gives three warnings.
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (std::size_t j = i + 1; j < lists.size(); ++j)
            for (int round : *lists[i].second)
                if (Contains(*lists[j].second, round))
                    Log::Warning("Conf.Assert_CheckRatingConfs: round {} is in both {} and {}", round, lists[i].first,
                                 lists[j].first);
}

// Looks for two kinds of repeat: a profile item listed more than once and a reward paid by more
// than one task row. Rows without a reward are left out of the second count.
void Conf::Assert_CheckProfileConfs() {
    OrderedMap<std::string, int> items;
    for (const VOProfileItem& item : ProfileItems)
        ++items[item.Kind];
    OrderedMap<std::string, int> paid;
    for (const VOProfileTask& task : ProfileTasks)
        if (task.Reward)
            ++paid[task.Reward->Kind];
    for (const auto& [kind, count] : items)
        if (count > 1)
            Log::Warning("Conf.Assert_CheckProfileConfs: profile item '{}' is listed {} times", kind, count);
    for (const auto& [kind, count] : paid)
        if (count > 1)
            Log::Warning("Conf.Assert_CheckProfileConfs: '{}' is the reward of {} profile task steps", kind, count);
}

void Conf::Assert_CheckEnemyDuplicates() {
    for (const VOEventableEnemy& enemy : CombatEventEnemies)
        if (CombatEnemies.Find(enemy.Kind))
            Log::Warning("Conf.Assert_CheckEnemyDuplicates: enemy '{}' is in both enemy tables", enemy.Kind);
}

void Conf::Assert_CheckPlayerSpells() {
    for (const VOCombatPlayerSpell& spell : CombatPlayerSpells) {
        // A spell's last level has no upgrade, so it needs no price.
        if (!GetCombatPlayerSpell(spell.Kind, spell.Level + 1))
            continue;
        // The price list is indexed by the level being upgraded from. Four prices cover levels 0
        // to 3, so a level 4 row is reported if level 5 exists.
        if (spell.Level < 0 || spell.Level >= SizeOf(References::GET_SPELL_UPGRADE_COST(spell.Rarity)))
            Log::Warning("Conf.Assert_CheckPlayerSpells: no upgrade price for '{}' from level {} ({})", spell.Kind,
                         spell.Level, spell.Rarity);
    }
}

} // namespace vm
