/*
 * Counts the player's achievements and grants profile items as the counters pass their thresholds.
 * Every report goes through Process, which updates one counter, compares it with the sorted steps
 * and grants those newly reached. Events feed single kinds through TryProcessTask, while
 * TryProcessTasks derives the rest from the player's state and may be repeated freely, since those
 * counters keep their highest value. Both catch exceptions, so a failure here does not stop the
 * action that made the report. Granted items are shown at once or queued for the castle.
 */
#include "rules/model/activities/profile_task_env.h"

#include "base/text.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/activity_records.h"
#include "rules/config/conf.h"
#include "rules/model/barracks_env.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"

#include <algorithm>

namespace vm {

namespace {

// Add sums the reported amounts; SetMax keeps the highest value reported.
enum class ValueOperationType { Unset, Add, SetMax };

struct TaskSettings {
    ValueOperationType operation = ValueOperationType::Unset;
    /// The counter never passes the last step.
    bool hasMaxValue = false;
};

constexpr std::string_view UnlockHeroPrefix = "unlock_hero_";
// Begins with the shorter prefix, so it has to be tested first. Otherwise unlock_hero_class_mage
// would yield "class_mage" instead of "mage".
constexpr std::string_view UnlockHeroClassPrefix = "unlock_hero_class_";

// The operation follows from the position in ProfileTaskKind: up to and including
// take_daily_reward the values add up, after it the highest counts. A new kind must therefore be
// placed on the right side of that entry. Unknown names and Unset give nothing.
std::optional<TaskSettings> SettingsOf(std::string_view kind) {
    const std::optional<ProfileTaskKind> task = TryParseEnum<ProfileTaskKind>(kind);
    if (!task || *task == ProfileTaskKind::Unset)
        return std::nullopt;
    // Capped, so with a last step of 10 a player who is 14 maps in still shows 10.
    if (*task == ProfileTaskKind::complete_tutorial_1)
        return TaskSettings{ValueOperationType::SetMax, true};
    // The counters of events come first in the list; those derived from the player's state follow.
    return TaskSettings{*task <= ProfileTaskKind::take_daily_reward ? ValueOperationType::Add
                                                                    : ValueOperationType::SetMax};
}

void Report(const std::string& message) {
    Quorvane::ReportError("ProfileTaskEnv", message);
}

} // namespace

void ProfileTaskData::Fields(Record& record) {
    record("Kind", Kind);
    record("CurrentValue", CurrentValue);
    record("CompletedSteps", CompletedSteps);
}

void ProfileTaskSave::Fields(Record& record) {
    record("Tasks", Tasks);
    BaseStorageContent::Fields(record);
}

// CompletedSteps is an index into this order, so a save with 2 goes on at the third row. Adding a
// lower threshold to the table shifts which step that is. Equal thresholds keep the table's order,
// so the index means the same on each call.
ProfileTaskEnv::Steps ProfileTaskEnv::GetTaskConfArr(std::string_view kind) {
    Steps steps;
    for (const VOProfileTask& row : Conf::ProfileTasks)
        if (row.Kind == kind)
            steps.push_back(&row);
    StableSortBy(steps, [](const VOProfileTask* row) { return row->ReqValue; });
    return steps;
}

int ProfileTaskEnv::GetTaskProgress(std::string_view kind) const {
    for (const ProfileTaskData& task : _tasks)
        if (task.Kind == kind)
            return task.CurrentValue;
    return 0;
}

// Rows without a reward are passed over, and if several grant the same item, the first in the
// table is used.
const VOProfileTask* ProfileTaskEnv::GetTaskConfByReward(std::string_view rewardKind) {
    for (const VOProfileTask& row : Conf::ProfileTasks)
        if (row.Reward && row.Reward->Kind == rewardKind)
            return &row;
    return nullptr;
}

std::optional<std::pair<int, const VOProfileTask*>>
ProfileTaskEnv::GetTaskProgressByReward(std::string_view rewardKind) const {
    const VOProfileTask* row = GetTaskConfByReward(rewardKind);
    if (!row) {
        Report(fmt::format("GetTaskProgressByReward: failed, null conf, rewardKind: '{}'", rewardKind));
        return std::nullopt;
    }
    return std::pair(GetTaskProgress(row->Kind), row);
}

// Without a matching row both numbers read "-" and the text is looked up with an empty kind.
std::string ProfileTaskEnv::GetTaskProgressDesc(std::string_view rewardKind) const {
    const auto progress = GetTaskProgressByReward(rewardKind);
    const std::string current = progress ? std::to_string(progress->first) : "-";
    const std::string required = progress ? std::to_string(progress->second->ReqValue) : "-";
    const std::string task = progress ? progress->second->Kind : "";
    std::string text = Lang::GetString(fmt::format("profile_task_{}_desc", task));
    text = ReplaceAll(ReplaceAll(text, "__CUR__", current), "__REQ__", required);
    // A leading '#' marks a text that could not be used as it is. The numbers are then appended,
    // such as " (3/10)", so the player still sees the progress.
    if (!text.starts_with('#'))
        return text;
    text += fmt::format(" ({}/{})", current, required);
    Report(fmt::format("GetTaskProgressDesc: bad desc: '{}', item kind: '{}'", text, rewardKind));
    return text;
}

// For example, forge_rarity_rare with "epic" gives "forge_rarity_epic", and buy_vip_1 with "3"
// gives "buy_vip_3".
std::string ProfileTaskEnv::GetKindWithNewValue(TaskKind kind, std::string_view newValue) {
    std::vector<std::string> parts = Split(EnumName(kind), '_');
    parts.back() = newValue;
    return Join(parts, "_");
}

ProfileTaskEnv::Rewards ProfileTaskEnv::Process(std::string_view kind, int value) {
    const Steps steps = GetTaskConfArr(kind);
    // A kind without steps gets no counter at all, so nothing is collected for steps added to the
    // table later.
    if (steps.empty())
        return {};
    const std::optional<TaskSettings> settings = SettingsOf(kind);
    if (!settings) {
        Report(fmt::format("TryProcessTask: failed, no TaskSettings, value: '{}', kind: '{}'", value, kind));
        return {};
    }
    auto found = std::ranges::find(_tasks, kind, &ProfileTaskData::Kind);
    // Created on the first report. Adding may move the whole list, so the iterator is taken afresh
    // afterwards.
    if (found == _tasks.end()) {
        _tasks.push_back({std::string(kind), 0, 0});
        found = _tasks.end() - 1;
    }
    ProfileTaskData& task = *found;

    // A bad value leaves the counter alone, but the steps already reached are still granted: one that failed before is
    // tried again.
    if (value < 0) {
        Report(fmt::format("ApplyValue: failed, bad value: '{}', kind: '{}'", value, kind));
    } else if (settings->operation == ValueOperationType::SetMax) {
        // A lower report takes nothing back: a counter of 12 fed with 9 stays at 12.
        task.CurrentValue = std::max(task.CurrentValue, value);
    } else {
        // Saturates: spending is counted over the whole life of a save.
        task.CurrentValue = static_cast<int>(
            std::min<std::int64_t>(std::int64_t(task.CurrentValue) + value, std::numeric_limits<int>::max()));
    }
    if (value >= 0 && settings->hasMaxValue)
        task.CurrentValue = std::min(task.CurrentValue, steps.back()->ReqValue);

    UserEnv& user = Require(PlayerLinks::Get().User, "The player's state");
    // As the steps are sorted, this count is also the index of the first one not reached. With
    // thresholds of 10, 50 and 100 and a counter of 60 it is 2; if CompletedSteps is 1, only the
    // step of 50 is handled.
    const auto reached = static_cast<int>(
        std::ranges::count_if(steps, [&](const VOProfileTask* step) { return step->ReqValue <= task.CurrentValue; }));
    Rewards rewards;
    const int oldSteps = task.CompletedSteps;
    for (int i = oldSteps; i < reached; ++i) {
        const VOCost& reward = Require(steps[i]->Reward, fmt::format("The reward of the step {} of {}", i, kind));
        // An item that the player owns already, from a pack or an older step, counts as granted.
        if (user.HasReceivedProfileItem(reward.Kind)) {
            ++task.CompletedSteps;
            continue;
        }
        if (!user.ReceiveProfileItem(reward.Kind)) {
            Report(fmt::format("HandleSteps: failed, not received, kind: '{}', i: '{}', oldCompletedSteps: '{}', "
                               "passedStepConfs: '{}', task.CompletedSteps: '{}'",
                               reward.Kind, i, oldSteps, reached, task.CompletedSteps));
            // Stops instead of trying the next step, because CompletedSteps is a plain count:
            // passing over a failed step would mark it as done.
            break;
        }
        ++task.CompletedSteps;
        rewards.push_back(reward);
    }
    return rewards;
}

void ProfileTaskEnv::Present(const Rewards& rewards) {
    if (rewards.empty())
        return;
    // The Presenter may be unset or may decline, and in either case the items wait in the queue.
    if (Presenter && Presenter(rewards))
        return;
    OnShowCastlePendingActions.push_back(rewards);
}

ProfileTaskEnv::Rewards ProfileTaskEnv::TryProcessTask(std::string_view kind, int value, bool showRewardsDlg) {
    try {
        Rewards rewards = Process(kind, value);
        if (showRewardsDlg)
            Present(rewards);
        // The items are returned even when they were presented, so a caller that passes true
        // should not show them again.
        return rewards;
    } catch (const std::exception& error) {
        Quorvane::ReportError("ProfileTaskEnv",
                              fmt::format("ProfileTaskEnv.TryProcessTask: failed, kind: '{}', value: '{}', "
                                          "showRewardsDlg: '{}'",
                                          kind, value, showRewardsDlg ? "True" : "False"),
                              error);
        return {};
    }
}

ProfileTaskEnv::Rewards ProfileTaskEnv::TryProcessTask(TaskKind kind, int value, bool showRewardsDlg) {
    return TryProcessTask(EnumName(kind), value, showRewardsDlg);
}

ProfileTaskEnv::Rewards ProfileTaskEnv::TryProcessTasks(bool showRewardsDlg) {
    try {
        const PlayerLinks& links = PlayerLinks::Get();
        const UserEnv& user = Require(links.User, "The player's state");
        const std::vector<std::string> heroes = Require(links.Barracks, "The barracks").GetUnlockedHeroes();
        std::vector<std::string> classes;
        for (const std::string& hero : heroes)
            classes.push_back(Conf::GetHeroClass(hero));

        Rewards rewards;
        // Each call passes false, so items from several kinds are gathered and presented together
        // at the end.
        const auto report = [&](TaskKind kind, int value) { AppendAll(rewards, TryProcessTask(kind, value, false)); };
        // The map id is that of the map the player stands at, so one less has been completed: at
        // map 7 this reports 6, at map 1 it reports 0.
        report(TaskKind::complete_tutorial_1, user.NormalDifficultyMapId() - 1);
        report(TaskKind::reach_power, user.MaxPower);
        report(TaskKind::complete_level_normal, user.GetMapId(CombatDifficulty::Normal) - 1);
        report(TaskKind::complete_level_hard, user.GetMapId(CombatDifficulty::Hard) - 1);
        report(TaskKind::complete_level_heroic, user.GetMapId(CombatDifficulty::Heroic) - 1);
        const TaskKind vips[] = {TaskKind::buy_vip_1, TaskKind::buy_vip_2, TaskKind::buy_vip_3, TaskKind::buy_vip_4,
                                 TaskKind::buy_vip_5};
        // At VIP level 3 the first three kinds get 1 and the last two get 0. The highest value
        // counts, so a later drop in level does not undo a kind.
        for (int level = 1; level <= 5; ++level)
            report(vips[level - 1], user.VipLevel() >= level ? 1 : 0);
        // Walks the enum between its two ends, so a new hero or class kind is picked up only if it
        // stands between them. unlock_hero_hr_mage looks for "hr_mage" among the heroes,
        // unlock_hero_class_mage for "mage" among their classes.
        for (int i = static_cast<int>(TaskKind::unlock_hero_hr_knight_holy);
             i <= static_cast<int>(TaskKind::unlock_hero_class_paladin); ++i) {
            const auto kind = static_cast<TaskKind>(i);
            const std::string name(EnumName(kind));
            const bool isClass = name.starts_with(UnlockHeroClassPrefix);
            const std::string subject(name.substr((isClass ? UnlockHeroClassPrefix : UnlockHeroPrefix).size()));
            report(kind, Contains(isClass ? classes : heroes, subject) ? 1 : 0);
        }
        if (showRewardsDlg)
            Present(rewards);
        return rewards;
    } catch (const std::exception& error) {
        Quorvane::ReportError("ProfileTaskEnv",
                              fmt::format("ProfileTaskEnv.TryProcessTasks: failed, showRewardsDlg: '{}'",
                                          showRewardsDlg ? "True" : "False"),
                              error);
        return {};
    }
}

// Drops items still waiting to be shown, as they belong to the old progress. The Presenter stays,
// since the screens set it.
void ProfileTaskEnv::ResetContent() {
    _tasks.clear();
    OnShowCastlePendingActions.clear();
}

} // namespace vm
