/*
 * Shows a season pass as a ladder of levels with up to three reward tracks, for heroes and for the
 * dice event alike. The two uses differ in the Arguments they open with, which carry the callbacks
 * for owner, timer and run button, and in the SeasonPassDialogVariance chosen by the kind's
 * prefix. Assign stores the arguments and redraws everything from the current pass; Refresh
 * repeats it with the stored arguments. Pass changes, event changes and a tick each second lead
 * back to these methods while the dialog is enabled. A pass that has ended with its event closes
 * the dialog or gives way to the next event's.
 */
#include "game/screens/events/season_pass_dialog.h"

#include "base/log.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "game/menu/hud_buttons.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/barracks/barracks_mediator.h"
#include "game/screens/events/dice_board_dialog.h"
#include "game/screens/events/dice_quests_dialog.h"
#include "game/shell/game_env.h"
#include "game/shell/safe_area.h"
#include "game/ui/developer_parts.h"
#include "game/ui/dialogs.h"
#include "game/ui/item_pool.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/widgets/reward_prefab.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/model/barracks_env.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/events/event_service.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/save/signal.h"
#include "rules/util/lang_helper.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;

namespace {

constexpr float RowWidth = 980;
constexpr float RowHeight = 190;
constexpr float CellSize = 130;
constexpr float ChestPanelWidth = 700;
constexpr float OwnerSize = 110;
constexpr float FocusOnRowSpeed = 5;
/// The selected owner stands out at full size; the others wait smaller.
constexpr float OwnerScale = 0.72f;

// The values are positional and must follow the order in which the struct declares its fields.
// For() demands that just one entry match a kind, so a new prefix must not be the start of another
// one, nor the other way round. Each array has room for three tracks; where TotalTracksCount is 2,
// the third place is filler and not drawn.
const std::array<SeasonPassDialogVariance, 2> Variances{{
    {"hr_",
     2,
     true,
     "hero_season_pass_track_",
     {"biege", "red", ""},
     false,
     {},
     {-110, 270, 0},
     300,
     -367,
     0,
     320,
     {-110, 271, 0},
     "poster_heroes/poster_",
     true},
    {"ev_season_pass_",
     3,
     false,
     "dice_event_season_pass_track_",
     {"common", "common", "common"},
     true,
     {"#f1e0d4", "#f0be7d", "#f8827a"},
     {-180, 75, 330},
     243,
     -390,
     58,
     256,
     {-177, 75, 330},
     "poster_events/poster_new_year_24_to_25",
     false},
}};

constexpr float ColumnEndHeight = 60;

// Builds the key of one part of a column: type "common" with part "_top" gives
// "UI/SeasonPass/papyr_bg_common_top.png", and an empty part gives the middle.
std::string ColumnKey(std::string_view type, std::string_view part) {
    return fmt::format("UI/SeasonPass/papyr_bg_{}{}.png", type, part);
}

// Gives the rewards of one track at one level. The free track already has a list, while a paid
// track has at most one reward, wrapped here so that callers treat all tracks alike. Any number
// other than 1 or 2 is read as the third track.
std::vector<VOCost> RewardOf(const VOSeasonPassItem& row, int track) {
    switch (track) {
    case 1:
        return row.FreePass;
    case 2:
        return row.PaidPass ? std::vector<VOCost>{*row.PaidPass} : std::vector<VOCost>{};
    default:
        return row.PaidPass2 ? std::vector<VOCost>{*row.PaidPass2} : std::vector<VOCost>{};
    }
}

// Finds a track by its number, not by its place in the list, and gives null if there is none. The
// pointer leads into the caller's vector and holds only as long as that vector is unchanged.
const SeasonPassTrackData* Track(const std::vector<SeasonPassTrackData>& tracks, int number) {
    const auto found = std::ranges::find(tracks, number, &SeasonPassTrackData::Number);
    return found == tracks.end() ? nullptr : &*found;
}

// Works out the progress bar for a dice event pass. Without an active pass it reads zero points
// out of the simple requirement.
SeasonPassOwnerInfo DiceOwnerInfo(const std::string& kind) {
    SeasonPassOwnerInfo info{kind, true, 0, SeasonPassEnv::Conf_DiceEventSeasonPass_ReqPointsInfo.Simple};
    const SeasonPassData* pass = GameEnv::SeasonPassEnv().GetActiveSeasonPassOrNull(kind);
    if (!pass)
        return info;
    info.ProgressCur = pass->CompleteCellPoints;
    const std::vector<const VOSeasonPassItem*> rows = SeasonPassEnv::GetLevels(kind);
    const auto level = [&](int number) -> const VOSeasonPassItem* {
        const auto found =
            std::ranges::find_if(rows, [&](const VOSeasonPassItem* row) { return row->Level == number; });
        return found == rows.end() ? nullptr : *found;
    };
    // The points count towards the level after the last one passed. With 4 levels passed that is
    // level 5; if the ladder ends at 4, level 4 itself is taken, so a finished ladder still finds
    // the requirement of its last level.
    const VOSeasonPassItem* row = level(pass->PassedCounter + 1);
    if (!row)
        row = level(pass->PassedCounter);
    // A chest level needs a different number of points from the others, so the requirement follows
    // the row found above.
    if (row && row->IsChest)
        info.ProgressReq = SeasonPassEnv::Conf_DiceEventSeasonPass_ReqPointsInfo.Chest;
    return info;
}

// The cell and its lock share one box, so SeasonPassRow::Assign can move or hide both through the
// parent of the reward's node. A cell put in without such a box would make it move something else.
Element RewardCell(Ref<RewardPrefab>& cell, Ref<Node>& lock, float x, const char* name) {
    return Box({RewardPrefab::Template(CellSize, theme::Outlined).Bind(cell),
                Icon(theme::art::Lock, theme::IconSmall).CenterAt(anchor::TopLeft, 14, -14).Bind(lock).Hidden()})
        .Size(CellSize, CellSize + 25)
        .At(anchor::Center, x, 0)
        .Name(name);
}

} // namespace

// Goes through all settings instead of stopping at the first match, so that two overlapping
// prefixes are noticed. Neither no match nor a double match is accepted. The reference leads into
// a constant table and stays valid.
const SeasonPassDialogVariance& SeasonPassDialogVariance::For(std::string_view kind) {
    const SeasonPassDialogVariance* found = nullptr;
    for (const SeasonPassDialogVariance& variance : Variances) {
        if (!kind.starts_with(variance.SeasonPassPrefix))
            continue;
        if (found)
            Fail("SeasonPassDialog: two settings for the kind '{}'", kind);
        found = &variance;
    }
    if (!found)
        Fail("SeasonPassDialog: no settings for the kind '{}'", kind);
    return *found;
}

// The owner's kind is added only where each owner has a poster of its own; otherwise all kinds of
// that setting share one picture.
std::string SeasonPassDialogVariance::PosterKey(std::string_view ownerKind) const {
    return fmt::format("UI/SeasonPass/{}{}.png", DialogPoster, AddKindToDialogPoster ? ownerKind : "");
}

// White leaves the sprite's own colours as they are. Where colours are set, a column index past
// the third throws, and a text that can't be read as a colour is not accepted.
Color SeasonPassDialogVariance::ColumnColor(std::size_t column) const {
    if (!HasColumnBgColors)
        return Color::White();
    const std::string_view text = ColumnBgColors.at(column);
    return Require(Color::TryParse(text), "The colour of a season pass column");
}

// Looks at every reward of every track in the row, including those that are locked or already
// taken. Tracks without data are empty and are passed over.
bool SeasonPassRowData::ContainsReward(std::string_view kind) const {
    return std::ranges::any_of(Rewards, [&](const std::optional<SeasonPassRowRewardData>& cell) {
        return cell && std::ranges::any_of(cell->Reward, [&](const VOCost& cost) { return cost.Kind == kind; });
    });
}

// A row.

Element SeasonPassRow::Build() {
    // The cells and the level number start in the middle and get their places in Assign, because
    // these depend on the settings of the pass being shown.
    return Box({Picture(theme::Rounded.sprite).Stretch(Insets::Sides(0, 8)).Bind(m_Bg).Tint(theme::Violet),
                Picture(theme::art::BarFill).Size(14, RowHeight).At(anchor::Bottom, 0, -RowHeight / 2).Bind(m_Tail),
                Box({Icon(theme::art::Medallion, 96),
                     Literal("", theme::Number).Bind(m_NumberText).Name("Number").NoWrap()})
                    .Size(96)
                    .Name("Level"),
                RewardCell(m_Rewards[0], m_LockIcons[0], 0, "Reward1"),
                RewardCell(m_Rewards[1], m_LockIcons[1], 0, "Reward2"),
                RewardCell(m_Rewards[2], m_LockIcons[2], 0, "Reward3")})
        .Size(RowWidth, RowHeight);
}

// Fills a pooled row. Everything that depends on the data or the settings is set each time, since
// the row may have shown another level or another pass before.
void SeasonPassRow::Assign(const SeasonPassRowData& data, const SeasonPassDialogVariance& settings) {
    _data = data;
    GetNode().SetName(fmt::format("Level{}", data.Number));
    m_NumberText->SetText(std::to_string(data.Number));
    // The number's parent is the box that also holds the medallion, so moving it moves both.
    Node& level = *m_NumberText->GetNode().Parent();
    level.SetAnchors(anchor::Center, anchor::Center);
    level.SetAnchoredPosition(Vec2(settings.RowNumberPos, 0));
    // The tail hangs half a row down, which makes it bridge the gap between this number and the
    // next. The last level has nothing to lead to and hides it.
    m_Tail->GetNode().SetAnchoredPosition(Vec2(settings.RowNumberPos, -RowHeight / 2));
    m_Tail->GetNode().SetActive(!data.IsLastRow);
    m_Tail->SetColor(data.IsPassed ? theme::Gold : theme::Locked);
    // A light band, so that the papyrus of the columns shows through from top to bottom.
    m_Bg->SetColor(data.IsPassed ? theme::Gold.WithAlpha(0.3f) : theme::Night.WithAlpha(0.16f));
    for (std::size_t i = 0; i < m_Rewards.size(); ++i) {
        // The choice yields a new optional, and binding it to the reference keeps it alive to the
        // end of this pass of the loop. A chest level gets no cells here, whatever rewards its
        // data holds.
        const std::optional<SeasonPassRowRewardData>& cell = data.IsChest ? std::nullopt : data.Rewards[i];
        // A cell is shown only if the track exists, has a reward at this level and lies within the
        // tracks of this setting. The test for an empty list also guards the front() below.
        const bool shown = cell && !cell->Reward.empty() && static_cast<int>(i) < settings.TotalTracksCount;
        Node& box = *m_Rewards[i]->GetNode().Parent();
        box.SetActive(shown);
        if (!shown)
            continue;
        box.SetAnchoredPosition(Vec2(settings.ColumnBgPos[i], 0));
        m_Rewards[i]->ShowNameOnTap();
        m_Rewards[i]->Assign(cell->Reward.front(), cell->IsTaken, true);
        // The first track is the free one and never shows a lock; the others show it while their
        // track is locked.
        m_LockIcons[i]->SetActive(i > 0 && cell->IsLocked);
    }
}

// The dialog.

Element SeasonPassDialog::Build() {
    // The chest row is built once and lives in the same column as the pooled rows. AssignRows
    // hides it, fills it and moves it to the end as needed.
    const Element chestRow =
        Box({Picture(theme::GoldCard.sprite).Stretch(Insets::Sides(0, 8)).Bind(m_ChestBg),
             Picture(theme::Rounded.sprite).Stretch(Insets::Sides(0, 8)).Bind(m_ChestBgFilled).Hidden(),
             Box({Icon(theme::art::Medallion, 96),
                  Literal("", theme::Number).Bind(m_ChestNumberText).Name("Number").NoWrap()})
                 .Size(96)
                 .At(anchor::Center)
                 .Name("Level"),
             Row({Tappable(Icon("UI/Events/chest", CellSize)).Bind(m_ChestInfoButton).Name("ChestIcon"),
                  Literal("", theme::Strong).Bind(m_ChestTitleText).Name("ChestTitle").FillWidth(),
                  IconButton(theme::art::Info, theme::IconMedium).Name("ChestInfo").Do([this](PushButton& b) {
                      b.Clicked.Add(this, [this] { ShowChestRewards(); });
                  })})
                 .Gap(theme::Gap)
                 .AlignMiddle()
                 .Size(ChestPanelWidth, RowHeight)
                 .At(anchor::Center)
                 .Bind(m_RowChestInstanceChestPanel)
                 .Name("ChestPanel")})
            .Size(RowWidth, RowHeight)
            .Name("ChestRow")
            .Bind(m_RowChestInstance)
            .Hidden();

    // Titles and columns are made for all three tracks. Assign hides those beyond the track count
    // and places the rest.
    Elements titles, columns;
    for (std::size_t i = 0; i < 3; ++i) {
        titles.push_back(RowPanel(theme::Band, {Literal("", theme::Small).Bind(m_TitleTexts[i]).NoWrap()})
                             .At(anchor::Center)
                             .Bind(m_TitlePanels[i])
                             .Name(fmt::format("TrackTitle{}", i + 1)));
        // Each column is a middle part and two rolled ends. The middle starts and stops half an
        // end's height, 30, from the edges, so the ends cover its cut borders.
        ColumnBg& column = m_ColumnBgImages[i];
        columns.push_back(Box({Picture().Bind(column.Bg).Stretch(Insets::Sides(0, ColumnEndHeight / 2)).Name("Bg"),
                               Picture().Bind(column.Top).DockTop().Height(ColumnEndHeight).Name("Top"),
                               Picture().Bind(column.Bottom).DockBottom().Height(ColumnEndHeight).Name("Bottom")})
                              .Bind(m_ColumnBgs[i])
                              .Name(fmt::format("Column{}", i + 1)));
    }

    // The hero's name and the event's progress bar share one column, and Assign shows one or the
    // other. The name label is bound twice, once as text and once as the node that is switched on
    // and off.
    const Element header =
        Row({Icon(theme::IconLarge).Size(theme::IconLarge, theme::IconLarge * 1.25f).Bind(m_PosterIcon).Name("Poster"),
             Column({Literal("", theme::Heading).Bind(m_HeroNameText).Name("HeroName").Bind(m_HeroTextPanel),
                     Box({Bar(theme::Gold, 0).Bind(m_ProgressFiller).Stretch(),
                          Literal("", theme::Outlined).Bind(m_ProgressText).Name("ProgressText")})
                         .Size(420, theme::BarHeight)
                         .Name("EventProgress")
                         .Bind(m_DiceEventTextPanel),
                     RowPanel(theme::Pill, {Literal("", theme::Strong).Bind(m_TimerText).Name("TimerText").NoWrap()})
                         .Name("Timer")
                         .Bind(m_TimerPanel)})
                 .Gap(theme::GapSmall)
                 .FillWidth()})
            .Gap(theme::Gap)
            .AlignMiddle()
            .FillWidth();

    // The three buttons stand in the same place, and AssignRows shows at most one of them.
    const Element buttons =
        Box({Button("bt_take", theme::Primary).Name("TakeButton").Bind(m_TakeButton).At(anchor::Center),
             Button("bt_go", theme::Secondary).Name("RunButton").Bind(m_RunButton).At(anchor::Center),
             Button("lb_completed", theme::Quiet).Name("CompletedButton").Bind(m_CompletedButton).At(anchor::Center)})
            .Size(RowWidth, theme::ButtonSize.y);

    return Page("hero_season_pass_title", {.close = &_closeButton, .title = &m_TitleText},
                {header,
                 ScrollSideways(Row({}).Gap(theme::GapSmall).AlignMiddle().Bind(m_OwnersContent))
                     .Height(130)
                     .FillWidth()
                     .Name("Owners")
                     .Bind(m_OwnersPanel),
                 Box(std::move(titles)).Size(RowWidth, 70).Name("TrackTitles"),
                 Box({Box(std::move(columns)).Stretch(),
                      // The rows run under the rolled ends of the papyrus, not over them, so that a row scrolled
                      // half out of sight does not leave its counts standing under the track titles.
                      Scroll(Column({chestRow}).AlignMiddle().FillWidth().Bind(m_RowsContent).Name("Rows"))
                          .Bind(m_RowsScrollView)
                          .Name("RowsScroll")
                          .Stretch(Insets::Sides(0, ColumnEndHeight / 2))})
                     .Width(RowWidth)
                     .FillHeight(),
                 buttons,
                 Row({Button("bt_debug_unlock_tracks", theme::Danger).Name("DebugUnlockTracks").Bind(m_DebugButton)})
                     .Bind(m_DebugPanel)
                     .Hidden(),
                 CheatRow({TextInput().Bind(m_CheatCompleteCellInputField).FillWidth().Name("CheatCompleteCellField"),
                           CheatButton("Complete", m_CheatCompleteCellButton, "CheatCompleteCellButton"),
                           Literal("", theme::Small).Bind(m_DebugText).Name("DebugText")},
                          "SeasonPassCheats"),
                 ForwardTimePanel(m_CheatForwardTimePanel)})
        .Gap(theme::GapSmall)
        .Name("SeasonPassDialog");
}

// Picks the pass to open: the kind asked for, else the current hero if it is among the possible
// kinds, else the first possible kind. The kind asked for is returned untested here; Show checks
// it against the list.
std::string SeasonPassDialog::CalcSeasonPassKind(const std::vector<std::string>& possibleKinds,
                                                 const std::string& customKind) {
    if (!customKind.empty())
        return customKind;
    const std::string& hero = GameEnv::UserEnv().HeroKind;
    if (std::ranges::find(possibleKinds, hero) != possibleKinds.end())
        return hero;
    if (possibleKinds.empty())
        Fail("CalcSeasonPassKind: no possible kinds");
    return possibleKinds.front();
}

namespace {

// Stops before any dialog is created if the kind is not among the possible ones, which also
// catches a custom kind that CalcSeasonPassKind let through. The result is null when no dialog
// could be shown.
SeasonPassDialog* Show(SeasonPassDialog::Arguments arguments) {
    if (std::ranges::find(arguments.possibleKinds, arguments.seasonPassKind) == arguments.possibleKinds.end())
        Fail("ShowSeasonPassDialog: failed, no kind in possibleKinds, kind: '{}', possibleKinds: '{}'",
             arguments.seasonPassKind, fmt::join(arguments.possibleKinds, ","));
    const Prefab prefab("SeasonPassDialog", [](Node& node) { View<SeasonPassDialog>().blueprint.BuildInto(node); });
    SeasonPassDialog* dialog = Dialogs::ShowDialog<SeasonPassDialog>(prefab, nullptr, 0, false);
    if (dialog)
        dialog->Assign(std::move(arguments));
    return dialog;
}

} // namespace

// Offers the passes of all unlocked heroes that have levels. No timer is set, so RefreshTimer
// keeps the timer panel hidden and never closes a hero's pass.
SeasonPassDialog* SeasonPassDialog::OpenHero(const std::string& customKind, const std::string& scrollToRewardKind) {
    Arguments arguments;
    for (const std::string& kind : Conf::HeroKindList)
        if (GameEnv::BarracksEnv().IsUnlockedHero(kind) && !SeasonPassEnv::GetLevels(kind).empty())
            arguments.possibleKinds.push_back(kind);
    arguments.seasonPassKind = CalcSeasonPassKind(arguments.possibleKinds, customKind);
    arguments.getOwnerInfo = [](const std::string& kind) { return SeasonPassOwnerInfo{kind}; };
    arguments.onRunButtonClicked = [](SeasonPassDialog& dialog) {
        // The owner is copied before Close, so the choice below doesn't depend on the state of a
        // dialog that is closing.
        const std::string owner = dialog.OwnerKind();
        dialog.Close();
        if (owner == GameEnv::UserEnv().HeroKind) {
            GameEnv::ShowHub(static_cast<int>(HubButton::Type::Contract), -1);
        } else {
            // Another hero earns its pass once the player takes it into the field, which the camp does.
            BarracksMediator::Save() = owner;
            // The camp is opened through the main menu if there is one, and directly otherwise.
            if (MainMenuPanel* menu = MainMenuPanel::Instance())
                menu->OnCampClicked();
            else
                GameEnv::ShowBarracks(0);
        }
    };
    arguments.scrollToRewardKind = scrollToRewardKind;
    return Show(std::move(arguments));
}

SeasonPassDialog* SeasonPassDialog::OpenDiceEvent(const std::string& customKind,
                                                  const std::string& scrollToRewardKind) {
    return Show(DiceEventArguments(customKind, scrollToRewardKind));
}

// Gathers what the dialog needs for the pass of the current event. It fails if there is no event
// or the event has no pass, so FollowTheFair tests both before calling it. That same failure
// covers the use of event further down, which is not null once a kind has been found.
SeasonPassDialog::Arguments SeasonPassDialog::DiceEventArguments(const std::string& customKind,
                                                                 const std::string& scrollToRewardKind) {
    Arguments arguments;
    const VODiceEvent* event = GameEnv::DiceEventEnv().CurrentEvent();
    if (event && !event->SeasonPassKind.empty())
        arguments.possibleKinds.push_back(event->SeasonPassKind);
    if (arguments.possibleKinds.empty())
        Fail("empty possibleKinds ({})", arguments.possibleKinds.size());
    arguments.seasonPassKind = CalcSeasonPassKind(arguments.possibleKinds, customKind);
    arguments.eventId = event->EventId;
    arguments.getOwnerInfo = DiceOwnerInfo;
    // The kind is copied into the timer, which then gives no time as soon as the current event
    // carries a different pass. RefreshTimer treats a missing time differently from one that has
    // run out.
    arguments.getTimer = [kind = arguments.seasonPassKind]() -> std::optional<double> {
        const VODiceEvent* current = GameEnv::DiceEventEnv().CurrentEvent();
        if (!current || current->SeasonPassKind != kind)
            return std::nullopt;
        return GameEnv::DiceEventEnv().GetDiceEventRemainingTime();
    };
    arguments.onRunButtonClicked = [](SeasonPassDialog& dialog) {
        // The quests may earn points, so the pass is redrawn once their dialog has closed. The
        // reference is tested because this dialog may be gone by then.
        if (DiceEventDailyQuestDialog* quests = DiceEventDailyQuestDialog::Open(true))
            AfterClose(*quests, [pass = Ref<SeasonPassDialog>(dialog)] {
                if (pass)
                    pass->Refresh(pass->SeasonPassKind());
            });
    };
    arguments.scrollToRewardKind = scrollToRewardKind;
    return arguments;
}

// Centres the button under the tracks the player can collect from. With all tracks free it stands
// in the middle, at 0. Two neighbours share it: free tracks at -100 and 60 put it at -20.
// Otherwise it stands under the last free one, so with tracks 1 and 3 free it goes under 3.
float SeasonPassDialog::ButtonX(const SeasonPassDialogVariance& settings,
                                const std::vector<SeasonPassTrackData>& tracks) {
    std::vector<int> free;
    for (int number = 1; number <= settings.TotalTracksCount; ++number) {
        const SeasonPassTrackData* track = Track(tracks, number);
        // Only a locked track past the first is left out. The first always counts as free, so the
        // list has an entry whenever the setting has any tracks.
        if (number > 1 && track && track->Status == SeasonPassTrackStatus::Locked)
            continue;
        free.push_back(number);
    }
    const auto pos = [&](int number) { return settings.ButtonPos[static_cast<std::size_t>(number - 1)]; };
    if (SizeOf(free) == settings.TotalTracksCount)
        return 0;
    if (free.size() == 2 && free[1] - free[0] == 1)
        return (pos(free[0]) + pos(free[1])) / 2;
    if (!free.empty())
        return pos(free.back());
    Log::Warning("unexpected state, freeNumbers ('{}'): '{}'", free.size(), fmt::join(free, ","));
    return 0;
}

void SeasonPassDialog::OnCreated() {
    _closeButton->Clicked.Add(this, [this] { Close(); });
    m_TakeButton->Clicked.Add(this, [this] { OnTake(); });
    m_RunButton->Clicked.Add(this, [this] {
        // The callback is copied before it runs, since it may close the dialog or lead to an
        // Assign that replaces _args, and with it the function being run.
        if (const RunFn run = _args.onRunButtonClicked)
            run(*this);
    });
    m_ChestInfoButton->Clicked.Add(this, [this] { ShowChestRewards(); });
    m_DebugButton->Clicked.Add(this, [this] { OnDebugUnlockPaidTracks(); });
    // This button only tells that the ladder is finished, so it never takes a click.
    m_CompletedButton->SetInteractable(false);
    // The pools must be set up before the first Assign, which fills them through RefreshItemPool.
    ItemPoolUtils::InitItemPool(m_Owners, *m_OwnersContent);
    ItemPoolUtils::InitItemPool(m_Rows, *m_RowsContent);
    OpenSound = "Sounds/UI/Open";
}

// Brings the dialog up to date and then listens for changes. getOwnerInfo is empty until the first
// Assign, so its presence tells whether there is anything to redraw yet.
void SeasonPassDialog::OnEnabled() {
    BaseDialog::OnEnabled();
    // Uncovered again: the pass may have changed, or ended with its event, meanwhile.
    if (_args.getOwnerInfo && IsDiceEventPass())
        FollowTheFair();
    else if (_args.getOwnerInfo)
        Refresh(_args.seasonPassKind);
    _enabledConnections.push_back(GameEnv::SeasonPassEnv().SeasonPassChanged.Subscribe([this] {
        // A fair that hands over to the next ends its pass before the next one's is made; the fair's own refresh
        // follows once both are done.
        if (!IsShownPassGone())
            Refresh(_args.seasonPassKind);
    }));
    _enabledConnections.push_back(GameEnv::DiceEventEnv().DiceEventRefreshEvent.Subscribe([this] {
        if (IsDiceEventPass())
            FollowTheFair();
    }));
    _enabledConnections.push_back(Signal::Env().OnSecondPassed.Subscribe([this](double) { RefreshTimer(); }));
}

void SeasonPassDialog::OnDisabled() {
    // OnEnabled connects again each time, so the old connections are dropped here to keep handlers
    // from piling up.
    _enabledConnections.clear();
    BaseDialog::OnDisabled();
}

// Any kind that is set and isn't a hero's belongs to the event. Before the first Assign the kind
// is empty and the answer is no.
bool SeasonPassDialog::IsDiceEventPass() const {
    return !_args.seasonPassKind.empty() && !SeasonPassEnv::IsHeroSeasonPass(_args.seasonPassKind);
}

// Decides between three outcomes: no event with a pass closes the dialog, the same event and pass
// is redrawn, and another event replaces the arguments altogether.
void SeasonPassDialog::FollowTheFair() {
    const VODiceEvent* event = GameEnv::DiceEventEnv().CurrentEvent();
    if (!event || event->SeasonPassKind.empty()) {
        // The fair's end timer has looked before the dialog's own: the close is the timer's all the same.
        CloseByTimer(_args.getTimer ? _args.getTimer() : std::nullopt);
        return;
    }
    // Both the event and the pass are compared, so a new event that reuses the kind of the last
    // one still gets fresh arguments with its own id.
    if (event->EventId == _args.eventId && event->SeasonPassKind == _args.seasonPassKind) {
        Refresh(_args.seasonPassKind);
        return;
    }
    // The next fair has begun straight after the last, which mailed what its pass had earned: the ladder is the new
    // fair's from its first level.
    Assign(DiceEventArguments({}, {}));
}

// Only an event's pass can go; a hero's pass counts as present even if none is active yet, since
// AssignRows asks for its tracks to be created.
bool SeasonPassDialog::IsShownPassGone() const {
    return !SeasonPassEnv::IsHeroSeasonPass(_args.seasonPassKind) &&
           !GameEnv::SeasonPassEnv().GetActiveSeasonPassOrNull(_args.seasonPassKind);
}

// The arguments are copied and changed before Assign replaces _args. The kind passed in is often a
// reference into _args itself, so it must be read before that. The reward to scroll to is cleared,
// so a redraw focuses on the player's progress and not again on the reward the dialog was opened
// for.
void SeasonPassDialog::Refresh(const std::string& seasonPassKind) {
    Arguments arguments = _args;
    arguments.seasonPassKind = seasonPassKind;
    arguments.scrollToRewardKind.clear();
    Assign(std::move(arguments));
}

// Redraws everything for the given arguments. The order matters: the pass is checked first, and
// _ownerInfo is worked out before AssignOwners and AssignRows, which both read it.
void SeasonPassDialog::Assign(Arguments arguments) {
    _args = std::move(arguments);
    if (IsShownPassGone()) {
        // The event has ended and mailed what the pass had earned: there is nothing left to show or take.
        WeakClose();
        return;
    }
    _ownerInfo = _args.getOwnerInfo(_args.seasonPassKind);
    const SeasonPassDialogVariance& settings = SeasonPassDialogVariance::For(_args.seasonPassKind);
    m_TitleText->SetText(Lang::GetString(_ownerInfo.TitleKey()));
    m_PosterIcon->SetSpriteByKey(settings.PosterKey(_ownerInfo.Kind));
    m_HeroTextPanel->SetActive(!_ownerInfo.IsDiceEvent);
    if (!_ownerInfo.IsDiceEvent)
        m_HeroNameText->SetText(Lang::GetString(_ownerInfo.Kind));
    m_DiceEventTextPanel->SetActive(_ownerInfo.IsDiceEvent);
    if (_ownerInfo.IsDiceEvent) {
        // The text shows the plain numbers while the bar is held between 0 and 1: 30 of 40 fills
        // 0.75, and 50 of 40 fills the whole bar. The max keeps a requirement of zero from
        // becoming a division by zero.
        m_ProgressText->SetText(fmt::format("{}/{}", _ownerInfo.ProgressCur, _ownerInfo.ProgressReq));
        m_ProgressFiller->SetFillAmount(std::clamp(static_cast<float>(_ownerInfo.ProgressCur) /
                                                       static_cast<float>(std::max(1, _ownerInfo.ProgressReq)),
                                                   0.f, 1.f));
    }
    for (std::size_t n = 0; n < 3; ++n) {
        const bool shown = static_cast<int>(n) < settings.TotalTracksCount;
        m_ColumnBgs[n]->SetActive(shown);
        m_TitlePanels[n]->SetActive(shown);
        if (!shown)
            continue;
        Node& column = *m_ColumnBgs[n];
        // The anchors run from the bottom to the top of the parent, so a size delta of zero in
        // height makes the column as tall as the parent while its width stays fixed.
        column.SetAnchors(Vec2(0.5f, 0), Vec2(0.5f, 1));
        column.SetSizeDelta(Vec2(settings.ColumnBgWidth, 0));
        column.SetAnchoredPosition(Vec2(settings.ColumnBgPos[n], 0));
        const ColumnBg& images = m_ColumnBgImages[n];
        const std::string_view type = settings.ColumnBgTypes[n];
        for (const auto& [image, part] : {std::pair{images.Bg, ""}, {images.Top, "_top"}, {images.Bottom, "_bottom"}}) {
            image->SetSpriteByKey(ColumnKey(type, part));
            image->SetColor(settings.ColumnColor(n));
        }
        m_TitlePanels[n]->SetAnchoredPosition(Vec2(settings.ColumnBgPos[n], 0));
        // Tracks are numbered from 1 in the keys, so the first hero column reads
        // "hero_season_pass_track_1_short".
        m_TitleTexts[n]->SetText(Lang::GetString(fmt::format("{}{}_short", settings.TitlePanelPrefix, n + 1)));
    }
    m_DebugPanel->SetActive(Quorvane::IsAdmin());
    AssignOwners();
    AssignRows();
    RefreshTimer();
}

// Fills the strip of owners from possibleKinds. Where the settings show no owners the strip is
// hidden and its pool is left as it was.
void SeasonPassDialog::AssignOwners() {
    const SeasonPassDialogVariance& settings = SeasonPassDialogVariance::For(_args.seasonPassKind);
    m_OwnersPanel->SetActive(settings.ShowOwners);
    if (!settings.ShowOwners)
        return;
    // Built on the first call and shared afterwards, since the view is the same for every owner.
    // The names Avatar and InfoMark are looked up below and must stay the same in both places.
    static const Prefab ownerView =
        Tappable(Box({Icon(OwnerSize).Name("Avatar"),
                      Box({Badge("!")}).Size(40, 40).CenterAt(anchor::TopRight, -8, -8).Name("InfoMark")})
                     .Size(OwnerSize))
            .ToPrefab();
    ItemPoolUtils::RefreshItemPool(
        m_Owners, _args.possibleKinds, ownerView, *m_OwnersContent,
        [this](PushButton& owner, const std::string& kind) {
            owner.GetNode().SetName("Owner_" + kind);
            Require(Require(owner.GetNode().Find("Avatar"), "The owner's avatar").Get<Image>(), "The avatar's image")
                .SetSpriteByKey("UI/Avatars1/" + kind + ".png");
            // The owner on show is drawn at full size and can't be pressed, so a click always
            // means a change of pass.
            const bool selected = kind == _ownerInfo.Kind;
            owner.GetNode().SetLocalScale(selected ? 1.0f : OwnerScale);
            owner.SetInteractable(!selected);
            const SeasonPassData* pass = GameEnv::SeasonPassEnv().GetActiveSeasonPassOrNull(kind);
            // The mark calls for attention to rewards waiting to be taken. An owner without an
            // active pass has none and shows no mark.
            Require(owner.GetNode().Find("InfoMark"), "The owner's mark")
                .SetActive(pass && SeasonPassEnv::HasUncollected(*pass));
        },
        [this](PushButton& owner) {
            // The pool's n-th owner shows the n-th possible kind.
            owner.Clicked.Add(this, [this, index = m_Owners.size() - 1] {
                if (index < _args.possibleKinds.size())
                    Refresh(_args.possibleKinds[index]);
            });
        });
}

// Turns the pass and its levels into rows, chooses the button, fills the pool and starts the
// scroll. The chest row is hidden first, because the pass shown before may have had one and this
// one may not.
void SeasonPassDialog::AssignRows() {
    const SeasonPassDialogVariance& settings = SeasonPassDialogVariance::For(_args.seasonPassKind);
    SeasonPassData* pass = GameEnv::SeasonPassEnv().GetOrCreateTracks(_args.seasonPassKind);
    m_RowChestInstance->SetActive(false);
    // Without a pass there is nothing to show, so the rows and all three buttons are hidden; they
    // would otherwise keep what the last pass left in them.
    if (!pass) {
        for (const Ref<SeasonPassRow>& row : m_Rows)
            row->GetNode().SetActive(false);
        m_TakeButton->GetNode().SetActive(false);
        m_RunButton->GetNode().SetActive(false);
        m_CompletedButton->GetNode().SetActive(false);
        return;
    }
    const std::vector<SeasonPassTrackData>& tracks = *pass->Tracks;
    const std::vector<const VOSeasonPassItem*> levels = SeasonPassEnv::GetLevels(_args.seasonPassKind);
    // The highest level is searched for, so neither this nor IsLastRow depends on the order of the
    // list.
    int last = 0;
    for (const VOSeasonPassItem* level : levels)
        last = std::max(last, level->Level);
    std::vector<SeasonPassRowData> rows;
    rows.reserve(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const VOSeasonPassItem& level = *levels[i];
        SeasonPassRowData data;
        data.Number = level.Level;
        // Levels passed and levels collected are counted separately. With PassedCounter at 5 and a
        // track's CollectedCounter at 3, levels 1 to 5 are passed, 1 to 3 are taken and 4 and 5
        // still wait on that track.
        data.IsPassed = pass->PassedCounter >= level.Level;
        for (int number = 1; number <= 3; ++number) {
            const SeasonPassTrackData* track = Track(tracks, number);
            if (!track) {
                // Every pass must have the first two tracks. The third may be missing, and its
                // cell then stays empty.
                if (number < 3)
                    Fail("SeasonPassDialog: the pass '{}' has no track {}", _args.seasonPassKind, number);
                continue;
            }
            data.Rewards[static_cast<std::size_t>(number - 1)] =
                SeasonPassRowRewardData{RewardOf(level, number), track->Status == SeasonPassTrackStatus::Locked,
                                        track->CollectedCounter >= level.Level};
        }
        data.IsLastRow = level.Level == last;
        data.IsChest = level.IsChest;
        data.IsLongTail = i + 1 < levels.size() && levels[i + 1]->IsChest;
        rows.push_back(std::move(data));
    }

    const bool uncollected = SeasonPassEnv::HasUncollected(*pass);
    const float x = ButtonX(settings, tracks);
    // All three buttons get the same size and place, and the conditions below exclude one another:
    // rewards to take come first, then levels still to pass, and the finished label only when
    // neither is left. With a last level of 30 and all 30 passed, Take stays until everything is
    // collected.
    const auto place = [&](PushButton& button, bool shown) {
        button.GetNode().SetActive(shown);
        button.GetNode().SetSizeDelta(Vec2(settings.ButtonSize, theme::ButtonSize.y));
        button.GetNode().SetAnchoredPosition(Vec2(x, 0));
    };
    place(*m_TakeButton, uncollected);
    place(*m_RunButton, !uncollected && pass->PassedCounter < last);
    place(*m_CompletedButton, !uncollected && pass->PassedCounter >= last);

    // Chest levels are kept out of the pooled rows. A normal row before a closing chest isn't the
    // last level, so it keeps its tail, which leads down to the chest's number.
    std::vector<SeasonPassRowData> ladder;
    for (const SeasonPassRowData& data : rows)
        if (!data.IsChest)
            ladder.push_back(data);
    static const Prefab rowView = View<SeasonPassRow>().ToPrefab();
    ItemPoolUtils::RefreshItemPool(
        m_Rows, ladder, rowView, *m_RowsContent,
        [&](SeasonPassRow& row, const SeasonPassRowData& data) { row.Assign(data, settings); });
    // Only a chest that closes the ladder has a row of its own.
    if (!rows.empty() && rows.back().IsChest) {
        // A copy is kept because FocusOnRow and ShowChestRewards need the chest's data after the
        // local rows are gone.
        _chestRow = rows.back();
        m_RowChestInstance->SetActive(true);
        // The chest shares its column with the pooled rows, and rows added by the pool would
        // otherwise come after it.
        m_RowChestInstance->SetAsLastSibling();
        m_ChestNumberText->SetText(std::to_string(_chestRow.Number));
        m_ChestNumberText->GetNode().Parent()->SetAnchoredPosition(Vec2(settings.RowNumberPos, 0));
        m_ChestBgFilled->GetNode().SetActive(_chestRow.IsPassed);
        m_ChestBgFilled->SetColor(theme::Gold.WithAlpha(0.45f));
        m_RowChestInstanceChestPanel->SetAnchoredPosition(Vec2(settings.RowChestPanelPos, 0));
        m_ChestTitleText->SetText(Lang::GetString(_ownerInfo.TitleKey() + "_chest"));
    }
    FocusOnRow(_args.scrollToRewardKind).Forget();
}

// Picks the row to scroll to. A reward kind finds the first row that holds it, or nothing. Without
// a kind it is the first level not yet passed: with levels 1 to 5 passed, index 5, which is level
// 6. When all are passed it is the last row, and an empty list gives nothing.
std::optional<std::size_t> SeasonPassDialog::FocusRowIndex(const std::vector<SeasonPassRowData>& rows,
                                                           std::string_view scrollToRewardKind) {
    if (!scrollToRewardKind.empty()) {
        const auto found = std::ranges::find_if(
            rows, [&](const SeasonPassRowData& row) { return row.ContainsReward(scrollToRewardKind); });
        return found == rows.end() ? std::nullopt : std::optional(found - rows.begin());
    }
    std::optional<std::size_t> lastPassed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].IsPassed)
            return i;
        lastPassed = i;
    }
    return lastPassed;
}

// Waits a frame so that the rows just filled can take their places, then gathers the visible ones
// and scrolls. The kind is taken by value, as the arguments may be replaced during the wait.
Task<> SeasonPassDialog::FocusOnRow(std::string scrollToRewardKind) {
    co_await NextFrame();
    std::vector<std::pair<SeasonPassRowData, Node*>> shown;
    for (const Ref<SeasonPassRow>& row : m_Rows)
        if (row->GetNode().IsActive())
            shown.emplace_back(row->Data(), &row->GetNode());
    // The chest isn't part of the pool, so it is added by hand; a reward inside it can then be
    // found and scrolled to as well.
    if (m_RowChestInstance->IsActive())
        shown.emplace_back(_chestRow, m_RowChestInstance.Get());
    // Sorting by level number makes the first row not passed the next level to reach, whatever
    // order the pool holds its rows in. The data and its node travel as a pair, so the index found
    // in candidates also fits shown.
    StableSortBy(shown, [](const auto& row) { return row.first.Number; });
    std::vector<SeasonPassRowData> candidates;
    for (const auto& row : shown)
        candidates.push_back(row.first);
    const std::optional<std::size_t> target = FocusRowIndex(candidates, scrollToRewardKind);
    if (!target) {
        Log::Warning("[SeasonPassDialog]: can't focus on row because row not found (row: '', _scrollToRewardKind: "
                     "'{}')",
                     scrollToRewardKind);
        co_return;
    }
    co_await ScrollViewFocusFunctions::FocusOnItemCoroutine(m_RowsScrollView, NodeRef(*shown[*target].second),
                                                            FocusOnRowSpeed, true, false, false);
}

// Only shows what the chest holds, gathered from all tracks in order, locked ones included.
// Nothing is given out here.
void SeasonPassDialog::ShowChestRewards() {
    std::vector<VOCost> rewards;
    for (const std::optional<SeasonPassRowRewardData>& cell : _chestRow.Rewards)
        if (cell)
            for (const VOCost& cost : cell->Reward)
                rewards.push_back(cost);
    GameEnv::ShowShopRewardsDialog(rewards, _ownerInfo.TitleKey() + "_chest");
}

// Tells apart no timer, time left, time run out and no time at all. The first hides the panel, the
// second shows the countdown, and the last closes the dialog; an event pass whose time has just
// run out waits for the event to be reckoned.
void SeasonPassDialog::RefreshTimer() {
    if (!_args.getTimer) {
        m_TimerPanel->SetActive(false);
        return;
    }
    const std::optional<double> seconds = _args.getTimer();
    if (seconds && *seconds > 0) {
        m_TimerPanel->SetActive(true);
        m_TimerText->SetText(LangHelper::getTimeDesc(static_cast<int>(*seconds), true, true));
        return;
    }
    if (IsDiceEventPass() && seconds) {
        // The fair's last second, or the first after it before its end timer has looked: the next fair may follow
        // straight away, so the fair is reckoned before the ladder is given up.
        DiceEventEnv& dice = GameEnv::DiceEventEnv();
        // Reckoning is asked for only when the event is stale, not on every tick that finds the
        // time at zero.
        if (dice.IsCurrentDiceEventStale())
            dice.CalcCurrentDiceEvent(true);
        return;
    }
    CloseByTimer(seconds);
}

// The time may be missing, when the event has gone, and is then reported as an empty value between
// the quotes.
void SeasonPassDialog::CloseByTimer(std::optional<double> seconds) {
    // The dialog hears the clock until its hide has played: the close is told once.
    if (!OnClose)
        return;
    GameEnv::SendFactToStat("SeasonPassDialog", "CloseByTimer",
                            {{"remainingTime", fmt::format("'{}'", seconds ? std::to_string(*seconds) : "")},
                             {"seasonPassKind", _args.seasonPassKind}});
    Close();
}

// Takes all that EventService grants for this pass. The dialog is redrawn even when nothing was
// granted, so the button and the marks match the pass as it stands now.
void SeasonPassDialog::OnTake() {
    const Receipt receipt = EventService::TakePassRewards(_args.seasonPassKind);
    if (receipt && !receipt.rewards.empty())
        GameEnv::ShowShopRewardsDialog(receipt.rewards, {});
    Refresh(_args.seasonPassKind);
}

void SeasonPassDialog::OnDebugUnlockPaidTracks() {
    // The panel is hidden from other players, but the right is tested here again because the
    // method changes the pass.
    if (!Quorvane::IsAdmin())
        return;
    SeasonPassEnv& passes = GameEnv::SeasonPassEnv();
    const SeasonPassData* pass = passes.GetOrCreateTracks(_args.seasonPassKind);
    if (!pass)
        return;
    for (const SeasonPassTrackData& track : *pass->Tracks)
        if (track.Type == SeasonPassTrackType::Paid && track.Status == SeasonPassTrackStatus::Locked)
            passes.BuyPaidTrack(_args.seasonPassKind, SeasonPassStatus::Active, track.Number, false);
    // The save and the notice come once, after all tracks are done. The notice has the dialog
    // redraw itself through the subscription made in OnEnabled, so there is no Refresh here.
    GameEnv::Saves().Save(SaveProgress::Secondary);
    passes.InvokeSeasonPassChanged();
}

} // namespace vm::game
