#pragma once

#include "rules/config/conf.h"
#include "rules/model/map_progress.h"
#include "rules/save/base_storage.h"
#include "rules/save/signal.h"

namespace vm {

/// A quest of the day, with the row that it was drawn from.
template <class Row>
struct QuestProgress {
    Row QuestData;
    int TaskCount = 0;
    bool IsRewardTaken = false;

    bool IsTaskComplete() const { return TaskCount >= QuestData.TaskCount; }
    bool HasUnclaimedReward() const { return IsTaskComplete() && !IsRewardTaken; }
    /// Counts the task if it is this quest's, and tells whether that has completed it.
    bool Advance(DailyQuestTask task, int count) {
        if (task != QuestData.Task || IsTaskComplete())
            return false;
        TaskCount += std::min(count, QuestData.TaskCount - TaskCount);
        return IsTaskComplete();
    }
};

/// The order in which quests are shown: to be claimed, under way, claimed.
template <class Quest>
std::vector<Quest> SortedForDisplay(std::vector<Quest> quests) {
    StableSortBy(quests, [](const Quest& quest) { return std::pair(quest.IsRewardTaken, !quest.IsTaskComplete()); });
    return quests;
}

struct DailyQuestData : QuestProgress<VODailyQuest> {
    int RewardId = 0;
    /// Scaled to the player's progress at the start of the day; computed again after a load.
    VOCost Reward;

    void InitReward(CombatDifficulty difficulty, int difficultyMapId);
    void Fields(Record& record);
};

struct DayData {
    int CurrentDay = 0;
    /// On the quests' own clock, which runs TIME_OFFSET ahead of game time.
    double NextDayTime = 0;
};

struct DailyQuestSave : BaseStorageContent {
    bool hubNotification = true;
    int currentDay = 0;
    CombatDifficulty currentDifficulty = CombatDifficulty::Normal;
    int currentDifficultyMapId = 0;
    std::vector<DailyQuestData> quests;
    bool isCompletionRewardTaken = false;

    void Fields(Record& record);
};

/// The day's ten quests and the chest for finishing them all. The day turns at midnight UTC+3.
class DailyQuestEnv : public BaseStorage<DailyQuestSave> {
public:
    static constexpr int TIME_OFFSET = 10800;

    static DayData GetDayData();
    /// How far off a time of the quests' clock is.
    static double SecondsUntil(double nextDayTime);

    const std::vector<DailyQuestData>& Quests() const { return _quests; }
    bool HubNotification() const { return _hubNotification; }
    bool IsCompletionRewardTaken() const { return _isCompletionRewardTaken; }
    double NextDayTime() const { return _nextDayTime; }
    LevelRewardChestState GetCompletionChestState() const;
    bool DailyQuestHasUnclaimedRewards() const;
    bool DailyQuestRewardsTaken() const;

    /// Draws new quests if the day has turned.
    void Update();
    void TryProgressTask(DailyQuestTask task, int taskCount);
    /// These two only mark the reward as taken; HubService also credits it.
    VOCost TakeTaskReward(DailyQuestTask task);
    void TakeCompletionReward();
    /// Clears the notification and tells whether there was one.
    bool SeenInHub();
    /// Arms the day-change timer again; call it when the clock has been moved.
    void UpdateSignal();

    std::string_view fileName() const override { return "dailyQuestSave"; }
    int saveVersion() const override { return 1; }
    void ResetContent() override;
    void InitContent() override { Update(); }
    void SaveContent(DailyQuestSave& save) const override;
    void LoadContent(const DailyQuestSave& save) override;

    Event<> DailyQuestRefreshEvent;
    Event<> DailyQuestNotificationEvent;

private:
    void StartDay(int day);

    bool _hubNotification = true;
    int _currentDay = 0;
    CombatDifficulty _difficulty = CombatDifficulty::Normal;
    int _difficultyMapId = 1;
    std::vector<DailyQuestData> _quests;
    bool _isCompletionRewardTaken = false;
    double _nextDayTime = 0;
    Signal _refreshSignal{[this](Signal&) { Update(); }};
    Connection _timeForwarded;
};

} // namespace vm
