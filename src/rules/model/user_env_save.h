/*
 * Declares the saved forms of the player's data. UserEnvSave is the whole record, and its
 * ProgressData holds a UserProgressDataSave for each difficulty. Most collections are optional,
 * which lets a record tell a missing value from an empty one. A new member needs a line in the
 * matching Fields method, or it will not be stored.
 */
#pragma once

#include "rules/model/map_progress.h"
#include "rules/model/user_records.h"
#include "rules/save/base_storage.h"
#include "rules/save/dictionary_save.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vm {

/// A deck list: eight slots, of which an empty one is null.
using DeckList = std::vector<std::optional<std::string>>;
using DeckSave = std::optional<DictionarySave<std::string, DeckList>>;
using AmountsSave = std::optional<DictionarySave<std::string, int>>;
using CellsSave = std::optional<DictionarySave<int, std::vector<MapPos>>>;
using CompletedLevelsSave = std::optional<DictionarySave<int, CompletedLevel>>;
using ChestsSave = std::optional<DictionarySave<int, bool>>;
using MapStagesSave = DictionarySave<int, StatisticsMapStage>;

/// The saved form of one difficulty's UserProgressData.
struct UserProgressDataSave {
    // Copied from and to the live MapId, the map the player has reached on this difficulty.
    int MapId = 0;
    std::optional<std::vector<int>> CollectedChestBonuses;
    // Can be empty by itself, when no token is set; otherwise it pairs a map id with a position on
    // that map.
    DeathToken DeathTokenPosition;
    // Keyed by map id, with the completed positions of each map.
    CellsSave CompletedCellsDict;
    CompletedLevelsSave CompletedLevelsDict;
    // False is a chest ready to be taken and true is one already taken; a chest still locked has
    // no entry. RegionChestTakenDict below follows the same rule, keyed by region.
    ChestsSave LevelChestTakenDict;
    ChestsSave RegionChestTakenDict;

    using Progress = OrderedMap<CombatDifficulty, UserProgressData>;
    using Saves = OrderedMap<CombatDifficulty, UserProgressDataSave>;

    // The two conversions are not symmetric in type: this one yields a plain map, while
    // ToProgressData takes the DictionarySave wrapper and loads it first.
    static Saves FromProgressData(const Progress& data);
    static Progress ToProgressData(const DictionarySave<CombatDifficulty, UserProgressDataSave>& save);
    void Fields(Record& record);
};

/// The record of "userSave". Members named OLD_ are those of older versions, which only the migrations read.
struct UserEnvSave : BaseStorageContent {
    std::optional<std::string> PlayerName;
    std::optional<std::string> PlayerAvatar;
    int NicknameCounter = 0;
    int NewsId = 0;
    std::optional<std::vector<ProfileItemData>> ReceivedProfileItems;
    int MaxPower = 0;
    std::optional<std::string> MaxPowerHero;
    TutorialFlag TutorialFlags = TutorialFlag::None;
    TutorialFlag ActiveTutorial = TutorialFlag::None;
    std::optional<std::vector<StatisticsStage>> SentStagesList;
    // Nested: the outer key is the difficulty and the inner one is an int key to a
    // StatisticsMapStage.
    std::optional<DictionarySave<CombatDifficulty, MapStagesSave>> SentMapStagesStats;
    std::optional<std::string> LibraryCardSortingType;
    std::optional<std::string> HeroKind;
    int HeroLevel = 0;
    std::optional<DictionarySave<CombatDifficulty, UserProgressDataSave>> ProgressData;
    AmountsSave Storage;
    AmountsSave Spells;
    // The four deck presets are separate members; Deck below maps an index to one of them.
    DeckSave SelectedSpells;
    DeckSave SelectedSpells2;
    DeckSave SelectedSpells3;
    DeckSave SelectedSpells4;
    AmountsSave LibraryCardsPresets;
    AmountsSave RatingCardsPresets;
    double NextEnergyRestore = 0;
    int EnergyAdsViewsCounter = 0;
    double EnergyAdsViewsStartTime = 0;
    std::optional<std::vector<std::string>> PurchasedHeroes;
    double ForwardedTime = 0;
    std::optional<RateAppData> RateApp;
    bool IsSettingsFbViewed = false;
    vm::GameSpeedType GameSpeedType_v2 = vm::GameSpeedType::X1;
    int LibraryInfoViewedVersion = 0;
    int ForgeInfoViewedVersion = 0;
    std::optional<std::vector<PendingRewardsData>> PendingRewards;
    int VipLevel = 0;
    AmountsSave PassiveUpgradesCounter;
    // Starts as an empty list, whereas the other optional members start as null.
    std::optional<std::vector<std::string>> ShownSpellNotifications = std::vector<std::string>();
    // The old members hold a single set of progress with no difficulty, where ProgressData keeps
    // one for each.
    int OLD_MapLevel = 0;
    DeathToken OLD_DeathTokenPosition;
    std::optional<std::vector<int>> OLD_CollectedChestBonuses;
    CellsSave OLD_m_CompletedCellsDict;
    CompletedLevelsSave OLD_CompletedLevelsDict;
    std::optional<MapStagesSave> OLD_SentMapStages;

    /// One preset's member by its index, 0 to 3.
    DeckSave& Deck(int preset);
    // Reuses the switch of the other overload. The cast is harmless because that overload only
    // selects a member, and the result is const again.
    const DeckSave& Deck(int preset) const { return const_cast<UserEnvSave*>(this)->Deck(preset); }
    void Fields(Record& record);
};

} // namespace vm
