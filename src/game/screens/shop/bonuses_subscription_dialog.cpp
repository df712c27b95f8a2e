/*
 * Puts two dialogs on screen: one lists what a subscription gives and counts down while it runs,
 * the other shows a parcel of waiting rewards and hands it over. Each Open shows a prefab and then
 * calls Assign without an id, which lets the dialog look up its own subscription or parcel. Build
 * creates the reward cells hidden, and Assign fills them through the shared RewardRows and
 * ShowRewards helpers. The first dialog also listens for passing seconds and subscription changes
 * between OnEnabled and OnDisabled, while the second is filled by Assign alone and remembers the
 * parcel's id for Take.
 */
#include "game/screens/shop/bonuses_subscription_dialog.h"

#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/widgets/reward_prefab.h"
#include "kit/lang.h"
#include "rules/config/references.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"
#include "rules/util/lang_helper.h"

namespace vm::game {

using namespace ui;

namespace {

// Leaves 120 units of the dialog's width free beside the rows.
constexpr float RowWidth = theme::DialogWidth - 120;
/// As the VIP screen's bonus rows, tall enough for a bonus of two lines.
constexpr float RowHeight = 104;
constexpr float RewardSize = 150;
// With six cells this makes two rows; RewardRows works out the number of rows from the array's
// size.
constexpr int RewardsPerRow = 3;

// Takes the bare picture name, so "game_speed" gives "UI/BonusesSubscription/game_speed.png".
// BonusItem::Build has to write ui::Icon in full to reach the element builder instead of this
// function.
std::string Icon(const char* name) {
    return fmt::format("UI/BonusesSubscription/{}.png", name);
}

/// The six reward cells in two rows of three.
Element RewardRows(std::array<Ref<RewardPrefab>, BonusesSubscriptionDialog::DailyRewardCount>& cells,
                   Ref<Node>* container = nullptr) {
    Elements rows;
    // For six cells the test passes for row 0 (0 < 6) and row 1 (3 < 6) and fails for row 2 (6 <
    // 6).
    for (std::size_t row = 0; row * RewardsPerRow < cells.size(); ++row) {
        Elements cellsOfRow;
        // The smaller bound keeps the index inside the array, so a count that is no multiple of
        // three would end in a short row. Row 1 covers cells 3 to 5.
        for (std::size_t i = row * RewardsPerRow; i < std::min(cells.size(), (row + 1) * RewardsPerRow); ++i)
            cellsOfRow.push_back(RewardPrefab::Template(RewardSize).Bind(cells[i]).Hidden());
        rows.push_back(Row(std::move(cellsOfRow)).Gap(theme::Gap).AlignMiddle());
    }
    Element column = Column(std::move(rows)).Gap(theme::GapSmall).AlignMiddle().Name("DailyRewards");
    // The column is bound just for a caller that hands in a field for it, as the rewards dialog
    // does; the subscription dialog has no use for the node.
    return container ? Element(std::move(column).Bind(*container)) : column;
}

/// Fills the cells from the front; those left over are hidden.
void ShowRewards(std::array<Ref<RewardPrefab>, BonusesSubscriptionDialog::DailyRewardCount>& cells,
                 const std::vector<VOCost>& rewards) {
    // The loop runs over the cells and not the rewards, so a list of four shows cells 0 to 3 and
    // hides 4 and 5, while rewards past the sixth have no cell and are not shown.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const bool shown = i < rewards.size();
        cells[i]->GetNode().SetActive(shown);
        if (shown)
            cells[i]->Assign(rewards[i], false, true);
    }
}

} // namespace

// A bonus row.

Element BonusItem::Build() {
    // Both labels start empty and are bound to their fields here, so Assign can be called once the
    // row has been built.
    return RowPanel(theme::Well, {ui::Icon(_icon, theme::IconMedium).Name("Icon"),
                                  // Held to the row, so that a long bonus shrinks inside its frame.
                                  Literal("", theme::Body).Bind(m_DescText).Name("Desc").FillWidth().FillHeight(),
                                  // Heavy and outlined: at phone size the thin "+" of "+50%" reads as a division sign.
                                  Literal("", theme::Number).Bind(m_ValueText).Name("Value").NoWrap()})
        .Gap(theme::Gap)
        // A thin rim above and below leaves a two-line bonus its room.
        .Pad(Insets::Sides(theme::Well.padding.left, 4))
        .AlignMiddle()
        .Size(RowWidth, RowHeight);
}

// The description is a translation key, while the value is shown exactly as given.
void BonusItem::Assign(const std::string& descKey, const std::string& value) {
    // The size tag is put in front of the translated text: with the flag set and a size of 30 the
    // label receives "<size=30px>" and then the text. Without the flag the prefix is empty and the
    // label keeps its own style.
    const std::string size = m_UseDescTextSizeTag ? fmt::format("<size={}px>", m_DescTextSize) : std::string();
    m_DescText->SetText(size + Lang::GetString(descKey));
    m_ValueText->GetNode().SetActive(!value.empty());
    m_ValueText->SetText(value);
}

// The subscription.

Element BonusesSubscriptionDialog::Build() {
    // Ties each row to its own field, since Assign later fills the six rows one by one through
    // those fields. The icon is a bare name that Icon turns into a path.
    const auto bonus = [](const char* icon, const char* name, Ref<BonusItem>& field) {
        return View<BonusItem>(Icon(icon)).Name(name).Bind(field);
    };
    // The duration and the timer panel are built hidden; Assign shows the first when there is a
    // product, and Tick the second while a subscription runs.
    return DialogFrame("bonuses_subscription_title", {.close = &m_CloseButton},
                       {Label("bonuses_subscription_bonuses", theme::Heading),
                        Column({bonus("game_speed", "GameSpeedBonus", m_GameSpeedBonusItem),
                                bonus("mine_speed", "MineSpeedBonus", m_MineSpeedBonusItem),
                                bonus("energy_limit", "EnergyLimitBonus", m_EnergyLimitBonusItem),
                                bonus("level_start_gold", "LevelStartGoldBonus", m_LevelStartGoldBonusItem),
                                bonus("level_exp", "LevelExpBonus", m_LevelExpPercentBonusItem),
                                bonus("level_mdust", "LevelMagicDustBonus", m_LevelMagicDustPercentBonusItem)})
                            .Gap(theme::GapSmall)
                            .AlignMiddle(),
                        Label("bonuses_subscription_daily", theme::Heading), RewardRows(_dailyRewards),
                        Literal("", theme::Caption).Name("Duration").Bind(m_DurationText).Hidden(),
                        Panel(theme::Pill, {Literal("", theme::Strong).Name("TimeLeft").Bind(m_TimerText)})
                            .Name("TimerPanel")
                            .Bind(m_TimerPanel)
                            .Hidden()})
        .Name("BonusesSubscriptionDialog");
}

BonusesSubscriptionDialog* BonusesSubscriptionDialog::Open() {
    // Made on the first call and reused by later ones; the building function captures nothing, so
    // it can outlive this call.
    static const Prefab prefab("BonusesSubscriptionDialog",
                               [](Node& node) { View<BonusesSubscriptionDialog>().blueprint.BuildInto(node); });
    BonusesSubscriptionDialog* dialog =
        Dialogs::ShowDialog<BonusesSubscriptionDialog>(prefab, nullptr, dialog_mode::Sub, true);
    // The dialog is filled after it has been shown, because Assign writes to fields that are bound
    // while the prefab is built.
    if (dialog)
        dialog->Assign(std::nullopt);
    return dialog;
}

void BonusesSubscriptionDialog::OnCreated() {
    m_CloseButton->Clicked.Add(this, [this] { Close(); });
}

// The base class goes first here and last in OnDisabled, so the two connections are held inside
// the time the base counts as enabled.
void BonusesSubscriptionDialog::OnEnabled() {
    BaseDialog::OnEnabled();
    _second = Signal::Env().OnSecondPassed.Subscribe([this](double) { Tick(); });
    // A change is passed on with its id, so the dialog turns to the product that changed instead
    // of looking for one.
    _changed = GameEnv::BonusesSubscriptionChanged().Subscribe([this](const std::string& id) { Assign(id); });
}

// Replaces both connections with empty ones, as their handlers use this dialog and are meant to
// run just while it is enabled.
void BonusesSubscriptionDialog::OnDisabled() {
    _second = {};
    _changed = {};
    BaseDialog::OnDisabled();
}

// Redraws everything. The id decides nothing but the duration text; bonuses and daily rewards come
// from the same References values whichever product is shown.
void BonusesSubscriptionDialog::Assign(std::optional<std::string> id) {
    _productId = id ? *id : GameEnv::ShopEnv().GetActiveOrAvailableBonusesSubscriptionProductId();
    // Game speed has no figure to show, so the empty value hides its value text.
    m_GameSpeedBonusItem->Assign("bonus_game_speed", {});
    m_MineSpeedBonusItem->Assign("bonus_mine_speed_percent",
                                 fmt::format("+{}%", References::SUBSCRIPTION_1_MINE_SPEED_PERCENT));
    m_EnergyLimitBonusItem->Assign("bonus_energy_limit",
                                   fmt::format("+{}", References::SUBSCRIPTION_1_ENERGY_LIMIT_DELTA));
    m_LevelStartGoldBonusItem->Assign("bonus_level_start_gold",
                                      fmt::format("+{}", References::SUBSCRIPTION_1_LEVEL_START_BONUS.Count()));
    // Looks a kind up in the table of level percents: an entry of 50 gives "+50%", and a kind
    // without an entry gives an empty string, which makes BonusItem hide the value.
    const auto percent = [](const char* kind) {
        const int* value = References::SUBSCRIPTION_1_LEVEL_PERCENTS.Find(kind);
        return value ? fmt::format("+{}%", *value) : std::string();
    };
    m_LevelExpPercentBonusItem->Assign("bonus_level_exp_percent", percent(VOCost::Exp));
    m_LevelMagicDustPercentBonusItem->Assign("bonus_level_magic_dust_percent", percent(VOCost::MagicDust));
    ShowRewards(_dailyRewards, References::SUBSCRIPTION_1_DAILY_REWARDS);
    // An empty product id means there is no text key to build, so the label is hidden rather than
    // asked to translate a bare "_duration".
    m_DurationText->GetNode().SetActive(HasProductId());
    if (HasProductId())
        m_DurationText->SetText(Lang::GetString(_productId + "_duration"));
    // Sets the timer at once, so that it does not wait for the next second to pass.
    Tick();
}

// Runs every second and at the end of Assign. It asks the shop for the active subscription on each
// call, so the panel disappears by itself once none is active any more.
void BonusesSubscriptionDialog::Tick() {
    if (!GameEnv::Exists())
        return;
    const double now = GameEnv::UserEnv().ServerTime(true);
    // The same server time serves for finding the subscription and for the time left, so the two
    // cannot disagree within one tick.
    const SubscriptionPtr active = GameEnv::ShopEnv().GetActiveBonusesSubscription(now);
    m_TimerPanel->SetActive(active != nullptr);
    if (!active)
        return;
    // The cast drops the fraction: 59.9 seconds left are shown as 59.
    const auto left = static_cast<int>(active->ExpireDate - now);
    // The line break in front of the time puts it on a line of its own under the words of the
    // pattern.
    m_TimerText->SetText(
        Lang::GetPatternString("lb_time_left", "__VALUE__", "\n" + LangHelper::getTimeDesc(left, true, true)));
}

// Its rewards.

Element BonusesSubscriptionRewardsDialog::Build() {
    // The caption and the icon beside it are two separate buttons that OnCreated ties to the same
    // explanation. The reward column is bound as well, through RewardRows' second argument.
    return DialogFrame("bonuses_subscription_rewards_title", {.close = &m_CloseButton},
                       {Row({Tappable(Label("info_reward_will_accumulate", theme::Caption).FillWidth())
                                 .Name("InfoPanel")
                                 .Bind(m_InfoPanelButton)
                                 .FillWidth(),
                             IconButton(theme::art::Info, theme::IconSmall).Name("InfoIcon").Bind(m_InfoIconButton)})
                            .Gap(theme::Gap)
                            .AlignMiddle()
                            .FillWidth(),
                        RewardRows(_dailyRewards, &m_DailyRewardsContainer),
                        Button("bt_take").Name("TakeButton").Bind(m_TakeButton)})
        .Name("BonusesSubscriptionRewardsDialog");
}

BonusesSubscriptionRewardsDialog* BonusesSubscriptionRewardsDialog::Open() {
    static const Prefab prefab("BonusesSubscriptionRewardsDialog",
                               [](Node& node) { View<BonusesSubscriptionRewardsDialog>().blueprint.BuildInto(node); });
    BonusesSubscriptionRewardsDialog* dialog =
        Dialogs::ShowDialog<BonusesSubscriptionRewardsDialog>(prefab, nullptr, dialog_mode::Sub, true);
    // The dialog may open without any parcel waiting; Assign then hides the cells and disables the
    // take button.
    if (dialog)
        dialog->Assign(std::nullopt);
    return dialog;
}

void BonusesSubscriptionRewardsDialog::OnCreated() {
    m_CloseButton->Clicked.Add(this, [this] { Close(); });
    m_TakeButton->Clicked.Add(this, [this] { Take(); });
    // Captures nothing, so the one handler can be given to both info buttons.
    const auto info = [] { Dialogs::ShowAlert(Lang::GetString("info_reward_will_accumulate"), nullptr, "bt_ok"); };
    m_InfoPanelButton->Clicked.Add(this, info);
    m_InfoIconButton->Clicked.Add(this, info);
}

void BonusesSubscriptionRewardsDialog::Assign(std::optional<std::string> id) {
    const vm::UserEnv& user = GameEnv::UserEnv();
    const PendingRewardsData* parcel = nullptr;
    // With an id just that parcel is looked up, and there is no falling back to another. Without
    // one the subscriptions are tried in their listed order, and the loop stops at the first that
    // has a parcel.
    if (id)
        parcel = user.GetPendingRewards(*id);
    else
        for (const std::string_view subscription : vm::ShopEnv::BonusesSubscriptionIds)
            if ((parcel = user.GetPendingRewards(subscription)))
                break;
    // The id is kept rather than the pointer, because Take runs later, when the user's data may
    // have changed.
    _parcelId = parcel ? parcel->Id : std::string();
    // Without a parcel the empty list hides every cell.
    ShowRewards(_dailyRewards, parcel ? parcel->Rewards : std::vector<VOCost>{});
    m_TakeButton->SetInteractable(parcel != nullptr);
}

void BonusesSubscriptionRewardsDialog::Take() {
    // Copied before Close, so that what follows does not read a member of a dialog that has
    // already been closed.
    const std::string id = _parcelId;
    Close();
    if (!id.empty())
        GameEnv::TakePendingRewards(id, PendingRewardsStorageType::Default, {});
}

} // namespace vm::game
