#pragma once

#include "rules/config/activity_records.h"
#include "rules/config/board_contents.h"
#include "rules/config/bonuses.h"
#include "rules/config/enemies.h"
#include "rules/config/equipment.h"
#include "rules/config/player_records.h"
#include "rules/config/presentation.h"

#include <filesystem>

namespace vm {

/// Gives the text of a configuration file such as "combat/effects.csv", or nothing if there is no such file.
using ConfSource = std::function<std::optional<std::string>(const std::string& path)>;

/// The game's tables, with the lookups and the loot rolls over them. A lookup that returns a pointer gives null when
/// no row matches; one that returns a reference throws. Rows stay where they are until the next Init or Reset.
class Conf {
public:
    static constexpr const char* FolderPath = "Assets/GameData/conf";
    static constexpr std::array Difficulties{CombatDifficulty::Normal, CombatDifficulty::Hard,
                                             CombatDifficulty::Heroic};

    static Table<VOHero> HeroList;
    static Table<VOHeroSkin> HeroSkinsList;
    static Table<VOHeroRequirements> HeroRequirementsList;
    static Table<VOExp> ExpList;
    static Table<VOExp> MasteryExpList;
    static Table<VOHeroCard> HeroCards;
    static Table<VOHeroUpgrade> HeroUpgrades;
    static Table<VOHeroPassiveUpgrade> HeroPassiveUpgrades;
    static Table<VOBlessingBonus> BlessingBonuses;
    static Table<VOBuilding> BuildingList;
    static Table<VOPower> Power;
    static Table<VONewsItem> NewsItems;
    static Table<VOProfileItem> ProfileItems;
    static Table<VOProfileTask> ProfileTasks;
    static std::vector<std::string> HeroKindList;
    static std::vector<std::string> HeroClassList;

    static Table<VOEquipment> HelmetsList;
    static Table<VOEquipment> GlovesList;
    static Table<VOEquipment> WeaponsList;
    static Table<VOEquipment> ArmorsList;
    static Table<VOEquipment> BootsList;
    static Table<VOEquipment> AccessoryList;
    static Table<VOEquipment> SpecialItemsList;
    static Table<VOSet> SetsList;
    static Table<VOUpturn> UpturnsList;
    static Table<VOForging> ForgingList;

    static Table<VOCombatEffect> CombatEffects;
    static Table<VOCombatPlayerSpell> CombatPlayerSpells;
    static Table<VOCombatPlayerActiveSpell> CombatPlayerActiveSpells;
    static Table<VOCombatEnemySpell> CombatEnemySpells;
    static Table<VOCombatMastery> CombatMasteries;
    static Table<VOCombatSphere> CombatSpheres;
    static Table<VOCombatEnemy> CombatEnemies;
    static Table<VOEventableEnemy> CombatEventEnemies;
    static Table<VOClassBonus> ClassBonuses;
    static std::vector<std::string> CombatSpellsList;
    static OrderedMap<std::string, int> CombatSpellsMaxLevels;

    static Table<VOBoardSpellbox> BoardSpellboxes;
    static Table<VOBoardTrap> BoardTraps;
    static Table<VOBoardBuff> BoardBuffs;
    static Table<VOBoardChest> BoardChests;
    static Table<VOBoardPrizeChest> BoardPrizeChests;
    static std::vector<std::string> ValidBoardSpellboxes;
    static std::vector<std::string> ValidBoardTraps;
    static std::vector<std::string> ValidBoardBuffs;
    static std::vector<std::string> ValidBoardChests;
    static std::vector<std::string> ValidBoardPrizeChests;

    static Table<VOBoardMap> BoardMaps;
    static Table<VORegion> RegionsList;
    static OrderedMap<CombatDifficulty, Table<VOBoardMapBalance>> BalancesDict;
    static OrderedMap<CombatDifficulty, Table<VOMapRewards>> RewardsDict;
    static OrderedMap<CombatDifficulty, Table<VORegionRewards>> RegionRewardsDict;
    static int FinalLevelId;
    static int FinalRegionId;
    static Table<VOBonusMap> BonusMaps;
    static Table<VOBonusMapBalance> BonusMapBalances;
    static Table<VOBonusMapRewards> BonusMapRewards;
    static Table<VOBonusMapRewardScale> BonusMapRewardScaling;

    static Table<VOShopItem> ShopItems;
    static Table<VOShopLootBox> ShopLootBoxes;
    static Table<VOShopDailyOffer> ShopDailyOffers;
    static Table<VOSeasonPassItem> HeroSeasonPassItems;
    static Table<VODailyReward> DailyRewards;
    static Table<VODailyEventReward> DailyEventRewards;
    static Table<VODailyEvent> DailyEvents;
    static Table<VODailyQuest> DailyQuests;
    static Table<VODailyQuestReward> DailyQuestRewards;
    static Table<VODiceEvent> DiceEvents;
    static Table<VODiceBoardElement> DiceBoardElements;
    static Table<VODiceDailyQuest> DiceDailyQuests;
    static Table<VOSeasonPassItem> DiceSeasonPassItems;
    static Table<VODiceShopExchangeItem> DiceShopExchangeItems;
    static Table<VODiceShopOfferItem> DiceShopOfferItems;
    static Table<VORatingCompetitionBoss> RatingCompetitionBosses;
    static Table<VORatingCompetitionReward> RatingCompetitionRewards;
    static Table<VORatingCompetitionSeason> RatingCompetitionSeasons;
    static VORatingCompetitionReferences RatingCompetitionReferences;

    static SpellsConfig PlayerSpellsConfig;
    static SpellsConfig PlayerActiveSpellsConfig;
    static SpellsConfig EnemySpellsConfig;
    static vm::GameplayConfig GameplayConfig;
    static vm::CameraConstants CameraConstants;
    static vm::UISettings UISettings;

    static const std::vector<std::string> ValidNoKind;
    static const std::vector<std::string> ValidCardLevelUps;

    /// Loading has begun, so it is too late to choose other tables. It does not tell that loading succeeded.
    static inline bool IsInited = false;
    static std::string csvVariance;
    static std::string csvOverride;

    /// Loads and validates the shipped tables in place of what was loaded. The first fault ends it with a ConfError.
    static void Init(std::string variance = "a", std::string overrideName = {});
    static void Init(const ConfSource& source, std::string variance = "a", std::string overrideName = {});
    static ConfSource FolderSource(std::filesystem::path folder);
    static void Reset();
    static bool UseCSVOverride();
    /// Adds the A/B suffix to the path of a table that has variants.
    static std::string FixCsvPath(std::string_view path);

    // The checks that the loading runs between tables. Each throws a ConfError naming the file and the row at fault.
    static void ValidateBoardMapBalances(const Table<VOBoardMapBalance>& balances);
    static void ValidateBonusMapBalances(const Table<VOBonusMapBalance>& balances);
    static void ValidateRatingCompetitionBosses(const Table<VORatingCompetitionBoss>& bosses);
    static void ValidateBoardMaps(const Table<VOBoardMap>& boardMaps);
    static void ValidateBoardMaps(const Table<VOBonusMap>& boardMaps);
    static void ValidateBoardMap(const VOBoardMapBase& mapData);
    static void ValidateEquipmentEffects(const Table<VOEquipment>& equipments);
    static void ValidateEquipmentEffect(const VOEquipment& equipment,
                                        const std::optional<CombatEffectDesc>& specialEffectDesc,
                                        std::string_view debugStr);
    static void ValidateSetsEffects(const Table<VOSet>& sets);
    /// Only warns of a set that no item belongs to.
    static void ValidateSets();
    static void ValidatePlayerSpells(const Table<VOCombatPlayerSpell>& spells);
    static void ValidatePlayerSpells(const Table<VOCombatPlayerActiveSpell>& spells);
    static void ValidatePlayerSpells(const Table<VOCombatEnemySpell>& spells);
    static void ValidateCombatMasteries(const Table<VOCombatMastery>& masteries);
    static void ValidateCombatSpheres(const Table<VOCombatSphere>& spheres);
    static void ValidateCombatEnemies(const Table<VOCombatEnemy>& enemies);
    static void ValidateCombatEnemies(const Table<VOEventableEnemy>& enemies);
    static void ValidateBoardSpellboxes(const Table<VOBoardSpellbox>& spellboxes);
    static void ValidateClassBonuses(const Table<VOClassBonus>& bonuses);
    static void ValidateBoardTraps(const Table<VOBoardTrap>& traps);
    static void ValidateBoardBuffs(const Table<VOBoardBuff>& buffs);
    static void ValidateBoardChests(const Table<VOBoardChest>& chests);
    static void ValidateBoardPrizeChests(const Table<VOBoardPrizeChest>& chests);
    static void ValidateDailyRewards(const Table<VODailyReward>& dailyRewards);
    static void ValidateDailyEventRewards(const Table<VODailyEventReward>& dailyRewards);
    static void ValidateDailyEventsCorrespondingRewards(const Table<VODailyEvent>& dailyEvents,
                                                        const Table<VODailyEventReward>& dailyEventRewards);
    static void ValidateDailyEvents(const Table<VODailyEvent>& dailyEvents);
    static void ValidateBonusRewardsScaling(const Table<VOBonusMapRewardScale>& scaling);
    static void ValidateDiceEvents(const Table<VODiceEvent>& diceEvents);

    // Checks of the content that builds with assertions run after loading. They only log.
    static void Assert_CheckSpecialItems(const Table<VOEquipment>& specialItems);
    static void Assert_CheckSeasonPass(const Table<VOSeasonPassItem>& seasonPassItems, std::string_view typeStr);
    // Like the two above, these only warn, and only builds with assertions call them at load.
    /// A round that two of the rating fight's round lists share, where two offers would open at once.
    static void Assert_CheckRatingConfs();
    /// A profile item listed twice, or paid by two profile task steps.
    static void Assert_CheckProfileConfs();
    /// An enemy kind that both the enemy table and the event enemy table define.
    static void Assert_CheckEnemyDuplicates();
    /// A card level with a next level but no upgrade price for it.
    static void Assert_CheckPlayerSpells();

    static const VOBuilding* GetBuilding(std::string_view kind, int level);
    static const VOPower& GetPower(std::string_view kind);
    static const VONewsItem* GetLastNewsItemOrNull();

    /// The row of the highest level that is not above the one asked for.
    static const VOHero* GetHero(std::string_view kind, int level);
    static const std::string& GetHeroClass(std::string_view kind);
    static const VOHeroRequirements* GetHeroRequirements(std::string_view kind);
    static std::vector<const VOHeroSkin*> GetSkins(std::string_view kind, HeroSkinType type);
    static std::vector<const VOHeroSkin*> GetSkinsPack(std::string_view pack);
    static std::vector<const VOHeroUpgrade*> GetHeroUpgradesData(std::string_view kind);
    /// All that the hero has gained by that level.
    static std::vector<const HeroUpgrade*> GetHeroUpgrades(std::string_view kind, int level);
    static int GetHeroActiveAbilityRequiredLevel(std::string_view kind);
    static int GetHeroLevel(int exp);
    static int GetNextHeroLevelExp(int exp);
    static int GetPrevHeroLevelExp(int level);
    static const VOExp* GetMasteryExp(int level);

    static const Table<VOEquipment>& GetEquipmentTable(EquipmentType type);
    static const VOEquipment* GetEquipment(EquipmentType type, std::string_view kind, int level);
    /// The kinds of that rarity. For All, each call first draws a rarity.
    static std::vector<std::string> GetEquipmentList(EquipmentType type, TRarity rarity);
    static std::vector<std::string> GetEquipmentList(const Table<VOEquipment>& rows, TRarity rarity);
    static const VOSet& GetSet(std::string_view kind);
    static const VOUpturn* GetUpturn(TRarity rarity, int level);
    static const VOForging& GetForging(ForgingType type, TRarity rarity);

    static const VOBoardMap* GetBoardMap(int mapId);
    static const VOBonusMap* GetBonusMapData(int mapId);
    static const VOBonusMapRewardScale& GetBonusMapScaling(CombatDifficulty difficulty, int mapId);
    static const VORegion* GetRegion(int regionIndex);
    static int GetRegionIndexByMapIndex(int mapLevel);
    static const VORegionRewards* GetRegionRewards(int regionIndex, CombatDifficulty difficulty);
    static const VOMapRewards& GetRewards(CombatDifficulty difficulty, int mapId);
    static const VOBoardMapBalance& GetBalance(CombatDifficulty difficulty, int mapId);
    static const VOBoardTrap* GetBoardTrap(std::string_view kind);
    static const VOBoardBuff* GetBoardBuff(std::string_view kind);
    static const VOBoardChest* GetBoardChest(std::string_view kind);
    static const VOBoardPrizeChest* GetBoardPrizeChest(std::string_view kind);
    static const VOBoardSpellbox* GetBoardSpellbox(std::string_view kind);
    static const std::vector<std::string>& GetValidKindsForCellType(BoardCellType type);

    static const VOCombatEffect* GetCombatEffect(std::string_view kind);
    /// Only such effects may come from gear, hero levels and blessings.
    static bool IsPermanentEffect(std::string_view kind);
    static const VOCombatPlayerSpell* GetCombatPlayerSpell(std::string_view kind, int level);
    static const VOCombatPlayerActiveSpell* GetCombatPlayerActiveSpell(std::string_view kind, int level);
    static const VOCombatEnemySpell* GetCombatEnemySpell(std::string_view kind, TRarity rarity);
    /// Each as a cost of the kind, with its only level, 1, as the count: ready to be a roll's exclude list.
    static std::vector<VOCost> GetNonUpgradableCombatPlayerSpells();
    static const SpellConfig* GetPlayerSpellConfig(std::string_view kind) { return PlayerSpellsConfig.Find(kind); }
    static const SpellConfig* GetPlayerActiveSpellConfig(std::string_view kind) {
        return PlayerActiveSpellsConfig.Find(kind);
    }
    static const SpellConfig* GetEnemySpellConfig(std::string_view kind) { return EnemySpellsConfig.Find(kind); }
    static const VOCombatMastery* GetCombatMastery(std::string_view kind, TRarity rarity);
    static const VOCombatSphere* GetCombatSphere(std::string_view kind);
    static const VOClassBonus* GetClassBonus(std::string_view kind, int level);
    static const VOCombatEnemy* GetCombatEnemy(std::string_view kind);
    /// Picks the enemy for one slot of a fight. Without custom enemies it picks among all of CombatEnemies.
    static const VOCombatEnemy&
    GetCombatEnemyByTypePosition(const VOBoardMapBalance& balance, VOBoardEnemyType type, CombatUnitPosition position,
                                 const std::vector<std::string>& excludeList = {},
                                 const std::vector<const VOCombatEnemy*>& customCombatEnemies = {},
                                 bool isRatingMode = false);

    static std::vector<const VOShopDailyOffer*> GetShopDailyOffers(int slotNumber);
    static const std::vector<VOCost>& GetRatingCompetitionReward(int place);
    static const VODailyEvent* GetCurrentDailyEvent(DateTime now);
    static const VODailyEvent* GetNextDailyEvent(DateTime now);
    static const VODiceEvent* GetCurrentDiceEvent(DateTime now);
    /// Day indexes count from 0. Without an event these are the usual login rewards.
    static const VODailyReward& GetCurrentDailyReward(int index, const VODailyEvent* currentEvent);
    /// The week that holds the index, by day index.
    static std::map<int, const VODailyReward*> GetDefaultDailyRewards(int currentIndex);
    static std::map<int, const VODailyReward*> GetEventDailyRewards(const VODailyEvent& currentEvent);

    /// Rolls a reward such as "equip_random_rare" or "card_random" into items. With analyzeUser, cards come in several
    /// stacks and favour what the player has least of. If nothing can be drawn, onEmptyList gives the result.
    static std::vector<VOCost> GetRandomPrize(const VOCost& rcost, std::span<const VOCost> excludeList = {},
                                              const std::function<std::vector<VOCost>()>& onEmptyList = {},
                                              bool analyzeUser = false);
    static VOCost GetRandomEquipmentPrize(std::string_view category, std::span<const VOCost> excludeList = {});
    /// These three give nothing if every candidate is excluded.
    static std::vector<VOCost> GetRandomHeroCardPrize(const VOCost& rcost, std::span<const VOCost> excludeList = {},
                                                      bool analyzeUser = false);
    static std::vector<VOCost> GetRandomSpellCardPrize(const VOCost& rcost, TRarity rarity,
                                                       std::span<const VOCost> excludeList = {},
                                                       bool analyzeUser = false);
    static std::vector<VOCost> GetRandomCardPrize(const std::vector<std::string>& list, const VOCost& rcost,
                                                  bool removeItem, std::span<const VOCost> excludeList,
                                                  bool analyzeUser);
    /// Whether a hero card's drop requirement is met now. Set at start-up; a card without a requirement needs none.
    static inline std::function<bool(const VORequirement&)> CheckRequirement;
    /// The type is one of Equipment::EquipmentTypeList, or "".
    static TRarity GetEquipmentRandomRarityType(std::string_view str, std::string& type);
    static TRarity GetCardRandomRarity(std::string_view str);
    static BonusMapData CreateBonusMapData();
};

} // namespace vm
