/*
 * Runs the two dialogs of the rating competition: the one with the boss and the start button, and
 * the one with the standings. Both rest on BaseRatingDialog, whose Assign hides the old content,
 * fetches the room behind a blocker, stores the result and then calls the virtual Refresh. After
 * that a signal once a second drives OnSecondPassed, which updates the timer and fetches the room
 * again when the season's state has changed since the last fetch. _isAssigning keeps these ticks
 * out while a fetch runs, and the shared flag _cts stops a fetch that a newer one or the dialog's
 * end has overtaken. The derived dialogs add their own panels by overriding OnBeforeGetRoom,
 * Refresh and OnSecondPassedInternal.
 */
#include "game/screens/rating/rating_dialogs.h"

#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/screens/profile/hero_panels.h"
#include "game/screens/rating/rating_profile_dialog.h"
#include "game/screens/rating/rating_rewards_dialog.h"
#include "game/screens/rating/user_row.h"
#include "game/settings/debug_element.h"
#include "game/shell/game_env.h"
#include "game/shell/safe_area.h"
#include "game/ui/developer_parts.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/item_pool.h"
#include "game/ui/widgets/service_buttons.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/model/public_user_info_env.h"
#include "rules/model/rating/rating_room.h"
#include "rules/model/rating/rating_views.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"
#include "rules/util/lang_helper.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr float BossSize = 260;
constexpr float ImmunitySize = 96;
constexpr int SecondsInDay = 86400;

vm::RatingCompetitionEnv& Rating() {
    return GameEnv::RatingCompetitionEnv();
}

// Rounds down to whole seconds and never goes below zero: 59.9 seconds count as 59, and a moment
// already 3 seconds past counts as 0.
std::string TimeText(TimeSpan span) {
    return LangHelper::getTimeDesc(static_cast<int>(std::max(0.0, std::floor(span.TotalSeconds()))), true, true);
}

/// The close and back buttons at the foot of a rating dialog, with the blocker that a fetch raises over it.
Element Blocker(Ref<Node>& field, const char* name) {
    // It takes the presses as well as dimming the view, so nothing under it can be used while it
    // is up, the close and back buttons included. It starts hidden and is switched by
    // SetDialogBlockerActive.
    return Box({Solid(theme::Dim), Label("lb_loading", theme::Heading)}).Hittable().Bind(field).Name(name).Hidden();
}

Element BackButton(Ref<PushButton>& field) {
    return Button("bt_back", theme::Secondary).Bind(field).Name("BackButton");
}

float ListHeight() {
    constexpr float Chrome = 700;
    // Developer mode adds four rows of its parts under the list.
    const float cheats = DebugElement::IsShowCheats() ? 4 * (CheatRowHeight + theme::Gap) : 0;
    // A screen 1600 high leaves 900 without the developer rows. One of 1000 would leave 300 and
    // gets 400, and one of 2200 would leave 1500 and gets 1300.
    return std::clamp(static_cast<float>(Screen::Height()) - Chrome - cheats, 400.f, 1300.f);
}

// The distance from the top of one row to the top of the next. The height of the list and the
// snapping both count in it.
constexpr float RowPitch = UserRow::Height + theme::GapSmall;

/// The standings show whole rows: a row cut in half under the header reads as a fault.
float StandingsHeight() {
    // One gap is added before dividing because the last row has none below it. Were the pitch 100
    // with a gap of 10, a height of 645 would hold 655 / 100, so 6 rows, and the list would be 6 *
    // 100 - 10 = 590 high. At least one row is always kept.
    const float rows = std::max(1.f, std::floor((ListHeight() + theme::GapSmall) / RowPitch));
    return rows * RowPitch - theme::GapSmall;
}

/// Moves the list to the nearest place at which its top row is whole.
void SnapToWholeRows(ScrollView& view) {
    const Rect shown = view.ViewRect(), content = view.ContentBounds();
    const float reach = content.Height() - shown.Height();
    // The content fits in the view, so there is nothing to scroll; this also keeps the division
    // below from dividing by zero.
    if (reach <= 0)
        return;
    // The distance scrolled from the top, rounded to whole rows. With a pitch of 100, 260 becomes
    // 300. The clamp matters near the end, where the nearest multiple may lie beyond the last
    // position that can be reached.
    const float fromTop = std::clamp(std::round((content.max.y - shown.max.y) / RowPitch) * RowPitch, 0.f, reach);
    // The scroll position runs from 1 at the top to 0 at the bottom. With a reach of 450 and 300
    // from the top it is 1 - 300 / 450, about 0.33.
    view.SetVerticalPosition(1 - fromTop / reach);
}

} // namespace

// The base.

void BaseRatingDialog::OnCreated() {
    BaseDialog::OnCreated();
    // Back and close do the same thing. Only one of them is visible at a time, chosen in
    // OnBeforeGetRoom by how the dialog was opened.
    m_BackButton->Clicked.Add(this, [this] { Close(); });
    m_CloseButton->Clicked.Add(this, [this] { Close(); });
    m_CheatInfoButton->Clicked.Add(this, [this] { OnCheatInfoButtonClicked(); });
}

void BaseRatingDialog::OnEnabled() {
    BaseDialog::OnEnabled();
    // Subscribed only while the dialog is enabled, so a disabled one neither redraws nor fetches.
    _secondPassed = Signal::Env().OnSecondPassed.Subscribe([this](double) { OnSecondPassed(); });
}

void BaseRatingDialog::OnDisabled() {
    _secondPassed.Disconnect();
    BaseDialog::OnDisabled();
}

void BaseRatingDialog::OnDestroyed() {
    // An Assign still waiting holds a share of this flag and gives up at its next check.
    CancelCts();
    BaseDialog::OnDestroyed();
}

// Raising the old flag reaches every Assign that took a share of it; the new flag then belongs to
// whoever comes next.
void BaseRatingDialog::CancelCts() {
    *_cts = true;
    _cts = std::make_shared<bool>(false);
}

void BaseRatingDialog::SetDialogBlockerActive(bool active) {
    if (m_DialogBlocker)
        m_DialogBlocker->SetActive(active);
}

// Clears what the last fetch left on screen. The derived dialogs extend it by hiding their own
// panels, so old data is not seen while the new room is on its way.
void BaseRatingDialog::OnBeforeGetRoom() {
    SetDialogBlockerActive(false);
    m_BackButton->GetNode().SetActive(_showBackButton);
    m_CloseButton->GetNode().SetActive(!_showBackButton);
    m_TimerText->SetText("");
}

// Fetches the room and shows it. It may be called again while an earlier call is still waiting:
// the earlier one is cancelled and leaves at its next check, so only the newest reaches Refresh.
Task<> BaseRatingDialog::Assign(bool showBackButton) {
    // Cleared only on success, just before Refresh. After a failed fetch it stays set, so the
    // ticks do nothing and the failure message is not overwritten by the timer; another Assign is
    // then what brings the dialog back to life.
    _isAssigning = true;
    CancelCts();
    // Taken after CancelCts, so this is the new flag. A share taken before it would be cancelled
    // by this very call.
    const std::shared_ptr<bool> cancelled = _cts;
    _showBackButton = showBackButton;
    OnBeforeGetRoom();
    _getRoomResponse = nullptr;
    if (Rating().IsBestCombatStateChanging()) {
        // The room would not show the fight that is being claimed.
        SetDialogBlockerActive(true);
        // The wait also ends when the flag is raised, so a cancelled call does not linger until
        // the claim is done.
        co_await WaitWhile([cancelled] { return !*cancelled && Rating().IsBestCombatStateChanging(); });
        if (*cancelled) {
            GameEnv::SendFactToStat("BaseRatingDialog",
                                    "Assign: after GetRoom: stop, because isStateChangingCanceled, this: " +
                                        GetNode().Name());
            co_return;
        }
        SetDialogBlockerActive(false);
    }
    SetDialogBlockerActive(true);
    RoomPtr response;
    std::string clientError;
    // An exception is turned into a text and the response stays null, so it joins the path of a
    // refused fetch below, where the blocker is lowered and the player is told.
    try {
        response = co_await Rating().GetRoomAsync();
    } catch (const std::exception& error) {
        // The blocker must not stay up over the close button.
        clientError = error.what();
    }
    // Checked before the blocker is touched, because by now it may be up for a newer Assign.
    if (*cancelled) {
        GameEnv::SendFactToStat("BaseRatingDialog",
                                "Assign: after GetRoom: stop, because getResult.IsCanceled, this: " + GetNode().Name());
        co_return;
    }
    SetDialogBlockerActive(false);
    // Covers both an exception, which leaves no response, and a response that carries an error.
    // The report tells them apart, with a season id of -1 where there is no response.
    if (!response || !response->IsOk()) {
        Quorvane::ReportError("Rtg", fmt::format("after get: se: '{}', ce: '{}', sid: '{}'",
                                                 response && response->ServerError ? response->ServerError->ToString()
                                                                                   : std::string("null"),
                                                 clientError, response ? response->Conf.SeasonId : -1));
        // Otherwise the player would face an empty frame with no word of why.
        m_TimerText->SetText(Lang::GetString("lb_rating_fetch_failed"));
        Layout::Rebuild(NodeRef(GetNode()));
        co_return;
    }
    // The steps from here on depend on their order: the state and the attempt are worked out from
    // the stored room and configuration, and Refresh draws from all of them.
    _getRoomResponse = response;
    _curConf = response->Conf;
    // Remembered so that each tick can compare it with the state as it is then; a difference means
    // that the room is out of date.
    _startedState = _curConf.StateType();
    CalcAttempt();
    // Must come before Refresh, whose first step is OnSecondPassed, and that returns at once while
    // this is set.
    _isAssigning = false;
    Refresh();
    Layout::Rebuild(NodeRef(GetNode()));
}

void BaseRatingDialog::CalcAttempt() {
    _attemptRes = Rating().CanApplyAttempt();
}

// The work of each second, also used by Refresh. As long as the season is in the state it had at
// the fetch, only the display moves on; once it differs, say from started to finished, the room is
// fetched again with the same choice of back or close button.
void BaseRatingDialog::OnSecondPassed() {
    if (_isAssigning)
        return;
    // Worked out again every second, since whether an attempt can be made, and why not, may change
    // while the dialog is open.
    CalcAttempt();
    if (_startedState && *_startedState == _curConf.StateType()) {
        OnSecondPassedInternal();
        return;
    }
    Assign(_showBackButton).Forget();
}

// Does the work of a tick straight away, so the timer is filled as soon as the room arrives and
// not a second later.
void BaseRatingDialog::Refresh() {
    OnSecondPassed();
}

void BaseRatingDialog::OnSecondPassedInternal() {
    RefreshTimer();
}

void BaseRatingDialog::RefreshTimer() {
    // A finished season counts down to the start of the next one, which the room tells, or shows
    // "---" if it is not known. In any other state the line counts down to the end of the player's
    // own season.
    if (_curConf.StateType() == SeasonStateType::Finished) {
        const std::optional<DateTime> next =
            _getRoomResponse ? _getRoomResponse->NextSeasonStartDateTime() : std::nullopt;
        m_TimerText->SetText(Lang::GetString("lb_rating_next_in") + " " +
                             (next ? TimeText(*next - vm::RatingCompetitionEnv::GameDateTime()) : "---"));
        return;
    }
    const std::optional<TimeSpan> left = Rating().GetMySeasonLeftTime();
    m_TimerText->SetText(Lang::GetString("lb_rating_ends_in") + " " + (left ? TimeText(*left) : GetUnknownLeftStr()));
}

// Stands in for a time that cannot be told and gives the numbers behind it: the season's state,
// then the attempt's error, with "-" for whichever is absent. A state numbered 1 without an error
// reads "? (1:-)".
std::string BaseRatingDialog::GetUnknownLeftStr() const {
    const std::string state =
        Rating().GetMySeasonConfOrNull() ? std::to_string(static_cast<int>(_curConf.StateType())) : "-";
    const std::string error =
        _attemptRes.errorType ? std::to_string(static_cast<int>(*_attemptRes.errorType)) : std::string("-");
    return fmt::format("? ({}:{})", state, error);
}

// The competition.

Element RatingCompetitionDialog::Build() {
    // The active and the ended panel share the column beside the banner, and
    // RefreshCompetitionInfo shows at most one of them. The row of immunities is empty until
    // RefreshImmunities fills it.
    Element boss =
        Panel(
            theme::Well,
            {Row({Icon(BossSize).Bind(m_Banner).Name("BossBanner"),
                  Column(
                      {Literal("-", theme::Heading).Bind(m_NameText).Name("BossName"),
                       Column({Label("lb_rating_immunities", theme::Caption),
                               Row({}).Gap(theme::GapSmall).Bind(m_ImmunityContainer).Name("Immunities")})
                           .Gap(theme::GapSmall)
                           .Bind(m_ActivePanel)
                           .Name("ActivePanel"),
                       Label("lb_rating_season_ended", theme::Body).FillWidth().Bind(m_EndedPanel).Name("EndedPanel")})
                      .Gap(theme::Gap)
                      .FillWidth()})
                 .Gap(theme::Gap)
                 .AlignMiddle()
                 .FillWidth()})
            .FillWidth()
            .Bind(m_CompetitionInfoPanel)
            .Name("CompetitionInfoPanel");
    Element mine =
        Column({View<UserRow>().Bind(m_MyUserRow).FillWidth().Name("MyUserRow"),
                Row({Column({Label("lb_rating_deck", theme::Caption),
                             View<CardPresetsPanel>().Bind(m_CardPresetsPanel).HugWidth().HugHeight()})
                         .Gap(theme::GapSmall),
                     Spacer(),
                     Button("bt_rating_table", theme::Secondary).Bind(m_MyUserRowTableButton).Name("TableButton")})
                    .Gap(theme::Gap)
                    .AlignMiddle()
                    .FillWidth()})
            .Gap(theme::Gap)
            .FillWidth()
            .Bind(m_MyInfoPanel)
            .Name("MyInfoPanel");
    // The notice that no attempt is possible and the start buttons lie in one box of fixed height,
    // so RefreshStartInfo can change between them without moving what stands below.
    Element start =
        Box({Row({Icon(theme::art::Lock, theme::IconMedium)
                      .Tint(theme::Locked)
                      .Bind(m_NoAttemptsLock)
                      .Name("NoAttemptsLock"),
                  Literal("", theme::Strong).Bind(m_NoAttemptsTimerText).Name("NoAttemptsTimer")})
                 .Gap(theme::Gap)
                 .AlignMiddle()
                 .Bind(m_NoAttemptsTimerPanel)
                 .Name("NoAttemptsPanel"),
             Row({ButtonWith(
                      {Label("bt_start", theme::ButtonText).Bind(m_StartCombatText),
                       Row({Icon(theme::IconSmall).Bind(m_StartCombatPriceIcon),
                            Literal("", theme::ButtonText).Bind(m_StartCombatPriceText).Name("StartCombatPrice")})
                           .Gap(theme::GapSmall)
                           .AlignMiddle()
                           .Bind(m_StartCombatPricePanel)})
                      .Bind(m_StartCombatButton)
                      .Name("StartCombatButton"),
                  ButtonWith({AdsButton::Title("bt_start_ad")}, theme::Secondary)
                      .Bind(m_AdsStartCombatButton)
                      .Name("AdsStartCombatButton")})
                 .Gap(theme::Gap)})
            .Height(theme::ButtonSize.y)
            .FillWidth()
            .Bind(m_StartPanel)
            .Name("StartPanel");
    return Box({DialogFrame("lb_rating_title", {.close = &m_CloseButton},
                            {Literal("", theme::Caption).Bind(m_TimerText).Name("TimerText"), std::move(boss),
                             std::move(mine), std::move(start), BackButton(m_BackButton),
                             CheatRow({CheatButton("Info", m_CheatInfoButton, "CheatInfoButton")}, "RatingCheats"),
                             ForwardTimePanel(m_CheatForwardTimePanel)}),
                Blocker(m_DialogBlocker, "RatingBlocker")})
        .Name("RatingCompetitionDialog");
}

namespace {

/// Begins the fight only in a room with its boss. An advert's reward can come after a relaunch, which forgets the room
/// until it is asked for again; the attempt is not paid then.
void BeginInRoom() {
    const vm::RatingCompetitionEnv& rating = GameEnv::RatingCompetitionEnv();
    // Both tests are needed: there may be no room at all, or a room without a boss. In either case
    // nothing begins.
    if (rating.GetRoom() && rating.GetRoom()->BossInfo)
        GameEnv::BeginRatingCombat();
}

} // namespace

Prefab& RatingCompetitionDialog::Template() {
    static Prefab prefab("RatingCompetitionDialog", [](Node& node) {
        View<RatingCompetitionDialog>().Width(theme::DialogWidth).HugHeight().blueprint.BuildInto(node);
    });
    return prefab;
}

void RatingCompetitionDialog::Open() {
    // ShowDialog may give no dialog, and then nothing is fetched. The argument picks the close
    // button instead of the back button.
    if (auto* dialog = Dialogs::ShowDialog<RatingCompetitionDialog>(Template()))
        dialog->Assign(false).Forget();
}

void RatingCompetitionDialog::OnCreated() {
    BaseRatingDialog::OnCreated();
    m_MyUserRowTableButton->Clicked.Add(this, [] { RatingTableDialog::Open(true); });
    // Both start buttons lead to the same handler, which decides from the attempt itself whether
    // an advert is due, not from the button that was pressed.
    m_StartCombatButton->Clicked.Add(this, [this] { OnStartClicked(); });
    m_AdsStartCombatButton->Clicked.Add(this, [this] { OnStartClicked(); });
    // Its own row opens nothing: the player's profile is in the settings.
    m_MyUserRow->m_ProfileButton->SetInteractable(false);
    // CallBegin takes this action out when it uses it, so one dialog begins at most one fight.
    _beginRatingCombatAction = [] { BeginInRoom(); };
}

void RatingCompetitionDialog::OnBeforeGetRoom() {
    BaseRatingDialog::OnBeforeGetRoom();
    // Forgetting the last mode and attempt makes the first RefreshStartInfo after the fetch draw
    // everything, even if both turn out the same as before.
    _refreshStartInfoMode.reset();
    _refreshStartInfoAttempt.reset();
    m_CompetitionInfoPanel->SetActive(false);
    m_MyInfoPanel->SetActive(false);
    m_StartPanel->SetActive(false);
}

void RatingCompetitionDialog::Refresh() {
    BaseRatingDialog::Refresh();
    // The base's refresh can itself have started a new fetch, if the season changed its state in
    // between. The panels are hidden again then and must stay so until that fetch is done.
    if (_isAssigning || !_getRoomResponse)
        return;
    RefreshCompetitionInfo();
    RefreshMyInfo();
}

// The start panel is refreshed from here alone. Refresh needs no call of its own for it, since the
// base's Refresh passes through this method.
void RatingCompetitionDialog::OnSecondPassedInternal() {
    BaseRatingDialog::OnSecondPassedInternal();
    RefreshStartInfo();
}

void RatingCompetitionDialog::RefreshCompetitionInfo() {
    m_CompetitionInfoPanel->SetActive(true);
    std::optional<RatingBossInfo> boss = _getRoomResponse->BossInfo;
    // A room without a boss falls back on the configuration: the boss is worked out from the index
    // before the next one, so a NextIndex of 5 asks for number 4.
    if (!boss && _curConf.NextIndex)
        boss = BaseGetRoomResponse::CalcBossInfo(*_curConf.NextIndex - 1);
    // A boss whose kind the tables do not have is treated like none at all: no banner, and "-" for
    // the name.
    const bool known = boss && Conf::RatingCompetitionBosses.Find(boss->Kind);
    m_Banner->GetNode().SetActive(known);
    if (known) {
        styles::LoadIcon(*m_Banner, fmt::format("UI/RatingBanners/banner_{}.png", boss->Kind));
        m_NameText->SetText(Lang::GetString("rating_" + boss->Kind));
    } else {
        m_NameText->SetText("-");
    }
    const SeasonStateType state = _curConf.StateType();
    // In a state that is neither started nor finished, both panels are hidden.
    m_ActivePanel->SetActive(state == SeasonStateType::Started);
    m_EndedPanel->SetActive(state == SeasonStateType::Finished);
    // Without a boss an empty one is passed instead of skipping the call, so that icons from an
    // earlier room are cleared away.
    if (state == SeasonStateType::Started)
        RefreshImmunities(boss ? *boss : RatingBossInfo{});
}

// Turns the boss's immunities into icons with hints. Kinds that name no effect are left out first,
// so each view in the pool has a real effect behind it.
void RatingCompetitionDialog::RefreshImmunities(const RatingBossInfo& boss) {
    std::vector<const VOCombatEffect*> effects;
    for (const std::string& kind : boss.Immunities)
        // An empty or unknown kind names no effect: it has no icon to show.
        if (const VOCombatEffect* effect = kind.empty() ? nullptr : Conf::GetCombatEffect(kind))
            effects.push_back(effect);
    static const Prefab immunityView = Icon(ImmunitySize).Hittable().With<HintComponent>().ToPrefab();
    // Views are reused between calls: the first callback gives a view its icon and hint anew each
    // time, while the second only names a newly made one. The new view is already counted in the
    // pool, hence the 1 taken off, which makes the names start at Immunity0.
    ItemPoolUtils::RefreshItemPool(
        _immunityViews, effects, immunityView, *m_ImmunityContainer,
        [](HintComponent& hint, const VOCombatEffect* effect) {
            Node& view = hint.GetNode();
            styles::LoadIcon(*view.Get<Image>(), GameEnv::GetStatusIconPath(effect->Icon + "_immunity"));
            hint.YAnchor = HintYAnchor::Bottom;
            hint.Relative = NodeRef(view);
            // The hint asks for its words through this callback, which holds its own copy of the
            // kind. A text that starts with "#" or "!" is treated as no description and left
            // empty.
            hint.Init([kind = effect->Kind](std::string& title, std::string& desc) {
                title.clear();
                const std::string text = Lang::GetString(kind + "_immunity_desc");
                desc = text.starts_with('#') || text.starts_with('!') ? std::string() : text;
            });
        },
        [this](HintComponent& hint) { hint.GetNode().SetName(fmt::format("Immunity{}", _immunityViews.size() - 1)); });
}

// Fills the player's own row from the room if the player is in it. Otherwise the place and the
// points keep their defaults, and the name is still shown.
void RatingCompetitionDialog::RefreshMyInfo() {
    m_MyInfoPanel->SetActive(true);
    UserRowData data;
    data.IsMy = true;
    data.Nickname = GameEnv::GetNicknameOrDefault();
    if (const RatingUserTuple* row = Rating().GetRoomMyRow()) {
        data.Index = Rating().GetRoom()->MyRowIndex;
        data.Points = row->Points;
        data.ShortUserInfo = row->ShortInfo;
    }
    // Covers a player who is not in the room as well as a row that came without user info. The
    // items worn are then taken from the player's own data, so the row is not left bare.
    if (!data.ShortUserInfo)
        data.ShortUserInfo =
            PublicUserInfoSave{.SelectedProfileItems = GameEnv::PublicUserInfoEnv().SelectedProfileItems()};
    data.OverrideRowBgColor = UserRow::OddRowColor();
    m_MyUserRow->Assign(data);
    m_CardPresetsPanel->Assign(CardsPresetType::Rating, GameEnv::UserEnv().HeroKind, nullptr);
    // Without a group there are no standings to open, so the button stays visible but cannot be
    // pressed.
    m_MyUserRowTableButton->SetInteractable(!_curConf.GroupId.empty());
}

// Chooses between the notice that no attempt is possible and the start buttons. It runs every
// second, so it remembers what it drew last and leaves the buttons alone while nothing has
// changed.
void RatingCompetitionDialog::RefreshStartInfo() {
    m_StartPanel->SetActive(true);
    // A lack of resources does not count as blocked: the button stays with its price, and pressing
    // it leads to the shop.
    const bool timerMode =
        _attemptRes.errorType && *_attemptRes.errorType != vm::RatingCompetitionEnv::ErrorType::NotEnoughResources;
    const int mode = timerMode ? 1 : 2;
    // The attempt's number is compared as well as the mode, because the next attempt may have
    // another price while the buttons stay in view.
    const bool changed = _refreshStartInfoMode != mode || _refreshStartInfoAttempt != _attemptRes.attempt;
    _refreshStartInfoMode = mode;
    _refreshStartInfoAttempt = _attemptRes.attempt;
    if (mode == 2) {
        // Only the buttons may skip the redraw. The other mode goes on every second, as its text
        // holds a countdown.
        if (!changed)
            return;
        m_NoAttemptsTimerPanel->SetActive(false);
        // An attempt without a price is treated as free, so the button falls back on its plain
        // label.
        PriceData free;
        free.Type = PriceType::Free;
        const PriceData& price = _attemptRes.attemptPrice ? *_attemptRes.attemptPrice : free;
        m_AdsStartCombatButton->GetNode().SetActive(price.Type == PriceType::Ads);
        RefreshStartCombatButton(price);
        return;
    }
    m_StartCombatButton->GetNode().SetActive(false);
    m_AdsStartCombatButton->GetNode().SetActive(false);
    m_NoAttemptsTimerPanel->SetActive(true);
    using Error = vm::RatingCompetitionEnv::ErrorType;
    // The error can be read without a test: this point is reached only in the mode that requires
    // one.
    switch (*_attemptRes.errorType) {
    case Error::MaxAttempts: {
        const std::optional<TimeSpan> left = Rating().GetMySeasonLeftTime();
        // With less than a day of the season left, or its end unknown, the lock is shown without a
        // text. With 90000 seconds left the countdown to the new attempts appears; with 80000 only
        // the lock does.
        const bool dayLeft = left && left->TotalSeconds() >= SecondsInDay;
        const std::optional<DateTime> renewal = Rating().NewAttemptsDateTime();
        m_NoAttemptsTimerText->SetText(
            !dayLeft ? std::string()
                     : Lang::GetString("lb_rating_new_attempts") + " " +
                           (renewal ? TimeText(*renewal - vm::RatingCompetitionEnv::GameDateTime()) : "????"));
        m_NoAttemptsLock->SetActive(!dayLeft);
        break;
    }
    // Both cases mean that there is no season to fight in, so the word for finished replaces the
    // lock and the countdown.
    case Error::NoSeasonId:
    case Error::SeasonEnded:
        m_NoAttemptsTimerText->SetText(Lang::GetString("bt_finished"));
        m_NoAttemptsLock->SetActive(false);
        break;
    // Other errors show the numbers of the state and the error, so that they can be told apart on
    // screen.
    default:
        m_NoAttemptsTimerText->SetText(GetUnknownLeftStr());
        m_NoAttemptsLock->SetActive(false);
        break;
    }
}

// Sets the label of the ordinary start button: the icon and amount for a price in resources, the
// plain word for a free attempt. For an advert it is hidden, and the caller shows the other
// button.
void RatingCompetitionDialog::RefreshStartCombatButton(const PriceData& price) {
    m_StartCombatButton->GetNode().SetActive(price.Type != PriceType::Ads);
    // An advert's attempt has a button of its own.
    if (price.Type == PriceType::Ads)
        return;
    if (price.Type == PriceType::Resource && price.Resource) {
        styles::LoadIcon(*m_StartCombatPriceIcon, VOCost::GetCostPath(price.Resource->Kind, true));
        m_StartCombatPriceText->SetText(std::to_string(price.Resource->Count()));
        m_StartCombatPricePanel->SetActive(true);
        m_StartCombatText->GetNode().SetActive(false);
        return;
    }
    m_StartCombatPricePanel->SetActive(false);
    m_StartCombatText->GetNode().SetActive(true);
    if (price.Type == PriceType::Free) {
        m_StartCombatText->SetText(Lang::GetString("bt_start"));
        return;
    }
    // A price of any other kind is reported, but the button stays usable and shows the attempts
    // left: with 1 used of 3 it begins with "2/3". If the number used is not known, the part
    // before the slash is empty.
    Quorvane::ReportError(
        "RatDlg", fmt::format("RefreshStart..Bt..: unexpected attemptPrice.Type: '{}'", static_cast<int>(price.Type)));
    const std::optional<int> used = Rating().GetMySeasonAttempt();
    const int max = vm::RatingCompetitionEnv::MaxAttempts();
    m_StartCombatText->SetText(
        fmt::format("{}/{} {}", used ? std::to_string(max - *used) : std::string(), max, Lang::GetString("bt_start")));
}

void RatingCompetitionDialog::OnStartClicked() {
    // Asked again at the press, since the stored answer dates from the last tick and the player's
    // resources may have changed since.
    _attemptRes = Rating().CanApplyAttempt();
    using Error = vm::RatingCompetitionEnv::ErrorType;
    // Comes before the general case, because this error has a way out: the shop for the missing
    // resource, or an alert. Without a known resource the press does nothing.
    if (_attemptRes.errorType == Error::NotEnoughResources) {
        if (_attemptRes.attemptPrice && _attemptRes.attemptPrice->Resource)
            Dialogs::ShowShopOrAlert(_attemptRes.attemptPrice->Resource->Kind);
        return;
    }
    if (_attemptRes.errorType) {
        // The number of the error makes both the code in the report and the key of the player's
        // text: error 4 gives "ertg4".
        const std::string code = fmt::format("ertg{}", static_cast<int>(*_attemptRes.errorType));
        Quorvane::ReportError("Rat", "stbt: " + code);
        Dialogs::ShowAlert(Lang::GetString(code));
        return;
    }
    if (!_attemptRes.NeedsAdvert()) {
        CallBegin();
        return;
    }
    // The callback may come long after the press. It holds a reference that turns empty when the
    // dialog goes, so it can tell whether to use the dialog's own action or to begin the fight
    // directly.
    GameEnv::ShowRewardedVideo(
        [dialog = Ref<RatingCompetitionDialog>(*this)] {
            if (dialog) {
                dialog->CallBegin();
                // Returning here keeps the fight from being begun a second time by the lines
                // below.
                return;
            }
            // The video was watched for a fight: it begins even if the dialog went meanwhile.
            if (GameEnv::RatingCompetitionEnv().CanApplyAttempt().can)
                BeginInRoom();
        },
        "RatingCompetitionDialog_StartCombatBt");
}

void RatingCompetitionDialog::CallBegin() {
    // Counts the calls that found no action since the last one that did. It is static, so the
    // count runs on across dialogs and shows in the report how often this happened in a row.
    static int calls = 0;
    // The action is taken out before it runs, so a second press, or an advert's reward after a
    // press, finds nothing left to begin.
    std::function<void()> action = std::exchange(_beginRatingCombatAction, nullptr);
    if (!action) {
        Quorvane::ReportError("RatDlg", fmt::format("CallBegin: null act, i: '{}'", calls++));
        return;
    }
    calls = 0;
    action();
}

// The table.

Element RatingTableDialog::Build() {
    // The list is built empty, with a height of whole rows; RefreshTable fills it. The three cheat
    // rows and the panel for moving time forward are the four developer rows for which ListHeight
    // leaves room.
    return Box({DialogFrame(
                    "lb_rating_table", {.close = &m_CloseButton},
                    {Literal("", theme::Caption).Bind(m_TimerText).Name("TimerText"),
                     Row({Literal("", theme::Body).Bind(m_RewardsHint).Name("RewardsHint").FillWidth(),
                          Button("bt_rating_rewards", theme::Premium)
                              .Bind(m_RewardInfoButton)
                              .Name("RewardInfoButton")})
                         .Gap(theme::Gap)
                         .AlignMiddle()
                         .FillWidth()
                         .Bind(m_RewardInfoPanel)
                         .Name("RewardInfoPanel"),
                     Scroll(Column({}).Gap(theme::GapSmall).FillWidth().Bind(m_UserRowsContainer).Name("UserRows"))
                         .Bind(m_UserRowsScrollRect)
                         .FillWidth()
                         .Height(StandingsHeight())
                         .Name("UserRowsScroll"),
                     BackButton(m_BackButton),
                     CheatRow({TextInput().Bind(m_CheatInputField).FillWidth().Name("CheatInputField"),
                               CheatButton("Info", m_CheatInfoButton, "CheatInfoButton"),
                               CheatButton("Reset", m_CheatResetContentButton, "CheatResetContentButton")},
                              "RatingTableCheats"),
                     CheatRow({CheatButton("Begin", m_CheatBeginCombatButton, "CheatBeginCombatButton"),
                               CheatButton("Damage", m_CheatAddDamageButton, "CheatAddDamageButton"),
                               CheatButton("End", m_CheatEndCombatButton, "CheatEndCombatButton")},
                              "RatingTableCheats2"),
                     CheatRow({CheatButton("Season", m_CheatEndServerEventButton, "CheatEndServerEventButton"),
                               CheatButton("Attempt", m_CheatCanApplyAttemptButton, "CheatCanApplyAttemptButton"),
                               CheatButton("Name", m_CheatChangeNicknameButton, "CheatChangeNicknameButton")},
                              "RatingTableCheats3"),
                     ForwardTimePanel(m_CheatForwardTimePanel)}),
                Blocker(m_DialogBlocker, "RatingTableBlocker")})
        .Name("RatingTableDialog");
}

Prefab& RatingTableDialog::Template() {
    static Prefab prefab("RatingTableDialog", [](Node& node) {
        View<RatingTableDialog>().Width(theme::DialogWidth).HugHeight().blueprint.BuildInto(node);
    });
    return prefab;
}

void RatingTableDialog::Open(bool showBackButton) {
    if (auto* dialog = Dialogs::ShowDialog<RatingTableDialog>(Template()))
        dialog->Assign(showBackButton).Forget();
}

void RatingTableDialog::OnCreated() {
    BaseRatingDialog::OnCreated();
    m_RewardInfoButton->Clicked.Add(this, [] { RatingRewardsDialog::Open(true); });
    // The handler knows a button only by its place in this list: 0 begins a combat, 1 adds damage,
    // 2 ends the combat, 3 is the season, 4 the attempt, 5 the name and 6 the reset. A new button
    // belongs at the end, or the numbers after it shift.
    int index = 0;
    for (const Ref<PushButton>* button :
         {&m_CheatBeginCombatButton, &m_CheatAddDamageButton, &m_CheatEndCombatButton, &m_CheatEndServerEventButton,
          &m_CheatCanApplyAttemptButton, &m_CheatChangeNicknameButton, &m_CheatResetContentButton})
        (*button)->Clicked.Add(this, [this, at = index++] { OnCheatButtonClicked(at); });
}

void RatingTableDialog::OnBeforeGetRoom() {
    BaseRatingDialog::OnBeforeGetRoom();
    m_RewardInfoPanel->SetActive(false);
    m_UserRowsContainer->SetActive(false);
}

void RatingTableDialog::Refresh() {
    BaseRatingDialog::Refresh();
    // The same test as in the other dialog: the base's refresh may have begun a new fetch, and the
    // stored room may be gone.
    if (_isAssigning || !_getRoomResponse)
        return;
    m_RewardInfoPanel->SetActive(true);
    RefreshTable(*_getRoomResponse);
}

// Only the timer moves with the seconds. The standings are drawn once per fetch, so the list does
// not jump back to the player's row while being scrolled.
void RatingTableDialog::OnSecondPassedInternal() {
    BaseRatingDialog::OnSecondPassedInternal();
}

// Fills the standings and the line about rewards from the room, then scrolls to the player's row.
void RatingTableDialog::RefreshTable(const BaseGetRoomResponse& room) {
    m_UserRowsContainer->SetActive(true);
    // The places that win, as the rewards list has them for a room of this size.
    const std::vector<RatingRewardRowData> rewards =
        RatingRewardRows(GameEnv::ProfileTaskEnv(), GameEnv::UserEnv(),
                         room.Users.empty() ? std::nullopt : std::optional(SizeOf(room.Users)));
    // Without rewards the hint is hidden and its text left alone, as there is no last row to read.
    // Otherwise it names the last place that wins: if the final reward row reaches place 10, the
    // hint says 10.
    m_RewardsHint->GetNode().SetActive(!rewards.empty());
    if (!rewards.empty())
        m_RewardsHint->SetText(
            Lang::getReplaceString("lb_rating_rewards_hint", "__MAX__", std::to_string(rewards.back().MaxPlace)));
    std::vector<UserRowData> rows;
    for (int i = 0; i < SizeOf(room.Users); ++i) {
        const RatingUserTuple& user = room.Users[static_cast<std::size_t>(i)];
        // The index counts from 0 and follows the order in which the room lists its users. The
        // player's own row is told by its index, not by the name.
        rows.push_back({.Index = i,
                        .Guid = user.Guid,
                        .Nickname = user.Nickname,
                        .Points = user.Points,
                        .ShortUserInfo = user.ShortInfo,
                        .IsMy = room.MyRowIndex == i});
    }
    static const Prefab userRow = View<UserRow>().FillWidth().ToPrefab();
    // Rows are reused on the next refresh. The profile click is therefore added only when a row is
    // made, and it reads the row's data at the moment of the click, so it opens the user shown
    // there now.
    ItemPoolUtils::RefreshItemPool(
        _userRows, rows, userRow, *m_UserRowsContainer, [](UserRow& row, const UserRowData& data) { row.Assign(data); },
        [this](UserRow& row) {
            // The row is in the pool already: its number is the pool's size.
            row.GetNode().SetName(fmt::format("UserRow{}", _userRows.size()));
            row.m_ProfileButton->Clicked.Add(this, [&row] { GameEnv::ShowRatingUserProfileDialog(row.Data(), true); });
        });
    // Stays empty when the player is not in the room, and the focus then goes to the first row.
    std::optional<int> mine;
    if (const auto my = std::ranges::find_if(rows, &UserRowData::IsMy); my != rows.end())
        mine = my->Index;
    // Not waited for: the scrolling needs at least a frame, and the table is complete without it.
    TryFocusOnItem(mine).Forget();
}

// Scrolls to the row with the given index, or to the first visible one if none is given, and then
// lines the list up on whole rows.
Task<> RatingTableDialog::TryFocusOnItem(std::optional<int> rowIndex) {
    // Waits a frame before the rebuild, so that the new rows have their places when the target's
    // position is read.
    co_await NextFrame();
    Layout::Rebuild(NodeRef(GetNode()));
    Ref<UserRow> target;
    // The pool can hold more rows than the room has users. The surplus ones are inactive but keep
    // old data, so without this test a hidden row with the same index could be picked.
    for (const Ref<UserRow>& row : _userRows)
        if (row && row->GetNode().IsActive() && (!rowIndex || row->Data().Index == rowIndex)) {
            target = row;
            break;
        }
    // Happens with an empty room, for example. The list stays where it is, and only an admin gets
    // a line in the log.
    if (!target) {
        if (Quorvane::IsAdmin())
            Log::Warning("(adm) [TableDialog] can't focus on row because row not found (row: 'null', rowIndex: '{}')",
                         rowIndex ? std::to_string(*rowIndex) : std::string("null"));
        co_return;
    }
    co_await ScrollViewFocusFunctions::FocusOnItemCoroutine(m_UserRowsScrollRect, NodeRef(target->GetNode()),
                                                            FocusOnRowSpeed, true, false, false);
    // The list may be gone after the wait, hence the test. The snapping comes after the focus has
    // finished, because the focus may stop in the middle of a row.
    if (m_UserRowsScrollRect)
        SnapToWholeRows(*m_UserRowsScrollRect);
}

} // namespace vm::game
