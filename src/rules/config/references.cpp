/*
 * Holds the fixed numbers and tables of the game's rules: what unlocks a feature, what things
 * cost, how likely outcomes are and what each hero starts with. Nearly everything is a constant
 * built at program start, so initialisers of globals in other source files must not rely on it
 * being ready. Some tables belong together by position or by key and have to be edited together.
 * GAME_SPEED_DICT is the exception that changes at run time: ApplySpeedSet writes its time scales.
 * The functions at the end pick a price table, build a text key or pass on values from the kit
 * settings.
 */
#include "rules/config/references.h"

#include "kit/settings.h"

namespace vm {
namespace {

// Numbers the prices 1, 2, 3 and so on in the order they are listed. The size is taken before the
// new entry is in, hence the + 1 that gives the first one the key 1.
OrderedMap<int, std::pair<int, int>> NumberFromOne(std::initializer_list<std::pair<int, int>> prices) {
    OrderedMap<int, std::pair<int, int>> numbered;
    for (const auto& price : prices)
        numbered.Add(SizeOf(numbered) + 1, price);
    return numbered;
}

} // namespace

// Starts empty and, unlike the requirements and prices below, is not const.
std::vector<std::string> ABTestReference::CSV_LIST;

// These requirements are built once, and each name has its own object even where the level is the
// same. Moving one feature to another level therefore leaves the others where they are.
const VORequirement References::BuyHeroButtonReq = VORequirement::CreateLevelRequirement(6);
const VORequirement References::LibraryInfoButtonReq = VORequirement::CreateLevelRequirement(6);
const VORequirement References::ForgeInfoButtonReq = VORequirement::CreateLevelRequirement(6);
const VORequirement References::LIBRARY_SLOT1_REQ = VORequirement::CreateBuildingRequirement("bl_library", 1);
const VORequirement References::LIBRARY_SLOT2_REQ = VORequirement::CreateBuildingRequirement("bl_library", 2);
const VORequirement References::LIBRARY_SLOT3_REQ = VORequirement::CreateBuildingRequirement("bl_library", 3);
const VORequirement References::LIBRARY_SLOT4_REQ = VORequirement::CreateBuildingRequirement("bl_library", 4);
const VORequirement References::LIBRARY_SLOT5_REQ = VORequirement::CreateBuildingRequirement("bl_library", 5);
// Up to the fifth slot the library level equals the slot number. From here each slot takes two
// more levels: 7, 9 and 11.
const VORequirement References::LIBRARY_SLOT6_REQ = VORequirement::CreateBuildingRequirement("bl_library", 7);
const VORequirement References::LIBRARY_SLOT7_REQ = VORequirement::CreateBuildingRequirement("bl_library", 9);
const VORequirement References::LIBRARY_SLOT8_REQ = VORequirement::CreateBuildingRequirement("bl_library", 11);
const VORequirement References::SHOP_LOCK_REQUIREMENT = VORequirement::CreateLevelRequirement(3);
const VORequirement References::BLESSING_LOCK_REQUIREMENT = VORequirement::CreateLevelRequirement(2);
const VORequirement References::AUTO_END_TURN_REQUIREMENT = VORequirement::CreateLevelRequirement(1);
const VORequirement References::OFFERS_LOCK_REQUIREMENT = VORequirement::CreateLevelRequirement(5);
const VORequirement References::FORGE_BTN_REQUIREMENT = VORequirement::CreateBuildingRequirement("bl_forge", 1);
const VORequirement References::LIBRARY_BTN_REQUIREMENT = VORequirement::CreateBuildingRequirement("bl_library", 1);
const VORequirement References::CAMP_BTN_REQUIREMENT = VORequirement::CreateBuildingRequirement("bl_camp", 1);
const VORequirement References::NEWS_AUTOSHOW_REQUIREMENT = VORequirement::CreateLevelRequirement(5);
const VORequirement References::MIMIC_REQUIREMENT = VORequirement::CreateLevelRequirement(3);
const VORequirement References::ELITE_REQUIREMENT = VORequirement::CreateLevelRequirement(3);
const VORequirement References::DIFFICULTY_HARD_REQUIREMENT = VORequirement::CreateLevelRequirement(75);
// Asks for the same level 75 as the Hard requirement, but passes Hard as the difficulty, so
// progress at another difficulty is not what it names.
const VORequirement References::DIFFICULTY_HEROIC_REQUIREMENT =
    VORequirement::CreateLevelRequirement(75, CombatDifficulty::Hard);
const VORequirement References::EnableHeroSeasonPassRequirement = VORequirement::CreateLevelRequirement(6);

// Each price pairs a currency or item kind from VOCost with an amount.
const VOCost References::HERO_CARD_RANDOM_CONTRACTS{VOCost::HeroCardRandom, 1};
const VOCost References::BLESSING_ACTIVATION_PRICE{VOCost::Crystal, 15};
// The four spell prices rise with rarity: 25, 35, 50 and 70 gold. They are separate constants, not
// a table, so code that prices by rarity has to choose among them itself.
const VOCost References::SHOP_SPELL_COST_COMMON{VOCost::Gold, 25};
const VOCost References::SHOP_SPELL_COST_RARE{VOCost::Gold, 35};
const VOCost References::SHOP_SPELL_COST_EPIC{VOCost::Gold, 50};
const VOCost References::SHOP_SPELL_COST_LEGEND{VOCost::Gold, 70};
// Four of the generation prices are 8 crystals, but none is derived from another; a change meant
// for all has to be made in each. The daily offers stand apart at 50.
const VOCost References::SHOP_SPELL_GENERATION_PRICE{VOCost::Crystal, 8};
const VOCost References::SHOP_SPHERE_GENERATION_PRICE{VOCost::Crystal, 8};
// Equals the price of one Common spell, though the two are not linked in code.
const VOCost References::SHOP_SPELL_ADS_REWARD{VOCost::Gold, 25};
const VOCost References::SHOP_SPHERE_ADS_REWARD{VOCost::Gold, 25};
const VOCost References::COMBAT_REMOVE_CARD_PRICE{VOCost::Gold, 25};
const VOCost References::MASTERIES_GENERATION_PRICE{VOCost::Crystal, 8};
const VOCost References::SELECT_SPELL_GENERATION_PRICE{VOCost::Crystal, 8};
const VOCost References::SHOP_DAILY_OFFERS_GENERATION_PRICE{VOCost::Crystal, 50};
const VOCost References::SELECT_CARDS_UPGRADE_ADS_REWARD{VOCost::Gold, 25};
const VOCost References::RESURRECTION_PRICE{VOCost::Crystal, 20};
const VOCost References::SUBSCRIPTION_1_LEVEL_START_BONUS{VOCost::Gold, 35};
const VOCost References::BUY_DICE_PRICE{VOCost::Crystal, 25};

// The order counts: the first entry is for contract 1 and the second for contract 2.
const std::vector<VORequirement> References::BONUS_MAP_REQUIREMENT{
    VORequirement::CreateLevelRequirement(CONTRACT_1_LEVEL_REQUIREMENT),
    VORequirement::CreateLevelRequirement(CONTRACT_2_LEVEL_REQUIREMENT)};
// Each set holds three time scales, matched by position to the entries of GAME_SPEED_DICT: the
// first goes to X1, the second to X1_5 and the third to X2.
const OrderedMap<std::string, std::array<float, 3>> References::AB_SPEEDS_DICT{{"a", {1.25f, 1.6f, 2.2f}},
                                                                               {"b", {1.5f, 1.85f, 2.5f}}};
// The game has no community pages of its own: a build that has them names them here.
const OrderedMap<SocialNetworkType, std::string> References::SOCIAL_URL_DICT{{SocialNetworkType::Fb, ""},
                                                                             {SocialNetworkType::Vk, ""}};
// The shares run from Common to Legend, and each of these four lists adds up to 100; here 60 + 27
// + 9 + 4. Raising one share means lowering another to keep that sum.
const std::vector<int> References::CARD_RARITY_PROPS{60, 27, 9, 4};
const std::vector<int> References::MASTERY_RARITY_PROPS{58, 30, 9, 3};
const std::vector<int> References::CARD_CHEST_RARITY_PROPS{69, 25, 5, 1};
// The zeros hold the places of Epic and Legend, so that the list is as long as CHEST_RARITIES.
const std::vector<int> References::EQUIP_CHEST_RARITY_PROPS{80, 20, 0, 0};
const std::vector<TRarity> References::CHEST_RARITIES{TRarity::Common, TRarity::Rare, TRarity::Epic, TRarity::Legend};
const std::vector<TRarity> References::RANDOM_CARDS_START_RARYTY{TRarity::Common, TRarity::Rare, TRarity::Epic,
                                                                 TRarity::Legend};
const OrderedMap<TRarity, std::string> References::CARD_RANDOM_TO_RARITY{{TRarity::Common, "card_random_common"},
                                                                         {TRarity::Rare, "card_random_rare"},
                                                                         {TRarity::Epic, "card_random_epic"},
                                                                         {TRarity::Legend, "card_random_legend"}};

const OrderedMap<TRarity, int> References::SELECT_CARDS_UPGRADE_COST{
    {TRarity::Common, 5}, {TRarity::Rare, 10}, {TRarity::Epic, 15}, {TRarity::Legend, 20}};
// This list, the kinds and the props below are read across by position, eight entries each.
// Position 6, for example, is an Enemy of kind 333033 with weight 5. Adding, removing or moving an
// entry in one list means doing the same in the other two. Trap stands in three places, each with
// its own kind, so a cell type alone does not identify an entry.
const std::vector<BoardCellType> References::SURPRISE_CHANCE_TYPES{
    BoardCellType::Buff, BoardCellType::SpellBox, BoardCellType::Chest, BoardCellType::CardLevelUp,
    BoardCellType::Trap, BoardCellType::Trap,     BoardCellType::Enemy, BoardCellType::Trap};

const std::vector<std::string> References::SURPRISE_CHANCE_KINDS{
    "secret_heal", "secret_box", "gold5", "random", "secret_spells", "secret_damage", "333033", "secret_debuff_ap"};
// These are relative weights, not percentages: they add up to 59. The three Trap entries weigh 5,
// 7 and 5, so together they have 17 chances in 59, about 29 percent.
const std::vector<int> References::SURPRISE_CHANCE_PROPS{10, 8, 10, 9, 5, 7, 5, 5};
const std::vector<std::string> References::VALID_COMBAT_CHEST_CONTENT{VOCost::Gold};
// Each of the eight heroes gets eight cards. A card named twice is there as two copies, as
// sp_javelin and sp_attack are for hr_knight, so the lists must not be reduced to sets. The decks
// of hr_knight and hr_knight_holy hold the same cards in another order. The card names are
// identifiers, so their spelling has to stay as it is.
const OrderedMap<std::string, std::vector<std::string>> References::STARTING_DECK{
    {"hr_knight",
     {"sp_javelin", "sp_attack", "sp_heal", "sp_shield_small", "sp_javelin", "sp_attack", "sp_magickwaepon",
      "sp_shield_strike"}},
    {"hr_knight_holy",
     {"sp_attack", "sp_magickwaepon", "sp_shield_small", "sp_javelin", "sp_heal", "sp_javelin", "sp_attack",
      "sp_shield_strike"}},
    {"hr_mage",
     {"sp_toxic", "sp_fireball", "sp_ice_lightning", "sp_magickarmor", "sp_hailarrows", "sp_fireball", "sp_icearrow",
      "sp_shield_heal"}},
    {"hr_mage_fire",
     {"sp_toxic", "sp_fireball", "sp_icearrow", "sp_magickarmor", "sp_shield_small", "sp_hailarrows",
      "sp_elementalpower", "sp_shield_heal"}},
    {"hr_mage_naga",
     {"sp_toxic", "sp_fireball", "sp_icearrow", "sp_magickarmor", "sp_shield_small", "sp_drop_anchor",
      "sp_elementalpower", "sp_water_vortex"}},
    {"hr_paladin",
     {"sp_armor_faith", "sp_heal", "sp_punish", "sp_shield_vengeance", "sp_heal", "sp_shield_small", "sp_punish",
      "sp_vigilance"}},
    {"hr_paladin_endurance",
     {"sp_armor_faith", "sp_heal", "sp_punish", "sp_shield_vengeance", "sp_heal", "sp_shield_small", "sp_punish",
      "sp_vigilance"}},
    {"hr_assassin",
     {"sp_ninjato", "sp_heal", "sp_shaken", "sp_hankyu", "sp_poisonous_kunai", "sp_nemuribi", "sp_makibishi",
      "sp_torinoko"}},
};

// Has the same eight hero kinds as STARTING_DECK, so a new hero needs an entry in both.
const OrderedMap<std::string, std::string> References::HEROES_DICT{{"hr_knight", "coat"},
                                                                   {"hr_knight_holy", "coat"},
                                                                   {"hr_mage", "sphere"},
                                                                   {"hr_mage_fire", "sphere"},
                                                                   {"hr_mage_naga", "sphere"},
                                                                   {"hr_paladin", "shield"},
                                                                   {"hr_paladin_endurance", "shield"},
                                                                   {"hr_assassin", "shuriken"}};

// Covers four of the eight heroes, so a lookup must allow for a hero without an entry. A hero may
// have several passives, as hr_mage_naga does. The text depends on the type beside it: with
// Spellbox it names a box, while with Masteries it can carry a condition such as req_rarities.
const OrderedMap<std::string, std::vector<References::HeroPassiveValue>> References::HeroPassiveDict{
    {"hr_knight", {{HeroPassiveType::Masteries, ""}}},
    {"hr_mage", {{HeroPassiveType::Spellbox, "passive_magic_box"}}},
    {"hr_mage_fire", {{HeroPassiveType::Spellbox, "passive_magic_box"}}},
    {"hr_mage_naga", {{HeroPassiveType::Spellbox, "epic_box_31"}, {HeroPassiveType::Masteries, "req_rarities: epic"}}},
};

// The key is the position in the list, not the first number of the pair: {5, 500} comes fourth and
// gets the key 4. That is why the ten equal pairs {225, 20000} can stand side by side, as keys 51
// to 60. The list gives 85 entries, and inserting a pair renumbers all that follow it.
const OrderedMap<int, std::pair<int, int>> References::CLASS_PASSIVE_UPGRADES_COST = NumberFromOne(
    {{1, 100},      {2, 200},      {3, 300},      {5, 500},      {6, 700},      {7, 900},      {8, 1200},
     {10, 1500},    {12, 1800},    {14, 2000},    {17, 2500},    {20, 3000},    {23, 3500},    {26, 4000},
     {30, 4500},    {34, 5000},    {38, 5500},    {41, 6000},    {44, 6500},    {47, 7000},    {50, 7500},
     {53, 8000},    {56, 8500},    {60, 9000},    {64, 9500},    {68, 10000},   {72, 11000},   {76, 12000},
     {80, 13000},   {90, 14000},   {100, 15000},  {110, 16000},  {120, 17000},  {130, 18000},  {140, 19000},
     {150, 20000},  {155, 20000},  {160, 20000},  {165, 20000},  {170, 20000},  {175, 20000},  {180, 20000},
     {185, 20000},  {190, 20000},  {195, 20000},  {200, 20000},  {205, 20000},  {210, 20000},  {215, 20000},
     {220, 20000},  {225, 20000},  {225, 20000},  {225, 20000},  {225, 20000},  {225, 20000},  {225, 20000},
     {225, 20000},  {225, 20000},  {225, 20000},  {225, 20000},  {240, 21000},  {250, 22000},  {275, 23000},
     {300, 24000},  {325, 25000},  {350, 26000},  {375, 27000},  {400, 28000},  {450, 29000},  {500, 30000},
     {600, 35000},  {700, 40000},  {800, 45000},  {900, 50000},  {1000, 55000}, {1100, 60000}, {1200, 65000},
     {1300, 70000}, {1400, 75000}, {1500, 80000}, {1600, 85000}, {1700, 90000}, {1800, 95000}, {1900, 100000},
     {2000, 110000}});

const OrderedMap<std::string, int> References::SUBSCRIPTION_1_LEVEL_PERCENTS{{VOCost::Exp, 50},
                                                                             {VOCost::MagicDust, 50}};
const std::vector<VOCost> References::SUBSCRIPTION_1_DAILY_REWARDS{{VOCost::Crystal, 35},   {VOCost::MagicDust, 3000},
                                                                   {VOCost::TokenHero, 20}, {VOCost::Steel, 25},
                                                                   {VOCost::Silver, 6},     {VOCost::Mithril, 2}};
const OrderedMap<TRarity, int> References::DAILY_QUEST_REWARD_RARITIES{
    {TRarity::Common, 4}, {TRarity::Rare, 3}, {TRarity::Epic, 2}, {TRarity::Legend, 1}};
const std::vector<VOCost> References::DAILY_QUEST_COMPLETE_REWARD{
    {VOCost::Crystal, 35}, {VOCost::KeyLootboxChest1, 2}, {VOCost::KeyLootboxBook2, 1}};
const std::vector<std::string> References::DAILY_QUEST_IGNITE_EFFECTS_LIST{"ignite", "ignite_physical"};
const std::vector<std::string> References::DAILY_QUEST_POISON_EFFECTS_LIST{"poison", "poison_health"};
const std::vector<std::string> References::DAILY_QUEST_FREEZE_EFFECTS_LIST{"freeze"};
const std::vector<std::string> References::DAILY_QUEST_STUN_EFFECTS_LIST{"stun"};
// One entry for each upgrade step, in order. The third number is written only from the 31st entry
// on; before that it is left to the default of SpellUpgradeCost. The table has 40 entries, more
// than those of the other rarities, so a step that exists here may lie past the end of another
// table.
const std::vector<SpellUpgradeCost> References::SPELL_UPGRADE_COST_COMMON{
    {10, 150},         {15, 300},         {25, 500},         {35, 1000},        {45, 1500},        {50, 2500},
    {60, 4000},        {70, 6000},        {90, 8000},        {110, 10000},      {140, 11000},      {160, 12000},
    {180, 13000},      {200, 14000},      {250, 15000},      {300, 16000},      {325, 17000},      {350, 18000},
    {400, 19000},      {450, 20000},      {500, 25000},      {600, 30000},      {700, 40000},      {800, 50000},
    {1000, 60000},     {1100, 70000},     {1200, 80000},     {1300, 90000},     {1400, 95000},     {1500, 100000},
    {1600, 105000, 1}, {1700, 110000, 1}, {1800, 115000, 1}, {1900, 120000, 1}, {2000, 125000, 1}, {2100, 130000, 2},
    {2200, 140000, 2}, {2300, 150000, 3}, {2400, 160000, 4}, {2500, 180000, 4}};

// Has 33 entries, with the third number from the 26th on.
const std::vector<SpellUpgradeCost> References::SPELL_UPGRADE_COST_RARE{
    {8, 300},         {10, 600},        {20, 1000},       {30, 2000},       {35, 4000},       {40, 6000},
    {50, 8000},       {60, 10000},      {75, 12000},      {90, 14000},      {100, 15000},     {120, 16000},
    {140, 17000},     {160, 18000},     {200, 19000},     {250, 20000},     {275, 22000},     {300, 25000},
    {350, 35000},     {400, 50000},     {425, 60000},     {450, 80000},     {475, 100000},    {500, 110000},
    {600, 120000},    {650, 130000, 1}, {700, 140000, 1}, {750, 150000, 2}, {800, 160000, 2}, {850, 170000, 2},
    {900, 180000, 3}, {950, 190000, 4}, {1000, 200000, 5}};

// Has 26 entries, with the third number from the 21st on.
const std::vector<SpellUpgradeCost> References::SPELL_UPGRADE_COST_EPIC{
    {6, 600},         {8, 1200},       {15, 2000},       {25, 4000},       {30, 6000},       {35, 10000},
    {40, 12000},      {50, 15000},     {65, 18000},      {80, 20000},      {90, 25000},      {110, 30000},
    {125, 40000},     {150, 50000},    {200, 60000},     {225, 70000},     {250, 85000},     {275, 100000},
    {300, 120000},    {350, 135000},   {400, 150000, 1}, {450, 165000, 2}, {500, 180000, 3}, {550, 200000, 4},
    {600, 215000, 5}, {700, 230000, 5}};

// The shortest table, with 20 entries and the third number from the 16th on. An index into any of
// these tables has to be checked against the size of that very table.
const std::vector<SpellUpgradeCost> References::SPELL_UPGRADE_COST_LEGEND{
    {1, 1000},        {3, 3000},        {6, 6000},        {12, 12000},      {20, 20000},
    {30, 25000},      {40, 30000},      {50, 35000},      {70, 40000},      {100, 60000},
    {125, 80000},     {150, 100000},    {175, 115000},    {200, 130000},    {250, 150000},
    {275, 170000, 2}, {300, 190000, 3}, {325, 210000, 4}, {350, 230000, 5}, {400, 250000, 6}};

// Not const, because ApplySpeedSet overwrites the time scales; until it has run, all three speeds
// have the scale 1. The order of the entries decides which scale each one gets, so it must stay
// X1, X1_5, X2. X1 carries no requirement.
OrderedMap<GameSpeedType, GameSpeedPreset> References::GAME_SPEED_DICT{
    {GameSpeedType::X1, {"x1", 1, {}}},
    {GameSpeedType::X1_5,
     {"x1.5", 1, {VORequirement::CreateLevelRequirement(4), VORequirement::CreateBonusesSubscriptionRequirement()}}},
    {GameSpeedType::X2, {"x2", 1, {VORequirement::CreateBonusesSubscriptionRequirement()}}},
};

// Puts one of the speed sets into force for the whole program. With the set b, X1 runs at 1.5,
// X1_5 at 1.85 and X2 at 2.5, so a label such as x2 is a name and not the real scale. Requirements
// and labels are left alone, and a later call simply replaces the scales.
void References::ApplySpeedSet(std::string_view name) {
    // An unknown name falls back to the default set. That set is looked up even if the name is
    // found, since arguments are evaluated before the call, so AB_DEFAULT_SPEED_NAME must be a key
    // of AB_SPEEDS_DICT.
    const auto scales = AB_SPEEDS_DICT.ValueOr(name, AB_SPEEDS_DICT.at(AB_DEFAULT_SPEED_NAME));
    int index = 0;
    // Walks the presets and the scales in step. A set has three scales, so a fourth preset would
    // have none to take.
    for (auto& [type, preset] : GAME_SPEED_DICT)
        preset.TimeScale = At(scales, index++);
}

// Returns a reference to the constant table itself, so nothing is copied and the caller may hold
// on to it while the program runs.
const std::vector<SpellUpgradeCost>& References::GET_SPELL_UPGRADE_COST(TRarity rarity) {
    switch (rarity) {
    case TRarity::Common:
        return SPELL_UPGRADE_COST_COMMON;
    case TRarity::Rare:
        return SPELL_UPGRADE_COST_RARE;
    case TRarity::Epic:
        return SPELL_UPGRADE_COST_EPIC;
    case TRarity::Legend:
        return SPELL_UPGRADE_COST_LEGEND;
    default:
        // Catches each rarity without a price table. Fail must not return, since no value is given
        // back on this path.
        Fail("Cards of the rarity {} have no upgrade prices", rarity);
    }
}

// The two keys differ only in their ending, so the hint texts need an entry for the bare kind and
// one with _chance added.
std::string References::GET_HERO_CARD_RANDOM_HINT_KEY(bool chance) {
    return std::string(HERO_CARD_RANDOM_KIND) + (chance ? "_chance" : "");
}

// Like the three functions below, this asks the settings object on each call and keeps no copy, so
// it does not depend on the order in which globals are built. The reference is into that object.
const std::string& References::PRIVACY_POLICY_URL() {
    return kit::QuorvaneSettings::Instance().privacyPolicyUrl;
}

const std::string& References::TERMS_OF_SERVICE_URL() {
    return kit::QuorvaneSettings::Instance().termsOfServiceUrl;
}

// Gives the general store page from the settings; there is no choice by platform here, whatever
// the name suggests.
const std::string& References::APP_URL_ANDROID() {
    return kit::QuorvaneSettings::Instance().storePageUrl;
}

const std::string& References::SUPPORT_EMAIL() {
    return kit::QuorvaneSettings::Instance().supportEmail;
}

} // namespace vm
