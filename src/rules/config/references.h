#pragma once

#include "rules/config/cost.h"
#include "rules/config/effect_desc.h"
#include "rules/config/requirement.h"

#include <array>

namespace vm {

/// The price of one level of a spell card: cards of its own kind, magic dust and duranium.
struct SpellUpgradeCost {
    int shards = 0;
    int magicDust = 0;
    int duranium = 0;
};

/// One of the speeds at which a board can be played. Any one of its requirements opens it.
struct GameSpeedPreset {
    std::string Name;
    float TimeScale = 1;
    std::vector<VORequirement> Requirements;
};

/// The paths of the tables that are read in an A/B variant.
struct ABTestReference {
    static std::vector<std::string> CSV_LIST;
};

/// The numbers, prices, odds and gates that are built into the game instead of coming from its tables. Do not read the
/// ones that are not constexpr from another static's initialiser.
struct References {
    /// A spell box to open, or a mastery choice with "key: value" options.
    struct HeroPassiveValue {
        HeroPassiveType Type = HeroPassiveType::Unset;
        std::string Str;
    };

    // Chances are in percent and times in seconds, unless the name says otherwise.
    static constexpr int HERO_CARD_RANDOM_CONTRACTS_PROBABILITY = 8;

    /// Mastery experience for a kill.
    static constexpr int MASTERY_ENEMY = 20;

    /// The least time between two collections from a mine.
    static constexpr int GATHER_TIME_GARBAGES = 300;

    /// Speeding up a building costs this for each started minute, and nothing once FREE_BOOST_TIME is left.
    static constexpr int PRICE_BOOST_TIME = 2;
    static constexpr int FREE_BOOST_TIME = 60;

    static constexpr int NEW_PLAYER_MDUST = 300;
    static constexpr int NEW_PLAYER_CRYSTAL = 50;
    static constexpr int MAX_ENERGY = 15;
    static constexpr int REGEN_ENERGY_SECONDS = 600;
    static constexpr int BUY_ENERGY_COST = 30;
    static constexpr int TV_ENERGY_PRIZE = 5;

    static constexpr int MIN_REPLAYABLE_REGION_ID = 2;
    static constexpr int MASTERY_STACKING_MAX = 3;
    static constexpr int SPHERE_MAX = 3;
    static constexpr int ENEMY_SPELL_CHARGE_REQUIRED = 100;
    static constexpr int PLAYER_ACTIVE_SPELL_CHARGE_REQUIRED = 100;
    static constexpr int PLAYER_ACTIVE_SPELL_CHANGE_INCREASE = 20;
    static constexpr int MIN_MAP_LEVEL_TO_UNLOCK_EXIT_BUTTON = 2;
    static constexpr int MIN_MAP_LEVEL_TO_UNLOCK_UPDATE_LIST = 2;
    static constexpr int MAX_CARDS_IN_HAND = 3;
    static constexpr int LIBRARY_SLOTS_COUNT = 8;
    static constexpr int ENEMY_KILL_GOLD_PRIZE = 2;

    /// Whether each mastery step also opens a spell box.
    static constexpr bool MASTERY_CARD_REWARD = false;

    /// A fraction of the base stat for each fusion.
    static constexpr float FUSION_BONUS_PERCENT = 0.25f;
    static constexpr int FUSION_MAX = 9;
    static constexpr int REBOUND_EFFECT_DAMAGE_PERCENT = 50;
    static constexpr int PERSISTENCE_EFFECT_STACKS_CAP = 5;
    static constexpr int MECHANICS_PERCENT_CAP = 50;

    static constexpr int SHOP_ADS_BONUSES_INTERVAL_IN_MINUTES = 300;
    static constexpr int RESURRECTION_FOR_ADS_HEALTH_PERCENT = 20;
    static constexpr int RESURRECTION_FOR_PRICE_HEALTH_PERCENT = 100;
    static constexpr int RESURRECTION_FOR_VIP_HEALTH_PERCENT = 100;
    static constexpr int DAILY_BONUS_INTERVAL = 86400;
    static constexpr int OFFER_INTERVAL = 21600;

    /// Added to the player's map id to find the map that a bonus map is balanced like.
    static constexpr int BONUS_MAP_DIFFICULTY_NORMAL = -1;
    static constexpr int BONUS_MAP_DIFFICULTY_HARD = -3;
    static constexpr int BONUS_MAP_DIFFICULTY_HEROIC = -4;
    static constexpr int BONUS_MAP_INTERVAL = 18000;
    static constexpr int BONUS_MAP_DURATION = 36000;

    static constexpr int MIMIC_SPAWN_PRIZE_CHEST = 50;
    static constexpr int MIMIC_SPAWN_COMBAT = 6;
    static constexpr int MIMIC_EXP_MULTI = 3;
    static constexpr int MIMIC_GOLD_MULTI = 6;
    static constexpr int ELITE_SPAWN_COMBAT = 20;

    /// Fights on a map before elites may appear.
    static constexpr int ELITE_SPAWN_COMBAT_COUNT_REQ = 2;
    static constexpr int ELITE_EXP_MULTI = 3;
    static constexpr int ELITE_GOLD_MULTI = 3;
    static constexpr int TOTEM_SPAWN_COMBAT = 50;

    static constexpr int DAILY_QUEST_COUNT = 10;
    static constexpr int DICE_EVENT_BOARD_COIN_REWARD = 4;
    static constexpr int DICE_EVENT_BOARD_ROLLS_TARGET = 11;
    static constexpr int DICE_EVENT_CYCLE_BONUS = 5;
    static constexpr int DICE_EVENT_CYCLE_BONUS_MAX_CYCLE = 40;

    /// For hard enemies, and for common ones on the final cell.
    static constexpr float SURPRISE_ENEMY_HEALTH_MULTIPLIER = 1.1f;
    static constexpr float SURPRISE_ENEMY_DAMAGE_MULTIPLIER = 1.2f;
    static constexpr float FINAL_ENEMY_HEALTH_MULTIPLIER = 1.2f;
    static constexpr float FINAL_ENEMY_DAMAGE_MULTIPLIER = 1.3f;
    static constexpr float HolyStack_Dot_Factor = 0.5f;

    static constexpr int MaxEquipmentLevel = 30;
    static constexpr int MapBalance_MaxBaseDamage = 9999;
    static constexpr int MapBalance_MaxBaseHealth = 9999;
    static constexpr int MapBalance_MaxAddDamage = 9999;
    static constexpr int MapBalance_MaxAddHealth = 9999;

    /// Raise these to show the information badges again.
    static constexpr int LibraryInfoVersion = 2;
    static constexpr int ForgeInfoVersion = 1;
    static constexpr const char* HERO_CARD_RANDOM_KIND = "hero_card_random";
    static constexpr int HUB_BUTTON_MIN_COMPLETED_LEVEL = 3;

    static constexpr const char* AB_DEFAULT_CONF_NAME = "a";
    static constexpr const char* AB_DEFAULT_SPEED_NAME = "a";
    static constexpr int ENERGY_ADS_VIEWS_LIMIT = 5;
    static constexpr int ENERGY_ADS_VIEWS_DURATION = 10800;
    static constexpr int ENERGY_ADS_VIEWS_COOLDOWN = 10800;
    static constexpr int SPEEDUP_BUILDING_ADS_VIEWS_LIMIT = 3;
    static constexpr int SPEEDUP_BUILDING_ADS_BOOST_TIME = 3600;
    static constexpr int SELECT_CARDS_UPGRADE_MAX_COUNT = 2;

    static constexpr int RATE_APP_DIALOG_TIMER_HOURS = 12;
    static constexpr int RATE_APP_DIALOG_MAX_DISPLAYS = 3;
    static constexpr int RATE_APP_DIALOG_MIN_COMPLETED_LEVEL = 5;
    static constexpr int REGIONS_DIALOG_FAKE_REGIONS_COUNT = 3;

    static constexpr int BLEEDING_STACK_CAPACITY = 6;
    static constexpr int BLEEDING_STACK_DAMAGE_PERCENT_BASE = 35;
    static constexpr int BLEEDING_STACK_DAMAGE_PERCENT_HALF = 18;
    static constexpr int MAX_ENEMY_DUPLICATES = 2;
    static constexpr int MAX_TOTEM_DUPLICATES = 1;
    static constexpr int MAX_TOTEM_ALL = 1;
    static constexpr int CONTRACT_1_LEVEL_REQUIREMENT = 6;
    static constexpr int CONTRACT_2_LEVEL_REQUIREMENT = 7;
    static constexpr int EVENT_ELITE_SPAWN_COMBAT_NUMBER_REQ = 4;

    static constexpr int CLASS_PASSIVE_UPGRADES_MIN_USER_LEVEL = 1;
    static constexpr int CLASS_PASSIVE_UPGRADES_PER_USER_LEVEL = 3;
    static constexpr int CLASS_PASSIVE_UPGRADES_BONUS_FOR_ALL_EVERY_N_CELL = 6;
    static constexpr float PASSIVE_ABILITY_PALADIN_SHIELD_POWER = 0.5f;
    static constexpr float PASSIVE_ABILITY_PALADIN_ENDURANCE_SHIELD_POWER = 0.5f;
    static constexpr int PASSIVE_ABILITY_MAGE_OD_OVERCHARGE = 3;
    static constexpr float HOLY_DAMAGE_MAGICK_SCALE = 0.23f;

    static constexpr int SUBSCRIPTION_1_ENERGY_LIMIT_DELTA = 15;
    static constexpr int SUBSCRIPTION_1_MINE_SPEED_PERCENT = 50;
    static constexpr int MINIMAL_LEVEL_FOR_DIFFICULTIES = 4;

    static constexpr int BUY_DICE_LIMIT = 10;
    static constexpr int DiceEventSeasonPass_CompleteCell_ReqPoints = 80;
    static constexpr int DiceEventSeasonPass_CompleteChest_ReqPoints = 200;
    static constexpr const char* season_pass_track_2_diceEvent_realPriceStub = "$12.99";
    static constexpr const char* season_pass_track_3_diceEvent_realPriceStub = "$29.99";
    static constexpr const char* season_pass_track_2_hero_realPriceStub = "$7.99";

    /// An option in the text of a HeroPassiveValue.
    static constexpr const char* req_rarities = "req_rarities";

    /// Settings of the build, empty unless it has pages of its own for them.
    static const std::string& PRIVACY_POLICY_URL();
    static const std::string& TERMS_OF_SERVICE_URL();
    static const std::string& APP_URL_ANDROID();
    static const std::string& APP_URL_IOS() { return APP_URL_ANDROID(); }
    static const std::string& SUPPORT_EMAIL();

    static const VORequirement BuyHeroButtonReq;
    static const VORequirement LibraryInfoButtonReq;
    static const VORequirement ForgeInfoButtonReq;
    static const VORequirement LIBRARY_SLOT1_REQ;
    static const VORequirement LIBRARY_SLOT2_REQ;
    static const VORequirement LIBRARY_SLOT3_REQ;
    static const VORequirement LIBRARY_SLOT4_REQ;
    static const VORequirement LIBRARY_SLOT5_REQ;
    static const VORequirement LIBRARY_SLOT6_REQ;
    static const VORequirement LIBRARY_SLOT7_REQ;
    static const VORequirement LIBRARY_SLOT8_REQ;
    static const VORequirement SHOP_LOCK_REQUIREMENT;
    static const VORequirement BLESSING_LOCK_REQUIREMENT;
    static const VORequirement AUTO_END_TURN_REQUIREMENT;
    static const VORequirement OFFERS_LOCK_REQUIREMENT;
    static const VORequirement FORGE_BTN_REQUIREMENT;
    static const VORequirement LIBRARY_BTN_REQUIREMENT;
    static const VORequirement CAMP_BTN_REQUIREMENT;
    static const VORequirement NEWS_AUTOSHOW_REQUIREMENT;
    static const VORequirement MIMIC_REQUIREMENT;
    static const VORequirement ELITE_REQUIREMENT;
    static const VORequirement DIFFICULTY_HARD_REQUIREMENT;
    static const VORequirement DIFFICULTY_HEROIC_REQUIREMENT;
    static const VORequirement EnableHeroSeasonPassRequirement;

    static const VOCost HERO_CARD_RANDOM_CONTRACTS;
    static const VOCost BLESSING_ACTIVATION_PRICE;
    static const VOCost SHOP_SPELL_COST_COMMON;
    static const VOCost SHOP_SPELL_COST_RARE;
    static const VOCost SHOP_SPELL_COST_EPIC;
    static const VOCost SHOP_SPELL_COST_LEGEND;
    static const VOCost SHOP_SPELL_GENERATION_PRICE;
    static const VOCost SHOP_SPHERE_GENERATION_PRICE;
    static const VOCost SHOP_SPELL_ADS_REWARD;
    static const VOCost SHOP_SPHERE_ADS_REWARD;
    static const VOCost COMBAT_REMOVE_CARD_PRICE;
    static const VOCost MASTERIES_GENERATION_PRICE;
    static const VOCost SELECT_SPELL_GENERATION_PRICE;
    static const VOCost SHOP_DAILY_OFFERS_GENERATION_PRICE;
    static const VOCost SELECT_CARDS_UPGRADE_ADS_REWARD;
    static const VOCost RESURRECTION_PRICE;
    static const VOCost SUBSCRIPTION_1_LEVEL_START_BONUS;
    static const VOCost BUY_DICE_PRICE;

    /// One slot for each gate that is met.
    static const std::vector<VORequirement> BONUS_MAP_REQUIREMENT;
    /// Time scales for X1, X1_5 and X2.
    static const OrderedMap<std::string, std::array<float, 3>> AB_SPEEDS_DICT;
    static const OrderedMap<SocialNetworkType, std::string> SOCIAL_URL_DICT;
    /// Weights from Common to Legend.
    static const std::vector<int> CARD_RARITY_PROPS;
    static const std::vector<int> MASTERY_RARITY_PROPS;
    static const std::vector<int> CARD_CHEST_RARITY_PROPS;
    static const std::vector<int> EQUIP_CHEST_RARITY_PROPS;
    static const std::vector<TRarity> CHEST_RARITIES;
    static const std::vector<TRarity> RANDOM_CARDS_START_RARYTY;
    static const OrderedMap<TRarity, std::string> CARD_RANDOM_TO_RARITY;
    /// In the run's gold.
    static const OrderedMap<TRarity, int> SELECT_CARDS_UPGRADE_COST;
    /// What a secret cell turns into: three parallel lists of type, data and weight.
    static const std::vector<BoardCellType> SURPRISE_CHANCE_TYPES;
    static const std::vector<std::string> SURPRISE_CHANCE_KINDS;
    static const std::vector<int> SURPRISE_CHANCE_PROPS;
    static const std::vector<std::string> VALID_COMBAT_CHEST_CONTENT;
    /// By hero kind: the card of each deck slot that the player left empty.
    static const OrderedMap<std::string, std::vector<std::string>> STARTING_DECK;
    /// By hero kind: the word that names the picture of an empty special slot.
    static const OrderedMap<std::string, std::string> HEROES_DICT;
    /// By hero kind: what its passive ability gives at the start of a run.
    static const OrderedMap<std::string, std::vector<HeroPassiveValue>> HeroPassiveDict;
    /// By upgrade counter, from 1: hero tokens and magic dust.
    static const OrderedMap<int, std::pair<int, int>> CLASS_PASSIVE_UPGRADES_COST;
    static const OrderedMap<std::string, int> SUBSCRIPTION_1_LEVEL_PERCENTS;
    static const std::vector<VOCost> SUBSCRIPTION_1_DAILY_REWARDS;
    /// How many of a day's rewards have each rarity; they add up to DAILY_QUEST_COUNT.
    static const OrderedMap<TRarity, int> DAILY_QUEST_REWARD_RARITIES;
    static const std::vector<VOCost> DAILY_QUEST_COMPLETE_REWARD;
    static const std::vector<std::string> DAILY_QUEST_IGNITE_EFFECTS_LIST;
    static const std::vector<std::string> DAILY_QUEST_POISON_EFFECTS_LIST;
    static const std::vector<std::string> DAILY_QUEST_FREEZE_EFFECTS_LIST;
    static const std::vector<std::string> DAILY_QUEST_STUN_EFFECTS_LIST;
    /// Entry i is the price of raising a card from level i.
    static const std::vector<SpellUpgradeCost> SPELL_UPGRADE_COST_COMMON;
    static const std::vector<SpellUpgradeCost> SPELL_UPGRADE_COST_RARE;
    static const std::vector<SpellUpgradeCost> SPELL_UPGRADE_COST_EPIC;
    static const std::vector<SpellUpgradeCost> SPELL_UPGRADE_COST_LEGEND;

    /// The only table that changes: ApplySpeedSet fills in its time scales at start-up.
    static OrderedMap<GameSpeedType, GameSpeedPreset> GAME_SPEED_DICT;
    /// An unknown name gives the default set.
    static void ApplySpeedSet(std::string_view name);

    /// Throws for a rarity that no card has.
    static const std::vector<SpellUpgradeCost>& GET_SPELL_UPGRADE_COST(TRarity rarity);
    static std::string GET_HERO_CARD_RANDOM_HINT_KEY(bool chance);
    static CombatEffectDesc PASSIVE_ABILITY_KNIGHT_HOLY_EFFECT_DESC_1() { return {"luck_buff", {15}}; }
    static CombatEffectDesc PASSIVE_ABILITY_KNIGHT_HOLY_EFFECT_DESC_2() { return {"defence_buff", {10}}; }
    static CombatEffectDesc PASSIVE_ABILITY_MAGE_FIRE_EFFECT_DESC() { return {"magick_buff", {15}}; }
    static CombatEffectDesc PASSIVE_ABILITY_PALADIN_ENDURANCE_EFFECT_DESC() { return {"health_buff", {15}}; }
};

} // namespace vm
