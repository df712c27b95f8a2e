/*
 * Builds and fills the pages of the hub: the contract list, one open contract, the daily bonus
 * calendar and the daily quests. Each has a Build that lays out its parts and an Assign that sets
 * them from the data given, switching parts on and off instead of building them anew. Taps are not
 * handled here: buttons carry a code in Variance, some with a value in Data, for the hub to act
 * on. The countdowns run on a signal that comes once a second and rewrite just their text, so a
 * change of state shows after the next Assign.
 */
#include "game/screens/hub/hub_panels.h"

#include "base/log.h"
#include "engine/audio/audio.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/layout.h"
#include "game/shell/game_env.h"
#include "game/ui/item_pool.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_utils.h"
#include "game/ui/widgets/reward_prefab.h"
#include "game/ui/widgets/service_buttons.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/references.h"
#include "rules/model/activities/daily_reward_env.h"
#include "rules/model/activities/hub_service.h"
#include "rules/save/signal.h"
#include "rules/util/lang_helper.h"
#include "rules/util/utils.h"

#include <cmath>

namespace vm::game {

using namespace ui;

namespace {

constexpr float SmallRewardSize = 84;
constexpr float QuestRewardSize = 110;
// Together these give room for nine rewards; OpenContractPanel::Assign puts further ones into the
// last row.
constexpr int RewardsPerRow = 3;
constexpr int RewardRows = 3;
constexpr float ContractRewardSize = 150;
constexpr const char* RandomHeroCard = "hero_card_random";

/// A button that hands its code to the hub.
Of<UIButton> CodeButton(std::string key, int code, const theme::Frame& frame = theme::Primary) {
    return Button<UIButton>(std::move(key), frame).Do([code](UIButton& button) { button.Variance = code; });
}

// The subscription lives as long as the returned Connection, so the caller must store it; the
// panels keep it in _tick, where a new value replaces the old subscription. The signal's own
// argument is not used.
Connection OnEverySecond(std::function<void()> action) {
    return Signal::Env().OnSecondPassed.Subscribe([action = std::move(action)](double) { action(); });
}

// Rounds up, so that a countdown shows 1 until the time has really passed: 0.2 gives 1, and a
// moment already gone, such as -3, gives 0.
int SecondsLeft(double seconds) {
    return static_cast<int>(std::max(0.0, std::ceil(seconds)));
}

} // namespace

// The list of contracts.

std::string Contract::GetBossImagePath(const std::string& bossKind) {
    return fmt::format("Icons/Enemies/{}.png", bossKind);
}

Element Contract::Build() {
    Element face =
        BoxPanel(
            theme::Card,
            {Column({Box({Icon(theme::IconLarge).Bind(m_TargetIcon).Name("Boss"),
                          Icon(theme::art::Lock, theme::IconMedium).Tint(theme::Locked).Bind(m_LockIcon).Name("Lock"),
                          Icon(theme::art::Check, theme::IconMedium)
                              .Tint(theme::Good)
                              .Bind(m_SuccessIcon)
                              .At(anchor::BottomRight, 0, 0),
                          Icon(theme::art::Close, theme::IconMedium).Bind(m_FailureIcon).At(anchor::BottomRight, 0, 0)})
                         .Size(theme::IconLarge + theme::GapLarge),
                     // A gate's words may run longer than the card is wide.
                     Label("", theme::Strong).Bind(m_Text).Name("ContractTime").FillWidth()})
                 .Gap(theme::GapSmall)
                 .AlignMiddle()
                 .Pad(theme::Gap)
                 .FillWidth()})
            .Size(400, 330);
    return Box({Tappable<UIButton>(std::move(face)).Bind(m_Button).Name("ContractButton"),
                Badge().Bind(m_Notification).Hidden()})
        .Size(400, 330);
}

// Cards are used again for other maps, so everything is first put back to an empty, untappable
// slot, and the code below switches on what the map calls for. A null map leaves it at that, with
// a lock and a line of text.
void Contract::Assign(const BonusMapDataSave* map, bool showNotification, const VORequirement* gate) {
    for (const Ref<Node>& node :
         {Ref<Node>(m_TargetIcon->GetNode()), m_LockIcon, Ref<Node>(m_Text->GetNode()), m_SuccessIcon, m_FailureIcon})
        node->SetActive(false);
    m_Button->SetInteractable(false);
    m_Button->Variance = hub_code::OpenContract;
    m_Button->Data = -1;
    mapTime = 0;
    _over = false;
    m_Notification->SetActive(false);
    // A slot with no contract yet tells what opens it, rather than standing empty.
    if (!map) {
        m_LockIcon->SetActive(true);
        m_Text->GetNode().SetActive(true);
        // While the gate is unmet the card names its requirement. Once it is met, or when the slot
        // has no gate, the general text for a locked contract stands there.
        if (gate && !GameEnv::CheckRequirement(*gate))
            m_Text->SetText(LangHelper::GetRequirement(*gate));
        else
            m_Text->SetKey("lb_contract_locked");
        return;
    }
    // A New contract can be tapped as well, although it shows a lock in place of the boss; its
    // page then tells how long it stays locked.
    m_Button->SetInteractable(true);
    m_Button->Data = map->MapPosition;
    mapTime = BonusMapEnv::GetBonusMapSignalTime(*map);
    m_Text->GetNode().SetActive(true);
    if (map->MapType != BonusMapDataSaveType::New) {
        m_TargetIcon->GetNode().SetActive(true);
        styles::LoadIcon(*m_TargetIcon, GetBossImagePath(map->MapData.BossKind));
    } else {
        m_LockIcon->SetActive(true);
    }
    if (map->IsOver()) {
        // Set before RefreshTime, which would otherwise write a countdown over the reward text.
        _over = true;
        (map->MapType == BonusMapDataSaveType::Completed ? m_SuccessIcon : m_FailureIcon)->SetActive(true);
        m_Text->SetKey("bt_reward");
    }
    RefreshTime();
    // Both conditions count: the caller must want badges at all, and this contract must be ready
    // to enter.
    m_Notification->SetActive(showNotification && map->MapType == BonusMapDataSaveType::Ready);
}

// Called by Assign and then every second. A mapTime of 0 stands for no countdown, as in an empty
// slot, and an ended contract keeps its reward text.
void Contract::RefreshTime() {
    if (mapTime != 0 && !_over)
        m_Text->SetText(Utils::GetTimeLeftFormat1String(mapTime - BonusMapEnv::CurTime()));
}

Element SelectContractPanel::Build() {
    // Both cards bind to the same vector, which therefore holds them from left to right; its size
    // is the number of contracts that Assign accepts.
    return Row({View<Contract>().Bind(m_Contracts).Name("Contract1"),
                View<Contract>().Bind(m_Contracts).Name("Contract2")})
        .Gap(theme::GapLarge)
        .Name("SelectContractPanel");
}

void SelectContractPanel::Assign(const std::vector<BonusMapPtr>& maps, bool showNotifications) {
    if (maps.size() > m_Contracts.size())
        Fail("{} maps is not supported", maps.size());
    // The slots open one by one, each behind its own gate.
    const std::vector<VORequirement>& gates = References::BONUS_MAP_REQUIREMENT;
    // A slot past the end of the maps gets null together with its own gate. With one map, the
    // first card shows it and the second tells what opens it. A missing gate is passed as null
    // too.
    for (std::size_t i = 0; i < m_Contracts.size(); ++i)
        m_Contracts[i]->Assign(i < maps.size() ? maps[i].get() : nullptr, showNotifications,
                               i < gates.size() ? &gates[i] : nullptr);
}

void SelectContractPanel::OnEnabled() {
    _tick = OnEverySecond([this] {
        for (const Ref<Contract>& contract : m_Contracts)
            contract->RefreshTime();
    });
}

// One contract.

Element OpenContractPanel::Build() {
    // The rows are made empty and bound in order from top to bottom; Assign moves the reward cells
    // into them, as their number and arrangement differ from contract to contract.
    Elements rows;
    for (int i = 0; i < RewardRows; ++i)
        rows.push_back(Row({}).Gap(theme::Gap).Bind(m_RewardRows).Name(fmt::format("Rewards{}", i + 1)));
    Element buttons =
        Column({Row({Icon(theme::art::Lock, theme::IconSmall).Tint(theme::Locked),
                     Label("lb_contract_locked", theme::Caption)})
                    .Gap(theme::GapSmall)
                    .AlignMiddle()
                    .Bind(m_LockedButton)
                    .Name("ContractLocked"),
                CodeButton("bt_take_contract_reward", hub_code::TakeContractRewards, theme::Premium)
                    .Bind(m_RewardsButton)
                    .Name("ContractRewardsButton"),
                Row({ButtonWith<UIButton>({Icon(VOCost::GetCostPath(VOCost::Energy, true), theme::IconSmall),
                                           Literal("", theme::ButtonText).Bind(m_StartEnergyCost).Name("EnergyCost")})
                         .Do([](UIButton& button) { button.Variance = hub_code::EnterForEnergy; })
                         .Bind(m_StartEnergyButton)
                         .Name("EnterForEnergyButton"),
                     ButtonWith<UIButton>({AdsButton::Title("bt_contract_ads")}, theme::Secondary)
                         .Do([](UIButton& button) { button.Variance = hub_code::EnterForAds; })
                         .Bind(m_StartAdsButton)
                         .Name("EnterForAdsButton"),
                     CodeButton("bt_contract_vip", hub_code::EnterForVip, theme::Premium)
                         .Bind(m_StartVipButton)
                         .Name("EnterForVipButton")})
                    .Gap(theme::Gap)
                    .Bind(m_ContractAvailablePanel)
                    .Name("ContractAvailable")})
            .AlignMiddle()
            .FillWidth();
    return Column({Label("", theme::Heading).Bind(m_ContractHeader).Name("ContractHeader"),
                   BoxPanel(theme::Well, {Icon(theme::IconLarge).Bind(m_BossIcon).Name("BossIcon")}).Size(220),
                   // The foe that the contract is for, by name, once it is open.
                   Literal("", theme::Caption).Bind(m_BossName).Name("BossName"),
                   Label("lb_contract_rewards", theme::Caption), Column(std::move(rows)).Gap(theme::Gap).AlignMiddle(),
                   std::move(buttons)})
        .Gap(theme::Gap)
        .AlignMiddle()
        .FillWidth()
        .Name("OpenContractPanel");
}

// The random hero card takes its chance from the config twice, as part of the cost and as text in
// the hint. Other rewards are passed on with kind and count alone.
void OpenContractPanel::AddReward(RewardPrefab& cell, const VOCost& reward) {
    const bool rarity = VOCost::TryGetResourceRarity(reward.Kind).has_value();
    // A random hero card comes only now and then: the cell says how often.
    if (reward.Kind == RandomHeroCard) {
        const int chance = References::HERO_CARD_RANDOM_CONTRACTS_PROBABILITY;
        cell.Assign(VOChanceCost(reward.Kind, reward.Count(), chance), false, rarity,
                    References::GET_HERO_CARD_RANDOM_HINT_KEY(true), {{"__CHANCE__", std::to_string(chance)}}, true);
        return;
    }
    cell.Assign(VOCost(reward.Kind, reward.Count()), false, rarity, {}, {}, true);
}

// Fills the page in three steps: the heading and the boss, the rewards shared out over the rows,
// and the one control that suits the contract's state. The type and the time are stored first
// because RefreshHeader, here and on each tick, works from them.
void OpenContractPanel::Assign(const BonusMapDataSave& map, const std::optional<std::vector<VOCost>>& overrideRewards,
                               int energyCost) {
    mapType = map.MapType;
    mapTime = BonusMapEnv::GetBonusMapSignalTime(map);
    RefreshHeader();
    // A New contract doesn't give its foe away: the picture is that of en_unknown and the name is
    // hidden.
    const bool isVeiled = mapType == BonusMapDataSaveType::New;
    styles::LoadIcon(*m_BossIcon,
                     Contract::GetBossImagePath(isVeiled ? std::string("en_unknown") : map.MapData.BossKind));
    m_BossName->GetNode().SetActive(!isVeiled);
    if (!isVeiled)
        m_BossName->SetText(Lang::GetString(map.MapData.BossKind));

    std::vector<VOCost> shown;
    // An override that is missing or empty falls back to the contract's Storage, so a preview
    // without entries does not blank a contract that has something stored.
    if (overrideRewards && !overrideRewards->empty())
        shown = *overrideRewards;
    else
        for (const auto& [kind, count] : map.Storage)
            shown.emplace_back(kind, count);
    // The cells are a pool: they are hidden here, used again from the front, and added to below
    // when a contract has more rewards than any before it.
    for (const Ref<RewardPrefab>& cell : rewardPrefabs)
        cell->GetNode().SetActive(false);
    // Four are laid out two and two; otherwise rows of three.
    const int perRow = shown.size() == 4 ? 2 : RewardsPerRow;
    // Division rounded up: five rewards give (5 + 2) / 3 = 2 rows, four at two per row give (4 +
    // 1) / 2 = 2, and none gives 0, which hides the rows.
    const int rows = (static_cast<int>(shown.size()) + perRow - 1) / perRow;
    for (int i = 0; i < SizeOf(m_RewardRows); ++i)
        m_RewardRows[i]->SetActive(i < rows);
    for (int i = 0; i < SizeOf(shown); ++i) {
        // The template is made once and shared by later calls; a new cell starts under the panel
        // and is moved to its row further down.
        static const PrefabOf<RewardPrefab> prefab = RewardPrefab::Template(ContractRewardSize).ToPrefab();
        if (i >= SizeOf(rewardPrefabs))
            rewardPrefabs.emplace_back(prefab.Instantiate(NodeRef(GetNode())));
        RewardPrefab& cell = *rewardPrefabs[i];
        int container = i / perRow;
        // A tenth reward has index 9 and would want row 3, which does not exist; it goes into row
        // 2 with a warning in the log, so it is still shown, in a wider row.
        if (container >= SizeOf(m_RewardRows)) {
            Log::Warning("null container, containerIndex: {}, containers count: {}, rewards count: {}, this: {}",
                         container, m_RewardRows.size(), shown.size(), GetNode().Name());
            container = SizeOf(m_RewardRows) - 1;
        }
        // A cell used before may sit in another row: the third reward is in the second row when
        // there are four, but in the first when there are five. Moving each cell to the end of its
        // row in turn keeps the order of the rewards.
        cell.GetNode().SetParent(*m_RewardRows[container]);
        cell.GetNode().SetAsLastSibling();
        cell.GetNode().SetActive(true);
        AddReward(cell, shown[i]);
    }
    // Rows have gained, lost or hidden cells, so their layout is out of date, including that of
    // rows now empty.
    for (const Ref<Node>& row : m_RewardRows)
        Layout::MarkDirty(*row);

    // Everything that depends on the state is switched off first, so each case below names only
    // what it shows. The three entry buttons stand inside m_ContractAvailablePanel and need both
    // it and themselves switched on.
    m_ContractAvailablePanel->SetActive(false);
    m_LockedButton->SetActive(false);
    for (const Ref<UIButton>& button : {m_RewardsButton, m_StartEnergyButton, m_StartAdsButton, m_StartVipButton})
        button->GetNode().SetActive(false);
    switch (mapType) {
    case BonusMapDataSaveType::New:
        m_LockedButton->SetActive(true);
        break;
    case BonusMapDataSaveType::Ready:
        m_ContractAvailablePanel->SetActive(true);
        m_StartEnergyButton->GetNode().SetActive(true);
        m_StartEnergyCost->SetText(std::to_string(energyCost));
        break;
    // After the first entry, energy is no longer offered: HubService decides between VIP and ads,
    // and just one of the two buttons appears.
    case BonusMapDataSaveType::EnteredOnce: {
        m_ContractAvailablePanel->SetActive(true);
        const bool vip = HubService::OfferedEntry(map) == ContractEntry::Vip;
        (vip ? m_StartVipButton : m_StartAdsButton)->GetNode().SetActive(true);
        break;
    }
    case BonusMapDataSaveType::Failed:
    case BonusMapDataSaveType::Completed:
        m_RewardsButton->GetNode().SetActive(true);
        break;
    }
}

// An ended contract has a fixed heading with no time in it. For the others the same countdown
// reads as time until it opens or as time left to play, depending on the type; with a mapTime of 0
// the heading is left untouched.
void OpenContractPanel::RefreshHeader() {
    if (mapType == BonusMapDataSaveType::Failed || mapType == BonusMapDataSaveType::Completed) {
        m_ContractHeader->SetKey("lb_take_reward");
        return;
    }
    if (mapTime == 0)
        return;
    const std::string key = mapType == BonusMapDataSaveType::New ? "lb_time_locked" : "lb_time_left";
    m_ContractHeader->SetText(Lang::getReplaceString(
        key, "__VALUE__", UIUtils::KeepTogether(Utils::GetTimeLeftFormat1String(mapTime - BonusMapEnv::CurTime()))));
}

void OpenContractPanel::OnEnabled() {
    // Only the heading follows the clock. When the countdown runs out, the buttons and rewards
    // stay as they are until the panel is assigned again.
    _tick = OnEverySecond([this] { RefreshHeader(); });
}

// The daily bonus.

Element DailyReward::Build() {
    Elements cells;
    // Two cells per day, which is the limit that Assign checks the fixed and random rewards
    // against, taken together.
    for (int i = 0; i < 2; ++i)
        cells.push_back(RewardPrefab::Template(SmallRewardSize).Bind(m_Rewards));
    Element button =
        Tappable<UIButton>(
            BoxPanel(theme::Quiet,
                     {Label("", theme::Small).Bind(m_ButtonText).Name("DayButtonText"),
                      Icon(theme::art::Lock, theme::IconSmall).Tint(theme::Locked).Bind(m_ButtonLock).Name("DayLock")})
                .Bind(m_ButtonImage)
                .Size(190, 80))
            .Do([](UIButton& b) { b.Variance = hub_code::TakeDailyBonus; })
            .Bind(m_Button)
            .Name("DayButton");
    return Box({Solid(theme::Gold).Opacity(0.35f).Bind(m_Line).Name("DayTaken").Stretch(),
                Column({Label("", theme::Strong).Bind(m_HeaderText).Name("DayNumber"),
                        Box({Picture(theme::art::Glow, Image::Fit::Contain).Bind(m_Sphere).Size(170),
                             Row(std::move(cells)).Gap(theme::GapSmall).AlignMiddle()})
                            .Size(200, 130),
                        std::move(button)})
                    .Gap(theme::GapSmall)
                    .AlignMiddle()
                    .Pad(theme::GapSmall)})
        .Size(210, 310);
}

// Index and currentIndex count from zero, while the heading counts from one. With currentIndex 2
// and the bonus available, days 1 and 2 are taken, day 3 can be tapped and day 4 onwards is
// locked; with the bonus not available, day 3 shows the time left instead.
void DailyReward::Assign(bool bonusAvailable, int index, int currentIndex, const VODailyReward& row, double next) {
    nextInterval = next;
    // The cell may have been the waiting day before; without dropping the old tick, its countdown
    // would go on overwriting the button's text for the new day.
    _tick = {};
    std::vector<VOCost> entries = row.Rewards;
    AppendAll(entries, row.RandomRewards);
    if (entries.size() > m_Rewards.size())
        Fail("Daily reward: rewards count mismatch");
    GetNode().SetName(fmt::format("Day{}", index + 1));
    m_Button->GetNode().SetName(fmt::format("DayButton{}", index + 1));
    m_ButtonText->GetNode().SetName(fmt::format("DayText{}", index + 1));
    m_HeaderText->SetText(Lang::getReplaceString("lb_day_number", "__VALUE__", std::to_string(index + 1)));
    const bool taken = index < currentIndex;
    const bool today = bonusAvailable && index == currentIndex;
    m_Line->SetActive(taken);
    m_Sphere->GetNode().SetActive(taken || today);
    // Today's day stands out with the premium face, taken days have the primary one, and the rest
    // stay quiet, including the current day while it still waits.
    m_ButtonImage->SetSpriteByKey(today ? theme::Premium.sprite : taken ? theme::Primary.sprite : theme::Quiet.sprite);
    m_Button->SetInteractable(today);
    // The lock and the text exclude each other: days after the current one show the lock, the
    // others show words.
    m_ButtonLock->SetActive(index > currentIndex);
    m_ButtonText->GetNode().SetActive(index <= currentIndex);
    m_ButtonText->SetKey(taken ? "bt_taken" : "bt_reward");
    for (int k = 0; k < SizeOf(m_Rewards); ++k) {
        m_Rewards[k]->GetNode().SetActive(k < SizeOf(entries));
        if (k < SizeOf(entries))
            m_Rewards[k]->Assign(entries[k], taken, true);
    }
    // Just the current day gets a tick, and only while its bonus is not ready. The timer is also
    // written at once, or the button would show the reward text set above for up to a second.
    if (index == currentIndex && !bonusAvailable) {
        _tick = OnEverySecond([this] { RefreshTimer(); });
        RefreshTimer();
    }
}

void DailyReward::RefreshTimer() {
    // The stored end and the game time are both in seconds, and SecondsLeft holds the difference
    // at zero once the time is over.
    m_ButtonText->SetText(LangHelper::getTimeDesc(SecondsLeft(nextInterval - GameEnv::GameTime()), true, false));
}

Element DailyBonusPanel::Build() {
    // Four days over three, each row centred, so that the last days stand under the middle of the first.
    Elements first, last;
    // The days are bound in the order they are made, so m_RewardPanels runs from the first to the
    // seventh across both rows, and AssignRewardList can fill it by position.
    for (int i = 0; i < 7; ++i)
        (i < 4 ? first : last).push_back(View<DailyReward>().Size(210, 310).Bind(m_RewardPanels));
    return Column({Column({Row(std::move(first)).Gap(theme::GapSmall), Row(std::move(last)).Gap(theme::GapSmall)})
                       .Gap(theme::GapSmall)
                       .AlignMiddle()
                       .Name("DailyBonusDays"),
                   Row({IconButton(theme::art::ArrowLeft, 96).OnClick([this] { ChangePage(-1); }).Name("PrevPage"),
                        IconButton(theme::art::ArrowRight, 96).OnClick([this] { ChangePage(1); }).Name("NextPage")})
                       .Gap(theme::GapLarge)
                       .Bind(m_Pages)
                       .Hidden()})
        .Gap(theme::Gap)
        .AlignMiddle()
        .Name("DailyBonusPanel");
}

// Takes the present state from the model and passes it on. The opening sound belongs to this call
// and not to the first showing, so a refresh of the page plays it too.
void DailyBonusPanel::Assign() {
    if (!m_OpenDailyEvent.empty())
        Audio::PlayOneShot(m_OpenDailyEvent);
    const DailyRewardEnv& daily = GameEnv::DailyRewardEnv();
    Assign(daily.DailyBonusAvailable(), daily.CurrentIndex(), daily.GetCurrentCycleRewards(),
           DailyRewardEnv::GetNextInterval().UnixSeconds(), daily.CurrentEvent());
}

void DailyBonusPanel::Assign(bool available, int index, const OrderedMap<int, const VODailyReward*>& cycle, double next,
                             const VODailyEvent* event) {
    bonusAvailable = available;
    currentIndex = index;
    // The map is copied but its values are pointers, so the reward rows must outlive the page:
    // turning a page reads them again.
    rewards = cycle;
    nextInterval = next;
    currentEvent = event;
    const int slots = SizeOf(m_RewardPanels);
    m_Pages->SetActive(false);
    if (event) {
        // An event may last several pages, each of them full. With 14 rewards and index 9, the
        // page is 9 / 7 = 1 and the last page is 14 / 7 - 1 = 1, so the arrows appear and the
        // current day is the third on the second page.
        if (rewards.size() % slots != 0)
            Fail("Daily Bonus Dialog: wrong count of rewards (event)");
        currentPage = index / 7;
        maxPage = static_cast<int>(rewards.size()) / slots - 1;
        m_Pages->SetActive(maxPage > 0);
        ChangePage(0);
        return;
    }
    // Outside an event there is a single page, which must match the seven panels exactly.
    if (static_cast<int>(rewards.size()) != slots)
        Fail("Daily Bonus Dialog: wrong count of rewards (default)");
    AssignRewardList(0);
}

// Keeps the page between 0 and maxPage, so an arrow at either end just draws the same page again.
// A step of 0 is how Assign draws the page it has chosen.
void DailyBonusPanel::ChangePage(int step) {
    currentPage = std::min(maxPage, std::max(0, currentPage + step));
    AssignRewardList(currentPage * SizeOf(m_RewardPanels));
}

void DailyBonusPanel::AssignRewardList(int from) {
    for (int i = 0; i < SizeOf(m_RewardPanels); ++i) {
        if (from + i >= static_cast<int>(rewards.size()))
            Fail("Daily Bonus Dialog: no reward at {}", from + i);
        // The map's key, and not the place on the page, is handed on as the day's index: it is
        // what gets compared with currentIndex and shown as the day number. On the second page the
        // first panel takes the eighth entry.
        const auto& [key, row] = *std::next(rewards.begin(), from + i);
        m_RewardPanels[i]->Assign(bonusAvailable, key, currentIndex, *row, nextInterval);
    }
}

// The daily quests.

Element DailyQuestItem::Build() {
    // Help, take and taken share one box of a fixed size, so the row keeps its width whichever of
    // them Assign shows.
    return RowPanel(theme::Card, {Row({RewardPrefab::Template(QuestRewardSize).Bind(m_Reward),
                                       Label("", theme::Body).Bind(m_QuestLabel).Name("QuestLabel").FillWidth(),
                                       Box({CodeButton("bt_quest_help", hub_code::HelpWithQuest, theme::Secondary)
                                                .Bind(m_HelpButton)
                                                .Name("QuestHelp"),
                                            CodeButton("bt_take", hub_code::TakeQuestReward, theme::Premium)
                                                .Bind(m_TakeButton)
                                                .Name("QuestTake"),
                                            Row({Icon(theme::art::Check, theme::IconSmall).Tint(theme::Good),
                                                 Label("bt_taken", theme::Caption)})
                                                .Gap(theme::GapSmall)
                                                .AlignMiddle()
                                                .Bind(m_TakenButton)
                                                .Name("QuestTaken")})
                                           .Size(theme::ButtonSize)})
                                      .Gap(theme::Gap)
                                      .AlignMiddle()
                                      .FillWidth()})
        .Bind(m_Bg)
        .FillWidth()
        .Name("Quest");
}

// A quest is in one of three states: unfinished shows help, finished with its reward waiting shows
// take on a gold card, and a taken reward shows the check mark.
void DailyQuestItem::Assign(const DailyQuestData& quest) {
    const bool complete = quest.IsTaskComplete();
    const bool open = complete && !quest.IsRewardTaken;
    m_Bg->SetSpriteByKey(open ? theme::GoldCard.sprite : theme::Card.sprite);
    _task = quest.QuestData.Task;
    // The task's enum name ends up in the node names and, after "Daily", in the text key, so
    // renaming an enum value also changes which text is looked up.
    const std::string task(EnumName(quest.QuestData.Task));
    GetNode().SetName("Quest" + task);
    m_QuestLabel->GetNode().SetName("QuestLabel" + task);
    m_HelpButton->GetNode().SetName("QuestHelp" + task);
    m_TakeButton->GetNode().SetName("QuestTake" + task);
    m_TakenButton->SetName("QuestTaken" + task);
    // The task itself is stored, not a number, since the hub reads Data back as a DailyQuestTask.
    m_HelpButton->Data = quest.QuestData.Task;
    m_TakeButton->Data = quest.QuestData.Task;
    m_QuestLabel->SetText(
        Lang::getReplaceString("Daily" + task, {{"__VALUE1__", std::to_string(quest.TaskCount)},
                                                {"__VALUE2__", std::to_string(quest.QuestData.TaskCount)}}));
    m_Reward->Assign(quest.Reward, quest.IsRewardTaken && complete, true);
    m_HelpButton->GetNode().SetActive(!complete);
    m_TakeButton->GetNode().SetActive(open);
    m_TakenButton->SetActive(quest.IsRewardTaken);
}

Element DailyQuestPanel::Build() {
    Element chest = Box({Picture(theme::art::Rays, Image::Fit::Contain).Bind(m_GlowImagesContainer).Size(200),
                         Tappable<UIButton>(Icon(VOCost::GetCostPath("prize_chest"), theme::IconLarge))
                             .Do([](UIButton& b) { b.Variance = hub_code::QuestChest; })
                             .Bind(m_ChestButton)
                             .Name("QuestChest"),
                         Icon(theme::art::Check, theme::IconSmall)
                             .Tint(theme::Good)
                             .Bind(m_ChestTakenIcon)
                             .At(anchor::BottomRight, 0, 0)})
                        .Size(200);
    Element progress =
        Column({Label("", theme::Strong).Bind(m_ProgressLabel).Name("QuestProgress"),
                Bar(theme::Gold, 0).Bind(m_ProgressBarFiller).FillWidth().Height(theme::BarHeight).Name("QuestBar"),
                Label("", theme::Caption).Bind(m_TimerText).Name("QuestTimer")})
            .Gap(theme::GapSmall)
            .FillWidth();
    return Column({Row({std::move(progress), std::move(chest)}).Gap(theme::Gap).AlignMiddle().FillWidth(),
                   // Room on the right for the scroll's thumb, which would otherwise lie over the rows' ends.
                   Scroll(Column({})
                              .Gap(theme::GapSmall)
                              .Pad(Insets{0, 0, theme::Gap + theme::GapSmall, 0})
                              .FillWidth()
                              .Bind(m_List)
                              .Name("QuestList"))
                       .FillWidth()
                       .Height(TallestList())
                       .Bind(m_QuestScroll)
                       .Name("QuestScroll")
                       .Add({Box().Stretch().Hittable().Name("QuestGlideBlocker").Bind(m_GlideBlocker).Hidden()})})
        .Gap(theme::Gap)
        .FillWidth()
        .Name("DailyQuestPanel");
}

// Leaves 760 of the screen's height to the rest, under a cap that grows on tall screens from 1000
// to 1300. A height of 1920 gives min(1160, 1000) = 1000, 2100 gives min(1340, 1180) = 1180, and
// 2400 gives min(1640, 1300) = 1300; ShortestList is the lower bound.
float DailyQuestPanel::TallestList() {
    constexpr float Chrome = 760;
    // A tall phone gives its spare height to the list too, so that it does not scroll over a band of empty screen.
    constexpr float TallChrome = 920;
    const float height = static_cast<float>(Screen::Height());
    return std::clamp(height - Chrome, ShortestList, std::clamp(height - TallChrome, 1000.f, 1300.f));
}

float DailyQuestPanel::ListHeight() const {
    return m_QuestScroll->Size().y;
}

// Sets the height of the scroll's window and not of its content, so rows that don't fit are
// reached by scrolling. ListHeight reads the same size back when the hub works out how much of the
// page is not list.
void DailyQuestPanel::SetListHeight(float height) {
    m_QuestScroll->SetSize(Vertical, height);
    Layout::MarkDirty(*m_QuestScroll);
}

// Shows new data in the old order: for each quest now in the list, its fresh state is looked up by
// task. If the tasks do not match one for one, as when a new day brings other quests, the lengths
// differ and the order given is used.
void DailyQuestPanel::RefreshInPlace(const std::vector<DailyQuestData>& quests, LevelRewardChestState chestState) {
    std::vector<DailyQuestData> shown;
    for (const DailyQuestData& old : questData)
        for (const DailyQuestData& quest : quests)
            if (quest.QuestData.Task == old.QuestData.Task)
                shown.push_back(quest);
    Assign(shown.size() == quests.size() ? shown : quests, chestState);
}

bool DailyQuestPanel::IsGliding() const {
    return _glide && _glide.IsPlaying();
}

void DailyQuestPanel::Assign(const std::vector<DailyQuestData>& quests, LevelRewardChestState chestState, bool glide) {
    // The old heights are noted before the pool is refilled, because a row may be given another
    // quest. They are kept by task for that reason, and hidden rows are left out.
    std::map<DailyQuestTask, float> heights;
    if (glide)
        for (const Ref<DailyQuestItem>& item : _items)
            if (item && item->GetNode().IsActive())
                heights[item->Task()] = item->GetNode().LocalPosition().y;
    questData = quests;
    const int done = static_cast<int>(std::ranges::count_if(quests, &DailyQuestData::IsTaskComplete));
    // No quests means nothing done, not a division by zero.
    const float ratio = quests.empty() ? 0.f : static_cast<float>(done) / static_cast<float>(quests.size());
    m_ProgressLabel->SetText(
        fmt::format("{} {}%", Lang::GetString("lb_progress"), static_cast<int>(std::floor(100 * ratio))));
    // The bar gets the exact share, while the label rounds down: two of three quests read 66%, and
    // 100% appears only when the last one is done.
    m_ProgressBarFiller->SetFillAmount(ratio);
    m_GlowImagesContainer->SetActive(chestState == LevelRewardChestState::Available);
    // The chest can be tapped before it is earned too, when the hub shows what it will give; only
    // a taken chest is closed to taps.
    m_ChestButton->SetInteractable(chestState != LevelRewardChestState::Taken);
    m_ChestTakenIcon->SetActive(chestState == LevelRewardChestState::Taken);
    static const Prefab questItem = View<DailyQuestItem>().ToPrefab();
    ItemPoolUtils::RefreshItemPool(_items, questData, questItem, *m_List,
                                   [](DailyQuestItem& item, const DailyQuestData& data) { item.Assign(data); });
    Layout::MarkDirty(*m_List);
    RefreshTimer();
    if (glide)
        GlideFrom(heights);
}

// Expects the rows to be filled in their new order already. A running glide is ended first, since
// its OnKill hides the blocker; ended later, it would hide the blocker that the new glide needs.
void DailyQuestPanel::GlideFrom(const std::map<DailyQuestTask, float>& heights) {
    if (_glide)
        _glide.Kill();
    // Positions are still the old ones until the layout has run, and the loop reads them as the
    // places to glide to.
    Layout::Rebuild(NodeRef(*m_List));
    Sequence glide = Tweens::NewSequence();
    bool moved = false;
    for (const Ref<DailyQuestItem>& item : _items) {
        if (!item || !item->GetNode().IsActive())
            continue;
        const auto from = heights.find(item->Task());
        Node& row = item->GetNode();
        const Vec3 to = row.LocalPosition();
        // Rows without an old height, and rows that moved by less than one unit, stay where the
        // layout put them.
        if (from == heights.end() || std::abs(from->second - to.y) < 1)
            continue;
        // The row is set back to its old height and moved to its new place: one that stood at -300
        // and now belongs at -100 starts at -300. Inserting each move at time 0 makes the rows
        // travel together.
        row.SetLocalPosition({to.x, from->second, to.z});
        glide.Insert(0, Tweens::LocalMove(NodeRef(row), to, GlideSeconds).SetEase(Ease::OutCubic));
        moved = true;
    }
    // Returns before the blocker is switched on, because without a glide nothing would switch it
    // off again.
    if (!moved)
        return;
    // A tap meant for a row that has just moved would land on the one that took its place.
    m_GlideBlocker->SetActive(true);
    // The blocker is released on kill, so a glide that is cut short opens the list to taps as
    // well. The callback holds its own reference and checks it, in case the node has gone by then.
    glide.SetOwner(this).OnKill([blocker = m_GlideBlocker] {
        if (blocker)
            blocker->SetActive(false);
    });
    glide.Play();
    // Kept so that IsGliding can answer and the next glide can end this one.
    _glide = glide;
}

// Tells the time until the next quest day. It is asked of the model on each call and not stored,
// so no Assign is needed when that moment moves on.
void DailyQuestPanel::RefreshTimer() {
    const double left = DailyQuestEnv::SecondsUntil(GameEnv::DailyQuestEnv().NextDayTime());
    m_TimerText->SetText(Lang::getReplaceString("lb_quests_renew", "__VALUE__",
                                                LangHelper::getTimeDesc(SecondsLeft(left), true, false)));
}

void DailyQuestPanel::OnEnabled() {
    _tick = OnEverySecond([this] { RefreshTimer(); });
}

} // namespace vm::game
