/*
 * Sets up the player's core state and moves it to and from its save record. ResetContent gives a
 * new player's values, SaveContent copies the state into the record, and LoadContent reads it
 * back, repairing what no longer fits the tables. Loading leans on a reset before it: many parts
 * that a record lacks simply keep the value they had. The constructor also ties energy refill to
 * the one-second tick.
 */
#include "rules/model/user_env.h"

#include "base/log.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/player_links.h"
#include "rules/model/shop/entity_ads_views_helper.h"
#include "rules/model/user_env_save.h"
#include "rules/save/signal.h"

namespace vm {
namespace {

std::vector<std::optional<std::string>> EmptyDeck() {
    return std::vector<std::optional<std::string>>(References::LIBRARY_SLOTS_COUNT);
}

// Returns a reference, so the answer for an empty hero list has to be a static string that
// outlives the call.
const std::string& FirstHeroKind() {
    static const std::string none;
    return Conf::HeroKindList.empty() ? none : Conf::HeroKindList.front();
}

} // namespace

// Sets the map id directly rather than through SetMapId, so making or resetting progress announces
// nothing.
UserProgressData::UserProgressData(CombatDifficulty difficulty)
    : Difficulty(difficulty), _mapId(FirstMapId(difficulty)) {}

// Above Normal the lowest map id is 4: a 2 on Hard is reported and becomes 4, while on Normal it
// stays 2.
void UserProgressData::SetMapId(int value) {
    if (Difficulty != CombatDifficulty::Normal && value < 4) {
        Quorvane::ReportError("[UserEnv.UserProgressData.MapId]",
                              fmt::format("Fixed incorrect MapId={} for difficulty {}", value, Difficulty));
        value = 4;
    }
    _mapId = value;
    // Only Normal has a map event. It is raised even when the id is unchanged, and skipped while
    // no player is linked.
    if (Difficulty == CombatDifficulty::Normal)
        if (const UserEnv* user = PlayerLinks::Get().User)
            user->InvokeNormalDifficultyMapIdChanged(value);
}

// The handler holds `this`. The connection is the last member declared, so it is destroyed before
// the other members.
UserEnv::UserEnv() {
    _energyTick = Signal::Env().OnSecondPassed.Subscribe([this](double time) { TryProcessEnergy(time); });
}

UserEnv::~UserEnv() = default;

// Leaves CurrentDifficulty and the event subscriptions as they are.
void UserEnv::ResetContent() {
    _nicknameCounter = 0;
    PlayerName = DefaultNickname;
    PlayerAvatar = "hr_knight";
    NewsId = 0;
    CurPower = 0;
    MaxPower = 0;
    MaxPowerHero.clear();
    ReceivedProfileItems.clear();

    TutorialFlags = TutorialFlag::None;
    ActiveTutorial = TutorialFlag::None;
    SentStagesList.clear();
    // LoadContent clears only the dictionaries it finds here, so each difficulty gets its own,
    // even if empty.
    SentMapStages.clear();
    for (CombatDifficulty difficulty : DifficultiesList)
        SentMapStages[difficulty] = {};

    LibraryCardSortingType.clear();
    HeroKind = FirstHeroKind();
    HeroLevel = 1;

    // GetProgress looks a difficulty up with at(), so each one needs an entry even before a record
    // is loaded.
    ProgressData.clear();
    for (CombatDifficulty difficulty : DifficultiesList)
        ProgressData[difficulty] = UserProgressData(difficulty);

    // Written straight into the map, not through SetCost, so no listener hears of the starting
    // amounts.
    Storage.clear();
    Storage[VOCost::MagicDust] = References::NEW_PLAYER_MDUST;
    Storage[VOCost::Crystal] = References::NEW_PLAYER_CRYSTAL;
    Storage[VOCost::Energy] = References::MAX_ENERGY;

    // LoadSpellLevels overwrites only the spells in the record, so one added to the tables later
    // keeps this level 1.
    SpellLevels.clear();
    for (const std::string& spell : Conf::CombatSpellsList)
        SpellLevels[spell] = 1;

    ResetDecks();
    RateApp = {};
    // 0 means that no point is due, which agrees with the full energy stored above.
    _nextEnergyRestore = 0;
    EnergyAdsViewsHelper().ResetProgress();
    PurchasedHeroes.clear();
    _forwardedTime = 0;
    IsSettingsFbViewed = false;
    _forgeInfoViewedVersion = 0;
    GameSpeedType = GameSpeedType::X1;
    _libraryInfoViewedVersion = 0;
    _pendingRewards.clear();
    // Not part of the record: a load leaves it as it is, so it has to be set again from outside.
    _isBonusesSubscriptionActive = false;
    _vipLevel = 0;
    ResetPassiveCounters();
    _shownSpellNotifications.clear();
}

// Gives each hero an empty deck in all four presets and points both preset types at preset 0. A
// hero that the record does not mention keeps these.
void UserEnv::ResetDecks() {
    for (Preset& preset : _presets) {
        preset.clear();
        for (const std::string& hero : Conf::HeroKindList)
            preset[hero] = EmptyDeck();
    }
    for (Amounts& indexes : _presetIndexes) {
        indexes.clear();
        for (const std::string& hero : Conf::HeroKindList)
            indexes[hero] = 0;
    }
}

// The keys set here are also the list of known classes against which LoadPassiveCounters checks a
// record.
void UserEnv::ResetPassiveCounters() {
    _passiveUpgradesCounter.clear();
    for (const std::string& heroClass : Conf::HeroClassList)
        _passiveUpgradesCounter[heroClass] = 0;
}

// A field added to the state must be written here, read in LoadContent and given a default in
// ResetContent. CurPower and the subscription flag are left out of the record.
void UserEnv::SaveContent(UserEnvSave& save) const {
    save.NicknameCounter = _nicknameCounter;
    save.NewsId = NewsId;
    save.MaxPower = MaxPower;
    // Empty text is saved as no value, and LoadContent turns that back into empty text.
    save.MaxPowerHero = MaxPowerHero.empty() ? std::nullopt : std::optional(MaxPowerHero);
    save.PlayerName = PlayerName;
    save.PlayerAvatar = PlayerAvatar;
    save.TutorialFlags = TutorialFlags;
    save.ActiveTutorial = ActiveTutorial;
    save.LibraryCardSortingType = LibraryCardSortingType.empty() ? std::nullopt : std::optional(LibraryCardSortingType);
    save.HeroKind = HeroKind;
    save.HeroLevel = HeroLevel;
    save.NextEnergyRestore = _nextEnergyRestore;
    save.ForwardedTime = _forwardedTime;
    save.IsSettingsFbViewed = IsSettingsFbViewed;
    save.ForgeInfoViewedVersion = _forgeInfoViewedVersion;
    save.LibraryInfoViewedVersion = _libraryInfoViewedVersion;
    save.VipLevel = _vipLevel;
    save.GameSpeedType_v2 = GameSpeedType;

    save.ReceivedProfileItems = ReceivedProfileItems;
    save.PendingRewards = _pendingRewards;
    save.SentStagesList = SentStagesList;
    save.PurchasedHeroes = PurchasedHeroes;
    save.ShownSpellNotifications = _shownSpellNotifications;
    save.RateApp = RateApp;

    // The inner dictionaries need their own save form, so they are wrapped one difficulty at a
    // time before the whole is stored.
    OrderedMap<CombatDifficulty, MapStagesSave> stages;
    for (const auto& [difficulty, maps] : SentMapStages)
        stages[difficulty] = MapStagesSave(maps);
    save.SentMapStagesStats.emplace(stages);
    save.ProgressData.emplace(UserProgressDataSave::FromProgressData(ProgressData));

    save.Storage.emplace(Storage);
    save.Spells.emplace(SpellLevels);
    for (int preset = 0; preset < PresetsCount; ++preset)
        save.Deck(preset).emplace(_presets.at(preset));
    // Index 0 is the library and 1 the rating; LoadDecks lists the two in the same order, and they
    // must stay in step.
    save.LibraryCardsPresets.emplace(_presetIndexes[0]);
    save.RatingCardsPresets.emplace(_presetIndexes[1]);
    save.PassiveUpgradesCounter.emplace(_passiveUpgradesCounter);
    save.EnergyAdsViewsCounter = EnergyAdsViewsHelper().AdsViewsCounter;
    save.EnergyAdsViewsStartTime = EnergyAdsViewsHelper().AdsViewsStartTime;
}

// Assigns most fields directly, so the VIP level, for one, changes without its event. The order
// matters where one step checks what another has loaded, as with the progress and its cells.
void UserEnv::LoadContent(const UserEnvSave& save) {
    _nicknameCounter = save.NicknameCounter;
    NewsId = save.NewsId;
    MaxPower = save.MaxPower;
    MaxPowerHero = save.MaxPowerHero.value_or("");
    ReceivedProfileItems = save.ReceivedProfileItems.value_or(ProfileItems());
    // A record without a name or an avatar keeps the current one, which after a reset is the
    // default.
    if (save.PlayerName)
        PlayerName = *save.PlayerName;
    if (save.PlayerAvatar)
        PlayerAvatar = *save.PlayerAvatar;
    TutorialFlags = save.TutorialFlags;
    if (save.SentStagesList)
        SentStagesList = *save.SentStagesList;

    // Every difficulty keeps a dictionary, so that later lookups never miss one.
    for (auto& [difficulty, maps] : SentMapStages)
        maps.clear();
    if (save.SentMapStagesStats)
        for (const auto& [difficulty, maps] : save.SentMapStagesStats->Load())
            maps.Load(SentMapStages[difficulty]);

    ActiveTutorial = save.ActiveTutorial;
    LibraryCardSortingType = save.LibraryCardSortingType.value_or("");
    // A hero that is missing from the record or no longer in the tables is replaced by the first
    // hero in the list.
    HeroKind = save.HeroKind && Contains(Conf::HeroKindList, *save.HeroKind) ? *save.HeroKind : FirstHeroKind();
    HeroLevel = save.HeroLevel;
    LoadProgress(save);
    // Has to follow LoadProgress, as it edits the cells that were just loaded.
    ValidateCompletedLevels();
    // Unlike the optional parts, Storage and the spells are demanded with Require, and no default
    // stands in for them.
    Require(save.Storage, "The record's Storage").Load(Storage);
    LoadSpellLevels(save);
    LoadDecks(save);

    _nextEnergyRestore = save.NextEnergyRestore;
    EnergyAdsViewsHelper().AdsViewsCounter = save.EnergyAdsViewsCounter;
    EnergyAdsViewsHelper().AdsViewsStartTime = save.EnergyAdsViewsStartTime;
    PurchasedHeroes = save.PurchasedHeroes.value_or(std::vector<std::string>());
    _forwardedTime = save.ForwardedTime;
    RateApp = save.RateApp.value_or(RateAppData());
    IsSettingsFbViewed = save.IsSettingsFbViewed;
    _forgeInfoViewedVersion = save.ForgeInfoViewedVersion;
    _libraryInfoViewedVersion = save.LibraryInfoViewedVersion;
    GameSpeedType = save.GameSpeedType_v2;
    _pendingRewards = save.PendingRewards.value_or(std::vector<PendingRewardsData>());
    _vipLevel = save.VipLevel;
    LoadPassiveCounters(save);
    _shownSpellNotifications = save.ShownSpellNotifications.value_or(std::vector<std::string>());
}

// A record with no progress at all keeps the reset values without a report; one that lacks a
// single difficulty is reported.
void UserEnv::LoadProgress(const UserEnvSave& save) {
    if (!save.ProgressData)
        return;
    ProgressData = UserProgressDataSave::ToProgressData(*save.ProgressData);
    // A record that lacks a difficulty would leave it without progress: it starts afresh.
    for (CombatDifficulty difficulty : DifficultiesList)
        if (!ProgressData.contains(difficulty)) {
            Quorvane::ReportError("[UserEnv]", fmt::format("LoadContent: no progress for {}", difficulty));
            ProgressData[difficulty] = UserProgressData(difficulty);
        }
}

// Drops completed cells that the map's board no longer has. The cells are taken by reference, so
// the loaded progress itself is changed.
void UserEnv::ValidateCompletedLevels() {
    for (CombatDifficulty difficulty : DifficultiesList) {
        for (auto& [mapId, cells] : GetProgress(difficulty).m_CompletedCellsDict) {
            const VOBoardMap* board = Conf::GetBoardMap(mapId);
            // The cells of a map that the tables no longer have cannot be checked, and do no harm.
            if (!board)
                continue;
            // Goes backwards because erasing shifts the later cells down: with five cells, erasing
            // index 2 moves only 3 and 4, which are already checked.
            for (int i = SizeOf(cells) - 1; i >= 0; --i) {
                // A copy, since the report below still needs the position after the cell is
                // erased.
                const MapPos position = cells[static_cast<std::size_t>(i)];
                if (board->GetCell(position.X, position.Y))
                    continue;
                cells.erase(cells.begin() + i);
                Quorvane::ReportError("[UserEnv]",
                                      fmt::format("ValidateCompletedLevels: fixed invalid cell at {}/{}/{}", mapId,
                                                  position.X, position.Y));
            }
        }
    }
}

// Keys and Values are parallel lists, matched by index. Levels above what the tables allow are
// lowered, and all such changes go out together as one fact.
void UserEnv::LoadSpellLevels(const UserEnvSave& save) {
    const DictionarySave<std::string, int>& spells = Require(save.Spells, "The record's Spells");
    const std::vector<std::string>& keys = Require(spells.Keys, "Spells.Keys");
    FactArgs lowered;
    for (int i = 0; i < SizeOf(keys); ++i) {
        const std::string& kind = At(keys, i);
        int level = At(Require(spells.Values, "Spells.Values"), i);
        if (const VOCombatPlayerSpell* row = Conf::GetCombatPlayerSpell(kind, 1)) {
            // The highest level equals the number of upgrade costs for the card's rarity. With 10
            // costs, a saved 12 becomes 10 and is noted as "12->10" after the kind.
            const int max = SizeOf(References::GET_SPELL_UPGRADE_COST(row->Rarity));
            if (level > max) {
                lowered.emplace_back(fmt::format("i:{}", lowered.size()), fmt::format("{}:{}->{}", kind, level, max));
                level = max;
            }
        } else {
            // A spell without a table row has no known maximum: it is reported, yet its level is
            // kept as saved.
            Quorvane::ReportError("[UserEnv]", "FixMaxSpells: null spellData, key: " + kind);
        }
        SpellLevels[kind] = level;
    }
    if (!lowered.empty())
        PlayerLinks::Fact("UserEnv", "FixMaxSpells", lowered);
}

// Decks and preset indexes that the record lacks keep their reset values.
void UserEnv::LoadDecks(const UserEnvSave& save) {
    for (int preset = 0; preset < PresetsCount; ++preset) {
        const DeckSave& deck = save.Deck(preset);
        if (!deck || !deck->Keys)
            continue;
        for (const std::string& hero : *deck->Keys) {
            // The resize below only ever lengthens a deck: missing slots are added empty, and a
            // deck with more slots than the count keeps them all.
            DeckList slots = deck->ValueByKey(hero);
            // Every deck has all its slots, whatever an older or damaged record held.
            slots.resize(std::max<std::size_t>(slots.size(), References::LIBRARY_SLOTS_COUNT));
            _presets.at(preset)[hero] = std::move(slots);
        }
    }
    const std::array<const AmountsSave*, 2> indexes{&save.LibraryCardsPresets, &save.RatingCardsPresets};
    for (std::size_t type = 0; type < indexes.size(); ++type) {
        const AmountsSave& presets = *indexes[type];
        if (!presets || !presets->Keys)
            continue;
        // With four presets the index is held to 0 to 3, so a saved 7 becomes 3 and -1 becomes 0.
        for (const std::string& hero : *presets->Keys)
            _presetIndexes.at(type)[hero] = std::clamp(presets->ValueByKey(hero), 0, PresetsCount - 1);
    }
}

void UserEnv::LoadPassiveCounters(const UserEnvSave& save) {
    if (!save.PassiveUpgradesCounter)
        return;
    for (const auto& [heroClass, counter] : save.PassiveUpgradesCounter->Load()) {
        // An unexpected class is reported but still stored, so its counter goes back into the
        // record at the next save.
        if (!_passiveUpgradesCounter.contains(heroClass))
            Quorvane::ReportError("UserEnv.LoadContent", "PassiveUpgradesCounter for unexpected class: " + heroClass);
        _passiveUpgradesCounter[heroClass] = counter;
    }
}

// Stays silent until the save has loaded, so SetMapId can be called earlier without reaching the
// listeners.
void UserEnv::InvokeNormalDifficultyMapIdChanged(int mapId) const {
    if (SaveLoaded())
        NormalDifficultyMapIdChanged(mapId);
}

} // namespace vm
