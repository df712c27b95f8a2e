/*
 * Fills the records of quests, login rewards, timed events, shops and the rating competition from
 * configuration tables. Most records read one CSV row in Assign, and a derived record first lets
 * its base read the shared columns. The rating competition's settings come instead from a
 * key-to-list table: VOReferences splits the text once, keeps the entries as strings with their
 * line number, and parses them when a getter asks for a key. Values that don't fit are reported
 * while the tables load, so later rules needn't check them again for those faults.
 */
#include "rules/config/activity_records.h"

#include "base/log.h"
#include "base/math.h"
#include "base/record.h"
#include "kit/quorvane.h"
#include "rules/config/board_map.h"
#include "rules/config/conf_utils.h"
#include "rules/config/csv.h"

namespace vm {

DailyQuestTask VODailyQuest::ParseTask(std::string_view word) {
    // A word's position becomes the enum value, so the order has to follow DailyQuestTask. The
    // empty word holds position 3, which keeps "kill_enemies" at 4; dropping it would shift the
    // tasks after it by one.
    constexpr std::string_view words[] = {
        "use_magick_cards",   "use_physical_cards", "use_free_cards",     "",
        "kill_enemies",       "kill_bosses",        "open_card_chests",   "open_equip_chests",
        "complete_contracts", "complete_levels",    "ignite_enemies",     "poison_enemies",
        "freeze_enemies",     "stun_enemies",       "activate_blessings", "watch_ads"};
    return static_cast<DailyQuestTask>(CSV::WordIndex("task", word, words));
}

void VODailyQuest::Assign(const CSV& row) {
    Task = ParseTask(row.GetString("task"));
    TaskCount = row.GetInt("count");
    Requirement = row.GetRequirement("requirement");
}

// These names are separate from the column names: the "count" column is recorded as "TaskCount".
// Renaming a column therefore doesn't change the record.
void VODailyQuest::Fields(Record& record) {
    record("Task", Task);
    record("TaskCount", TaskCount);
    record("Requirement", Requirement);
}

void VODailyQuestReward::Assign(const CSV& row) {
    Id = row.GetInt("id");
    Rarity = row.GetRarity("rarity");
    Reward = row.GetCost("reward");
}

void VODailyQuestReward::Fields(Record& record) {
    record("Id", Id);
    record("Rarity", Rarity);
    record("Reward", Reward);
}

void VODailyReward::Assign(const CSV& row) {
    Day = row.GetInt("day");
    row.GetComplexRewards("rewards", Rewards, RandomRewards);
}

void VODailyEventReward::Assign(const CSV& row) {
    // This Assign hides the base one, so without the call the day and both reward lists would keep
    // their defaults.
    VODailyReward::Assign(row);
    EventId = row.GetString("event_id");
}

void VOTimedEvent::Assign(const CSV& row) {
    EventId = row.GetString("event_id");
    EventStart = row.GetDateTime("start");
    // The tail is already part of EventEnd from here on, so code that needs the minute as the
    // table has it goes through WrittenEnd.
    EventEnd = row.GetDateTime("end") + EndMinuteTail;
    EventCover = row.GetString("cover");
}

// Splits the text after its last digit into a number and a suffix, then multiplies the two. "5k"
// gives "5" and "k", hence 5000. Only empty text takes the default, so an achievement row with an
// empty req_value asks for 1.
int VOProfileTask::ParseValue(std::string_view valueStr, int def) {
    static const OrderedMap<std::string, int> factors{{"", 1}, {"k", 1000}, {"kk", 1'000'000}, {"m", 1'000'000}};
    if (valueStr.empty())
        return def;
    // Without a digit, find_last_of gives npos and adding 1 wraps to 0. The number part is then
    // empty and the whole text is taken as the suffix.
    const std::size_t suffixAt = valueStr.find_last_of("0123456789") + 1;
    const auto number = TryParseInt(valueStr.substr(0, suffixAt));
    const int* factor = factors.Find(valueStr.substr(suffixAt));
    // The product is checked in 64 bits before the int multiplication below. "3000m" would be
    // 3,000,000,000, beyond a 32-bit int, and is rejected here instead of overflowing there.
    if (!number || !factor || !std::in_range<int>(std::int64_t{*number} * *factor))
        Fail("Not a task value: '{}'", valueStr);
    return *number * *factor;
}

void VOProfileTask::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    ReqValue = ParseValue(row.GetString("req_value"));
    Reward = row.GetCost("reward");
}

void VODiceEvent::Assign(const CSV& row) {
    VOTimedEvent::Assign(row);
    EventStartRequirement = row.GetRequirement("start_requirement");
    SeasonPassKind = row.GetString("season_pass_kind");
}

void VODiceBoardElement::Assign(const CSV& row) {
    Cell = row.GetInt("cell");
    Reward = row.GetCost("reward");
}

void VODiceDailyQuest::Assign(const CSV& row) {
    VODailyQuest::Assign(row);
    Rewards = row.GetCostList("rewards");
    // The quest has exactly two rewards, so a row with one or three is refused at load.
    if (Rewards.size() != 2)
        Fail("VODiceDailyQuest expects 2 Rewards");
}

void VODiceDailyQuest::Fields(Record& record) {
    VODailyQuest::Fields(record);
    record("Rewards", Rewards);
}

void VODiceShopExchangeItem::Assign(const CSV& row) {
    Number = row.GetInt("number");
    Reward = row.GetCost("reward");
    // The second argument is the fallback, the same 1 that the field starts with.
    Limit = row.GetInt("limit", 1);
    Price = row.GetCost("price");
}

void VODiceShopOfferItem::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    EventId = row.GetString("event_id");
    Reward = row.GetRequiredCostList("reward");
    Profit = row.GetString("profit");
    PriceType = VOShopItem::ParsePriceType(row);
    RealPriceStub = row.GetString("real_price_stub");
}

void VOSeasonPassItem::Assign(const CSV& row) {
    Kind = row.GetString("kind");
    Level = row.GetInt("level");
    FreePass = row.GetRequiredCostList("free_pass");
    PaidPass = row.GetCost("paid_pass");
    PaidPass2 = row.GetCost("paid_pass_2");
    IsChest = row.GetBool("is_chest");
}

void VORatingCompetitionBoss::Assign(const CSV& row) {
    Boss = row.GetString("boss");
    const std::string action = row.GetString("final_action");
    // The word has to be checked first, because the choice below would turn a misspelt "nothing"
    // into MaxDamage.
    if (action != "nothing" && action != "max_damage")
        Fail("bad s: '{}'", action);
    FinalAction = action == "nothing" ? FinalActionType::Nothing : FinalActionType::MaxDamage;
    Enemies = row.GetList("enemies");
    Elites = row.GetList("elites");
    Placement = row.GetString("placement");
    Biome = VOBoardMap::ParseBiome(row.GetString("biome"));
}

void VORatingCompetitionReward::Assign(const CSV& row) {
    MinPlace = row.GetInt("min_place");
    MaxPlace = row.GetInt("max_place");
    Reward = row.GetRequiredCostList("reward");
}

void VORatingCompetitionSeason::Assign(const CSV& row) {
    Index = row.GetInt("index");
    Boss = row.GetString("boss");
    Immunities = Split(row.GetString("immunities"), ';');
}

// Reads the text line by line into Dict, splitting the key from its entries but not parsing them.
// A bad entry therefore shows up only when a getter reads its key, while a missing comma or a
// repeated key stops the load here.
VOReferences::VOReferences(std::string_view file, std::string_view text) : _file(file) {
    int number = 0;
    for (std::string& line : Split(text, '\n')) {
        // Text with Windows line ends leaves a carriage return, which would stick to the last
        // entry and make a blank line look filled.
        if (line.ends_with('\r'))
            line.pop_back();
        // The count goes up before the test, so the header and blank lines are counted too and an
        // error names the line as an editor shows it.
        if (++number == 1 || line.empty())
            continue;
        // Just the first two cells are used: "key,1;2,note" keeps the entries 1 and 2.
        const std::vector<std::string> cells = Split(line, ',');
        if (cells.size() < 2)
            throw ConfError(file, number, "The line has no comma after its key");
        // try_emplace leaves an existing key as it was and reports false, which is how a repeat is
        // noticed.
        if (!Dict.try_emplace(cells[0], Entry{number, Split(cells[1], ';')}).second)
            throw ConfError(file, number, fmt::format("The key \"{}\" is repeated", cells[0]));
    }
}

const VOReferences::Entry& VOReferences::Get(std::string_view key) const {
    const auto found = Dict.find(key);
    // A missing key has no line to point to, so the error carries 0.
    if (found == Dict.end())
        throw ConfError(_file, 0, fmt::format("The key \"{}\" is missing", key));
    return found->second;
}

// Runs the parser over a key's entries in their order, so results keep the positions of the table.
// The return type is deduced, which means this definition has to stay above the getters that call
// it.
template <class Parse>
auto VOReferences::ParseEach(std::string_view key, Parse parse) const {
    const Entry& entry = Get(key);
    // The call inside decltype is never run; the key merely stands in for a text argument to find
    // the parser's result type.
    std::vector<decltype(parse(key))> parsed;
    try {
        for (const std::string& value : entry.values)
            parsed.push_back(parse(CSV::Unquote(value)));
    } catch (const std::exception& error) {
        // A parser knows nothing of the table, so its error is thrown again with the file and the
        // key's line.
        throw ConfError(_file, entry.line, error.what());
    }
    return parsed;
}

std::vector<int> VOReferences::GetIntArr(std::string_view key) const {
    // An empty entry counts as 0 instead of failing in ParseInt.
    return ParseEach(key, [](std::string_view text) { return text.empty() ? 0 : ParseInt(text); });
}

std::vector<std::string> VOReferences::GetStringArr(std::string_view key) const {
    return ParseEach(key, [](std::string_view text) { return std::string(text); });
}

std::vector<std::optional<VOCost>> VOReferences::GetVOCostArr(std::string_view key) const {
    // The empty optional still takes up its place, so a step without a cost in "nickname_price"
    // doesn't shift the prices after it.
    return ParseEach(key, [](std::string_view text) { return text == "0" ? std::nullopt : CSV::ParseCost(text); });
}

std::vector<std::optional<VORequirement>> VOReferences::GetVORequirementArr(std::string_view key) const {
    return ParseEach(key, [](std::string_view text) { return CSV::ParseRequirement(text); });
}

std::vector<PriceData> VOReferences::GetPriceArr(std::string_view key) const {
    return ParseEach(key, PriceData::Parse);
}

std::vector<double> VOReferences::GetTimeArr(std::string_view key) const {
    return ParseEach(key, ConfUtils::ParseTime);
}

std::vector<DateTime> VOReferences::GetDateArr(std::string_view key) const {
    return ParseEach(key, [](std::string_view text) { return ConfUtils::ParseDateTime(text, "+0:00"); });
}

// Both bounds are included. The parsing getters don't check the count themselves, so a caller that
// reads fixed positions calls this first.
void VOReferences::ExpectCount(std::string_view key, int least, int most) const {
    const Entry& entry = Get(key);
    if (const int count = SizeOf(entry.values); count < least || count > most)
        throw ConfError(_file, entry.line, fmt::format("The key \"{}\" cannot have {} entries", key, count));
}

std::string VOReferences::GetCostStr(const std::optional<VOCost>& cost) {
    return cost ? fmt::format("{}:{}", cost->Kind, cost->GetPreviewCountString()) : "null";
}

std::string VOReferences::GetPriceStr(const std::optional<PriceData>& price) {
    return price ? fmt::format("{}:{}", price->Type, GetCostStr(price->Resource)) : "null";
}

std::string VOReferences::GetCostArrStr(const std::vector<std::optional<VOCost>>& costs) {
    std::vector<std::string> items;
    for (const auto& cost : costs)
        items.push_back(GetCostStr(cost));
    return GetTArrStr(items);
}

std::string VOReferences::GetPriceArrStr(const std::vector<PriceData>& prices) {
    std::vector<std::string> items;
    for (const PriceData& price : prices)
        items.push_back(GetPriceStr(price));
    return GetTArrStr(items);
}

namespace {

std::string RequirementStr(const std::optional<VORequirement>& requirement) {
    if (!requirement)
        return "null";
    return fmt::format("{}:{}:{}", requirement->Variance, requirement->IntValue, requirement->StringValue);
}

} // namespace

void VORatingCompetitionReferences::LogForAdmin() const {
    // Arguments fill the placeholders by position, so a new label needs its value at the same
    // point in the list. The nickname length takes two.
    Log::Info("(adm) VORatingCompetitionReferences: \nCompFirstDate: '{}'\nCompDuration: '{}'\nCompCooldown: '{}'"
              "\nStartRequirement: '{}'\nBossFinalRound: '{}'\nSelectMasteryRounds: '{}'\nBuySphereRounds: '{}'"
              "\nLevelupCardRounds: '{}'\nRoundReward: '{}'\nPossibleBosses: '{}'\nBossPossibleImmunities: '{}'"
              "\nBossImmunitiesTakeCount: '{}'\nAttemptPriceArr: '{}'\nNicknameLength: '[{};{}]'"
              "\nNicknamePriceArr: '{}'",
              CompFirstDate.ToIso(), CompDuration, CompCooldown, RequirementStr(StartRequirement), BossFinalRound,
              VOReferences::GetTArrStr(SelectMasteryRounds), VOReferences::GetTArrStr(BuySphereRounds),
              VOReferences::GetTArrStr(LevelupCardRounds), VOReferences::GetCostStr(RoundReward),
              VOReferences::GetTArrStr(PossibleBosses), VOReferences::GetTArrStr(BossPossibleImmunities),
              BossImmunitiesTakeCount, VOReferences::GetPriceArrStr(AttemptPriceArr), NicknameLength.first,
              NicknameLength.second, VOReferences::GetCostArrStr(NicknamePriceArr));
}

void VORatingCompetitionReferences::Assign(const VOReferences& table) {
    // Reads a setting that must have one entry. Without the count check, "5;7" would quietly be
    // read as 5.
    const auto single = [&](std::string_view key, auto getAll) {
        table.ExpectCount(key, 1, 1);
        return (table.*getAll)(key).front();
    };
    StartRequirement = single("start_requirement", &VOReferences::GetVORequirementArr);
    AttemptPriceArr = table.GetPriceArr("attempt_price");
    NicknamePriceArr = table.GetVOCostArr("nickname_price");
    BossFinalRound = single("boss_final_round", &VOReferences::GetIntArr);
    // Guards the two index reads below. There is no upper limit, so "3;16;20" passes and gives 3
    // and 16.
    table.ExpectCount("nickname_length", 2, IntMax);
    const std::vector<int> lengths = table.GetIntArr("nickname_length");
    NicknameLength = {lengths[0], lengths[1]};
    SelectMasteryRounds = table.GetIntArr("select_mastery_rounds");
    BuySphereRounds = table.GetIntArr("buy_sphere_rounds");
    LevelupCardRounds = table.GetIntArr("levelup_card_rounds");
    ReturnExileRounds = table.GetIntArr("return_exile_rounds");
    RoundReward = single("round_reward", &VOReferences::GetVOCostArr);
    PossibleBosses = table.GetStringArr("possible_bosses");
    BossPossibleImmunities = table.GetStringArr("boss_possible_immunities");
    BossImmunitiesTakeCount = single("boss_immunities_take_count", &VOReferences::GetIntArr);
    CompFirstDate = single("comp_first_date", &VOReferences::GetDateArr);
    CompDuration = single("comp_duration", &VOReferences::GetTimeArr);
    CompCooldown = single("comp_cooldown", &VOReferences::GetTimeArr);
    CompStartTime = single("comp_start_time", &VOReferences::GetTimeArr);
    CompFinishTime = single("comp_finish_time", &VOReferences::GetTimeArr);
    // Comes last, so that the log shows the values just read.
    if (Quorvane::IsAdmin())
        LogForAdmin();
}

std::optional<VOCost> VORatingCompetitionReferences::GetNicknamePriceOrNull(int nicknameCounter) const {
    // With three prices, counters 0, 1 and 2 pick their own and 7 picks the third; a negative
    // counter picks the first. The result can also be null because the chosen entry is "0".
    return At(NicknamePriceArr, Clamp(nicknameCounter, 0, SizeOf(NicknamePriceArr) - 1));
}

} // namespace vm
