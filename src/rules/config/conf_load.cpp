/*
 * Fills the static tables of Conf from configuration files. Init clears the old state, settles the
 * variant names and then runs the load stages in a fixed order, because later stages look up or
 * check against rows that earlier ones stored. Each stage asks the Loader for a file, which
 * fetches the text through the ConfSource and parses it into rows. Some stages then derive lists,
 * counters or regions from those rows. Faults leave as a ConfError that names the file, and Init
 * does not roll back the tables filled before one.
 */
#include "base/frame_loop.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/record.h"
#include "kit/quorvane.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "rules/config/references.h"

namespace vm {
namespace {

// Appears only in the error text for a missing file; the source itself is asked for the path
// without this prefix.
constexpr std::string_view AddressPrefix = "Assets/GameData/conf/";

/// Variance names become part of a file name, and one of them comes from the server.
bool IsSafeVarianceName(std::string_view name) {
    // An empty name passes, since all_of holds for an empty range, so callers handle emptiness
    // themselves. Dots and slashes fail, which keeps a name from changing the folder or the
    // extension. The cast is needed because isalnum is undefined for negative char values.
    return std::ranges::all_of(
        name, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

// Gives the name back unchanged, or an empty string after a warning. Init turns an empty variance
// into "a", while an empty override means that no override is used.
std::string CheckedVarianceName(std::string name, std::string_view what) {
    if (IsSafeVarianceName(name))
        return name;
    Log::Warning("Conf: the {} name '{}' is refused", what, name);
    return {};
}

/// Reads the files of one load, one at a time, in the order of the table set.
class Loader {
public:
    explicit Loader(const ConfSource& source) : _source(source) {}

    // A source that throws and a source that has no such file both end as a ConfError with row 0,
    // as no single row is at fault. A file that exists but is empty counts as found, and its empty
    // text goes on to the parser.
    std::string LoadText(std::string_view path, std::string_view ext) const {
        const std::string file = fmt::format("{}.{}", path, ext);
        std::optional<std::string> text;
        try {
            text = _source(file);
        } catch (const std::exception& error) {
            throw ConfError(file, 0, error.what());
        }
        if (!text)
            throw ConfError(file, 0, fmt::format("LoadRemoteConf: null result, path: '{}{}'", AddressPrefix, file));
        // The move matters: *text is not a plain local name, so returning it without the move
        // would copy the whole file text.
        return std::move(*text);
    }

    template <class T>
    T LoadAsset(std::string_view path) const {
        // Read outside the try block, so a ConfError from LoadText keeps its own wording and is
        // not wrapped a second time. Asset paths skip FixCsvPath and therefore have no variants.
        const std::string text = LoadText(path, "asset");
        try {
            return FromJsonText<T>(text);
        } catch (const std::exception& error) {
            throw ConfError(fmt::format("{}.asset", path), 0, error.what());
        }
    }

    template <class Row>
    Table<Row> GetCSVData(std::string_view path) const {
        // The fixed path serves both the read and the table's file name, so a later error names
        // the variant that was really loaded.
        const std::string fixed = Conf::FixCsvPath(path);
        return CSV::ReadTable<Row>(fixed + ".csv", LoadText(fixed, "csv"));
    }

    VOReferences GetCSVDataRef(std::string_view path) const {
        const std::string fixed = Conf::FixCsvPath(path);
        return VOReferences(fixed + ".csv", LoadText(fixed, "csv"));
    }

private:
    // A reference, not a copy: the source must outlive the loader. Init meets this by keeping the
    // loader as a local of the call that received the source.
    const ConfSource& _source;
};

/// Runs a step over loaded rows, naming the table in whatever it throws that does not name it yet.
template <class Check>
void RunCheck(const std::string& file, Check check) {
    try {
        check();
    } catch (const ConfError&) {
        // This handler stands before the general one so that an error that already carries its row
        // passes through untouched, instead of being rebuilt with row 0.
        throw;
    } catch (const std::exception& error) {
        throw ConfError(file, 0, error.what());
    }
}

// Keeps table order and gives one entry per row, without removing repeats.
template <class Row>
std::vector<std::string> KindsOf(const Table<Row>& rows) {
    std::vector<std::string> kinds;
    for (const Row& row : rows)
        kinds.push_back(row.Kind);
    return kinds;
}

// A hero has a row for each of several levels, so its kind and class repeat; each is kept once, in
// order of first appearance. The lists are appended to, so they must be empty beforehand.
void CollectHeroKindsAndClasses() {
    for (const VOHero& hero : Conf::HeroList) {
        if (!Contains(Conf::HeroKindList, hero.Kind))
            Conf::HeroKindList.push_back(hero.Kind);
        if (!Contains(Conf::HeroClassList, hero.Class))
            Conf::HeroClassList.push_back(hero.Class);
    }
}

// Gives Active and Class upgrades a running number per hero and variant, in table order, and
// overwrites IntValue with it. New counters start at 0 and are raised before use, so rows Active,
// Class, Active of one hero get 1, 1, 2. Reordering the file's rows therefore changes the numbers.
// Other variants keep the value they were loaded with.
void NumberHeroUpgrades() {
    std::map<std::pair<std::string, HeroUpgradeVariant>, int> counters;
    for (VOHeroUpgrade& row : Conf::HeroUpgrades) {
        HeroUpgrade& upgrade = row.Upgrade;
        if (upgrade.Variant == HeroUpgradeVariant::Active || upgrade.Variant == HeroUpgradeVariant::Class)
            upgrade.IntValue = ++counters[{row.Kind, upgrade.Variant}];
    }
}

// Completes spell rows in place: first the actions, then the settings found by kind, and last the
// validation, which needs both. The settings pointer is null for a kind that has none. The inner
// catch adds the row's line to an error, and RunCheck then lets that ConfError through as it is.
template <class Row>
void PrepareSpells(Table<Row>& spells, const SpellConfig* (*getConfig)(std::string_view)) {
    RunCheck(spells.SourceFile, [&] {
        for (Row& spell : spells) {
            try {
                spell.ParseSpellActions();
                spell.ParseSpellsConfig(getConfig(spell.Kind));
            } catch (const std::exception& error) {
                throw ConfError(spells.SourceFile, spell.SourceLine, error.what());
            }
        }
    });
    Conf::ValidatePlayerSpells(spells);
}

// Runs before the spells are prepared, so disabled rows are neither parsed further nor validated,
// and never reach the card list. The file name has to be carried over by hand for later error
// messages; each row brings its own source line along.
Table<VOCombatPlayerSpell> EnabledOnly(Table<VOCombatPlayerSpell> rows) {
    Table<VOCombatPlayerSpell> enabled;
    enabled.SourceFile = rows.SourceFile;
    for (VOCombatPlayerSpell& row : rows)
        if (row.Enabled)
            enabled.Add(std::move(row));
    return enabled;
}

/// Gives the first row of each spell kind, for the spell boxes.
std::vector<const VOCombatPlayerSpell*> ListSpellCards() {
    std::vector<const VOCombatPlayerSpell*> firstRows;
    for (const VOCombatPlayerSpell& spell : Conf::CombatPlayerSpells) {
        if (!Contains(Conf::CombatSpellsList, spell.Kind)) {
            Conf::CombatSpellsList.push_back(spell.Kind);
            // The pointer leads into Conf::CombatPlayerSpells, so that table must not be replaced
            // while the result is in use.
            firstRows.push_back(&spell);
        }
        // Relies on a new entry starting at 0. Taking the maximum makes the row order irrelevant:
        // levels 1, 3, 2 give 3.
        int& maxLevel = Conf::CombatSpellsMaxLevels[spell.Kind];
        maxLevel = std::max(maxLevel, spell.Level);
    }
    return firstRows;
}

// Regions have no file of their own and are derived from the board maps. The first map of a region
// creates it and sets its biome; later ones add their id and must share that biome. Maps 1 and 2
// in region 1 and map 3 in region 2 give regions {1, 2} and {3}, with FinalRegionId 2.
void BuildRegions() {
    for (const VOBoardMap& map : Conf::BoardMaps) {
        VORegion* region = Conf::RegionsList.FindForEdit(map.RegionId);
        if (region) {
            region->MapIds.push_back(map.Id);
            if (region->Biome != map.Biome)
                throw ConfError(Conf::BoardMaps.SourceFile, map.SourceLine, "region have maps with different biomes");
            continue;
        }
        Conf::FinalRegionId = std::max(Conf::FinalRegionId, map.RegionId);
        Conf::RegionsList.Add({map.RegionId, {map.Id}, map.Biome});
    }
}

// Must run before LoadCombat, where PrepareSpells looks up the three spell configs by kind.
void LoadSettings(const Loader& loader) {
    Conf::PlayerSpellsConfig = loader.LoadAsset<SpellsConfig>("combat/PlayerSpellsConfig");
    Conf::PlayerActiveSpellsConfig = loader.LoadAsset<SpellsConfig>("combat/PlayerActiveSpellsConfig");
    Conf::EnemySpellsConfig = loader.LoadAsset<SpellsConfig>("combat/EnemySpellsConfig");
    Conf::GameplayConfig = loader.LoadAsset<GameplayConfig>("GameplayConfig");
    Conf::CameraConstants = loader.LoadAsset<CameraConstants>("CameraConstants");
    Conf::UISettings = loader.LoadAsset<UISettings>("UISettings");
}

void LoadHeroesAndShop(const Loader& loader) {
    Conf::HeroList = loader.GetCSVData<VOHero>("hero");
    Conf::HeroSkinsList = loader.GetCSVData<VOHeroSkin>("hero_skins");
    Conf::HeroRequirementsList = loader.GetCSVData<VOHeroRequirements>("hero_requirements");
    CollectHeroKindsAndClasses();
    Conf::ExpList = loader.GetCSVData<VOExp>("exp");
    Conf::MasteryExpList = loader.GetCSVData<VOExp>("mastery_exp");
    Conf::ShopItems = loader.GetCSVData<VOShopItem>("shop_items");
    Conf::ShopLootBoxes = loader.GetCSVData<VOShopLootBox>("shop_loot_boxes");
    Conf::ShopDailyOffers = loader.GetCSVData<VOShopDailyOffer>("shop_daily_offers");
    Table<VOBuilding> buildings = loader.GetCSVData<VOBuilding>("building");
    // Garbages share the row type of buildings and join the same table, so GetBuilding finds them
    // as well.
    for (VOBuilding& garbage : loader.GetCSVData<VOBuilding>("garbages"))
        buildings.Add(std::move(garbage));
    Conf::BuildingList = std::move(buildings);
    // Loaded ahead of blessings, hero upgrades and gear, whose rows refer to combat effects, so
    // that a lookup made during their loading or checking finds the table filled.
    Conf::CombatEffects = loader.GetCSVData<VOCombatEffect>("combat/effects");
    Conf::BlessingBonuses = loader.GetCSVData<VOBlessingBonus>("combat/advertising");
    Conf::HeroCards = loader.GetCSVData<VOHeroCard>("hero_cards");
    Conf::HeroUpgrades = loader.GetCSVData<VOHeroUpgrade>("hero_upgrades");
    NumberHeroUpgrades();
    Conf::HeroPassiveUpgrades = loader.GetCSVData<VOHeroPassiveUpgrade>("hero_passive_upgrades");
    Conf::HeroSeasonPassItems = loader.GetCSVData<VOSeasonPassItem>("season_pass_hero");
}

void LoadEquipment(const Loader& loader) {
    Conf::HelmetsList = loader.GetCSVData<VOEquipment>("equipments/helmet");
    Conf::GlovesList = loader.GetCSVData<VOEquipment>("equipments/gloves");
    Conf::WeaponsList = loader.GetCSVData<VOEquipment>("equipments/weapon");
    Conf::ArmorsList = loader.GetCSVData<VOEquipment>("equipments/armor");
    Conf::BootsList = loader.GetCSVData<VOEquipment>("equipments/boots");
    Conf::AccessoryList = loader.GetCSVData<VOEquipment>("equipments/amulet");
    Conf::SpecialItemsList = loader.GetCSVData<VOEquipment>("equipments/special");
    for (const Table<VOEquipment>* list : {&Conf::HelmetsList, &Conf::GlovesList, &Conf::WeaponsList, &Conf::ArmorsList,
                                           &Conf::BootsList, &Conf::AccessoryList, &Conf::SpecialItemsList})
        Conf::ValidateEquipmentEffects(*list);
    Conf::SetsList = loader.GetCSVData<VOSet>("equipments/sets");
    Conf::ValidateSetsEffects(Conf::SetsList);
    // Compares sets with the items that belong to them, so it has to follow both the seven item
    // lists and the sets table.
    Conf::ValidateSets();
    Conf::UpturnsList = loader.GetCSVData<VOUpturn>("equipments/upturn");
    Conf::ForgingList = loader.GetCSVData<VOForging>("equipments/forging");
}

void LoadCombat(const Loader& loader) {
    Conf::CombatPlayerSpells = EnabledOnly(loader.GetCSVData<VOCombatPlayerSpell>("combat/spells"));
    PrepareSpells(Conf::CombatPlayerSpells, Conf::GetPlayerSpellConfig);
    Conf::CombatPlayerActiveSpells = loader.GetCSVData<VOCombatPlayerActiveSpell>("combat/active_spells");
    PrepareSpells(Conf::CombatPlayerActiveSpells, Conf::GetPlayerActiveSpellConfig);
    Conf::CombatEnemySpells = loader.GetCSVData<VOCombatEnemySpell>("combat/enemy_spells");
    PrepareSpells(Conf::CombatEnemySpells, Conf::GetEnemySpellConfig);
    // Taken once the player spells are in their final table; the spell boxes below are parsed from
    // these first rows.
    const std::vector<const VOCombatPlayerSpell*> spellCards = ListSpellCards();

    Conf::CombatMasteries = loader.GetCSVData<VOCombatMastery>("combat/mastery");
    Conf::ValidateCombatMasteries(Conf::CombatMasteries);
    Conf::CombatSpheres = loader.GetCSVData<VOCombatSphere>("combat/sphere");
    Conf::ValidateCombatSpheres(Conf::CombatSpheres);
    Conf::CombatEnemies = loader.GetCSVData<VOCombatEnemy>("combat/enemy");
    Conf::ValidateCombatEnemies(Conf::CombatEnemies);
    Conf::CombatEventEnemies = loader.GetCSVData<VOEventableEnemy>("dice_event/event_enemy");
    Conf::ValidateCombatEnemies(Conf::CombatEventEnemies);

    Conf::BoardSpellboxes = loader.GetCSVData<VOBoardSpellbox>("combat/board_spellboxes");
    // A second pass, because reading a row alone cannot give it the spell cards. An error here is
    // tied to the line of the box that caused it.
    for (VOBoardSpellbox& box : Conf::BoardSpellboxes) {
        try {
            box.ParseSpells(spellCards);
        } catch (const std::exception& error) {
            throw ConfError(Conf::BoardSpellboxes.SourceFile, box.SourceLine, error.what());
        }
    }
    Conf::ValidateBoardSpellboxes(Conf::BoardSpellboxes);
    Conf::ValidBoardSpellboxes = KindsOf(Conf::BoardSpellboxes);
    // A class bonus can name a spellbox, so the boxes are already in place when the bonuses are
    // checked.
    Conf::ClassBonuses = loader.GetCSVData<VOClassBonus>("combat/class_bonuses");
    Conf::ValidateClassBonuses(Conf::ClassBonuses);
    Conf::BoardTraps = loader.GetCSVData<VOBoardTrap>("combat/board_traps");
    Conf::ValidateBoardTraps(Conf::BoardTraps);
    Conf::ValidBoardTraps = KindsOf(Conf::BoardTraps);
    Conf::BoardBuffs = loader.GetCSVData<VOBoardBuff>("combat/board_buffs");
    Conf::ValidateBoardBuffs(Conf::BoardBuffs);
    Conf::ValidBoardBuffs = KindsOf(Conf::BoardBuffs);
    Conf::BoardChests = loader.GetCSVData<VOBoardChest>("combat/board_chests");
    Conf::ValidateBoardChests(Conf::BoardChests);
    Conf::ValidBoardChests = KindsOf(Conf::BoardChests);
    Conf::BoardPrizeChests = loader.GetCSVData<VOBoardPrizeChest>("combat/board_prize_chests");
    Conf::ValidateBoardPrizeChests(Conf::BoardPrizeChests);
    Conf::ValidBoardPrizeChests = KindsOf(Conf::BoardPrizeChests);
}

void LoadMaps(const Loader& loader) {
    Conf::BoardMaps = loader.GetCSVData<VOBoardMap>("combat/board_maps");
    Conf::BalancesDict.clear();
    Conf::RewardsDict.clear();
    Conf::RegionRewardsDict.clear();
    for (const CombatDifficulty difficulty : Conf::Difficulties) {
        // The difficulty picks the folder: Hard reads
        // "combat_difficulties/hard/level_difficulties" and its two neighbours.
        const std::string folder = "combat_difficulties/" + ToLower(EnumName(difficulty));
        Table<VOBoardMapBalance> balances = loader.GetCSVData<VOBoardMapBalance>(folder + "/level_difficulties");
        Table<VOMapRewards> rewards = loader.GetCSVData<VOMapRewards>(folder + "/map_rewards");
        Table<VORegionRewards> regionRewards = loader.GetCSVData<VORegionRewards>(folder + "/region_rewards");
        // Checked while still a local, so balances that fail never enter BalancesDict.
        Conf::ValidateBoardMapBalances(balances);
        Conf::BalancesDict[difficulty] = std::move(balances);
        Conf::RewardsDict[difficulty] = std::move(rewards);
        Conf::RegionRewardsDict[difficulty] = std::move(regionRewards);
    }
    // Takes the highest id instead of the last row, so the maps may stand in any order.
    for (const VOBoardMap& map : Conf::BoardMaps)
        Conf::FinalLevelId = std::max(Conf::FinalLevelId, map.Id);
    Conf::ValidateBoardMaps(Conf::BoardMaps);
    BuildRegions();
}

void LoadActivities(const Loader& loader) {
    Conf::DailyRewards = loader.GetCSVData<VODailyReward>("daily_rewards");
    Conf::ValidateDailyRewards(Conf::DailyRewards);
    Conf::DailyEventRewards = loader.GetCSVData<VODailyEventReward>("daily_event_rewards");
    Conf::ValidateDailyEventRewards(Conf::DailyEventRewards);
    Conf::DailyEvents = loader.GetCSVData<VODailyEvent>("daily_events");
    // Needs both tables, which is why the event rewards are loaded before the events themselves.
    Conf::ValidateDailyEventsCorrespondingRewards(Conf::DailyEvents, Conf::DailyEventRewards);
    Conf::ValidateDailyEvents(Conf::DailyEvents);

    Conf::BonusMaps = loader.GetCSVData<VOBonusMap>("bonus_maps/bonus_maps");
    Conf::ValidateBoardMaps(Conf::BonusMaps);
    Conf::BonusMapBalances = loader.GetCSVData<VOBonusMapBalance>("bonus_maps/bonus_difficulties");
    Conf::ValidateBonusMapBalances(Conf::BonusMapBalances);
    Conf::BonusMapRewards = loader.GetCSVData<VOBonusMapRewards>("bonus_maps/bonus_rewards");
    Conf::BonusMapRewardScaling = loader.GetCSVData<VOBonusMapRewardScale>("bonus_maps/bonus_rewards_scaling");
    Conf::ValidateBonusRewardsScaling(Conf::BonusMapRewardScaling);
    Conf::Power = loader.GetCSVData<VOPower>("power");
    Conf::DailyQuests = loader.GetCSVData<VODailyQuest>("daily_quests/daily_quests");
    Conf::DailyQuestRewards = loader.GetCSVData<VODailyQuestReward>("daily_quests/daily_quest_rewards");

    Conf::DiceEvents = loader.GetCSVData<VODiceEvent>("dice_events");
    Conf::ValidateDiceEvents(Conf::DiceEvents);
    Conf::DiceBoardElements = loader.GetCSVData<VODiceBoardElement>("dice_event/dice_board");
    Conf::DiceDailyQuests = loader.GetCSVData<VODiceDailyQuest>("dice_event/daily_quests");
    Conf::DiceSeasonPassItems = loader.GetCSVData<VOSeasonPassItem>("dice_event/season_pass");
    Conf::DiceShopExchangeItems = loader.GetCSVData<VODiceShopExchangeItem>("dice_event/shop_exchange");
    Conf::DiceShopOfferItems = loader.GetCSVData<VODiceShopOfferItem>("dice_event/shop_offers");

    Conf::RatingCompetitionBosses = loader.GetCSVData<VORatingCompetitionBoss>("rating_competitions/bosses");
    Conf::ValidateRatingCompetitionBosses(Conf::RatingCompetitionBosses);
    Conf::RatingCompetitionRewards = loader.GetCSVData<VORatingCompetitionReward>("rating_competitions/rewards");
    Conf::RatingCompetitionSeasons = loader.GetCSVData<VORatingCompetitionSeason>("rating_competitions/seasons");
    // This file is not a table of rows: it is read as a set of references, from which one object
    // fills its fields.
    const VOReferences references = loader.GetCSVDataRef("rating_competitions/references");
    Conf::RatingCompetitionReferences.Assign(references);

    Conf::NewsItems = loader.GetCSVData<VONewsItem>("news_items");
    Conf::ProfileItems = loader.GetCSVData<VOProfileItem>("profile_items");
    Conf::ProfileTasks = loader.GetCSVData<VOProfileTask>("profile_tasks");
}

} // namespace

// Asks for the admin status only if an override is set. An override given to someone else stays
// stored but has no effect.
bool Conf::UseCSVOverride() {
    return !csvOverride.empty() && Quorvane::IsAdmin();
}

// The path must match a CSV_LIST entry exactly, folder included and extension left out. With
// variance "b", a listed "hero" becomes "hero_b", and the loader adds ".csv". An active override
// replaces the variance and is not added to it. There is no fallback to the plain name: if the
// variant file is missing, loading fails.
std::string Conf::FixCsvPath(std::string_view path) {
    if (!Contains(ABTestReference::CSV_LIST, path))
        return std::string(path);
    const std::string& suffix = UseCSVOverride() ? csvOverride : csvVariance;
    return fmt::format("{}_{}", path, suffix);
}

ConfSource Conf::FolderSource(std::filesystem::path folder) {
    return [folder = std::move(folder)](const std::string& path) -> std::optional<std::string> {
        // Paths come from the table set, never from players; still, nothing may leave the folder.
        if (path.find("..") != std::string::npos || Path(path).is_absolute())
            return std::nullopt;
        // Joining a folder with an absolute path would discard the folder, hence the test above. A
        // refused path gives the same empty result as a missing file, so the loader reports both
        // alike.
        return ReadFileText(folder / path);
    };
}

void Conf::Init(std::string variance, std::string overrideName) {
    Init(FolderSource(Paths::Content() / "conf"), std::move(variance), std::move(overrideName));
}

void Conf::Init(const ConfSource& source, std::string variance, std::string overrideName) {
    // Comes first because several steps append to lists or take a maximum with the value already
    // there, so leftovers of an earlier load would mix with the new data.
    Reset();
    const auto logForAdmin = [](std::string_view stage) {
        if (Quorvane::IsAdmin())
            Log::Info("(adm) PreloadConfs, frame: {} : {}, {}", FrameLoop::FrameCount(), FrameLoop::UnscaledTime(),
                      stage);
    };
    logForAdmin("begin");
    // Set before the first file is read, so it stays true even when a later stage throws.
    IsInited = true;
    // Both names must be settled before the first CSV is read, since FixCsvPath consults them for
    // each listed table. A variance such as "b/c" is refused and, like an empty one, becomes "a".
    csvVariance = CheckedVarianceName(std::move(variance), "variance");
    if (csvVariance.empty())
        csvVariance = "a";
    csvOverride = CheckedVarianceName(std::move(overrideName), "override");

    const Loader loader(source);
    LoadSettings(loader);
    LoadHeroesAndShop(loader);
    LoadEquipment(loader);
    LoadCombat(loader);
    LoadMaps(loader);
    LoadActivities(loader);
    // Runs after all tables are loaded. An error that names no file is put down to the effects
    // table.
    RunCheck(CombatEffects.SourceFile, CombatHelper::InitTemplates);
#ifndef NDEBUG
    Assert_CheckSpecialItems(SpecialItemsList);
    Assert_CheckSeasonPass(HeroSeasonPassItems, "hero");
    Assert_CheckSeasonPass(DiceSeasonPassItems, "dice");
    Assert_CheckRatingConfs();
    Assert_CheckProfileConfs();
    Assert_CheckEnemyDuplicates();
    Assert_CheckPlayerSpells();
    for (const VOShopLootBox& box : ShopLootBoxes)
        box.Assert_CheckFields();
#endif
    // Reached only if no stage threw, so a "begin" without an "end" in an admin's log marks a
    // failed load.
    logForAdmin("end");
}

} // namespace vm
