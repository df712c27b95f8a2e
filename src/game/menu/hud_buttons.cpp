/*
 * Builds the two columns of round buttons on the castle's screen and keeps their visibility,
 * pictures and badges in step with the player's state. The columns, the blessing button and the
 * dice button subscribe in OnEnabled and drop their connections in OnDisabled; the hub button is
 * refreshed by the right column. Handlers call Refresh methods that read the state afresh from
 * GameEnv, so they may run in any order and more than once. Init fixes the order of a column, and
 * Settle notes which buttons stand so that later ones join at the end. Two script commands check
 * the live screen for overlaps and raw text keys.
 */
#include "game/menu/hud_buttons.h"

#include "base/log.h"
#include "engine/script/script_driver.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/veil.h"
#include "game/menu/main_menu_panel.h"
#include "game/settings/debug_element.h"
#include "game/shell/game_env.h"
#include "game/shell/main_object.h"
#include "game/ui/base_dialog.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/ui_factory.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/activities/daily_quest_env.h"
#include "rules/model/activities/daily_reward_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/events/season_pass_env.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/save/signal.h"
#include "rules/util/lang_helper.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ranges>

namespace vm::game {

using namespace ui;

namespace {

constexpr float SideSize = theme::IconLarge - theme::Gap;

/// A round side button: its picture takes the hits, with a badge on its corner when asked for.
Of<PushButton> SideButton(std::string sprite, const char* name, Ref<PushButton>& bind, Ref<Image>* icon = nullptr,
                          Ref<Node>* badge = nullptr) {
    auto picture = Icon(HudSideButtonSprite(sprite), SideSize).Hittable().Name("Icon");
    if (icon)
        picture = picture.Bind(*icon);
    Elements parts{std::move(picture)};
    // The badge starts hidden and waits for its owner's refresh to turn it on.
    if (badge)
        parts.push_back(Badge().Bind(*badge).Hidden());
    return Box(std::move(parts)).Size(SideSize).Name(name).With<PushButton>().Bind(bind);
}

/// A letter that brings no words of its own is headed by the mailbox, and by its kind when that has a name (a letter's
/// id is often no text key at all, and would read as one), over a line that says what came with it.
std::string MailboxTitle(const std::string& id) {
    std::string title = Lang::GetString("mailbox_title");
    if (Lang::isKey(id))
        title += ": " + Lang::GetString(id);
    return title + "\n" + Lang::GetString("lb_you_received");
}

void SetShown(const Ref<PushButton>& button, bool shown) {
    // A reference that holds nothing is skipped, so a column can refresh without a button that is
    // gone.
    if (button)
        button->GetNode().SetActive(shown);
}

bool ShopAvailable() {
    return MainMenuPanel::CheckShopAvailable();
}

// The connection goes into the caller's list; clearing that list in OnDisabled ends the
// subscription, so handlers may capture their component.
template <class E, class F>
void Listen(std::vector<Connection>& connections, E& event, F handler) {
    connections.push_back(event.Subscribe(std::move(handler)));
}

struct PlacedPart {
    std::string name;
    Rect rect;
};

// Looks at direct children and their own flags only, not at anything deeper.
bool HasShownChild(const Node& node) {
    for (const Node* child : node.Children())
        if (child->IsActive())
            return true;
    return false;
}

/// What stands on the castle's screen around its side buttons.
struct HudParts {
    std::vector<PlacedPart> buttons;
    /// What floats between the buttons: the badges and bars of the buildings.
    std::vector<PlacedPart> floating;
    /// What the buttons must keep off: the bottom bar, the title ribbon, the resource pills and the player's corner.
    std::vector<PlacedPart> fixed;
    /// A button lifted over the dialogs, and the frames of the dialogs that it stands over.
    std::vector<PlacedPart> lifted;
    std::vector<PlacedPart> under;
};

// Walks the nodes that are active in the hierarchy and sorts them by component or by name. The
// names are plain strings here, so renaming such a node elsewhere takes it out of the check
// without any error.
HudParts CollectHudParts(Node& root) {
    HudParts parts;
    const auto add = [](std::vector<PlacedPart>& list, const Node& node) {
        // A node with an empty rectangle covers nothing and is left out.
        if (!node.WorldRect().IsEmpty())
            list.push_back({node.FullName(), node.WorldRect()});
    };
    root.Visit(
        [&](Node& node) {
            if (!node.IsActiveInHierarchy())
                return;
            const HudButtonsPanel* column = node.Get<HudButtonsLeftPanel>();
            if (!column)
                column = node.Get<HudButtonsRightPanel>();
            if (column) {
                for (const Node* button : column->ShownButtons())
                    add(parts.buttons, *button);
                if (const Node* around = node.Parent())
                    for (const char* name : {"TitleRibbon", "MagicDustView", "CrystalView", "PlayerPanel"})
                        if (const Node* part = around->Find(name); part && part->IsActiveInHierarchy())
                            add(parts.fixed, *part);
            }
            // The holder of the badges counts only with a child shown, since its own rectangle may
            // take up room while nothing is seen there.
            if ((node.Name() == "Badges" && HasShownChild(node)) || node.Name() == "PanelBody")
                add(parts.floating, node);
            if (node.Name() == "MenuBand")
                add(parts.fixed, node);
            // Lifted over a dialog, the blessing button must keep off that dialog's frame, or it covers its tabs.
            if (const auto* blessing = node.Get<HudBlessingButton>(); blessing && blessing->SortingOrder() > 0) {
                add(parts.lifted, node);
                for (const Ref<BaseDialog>& dialog : BaseDialog::List())
                    if (dialog && dialog->Activity != DialogActivity::Closed)
                        if (const Node* frame = dialog->GetNode().Find("Frame"); frame && frame->IsActiveInHierarchy())
                            add(parts.under, *frame);
            }
        },
        false);
    return parts;
}

/// Fails when a shown side button covers another, a building's badge or bar, the bottom bar, the ribbon or a pill, or
/// when the lifted blessing button covers the frame of the dialog under it.
Task<> ExpectHudApart(ScriptDriver::Arguments) {
    if (!Main::Instance)
        throw std::runtime_error("expect_hud_apart: the game has not started");
    const HudParts parts = CollectHudParts(Main::Instance->GetNode());
    if (parts.buttons.empty())
        throw std::runtime_error("expect_hud_apart: no side button is shown");
    // Overlaps are gathered and thrown together at the end, so one run names every pair and not
    // just the first.
    std::string overlaps;
    const auto check = [&](const PlacedPart& a, const PlacedPart& b) {
        if (a.rect.Overlaps(b.rect))
            overlaps += fmt::format("{}\"{}\" covers \"{}\"", overlaps.empty() ? "" : "; ", a.name, b.name);
    };
    for (std::size_t i = 0; i < parts.buttons.size(); ++i) {
        // Starting at i + 1 compares each pair once and no button with itself: three buttons give
        // 0-1, 0-2 and 1-2.
        for (std::size_t j = i + 1; j < parts.buttons.size(); ++j)
            check(parts.buttons[i], parts.buttons[j]);
        for (const std::vector<PlacedPart>* others : {&parts.floating, &parts.fixed})
            for (const PlacedPart& other : *others)
                check(parts.buttons[i], other);
    }
    for (const PlacedPart& button : parts.lifted)
        for (const PlacedPart& frame : parts.under)
            check(button, frame);
    if (!overlaps.empty())
        throw std::runtime_error(overlaps);
    co_return;
}

/// Fails when a shown text is a key that has no text, which reads as "#" and the key.
Task<> ExpectNoRawKeys(ScriptDriver::Arguments) {
    if (!Main::Instance)
        throw std::runtime_error("expect_no_raw_keys: the game has not started");
    std::string found;
    Main::Instance->GetNode().Visit(
        [&](Node& node) {
            const auto* label = node.Get<TextLabel>();
            if (!label || !label->IsEnabled())
                return;
            const std::string& text = label->GetText();
            // A lone "#" or one before a digit, as in "#1", is ordinary text; only a letter after
            // it marks a key. The cast is needed because isalpha is undefined for negative values,
            // which char can hold for bytes above 127.
            if (text.size() > 1 && text.front() == '#' && std::isalpha(static_cast<unsigned char>(text[1])))
                found += fmt::format("{}\"{}\" in {}", found.empty() ? "" : "; ", text, node.FullName());
        },
        false);
    if (!found.empty())
        throw std::runtime_error("a text key without its text: " + found);
    co_return;
}

} // namespace

std::string HudSideButtonSprite(std::string_view name) {
    // The part in brackets picks one sprite of the atlas: "vip_3" gives
    // "UI/HudSideButtons/hud_side_buttons.spriteatlas[vip_3]".
    return fmt::format("UI/HudSideButtons/hud_side_buttons.spriteatlas[{}]", name);
}

// Moves along x only and returns the offset, which is zero when nothing overlaps. With the middle
// at 500, a rectangle from x 40 to 140 that meets a button from 0 to 100 has its centre at 90, so
// it goes right by 100 + GapSmall - 40 and then starts GapSmall beyond the button.
Vec2 ClearOfSideButtons(Rect rect, const std::vector<Rect>& blocked, float middle) {
    const Rect start = rect;
    // The columns stand at the edges, so one pass from each side away from its edge is enough.
    for (int pass = 0; pass < 2; ++pass)
        for (const Rect& other : blocked) {
            if (!rect.Overlaps(other))
                continue;
            // The centre is taken from the rectangle as moved so far, so earlier shifts count when
            // the side is chosen.
            const float shift = rect.Center().x < middle ? other.max.x + theme::GapSmall - rect.min.x
                                                         : other.min.x - theme::GapSmall - rect.max.x;
            rect.min.x += shift;
            rect.max.x += shift;
        }
    return rect.min - start.min;
}

// Goes by each child's own flag, so the answer does not change when the column itself is inactive.
std::vector<Node*> HudButtonsPanel::ShownButtons() const {
    std::vector<Node*> shown;
    for (Node* child : GetNode().Children())
        if (child->IsActive())
            shown.push_back(child);
    return shown;
}

// Puts the buttons back into their first order and refreshes them. With A, B and C built in that
// order, a B that appeared late stands as A, C, B until the next Init makes it A, B, C again. The
// column counts as unsettled meanwhile, so OnChildrenChanged ignores these moves.
void HudButtonsPanel::Init(bool showPaidItems) {
    _showPaidItems = showPaidItems;
    _isSettled = false;
    // Recorded on the first call only; a later one would take over the order that late buttons
    // have left.
    if (_order.empty())
        for (Node* child : GetNode().Children())
            _order.emplace_back(*child);
    for (std::size_t i = 0; i < _order.size(); ++i)
        if (_order[i])
            _order[i]->SetSiblingIndex(static_cast<int>(i));
    RefreshAll();
    Settle();
}

// Notes the buttons shown right now. One that is hidden at this moment is not in the list, so when
// it comes back it counts as new and goes to the end.
void HudButtonsPanel::Settle() {
    _settled.clear();
    for (Node* button : ShownButtons())
        _settled.emplace_back(*button);
    _isSettled = true;
}

// Sends newly shown buttons to the end of the column, so that those already standing keep their
// places under the player's finger. Before the first Settle, and during Init, it does nothing.
void HudButtonsPanel::OnChildrenChanged() {
    if (!_isSettled)
        return;
    std::vector<Node*> appeared;
    for (Node* button : ShownButtons())
        if (std::ranges::none_of(_settled, [button](const Ref<Node>& kept) { return kept.Get() == button; }))
            appeared.push_back(button);
    // Moving one tells of the change again; the column is unsettled meanwhile.
    _isSettled = false;
    for (Node* button : appeared)
        button->SetAsLastSibling();
    Settle();
}

// The blessing button.

const std::map<std::string, std::string, std::less<>>& HudBlessingButton::KindIconMap() {
    // A kind that is not listed here gets the default picture and a warning in Refresh.
    static const std::map<std::string, std::string, std::less<>> map{{"ad_damage", "hud_blessing_damage"},
                                                                     {"ad_resources", "hud_blessing_mdust"},
                                                                     {"ad_defence", "hud_blessing_defence"}};
    return map;
}

Element HudBlessingButton::Build() {
    // First in the box, so that the glow lies behind the picture.
    return Box({Icon(theme::art::Glow, SideSize + theme::GapLarge).Tint(theme::Gold).Bind(m_Shine).Name("Shine"),
                // The hold lives on the picture, so that it is heard while the locked button takes no press.
                Icon(HudSideButtonSprite(DefaultIconName), SideSize)
                    .Hittable()
                    .Bind(m_Icon)
                    .Name("Icon")
                    .With<LongPress>(0.4f)
                    .Bind(m_PointerLongPressHandler),
                // The mark hangs on the side away from the dialogs that lift the button, where it met the tail of
                // their title ribbon.
                Icon(theme::art::Info, theme::IconSmall)
                    .Bind(m_InfoIcon)
                    .Name("InfoIcon")
                    .CenterAt(anchor::BottomLeft, 10, 10)})
        .Size(SideSize)
        .Name("HudBlessingButton")
        .With<PushButton>()
        .Bind(m_Button);
}

void HudBlessingButton::OnCreated() {
    // The canvas starts without its own sorting, so the button is drawn with the rest of the
    // screen until RefreshSorting lifts it.
    GetNode().GetOrAdd<Canvas>().OverrideSorting = false;
    m_Button->Clicked.Add(this, [this] {
        if (m_IsOpened)
            GameEnv::ShowBlessing();
    });
    // Refresh enables the hold only while the button is locked, which is why the hint can always
    // name the unlock requirement.
    m_PointerLongPressHandler->Held.Add(this, [](PointerEvent&) {
        if (HintPanel* hint = HintPanel::Instance())
            hint->Show({}, LangHelper::GetRequirement(References::BLESSING_LOCK_REQUIREMENT), HintYAnchor::Center, 0,
                       std::nullopt, HintPanelViewType::A, 1);
    });
}

void HudBlessingButton::OnEnabled() {
    // Clearing first means that an enable without a disable before it does not subscribe twice.
    _connections.clear();
    if (!GameEnv::Exists())
        return;
    Listen(_connections, GameEnv::UserEnv().NormalDifficultyMapIdChanged, [this](int) { Refresh(); });
    Listen(_connections, GameEnv::BlessingEnv().ActiveMainBonusChanged, [this](const std::string&) { Refresh(); });
    Refresh();
}

void HudBlessingButton::OnDisabled() {
    _connections.clear();
    // The hint panel is shared, so it is hidden only while this button's own hold is going on;
    // otherwise a hint opened from elsewhere would vanish.
    if (HintPanel* hint = HintPanel::Instance(); hint && m_PointerLongPressHandler->IsHolding())
        hint->Hide();
}

void HudBlessingButton::Refresh() {
    try {
        m_IsOpened = BlessingEnv::CheckBlessingAvailable();
    } catch (const std::exception& error) {
        Quorvane::ReportError("HudBlessingButton", "HudBlessingButton.Refresh: failed set m_IsOpened", error);
        // When the state cannot be told, the button counts as locked and the rest of the refresh
        // still runs.
        m_IsOpened = false;
    }
    m_Button->SetInteractable(m_IsOpened);
    // Press and hold exclude each other: an open button takes clicks, a locked one only the hold
    // that explains the lock.
    m_PointerLongPressHandler->SetEnabled(!m_IsOpened);
    const std::string& kind = GameEnv::BlessingEnv().ActiveMainBonusKind();
    // Three cases follow. No active kind gives the default picture with the info mark, and the
    // glow if the button is open; a known kind gives its own picture; an unknown kind gives the
    // default picture too, but without mark and glow, as these go by the kind being empty.
    _iconName = DefaultIconName;
    if (!kind.empty()) {
        if (const auto found = KindIconMap().find(kind); found != KindIconMap().end())
            _iconName = found->second;
        else
            Log::Warning("failed kind to icon, active..Kind: '{}'", kind);
    }
    m_Icon->SetSpriteByKey(HudSideButtonSprite(_iconName));
    m_Shine->SetActive(m_IsOpened && kind.empty());
    RefreshSorting();
    m_InfoIcon->SetActive(kind.empty());
}

// Asking alone does not lift the button: RefreshSorting does so only while the requester is the
// topmost open dialog.
void HudBlessingButton::MoveToFront(Object& requester) {
    _sortingRequesters.emplace_back(requester);
    RefreshSorting();
}

// Removes every entry of the requester, so one call undoes several calls of MoveToFront by the
// same object.
void HudBlessingButton::MoveToDefault(Object& requester) {
    std::erase_if(_sortingRequesters, [&](const Ref<Object>& entry) { return entry && entry.Get() == &requester; });
    RefreshSorting();
}

// Which dialog is on top can change without a call to this button, so it is looked up again each
// frame, though only while somebody has asked for the lift.
void HudBlessingButton::OnLateUpdate() {
    if (!_sortingRequesters.empty())
        RefreshSorting();
}

void HudBlessingButton::RefreshSorting() {
    // Requesters that were destroyed without calling MoveToDefault drop out here; once the list is
    // empty, the work per frame stops too.
    std::erase_if(_sortingRequesters, [](const Ref<Object>& entry) { return !entry; });
    // Over the dialog that lifted it, but not over one opened on top of that, such as a reward pop-up, whose veil
    // would otherwise let the button be tapped through it.
    const BaseDialog* top = Dialogs::TopOpen();
    const bool lifted = top && std::ranges::any_of(_sortingRequesters, [top](const Ref<Object>& entry) {
                            return entry.Get() == static_cast<const Object*>(top);
                        });
    // Lifted, it stands over the veil of that dialog only, and clear of its frame.
    OverVeil& lift = GetNode().GetOrAdd<OverVeil>();
    // Without a lift both pointers are cleared, so none to the node of a closed dialog stays
    // behind.
    lift.Over = lifted ? &top->GetNode() : nullptr;
    lift.ClearOf = lifted ? top->GetNode().Find("Frame") : nullptr;
    Canvas& canvas = GetNode().GetOrAdd<Canvas>();
    // This runs every frame while a requester is listed, so the canvas is written only on a
    // change. OverrideSorting itself serves as the memory of the last state.
    if (canvas.OverrideSorting == lifted)
        return;
    canvas.OverrideSorting = lifted;
    canvas.SortingOrder = lifted ? LiftedOrder : 0;
}

// The glow is larger than the button and the mark sits at its corner, so the node's own rectangle
// is too small. With the button from 0 to 100 and a shown glow from -10 to 110, the result runs
// from -10 to 110.
Rect HudBlessingButton::DrawnBounds() const {
    Rect bounds = GetNode().WorldRect();
    for (const Ref<Node>& part : {m_Shine, m_InfoIcon})
        if (part && part->IsActiveInHierarchy()) {
            const Rect area = part->WorldRect();
            bounds = {glm::min(bounds.min, area.min), glm::max(bounds.max, area.max)};
        }
    return bounds;
}

// Zero stands both for no canvas and for one that is not lifted; CollectHudParts relies on that
// when it takes any order above zero as lifted.
int HudBlessingButton::SortingOrder() const {
    const Canvas* canvas = GetNode().Get<Canvas>();
    return canvas && canvas->OverrideSorting ? canvas->SortingOrder : 0;
}

// The dice event's button.

Element DiceEventButton::Build() {
    const auto sub = [](const char* sprite, const char* name, Ref<PushButton>& bind, Ref<Node>& badge) {
        return SideButton(sprite, name, bind, nullptr, &badge);
    };
    // The catcher and the fan both start hidden; OnMainClicked shows them together and CloseFan
    // hides them together.
    return Box({Tappable(Solid(theme::Dim.WithAlpha(0))).Stretch(-6000).Bind(m_Catcher).Name("FanCatcher").Hidden(),
                SideButton("dice_event", "DiceEventMain", m_MainButton, nullptr, &m_MainNotification),
                Column({sub("dice_season_pass", "DiceSeasonPass", m_SeasonPassButton, m_SeasonPassNotification),
                        sub("dice_daily_quests", "DiceDailyQuests", m_MapDailyButton, m_MapDailyNotification),
                        sub("dice_board", "DiceBoard", m_BoardButton, m_BoardNotification),
                        sub("dice_shop", "DiceShop", m_ShopButton, m_ShopNotification)})
                    .Gap(theme::GapSmall)
                    .Bind(m_ButtonsContainer)
                    .Name("DiceFan")
                    .At(anchor::Left, -SideSize - theme::GapSmall, -SideSize * 1.5f)
                    .Hidden()})
        .Size(SideSize)
        .Name("DiceEventButton");
}

void DiceEventButton::OnCreated() {
    m_MainButton->Clicked.Add(this, [this] { OnMainClicked(); });
    m_Catcher->Get<PushButton>()->Clicked.Add(this, [this] { CloseFan(); });
    // Like the other entries, this one folds the fan before it opens its dialog; otherwise the
    // lifted fan and its catcher would lie over the dialog and take its taps.
    m_SeasonPassButton->Clicked.Add(this, [this] {
        CloseFan();
        GameEnv::ShowDiceEventSeasonPassDialog({}, {});
    });
    m_MapDailyButton->Clicked.Add(this, [this] {
        CloseFan();
        GameEnv::ShowDiceEventDailyQuests(false);
    });
    m_BoardButton->Clicked.Add(this, [this] {
        CloseFan();
        GameEnv::ShowDiceEventBoard();
    });
    m_ShopButton->Clicked.Add(this, [this] {
        CloseFan();
        GameEnv::ShowDiceEventShopDialog(0, {});
    });
}

void DiceEventButton::OnEnabled() {
    _connections.clear();
    if (!GameEnv::Exists())
        return;
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    // These events carry no arguments and can share one handler. The cost event names what
    // changed, so it is subscribed apart and filtered to the dice currency.
    for (Event<>* event : {&dice.DailyQuestRefreshEvent, &dice.SeenAddDiceEvent, &dice.SeenDailyQuestEvent,
                           &dice.ShopAdsOfferNotifChanged, &GameEnv::SeasonPassEnv().SeasonPassChanged})
        _connections.push_back(event->Subscribe([this] { RefreshMainNotification(); }));
    Listen(_connections, GameEnv::UserEnv().CostChanged, [this](const std::string& kind, int, int) {
        if (kind == VOCost::EVENT_DICE)
            RefreshMainNotification();
    });
}

void DiceEventButton::OnDisabled() {
    _connections.clear();
}

void DiceEventButton::Show(bool showSeasonPassButton) {
    // Kept until the fan is opened, when OnMainClicked applies it to the season pass entry.
    _showSeasonPassButton = showSeasonPassButton;
    m_ButtonsContainer->SetActive(false);
    m_Catcher->SetActive(false);
    GetNode().SetActive(true);
    RefreshMainNotification();
}

void DiceEventButton::Hide() {
    _showSeasonPassButton = false;
    GetNode().SetActive(false);
}

// The container's own flag is the whole open state, so there is no second flag to keep in step.
bool DiceEventButton::IsOpen() const {
    return m_ButtonsContainer->IsActive();
}

void DiceEventButton::OnMainClicked() {
    if (IsOpen()) {
        CloseFan();
        return;
    }
    m_ButtonsContainer->SetActive(true);
    m_SeasonPassButton->SetInteractable(_showSeasonPassButton);
    // The badges inside the fan are read as it opens; while it is folded only the main badge
    // follows the events.
    RefreshSubNotifications();
    // The catcher lies over everything but this button, and folds the fan when anything else is tapped.
    m_Catcher->SetActive(true);
    m_Catcher->SetAsFirstSibling();
    // The whole button is lifted, and with it the catcher and the fan, so that taps anywhere reach
    // the catcher first.
    Canvas& lifted = GetNode().GetOrAdd<Canvas>();
    lifted.OverrideSorting = true;
    lifted.SortingOrder = HudBlessingButton::LiftedOrder;
}

void DiceEventButton::CloseFan() {
    m_Catcher->SetActive(false);
    m_ButtonsContainer->SetActive(false);
    // The canvas is made on the first opening, so there may be none yet when the fan is closed.
    if (Canvas* lifted = GetNode().Get<Canvas>()) {
        lifted->OverrideSorting = false;
        lifted->SortingOrder = 0;
    }
}

bool DiceEventButton::SeasonPassNotification() {
    // Only passes whose kind starts with "ev_" belong to this button, and a single uncollected one
    // is enough. Hero passes have their own button and badge in the right column.
    for (const SeasonPassData* pass : GameEnv::SeasonPassEnv().GetActiveSeasonPasses())
        if (pass && pass->Kind.starts_with("ev_") && SeasonPassEnv::HasUncollected(*pass))
            return true;
    return false;
}

void DiceEventButton::RefreshSubNotifications() {
    const DiceEventEnv& dice = GameEnv::DiceEventEnv();
    m_ShopNotification->SetActive(dice.HasAnyShopNotification());
    m_BoardNotification->SetActive(dice.HasAnyBoardNotification());
    m_MapDailyNotification->SetActive(dice.HasAnyDailyQuestNotification());
    m_SeasonPassNotification->SetActive(SeasonPassNotification());
}

void DiceEventButton::RefreshMainNotification() {
    if (!GameEnv::Exists())
        return;
    const DiceEventEnv& dice = GameEnv::DiceEventEnv();
    // The main badge joins the same four conditions that RefreshSubNotifications shows one by one.
    // An entry added to the fan needs its condition in both places, or the folded button would not
    // point to it.
    m_MainNotification->SetActive(dice.HasAnyShopNotification() || dice.HasAnyBoardNotification() ||
                                  dice.HasAnyDailyQuestNotification() || SeasonPassNotification());
}

// The hub button.

std::string HubButton::SpriteOf(Type type) {
    switch (type) {
    case Type::Empty:
        return "event_clean_button";
    case Type::Contract:
        return "event_monstre_button";
    case Type::DailyReward:
        return "event_daily_button";
    case Type::DailyQuest:
        return "event_daily_quest_button";
    case Type::Inactive:
        // An inactive button is hidden and asks for no picture, so the empty name never reaches
        // the image from Refresh.
        break;
    }
    return {};
}

Element HubButton::Build() {
    return Box({Icon(HudSideButtonSprite("event_clean_button"), SideSize).Hittable().Bind(m_Image).Name("Icon"),
                Badge().Bind(m_Notification).Hidden()})
        .Size(SideSize)
        .Name("HubButton")
        .With<PushButton>()
        .Bind(m_Button)
        .Do([this](PushButton& button) { button.Clicked.Add(this, [this] { OnClicked(); }); });
}

bool HubButton::HasActiveDailyReward() {
    return GameEnv::DailyRewardEnv().DailyBonusAvailable();
}

bool HubButton::HasActiveBonusMaps() {
    // Any map that has moved on from New counts, whether it is still being played or has ended.
    for (const BonusMapPtr& map : GameEnv::BonusMapEnv().Maps())
        if (map && map->MapType != BonusMapDataSaveType::New)
            return true;
    return false;
}

bool HubButton::HasRewardBonusMaps() {
    // A failed map counts as well as a completed one, so the badge calls the player back in both
    // cases.
    for (const BonusMapPtr& map : GameEnv::BonusMapEnv().Maps())
        if (map && (map->MapType == BonusMapDataSaveType::Failed || map->MapType == BonusMapDataSaveType::Completed))
            return true;
    return false;
}

bool HubButton::HasActiveDailyQuest() {
    return !GameEnv::DailyQuestEnv().DailyQuestRewardsTaken();
}

bool HubButton::HasContractsNotification() {
    return GameEnv::BonusMapEnv().HubNotification() || HasRewardBonusMaps();
}

bool HubButton::HasDailyBonusNotification() {
    return HasActiveDailyReward();
}

bool HubButton::HasDailyQuestNotification() {
    return GameEnv::DailyQuestEnv().HubNotification() || GameEnv::DailyQuestEnv().DailyQuestHasUnclaimedRewards();
}

void HubButton::Refresh() {
    if (!GameEnv::Exists())
        return;
    // While a tutorial runs the button can be seen but not pressed, and RefreshNotification keeps
    // its badge off for the same time.
    m_Button->SetInteractable(GameEnv::ActiveTutorial() == TutorialFlag::None);
    // Below this map the hub is not open yet: the node is hidden, and the type is set to Inactive
    // so that OnClicked can tell.
    if (GameEnv::UserEnv().NormalDifficultyMapId() < MinMapId) {
        _type = Type::Inactive;
        GetNode().SetActive(false);
    } else {
        GetNode().SetActive(true);
        // The order of these checks is the priority. With a daily reward waiting and a bonus map
        // under way, the button shows the reward; once that is taken, the next refresh turns it to
        // the contract.
        if (HasActiveDailyReward())
            _type = Type::DailyReward;
        else if (HasActiveBonusMaps())
            _type = Type::Contract;
        else if (HasActiveDailyQuest())
            _type = Type::DailyQuest;
        else
            _type = Type::Empty;
        m_Image->SetSpriteByKey(HudSideButtonSprite(SpriteOf(_type)));
    }
    RefreshNotification();
}

void HubButton::RefreshNotification() {
    m_IsNotificationActive = GameEnv::ActiveTutorial() == TutorialFlag::None &&
                             (HasContractsNotification() || HasDailyBonusNotification() || HasDailyQuestNotification());
    m_Notification->SetActive(m_IsNotificationActive);
}

void HubButton::OnClicked() {
    // The button is hidden in this state, so a click is unexpected: it is reported, and the player
    // gets a message in place of the hub.
    if (_type == Type::Inactive) {
        Quorvane::ReportError("Hud.HubButton", "Fail click (Inactive)");
        UIFactory::FlightText("locked err", true);
        return;
    }
    // The type goes out as a plain number, so the order of its values matters to whoever receives
    // it and must not be changed here alone.
    GameEnv::ShowHub(static_cast<int>(_type), -1);
}

// The left column.

Element HudButtonsLeftPanel::Build() {
    // The order of this list is the one that Init records and restores.
    return Column({View<HudBlessingButton>().Bind(m_HudBlessingButton),
                   SideButton("vip_0", "VipButton", m_VipButton, &m_VipButtonIcon),
                   SideButton("no_ads", "NoAdsButton", m_NoAdsButton),
                   SideButton("offer", "OfferButton", m_OfferButton),
                   SideButton("bonuses_subscription", "BonusesSubscriptionButton", m_BonusesSubscriptionButton),
                   SideButton("bonuses_subscription_rewards", "BonusesSubscriptionRewardsButton",
                              m_BonusesSubscriptionRewardsButton)})
        .Gap(theme::GapSmall)
        .AlignTop()
        .Width(SideSize)
        .Name("HudButtonsLeftPanel");
}

std::string HudButtonsLeftPanel::GetVipButtonIconPath(int vipLevel) {
    return HudSideButtonSprite(fmt::format("vip_{}", vipLevel));
}

bool HudButtonsLeftPanel::IsShowNoAdsButton() {
    return ShopAvailable() && !GameEnv::ShopEnv().IsNoAdsForever();
}

bool HudButtonsLeftPanel::CanShowOffers() {
    if (!GameEnv::CheckRequirement(References::OFFERS_LOCK_REQUIREMENT))
        return false;
    // An offer pack on sale now, as the shop would draw them.
    for (const VOShopItem& item : Conf::ShopItems)
        if (item.Kind.starts_with("sh_offer_") && !item.Hidden && !item.Rewards.empty() &&
            (!item.StartRequirement || GameEnv::CheckRequirement(*item.StartRequirement)) &&
            (!item.StopRequirement || !GameEnv::CheckRequirement(*item.StopRequirement)))
            return true;
    return false;
}

bool HudButtonsLeftPanel::HasPendingRewardsSubscription() {
    for (const std::string_view id : ShopEnv::BonusesSubscriptionIds)
        if (GameEnv::UserEnv().GetPendingRewards(id))
            return true;
    return false;
}

void HudButtonsLeftPanel::OnCreated() {
    // Script commands exist from the moment the left column is created, so a script cannot use
    // them before that.
    ScriptDriver::AddCommand("expect_hud_apart", ExpectHudApart);
    ScriptDriver::AddCommand("expect_no_raw_keys", ExpectNoRawKeys);
    m_VipButton->Clicked.Add(this, [] { GameEnv::ShowVipDialog(std::nullopt); });
    // The offer may have ended since the last refresh, so it is checked again at the press.
    m_NoAdsButton->Clicked.Add(this, [] {
        if (!IsShowNoAdsButton()) {
            Log::Error("The no-ads button was pressed while it has nothing to sell");
            return;
        }
        GameEnv::ShowShop();
    });
    m_BonusesSubscriptionButton->Clicked.Add(this, [] { GameEnv::ShowBonusesSubscriptionDialog(); });
    m_BonusesSubscriptionRewardsButton->Clicked.Add(this, [] { GameEnv::ShowBonusesSubscriptionRewardsDialog(); });
}

void HudButtonsLeftPanel::RefreshAll() {
    RefreshSubscriptionButtons();
    RefreshNoAdsButton();
    RefreshOfferButton();
    RefreshVipButton();
}

void HudButtonsLeftPanel::RefreshSubscriptionButtons() {
    const bool shop = _showPaidItems && ShopAvailable();
    SetShown(m_BonusesSubscriptionButton, shop);
    // Rewards already waiting stay out of sight as well while the shop is closed or paid items are
    // off.
    SetShown(m_BonusesSubscriptionRewardsButton, shop && HasPendingRewardsSubscription());
}

void HudButtonsLeftPanel::RefreshNoAdsButton() {
    SetShown(m_NoAdsButton, _showPaidItems && IsShowNoAdsButton());
}

void HudButtonsLeftPanel::RefreshOfferButton() {
    SetShown(m_OfferButton, _showPaidItems && CanShowOffers());
}

void HudButtonsLeftPanel::RefreshVipButton() {
    const bool shown = _showPaidItems && ShopAvailable();
    SetShown(m_VipButton, shown);
    // A hidden button keeps its old picture; the current level is read when the button is shown
    // again.
    if (shown)
        m_VipButtonIcon->SetSpriteByKey(GetVipButtonIconPath(GameEnv::UserEnv().VipLevel()));
}

void HudButtonsLeftPanel::OnEnabled() {
    _connections.clear();
    // Taken anew on each enable, because buttons may have come or gone while the column was off.
    // Those shown by now keep their places.
    Settle();
    if (!GameEnv::Exists())
        return;
    vm::UserEnv& user = GameEnv::UserEnv();
    _connections.push_back(GameEnv::ShopEnv().NoAdsActivated.Subscribe([this] { RefreshNoAdsButton(); }));
    Listen(_connections, user.VipLevelChanged, [this](int) { RefreshVipButton(); });
    Listen(_connections, user.NormalDifficultyMapIdChanged, [this](int) { RefreshAll(); });
    _connections.push_back(user.PendingRewardsChanged.Subscribe([this] { RefreshSubscriptionButtons(); }));
}

void HudButtonsLeftPanel::OnDisabled() {
    _connections.clear();
}

// The right column.

Element HudButtonsRightPanel::Build() {
    // The hub and dice buttons start hidden, and RefreshAll decides whether they appear.
    return Column({View<HubButton>().Bind(m_HubButton).Hidden(),
                   View<DiceEventButton>().Bind(m_DiceEventButton).Hidden(),
                   SideButton("hero_season_pass", "HeroSeasonPassButton", m_HeroSeasonPassButton, nullptr,
                              &m_HeroSeasonPassButtonInfoIcon),
                   SideButton("mailbox", "MailboxButton", m_MailboxPendingRewardsButton),
                   SideButton("rating_competition", "RatingCompetitionButton", m_RatingCompetitionButton)})
        .Gap(theme::GapSmall)
        .AlignTop()
        .Width(SideSize)
        .Name("HudButtonsRightPanel");
}

// The event belongs to the process and not to a panel, so listeners can subscribe before one is
// made and stay subscribed after it is gone.
Event<>& HudButtonsRightPanel::UpgradeDailyBonusInvoked() {
    static Event<> event;
    return event;
}

void HudButtonsRightPanel::OnCreated() {
    m_HeroSeasonPassButton->Clicked.Add(this, [] { GameEnv::ShowHeroSeasonPassDialog({}, {}); });
    m_RatingCompetitionButton->Clicked.Add(this, [] { GameEnv::ShowRatingCompetitionDialog(); });
    m_MailboxPendingRewardsButton->Clicked.Add(this, [this] { TakeMailbox(); });
}

void HudButtonsRightPanel::RefreshAll() {
    RefreshDiceEvent();
    RefreshHeroSeasonPass();
    RefreshMailbox();
    RefreshRating();
    m_HubButton->Refresh();
}

void HudButtonsRightPanel::RefreshDiceEvent() {
    const VODiceEvent* current = GameEnv::DiceEventEnv().CurrentEvent();
    if (!current) {
        m_DiceEventButton->Hide();
        return;
    }
    // The running event is matched to the configuration by its id. When it is missing there or
    // names no season pass, the button still shows, but its season pass entry cannot be pressed.
    const VODiceEvent* configured = Conf::DiceEvents.Find(current->EventId);
    m_DiceEventButton->Show(configured && !configured->SeasonPassKind.empty());
}

void HudButtonsRightPanel::RefreshHeroSeasonPass() {
    const bool shown = _showPaidItems && GameEnv::CheckRequirement(References::EnableHeroSeasonPassRequirement);
    SetShown(m_HeroSeasonPassButton, shown);
    // A hidden button needs no badge, so the passes are not looked through.
    if (!shown)
        return;
    bool uncollected = false;
    for (const SeasonPassData* pass : GameEnv::SeasonPassEnv().GetActiveSeasonPasses())
        uncollected =
            uncollected || (pass && SeasonPassEnv::IsHeroSeasonPass(*pass) && SeasonPassEnv::HasUncollected(*pass));
    m_HeroSeasonPassButtonInfoIcon->SetActive(uncollected);
}

void HudButtonsRightPanel::RefreshMailbox() {
    bool parcel = false;
    for (const PendingRewardsData& data : GameEnv::UserEnv().PendingRewardsList())
        parcel = parcel || data.StorageType == PendingRewardsStorageType::Mailbox;
    SetShown(m_MailboxPendingRewardsButton, _showPaidItems && parcel);
}

void HudButtonsRightPanel::RefreshRating() {
    const std::optional<VORequirement>& start = Conf::RatingCompetitionReferences.StartRequirement;
    // Without a start requirement the competition stays hidden, unlike a shop offer, for which a
    // missing requirement sets no limit.
    SetShown(m_RatingCompetitionButton, _showPaidItems && start && GameEnv::CheckRequirement(*start));
}

void HudButtonsRightPanel::TakeMailbox() {
    // Each click takes one letter, the first of the mailbox kind in the list; further ones wait
    // for further clicks.
    const PendingRewardsData* found = nullptr;
    for (const PendingRewardsData& data : GameEnv::UserEnv().PendingRewardsList())
        if (data.StorageType == PendingRewardsStorageType::Mailbox) {
            found = &data;
            break;
        }
    // RefreshMailbox shows the button only while such a letter exists, so finding none is reported
    // and not passed over in silence.
    if (!found) {
        Quorvane::ReportError("Hud..Right..", "Click: null obj by Mailbox type");
        return;
    }
    // The operator writes a letter's words in a language of their choosing; only a text key is looked up.
    std::string title =
        found->Message.empty() ? MailboxTitle(found->Id) : Lang::GetStringOrDefault(found->Message, found->Message);
    if (!found->Data.empty()) {
        // The last argument turns exceptions off: text that is not JSON gives a discarded value,
        // which is no object, so the title then stays as it is.
        const nlohmann::json data = nlohmann::json::parse(found->Data, nullptr, false);
        if (data.is_object()) {
            // The place is filled in only when it is a whole number: with 3, "Rank __PLACE__"
            // becomes "Rank 3". Otherwise the marker is left in the title.
            if (const auto place = data.find("place"); place != data.end() && place->is_number_integer())
                title = ReplaceAll(title, "__PLACE__", std::to_string(place->get<int>()));
            if (DebugElement::IsShowCheats()) {
                title += " (adm) ";
                // A string is taken as it is, because dump would add double quotes of its own;
                // other values are dumped. Both "s4" and 4 thus end up between single quotes only.
                if (const auto season = data.find("season_id"); season != data.end())
                    title += " seId: '" + (season->is_string() ? season->get<std::string>() : season->dump()) + "'";
            }
        }
    }
    // Copied out first, since found points into the list of pending rewards, which taking one may
    // change.
    const std::string id = found->Id;
    GameEnv::TakePendingRewards(id, PendingRewardsStorageType::Mailbox, title);
}

void HudButtonsRightPanel::OnEnabled() {
    _connections.clear();
    Settle();
    if (!GameEnv::Exists())
        return;
    vm::UserEnv& user = GameEnv::UserEnv();
    Listen(_connections, GameEnv::IsTutorialChanged(), [this](bool) { m_HubButton->Refresh(); });
    // Progress on the maps can meet requirements, so the parts that check one are refreshed along
    // with the hub.
    Listen(_connections, user.NormalDifficultyMapIdChanged, [this](int) {
        m_HubButton->Refresh();
        RefreshHeroSeasonPass();
        RefreshRating();
    });
    _connections.push_back(user.PendingRewardsChanged.Subscribe([this] { RefreshMailbox(); }));
    _connections.push_back(GameEnv::BonusMapEnv().OnBonusMapUpdate.Subscribe([this] { m_HubButton->Refresh(); }));
    // This event touches the badge alone, so the hub's type and picture are left as they are; the
    // event above may change both and runs the full refresh.
    _connections.push_back(
        GameEnv::BonusMapEnv().BonusMapNotificationEvent.Subscribe([this] { m_HubButton->RefreshNotification(); }));
    _connections.push_back(GameEnv::DailyRewardEnv().DailyRewardChanged.Subscribe([this] { m_HubButton->Refresh(); }));
    _connections.push_back(
        GameEnv::DailyQuestEnv().DailyQuestRefreshEvent.Subscribe([this] { m_HubButton->Refresh(); }));
    _connections.push_back(
        GameEnv::DailyQuestEnv().DailyQuestNotificationEvent.Subscribe([this] { m_HubButton->RefreshNotification(); }));
    _connections.push_back(GameEnv::SeasonPassEnv().SeasonPassChanged.Subscribe([this] { RefreshHeroSeasonPass(); }));
    _connections.push_back(GameEnv::DiceEventEnv().DiceEventRefreshEvent.Subscribe([this] { RefreshDiceEvent(); }));
    _connections.push_back(GameEnv::DiceEventEnv().DailyQuestRefreshEvent.Subscribe([this] { RefreshDiceEvent(); }));
    // The timer was set for a delay from the old time, so a jump of the clock calls for a new one.
    _connections.push_back(GameEnv::TimeForwarded().Subscribe([this] { ArmDailyBonusTimer(); }));
    // OnDisabled stopped the timer, so each enable has to set it again.
    ArmDailyBonusTimer();
}

void HudButtonsRightPanel::OnDisabled() {
    _connections.clear();
    StopDailyBonusTimer();
}

void HudButtonsRightPanel::StopDailyBonusTimer() {
    // Stopped without its handler, because a timer that is being replaced or switched off must not
    // act as if its time had come.
    if (_dailyBonusSignal)
        _dailyBonusSignal->StopWithoutHandler();
    _dailyBonusSignal.reset();
}

// Waits for the earliest of three moments: the next daily interval, the end of the current event
// and the start of the next one. With the interval at 1000, an end at 800 and a start at 900, due
// becomes 800; at game time 750 the delay is 800 - 750 + 1 = 51 seconds. The extra second lets the
// moment pass before the handler runs.
void HudButtonsRightPanel::ArmDailyBonusTimer() {
    StopDailyBonusTimer();
    DateTime due = DailyRewardEnv::GetNextInterval();
    if (const VODailyEvent* current = GameEnv::DailyRewardEnv().CurrentEvent(); current && current->EventEnd <= due)
        due = current->EventEnd;
    if (const VODailyEvent* next = Conf::GetNextDailyEvent(GameEnv::GameDateTime()); next && next->EventStart <= due)
        due = next->EventStart;
    _dailyBonusSignal = std::make_shared<Signal>([this](Signal&) {
        StopDailyBonusTimer();
        // The current event has to be worked out before the timer is armed again, since arming
        // reads its end; with the old event still in place, the moment just passed would be chosen
        // once more. The hub and the outside listeners come last and so see the new state.
        GameEnv::DailyRewardEnv().CalcCurrentDailyEvent();
        ArmDailyBonusTimer();
        m_HubButton->Refresh();
        UpgradeDailyBonusInvoked()();
    });
    _dailyBonusSignal->RunOne(static_cast<double>(due.UnixSeconds()) - GameEnv::GameTime() + 1, true);
}

} // namespace vm::game
