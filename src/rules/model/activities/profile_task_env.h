#pragma once

#include "rules/config/cost.h"
#include "rules/save/base_storage.h"

#include <deque>

namespace vm {

struct VOProfileTask;

VM_ENUM(ProfileTaskKind, Unset, spend_mdust, spend_crystal, complete_rating_place_1, complete_rating_combat,
        complete_contract, complete_daily_quest, forge_rarity_rare, forge_rarity_epic, forge_rarity_legend,
        forge_rarity_ancient, take_daily_reward, reach_power, complete_tutorial_1, complete_level_normal,
        complete_level_hard, complete_level_heroic, buy_vip_1, buy_vip_2, buy_vip_3, buy_vip_4, buy_vip_5,
        unlock_hero_hr_knight_holy, unlock_hero_hr_mage, unlock_hero_hr_mage_fire, unlock_hero_hr_mage_naga,
        unlock_hero_hr_paladin, unlock_hero_hr_paladin_endurance, unlock_hero_class_mage, unlock_hero_class_paladin);

struct ProfileTaskData {
    std::string Kind;
    int CurrentValue = 0;
    int CompletedSteps = 0;

    void Fields(Record& record);
};

struct ProfileTaskSave : BaseStorageContent {
    std::vector<ProfileTaskData> Tasks;

    void Fields(Record& record);
};

/// Achievements: one counter for each kind of task, and a ladder of steps that each grant a profile item.
class ProfileTaskEnv : public BaseStorage<ProfileTaskSave> {
public:
    using TaskKind = ProfileTaskKind;
    using Rewards = std::vector<VOCost>;
    using Steps = std::vector<const VOProfileTask*>;

    /// Feeds a counter and returns the items granted. With `showRewardsDlg` they go to the Presenter or, failing that,
    /// into the queue. None of these three throws.
    Rewards TryProcessTask(TaskKind kind, int value, bool showRewardsDlg);
    Rewards TryProcessTask(std::string_view kind, int value, bool showRewardsDlg);
    /// Feeds every counter that follows from the player's state.
    Rewards TryProcessTasks(bool showRewardsDlg);

    /// By rising threshold.
    static Steps GetTaskConfArr(std::string_view kind);
    static Steps GetTaskConfArr(TaskKind kind) { return GetTaskConfArr(EnumName(kind)); }
    int GetTaskProgress(std::string_view kind) const;
    int GetTaskProgress(TaskKind kind) const { return GetTaskProgress(EnumName(kind)); }
    /// The step that grants a profile item, or null.
    static const VOProfileTask* GetTaskConfByReward(std::string_view rewardKind);
    std::optional<std::pair<int, const VOProfileTask*>> GetTaskProgressByReward(std::string_view rewardKind) const;
    std::string GetTaskProgressDesc(std::string_view rewardKind) const;
    /// Replaces the last word of the kind's name.
    static std::string GetKindWithNewValue(TaskKind kind, std::string_view newValue);

    std::string_view fileName() const override { return "profileTaskSave"; }
    int saveVersion() const override { return 1; }
    void ResetContent() override;
    void SaveContent(ProfileTaskSave& save) const override { save.Tasks = _tasks; }
    void LoadContent(const ProfileTaskSave& save) override { _tasks = save.Tasks; }

    /// Set by the screens: shows the items if the castle is open, and tells whether it did.
    std::function<bool(const Rewards&)> Presenter;
    /// Items that the castle is to show when it next opens, oldest first. Not saved.
    std::deque<Rewards> OnShowCastlePendingActions;

private:
    Rewards Process(std::string_view kind, int value);
    void Present(const Rewards& rewards);

    std::vector<ProfileTaskData> _tasks;
};

} // namespace vm
