#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/events/dice_event_env.h"

#include <vector>

namespace vm {
class Image;
class TextLabel;
struct DailyQuestTaskHelper;
} // namespace vm

namespace vm::game {

class RewardPrefab;
class UIButton;

/// The numbers that the quests' buttons hand to their mediator.
namespace dice_quest_code {
inline constexpr int Close = 10;
inline constexpr int Shop = 40;
inline constexpr int Board = 50;
inline constexpr int Help = 310;
inline constexpr int CheatReroll = 311;
inline constexpr int CheatCompleteAll = 312;
inline constexpr int Take = 320;
} // namespace dice_quest_code

/// One quest of the day: what to do, how far along it is, its two rewards and what can be done about it.
class DiceDailyQuestItem : public Component {
public:
    ui::Element Build();
    /// Whether the screen is tall enough for a row to stand its words over its rewards and its button.
    static bool RoomForTwoTiers();
    void Assign(const DiceDailyQuestData& quest, bool hasAdsNotification);

    Ref<Image> m_Bg;
    Ref<TextLabel> m_QuestLabel;
    Ref<RewardPrefab> m_Reward1, m_Reward2;
    Ref<UIButton> m_HelpButton, m_AdsButton, m_TakeButton;
    Ref<Node> m_AdsButtonInfoIcon, m_TakenButton;

protected:
    void OnCreated() override;
};

/// The day's quests of the dice event, with the time left until they are drawn anew.
class DiceEventDailyQuestDialog : public BaseDialog {
public:
    static constexpr int MaxQuests = 16;

    ui::Element Build();
    /// Clears the quests' badge, and tells the screen whether it was on.
    static DiceEventDailyQuestDialog* Open(bool showBackButton);

    void Assign(const std::vector<DiceDailyQuestData>& quests, bool showBackButton, bool hasAdsNotification);
    void RefreshTimer();

    Ref<TextLabel> m_TimerText;
    Ref<PushButton> m_BackButton, m_CloseButton;
    std::vector<Ref<DiceDailyQuestItem>> m_Items;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::vector<Connection> _enabledConnections;
};

class DiceEventDailyQuestMediator : public DialogMediatorOf<DiceEventDailyQuestDialog> {
public:
    DiceEventDailyQuestMediator(bool showBackButton, bool hasAdsNotification)
        : _showBackButton(showBackButton), _hasAdsNotification(hasAdsNotification) {}

    void OnInit(DiceEventDailyQuestDialog& dialog) override;
    void OnShow() override;
    void OnRemove() override;

    void Refresh();
    void AssignDailyQuest();
    /// Ready to take first, then under way, then taken.
    static bool DailyQuestComparison(const DiceDailyQuestData& a, const DiceDailyQuestData& b);
    void OnVariance(int variance, const std::any& data);
    void HelpWithDailyQuestTask(DailyQuestTask task);
    void HelpHandler(const DailyQuestTaskHelper& target);
    static DailyQuestTaskHelper GetTaskHelper(DailyQuestTask task);

private:
    void TakeReward(DailyQuestTask task);

    bool _showBackButton;
    bool _hasAdsNotification;
    std::vector<Connection> _connections;
};

} // namespace vm::game
