/*
 * Shows a dialog that lists, line by line, the rewards paid for places in a rating room. Opening
 * it creates the dialog from a shared template and hands over to the fill step, which works out
 * the rows afresh from the tasks, the user and the current room. Views are pooled on two levels:
 * the dialog refreshes its row views, and each row refreshes its reward views. The list is then
 * sized to its rows within the limits of the screen.
 */
#include "game/screens/rating/rating_rewards_dialog.h"

#include "base/collections.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/item_pool.h"
#include "game/ui/widgets/reward_prefab.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/user_env.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr float RewardSize = 130;
constexpr float PlaceWidth = 170;
// Comes to 130 + 90 = 220. The row's own layout, the row prefab and the list height sum all use
// it, so they stay in step.
constexpr float RowHeight = RewardSize + 90;

// The screen's height less 560 for the rest of the dialog, kept within 520 to 1200: a height of
// 1500 gives 940, one of 1000 gives 520 and one of 2000 gives 1200.
float ListHeight() {
    constexpr float Chrome = 560;
    return std::clamp(static_cast<float>(Screen::Height()) - Chrome, 520.f, 1200.f);
}

} // namespace

// The place text has a fixed width, so the rewards of all rows start at the same distance from the
// left.
Element RatingRewardRow::Build() {
    return RowPanel(theme::Rounded,
                    {Literal("", theme::Heading).NoWrap().Bind(m_PlaceText).Width(PlaceWidth).Name("PlaceText"),
                     Row({}).Gap(theme::GapSmall).Bind(m_RewardContent).FillWidth().Name("Rewards")})
        .Gap(theme::Gap)
        .AlignMiddle()
        .FillWidth()
        .Height(RowHeight)
        .Bind(m_RowBg)
        .Name("RewardRow");
}

void RatingRewardRow::Assign(const RatingRewardRowData& data) {
    _data = data;
    GetNode().SetName(fmt::format("RewardRow{}", data.PlaceText()));
    m_RowBg->SetColor(data.RowIndex % 2 == 1 ? theme::Night.WithAlpha(0.6f) : theme::Lilac.WithAlpha(0.15f));
    m_PlaceText->SetText(data.PlaceText());
    // Built on the first call and shared by all rows, while the pool of views belongs to each row.
    static const Prefab rewardView = RewardPrefab::Template(RewardSize).ToPrefab();
    ItemPoolUtils::RefreshItemPool(_rewardViews, data.Reward, rewardView, *m_RewardContent,
                                   [&data](RewardPrefab& view, const std::pair<VOCost, bool>& reward) {
                                       view.GetNode().SetName("Reward_" + reward.first.Kind);
                                       view.Assign(reward.first, reward.second, true);
                                       // A profile item is earned by its task as well: its hint tells how far the
                                       // player is.
                                       if (data.ShowRewardProgress && UserEnv::IsProfileItem(reward.first.Kind))
                                           view.SetHintLine(
                                               GameEnv::ProfileTaskEnv().GetTaskProgressDesc(reward.first.Kind));
                                   });
}

Element RatingRewardsDialog::Build() {
    return DialogFrame("lb_rating_rewards", {.close = &m_CloseButton},
                       {Label("lb_rating_rewards_desc", theme::Body).FillWidth(),
                        Scroll(Column({}).Gap(theme::GapSmall).FillWidth().Bind(m_ItemContent).Name("RewardRows"))
                            .FillWidth()
                            .Height(ListHeight())
                            .Bind(m_ItemScrollRect)
                            .Name("RewardRowsScroll"),
                        Button("bt_back", theme::Secondary).Bind(m_BackButton).Name("BackButton")})
        .Name("RatingRewardsDialog");
}

Prefab& RatingRewardsDialog::Template() {
    static Prefab prefab("RatingRewardsDialog",
                         [](Node& node) { View<RatingRewardsDialog>().blueprint.BuildInto(node); });
    return prefab;
}

void RatingRewardsDialog::Open(bool showBackButton) {
    // When no dialog comes back there is nothing to fill, and the call ends quietly.
    if (auto* dialog = Dialogs::ShowDialog<RatingRewardsDialog>(Template()))
        dialog->Assign(showBackButton);
}

void RatingRewardsDialog::OnCreated() {
    BaseDialog::OnCreated();
    m_BackButton->Clicked.Add(this, [this] { Close(); });
    m_CloseButton->Clicked.Add(this, [this] { Close(); });
}

void RatingRewardsDialog::Assign(bool showBackButton) {
    // Exactly one of the two buttons is visible; both close the dialog.
    m_BackButton->GetNode().SetActive(showBackButton);
    m_CloseButton->GetNode().SetActive(!showBackButton);
    const RoomPtr& room = GameEnv::RatingCompetitionEnv().GetRoom();
    // The room's size goes in only when there is a room with users in it; a missing or empty room
    // passes no size rather than zero.
    const std::vector<RatingRewardRowData> rows =
        RatingRewardRows(GameEnv::ProfileTaskEnv(), GameEnv::UserEnv(),
                         room && !room->Users.empty() ? std::optional(SizeOf(room->Users)) : std::nullopt);
    static const Prefab rowView = View<RatingRewardRow>().FillWidth().Height(RowHeight).ToPrefab();
    ItemPoolUtils::RefreshItemPool(_itemViews, rows, rowView, *m_ItemContent,
                                   [](RatingRewardRow& row, const RatingRewardRowData& data) { row.Assign(data); });
    // A short table takes no more room than its rows; a long one scrolls.
    const auto count = static_cast<float>(rows.size());
    // Three rows take 3 * 220 plus two gaps. With no rows, the max keeps the gap count from
    // falling to -1.
    const float rowsHeight = count * RowHeight + std::max(count - 1, 0.f) * theme::GapSmall;
    // An empty table still keeps the height of one row. The bounds cannot cross, since ListHeight
    // never goes below 520 and a row is 220.
    m_ItemScrollRect->GetNode().SetHeight(std::clamp(rowsHeight, RowHeight, ListHeight()));
    Layout::Rebuild(NodeRef(GetNode()));
}

} // namespace vm::game
