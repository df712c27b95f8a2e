#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "rules/config/activity_records.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/activities/daily_quest_env.h"

#include <map>

namespace vm {
class PushButton;
class TextLabel;
} // namespace vm

namespace vm::game {

class RewardPrefab;
class UIButton;

/// The codes that the hub's buttons hand to its mediator.
namespace hub_code {
inline constexpr int Back = 10;
inline constexpr int Step = 20;
inline constexpr int OpenContract = 100;
inline constexpr int TakeDailyBonus = 111;
inline constexpr int EnterForEnergy = 200;
inline constexpr int EnterForVip = 209;
inline constexpr int EnterForAds = 210;
inline constexpr int TakeContractRewards = 220;
inline constexpr int HelpWithQuest = 310;
inline constexpr int TakeQuestReward = 320;
inline constexpr int QuestChest = 330;
} // namespace hub_code

/// A contract on the list: its boss, or a lock while it waits, and its countdown. A slot without one names the gate
/// that opens it.
class Contract : public Component {
public:
    ui::Element Build();
    void Assign(const BonusMapDataSave* map, bool showNotification, const VORequirement* gate = nullptr);
    void RefreshTime();
    static std::string GetBossImagePath(const std::string& bossKind);

    Ref<UIButton> m_Button;
    Ref<Image> m_TargetIcon;
    Ref<Node> m_LockIcon;
    Ref<TextLabel> m_Text;
    Ref<Node> m_SuccessIcon;
    Ref<Node> m_FailureIcon;
    Ref<Node> m_Notification;
    double mapTime = 0;
    bool _over = false;
};

/// The list of contracts: two slots.
class SelectContractPanel : public Component {
public:
    ui::Element Build();
    void Assign(const std::vector<BonusMapPtr>& maps, bool showNotifications);

    std::vector<Ref<Contract>> m_Contracts;

protected:
    void OnEnabled() override;
    void OnDisabled() override { _tick = {}; }

private:
    Connection _tick;
};

/// One contract opened: its boss, what it can pay and the way in that it offers now.
class OpenContractPanel : public Component {
public:
    ui::Element Build();
    void Assign(const BonusMapDataSave& map, const std::optional<std::vector<VOCost>>& overrideRewards, int energyCost);
    void RefreshHeader();
    BonusMapDataSaveType MapType() const { return mapType; }

    Ref<TextLabel> m_ContractHeader;
    Ref<Image> m_BossIcon;
    Ref<TextLabel> m_BossName;
    std::vector<Ref<Node>> m_RewardRows;
    std::vector<Ref<RewardPrefab>> rewardPrefabs;
    Ref<Node> m_LockedButton;
    Ref<UIButton> m_RewardsButton, m_StartEnergyButton, m_StartAdsButton, m_StartVipButton;
    Ref<TextLabel> m_StartEnergyCost;
    Ref<Node> m_ContractAvailablePanel;

protected:
    void OnEnabled() override;
    void OnDisabled() override { _tick = {}; }

private:
    /// A reward of the list in its cell: its rarity's frame, the full count and, for a random hero card, its chance.
    static void AddReward(RewardPrefab& cell, const VOCost& reward);

    BonusMapDataSaveType mapType = BonusMapDataSaveType::New;
    double mapTime = 0;
    Connection _tick;
};

/// One day of the daily bonus: what it gives and whether it is taken, due today, or still to come.
class DailyReward : public Component {
public:
    ui::Element Build();
    void Assign(bool bonusAvailable, int index, int currentIndex, const VODailyReward& row, double nextInterval);

    Ref<TextLabel> m_HeaderText;
    Ref<Image> m_Sphere;
    Ref<Node> m_Line;
    Ref<UIButton> m_Button;
    Ref<Image> m_ButtonImage;
    Ref<TextLabel> m_ButtonText;
    Ref<Node> m_ButtonLock;
    std::vector<Ref<RewardPrefab>> m_Rewards;

private:
    void RefreshTimer();

    double nextInterval = 0;
    Connection _tick;
};

/// The daily bonus: a week of days, or the pages of a running daily event.
class DailyBonusPanel : public Component {
public:
    ui::Element Build();
    void Assign();
    void Assign(bool available, int index, const OrderedMap<int, const VODailyReward*>& rewards, double next,
                const VODailyEvent* event);
    void ChangePage(int step);
    void AssignRewardList(int from);

    std::vector<Ref<DailyReward>> m_RewardPanels;
    Ref<Node> m_Pages;
    std::string m_OpenDailyEvent = "UI/ButtonPress";
    std::string m_TakeDailyEvent = "UI/RewardChime";

private:
    bool bonusAvailable = false;
    const VODailyEvent* currentEvent = nullptr;
    OrderedMap<int, const VODailyReward*> rewards;
    int currentIndex = 0;
    double nextInterval = 0;
    int currentPage = 0;
    int maxPage = 0;
};

/// A quest of the day: its count, its reward and the button that fits its state.
class DailyQuestItem : public Component {
public:
    ui::Element Build();
    void Assign(const DailyQuestData& quest);
    DailyQuestTask Task() const { return _task; }

    Ref<Image> m_Bg;
    Ref<TextLabel> m_QuestLabel;
    Ref<RewardPrefab> m_Reward;
    Ref<UIButton> m_HelpButton, m_TakeButton;
    Ref<Node> m_TakenButton;
    Ref<Node> m_Notification;

private:
    DailyQuestTask _task{};
};

/// The day's quests, how many are done, the chest for all of them and the time until new ones.
class DailyQuestPanel : public Component {
public:
    ui::Element Build();
    /// With `glide`, a row whose quest moved glides there from where that quest stood, and the list takes no tap
    /// until the rows have settled.
    void Assign(const std::vector<DailyQuestData>& quests, LevelRewardChestState chestState, bool glide = false);
    /// The same quests, each redrawn where it stands now, in the order shown.
    void RefreshInPlace(const std::vector<DailyQuestData>& quests, LevelRewardChestState chestState);
    bool IsGliding() const;
    void RefreshTimer();
    static constexpr float GlideSeconds = 0.35f;
    /// What the screen's height leaves the list under the tabs and the progress.
    static float TallestList();
    /// Room for three quests.
    static constexpr float ShortestList = 420;
    float ListHeight() const;
    void SetListHeight(float height);

    Ref<TextLabel> m_TimerText;
    Ref<TextLabel> m_ProgressLabel;
    Ref<Image> m_ProgressBarFiller;
    Ref<Node> m_GlowImagesContainer;
    Ref<UIButton> m_ChestButton;
    Ref<Node> m_ChestTakenIcon;
    Ref<Node> m_List;
    Ref<Node> m_QuestScroll;
    /// Over the list while its rows glide into their new order.
    Ref<Node> m_GlideBlocker;
    std::vector<Ref<DailyQuestItem>> _items;

protected:
    void OnEnabled() override;
    void OnDisabled() override { _tick = {}; }

private:
    void GlideFrom(const std::map<DailyQuestTask, float>& heights);

    std::vector<DailyQuestData> questData;
    Connection _tick;
    Sequence _glide;
};

} // namespace vm::game
