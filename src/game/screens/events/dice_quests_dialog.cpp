/*
 * Shows the dice event's daily quests and carries out what the player picks there. The mediator
 * takes the quests from the dice event environment, sorts them and hands them to the dialog, which
 * deals them out to a fixed set of rows built in advance. Going the other way, a button brings
 * back its number, and a row's button also the quest's task, to `OnVariance`, which closes the
 * window, opens another one, pays a reward or starts the help for that task. The environment's
 * refresh signals redraw the whole list, while a signal each second redraws only the countdown.
 */
#include "game/screens/events/dice_quests_dialog.h"

#include "base/enum_names.h"
#include "base/log.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "game/menu/hud_buttons.h"
#include "game/screens/events/dice_board_dialog.h"
#include "game/screens/events/dice_shop_dialog.h"
#include "game/screens/hub/hub_dialog.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_button.h"
#include "game/ui/widgets/reward_prefab.h"
#include "game/ui/widgets/service_buttons.h"
#include "kit/lang.h"
#include "rules/model/activities/hub_service.h"
#include "rules/model/events/event_service.h"
#include "rules/save/signal.h"
#include "rules/util/lang_helper.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;

namespace {

constexpr float RowWidth = 960;
/// The words over the rewards, beside the button.
constexpr float RowHeight = 232;
/// The words over the rewards and the button.
constexpr float TwoTierRowHeight = 290;
/// A screen at least this tall shows a fair's quests in two tiers, all of them in sight.
constexpr float TallScreen = 2200;
// Used where the row has two tiers; `SmallRewardSize` takes its place otherwise.
constexpr float RewardSize = 120;
/// Under the words on a short screen.
constexpr float SmallRewardSize = 96;
/// Wide enough for the longest of the actions, "Смотреть", at the size of the others.
constexpr float ActionWidth = 300;

/// The quest rows' own painted tablets: a lit one for a reward waiting to be taken.
std::string RowBackground(bool ready) {
    return fmt::format("UI/All/{}.png", ready ? "stat_bg1" : "stat_bg");
}

} // namespace

// A quest.

Element DiceDailyQuestItem::Build() {
    // The number is fixed here, when the row is built, but the task the button stands for is
    // attached later, in `Assign`, because a row shows different quests over its life.
    const auto action = [](const char* key, const theme::Frame& frame, int variance, Ref<UIButton>& button,
                           const char* name) {
        return Button<UIButton>(key, frame)
            .Set(&UIButton::Variance, variance)
            .Bind(button)
            .Name(name)
            .Width(ActionWidth);
    };
    Element label = Literal("", theme::Body).Bind(m_QuestLabel).Name("QuestLabel").AlignLeft().FillWidth();
    const float rewardSize = RoomForTwoTiers() ? RewardSize : SmallRewardSize;
    Element reward1 = RewardPrefab::Template(rewardSize).Bind(m_Reward1).Name("Reward1");
    Element reward2 = RewardPrefab::Template(rewardSize).Bind(m_Reward2).Name("Reward2");
    // The four possible actions lie over one another in one box of fixed size, so the row keeps
    // its layout whichever of them `Assign` leaves visible. The ads button has a box of its own,
    // which also holds its badge.
    Element actions =
        Box({action("bt_go", theme::Secondary, dice_quest_code::Help, m_HelpButton, "HelpButton"),
             Box({ButtonWith<UIButton>(AdsButton::Faces("bt_watch_ad"), theme::Secondary)
                      .Set(&UIButton::Variance, dice_quest_code::Help)
                      .Bind(m_AdsButton)
                      .Name("AdsButton")
                      .Stretch(),
                  Box({Badge("!")})
                      .Size(40, 40)
                      .CenterAt(anchor::TopRight, -10, -8)
                      .Bind(m_AdsButtonInfoIcon)
                      .Hidden()})
                 .Size(ActionWidth, theme::ButtonSize.y)
                 .Name("Ads"),
             action("bt_take", theme::Primary, dice_quest_code::Take, m_TakeButton, "TakeButton"),
             Row({Icon(theme::art::Check, theme::IconMedium).Tint(theme::Good), Label("lb_taken", theme::Strong)})
                 .AlignMiddle()
                 .Name("Taken")
                 .Bind(m_TakenButton)})
            .Size(ActionWidth + theme::GapSmall, theme::ButtonSize.y);
    // A tall screen has room for the quest's words on a line of their own, over its rewards and its button; a short
    // one puts them over the rewards only, beside the button, where beside both a Russian quest took three lines of a
    // narrow column.
    Element body =
        RoomForTwoTiers()
            ? Column({std::move(label), Row({std::move(reward1), std::move(reward2), Spacer(), std::move(actions)})
                                            .Gap(theme::Gap)
                                            .AlignMiddle()
                                            .FillWidth()})
                  .Gap(theme::GapSmall)
                  .Pad(theme::Gap + theme::GapSmall, theme::GapSmall)
                  .Stretch()
            : Row({Column({std::move(label), Row({std::move(reward1), std::move(reward2)}).Gap(theme::Gap).AlignLeft()})
                       .Gap(theme::GapSmall)
                       .FillWidth(),
                   std::move(actions)})
                  .Gap(theme::Gap)
                  .AlignMiddle()
                  .Pad(theme::Gap + theme::GapSmall, theme::GapSmall)
                  .Stretch();
    // The height rests on the same test that chose the body and the reward size above, so the
    // three must change together. The choice is made once, at build time; `Assign` never lays the
    // row out again.
    return BoxPanel(theme::Card, {std::move(body)})
        .Bind(m_Bg)
        .Size(RowWidth, RoomForTwoTiers() ? TwoTierRowHeight : RowHeight);
}

// The limit itself counts as tall: a height of 2200 gives two tiers, 2199 gives one.
bool DiceDailyQuestItem::RoomForTwoTiers() {
    return static_cast<float>(Screen::Height()) >= TallScreen;
}

void DiceDailyQuestItem::OnCreated() {
    AdsButton::Attach(*m_AdsButton);
}

// Rows are reused for whichever quest sorts into their place, so each call sets the texts, the
// task and the visibility of every part anew. A part left out here would keep the state of the
// quest shown before.
void DiceDailyQuestItem::Assign(const DiceDailyQuestData& quest, bool hasAdsNotification) {
    const bool complete = quest.IsTaskComplete();
    const bool taken = quest.IsRewardTaken;
    const DailyQuestTask task = quest.QuestData.Task;
    // The nodes are named after the task and not after the row's position, so a quest's nodes keep
    // their names when sorting moves it to another row.
    GetNode().SetName(fmt::format("Quest{}", EnumName(task)));
    m_TakeButton->GetNode().SetName(fmt::format("Take{}", EnumName(task)));
    m_TakenButton->SetName(fmt::format("Taken{}", EnumName(task)));
    m_Bg->SetSpriteByKey(RowBackground(complete && !taken));
    // `OnVariance` casts this value back to `DailyQuestTask`, so it must be stored as exactly that
    // type; `std::any_cast` throws on any other.
    for (UIButton* button : {m_HelpButton.Get(), m_AdsButton.Get(), m_TakeButton.Get()})
        button->Data = task;
    // The quest's own count goes into the first placeholder and the count from its `QuestData`
    // into the second. The two fields share a name, so swapping them would still compile.
    m_QuestLabel->SetText(Lang::getReplaceString(
        fmt::format("Daily{}", EnumName(task)),
        {{"__VALUE1__", std::to_string(quest.TaskCount)}, {"__VALUE2__", std::to_string(quest.QuestData.TaskCount)}}));
    const std::vector<VOCost>& rewards = quest.QuestData.Rewards;
    // With a single reward, the second pass finds 1 < 1 false, hides the second cell and never
    // reads `rewards[1]`. With none, both cells are hidden.
    for (std::size_t i = 0; i < 2; ++i) {
        RewardPrefab& cell = i == 0 ? *m_Reward1 : *m_Reward2;
        cell.GetNode().SetActive(i < rewards.size());
        if (i < rewards.size())
            cell.Assign(rewards[i], taken && complete, true);
    }
    // A quest under way shows help, or the ads button if its task is `WatchAds`; a complete one
    // shows the take button until its reward is taken, and then the taken mark.
    const bool ads = task == DailyQuestTask::WatchAds;
    m_HelpButton->GetNode().SetActive(!complete && !ads);
    // The parent is switched, not the button, because the badge is the button's sibling in that
    // box and would stay on screen alone.
    m_AdsButton->GetNode().Parent()->SetActive(!complete && ads);
    // The flag is the same for all rows, yet the badge can be seen only in a row whose ads box is
    // active, that is, on an unfinished `WatchAds` quest.
    m_AdsButtonInfoIcon->SetActive(hasAdsNotification);
    m_TakeButton->GetNode().SetActive(complete && !taken);
    m_TakenButton->SetActive(taken);
}

// The dialog.

Element DiceEventDailyQuestDialog::Build() {
    // All rows are made up front and start hidden; `Assign` then shows as many as there are
    // quests, so a refresh creates and destroys no nodes. `MaxQuests` is thus also the most quests
    // the list can show.
    Elements rows;
    for (int i = 0; i < MaxQuests; ++i)
        rows.push_back(View<DiceDailyQuestItem>().Bind(m_Items).Hidden());
    // The page gets both a close and a back button, and `Assign` leaves just one of them active.
    // The board and shop buttons need no data, since their numbers say everything.
    return Page("dice_event_daily_quests_title", {.close = &m_CloseButton},
                {RowPanel(theme::Pill, {Literal("", theme::Strong).Bind(m_TimerText).Name("TimerText").NoWrap()}),
                 Scroll(Column(std::move(rows)).Gap(theme::GapSmall).AlignMiddle().FillWidth())
                     .Name("QuestsScroll")
                     .FillWidth()
                     .FillHeight(),
                 Row({Button("bt_back", theme::Quiet).Name("BackButton").Bind(m_BackButton),
                      Button<UIButton>("dice_event_board", theme::Secondary)
                          .Set(&UIButton::Variance, dice_quest_code::Board)
                          .Name("BoardButton"),
                      Button<UIButton>("dice_event_shop", theme::Secondary)
                          .Set(&UIButton::Variance, dice_quest_code::Shop)
                          .Name("ShopButton")})
                     .Gap(theme::GapSmall)
                     .AlignMiddle()})
        .Gap(theme::Gap)
        .Name("DiceEventDailyQuestDialog");
}

DiceEventDailyQuestDialog* DiceEventDailyQuestDialog::Open(bool showBackButton) {
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    // Must be read before `SeenDailyQuest`, which clears the badge. The mediator keeps the earlier
    // answer, so the mark on the ads quest lasts as long as this window does, through every
    // refresh.
    const bool hadBadge = dice.HasDailyQuestsNotification();
    dice.SeenDailyQuest();
    const Prefab prefab("DiceEventDailyQuestDialog",
                        [](Node& node) { View<DiceEventDailyQuestDialog>().blueprint.BuildInto(node); });
    return Dialogs::ShowDialog<DiceEventDailyQuestDialog>(
        prefab, std::make_shared<DiceEventDailyQuestMediator>(showBackButton, hadBadge), 0, false);
}

void DiceEventDailyQuestDialog::OnCreated() {
    OpenSound = "Sounds/UI/Open";
}

void DiceEventDailyQuestDialog::OnEnabled() {
    BaseDialog::OnEnabled();
    // The handler captures `this`, so the subscription lasts only while the dialog is enabled;
    // `OnDisabled` drops it, and enabling again makes a new one.
    _enabledConnections.push_back(Signal::Env().OnSecondPassed.Subscribe([this](double) { RefreshTimer(); }));
}

void DiceEventDailyQuestDialog::OnDisabled() {
    _enabledConnections.clear();
    BaseDialog::OnDisabled();
}

// Expects the quests already in display order: quest i goes to row i, and rows past the last quest
// are hidden.
void DiceEventDailyQuestDialog::Assign(const std::vector<DiceDailyQuestData>& quests, bool showBackButton,
                                       bool hasAdsNotification) {
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        m_Items[i]->GetNode().SetActive(i < quests.size());
        if (i < quests.size())
            m_Items[i]->Assign(quests[i], hasAdsNotification);
    }
    m_BackButton->GetNode().SetActive(showBackButton);
    m_CloseButton->GetNode().SetActive(!showBackButton);
    // Fills the countdown at once; otherwise it would stay empty until the next second passes.
    RefreshTimer();
}

// The game time is moved by `TIME_OFFSET` before it is compared with the next day's start. Time
// already past is held at zero, so -3 shows as 0, and the cast drops fractions, so 59.9 shows as
// 59.
void DiceEventDailyQuestDialog::RefreshTimer() {
    const DiceEventEnv& dice = GameEnv::DiceEventEnv();
    const double left = dice.NextDayTime() - (GameEnv::GameTime() + DailyQuestEnv::TIME_OFFSET);
    m_TimerText->SetText(
        Lang::getReplaceString("dice_event_quests_renew", "__TIME__",
                               LangHelper::getTimeDesc(static_cast<int>(std::max(0.0, left)), true, false)));
}

// The mediator.

void DiceEventDailyQuestMediator::OnInit(DiceEventDailyQuestDialog& dialog) {
    dialog.VarianceHandler = [this](int variance, const std::any& data) { OnVariance(variance, data); };
    // Both buttons take the same way out as the numbered ones. The empty data is fine here because
    // the `Close` case never casts it.
    for (PushButton* button : {dialog.m_CloseButton.Get(), dialog.m_BackButton.Get()})
        button->Clicked.Add(&dialog, [this] { OnVariance(dice_quest_code::Close, {}); });
}

// Subscribes to both refresh signals and then fills the window itself, since the dialog's rows are
// hidden until the first `Assign`.
void DiceEventDailyQuestMediator::OnShow() {
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    _connections.push_back(dice.DiceEventRefreshEvent.Subscribe([this] { Refresh(); }));
    _connections.push_back(dice.DailyQuestRefreshEvent.Subscribe([this] { Refresh(); }));
    Refresh();
}

void DiceEventDailyQuestMediator::OnRemove() {
    _connections.clear();
}

// The event can end while the window is open; with no current event there is nothing to list, so
// the window closes instead of redrawing.
void DiceEventDailyQuestMediator::Refresh() {
    if (!GameEnv::DiceEventEnv().CurrentEvent()) {
        View().WeakClose();
        return;
    }
    AssignDailyQuest();
}

// Compares taken first and completeness second, and returns false for equals, as a sort's ordering
// must. With A taken, B under way, C ready and D under way, the result is C, B, D, A; B stays
// before D because the sort is stable.
bool DiceEventDailyQuestMediator::DailyQuestComparison(const DiceDailyQuestData& a, const DiceDailyQuestData& b) {
    if (a.IsRewardTaken != b.IsRewardTaken)
        return !a.IsRewardTaken;
    return a.IsTaskComplete() && !b.IsTaskComplete();
}

void DiceEventDailyQuestMediator::AssignDailyQuest() {
    // Sorting works on a local vector, so the environment's own order stays as it is.
    std::vector<DiceDailyQuestData> quests = GameEnv::DiceEventEnv().Quests();
    StableSort(quests, DailyQuestComparison);
    View().Assign(quests, _showBackButton, _hasAdsNotification);
}

// Only `Help` and `Take` read the data, and both need it to hold a `DailyQuestTask`. The cases
// that lead to another window close this one first and use nothing of the mediator afterwards.
void DiceEventDailyQuestMediator::OnVariance(int variance, const std::any& data) {
    switch (variance) {
    case dice_quest_code::Close:
        View().Close();
        return;
    case dice_quest_code::Shop:
        View().Close();
        DiceEventShopDialog::Open(DiceEventShopDialog::TabType::Offers, {});
        return;
    case dice_quest_code::Board:
        View().Close();
        DiceEventBoardDialog::Open();
        return;
    case dice_quest_code::Help:
        HelpWithDailyQuestTask(std::any_cast<DailyQuestTask>(data));
        return;
    case dice_quest_code::Take:
        TakeReward(std::any_cast<DailyQuestTask>(data));
        return;
    case dice_quest_code::CheatReroll:
        GameEnv::DiceEventEnv().CheatRerollQuests();
        AssignDailyQuest();
        return;
    case dice_quest_code::CheatCompleteAll:
        GameEnv::DiceEventEnv().CheatCompleteAllQuests();
        AssignDailyQuest();
        return;
    // An unknown number is logged and otherwise ignored, so the window stays open.
    default:
        Log::Warning("DiceEventDailyQuestMediator: unexpected variance {}", variance);
    }
}

// The event service decides whether the reward is paid. An empty receipt ends the call with no
// statistics, no reward window and no redraw; otherwise the list is assigned again at the end, so
// the row's button and place follow the new state.
void DiceEventDailyQuestMediator::TakeReward(DailyQuestTask task) {
    const Receipt receipt = EventService::TakeQuestReward(task);
    if (!receipt)
        return;
    GameEnv::SendFactToStat(
        "DiceEventDailyQuestMed", "TakeTaskReward",
        {{"task", std::string(EnumName(task))}, {"taskRewards", std::to_string(receipt.rewards.size())}});
    GameEnv::ShowShopRewardsDialog(receipt.rewards, "");
    AssignDailyQuest();
}

// Watching ads is answered here, as it is done without leaving this window; every other task is
// looked up in the hub service.
DailyQuestTaskHelper DiceEventDailyQuestMediator::GetTaskHelper(DailyQuestTask task) {
    if (task == DailyQuestTask::WatchAds)
        return {DailyQuestTaskHelpAction::ShowAds, {}};
    return HubService::GetTaskHelper(task);
}

void DiceEventDailyQuestMediator::HelpWithDailyQuestTask(DailyQuestTask task) {
    HelpHandler(GetTaskHelper(task));
}

// The actions that lead elsewhere close this window before they open their target. `ShowAds` keeps
// it open, because the progress it brings is shown here.
void DiceEventDailyQuestMediator::HelpHandler(const DailyQuestTaskHelper& target) {
    switch (target.TaskAction) {
    case DailyQuestTaskHelpAction::ShowRegion:
        View().Close();
        HubMediator::ShowRegion();
        return;
    case DailyQuestTaskHelpAction::ShowShop:
        View().Close();
        // `target` is still valid after the close: it refers to the temporary made in
        // `HelpWithDailyQuestTask`, not to anything the window owns.
        HubMediator::ShowShop(target.StringData);
        return;
    case DailyQuestTaskHelpAction::ShowContracts:
        View().Close();
        GameEnv::ShowHub(static_cast<int>(HubButton::Type::Contract), -1);
        return;
    case DailyQuestTaskHelpAction::ShowBlessing:
        View().Close();
        GameEnv::ShowBlessing();
        return;
    case DailyQuestTaskHelpAction::ShowAds:
        GameEnv::ShowRewardedVideo(
            [view = Ref<DiceEventDailyQuestDialog>(View())] {
                // Progress is counted before the view is checked, so a finished video counts even
                // if the window was closed meanwhile. The mediator is reached through the view,
                // not through a captured `this`, for the same reason: it is touched only while the
                // dialog is still there.
                GameEnv::DailyQuestTaskProgress(DailyQuestTask::WatchAds, 1);
                if (view)
                    if (auto mediator = std::dynamic_pointer_cast<DiceEventDailyQuestMediator>(view->Mediator()))
                        mediator->Refresh();
            },
            "EventDice/DailyQuests/ShowAds");
        return;
    }
    // Each handled action returns inside the switch, so only one without a case of its own gets
    // here.
    Fail("HelpHandler: unexpected action {}", target.TaskAction);
}

} // namespace vm::game
