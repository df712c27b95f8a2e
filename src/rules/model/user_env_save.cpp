/*
 * Maps the player's progress and profile to their saved records and back. The Fields methods tie
 * each member to its key, while FromProgressData and ToProgressData convert between live progress
 * and its saved form, one entry per difficulty. Deck picks the member that stores a given deck
 * preset.
 */
#include "rules/model/user_env_save.h"

namespace vm {

// The strings are keys in stored data: renaming a member is harmless, but changing its string cuts
// it off from existing saves.
void UserProgressDataSave::Fields(Record& record) {
    record("MapId", MapId);
    record("CollectedChestBonuses", CollectedChestBonuses);
    record("DeathTokenPosition", DeathTokenPosition);
    record("CompletedCellsDict", CompletedCellsDict);
    record("CompletedLevelsDict", CompletedLevelsDict);
    record("LevelChestTakenDict", LevelChestTakenDict);
    record("RegionChestTakenDict", RegionChestTakenDict);
}

// Must mirror ToProgressData: a field copied in one and not in the other is lost over a save and a
// load.
UserProgressDataSave::Saves UserProgressDataSave::FromProgressData(const Progress& data) {
    Saves saves;
    for (const auto& [difficulty, progress] : data) {
        UserProgressDataSave& save = saves[difficulty];
        save.MapId = progress.MapId();
        save.CollectedChestBonuses = progress.CollectedChestBonuses;
        save.DeathTokenPosition = progress.m_DeathTokenPosition;
        // The dictionaries are emplaced even when empty, so a record written here has them
        // present, not null.
        save.CompletedCellsDict.emplace(progress.m_CompletedCellsDict);
        save.CompletedLevelsDict.emplace(progress.m_CompletedLevelsDict);
        save.LevelChestTakenDict.emplace(progress.m_LevelChestTakenDict);
        save.RegionChestTakenDict.emplace(progress.m_RegionChestTakenDict);
    }
    return saves;
}

UserProgressDataSave::Progress
UserProgressDataSave::ToProgressData(const DictionarySave<CombatDifficulty, UserProgressDataSave>& save) {
    Progress result;
    for (const auto& [difficulty, item] : save.Load()) {
        // Built with its difficulty first, then filled from the record; what the record lacks
        // keeps the value it was constructed with.
        UserProgressData progress(difficulty);
        progress.SetMapId(item.MapId);
        // A record without this list loads as an empty one, since the live field is not optional.
        progress.CollectedChestBonuses = item.CollectedChestBonuses.value_or(std::vector<int>());
        progress.m_DeathTokenPosition = item.DeathTokenPosition;
        // The member may be null, so it is tested before Load is called on it.
        if (item.CompletedCellsDict)
            item.CompletedCellsDict->Load(progress.m_CompletedCellsDict);
        if (item.CompletedLevelsDict)
            item.CompletedLevelsDict->Load(progress.m_CompletedLevelsDict);
        if (item.LevelChestTakenDict)
            item.LevelChestTakenDict->Load(progress.m_LevelChestTakenDict);
        if (item.RegionChestTakenDict)
            item.RegionChestTakenDict->Load(progress.m_RegionChestTakenDict);
        result[difficulty] = std::move(progress);
    }
    return result;
}

// Returns a reference to the member itself, so callers can assign a whole preset through it.
// Presets count from 0 while the member names count from 1: preset 1 is SelectedSpells2.
DeckSave& UserEnvSave::Deck(int preset) {
    switch (preset) {
    case 0:
        return SelectedSpells;
    case 1:
        return SelectedSpells2;
    case 2:
        return SelectedSpells3;
    case 3:
        return SelectedSpells4;
    }
    // A preset outside 0 to 3 has no member to refer to.
    Fail("No deck preset {}", preset);
}

void UserEnvSave::Fields(Record& record) {
    record("PlayerName", PlayerName);
    record("PlayerAvatar", PlayerAvatar);
    record("NicknameCounter", NicknameCounter);
    record("NewsId", NewsId);
    record("ReceivedProfileItems", ReceivedProfileItems);
    record("MaxPower", MaxPower);
    record("MaxPowerHero", MaxPowerHero);
    record("TutorialFlags", TutorialFlags);
    record("ActiveTutorial", ActiveTutorial);
    record("SentStagesList", SentStagesList);
    record("SentMapStagesStats", SentMapStagesStats);
    record("LibraryCardSortingType", LibraryCardSortingType);
    record("HeroKind", HeroKind);
    record("HeroLevel", HeroLevel);
    // Progress by difficulty goes under this one key, each entry written through
    // UserProgressDataSave::Fields.
    record("ProgressData", ProgressData);
    record("Storage", Storage);
    record("Spells", Spells);
    record("SelectedSpells", SelectedSpells);
    record("SelectedSpells2", SelectedSpells2);
    record("SelectedSpells3", SelectedSpells3);
    record("SelectedSpells4", SelectedSpells4);
    record("LibraryCardsPresets", LibraryCardsPresets);
    record("RatingCardsPresets", RatingCardsPresets);
    record("NextEnergyRestore", NextEnergyRestore);
    record("EnergyAdsViewsCounter", EnergyAdsViewsCounter);
    record("EnergyAdsViewsStartTime", EnergyAdsViewsStartTime);
    record("PurchasedHeroes", PurchasedHeroes);
    record("ForwardedTime", ForwardedTime);
    record("RateApp", RateApp);
    record("IsSettingsFbViewed", IsSettingsFbViewed);
    record("GameSpeedType_v2", GameSpeedType_v2);
    record("LibraryInfoViewedVersion", LibraryInfoViewedVersion);
    record("ForgeInfoViewedVersion", ForgeInfoViewedVersion);
    record("PendingRewards", PendingRewards);
    record("VipLevel", VipLevel);
    record("PassiveUpgradesCounter", PassiveUpgradesCounter);
    record("ShownSpellNotifications", ShownSpellNotifications);
    // From here on the keys lack the OLD_ prefix of their members. They must stay as they are for
    // the migrations to find the old values.
    record("MapLevel", OLD_MapLevel);
    record("DeathTokenPosition", OLD_DeathTokenPosition);
    record("CollectedChestBonuses", OLD_CollectedChestBonuses);
    // This key has an "m_" that the matching key in UserProgressDataSave does not.
    record("m_CompletedCellsDict", OLD_m_CompletedCellsDict);
    record("CompletedLevelsDict", OLD_CompletedLevelsDict);
    record("SentMapStages", OLD_SentMapStages);
    // The base class's fields go into the same record, so its keys and the ones above must not
    // collide.
    BaseStorageContent::Fields(record);
}

} // namespace vm
