#pragma once

#include "base/date_time.h"
#include "rules/model/map_progress.h"
#include "rules/model/user_records.h"
#include "rules/save/base_storage.h"

#include <array>
#include <functional>
#include <memory>

namespace vm {

class EntityAdsViewsHelper;
class Equipment;
class Hero;
struct Deps_UpdateHeroesPassives;
struct HeroSave;
struct UserEnvSave;
struct VONewsItem;
struct VOShopItem;

/// A fused or forged item, and what the upgrades of the items that went into it gave back.
struct CraftedEquipment {
    std::shared_ptr<Equipment> item;
    std::vector<VOCost> refunds;
};

/// The player's core state. Its operations are spread over the user_env*.cpp files by the topics below.
class UserEnv : public BaseStorage<UserEnvSave>, public IMapProgressContainer {
public:
    using Costs = std::vector<VOCost>;
    using Amounts = OrderedMap<std::string, int>;
    /// Each hero's eight slots; an empty one holds nothing.
    using Preset = OrderedMap<std::string, std::vector<std::optional<std::string>>>;
    using StorageType = std::optional<PendingRewardsStorageType>;
    using ProfileItems = std::vector<ProfileItemData>;

    static constexpr std::array DifficultiesList{CombatDifficulty::Normal, CombatDifficulty::Hard,
                                                 CombatDifficulty::Heroic};
    /// The kinds whose gains the castle's storage caps.
    static constexpr std::array<std::string_view, 1> LIMITED_RESOURCES{"mdust"};
    /// The highest rarity that each deck slot takes.
    static constexpr std::array SlotRarities{TRarity::Common, TRarity::Rare, TRarity::Epic, TRarity::Legend,
                                             TRarity::Common, TRarity::Rare, TRarity::Rare, TRarity::Epic};
    static constexpr const char* avatar_ = "avatar_";
    static constexpr const char* frame_ = "frame_";
    static constexpr const char* banner_ = "banner_";
    static constexpr const char* ribbon_ = "ribbon_";
    static constexpr const char* status_ = "status_";
    static constexpr std::array<std::string_view, 5> ProfileItemPrefixes{avatar_, frame_, banner_, ribbon_, status_};
    static constexpr const char* DefaultNickname = "Player";
    static constexpr const char* kTestRegenEnergySeconds = "User.TestRegenEnergySeconds";
    static constexpr const char* class_passive_upgrade_err_required_user_level =
        "hero_passive_upgrade_err_required_user_level";
    static constexpr std::string_view VipIdPrefix = "sh_vip_";
    static constexpr int PresetsCount = 4;
    static constexpr int MaxDefaultItems = 1;
    static constexpr int MaxStatusItems = 4;

    UserEnv();
    ~UserEnv() override;

    std::string_view fileName() const override { return "userSave"; }
    int saveVersion() const override { return 7; }
    void ResetContent() override;
    void SaveContent(UserEnvSave& save) const override;
    void LoadContent(const UserEnvSave& save) override;
    void MigrateSave(UserEnvSave& save) override;
    void MigrateFromBarracksEnv1(const std::vector<HeroSave>& saveHeroes);

    // Resources. During a bonus run most kinds live in that map's own store. Spending stops at 0: check first.
    int GetCost(std::string_view kind) const;
    bool CheckCost(std::string_view kind, int value) const { return GetCost(kind) >= value; }
    bool CheckCost(const VOCost& cost) const { return CheckCost(cost.Kind, cost.Count()); }
    bool CheckCost(const Costs& costs) const;
    void SetCost(std::string_view kind, int value);
    /// Returns the new amount.
    int ChangeCost(std::string_view kind, int value, bool isDec = false, bool applyLimit = true);
    int ChangeCost(const VOCost& cost, bool isDec = false, int mod = 1);
    void ChangeCost(Costs list, bool isDec = false, int mod = 1);
    /// Rewards ignore the storage cap. For skins and profile items use GameRules::AddRewards.
    int AddRewards(const VOCost& reward);
    void AddRewards(Costs rewards);
    /// How much more the castle can store.
    int CheckCostBeforeLimit(std::string_view kind) const;
    /// Calls the handler with the new amount whenever SetCost changes the kind, while the connection lasts.
    [[nodiscard]] Connection ChangeListener(const std::string& kind, std::function<void(int)> handler);

    // Map progress.
    UserProgressData& GetProgress(CombatDifficulty difficulty) { return ProgressData.at(difficulty); }
    const UserProgressData& GetProgress(CombatDifficulty difficulty) const { return ProgressData.at(difficulty); }
    int GetMapId(CombatDifficulty difficulty) const { return GetProgress(difficulty).MapId(); }
    int NormalDifficultyMapId() const { return GetMapId(CombatDifficulty::Normal); }
    void InvokeNormalDifficultyMapIdChanged(int mapId) const;
    void ResetCurrentDifficulty();
    bool CheckDifficultyRequirement(CombatDifficulty difficulty) const;
    /// The difficulty and map that best stand for the player's strength.
    std::pair<CombatDifficulty, int> GetBonusMapDifficultyData() const;
    bool CompleteLevel(int mapId, CombatDifficulty difficulty) override;
    bool IsCellRewardTaken(int mapId, CombatDifficulty difficulty, const VOBoardCell& cell) const override;
    bool TryCompleteCell(const VOBoardMap& map, CombatDifficulty difficulty, int posX, int posY) override;
    void SetLevelCompletion(int mapId, CombatDifficulty difficulty);
    std::optional<double> GetLevelCompletionTime(int mapId, CombatDifficulty difficulty) const;
    void ClearCompletedLevel(int mapId, CombatDifficulty difficulty);
    bool IsLevelFullyCompleted(int mapId, CombatDifficulty difficulty) const;
    LevelRewardChestState GetLevelChestState(int mapId, CombatDifficulty difficulty) const;
    Costs TakeLevelChestReward(int mapId, CombatDifficulty difficulty);
    bool HasAvailableRegionChests(CombatDifficulty difficulty) const;
    LevelRewardChestState GetRegionChestState(int regionId, CombatDifficulty difficulty) const;
    Costs TakeRegionChestReward(int regionId, CombatDifficulty difficulty);
    LevelRewardData GetAvailableCellRewards(CombatDifficulty difficulty, int mapId) const;
    /// A difficulty has one token, whichever map it lies on.
    DeathToken GetDeathToken(int mapId, CombatDifficulty difficulty) const override;
    void SetDeathToken(int mapId, CombatDifficulty difficulty, int posX, int posY) override;
    bool CheckDeathToken(int mapId, CombatDifficulty difficulty, int posX, int posY) const override;
    bool CheckDeathTokenIsFinalCell(const VOBoardMap& map, CombatDifficulty difficulty) const override;
    void ClearDeathToken(int mapId, CombatDifficulty difficulty) override;

    // Energy, VIP and time.
    int MAX_ENERGY() const;
    static int REGEN_ENERGY_SECONDS();
    static std::optional<int> TestRegenEnergySeconds();
    static void SetTestRegenEnergySeconds(std::optional<int> seconds);
    /// When the next point is due; 0 while energy is full.
    double NextEnergyRestore() const { return _nextEnergyRestore; }
    /// Grants the points that are due and returns the energy.
    int TryProcessEnergy();
    /// For the once-a-second tick.
    void TryProcessEnergy(double time);
    /// Spends or adds energy; the refill clock starts when it falls below the cap and stops when it reaches it.
    void ChangeEnergy(int value, bool isDec = false);
    /// Sets the energy to that amount, with the refill clock kept as ChangeEnergy keeps it.
    void SetEnergy(int amount);
    void SetBonusesSubscriptionActive(bool value);
    /// Limits the rewarded adverts that refill energy; made on first use and saved with the player.
    EntityAdsViewsHelper& EnergyAdsViewsHelper() const;
    int VipLevel() const { return _vipLevel; }
    static bool IsValidVipLevel(int value);
    bool HasVip(std::optional<int> customVipLevel = {}) const;
    /// Empty unless the player has that level.
    std::string GetVipId(std::optional<int> customVipLevel = {}) const;
    static std::string GetVipIdFormat(int vipLevel);
    static bool IsVipId(std::string_view id) { return id.starts_with(VipIdPrefix); }
    static int GetVipLevel(std::string_view id);
    /// Raises the level by one. The result puts the level's one-time rewards aside for the player to take.
    [[nodiscard]] std::function<void(const Costs&)> BuyVip(int value, bool invokeEvent, const VOShopItem& shopItem);
    void InvokeVipLevelChanged() const { VipLevelChanged(_vipLevel); }
    /// Credits the bonus on the card shards in the list, and adds it to the list.
    void TryApplyVipBonusToCardShards(Costs& appliedRewardList);
    double ServerTime(bool forwarded = true) const;
    double ForwardedTime() const { return _forwardedTime; }
    void ResetForwardedTime() { _forwardedTime = 0; }
    /// Moves the game's clock on, as a developer tool; the rating keeps the server's.
    void ForwardTime(double seconds) { _forwardedTime += seconds; }
    /// In UTC; -1 gives the start of that day.
    static double NextMidnightTime(double currentTime, int deltaDays = 0);
    static std::string GetDebugTimeStr(double value);

    // Level, heroes and equipment.
    void SetHeroKind(std::string heroKind, bool fireEvent = false);
    bool BuyHero(const std::string& kind, const VOCost& cost);
    void AddHeroForCurrency(const std::string& kind);
    bool CheckPaidHero(std::string_view kind) const { return Contains(PurchasedHeroes, kind); }
    /// Brings the level into line with the experience.
    LevelChange CheckLevelChanges();
    void SyncHeroesData() const;
    static float GetHeroProgress(int heroLevel, int exp);
    float GetHeroProgress() const { return GetHeroProgress(HeroLevel, GetCurrentExp()); }
    int GetCurrentExp() const { return GetCost("exp"); }
    /// How much experience the level spans, and the total at which it starts.
    static std::pair<int, int> GetRequiredExp(int heroLevel);
    std::pair<int, int> GetRequiredExp() const { return GetRequiredExp(HeroLevel); }
    void PayEquipmentUpgrade(int index, bool toMax = false);
    /// Refunds the upgrades and returns what they cost.
    Costs DowngradeEquipment(Equipment& item, bool toPrevLevel = false);
    Costs DowngradeEquipment(int index, bool toPrevLevel = false);
    CraftedEquipment FuseEquipment(const std::vector<int>& indexes);
    std::shared_ptr<Equipment> ForgeEquipment(ForgingType type, EquipmentType equipmentType, TRarity rarity);
    /// Eight alike of one rarity become one of the next; the upgrades of the eight are refunded.
    CraftedEquipment ForgeEquipment(const std::vector<int>& indexes, bool keepType);
    /// Rolls a prize into concrete rewards without crediting them.
    static Costs UnpackPrize(const Costs& prize, const Costs& randomPrize, bool analyzeUser = false);

    // Decks and cards.
    static bool IsOkRarity(TRarity slotRarity, TRarity cardRarity) { return slotRarity >= cardRarity; }
    const Preset& GetSelectedSpellsByPreset(int presetIndex) const;
    int GetPresetIndex(CardsPresetType presetType, std::string_view hero) const;
    void SetPresetIndex(CardsPresetType presetType, const std::string& hero, int index);
    std::vector<DeckSpell> GetSelectedSpellsOrDefault(std::string_view hero,
                                                      CardsPresetType presetType = CardsPresetType::Library,
                                                      std::optional<int> overridePresetIndex = {}) const;
    int GetSelectedSpellIndex(std::string_view hero, std::string_view spell) const;
    /// How many cards of the deck cost no action points.
    int GetFreeCardsCount(std::string_view hero) const;
    std::string GetSelectedSpell(std::string_view hero, int slotIndex,
                                 CardsPresetType presetType = CardsPresetType::Library) const;
    void SelectSpell(std::string_view heroKind, int slotIndex, std::string spellKind);
    void UpgradeSpell(std::string spell);
    /// Whether the card has a next level and the player the shards for it.
    bool IsShowUpgradeIcon(std::string_view spell) const;
    /// Takes the kinds of the cards on show.
    void SpellNotificationWasSeen(const std::vector<std::string>& spells);
    const std::vector<std::string>& ShownSpellNotifications() const { return _shownSpellNotifications; }
    int LibraryInfoViewedVersion() const { return _libraryInfoViewedVersion; }
    int ForgeInfoViewedVersion() const { return _forgeInfoViewedVersion; }
    void ChangeLibraryInfoViewedVersion(int value);
    void ChangeForgeInfoViewedVersion(int value);

    // Class passives, bought step by step.
    const Amounts& PassiveUpgradesCounter() const { return _passiveUpgradesCounter; }
    /// Empty beyond the last step.
    static Costs GetClassPassiveUpgradesCost(int puCounter);
    int GetPassiveUpgradeLevel(std::string_view heroClass) const { return _passiveUpgradesCounter.at(heroClass); }
    PassiveUpgradeCheck CanClassPassiveUpgrade(std::string_view heroClass) const;
    void PerformClassPassiveUpgrade(std::string heroClass);
    int GetClassPassiveUpgradeAvailableCells() const;
    static int GetClassPassiveUpgradeRequiredUserLevel(int passiveUpgradesCounter);
    static bool IsClassPassiveEffectForAll(int passiveUpgradesCounter) { return passiveUpgradesCounter % 6 == 0; }
    Deps_UpdateHeroesPassives CreateDeps() const;
    void UpdateHeroesPassiveEffects() const;
    /// Fills the passive controller of the one hero given, else of all in `deps`.
    static void UpdateHeroesPassiveEffects(const Deps_UpdateHeroesPassives& deps, Hero* customHero = nullptr);
    void CheckAndSendReportOnPassiveUpgradesDesync();

    // Parcels that wait to be taken.
    const std::vector<PendingRewardsData>& PendingRewardsList() const { return _pendingRewards; }
    /// The oldest match, or null; valid until the list changes.
    const PendingRewardsData* GetPendingRewards(std::string_view id, StorageType storageType = {}) const;
    bool HasPendingRewards(std::string_view id, StorageType storageType = {}) const;
    void AddPendingRewards(std::string id, Costs rewards, bool fireEvent, StorageType storageType = {},
                           std::string_view debugStr = {}, bool createNew = false, std::string message = {},
                           std::string data = {});
    void FireAddPendingRewards(std::string_view id, StorageType storageType = {}, std::string_view debugStr = {}) const;
    /// Credits the parcel and returns its rewards; nothing if there is no such parcel.
    std::optional<Costs> TakePendingRewards(std::string_view id, StorageType storageType = {});

    // Profile, news and statistics.
    static bool IsProfileItem(std::string_view kind);
    static ProfileItemType GetProfileItemType(std::string_view kind);
    static std::string GetProfileItemCommonName(std::string_view kind, bool translate = false);
    bool HasReceivedProfileItem(std::string_view kind) const;
    /// Null if the item was not received.
    const ProfileItemData* GetReceivedProfileItemOrNull(std::string_view kind) const;
    /// Whether the item is received, and whether it is selected.
    static std::pair<bool, bool> CalcProfileItemState(const ProfileItems& received, const ProfileItems& selected,
                                                      std::string_view kind);
    static void UnselectProfileItem(ProfileItems& selected, std::string kind);
    static void SelectProfileItem(const ProfileItems& received, ProfileItems& selected, std::string kind);
    bool ReceiveProfileItem(const std::string& kind);
    void ViewNews(int newsId);
    const VONewsItem* GetNewNewsItemOrNull() const;
    bool HasNewNewsItem() const { return GetNewNewsItemOrNull() != nullptr; }
    int NicknameCounter() const { return _nicknameCounter; }
    void ChangeNicknameCounter(const std::string& oldNickname, const std::string& newNickname, bool invokeEvent);
    void InvokeAvatarChanged() const { AvatarChanged(); }
    bool IsMaxRateAppDialogDisplays() const { return RateApp.DisplaysCount > 2; }
    void ResetRateApp() { RateApp = {}; }
    void TrySendStatisticsStageFlag(StatisticsStage flag, bool save = true);
    void TrySendStatisticsMapFlag(int map, CombatDifficulty difficulty, StatisticsMapStage flag);

    std::string PlayerName;
    std::string PlayerAvatar;
    int NewsId = 0;
    /// Change these two through GameRules, which also switches the overlay.
    TutorialFlag TutorialFlags = TutorialFlag::None;
    TutorialFlag ActiveTutorial = TutorialFlag::None;
    std::vector<StatisticsStage> SentStagesList;
    OrderedMap<CombatDifficulty, OrderedMap<int, StatisticsMapStage>> SentMapStages;
    /// Empty for the default.
    std::string LibraryCardSortingType;
    std::string HeroKind;
    /// The player's level, which all heroes share.
    int HeroLevel = 1;
    /// The one chosen on the region map; not saved.
    CombatDifficulty CurrentDifficulty = CombatDifficulty::Normal;
    bool IsSettingsFbViewed = false;
    vm::GameSpeedType GameSpeedType = vm::GameSpeedType::X1;
    OrderedMap<CombatDifficulty, UserProgressData> ProgressData;
    Amounts Storage;
    Amounts SpellLevels;
    std::vector<std::string> PurchasedHeroes;
    int CurPower = 0;
    int MaxPower = 0;
    std::string MaxPowerHero;
    RateAppData RateApp;
    ProfileItems ReceivedProfileItems;

    /// The kind, the old amount and the new one.
    Event<const std::string&, int, int> CostChanged;
    Event<int> NormalDifficultyMapIdChanged;
    Event<int> VipLevelChanged;
    Event<const std::string&> HeroKindChanged;
    Event<int> HeroLevelUp;
    Event<const std::string&> SpellUpgraded;
    Event<> ShownSpellNotificationsUpdated;
    Event<int> LibraryInfoVersionChanged;
    Event<int> ForgeInfoVersionChanged;
    Event<const std::string&> ClassPassiveUpgraded;
    Event<> PendingRewardsChanged;
    Event<> NewsIdChanged;
    Event<> NicknameChanged;
    Event<> AvatarChanged;

private:
    int StoreCost(std::string_view kind, int old, int value);
    /// Runs the refill clock while energy is below its cap, and stops it at the cap.
    void KeepEnergyClock();
    void ResetDecks();
    void ResetPassiveCounters();
    void LoadProgress(const UserEnvSave& save);
    void ValidateCompletedLevels();
    void FinalizeMigrationVersion1();
    void LoadSpellLevels(const UserEnvSave& save);
    void LoadDecks(const UserEnvSave& save);
    void LoadPassiveCounters(const UserEnvSave& save);
    bool IsCellCompleted(int mapId, CombatDifficulty difficulty, MapPos position) const;
    bool IsOkSlotAndSpellRarities(int slotIndex, std::string_view spellKind) const;

    int _nicknameCounter = 0;
    int _libraryInfoViewedVersion = 0;
    int _forgeInfoViewedVersion = 0;
    std::vector<std::string> _shownSpellNotifications;
    std::array<Preset, PresetsCount> _presets;
    /// For each CardsPresetType, the preset that each hero uses.
    std::array<Amounts, 2> _presetIndexes;
    Amounts _passiveUpgradesCounter;
    bool _isBonusesSubscriptionActive = false;
    double _nextEnergyRestore = 0;
    mutable std::shared_ptr<EntityAdsViewsHelper> _energyAdsViewsHelper;
    int _vipLevel = 0;
    double _forwardedTime = 0;
    std::vector<PendingRewardsData> _pendingRewards;
    OrderedMap<std::string, Event<int>> _eventHash;
    /// Finishes the oldest migration once the barracks have loaded.
    Connection _finishMigration;
    /// Energy comes due whether or not a screen looks at it.
    Connection _energyTick;
};

} // namespace vm
