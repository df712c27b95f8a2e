/*
 * Keeps a set of quests that is drawn anew for each day, tracks their progress and hands out a
 * reward per quest plus a chest for finishing them all. Update drives it: it compares the stored
 * day with the one from GetDayData, lets StartDay draw a new set when they differ, then arms a
 * timer for the end of the day. LoadContent ends in the same Update, so a save from an earlier day
 * is replaced at once. Rewards are kept as an id and a difficulty, from which InitReward computes
 * the amount both at the draw and on load.
 */
#include "rules/model/activities/daily_quest_env.h"

#include "base/log.h"
#include "kit/quorvane.h"
#include "rules/config/board_contents.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

namespace vm {

namespace {

constexpr std::int64_t DaySeconds = 86400;

// Without a linked user the signal clock stands in, so days can still be counted.
double GameTime() {
    const UserEnv* user = PlayerLinks::Get().User;
    return user ? user->ServerTime(true) : Signal::Env().GameTime;
}

// Rounds down for a positive divisor, where plain division rounds towards zero. For -1 and 86400
// the quotient is 0 and the remainder -1, which gives -1, so a time before 1970 falls in the day
// before and not in day 0.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

/// The first quest day, as a count of days since 1970.
std::int64_t StartPoint() {
    return DateTime::FromDate(2024, 8, 20).UnixSeconds() / DaySeconds;
}

// Draws reward ids without repeating a row, grouped by rarity from Common to Legend. Throws if the
// configured counts don't add up to the number of quests or a rarity has too few rows.
std::vector<int> GetQuestRewardsIds() {
    int total = 0;
    for (const auto& [rarity, count] : References::DAILY_QUEST_REWARD_RARITIES)
        total += count;
    if (total != References::DAILY_QUEST_COUNT)
        Fail("DailyQuestEnv.GetQuestRewardsIds: expected rewards count incorrect");

    std::vector<int> ids;
    for (TRarity rarity : {TRarity::Common, TRarity::Rare, TRarity::Epic, TRarity::Legend}) {
        std::vector<int> group;
        for (const VODailyQuestReward& row : Conf::DailyQuestRewards)
            if (row.Rarity == rarity)
                group.push_back(row.Id);
        const int count = References::DAILY_QUEST_REWARD_RARITIES.ValueOr(rarity);
        if (SizeOf(group) < count)
            Fail("DailyQuestEnv.PickRandomIds: not enough ids to pick for rarity:{}", EnumName(rarity));
        for (int i = 0; i < count; ++i) {
            const int index = Utils::RandomIndex(group);
            ids.push_back(group[index]);
            // Removing the drawn entry keeps it from being picked twice; the size check above
            // ensures the group can't run empty.
            group.erase(group.begin() + index);
        }
    }
    return ids;
}

} // namespace

// Needs RewardId to be set first. An id without a usable row is reported and replaced by a token
// reward, so a save that names a removed row still loads.
void DailyQuestData::InitReward(CombatDifficulty difficulty, int difficultyMapId) {
    const VODailyQuestReward* row = Conf::DailyQuestRewards.Find(RewardId);
    if (!row || !row->Reward) {
        Quorvane::ReportError("DailyQuestData.GetReward", fmt::format("rewardData not found at id={}", RewardId));
        Reward = VOCost(VOCost::MagicDust, 1);
        return;
    }
    Reward = VOBonusMapRewards::ScaleMapReward(*row->Reward, Conf::GetBonusMapScaling(difficulty, difficultyMapId),
                                               VOBonusMapRewards::DailyQuestScaling);
}

void DailyQuestData::Fields(Record& record) {
    record("QuestData", QuestData);
    record("RewardId", RewardId);
    record("TaskCount", TaskCount);
    record("IsRewardTaken", IsRewardTaken);
    record.WriteOnly("IsTaskComplete", IsTaskComplete());
    // LoadContent rebuilds this through InitReward, so the written amount is not what a loaded
    // quest pays.
    record.WriteOnly("Reward", Reward);
}

void DailyQuestSave::Fields(Record& record) {
    record("hubNotification", hubNotification);
    record("currentDay", currentDay);
    record("currentDifficulty", currentDifficulty);
    record("currentDifficultyMapId", currentDifficultyMapId);
    record("quests", quests);
    record("isCompletionRewardTaken", isCompletionRewardTaken);
    BaseStorageContent::Fields(record);
}

// The offset moves the moment at which days change. A shifted time of 172800 is day 2 since 1970
// and its end is 259200. NextDayTime stays on this shifted clock, so compare it only with a time
// that has the offset added, as SecondsUntil does.
DayData DailyQuestEnv::GetDayData() {
    const auto shifted = static_cast<std::int64_t>(std::floor(GameTime() + TIME_OFFSET));
    const std::int64_t day = FloorDiv(shifted, DaySeconds);
    return {static_cast<int>(day - StartPoint()), static_cast<double>((day + 1) * DaySeconds)};
}

double DailyQuestEnv::SecondsUntil(double nextDayTime) {
    return nextDayTime - (GameTime() + TIME_OFFSET);
}

LevelRewardChestState DailyQuestEnv::GetCompletionChestState() const {
    if (_isCompletionRewardTaken)
        return LevelRewardChestState::Taken;
    // With no quests there is nothing to have finished: a day whose draw failed pays no chest.
    if (_quests.empty())
        return LevelRewardChestState::Unavailable;
    // Only task completion counts here, so the chest can open while quest rewards are still
    // unclaimed.
    const bool allDone = std::ranges::all_of(_quests, &DailyQuestData::IsTaskComplete);
    return allDone ? LevelRewardChestState::Available : LevelRewardChestState::Unavailable;
}

bool DailyQuestEnv::DailyQuestHasUnclaimedRewards() const {
    if (std::ranges::any_of(_quests, &DailyQuestData::HasUnclaimedReward))
        return true;
    return GetCompletionChestState() == LevelRewardChestState::Available;
}

bool DailyQuestEnv::DailyQuestRewardsTaken() const {
    return _isCompletionRewardTaken && std::ranges::all_of(_quests, &DailyQuestData::IsRewardTaken);
}

void DailyQuestEnv::Update() {
    const DayData day = GetDayData();
    if (day.CurrentDay != _currentDay) {
        try {
            StartDay(day.CurrentDay);
        } catch (const std::exception& error) {
            // The old day stays as it was, and the next update tries again.
            Quorvane::ReportError("DailyQuestEnv.Update", error.what());
        }
    }
    // Set after StartDay, because ResetContent zeroes it and stops the timer. It is also set when
    // the draw failed, so the timer is armed either way.
    _nextDayTime = day.NextDayTime;
    UpdateSignal();
}

void DailyQuestEnv::StartDay(int day) {
    // Everything is drawn before anything is reset, so a draw that fails leaves the old day whole.
    const auto [difficulty, difficultyMapId] = PlayerLinks::Get().User
                                                   ? PlayerLinks::Get().User->GetBonusMapDifficultyData()
                                                   : std::pair(CombatDifficulty::Normal, 1);
    std::vector<const VODailyQuest*> available;
    for (const VODailyQuest& row : Conf::DailyQuests)
        if (PlayerLinks::Check(row.Requirement))
            available.push_back(&row);
    // Quests are drawn without replacement below, so there must be at least as many candidates as
    // draws.
    if (SizeOf(available) < References::DAILY_QUEST_COUNT)
        Fail("DailyQuestEnv.Update: not enough available quests");
    const std::vector<int> ids = GetQuestRewardsIds();
    if (SizeOf(ids) != References::DAILY_QUEST_COUNT)
        Fail("DailyQuestEnv.Update: unreachable code reached");
    std::vector<DailyQuestData> quests;
    for (int i = 0; i < References::DAILY_QUEST_COUNT; ++i) {
        const int index = Utils::RandomIndex(available);
        DailyQuestData& quest = quests.emplace_back();
        quest.QuestData = *available[index];
        // Ids come sorted by rarity while quests come in random order. With two Common and one
        // Rare, the first two quests get the Common rewards and the third the Rare one.
        quest.RewardId = ids[i];
        available.erase(available.begin() + index);
        quest.InitReward(difficulty, difficultyMapId);
    }

    // Must come before the assignments below, since it would wipe them.
    ResetContent();
    _currentDay = day;
    _hubNotification = true;
    _difficulty = difficulty;
    _difficultyMapId = difficultyMapId;
    _quests = std::move(quests);
    // Fires once the new quests are in place, but _nextDayTime is still 0 until Update sets it.
    DailyQuestRefreshEvent();
}

// The wait is worked out afresh from the fixed end of the day, so after a clock jump the timer
// still aims at the same moment. With the end at 259200 and a shifted time of 259100 it waits 100
// seconds.
void DailyQuestEnv::UpdateSignal() {
    _refreshSignal.StopWithoutHandler();
    _refreshSignal.RunOne(SecondsUntil(_nextDayTime), true);
}

void DailyQuestEnv::TryProgressTask(DailyQuestTask task, int taskCount) {
    for (DailyQuestData& quest : _quests) {
        // Progress for which Advance returns false stays silent; the fact and the profile task
        // follow only when it returns true.
        if (!quest.Advance(task, taskCount))
            continue;
        PlayerLinks::Fact("DailyQuestEnv", "DailyQuestTaskComplete", {{"task", std::string(EnumName(task))}});
        if (const auto& progress = PlayerLinks::Get().ProgressProfileTask)
            progress("complete_daily_quest", 1);
    }
}

VOCost DailyQuestEnv::TakeTaskReward(DailyQuestTask task) {
    const auto quest = std::ranges::find(_quests, task, [](const DailyQuestData& q) { return q.QuestData.Task; });
    if (quest == _quests.end())
        Fail("DailyQuestEnv.TakeTaskReward: no quest of task {}", EnumName(task));
    if (!quest->IsTaskComplete())
        Fail("DailyQuestEnv.TakeTaskReward: task is incomplete");
    if (quest->IsRewardTaken)
        Fail("DailyQuestEnv.TakeTaskReward: task reward is already taken");
    // All checks come before this change, so a refused claim alters nothing. The flag is set
    // before the event so that handlers already see the reward as taken; paying it out is left to
    // the caller.
    quest->IsRewardTaken = true;
    DailyQuestNotificationEvent();
    return quest->Reward;
}

void DailyQuestEnv::TakeCompletionReward() {
    if (_isCompletionRewardTaken)
        Fail("TakeCompletionReward: already taken");
    // A taken chest would fail here too; the check above gives that case its own message.
    if (GetCompletionChestState() != LevelRewardChestState::Available)
        Fail("TakeCompletionReward: quests are incomplete");
    _isCompletionRewardTaken = true;
    DailyQuestNotificationEvent();
}

// The event fires only when the flag really changes, so repeated calls are harmless and return
// false.
bool DailyQuestEnv::SeenInHub() {
    if (!_hubNotification)
        return false;
    _hubNotification = false;
    DailyQuestNotificationEvent();
    return true;
}

// Also runs inside StartDay at each new day, hence the guard that subscribes to clock changes only
// once.
void DailyQuestEnv::ResetContent() {
    _currentDay = 0;
    _hubNotification = true;
    _difficulty = CombatDifficulty::Normal;
    _difficultyMapId = 1;
    _quests.clear();
    _isCompletionRewardTaken = false;
    _nextDayTime = 0;
    _refreshSignal.StopWithoutHandler();
    // A clock moved by hand re-arms the day-change timer.
    if (!_timeForwarded && GameRules::Exists())
        _timeForwarded = GameRules::TimeForwarded().Subscribe([this] { UpdateSignal(); });
}

// _nextDayTime is left out because the Update at the end of LoadContent works it out again.
void DailyQuestEnv::SaveContent(DailyQuestSave& save) const {
    save.hubNotification = _hubNotification;
    save.currentDay = _currentDay;
    save.currentDifficulty = _difficulty;
    save.currentDifficultyMapId = _difficultyMapId;
    save.quests = _quests;
    save.isCompletionRewardTaken = _isCompletionRewardTaken;
}

void DailyQuestEnv::LoadContent(const DailyQuestSave& save) {
    _hubNotification = save.hubNotification;
    _currentDay = save.currentDay;
    _difficulty = save.currentDifficulty;
    // A saved value of 0 or less becomes 1, the same default that ResetContent uses.
    _difficultyMapId = std::max(1, save.currentDifficultyMapId);
    _quests = save.quests;
    // Uses the difficulty saved with the day, not the player's present one, so progress made since
    // the draw doesn't change the scaling.
    for (DailyQuestData& quest : _quests)
        quest.InitReward(_difficulty, _difficultyMapId);
    _isCompletionRewardTaken = save.isCompletionRewardTaken;
    // Must come last: it compares the loaded day with today and may replace the quests just
    // loaded.
    Update();
}

} // namespace vm
