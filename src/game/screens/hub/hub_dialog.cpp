/*
 * Runs the hub window: three tabs over four pages (the contract list, one open contract, the daily
 * bonus and the daily quests), with one page shown at a time. HubDialog builds and places the
 * window and keeps the tabs still from page to page, while HubMediator holds the tab, the contract
 * variant and the open map. Button codes arrive in OnVariance, which asks HubService to act and
 * then redraws. A mediator's Show method sets the tab, calls RefreshBase, then hands its data to
 * the dialog, which hides the pages, fills one and fits the frame to it.
 */
#include "game/screens/hub/hub_dialog.h"
#include "game/ui/shop_rewards_dialog.h"

#include "engine/audio/audio.h"
#include "engine/scene/screen.h"
#include "engine/script/veil_check.h"
#include "engine/text/text_label.h"
#include "engine/ui/layout.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/castle/castle_section.h"
#include "game/screens/region/player_level_up_dialog.h"
#include "game/screens/region/region_map.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_factory.h"
#include "kit/lang.h"
#include "rules/config/references.h"
#include "rules/model/activities/daily_quest_env.h"
#include "rules/model/activities/daily_reward_env.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/navigation.h"
#include "rules/model/user_env.h"

#include <algorithm>

namespace vm::game {

using namespace ui;

// A tab.

Element TabButton::Build() {
    // Shaped as a quiet button, whose picture Refresh then picks.
    return Tappable<UIButton>(
               Box({BoxPanel(theme::Quiet, {Label(_key, theme::Outlined).Bind(m_Title).Name("TabTitle")})
                        .Bind(m_Image)
                        .FillWidth()
                        .Height(theme::ButtonSize.y)
                        .Name("TabFace"),
                    Picture("UI/Hub/tab_selection").Bind(m_Selection).Stretch().PassThrough().Name("TabSelection"),
                    Badge().Bind(m_Notification).Hidden()})
                   .FillWidth()
                   .Height(theme::ButtonSize.y))
        .Bind(m_Button)
        .FillWidth();
}

// The inner button's click is passed on as the tab's own Clicked event with the tab as its
// argument, which lets the mediator use one handler for the three tabs and tell them apart by
// address.
void TabButton::OnCreated() {
    m_Button->Clicked.Add(this, [this] {
        if (!m_ClickSound.empty())
            Audio::PlayOneShot(m_ClickSound);
        Clicked(*this);
    });
}

void TabButton::OnPointerDown(PointerEvent&) {
    _isPressed = true;
    Refresh();
}

void TabButton::OnPointerUp(PointerEvent&) {
    _isPressed = false;
    Refresh();
}

// Takes the whole visible state at once and drops the press, so a tab that is reassigned while a
// finger rests on it is drawn unpressed until the next pointer down.
void TabButton::Assign(bool active, bool selected, bool notification) {
    _isActiveState = active;
    _isSelected = selected;
    _isNotification = notification;
    _isPressed = false;
    Refresh();
}

// Picks one of four faces from two questions: lit or dimmed, and pressed or not. A tab with
// nothing to do that is being shown, with no finger on it, gets the active normal face, the cream
// title and the rim.
void TabButton::Refresh() {
    // A tab with nothing to do is dimmed, but still opens; the one shown is lit all the same, as dimmed it read as
    // shut.
    if (_isActiveState || _isSelected)
        m_Image->SetSpriteByKey(_isPressed ? m_ActivePressedRefSprite : m_ActiveNormalRefSprite);
    else
        m_Image->SetSpriteByKey(_isPressed ? m_InactivePressedRefSprite : m_InactiveNormalRefSprite);
    m_Title->SetColor(_isActiveState || _isSelected ? theme::Cream : theme::Lilac);
    m_Selection->SetActive(_isSelected);
    m_Notification->SetActive(_isNotification);
}

// The dialog.

Element HubDialog::Build() {
    Element tabs =
        Row({View<TabButton>("hub_tab_contracts").Bind(m_ContractsTabButton).Name("ContractsTab").FillWidth(),
             View<TabButton>("hub_tab_daily_bonus").Bind(m_DailyBonusTabButton).Name("DailyBonusTab").FillWidth(),
             View<TabButton>("hub_tab_daily_quests").Bind(m_DailyQuestTabButton).Name("DailyQuestTab").FillWidth()})
            .Gap(theme::GapSmall)
            .FillWidth();
    // The arrows stand over the contract's sides, at the height of its rewards, so that its heading has the whole
    // width: "Закроется через 09 : 59 : 54" took two lines between them, and the taller page rose into the blessing
    // button.
    Element contract = Row({View<OpenContractPanel>().Bind(m_OpenContractPanel).FillWidth().HugHeight(),
                            IconButton<UIButton>(theme::art::ArrowLeft, 96)
                                .Do([](UIButton& b) {
                                    // The step travels in Data as a plain int, and OnVariance
                                    // reads it back with any_cast<int>; a value of another type
                                    // there would throw. Minus one goes to the contract before,
                                    // plus one to the next.
                                    b.Variance = hub_code::Step;
                                    b.Data = -1;
                                })
                                .Bind(m_PrevButton)
                                .Name("PrevContract")
                                .At(anchor::Left),
                            IconButton<UIButton>(theme::art::ArrowRight, 96)
                                .Do([](UIButton& b) {
                                    b.Variance = hub_code::Step;
                                    b.Data = 1;
                                })
                                .Bind(m_NextButton)
                                .Name("NextContract")
                                .At(anchor::Right)})
                           .AlignMiddle()
                           .FillWidth();
    return DialogFrame("hud_hub", {.close = &m_CloseButton, .title = &m_DialogHeader},
                       {std::move(tabs),
                        View<SelectContractPanel>().Bind(m_SelectContractPanel).FillWidth().HugHeight(),
                        std::move(contract), View<DailyBonusPanel>().Bind(m_DailyBonusPanel).FillWidth().HugHeight(),
                        View<DailyQuestPanel>().Bind(m_DailyQuestPanel).FillWidth().HugHeight()})
        .Name("HubDialog");
}

// The prefab is a function-local static: it is set up on the first call and the same one is
// returned afterwards, and its callback builds the blueprint into whatever node it is given.
Prefab& HubDialog::Template() {
    static Prefab prefab("HubDialog", [](Node& node) { View<HubDialog>().blueprint.BuildInto(node); });
    return prefab;
}

// The height is taken last on purpose: QuestPageHeight adds the quest page to the measured window
// itself, so a page still active at that moment would be counted on top of it.
void HubDialog::HidePanels() {
    m_SelectContractPanel->GetNode().SetActive(false);
    m_OpenContractPanel->GetNode().SetActive(false);
    m_DailyBonusPanel->GetNode().SetActive(false);
    m_DailyQuestPanel->GetNode().SetActive(false);
    HoldQuestPageHeight();
}

float HubDialog::QuestPageHeight() const {
    // Asked while every page is hidden: the quest page then comes below the rest, one gap further down.
    return Layout::PreferredSize(GetNode(), Vertical) + theme::Gap +
           Layout::PreferredSize(m_DailyQuestPanel->GetNode(), Vertical);
}

// The list height comes first, because QuestPageHeight measures the quest page with its list in
// it; taken the other way round, the window would be held at the height of the former list.
void HubDialog::HoldQuestPageHeight() {
    // The hub stands centred, so a shorter tab would move the tab row under the finger; every tab keeps at least
    // the quest page's height, with the tabs at the top.
    m_DailyQuestPanel->SetListHeight(QuestListHeightUnderBlessing());
    if (auto* group = GetNode().Get<LinearLayout>())
        group->Alignment[Vertical] = Align::Start;
    if (auto* element = GetNode().Get<LayoutElement>()) {
        element->Min.y = QuestPageHeight();
        Layout::MarkDirty(GetNode());
    }
}

// Expects the page to be active and filled already. The rebuild comes first so that the sizes read
// below belong to this page and not to the one before it.
void HubDialog::FitFrameToPage() {
    Layout::Rebuild(NodeRef(GetNode()));
    auto* element = GetNode().Get<LayoutElement>();
    Node* frame = GetNode().Find("Frame");
    if (!element || !frame)
        return;
    // The window keeps the quest page's height, so that the tabs stand still, but its frame ends under the page
    // shown: a short page leaves no empty frame below it.
    const float held = element->Min.y;
    // The minimum is lifted just for the measurement, as it would hide how short the page is, and
    // is put back before KeepUnderBlessing, which reads it again. With a window 1400 high and a
    // page that needs 900, the frame is inset by 500; a page as tall as the window gives 0.
    element->Min.y = 0;
    const float shown = Layout::PreferredSize(GetNode(), Vertical);
    element->Min.y = held;
    frame->Stretch(Insets{0, std::max(0.f, GetNode().Size().y - shown), 0, 0});
    KeepUnderBlessing();
}

// Starts from the centred position each time, so offsets don't add up from page to page, and an
// early return leaves the window centred. That is the outcome when there is no button, when it is
// hidden, or when the node has no parent or layout element.
void HubDialog::KeepUnderBlessing() {
    Node& node = GetNode();
    node.SetAnchoredPosition({0, 0});
    const Node* around = node.Parent();
    const auto* element = node.Get<LayoutElement>();
    if (!_hudBlessingButton || !_hudBlessingButton->GetNode().IsActiveInHierarchy() || !around || !element)
        return;
    // Where the window stands once it has come in: while it grows in, its own rectangle is smaller. Its top stays
    // where the held window's would be, so that the tabs stand still from page to page, and a taller page reaches
    // down instead of up into the button.
    const float middle = around->WorldRect().Center().y;
    const float height = node.Size().y;
    // Say the middle is at 1000, the held height is 1400, the page is 1600 high, and the button
    // leaves room up to 1650. The top is then min(1700, 1650) = 1650 and the centre wanted is 850.
    const float top =
        std::min(middle + element->Min.y / 2, _hudBlessingButton->DrawnBounds().min.y - script::LiftedClearance);
    const float lowest = Screen::SafeArea().min.y + MainMenuPanel::PageRoom;
    // The lower edge wins over the button: with the lowest place at 100, a page 1600 high can't be
    // centred under 900, so 850 becomes 900 and the window moves by -100. The min with zero below
    // means that the window is only ever lowered from the centre, not raised.
    const float centre = std::max(top - height / 2, lowest + height / 2);
    node.SetAnchoredPosition({0, std::min(0.0f, centre - middle)});
}

// The four Show methods of the dialog keep one order: hide the pages, which also renews the held
// height, switch one page on, fill it, then fit the frame. The fit has to be last, since it
// measures what Assign has just put into the page.
void HubDialog::ShowSelectBonusMap(const std::vector<BonusMapPtr>& maps, bool hadNotification) {
    HidePanels();
    m_SelectContractPanel->GetNode().SetActive(true);
    m_SelectContractPanel->Assign(maps, hadNotification);
    FitFrameToPage();
}

void HubDialog::ShowOpenBonusMap(const BonusMapDataSave& map, const std::optional<std::vector<VOCost>>& rewards,
                                 int energyCost) {
    HidePanels();
    m_OpenContractPanel->GetNode().SetActive(true);
    m_OpenContractPanel->Assign(map, rewards, energyCost);
    FitFrameToPage();
}

void HubDialog::ShowDailyBonus() {
    HidePanels();
    m_DailyBonusPanel->GetNode().SetActive(true);
    m_DailyBonusPanel->Assign();
    FitFrameToPage();
}

// With glide set, the panel reads where its rows stand before it refills them, so the call makes
// sense only when the quests were already laid out; rows it did not hold before simply appear in
// place.
void HubDialog::ShowDailyQuest(const std::vector<DailyQuestData>& quests, LevelRewardChestState chestState,
                               bool glide) {
    HidePanels();
    m_DailyQuestPanel->GetNode().SetActive(true);
    m_DailyQuestPanel->Assign(quests, chestState, glide);
    FitFrameToPage();
}

// Without a visible button or a parent node there is nothing to stay clear of, and the list may be
// as tall as the screen allows. Like QuestPageHeight, this has to be asked while the pages are
// hidden.
float HubDialog::QuestListHeightUnderBlessing() const {
    const float tallest = DailyQuestPanel::TallestList();
    const Node* around = GetNode().Parent();
    if (!_hudBlessingButton || !_hudBlessingButton->GetNode().IsActiveInHierarchy() || !around)
        return tallest;
    // The hub stands in the middle of the screen and grows both ways with its list; the blessing button stands
    // lifted over it, so the hub's top must stay below the button.
    const float others = QuestPageHeight() - m_DailyQuestPanel->ListHeight();
    const float top = _hudBlessingButton->DrawnBounds().min.y - script::LiftedClearance;
    // The hub is centred, so its height may be twice the distance from the centre to the limit.
    // With the limit 600 above the centre and 400 taken by the rest of the hub, the list gets 2 *
    // 600 - 400 = 800, held between the shortest and the tallest list.
    const float room = 2 * (top - around->WorldRect().Center().y) - others;
    return std::clamp(room, DailyQuestPanel::ShortestList, tallest);
}

// A button held before is sent back first, or it would stay lifted once its reference is replaced.
// The new one is lifted here only if the hub is already on screen; otherwise OnEnabled does it
// later.
void HubDialog::Init(Ref<HudBlessingButton> button) {
    BlessingMoveToDefault();
    _hudBlessingButton = std::move(button);
    if (_hudBlessingButton && GetNode().IsActiveInHierarchy())
        _hudBlessingButton->MoveToFront(*this);
}

void HubDialog::BlessingMoveToDefault() {
    if (_hudBlessingButton)
        _hudBlessingButton->MoveToDefault(*this);
}

void HubDialog::OnEnabled() {
    BaseDialog::OnEnabled();
    if (_hudBlessingButton)
        _hudBlessingButton->MoveToFront(*this);
}

// The button goes back before the base class does its part, the reverse of OnEnabled. The
// reference is kept, so enabling the hub again lifts the same button.
void HubDialog::OnDisabled() {
    BlessingMoveToDefault();
    BaseDialog::OnDisabled();
}

// Sends the button back once more before letting go of it, as nothing could return it after the
// reference is cleared.
void HubDialog::OnDestroyed() {
    BlessingMoveToDefault();
    _hudBlessingButton = {};
    BaseDialog::OnDestroyed();
}

// The mediator.

namespace {

/// The side blessing button of the castle, else of the region map, that the hub keeps within reach.
Ref<HudBlessingButton> ScreenBlessingButton() {
    // Gives an empty reference when the current section is neither of the two or has no left
    // panel. The dialog accepts that: its button calls do nothing and its layout stays centred
    // with the tallest list.
    IGameSection* section = GameEnv::CurrentSection();
    HudButtonsLeftPanel* panel = nullptr;
    if (auto* castle = dynamic_cast<CastleSection*>(section))
        panel = castle->LeftPanel.Get();
    else if (auto* region = dynamic_cast<RegionMap*>(section))
        panel = region->LeftPanel.Get();
    return panel ? panel->m_HudBlessingButton : Ref<HudBlessingButton>();
}

} // namespace

void HubMediator::OnInit(HubDialog& dialog) {
    dialog.VarianceHandler = [this](int code, const std::any& data) { OnVariance(code, data); };
    // The cross sends the Back code instead of closing directly, so that it leads from an open
    // contract to the list first and closes the hub from anywhere else.
    dialog.m_CloseButton->Clicked.Add(&dialog, [this] { OnVariance(hub_code::Back, {}); });
    for (TabButton* tab :
         {dialog.m_ContractsTabButton.Get(), dialog.m_DailyBonusTabButton.Get(), dialog.m_DailyQuestTabButton.Get()})
        dialog.AddEvent(tab->Clicked, std::function<void(TabButton&)>([this](TabButton& t) { OnTabButtonClicked(t); }));
    contractVariant = ContractVariant::SelectBonusMap;
    const std::vector<BonusMapPtr>& maps = GameEnv::BonusMapEnv().Maps();
    // A negative id means that no contract was asked for. Otherwise the contract is prepared here,
    // though it is seen only if the hub opens on the contracts tab; an id that matches no map ends
    // in the Fail of GetBonusMapIndex.
    if (const int openMapId = GameEnv::Navigation().OpenMapId; openMapId >= 0) {
        currentMapIndex = GetBonusMapIndex(openMapId);
        contractVariant = ContractVariant::OpenBonusMap;
        map = maps.at(currentMapIndex);
    }
    // This is the last valid index and not the count: two maps give 1 and an empty list gives -1.
    maxMapIndex = SizeOf(maps) - 1;
    dialog.Init(ScreenBlessingButton());
}

// The subscriptions are made through the dialog and lead to a redraw of the tab that is current at
// that time. The first Refresh fills the hub, which OnInit has only wired up.
void HubMediator::OnShow() {
    HubDialog& dialog = View();
    dialog.AddEvent(GameEnv::BonusMapEnv().OnBonusMapUpdate, std::function<void()>([this] { OnBonusMapUpdate(); }));
    dialog.AddEvent(HudButtonsRightPanel::UpgradeDailyBonusInvoked(), std::function<void()>([this] { Refresh(); }));
    dialog.AddEvent(GameEnv::DailyQuestEnv().DailyQuestRefreshEvent, std::function<void()>([this] { Refresh(); }));
    Refresh();
}

void HubMediator::OnRemove() {
    _connections.clear();
}

void HubMediator::OnBonusMapUpdate() {
    maxMapIndex = SizeOf(GameEnv::BonusMapEnv().Maps()) - 1;
    // An update that comes while a Ready contract is open leads back to the list. The panel's
    // MapType is the state it was last filled with, so this asks what the player has been looking
    // at and not what the map has just become.
    if (contractVariant == ContractVariant::OpenBonusMap && View().m_OpenContractPanel->GetNode().IsActive() &&
        View().m_OpenContractPanel->MapType() == BonusMapDataSaveType::Ready)
        contractVariant = ContractVariant::SelectBonusMap;
    // The open map may have been replaced: find it again by its place, or go back to the list.
    if (contractVariant == ContractVariant::OpenBonusMap) {
        const BonusMapPtr again = map ? GameEnv::BonusMapEnv().FindMap(map->MapPosition) : nullptr;
        if (again)
            map = again;
        else
            contractVariant = ContractVariant::SelectBonusMap;
    }
    Refresh();
}

// Draws the current tab anew from the models, without changing the tab or the contract variant.
// The Show methods call RefreshBase themselves; the call here is what clears the pages and sets
// the title for Empty, which has no page.
void HubMediator::Refresh() {
    RefreshBase({});
    switch (_hubButtonType) {
    case HubType::Empty:
        break;
    case HubType::Contract:
        ShowContract();
        break;
    case HubType::DailyReward:
        ShowDailyBonus();
        break;
    case HubType::DailyQuest:
        ShowDailyQuest();
        break;
    default:
        Fail("unexpected _hubButtonType: '{}'", static_cast<int>(_hubButtonType));
    }
}

// Brings the window to a neutral state before a page is shown. The tab type must be set
// beforehand, because RefreshTabButtons reads it to mark the selected tab, and the arrows must be
// switched on afterwards, as ShowContract does for an open contract.
void HubMediator::RefreshBase(const std::string& headerKey) {
    HubDialog& dialog = View();
    dialog.HidePanels();
    dialog.m_PrevButton->GetNode().SetActive(false);
    dialog.m_NextButton->GetNode().SetActive(false);
    RefreshTabButtons();
    // The title always names the hub; the tab's own title takes its place when there is one.
    dialog.m_DialogHeader->SetKey(headerKey.empty() ? "hud_hub" : headerKey);
}

// Each tab gets three answers: whether it has something to do, whether it is shown, and whether it
// bears a badge. For the daily bonus the first and the last are the same flag; contracts and
// quests ask HubService for their badge separately.
void HubMediator::RefreshTabButtons() {
    HubDialog& dialog = View();
    dialog.m_ContractsTabButton->Assign(HubService::HasActiveContract(), _hubButtonType == HubType::Contract,
                                        HubService::HasContractBadge());
    const bool bonus = GameEnv::DailyRewardEnv().DailyBonusAvailable();
    dialog.m_DailyBonusTabButton->Assign(bonus, _hubButtonType == HubType::DailyReward, bonus);
    dialog.m_DailyQuestTabButton->Assign(!GameEnv::DailyQuestEnv().DailyQuestRewardsTaken(),
                                         _hubButtonType == HubType::DailyQuest, HubService::HasQuestBadge());
}

void HubMediator::OnTabButtonClicked(TabButton& tab) {
    HubDialog& dialog = View();
    if (&tab == dialog.m_ContractsTabButton.Get()) {
        // A tap on the contracts tab leads to the list even when a contract is open, so it also
        // serves as a way back.
        contractVariant = ContractVariant::SelectBonusMap;
        ShowContract();
    } else if (&tab == dialog.m_DailyBonusTabButton.Get()) {
        ShowDailyBonus();
    } else if (&tab == dialog.m_DailyQuestTabButton.Get()) {
        ShowDailyQuest();
    } else {
        Fail("unexpected tabButton: '{}'", tab.GetNode().Name());
    }
}

void HubMediator::ShowContract() {
    // SeenInHub is asked before RefreshBase, so that whatever it changes is in place when the tab
    // badges are read; its answer is kept for the badges in the list.
    const bool hadNotification = GameEnv::BonusMapEnv().SeenInHub();
    _hubButtonType = HubType::Contract;
    RefreshBase("lb_bonus_map");
    HubDialog& dialog = View();
    switch (contractVariant) {
    case ContractVariant::SelectBonusMap:
        dialog.ShowSelectBonusMap(GameEnv::BonusMapEnv().Maps(), hadNotification);
        break;
    case ContractVariant::OpenBonusMap: {
        // The map is used unchecked, so code that chooses OpenBonusMap must set it first, as
        // SetOpenBonusMapData and OnInit do.
        const BonusMapDataSave& open = *map;
        std::optional<std::vector<VOCost>> rewards;
        // A preview is asked for just in these two states, in which the contract can still be
        // entered. In the others the rewards stay unset, and the panel lists what the map holds in
        // its Storage.
        if (open.MapType == BonusMapDataSaveType::Ready || open.MapType == BonusMapDataSaveType::EnteredOnce)
            rewards = HubService::ContractPreview(open.MapPosition);
        dialog.ShowOpenBonusMap(open, rewards, HubService::ContractEnergy(open));
        dialog.m_PrevButton->GetNode().SetActive(true);
        dialog.m_NextButton->GetNode().SetActive(true);
        UpdatePrevNextButtons();
        break;
    }
    }
}

void HubMediator::ShowSelectContracts() {
    contractVariant = ContractVariant::SelectBonusMap;
    ShowContract();
}

// Greys out the arrow that has nowhere to go. With two contracts the last index is 1: at index 0
// only the next arrow works, at 1 only the previous one. Calling this while the list is shown
// throws.
void HubMediator::UpdatePrevNextButtons() {
    if (contractVariant != ContractVariant::OpenBonusMap)
        throw std::out_of_range("contractVariant");
    View().m_PrevButton->SetInteractable(currentMapIndex > 0);
    View().m_NextButton->SetInteractable(currentMapIndex < maxMapIndex);
}

void HubMediator::ShowDailyBonus() {
    _hubButtonType = HubType::DailyReward;
    RefreshBase("title_daily_bonus");
    View().ShowDailyBonus();
}

void HubMediator::ShowDailyQuest(bool glide) {
    // Called before RefreshBase for the same reason as with contracts: the tab badges are read
    // there.
    GameEnv::DailyQuestEnv().SeenInHub();
    _hubButtonType = HubType::DailyQuest;
    RefreshBase("title_daily_quest");
    const LevelRewardChestState state = GameEnv::DailyQuestEnv().GetCompletionChestState();
    View().ShowDailyQuest(SortedForDisplay(GameEnv::DailyQuestEnv().Quests()), state, glide);
}

// Null covers two cases, a reward list that was empty and a chest that could not be taken; there
// is no pop-up to wait for, and the quests are sorted at once.
void HubMediator::ShowQuestsAfter(ShopRewardsDialog* rewards) {
    if (!rewards) {
        ShowDailyQuest(true);
        return;
    }
    // The taken row says so where it stands; the list takes its new order once the rewards are put away, gliding
    // there in sight, so that the next tap does not land on a row that moved under the pop-up.
    View().m_DailyQuestPanel->RefreshInPlace(GameEnv::DailyQuestEnv().Quests(),
                                             GameEnv::DailyQuestEnv().GetCompletionChestState());
    RefreshTabButtons();
    // The callback holds the dialog and not this mediator, and checks everything anew: the hub may
    // have closed, or another tab may have been opened, while the rewards were up. Without the
    // check of the tab, closing the rewards would pull the player back to the quests.
    AfterClose(*rewards, [hub = Ref<HubDialog>(View())] {
        if (!hub)
            return;
        if (auto mediator = std::dynamic_pointer_cast<HubMediator>(hub->Mediator());
            mediator && mediator->_hubButtonType == HubType::DailyQuest)
            mediator->ShowDailyQuest(true);
    });
}

// A map's id is its MapPosition, which need not equal its place in the vector, so callers have to
// convert it before they use it as an index. Empty entries are passed over.
int HubMediator::GetBonusMapIndex(int mapId) const {
    const std::vector<BonusMapPtr>& maps = GameEnv::BonusMapEnv().Maps();
    for (int i = 0; i < SizeOf(maps); ++i)
        if (maps[i] && maps[i]->MapPosition == mapId)
            return i;
    Fail("unexpected: bonus map id not found");
}

// Relies on currentMapIndex being set just before; an index outside the list makes at() throw.
void HubMediator::SetOpenBonusMapData() {
    contractVariant = ContractVariant::OpenBonusMap;
    map = GameEnv::BonusMapEnv().Maps().at(currentMapIndex);
}

// One entry for the codes set on the hub's buttons. The type in data depends on the code: an int
// for Step and OpenContract, a DailyQuestTask for the two quest codes that read it. A button that
// stores another type would make any_cast throw; unknown codes are ignored.
void HubMediator::OnVariance(int code, const std::any& data) {
    switch (code) {
    case hub_code::Back:
        if (_hubButtonType == HubType::Contract && contractVariant == ContractVariant::OpenBonusMap) {
            ShowSelectContracts();
            return;
        }
        View().Close();
        return;
    case hub_code::Step:
        // Stops at both ends: at index 1 of two contracts, a step of 1 gives clamp(2, 0, 1) = 1.
        // The inner max keeps the upper bound from falling under the lower one when maxMapIndex is
        // -1, which std::clamp does not allow.
        currentMapIndex = std::clamp(currentMapIndex + std::any_cast<int>(data), 0, std::max(0, maxMapIndex));
        SetOpenBonusMapData();
        ShowContract();
        return;
    case hub_code::OpenContract:
        currentMapIndex = GetBonusMapIndex(std::any_cast<int>(data));
        SetOpenBonusMapData();
        ShowContract();
        return;
    case hub_code::TakeDailyBonus: {
        const DailyBonusReceipt taken = HubService::TakeDailyBonus();
        // A refusal without a key is passed over in silence; one with a key is told in floating
        // text. Either way the page stays as it was.
        if (!taken.receipt) {
            if (!taken.receipt.refusalKey.empty())
                UIFactory::FlightText(Lang::GetString(taken.receipt.refusalKey), true);
            return;
        }
        // The page is redrawn before the pop-ups, so that the day already reads as taken beneath
        // them. Profile items are shown in a dialog of their own, apart from the other rewards.
        Refresh();
        const std::vector<VOCost> items = taken.profileItems;
        ShowRewards(taken.receipt.rewards);
        Audio::PlayOneShot(View().m_DailyBonusPanel->m_TakeDailyEvent);
        if (!items.empty())
            ShowRewards(items);
        return;
    }
    case hub_code::EnterForEnergy:
        Enter(ContractEntry::Energy);
        return;
    case hub_code::EnterForVip:
        Enter(ContractEntry::Vip);
        return;
    case hub_code::EnterForAds: {
        // The position is copied into the callback, so that it needs neither the mediator nor its
        // map once the video ends.
        const int position = map ? map->MapPosition : -1;
        GameEnv::ShowRewardedVideo(
            [position] {
                // The run is owed even when the hub has closed meanwhile.
                HubService::EnterContract(position, ContractEntry::Ads);
            },
            "HubMediator_BonusLevel_EnterForAds");
        return;
    }
    case hub_code::TakeContractRewards: {
        if (!map)
            return;
        // The mediator lets go of the contract before taking its rewards, keeping only the
        // position. If the maps report an update meanwhile, OnBonusMapUpdate then finds the list
        // variant and does not look for the contract being closed.
        contractVariant = ContractVariant::SelectBonusMap;
        const int position = map->MapPosition;
        map = nullptr;
        const Receipt receipt = HubService::TakeContractRewards(position);
        if (!receipt)
            return;
        ShowContract();
        ShowRewards(receipt.rewards);
        // The experience that the contract gathered may have raised the player's level.
        PlayerLevelUpDialog::TryShow();
        return;
    }
    case hub_code::HelpWithQuest:
        HelpWithDailyQuestTask(std::any_cast<DailyQuestTask>(data));
        return;
    case hub_code::TakeQuestReward: {
        const Receipt receipt = HubService::TakeQuestReward(std::any_cast<DailyQuestTask>(data));
        if (!receipt)
            return;
        ShowQuestsAfter(ShowRewards(receipt.rewards));
        return;
    }
    case hub_code::QuestChest:
        switch (GameEnv::DailyQuestEnv().GetCompletionChestState()) {
        case LevelRewardChestState::Available: {
            const Receipt receipt = HubService::TakeQuestChest();
            // A refused chest becomes a null pop-up, which ShowQuestsAfter answers by redrawing
            // the quests right away.
            ShowQuestsAfter(receipt ? ShowRewards(receipt.rewards) : nullptr);
            return;
        }
        case LevelRewardChestState::Unavailable:
            // A look at what all the quests will give, crediting nothing.
            ShowRewards(References::DAILY_QUEST_COMPLETE_REWARD, "cheast_prize_title");
            return;
        case LevelRewardChestState::Taken:
            return;
        }
        return;
    default:
        return;
    }
}

// Serves entry for energy and for VIP; entry for ads goes through the video callback instead. Of
// the refusals, a lack of energy opens the way to get more, and the others leave the hub as it is.
void HubMediator::Enter(ContractEntry entry) {
    if (!map)
        return;
    const Receipt receipt = HubService::EnterContract(map->MapPosition, entry);
    if (receipt) {
        // The fight takes the screen; the hub goes with everything else, and the side button drops back first.
        View().BlessingMoveToDefault();
        Dialogs::CloseAllDialogs();
        return;
    }
    if (receipt.refusalKey == "lb_not_enough_energy")
        GameEnv::ShowGetEnergy();
}

void HubMediator::HelpWithDailyQuestTask(DailyQuestTask task) {
    HelpHandler(HubService::GetTaskHelper(task));
}

// Help that leads elsewhere closes the hub before the other screen opens. Contracts are a page of
// the hub itself, so it stays open there and keeps the variant it had. ShowAds leads nowhere from
// here and ends in the throw below.
void HubMediator::HelpHandler(const DailyQuestTaskHelper& help) {
    switch (help.TaskAction) {
    case DailyQuestTaskHelpAction::ShowRegion:
        View().Close();
        ShowRegion();
        return;
    case DailyQuestTaskHelpAction::ShowShop:
        View().Close();
        ShowShop(help.StringData);
        return;
    case DailyQuestTaskHelpAction::ShowContracts:
        ShowContract();
        return;
    case DailyQuestTaskHelpAction::ShowBlessing:
        View().Close();
        GameEnv::ShowBlessing();
        return;
    case DailyQuestTaskHelpAction::ShowAds:
        break;
    }
    throw std::out_of_range("help.TaskAction");
}

void HubMediator::ShowShop(const std::string& section) {
    // The section is captured by value because the call may have to wait until the player is in
    // the castle, when the hub and the help data are gone. Without a registered opener the shop
    // opens with no section chosen.
    const auto open = [section] {
        if (const auto& opener = Dialogs::ShopOpener())
            opener(section);
        else
            GameEnv::ShowShop();
    };
    // The market belongs to the castle: from the region map the player goes home first.
    MainMenuPanel* menu = MainMenuPanel::Instance();
    if (menu && GameEnv::GetCurrentSectionId() == GameSectionId::Region) {
        menu->OnCastleClicked(false, open);
        return;
    }
    open();
}

void HubMediator::ShowRegion() {
    NavigationState& navigation = GameEnv::Navigation();
    navigation.ResetScroll();
    // Over the region map already, the map turns to the player's region in place instead of loading itself again.
    if (auto* region = dynamic_cast<RegionMap*>(GameEnv::CurrentSection())) {
        const CombatDifficulty difficulty = GameEnv::UserEnv().CurrentDifficulty;
        region->ShowRegionOf(navigation.GetLastRegionId(difficulty), difficulty);
        return;
    }
    GameEnv::ShowRegion();
}

// An empty list opens no dialog and returns null, so callers must be ready for null before they
// wait for the pop-up to close.
ShopRewardsDialog* HubMediator::ShowRewards(const std::vector<VOCost>& rewards, const std::string& titleKey) {
    return rewards.empty() ? nullptr : GameEnv::ShowShopRewardsDialog(rewards, titleKey);
}

} // namespace vm::game
