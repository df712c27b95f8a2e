/*
 * Shows one level at one difficulty, with its rewards, chest, price and replay wait, and starts
 * the fight from there. Open finds or creates the dialog and hands over to Refresh, which stores
 * level, difficulty and reward data in members and redraws from them. Arrows, difficulty buttons,
 * the chest and the end of a wait change the state and come back through Refresh. The reward rows
 * have two modes, the level's own rewards and the chest's loot, and draw their cells from one
 * shared pool. Enter pays the price, saves, closes the dialogs and begins the battle.
 */
#include "game/screens/region/enter_level_dialog.h"

#include "engine/scene/screen.h"
#include "engine/script/veil_check.h"
#include "engine/text/text_label.h"
#include "game/menu/hud_buttons.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/region/difficulty_selector.h"
#include "game/screens/region/get_energy_dialog.h"
#include "game/screens/region/region_chest_dialog.h"
#include "game/settings/debug_element.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/ui_utils.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/reward_prefab.h"
#include "game/ui/widgets/service_buttons.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/config/cost.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/save/signal.h"
#include "rules/util/utils.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr const char* Placement = "EnterLevelDlg";
// The width a reward cell starts from and its least width; FitToCount can widen it.
constexpr float CellSize = 130;
constexpr float NumberBandHeight = 96;
/// The switch's three slots take the body's whole width, so that the longest name has the most room.
constexpr float DifficultySlot = 212;
constexpr float DifficultyButtonSize = 120;
constexpr const char* OpenLevelDialogSound = "Sounds/UI/Open";
constexpr const char* SwitchLevelsSound = "Sounds/UI/Click";
constexpr const char* EntranceSound = "Sounds/UI/Unlock";
constexpr const char* TakeChestSound = "Sounds/Board/ChestOpen";

// An unknown level is a hard failure here, so callers use the reference without a check. The
// dereference relies on Fail not returning.
const VOBoardMap& MapOf(int mapId) {
    const VOBoardMap* map = Conf::GetBoardMap(mapId);
    if (!map)
        Fail("EnterLevelDialog: no level {}", mapId);
    return *map;
}

// The key follows the enumerator's spelling, so Hard gives "diff_hard". Renaming an enumerator
// therefore changes which text is looked up.
std::string DifficultyKey(CombatDifficulty difficulty) {
    return fmt::format("diff_{}", ToLower(EnumName(difficulty)));
}

/// The level's progress fills in the colour of the difficulty's rarity: blue, violet, gold.
Color ProgressColor(CombatDifficulty difficulty) {
    switch (difficulty) {
    case CombatDifficulty::Normal:
        return theme::RarityColor(1);
    case CombatDifficulty::Hard:
        return theme::RarityColor(2);
    case CombatDifficulty::Heroic:
        return theme::Gold;
    }
    Fail("EnterLevelDialog: bad difficulty {}", static_cast<int>(difficulty));
}

/// A count such as "2489/2489" runs wider than its cell's frame: the cell takes the count's width, so that its row
/// keeps the counts of neighbouring cells apart.
void FitToCount(RewardPrefab& cell) {
    // With a gap of 10, a count 125 wide makes the cell 145, while one 90 wide needs 110 and the
    // cell stays at 130. A cell without a text keeps 130 too.
    const float count = cell.m_Text ? cell.m_Text->PreferredWidth() + 2 * theme::GapSmall : 0;
    cell.GetNode().SetWidth(std::max(CellSize, count));
}

/// How far in from the dialog's sides the level's arrows stand.
constexpr float ArrowInset = 56;
/// How far in from the band's rounded ends the level's number keeps.
constexpr float NumberInset = 22;

} // namespace

// Builds the parts as locals and then moves them into the frame in the order they appear on
// screen. Each Bind fills a member that the rest of the class uses mostly unchecked, so taking out
// an element here means taking out its uses as well.
Element EnterLevelDialog::Build() {
    Element header =
        Row({IconButton(theme::art::ArrowLeft, theme::IconMedium).Name("PrevLevelButton").Bind(m_PrevButton),
             // The band behind the number takes the room between the arrows, narrower in a narrowed dialog.
             Column({Box({Picture().Name("DifficultyForeground").Bind(m_DifficultyForeground).Stretch().Hidden(),
                          // A long number shrinks to stay on its band.
                          Literal("", theme::Heading)
                              .Name("LevelNumber")
                              .Bind(m_NumberLb)
                              .NoWrap()
                              .Stretch(Insets::Sides(NumberInset, 0))})
                         .Height(NumberBandHeight)
                         .FillWidth(),
                     Literal("", theme::Caption).Name("LevelDifficulty").Bind(m_DifficultyLb).NoWrap()})
                 .FillWidth(),
             IconButton(theme::art::Info, theme::IconSmall).Name("HintButton").Bind(m_HintButton),
             IconButton(theme::art::ArrowRight, theme::IconMedium).Name("NextLevelButton").Bind(m_NextButton)})
            .Gap(theme::GapSmall)
            .AlignMiddle()
            .Pad(Insets::Sides(ArrowInset, 0))
            .FillWidth();
    Element rewards = Panel(theme::Well, {Label("lb_level_rewards", theme::Caption).Bind(m_RewardsCaption),
                                          Row().Name("LevelRewards1").Bind(m_Rewards1).Gap(theme::Gap),
                                          Row().Name("LevelRewards2").Bind(m_Rewards2).Gap(theme::Gap)})
                          .Gap(theme::GapSmall)
                          .FillWidth();
    Element cells =
        Panel(theme::Parchment,
              {Row().Name("CellRewards").Bind(m_CellRewards).Gap(theme::Gap),
               Row({Literal("", theme::InkBody).Name("ProgressLabel").Bind(m_ProgressLabel).NoWrap(),
                    Bar(theme::Green).Name("LevelProgress").Bind(m_ProgressBarFiller).FillWidth()})
                   .Gap(theme::Gap)
                   .AlignMiddle()
                   .FillWidth(),
               Label("lb_cells_reward", theme::InkCaption).Name("CellsRewardLabel").Bind(m_CellsRewardLabel),
               // The times behind the replay wait, for developers only.
               Literal("", theme::InkCaption)
                   .Name("DebugReplayTimerText")
                   .Bind(m_DebugReplayTimerText)
                   .FillWidth()
                   .Hidden()})
            .Gap(theme::GapSmall)
            .FillWidth();
    Element chest =
        Row({Box({Icon(theme::art::Glow, theme::IconLarge).Tint(theme::Gold).Bind(m_GlowImagesContainer).Hidden(),
                  IconButton(VOCost::GetCostPath(VOCost::PrizeChest), theme::IconMedium + theme::Gap)
                      .Name("ChestButton")
                      .Bind(m_ChestButton),
                  Icon(theme::art::Check, theme::IconSmall)
                      .Tint(theme::Good)
                      .Bind(m_ChestTakenIcon)
                      .At(anchor::BottomRight)
                      .Hidden()})
                 .Size(theme::IconLarge * 0.8f),
             Label("", theme::Body).Name("ChestState").Bind(m_ChestState).FillWidth()})
            .Gap(theme::Gap)
            .AlignMiddle()
            .FillWidth();
    Element enter =
        // The price stands over its amount, so that the row keeps to one line in a narrowed dialog.
        Row({Column({Label("lb_entry_price", theme::Caption).NoWrap(),
                     Row({Icon(VOCost::GetCostPath(VOCost::Energy, true), theme::IconSmall),
                          Literal("", theme::Number).Name("EnergyCost").Bind(m_EnergyCostLb)})
                         .Gap(theme::GapSmall)
                         .AlignMiddle()})
                 .AlignMiddle(),
             Spacer(),
             Column({Literal("", theme::Strong).Name("ReplayTimer").Bind(m_ReplayTimerText).NoWrap(),
                     ButtonWith({AdsButton::Title("bt_watch_ad")}, theme::Secondary)
                         .Name("ReplayAdsButton")
                         .Bind(m_AdvertisingButton)}),
             Button("bt_enter_level").Name("EnterButton").Bind(m_EnterButton)})
            .Gap(theme::GapSmall)
            .AlignMiddle()
            .FillWidth();
    // Cells, chest and entry row share one container so that the loot view can hide them together
    // with a single switch.
    Element controls = Column({std::move(cells), std::move(chest), std::move(enter)})
                           .Name("Controls")
                           .Bind(m_ControlsContainer)
                           .Gap(theme::Gap)
                           .FillWidth();
    return DialogFrame("region1", {.close = &m_CloseButton, .title = &m_TitleLb},
                       {std::move(header),
                        Row({DifficultySelector::Template("Entry", DifficultySlot, DifficultyButtonSize)
                                 .Bind(m_DifficultySelector)})
                            .Name("EntryDifficulties")
                            .Bind(m_DifficultyRow)

                            .FillWidth(),
                        std::move(rewards), std::move(controls),
                        Button("bt_take_chest", theme::Premium).Name("TakeChestButton").Bind(m_TakeChestButton),
                        Row({ResourceView::Template(VOCost::Energy)})})
        .Name("EnterLevelDialog");
}

// A dialog that is already open is pointed at the new level instead of a second one being stacked
// on it. When none can be shown, nothing is refreshed and the caller gets null.
EnterLevelDialog* EnterLevelDialog::Open(int mapId, CombatDifficulty difficulty) {
    EnterLevelDialog* dialog = Dialogs::FindDialog<EnterLevelDialog>();
    if (!dialog) {
        static const Prefab prefab("EnterLevelDialog",
                                   [](Node& node) { View<EnterLevelDialog>().blueprint.BuildInto(node); });
        dialog = Dialogs::ShowDialog<EnterLevelDialog>(prefab, nullptr, dialog_mode::Sub, true);
    }
    if (dialog) {
        // Step goes straight to Refresh, so reaching level 2 with the arrows does not pass through
        // this report.
        if (mapId == 2 && GameEnv::Exists())
            GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::OpenedSecondLevel, true);
        dialog->Refresh(mapId, difficulty);
    }
    return dialog;
}

void EnterLevelDialog::OnCreated() {
    AddEvent(*m_CloseButton, [this] { CloseOrLeaveLoot(); });
    // A tap beside the dialog is its close control too, but not while another dialog stands over it.
    AddEvent(Dialogs::BgClicked(), std::function<void()>([this] {
                 if (!BaseDialog::List().empty() && BaseDialog::List().back().Get() == this)
                     CloseOrLeaveLoot();
             }));
    AddEvent(*m_EnterButton, [this] { Enter(); });
    AddEvent(*m_TakeChestButton, [this] { TakeChest(); });
    AddEvent(*m_ChestButton, [this] { OnChestClicked(); });
    AddEvent(*m_AdvertisingButton, [this] { ShowAds(); });
    AddEvent(*m_PrevButton, [this] { Step(-1); });
    AddEvent(*m_NextButton, [this] { Step(+1); });
    AddEvent(*m_HintButton, [] { Dialogs::ShowAlert(Lang::GetString("enter_level_hint")); });
    // The level sent with the tap is ignored: the buttons were assigned with the dialog's own
    // level, and the handler uses that one.
    m_DifficultySelector->Clicked.Add(
        this, [this](CombatDifficulty difficulty, std::optional<int>) { OnDifficultyClicked(difficulty); });
    OpenSound = OpenLevelDialogSound;
    CloseSound = SoundManager::KeyOf(GeneralSound::CloseDialog);
}

// The blessing button is lifted after the base class has enabled the dialog and put back before
// the base class disables it, so the two methods mirror each other.
void EnterLevelDialog::OnEnabled() {
    BaseDialog::OnEnabled();
    BlessingMoveToFront();
}

void EnterLevelDialog::OnDisabled() {
    BlessingMoveToDefault();
    BaseDialog::OnDisabled();
}

// The button is put back while its ref is still held, and the second signal is let go so that it
// cannot call into a destroyed dialog.
void EnterLevelDialog::OnDestroyed() {
    BlessingMoveToDefault();
    _hudBlessingButton = {};
    _second = {};
    BaseDialog::OnDestroyed();
}

// The former button goes back to its place before its ref is replaced, since afterwards nothing
// here could reach it. A dialog that is not active just stores the new button, and OnEnabled lifts
// it later.
void EnterLevelDialog::SetBlessingButton(Ref<HudBlessingButton> button) {
    BlessingMoveToDefault();
    _hudBlessingButton = std::move(button);
    if (GetNode().IsActiveInHierarchy())
        BlessingMoveToFront();
}

void EnterLevelDialog::BlessingMoveToFront() {
    if (_hudBlessingButton)
        _hudBlessingButton->MoveToFront(*this);
    // This runs without a button as well, because it also gives the dialog its full width back.
    KeepClearOfBlessing();
}

void EnterLevelDialog::KeepClearOfBlessing() {
    Node& node = GetNode();
    Node* ribbon = node.Find("TitleRibbon");
    // The ribbon's own width, read once from the frame at its full width.
    if (ribbon && _ribbonWidth <= 0)
        _ribbonWidth = ribbon->Size().x;
    // Position and widths return to their full values before anything is measured. Otherwise a
    // repeated call would measure a frame it had already narrowed and cut it again. It also means
    // that the early returns below leave the dialog at full width.
    node.SetAnchoredPosition({0, 0});
    node.SetWidth(theme::DialogWidth);
    if (ribbon)
        ribbon->SetWidth(_ribbonWidth);
    Layout::Rebuild(NodeRef(node));
    if (!_hudBlessingButton || !_hudBlessingButton->GetNode().IsActiveInHierarchy())
        return;
    const Rect button = _hudBlessingButton->DrawnBounds();
    // Where the frame stands once it has come in: while it grows in, its own rectangle is smaller.
    const Vec2 middle = node.Parent() ? node.Parent()->WorldRect().Center() : Screen::Bounds().Center();
    const Rect frame{middle - node.Size() / 2.0f, middle + node.Size() / 2.0f};
    // Whether the button stands within the frame's width at all, whatever the level's height: every level's dialog
    // on one screen has the one width, so that stepping from level to level does not change it.
    const float cut = button.max.x + script::LiftedClearance - frame.min.x;
    // The cut is how far the button, with its clearance, reaches in from the frame's left edge.
    // For a frame from -450 to 450, a button ending at -430 and a clearance of 10, it is 30, and
    // the frame shrinks from 900 to 840. Zero or less means that the button stands clear on the
    // left.
    if (cut <= 0 || button.min.x >= frame.max.x)
        return;
    // Narrower by the same on both sides, so that it stays in the middle as every other dialog does, and its ribbon
    // with it, so that the ribbon keeps inside the frame and clear of the close button.
    node.SetWidth(frame.Width() - 2 * cut);
    // It keeps the room of the close button on either side, and its title shrinks to fit.
    if (ribbon) {
        const Node* close = node.Find("Close");
        // This is the distance from the close button's anchor to its left edge, plus a gap. A
        // button 80 wide with its pivot at 0.5, placed at -10, with a gap of 12 takes 62. In a
        // frame 840 wide the ribbon may then be 716 at most, and never more than its own width.
        const float room =
            close ? close->Size().x * close->Pivot().x - close->AnchoredPosition().x + theme::GapSmall : 0;
        ribbon->SetWidth(std::min(_ribbonWidth, frame.Width() - 2 * cut - 2 * room));
    }
    Layout::Rebuild(NodeRef(node));
}

void EnterLevelDialog::BlessingMoveToDefault() {
    if (_hudBlessingButton)
        _hudBlessingButton->MoveToDefault(*this);
}

// Redraws the whole dialog for a level and difficulty, and is the one place that changes which
// level is shown. Without a game environment it leaves everything as it was. A level below the
// difficulty's first one is a failure, so callers must keep to the range.
void EnterLevelDialog::Refresh(int mapId, CombatDifficulty difficulty) {
    if (!GameEnv::Exists())
        return;
    vm::UserEnv& user = GameEnv::UserEnv();
    const VOBoardMap& map = MapOf(mapId);
    if (mapId < FirstLevelOf(difficulty))
        Fail("EnterLevelDialog: tried to enter mapId={} on {}", mapId, difficulty);
    // This may change the player's record of the level, so it comes before the highest level and
    // the rewards are read; read earlier, they could be out of date. Both kinds of repair are
    // saved at once, and a clearing is also reported.
    switch (PrepareLevelForEntry(user, mapId, difficulty, user.ServerTime(true))) {
    case LevelEntryRepair::Recorded:
        SaveManager::Instance().Save(SaveProgress::None);
        break;
    case LevelEntryRepair::Cleared:
        SaveManager::Instance().Save(SaveProgress::None);
        GameEnv::SendFactToStat(Placement, "ClearCompletedLevel", "force", false, false,
                                {{"mapId", std::to_string(mapId)}});
        break;
    case LevelEntryRepair::None:
        break;
    }
    // These members are set before the helpers below run, since those take level, difficulty and
    // rewards from here and not as arguments.
    _mapId = mapId;
    _difficulty = difficulty;
    _maxId = MaxEnterLevel(user, difficulty);
    _rewardData = user.GetAvailableCellRewards(difficulty, mapId);

    m_TitleLb->SetKey(fmt::format("region{}", map.RegionId));
    m_NumberLb->SetText(Lang::getReplaceString("lb_level_number", "__VALUE__", std::to_string(mapId)));
    m_DifficultyLb->SetText(Lang::GetString(DifficultyKey(difficulty)));
    const bool tutorial = GameEnv::IsTutorial();
    // Both arrows are off during the tutorial. Otherwise each stops at its end: with levels 1 to 7
    // open, level 1 has no previous and level 7 no next.
    m_PrevButton->SetInteractable(!tutorial && FirstLevelOf(difficulty) < mapId);
    m_NextButton->SetInteractable(!tutorial && mapId < _maxId);
    m_EnergyCostLb->SetText(std::to_string(map.Energy));
    m_CellsRewardLabel->GetNode().SetActive(map.IsReplayableRegion());

    const LevelRewardChestState chest = _rewardData.ChestState;
    m_GlowImagesContainer->SetActive(chest == LevelRewardChestState::Available);
    // An unavailable chest stays tappable, because a tap then shows what it holds. Once taken, it
    // no longer reacts.
    m_ChestButton->SetInteractable(chest != LevelRewardChestState::Taken);
    m_ChestTakenIcon->SetActive(chest == LevelRewardChestState::Taken);
    switch (chest) {
    case LevelRewardChestState::Unavailable:
        m_ChestState->SetKey("lb_chest_unavailable");
        break;
    case LevelRewardChestState::Available:
        m_ChestState->SetKey("lb_chest_available");
        break;
    case LevelRewardChestState::Taken:
        m_ChestState->SetKey("lb_chest_taken");
        break;
    }
    // Always the level's own rewards after a refresh.
    m_ChestRewardsMode = true;
    // The flag was just set to true so that this call sees a change. With the flag already false
    // it would return early, and the cells would still show the previous level.
    ChangeChestLootVisible(false);
    RefreshEnterAndTimeoutElems();
    AssignDifficultyButtons();
    KeepClearOfBlessing();
}

void EnterLevelDialog::AssignDifficultyButtons() {
    // The tutorial's first levels are played at one difficulty only.
    const bool shown = _difficulty != CombatDifficulty::Normal || _mapId > 3;
    // On Normal, level 3 hides the row and level 4 shows it; Hard and Heroic show it at any level.
    // While the row is hidden the selector is not assigned, so it keeps the states of an earlier
    // refresh.
    m_DifficultyRow->SetActive(shown);
    if (shown) {
        const vm::UserEnv& user = GameEnv::UserEnv();
        // Each state depends on the difficulty on show as well as on the button's own, so all
        // three are worked out again on each refresh.
        const auto state = [&](CombatDifficulty difficulty) {
            return GetEnterDialogDifficultySelectorState(user, difficulty, _difficulty, _mapId);
        };
        m_DifficultySelector->AssignStatic(_difficulty, state(CombatDifficulty::Normal), state(CombatDifficulty::Hard),
                                           state(CombatDifficulty::Heroic), _mapId);
    }
    // Hard and Heroic ring the level's number in their colour, and their progress fills in it.
    m_DifficultyForeground->GetNode().SetActive(_difficulty != CombatDifficulty::Normal);
    // The file name is made from the enumerator, so Heroic loads "level_num_heroic.png".
    if (_difficulty != CombatDifficulty::Normal)
        styles::LoadIcon(*m_DifficultyForeground, "UI/EnterLevel/level_num_" + ToLower(EnumName(_difficulty)) + ".png");
    m_ProgressBarFiller->SetColor(ProgressColor(_difficulty));
}

// Switches between the chest's loot and the level's rewards, and does nothing when the mode is
// already the one asked for. Both ways empty the reward rows first, so cells of the two modes do
// not mix. The take button and the controls are shown in turn, never together.
void EnterLevelDialog::ChangeChestLootVisible(bool value) {
    if (value == m_ChestRewardsMode)
        return;
    m_ChestRewardsMode = value;
    if (value) {
        ClearPrefabs();
        AssignLevelRewards(_rewardData.ChestRewards);
    } else {
        // A level whose chest is earned stays whole, as its chest says, also once its cells are open again for the
        // replay: the counts beside it are what the cells pay again.
        AssignRewards(_rewardData.ChestState != LevelRewardChestState::Unavailable ? 1.f
                                                                                   : _rewardData.CalcProgressByCells());
    }
    m_RewardsCaption->SetKey(value ? "lb_chest_available" : "lb_level_rewards");
    m_TakeChestButton->GetNode().SetActive(value);
    m_ControlsContainer->SetActive(!value);
}

void EnterLevelDialog::AssignRewards(float progress) {
    ClearPrefabs();
    // The percentage is rounded down, so 0.996 reads 99% and an unfinished level does not claim
    // 100%. The bar takes the unrounded value.
    m_ProgressLabel->SetText(
        fmt::format("{} {}%", Lang::GetString("lb_progress"), static_cast<int>(std::floor(progress * 100))));
    m_ProgressBarFiller->SetFillAmount(progress);
    AssignLevelRewards(_rewardData.LevelRewards);
    for (const VOCost& reward : _rewardData.TotalRewards) {
        RewardPrefab& cell = GetRewardPrefab(*m_CellRewards);
        // Total and available rewards are matched by kind, and a kind absent from the available
        // ones has nothing left. With 5 in total and 2 available the cell gets 2 and 5.
        const auto available = std::ranges::find(_rewardData.AvailableRewards, reward.Kind, &VOCost::Kind);
        const int left = available != _rewardData.AvailableRewards.end() ? available->Count() : 0;
        // A random reward gets no pair of counts, just whether anything of it is left.
        if (reward.IsRandom())
            cell.Assign(reward, left == 0, true);
        else
            cell.Assign(reward.Kind, left, reward.Count(), true);
        // The width is fitted after the assignment, since it is measured from the text just set.
        FitToCount(cell);
    }
}

void EnterLevelDialog::AssignLevelRewards(const std::vector<VOCost>& rewards) {
    const int count = SizeOf(rewards);
    const int perRow = GetMaxInRow(count);
    const std::array<Node*, 2> rows{m_Rewards1.Get(), m_Rewards2.Get()};
    // Rounds up to whole rows: 7 rewards at 4 a row give (7 + 3) / 4 = 2. No rewards are handled
    // apart, so the division does not depend on the row length for a count of zero, and both rows
    // hide.
    const int rowCount = count == 0 ? 0 : (count + perRow - 1) / perRow;
    m_Rewards1->SetActive(rowCount >= 1);
    m_Rewards2->SetActive(rowCount >= 2);
    for (int i = 0; i < count; ++i) {
        int row = i / perRow;
        // Rewards beyond the second row join it instead of indexing past the array. At 4 a row the
        // ninth reward has index 8 and row 2, which becomes row 1.
        if (row >= SizeOf(rows)) {
            Log::Warning("null container, containerIndex: {}, containers count: {}, rewards count: {}", row,
                         rows.size(), count);
            row = SizeOf(rows) - 1;
        }
        RewardPrefab& cell = GetRewardPrefab(*rows[static_cast<std::size_t>(row)]);
        const VOCost& reward = rewards[static_cast<std::size_t>(i)];
        // A reward with a chance takes its text from its own kind's key, with the chance filled
        // in. A random one is left out of this and drawn plainly.
        if (reward.HasChance() && !reward.IsRandom())
            cell.Assign(reward, false, true, reward.Kind + "_chance", {{"__CHANCE__", std::to_string(reward.Chance())}},
                        true);
        else
            cell.Assign(reward, false, true);
        // The level names a kind of piece, not the piece it pays: the cell says so, not to pass for that item.
        if (reward.Kind == VOCost::Armor || reward.Kind == VOCost::Weapon || reward.Kind == VOCost::Card)
            cell.MarkUnnamed(Lang::GetString("lb_level_piece_hint"));
    }
}

// Takes a cell from the pool, or makes one when the pool has none, and records it as active so
// that ClearPrefabs can collect it. Callers get it placed and visible, but still have to assign
// its content.
RewardPrefab& EnterLevelDialog::GetRewardPrefab(Node& row) {
    static const PrefabOf<RewardPrefab> prefab = RewardPrefab::Template(CellSize, theme::Outlined).ToPrefab();
    Ref<RewardPrefab> cell;
    // Cells that were destroyed while waiting in the pool are dropped here, and the search goes on
    // until a living one turns up or the pool is empty.
    while (!cachedRewards.empty() && !cell) {
        cell = cachedRewards.front();
        cachedRewards.erase(cachedRewards.begin());
    }
    if (!cell) {
        cell = Ref<RewardPrefab>(prefab.Instantiate(NodeRef(row)));
        // This is set once, when the cell is made; a reused cell already has it.
        cell->ShowNameOnTap();
    }
    cell->GetNode().SetParent(NodeRef(row));
    // A reused cell may still have the width that FitToCount gave it for another count, and may
    // come from another row. Moving it to the end keeps the cells in the order they were asked
    // for.
    cell->GetNode().SetWidth(CellSize);
    cell->GetNode().SetAsLastSibling();
    cell->GetNode().SetActive(true);
    activeRewards.push_back(cell);
    return *cell;
}

// Cells are emptied, hidden and returned to the pool instead of being destroyed. They stay under
// their old row until GetRewardPrefab moves them, and refs to cells that are gone are dropped.
void EnterLevelDialog::ClearPrefabs() {
    for (const Ref<RewardPrefab>& cell : activeRewards) {
        if (!cell)
            continue;
        cell->Clear();
        cell->GetNode().SetActive(false);
        cachedRewards.push_back(cell);
    }
    activeRewards.clear();
}

// True while a wait is running. No recorded wait and a wait that has run down to zero both count
// as none.
bool EnterLevelDialog::IsShowReplayElems() const {
    if (!GameEnv::Exists())
        return false;
    const vm::UserEnv& user = GameEnv::UserEnv();
    const std::optional<double> left = ReplayStartsLeftTime(user, _mapId, _difficulty, user.ServerTime(true));
    return left && *left > 0;
}

// The old subscription goes first, so repeated refreshes do not leave several running. A new one
// is made only while the timer is on show. The enter button and the ad button are opposites:
// during a wait the first is hidden and the second shown.
void EnterLevelDialog::RefreshEnterAndTimeoutElems() {
    _second = {};
    m_EnterButton->GetNode().SetActive(!IsShowReplayElems());
    m_AdvertisingButton->GetNode().SetActive(RefreshReplayTimerText(true));
    if (m_ReplayTimerText->GetNode().IsActive())
        _second = Signal::Env().OnSecondPassed.Subscribe([this](double) { OnSecondPassed(); });
}

// Writes the remaining time and returns whether the wait still runs. A refresh passes true to set
// the timer's visibility as well; the tick passes false and leaves it, since the end of the wait
// leads to a full refresh anyway.
bool EnterLevelDialog::RefreshReplayTimerText(bool activate) {
    const bool shown = IsShowReplayElems();
    if (activate)
        m_ReplayTimerText->GetNode().SetActive(shown);
    // This asks whether the label is on, not whether the wait runs, so on the tick that ends the
    // wait the time may be missing, and zero stands in for it.
    if (m_ReplayTimerText->GetNode().IsActive()) {
        const vm::UserEnv& user = GameEnv::UserEnv();
        const double left = ReplayStartsLeftTime(user, _mapId, _difficulty, user.ServerTime(true)).value_or(0);
        m_ReplayTimerText->SetText(Lang::getReplaceString(
            "enter_level_replay_timer", "__TIME__", UIUtils::KeepTogether(Utils::GetTimeLeftFormat1String(left))));
    }
    m_DebugReplayTimerText->GetNode().SetActive(DebugElement::IsShowCheats());
    if (m_DebugReplayTimerText->GetNode().IsActive()) {
        const vm::UserEnv& user = GameEnv::UserEnv();
        const double now = user.ServerTime(true);
        // The midnight shown is counted from when the level was completed, not from now; without a
        // completion time a dash is shown.
        const std::optional<double> won = user.GetLevelCompletionTime(_mapId, _difficulty);
        m_DebugReplayTimerText->SetText(
            fmt::format("CurrentTime:\n{}\nNext Midnight:\n{}\nGameTime:\n{}", vm::UserEnv::GetDebugTimeStr(now),
                        won ? vm::UserEnv::GetDebugTimeStr(vm::UserEnv::NextMidnightTime(*won)) : std::string("-"),
                        vm::UserEnv::GetDebugTimeStr(user.ServerTime(false))));
    }
    return shown;
}

// The first tick without a wait clears the level. The refresh that follows drops this
// subscription, so the clearing is not repeated each second.
void EnterLevelDialog::OnSecondPassed() {
    if (!RefreshReplayTimerText(false))
        ClearCompletedLevel("timer");
}

// Ends the wait for the level on show, whether by timer or by advertisement, with the reason going
// into the report. The change is saved before the dialog redraws from it.
void EnterLevelDialog::ClearCompletedLevel(const std::string& reason) {
    if (!GameEnv::Exists())
        return;
    GameEnv::UserEnv().ClearCompletedLevel(_mapId, _difficulty);
    SaveManager::Instance().Save(SaveProgress::None);
    GameEnv::SendFactToStat(Placement, "ClearCompletedLevel", reason, false, false,
                            {{"mapId", std::to_string(_mapId)}});
    Refresh(_mapId, _difficulty);
}

void EnterLevelDialog::ShowAds() {
    const Ref<EnterLevelDialog> self(*this);
    // Level and difficulty are copied now, because the dialog may show another level or be gone by
    // the time the video ends. The reward belongs to the level it was watched for.
    const int mapId = _mapId;
    const CombatDifficulty difficulty = _difficulty;
    GameEnv::ShowRewardedVideo(
        [self, mapId, difficulty] {
            if (!GameEnv::Exists())
                return;
            // The wait is over even when the dialog went meanwhile.
            if (!self || self->MapId() != mapId || self->Difficulty() != difficulty) {
                // This asks whether a wait is recorded at all, even one at zero. With none, the
                // level has been opened already and its record is left alone.
                if (ReplayStartsLeftTime(GameEnv::UserEnv(), mapId, difficulty, GameEnv::UserEnv().ServerTime(true)))
                    GameEnv::UserEnv().ClearCompletedLevel(mapId, difficulty);
                SaveManager::Instance().Save(SaveProgress::None);
                return;
            }
            self->ClearCompletedLevel(GameEnv::Reason_BtPrice_AdsRewardedVideo);
        },
        Placement);
}

void EnterLevelDialog::OnDifficultyClicked(CombatDifficulty difficulty) {
    if (difficulty == _difficulty)
        return;
    // The state is worked out again from the player, with the function that also drew the buttons,
    // so the tap is judged by the current state and not by the last drawing.
    switch (GetEnterDialogDifficultySelectorState(GameEnv::UserEnv(), difficulty, _difficulty, _mapId)) {
    case DifficultySelectorState::Disabled:
        Dialogs::ShowAlert(Lang::getReplaceString(
            "difficulty_locked_level",
            {{"__VALUE1__", std::to_string(_mapId)}, {"__VALUE2__", Lang::GetString(DifficultyKey(difficulty))}}));
        return;
    case DifficultySelectorState::Normal:
        // A handler takes over completely: the dialog does not refresh itself then, so the handler
        // has to bring it to the new difficulty.
        if (OnDifficultyChange)
            OnDifficultyChange(difficulty, _mapId);
        else
            Refresh(_mapId, difficulty);
        return;
    case DifficultySelectorState::Active:
    case DifficultySelectorState::RequiresInit:
        return;
    }
}

// An available chest opens its loot inside this dialog, where it can be taken. Otherwise the
// contents are merely shown in a dialog of their own.
void EnterLevelDialog::OnChestClicked() {
    if (_rewardData.ChestState == LevelRewardChestState::Available)
        ChangeChestLootVisible(true);
    else
        GameEnv::ShowShopRewardsDialog(_rewardData.ChestRewards, "cheast_prize_title");
}

void EnterLevelDialog::TakeChest() {
    vm::UserEnv& user = GameEnv::UserEnv();
    // A second tap after the chest is open finds it taken and pays nothing.
    if (user.GetLevelChestState(_mapId, _difficulty) != LevelRewardChestState::Available)
        return;
    SoundManager::PlayOneShot(TakeChestSound);
    // The reward is taken and saved before it is presented, so closing the game during the
    // presentation does not lose it. The refresh then reads the chest as taken and leaves the loot
    // view.
    const auto prize = user.TakeLevelChestReward(_mapId, _difficulty);
    SaveManager::Instance().Save(SaveProgress::None);
    GameEnv::ShowShopRewardsDialog(prize, {});
    Refresh(_mapId, _difficulty);
}

void EnterLevelDialog::Step(int delta) {
    const int target = _mapId + delta;
    // The limits are checked again besides the arrows' own state, and the highest level is the one
    // read at the last refresh. At level 7 of 7 a step forward ends here, without a sound.
    if (target < FirstLevelOf(_difficulty) || target > _maxId)
        return;
    SoundManager::PlayOneShot(SwitchLevelsSound);
    Refresh(target, _difficulty);
}

// Closing has two stages: from the loot it goes back to the level, and from there it closes the
// dialog. The chest stays untaken on the way.
void EnterLevelDialog::CloseOrLeaveLoot() {
    if (m_ChestRewardsMode)
        ChangeChestLootVisible(false);
    else
        Close();
}

// Starts the fight once. A running wait, or an entry already paid for, ends it here, so a second
// tap cannot pay again.
void EnterLevelDialog::Enter() {
    if (_entered || !GameEnv::Exists() || IsShowReplayElems())
        return;
    vm::UserEnv& user = GameEnv::UserEnv();
    const VOBoardMap& map = MapOf(_mapId);
    // Too little energy is caught before paying, so that the player is offered a refill. The
    // payment below can still refuse, and then the dialog stays open and usable.
    if (!user.CheckCost(VOCost::Energy, map.Energy)) {
        GetEnergyDialog::Open();
        return;
    }
    if (!TryPayLevelEntry(user, _mapId, _difficulty))
        return;
    // Set only after the payment went through, so a refused attempt can be tried again.
    _entered = true;
    m_EnterButton->SetInteractable(false);
    if (GameEnv::ActiveTutorial() == TutorialFlag::StartSecondMap)
        GameEnv::CompleteTutorialFlag(TutorialFlag::StartSecondMap);
    // One save covers both the payment and the tutorial step, so it has to come after the two.
    SaveManager::Instance().Save(SaveProgress::None);
    SoundManager::PlayOneShot(EntranceSound);
    // The borrowed button is handed back before the dialogs close.
    BlessingMoveToDefault();
    // The fight leaves the region section, and this dialog with it.
    Dialogs::CloseAllDialogs();
    GameEnv::InitRegularBattle(_mapId, _difficulty, false);
}

} // namespace vm::game
