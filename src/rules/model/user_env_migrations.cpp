/*
 * Brings a loaded player save from an older content version to the next layout, one version step
 * per call. MigrateSave picks the step by ContentVersion and hands the record to a helper that
 * edits it in place. The steps build on each other: version 1 still reads OLD_MapLevel, version 3
 * moves the OLD_ fields into ProgressData, and versions 5 and 6 edit that ProgressData. Two parts
 * change live state instead of the record: the daggers of version 1, which wait for the barracks,
 * and the passive counters taken from old hero saves.
 */
#include "base/log.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"
#include "rules/model/user_env_save.h"
#include "rules/save/save_manager.h"

namespace vm {
namespace {

TutorialFlag AllTutorialFlags() {
    TutorialFlag all = TutorialFlag::None;
    for (TutorialFlag flag : EnumValues<TutorialFlag>())
        all = all | flag;
    return all;
}

// A missing list and a present but empty one count as the same.
template <class T>
bool IsNullOrEmpty(const std::optional<std::vector<T>>& list) {
    return !list || list->empty();
}

/// Gives a preset list of the record, in place.
void ForEachDeckList(UserEnvSave& save, const std::function<void(DeckList&)>& action) {
    if (save.SelectedSpells && save.SelectedSpells->Values)
        for (DeckList& list : *save.SelectedSpells->Values)
            action(list);
}

// Tops sp_attack up to 15 for a player on map 5 who has not finished BuildLibrary. It sets a floor
// and does not add: 9 becomes 15, while 15 or more stays. It reads OLD_MapLevel, which the version
// 3 step zeroes, so it has to run before that step.
void GrantSpellShards(UserEnvSave& save, const std::string& name) {
    if (save.OLD_MapLevel != 5 || HasFlags(save.TutorialFlags, TutorialFlag::BuildLibrary))
        return;
    DictionarySave<std::string, int>& storage = save.Storage ? *save.Storage : save.Storage.emplace();
    if (storage.ValueByKey("sp_attack") > 14)
        return;
    if (int* shards = storage.Find("sp_attack")) {
        *shards = 15;
    } else {
        if (!storage.Keys)
            storage.Keys.emplace();
        if (!storage.Values)
            storage.Values.emplace();
        // Keys and Values are parallel lists matched by index. With 3 keys and 2 values, the
        // resize pads Values to 3, so the new key and its 15 both land at index 3. Without it the
        // 15 would belong to another key.
        storage.Values->resize(storage.Keys->size());
        storage.Keys->push_back("sp_attack");
        storage.Values->push_back(15);
    }
    Log::Info("[{}/MigrateSave] Added sp_attack_shards to player storage", name);
}

void RemoveUnselectableSpells(UserEnvSave& save, const std::string& name) {
    ForEachDeckList(save, [&](DeckList& list) {
        // The second bound covers lists shorter than four, which can still occur here because
        // lists are lengthened by the later version 2 step.
        for (std::size_t slot = 0; slot < 4 && slot < list.size(); ++slot) {
            if (!list[slot] || list[slot]->empty())
                continue;
            // A copy, because the reset below destroys the slot's string while the log line still
            // needs it.
            const std::string kind = *list[slot];
            const int level = save.Spells ? save.Spells->ValueByKey(kind) : 0;
            const VOCombatPlayerSpell* row = Conf::GetCombatPlayerSpell(kind, level);
            // A spell that the tables no longer know cannot be played either.
            if (row && row->Selectable)
                continue;
            // The slot is emptied, not erased, so the spells after it keep their positions.
            list[slot].reset();
            Log::Info("[{}/MigrateSave] Removed {}/{} from SelectedSpells", name, kind, level);
        }
    });
}

// Moves the single set of progress fields into the Normal entry of a per-difficulty map. The other
// difficulties start from a fresh UserProgressData.
void SplitProgressByDifficulty(UserEnvSave& save, const std::string& name) {
    UserProgressDataSave::Progress progress;
    for (CombatDifficulty difficulty : UserEnv::DifficultiesList)
        progress[difficulty] = UserProgressData(difficulty);
    // at() relies on the loop above having made an entry for Normal, so DifficultiesList must
    // contain it.
    UserProgressData& normal = progress.at(CombatDifficulty::Normal);
    normal.SetMapId(save.OLD_MapLevel);
    normal.m_DeathTokenPosition = save.OLD_DeathTokenPosition;
    normal.CollectedChestBonuses = save.OLD_CollectedChestBonuses.value_or(std::vector<int>());
    if (save.OLD_m_CompletedCellsDict)
        save.OLD_m_CompletedCellsDict->Load(normal.m_CompletedCellsDict);
    if (save.OLD_CompletedLevelsDict)
        save.OLD_CompletedLevelsDict->Load(normal.m_CompletedLevelsDict);
    // Cleared once copied, so that progress has one home in the record. Clearing any earlier would
    // lose the values read above.
    save.OLD_MapLevel = 0;
    save.OLD_DeathTokenPosition.reset();
    save.OLD_CollectedChestBonuses.reset();
    save.OLD_m_CompletedCellsDict.reset();
    save.OLD_CompletedLevelsDict.reset();
    save.ProgressData.emplace(UserProgressDataSave::FromProgressData(progress));
    Log::Info("[{}/MigrateSave] Inited ProgressData from old fields", name);
}

void SplitMapStagesByDifficulty(UserEnvSave& save, const std::string& name) {
    OrderedMap<CombatDifficulty, MapStagesSave> stages;
    // Normal inherits the old stages if there are any; each other difficulty gets an empty map, so
    // none of them lacks an entry.
    for (CombatDifficulty difficulty : UserEnv::DifficultiesList)
        stages[difficulty] = difficulty == CombatDifficulty::Normal && save.OLD_SentMapStages
                                 ? *save.OLD_SentMapStages
                                 : MapStagesSave(OrderedMap<int, StatisticsMapStage>());
    save.SentMapStagesStats.emplace(stages);
    save.OLD_SentMapStages.reset();
    Log::Info("[{}/MigrateSave] Inited SentMapStagesStats from old fields", name);
}

/// Opens the chests of maps and regions that were completed before chests existed.
void OpenEarnedChests(UserEnvSave& save, const std::string& name) {
    // The edits below go to this loaded set and reach the save when it is written back at the end.
    // Without ProgressData the set is empty, the loop finds nothing and the record stays absent.
    UserProgressDataSave::Saves all = save.ProgressData ? save.ProgressData->Load() : UserProgressDataSave::Saves();
    for (CombatDifficulty difficulty : UserEnv::DifficultiesList) {
        UserProgressDataSave* item = all.Find(difficulty);
        if (!item)
            continue;
        OrderedMap<int, bool> regionTaken = LoadOrEmpty(item->RegionChestTakenDict);
        OrderedMap<int, bool> levelTaken = LoadOrEmpty(item->LevelChestTakenDict);
        const OrderedMap<int, std::vector<MapPos>> cells = LoadOrEmpty(item->CompletedCellsDict);
        const int firstRegion = Conf::GetRegionIndexByMapIndex(UserProgressData::FirstMapId(difficulty));
        for (const VORegion& region : Conf::RegionsList) {
            // Regions before the difficulty's first one are not its own. A region that already has
            // an entry is skipped whether the entry is true or false, so a chest already taken is
            // not offered again.
            if (region.RegionId < firstRegion || regionTaken.contains(region.RegionId) || region.MapIds.empty())
                continue;
            const int last = region.MapIds.back();
            int map = region.MapIds.front();
            // Walks consecutive map ids and stops at the first unfinished one. For maps 4 to 6
            // with 5 unfinished, map 4 gets its entry, the loop breaks at 5, and the region gets
            // none. Passing the last id is what proves the whole region complete.
            for (; map <= last; ++map) {
                // An existing entry counts as a finished map, so its cells are not compared.
                if (levelTaken.contains(map))
                    continue;
                const VOBoardMap* board = Conf::GetBoardMap(map);
                if (!board || board->IsReplayableRegion())
                    break;
                const std::vector<MapPos>* done = cells.Find(map);
                // A map is finished when as many cells are recorded as the board has. Just the
                // counts are compared, not the positions.
                if ((done ? SizeOf(*done) : 0) != SizeOf(board->Cells))
                    break;
                // false records a chest that is earned but not yet taken.
                levelTaken[map] = false;
            }
            if (map > last)
                regionTaken[region.RegionId] = false;
        }
        item->LevelChestTakenDict.emplace(levelTaken);
        item->RegionChestTakenDict.emplace(regionTaken);
    }
    if (save.ProgressData)
        save.ProgressData.emplace(all);
    Log::Info("[{}/MigrateSave] Inited m_RegionChestTakenDict", name);
}

// Marks every tutorial as done, corrects the Hard and Heroic map ids, and reports the ids from
// before and after.
void SkipTutorialAndFixMapIds(UserEnvSave& save, int newVersion) {
    save.ActiveTutorial = TutorialFlag::None;
    save.TutorialFlags = AllTutorialFlags();
    UserProgressDataSave::Saves all = save.ProgressData ? save.ProgressData->Load() : UserProgressDataSave::Saves();
    // Reads the set at the moment of the call, so the same lambda gives old ids before the loop
    // and new ones after it. A missing difficulty gives an empty string.
    const auto mapIdOf = [&](CombatDifficulty difficulty) {
        const UserProgressDataSave* item = all.Find(difficulty);
        return item ? std::to_string(item->MapId) : std::string();
    };
    // Must be taken before the loop below, which may change both ids.
    const std::string oldHard = mapIdOf(CombatDifficulty::Hard);
    const std::string oldHeroic = mapIdOf(CombatDifficulty::Heroic);
    for (CombatDifficulty difficulty : {CombatDifficulty::Hard, CombatDifficulty::Heroic}) {
        UserProgressDataSave* item = all.Find(difficulty);
        if (!item) {
            Quorvane::ReportError("UserEnv", "MigrateSave.case6.TryFixMapId: stop, null mapProgress");
            continue;
        }
        const auto& levels = item->CompletedLevelsDict;
        // Map 6 becomes 4 when no completed level is recorded; with at least one key and one value
        // the id stays. The null test comes first because the others dereference levels.
        if (item->MapId == 6 && (!levels || IsNullOrEmpty(levels->Keys) || IsNullOrEmpty(levels->Values)))
            item->MapId = 4;
    }
    if (save.ProgressData)
        save.ProgressData.emplace(all);
    Quorvane::SendEvent("UserEnv.MigrateSave", {{"oldVersion", std::to_string(save.ContentVersion)},
                                                {"newVersion", std::to_string(newVersion)},
                                                {"normalMapId", mapIdOf(CombatDifficulty::Normal)},
                                                {"oldHardMapId", oldHard},
                                                {"oldHeroicMapId", oldHeroic},
                                                {"hardMapId", mapIdOf(CombatDifficulty::Hard)},
                                                {"heroicMapId", mapIdOf(CombatDifficulty::Heroic)}});
}

} // namespace

// Runs the single step that matches ContentVersion and leaves that number unchanged. A save at
// version 3 therefore gets just the progress split here; going from 3 to 5 takes two calls, with
// the number raised in between. Other versions pass through untouched.
void UserEnv::MigrateSave(UserEnvSave& save) {
    const std::string name = ClassName();
    switch (save.ContentVersion) {
    case 1:
        GrantSpellShards(save, name);
        FinalizeMigrationVersion1();
        RemoveUnselectableSpells(save, name);
        break;
    case 2:
        ForEachDeckList(save, [](DeckList& list) {
            // Lists grow but never shrink here, so a list that is already long enough keeps its
            // entries.
            if (SizeOf(list) < References::LIBRARY_SLOTS_COUNT)
                list.resize(References::LIBRARY_SLOTS_COUNT);
        });
        Log::Info("[{}/MigrateSave] Added up to 8 null spell entries to player SelectedSpells", name);
        break;
    case 3:
        SplitProgressByDifficulty(save, name);
        break;
    case 4:
        SplitMapStagesByDifficulty(save, name);
        break;
    case 5:
        OpenEarnedChests(save, name);
        break;
    case 6:
        SkipTutorialAndFixMapIds(save, saveVersion());
        break;
    default:
        break;
    }
}

// Defers the dagger part of the version 1 step until the barracks are loaded. Without barracks it
// does nothing. The callback keeps raw pointers to this object and the barracks, so both must
// outlive the subscription.
void UserEnv::FinalizeMigrationVersion1() {
    BarracksEnv* barracks = PlayerLinks::Get().Barracks;
    if (!barracks)
        return;
    // The barracks load after the player, so their record is in place once they report it.
    _finishMigration = barracks->SaveLoadedChanged.Subscribe([this, barracks](bool loaded) {
        // A false report leaves the subscription in place to wait for the next one.
        if (!loaded)
            return;
        const std::string name = ClassName();
        // Map id and tutorial flags are read from the live object when the callback runs, not from
        // the save record given to MigrateSave.
        if (NormalDifficultyMapId() == 7 && !HasFlags(TutorialFlags, TutorialFlag::BuildForge)) {
            const int daggers = SizeOf(barracks->GetEquipments("wp_dagger"));
            // Fills up to three daggers: with one owned, i runs over 1 and 2 and two are added;
            // with three or more, none.
            for (int i = daggers; i < 3; ++i) {
                const EquipmentPtr item = barracks->AddEquipment(EquipmentType::Weapon, "wp_dagger", 1, 0);
                barracks->SetNewFlag(item->ItemIndex(), true);
                barracks->CheckFusionNew(*item);
                Log::Info("[{}/MigrateSave] Added wp_dagger to player storage", name);
            }
        }
        Log::Info("[{}/MigrateSave] Migration from content version 1 complete", name);
        PlayerLinks::RequestSave(SaveProgress::Primary);
        // Disconnects last, so that the grant happens once and nothing captured is used after the
        // callback is released.
        _finishMigration.Disconnect();
    });
}

// Turns the old counters kept per hero into one counter per class, taking the highest. Two heroes
// of one class with 4 and 7 give that class 7, not 11. The user environment must be loaded first.
void UserEnv::MigrateFromBarracksEnv1(const std::vector<HeroSave>& saveHeroes) {
    if (!SaveLoaded())
        Fail("MigrateFromBarracksEnv1: userEnv is still loading");
    OrderedMap<std::string, int> best;
    for (const HeroSave& hero : saveHeroes) {
        // A hero that the tables no longer have has no class to carry its counter.
        const VOHero* row = Conf::GetHero(hero.kind, 1);
        if (!row)
            continue;
        int& counter = best[row->Class];
        counter = std::max(counter, hero.OLD_passiveUpgradesCounter);
    }
    // The reset comes before the writes, so counters from earlier do not mix with the migrated
    // ones.
    ResetPassiveCounters();
    for (const auto& [heroClass, counter] : best)
        _passiveUpgradesCounter[heroClass] = counter;
}

} // namespace vm
