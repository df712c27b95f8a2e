#pragma once

#include "base/date_time.h"
#include "rules/config/shop_records.h"

#include <map>

namespace vm {

/// One task that a daily quest can set.
struct VODailyQuest : VOEqual {
    DailyQuestTask Task = DailyQuestTask::UseMagickCards;
    int TaskCount = 0;
    std::optional<VORequirement> Requirement;

    static DailyQuestTask ParseTask(std::string_view word);

    void Assign(const CSV& row);
    RowKey Key() const { return static_cast<int>(Task); }
    void Fields(Record& record);
};

/// One reward that a daily quest can give.
struct VODailyQuestReward : VOEqual {
    int Id = 0;
    TRarity Rarity = TRarity::Common;
    std::optional<VOCost> Reward;

    void Assign(const CSV& row);
    RowKey Key() const { return Id; }
    void Fields(Record& record);
};

/// The login reward of one day, counted from 1.
struct VODailyReward : VOEqual {
    int Day = 0;
    std::vector<VOCost> Rewards;
    std::vector<VOCost> RandomRewards;

    void Assign(const CSV& row);
    RowKey Key() const { return Day; }
};

/// The login reward of one day of an event.
struct VODailyEventReward : VODailyReward {
    std::string EventId;

    void Assign(const CSV& row);
    RowKey Key() const { return {EventId, Day}; }
};

/// The period of an event, both ends included.
struct VOTimedEvent : VOEqual {
    /// Tables write moments to the minute, and the end's minute is the event's last: one that ends at 23:59 runs
    /// through 23:59:59, so that the next, which may begin at 00:00 at the earliest, follows it without a gap.
    static constexpr TimeSpan EndMinuteTail{59'000};

    std::string EventId;
    DateTime EventStart;
    /// The last second of the end's minute.
    DateTime EventEnd;
    std::string EventCover;

    void Assign(const CSV& row);
    RowKey Key() const { return EventId; }
    bool IsRunningAt(DateTime now) const { return EventStart <= now && now <= EventEnd; }
    /// The end as the table writes it.
    DateTime WrittenEnd() const { return EventEnd - EndMinuteTail; }
};

/// A period in which the login rewards are the event's own.
struct VODailyEvent : VOTimedEvent {};

/// One threshold of an achievement.
struct VOProfileTask : VOEqual {
    std::string Kind;
    int ReqValue = 0;
    std::optional<VOCost> Reward;

    /// Reads "250", "5k", "2kk" or "2m".
    static int ParseValue(std::string_view valueStr, int def = 1);

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind, ReqValue}; }
};

/// One period of the dice event.
struct VODiceEvent : VOTimedEvent {
    std::optional<VORequirement> EventStartRequirement;
    std::string SeasonPassKind;

    void Assign(const CSV& row);
};

/// The reward of one cell of the dice board.
struct VODiceBoardElement : VOEqual {
    int Cell = 0;
    std::optional<VOCost> Reward;

    void Assign(const CSV& row);
    RowKey Key() const { return Cell; }
};

/// A daily quest of the dice event, with its two rewards.
struct VODiceDailyQuest : VODailyQuest {
    std::vector<VOCost> Rewards;

    void Assign(const CSV& row);
    void Fields(Record& record);
};

/// One row of the dice event's exchange.
struct VODiceShopExchangeItem : VOEqual {
    int Number = 0;
    std::optional<VOCost> Reward;
    int Limit = 1;
    std::optional<VOCost> Price;

    void Assign(const CSV& row);
    RowKey Key() const { return Number; }
};

/// An offer of the dice event's shop.
struct VODiceShopOfferItem : VOEqual, IShopItem {
    std::string EventId;
    std::vector<VOCost> Reward;
    std::string Profit;
    std::string RealPriceStub;

    void Assign(const CSV& row);
    RowKey Key() const { return Kind; }
};

/// One level of a season pass, with the rewards of its three tracks.
struct VOSeasonPassItem : VOEqual {
    std::string Kind;
    int Level = 0;
    std::vector<VOCost> FreePass;
    std::optional<VOCost> PaidPass;
    std::optional<VOCost> PaidPass2;
    bool IsChest = false;

    void Assign(const CSV& row);
    RowKey Key() const { return {Kind, Level}; }
};

/// A boss of the rating competition and the fight built around it.
struct VORatingCompetitionBoss : VOEqual {
    using FinalActionType = vm::FinalActionType;

    std::string Boss;
    FinalActionType FinalAction = FinalActionType::Unset;
    std::vector<std::string> Enemies;
    std::vector<std::string> Elites;
    /// The six enemy digits of its cell.
    std::string Placement;
    BoardMapBiome Biome = BoardMapBiome::Forest;

    void Assign(const CSV& row);
    RowKey Key() const { return Boss; }
};

/// The reward of a range of places.
struct VORatingCompetitionReward : VOEqual {
    int MinPlace = 0;
    int MaxPlace = 0;
    std::vector<VOCost> Reward;

    void Assign(const CSV& row);
    bool CheckEqual(const VORatingCompetitionReward& other) const {
        return MinPlace == other.MinPlace || MaxPlace == other.MaxPlace;
    }
};

/// The boss of one season and its immunities.
struct VORatingCompetitionSeason : VOEqual {
    int Index = 0;
    std::string Boss;
    /// An empty cell gives one empty entry.
    std::vector<std::string> Immunities;

    void Assign(const CSV& row);
    RowKey Key() const { return Index; }
};

/// A table written as "key,entry;entry" lines under a header line. A fault is a ConfError that names the key's line.
class VOReferences {
public:
    VOReferences(std::string_view file, std::string_view text);

    std::vector<int> GetIntArr(std::string_view key) const;
    std::vector<std::string> GetStringArr(std::string_view key) const;
    /// "0" is a place with no cost.
    std::vector<std::optional<VOCost>> GetVOCostArr(std::string_view key) const;
    std::vector<std::optional<VORequirement>> GetVORequirementArr(std::string_view key) const;
    std::vector<PriceData> GetPriceArr(std::string_view key) const;
    std::vector<double> GetTimeArr(std::string_view key) const;
    /// In UTC.
    std::vector<DateTime> GetDateArr(std::string_view key) const;

    /// Throws unless the key has that many entries.
    void ExpectCount(std::string_view key, int least, int most) const;

    // The forms in which the admin log shows the entries.
    static std::string GetCostStr(const std::optional<VOCost>& cost);
    static std::string GetPriceStr(const std::optional<PriceData>& price);
    static std::string GetCostArrStr(const std::vector<std::optional<VOCost>>& costs);
    static std::string GetPriceArrStr(const std::vector<PriceData>& prices);
    template <class T>
    static std::string GetTArrStr(const std::vector<T>& items) {
        return fmt::format("Length: {}, Items: '{}'", items.size(), fmt::join(items, ";"));
    }

private:
    struct Entry {
        int line = 0;
        std::vector<std::string> values;
    };

    const Entry& Get(std::string_view key) const;
    template <class Parse>
    auto ParseEach(std::string_view key, Parse parse) const;

    std::string _file;
    std::map<std::string, Entry, std::less<>> Dict;
};

/// The settings of the rating competition. Times are in seconds.
struct VORatingCompetitionReferences {
    std::optional<VORequirement> StartRequirement;
    std::vector<PriceData> AttemptPriceArr;
    std::vector<std::optional<VOCost>> NicknamePriceArr;
    int BossFinalRound = 0;
    /// The shortest and the longest.
    std::pair<int, int> NicknameLength;
    std::vector<int> SelectMasteryRounds;
    std::vector<int> BuySphereRounds;
    std::vector<int> LevelupCardRounds;
    std::vector<int> ReturnExileRounds;
    std::optional<VOCost> RoundReward;
    std::vector<std::string> PossibleBosses;
    std::vector<std::string> BossPossibleImmunities;
    int BossImmunitiesTakeCount = 0;
    DateTime CompFirstDate;
    double CompDuration = 0;
    double CompCooldown = 0;
    /// Times of day.
    double CompStartTime = 0;
    double CompFinishTime = 0;

    void Assign(const VOReferences& table);
    int MaxAttempts() const { return SizeOf(AttemptPriceArr); }
    /// The last price holds for all later changes.
    std::optional<VOCost> GetNicknamePriceOrNull(int nicknameCounter) const;
    /// Writes every setting to the log, for whoever tunes the competition.
    void LogForAdmin() const;
};

} // namespace vm
