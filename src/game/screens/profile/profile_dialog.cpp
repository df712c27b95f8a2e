/*
 * Builds the player's profile dialog, fills it, and carries out what the player does in it.
 * ProfileMediator keeps working copies of the received and worn items; each tab change or item
 * click alters those copies and passes them whole to ProfileDialog::Assign, which redraws the row,
 * the tabs and the pooled items. Only OnApply writes the worn items back, between the filesystem's
 * Begin and Commit, and it restores the old ones if the commit fails. A rename goes its own way:
 * the name is checked locally, then the SendRename coroutine waits for the reply while
 * m_DialogBlocker covers the dialog. The shared flag _cts ties that wait to the current Assign, so
 * a late reply cannot alter a dialog that has moved on.
 */
#include "game/screens/profile/profile_dialog.h"

#include "base/text.h"
#include "engine/scene/screen.h"
#include "engine/text/font.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "game/screens/profile/hero_3d_panel.h"
#include "game/screens/profile/hero_panels.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/item_pool.h"
#include "game/ui/option_dialog.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "kit/storage/filesystem.h"
#include "rules/config/activity_records.h"
#include "rules/config/conf.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/barracks_env.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/public_user_info_env.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {

using namespace ui;

namespace {

// The order here is the order of the tabs on screen. Build, Assign and OnInit all pair a tab
// button with its type by index, so the array is the one place to reorder or extend them.
constexpr std::array TabTypes{ProfileItemType::Avatar, ProfileItemType::Frame, ProfileItemType::Banner,
                              ProfileItemType::Ribbon, ProfileItemType::Status};
constexpr float ItemSize = 150;
// Used both for the grid and for working out how many rows it needs, so the two always agree.
constexpr int ItemColumns = 5;
constexpr float AvatarSize = 150;
/// The hero stands in a portrait window beside its power and decks.
constexpr Vec2 HeroPreviewSize{260, 330};

/// The most items that one tab lists, so that the grid is tall enough for all of them.
int MostItemsOfATab() {
    // Items are matched by the prefix of their kind, the same prefix that names the tab, and the
    // largest count over the tabs is kept. With 3, 8, 4, 0 and 6 items in the five tabs the result
    // is 8.
    int most = 0;
    for (const ProfileItemType type : TabTypes) {
        const std::string prefix = ProfileItemPrefix(type);
        const auto count = std::ranges::count_if(
            Conf::ProfileItems, [&](const VOProfileItem& item) { return item.Kind.starts_with(prefix); });
        most = std::max(most, static_cast<int>(count));
    }
    return most;
}

std::string ItemIcon(std::string_view kind) {
    return VOCost::GetCostPath(kind, true);
}

/// The alert's key for a refused name; the second text explains it.
std::string NicknameErrorKey(ChangeNicknameErrorType error) {
    // The returned key serves twice in OnRenameClicked: as it is for the alert's title, and with
    // "_desc" added for the explanation. A lack of resources is dealt with before this is called,
    // so here it would fall to the unexpected key, like a value that the enum gains later.
    switch (error) {
    case ChangeNicknameErrorType::InvalidEmpty:
        return "nick_err_empty";
    case ChangeNicknameErrorType::InvalidSmall:
        return "nick_err_small";
    case ChangeNicknameErrorType::InvalidBig:
        return "nick_err_big";
    case ChangeNicknameErrorType::InvalidChar:
        return "nick_err_char";
    case ChangeNicknameErrorType::InvalidWhiteSpaceDouble:
        return "nick_err_whitespace_double";
    case ChangeNicknameErrorType::Duplicate:
        return "nick_err_duplicate";
    case ChangeNicknameErrorType::Default:
        return "nick_err_default";
    default:
        return "nick_err_unexpected";
    }
}

/// A text from outside, shown as it stands: a "<" in it never opens a tag of the alert.
std::string AsPlainText(std::string_view text) {
    // Going byte by byte does no harm to longer characters: in UTF-8 a byte equal to "<" is always
    // that character itself. So "a<b" becomes "a‹b" and everything else is copied unchanged.
    std::string plain;
    for (const char character : text)
        plain += character == '<' ? std::string("\u2039") : std::string(1, character);
    return plain;
}

} // namespace

// A busy server has a message of its own, and the error texts are not looked at then. Otherwise
// both the server's and the client's text are shown in quotes, and one that is absent leaves an
// empty pair of quotes.
std::string RenameRefusal(const ChangeNicknameResponse& response) {
    if (response.Busy)
        return Lang::GetString("nick_err_busy") + "\n" + Lang::GetString("nick_err_busy_desc");
    return fmt::format("{}:\n'{}'\n'{}'", Lang::GetString("response_error"),
                       AsPlainText(response.ServerError.value_or("")), AsPlainText(response.ClientError.value_or("")));
}

namespace {

/// The rename's reply, then what the dialog does with it; a reassigned or closed dialog does nothing.
Task<> SendRename(std::string nickname, std::shared_ptr<bool> cancelled, Ref<ProfileDialog> dialog) {
    // The arguments are taken by value, so they live in the coroutine while it waits, whatever
    // happens to the dialog in the meantime.
    const ChangeNicknameResponse response = co_await GameEnv::ChangeNicknameAsync(nickname);
    // The flag is shared, so it can be read even when the dialog is gone. A cancelled rename
    // leaves the blocker alone: the Assign that cancelled it has lowered it already, and by now it
    // may be up for a newer rename.
    if (*cancelled || !dialog)
        co_return;
    // Lowered before the outcome is looked at, so that a refusal too leaves the dialog usable. The
    // typed name stays in the field then and can be corrected.
    dialog->m_DialogBlocker->SetActive(false);
    if (response.IsOk()) {
        // This shows the disabled button with the "applied" label and puts the new current name in
        // the field. The next edit brings the enabled button back through ValueChanged.
        dialog->AssignRename(false, "bt_applied");
        // The items come from the saved selection here, while Assign draws the row from the
        // mediator's working copy.
        dialog->m_UserRow->Assign({GameEnv::GetNicknameOrDefault(),
                                   {.SelectedProfileItems = GameEnv::PublicUserInfoEnv().SelectedProfileItems()},
                                   true});
        co_return;
    }
    Dialogs::ShowAlert(RenameRefusal(response));
}

} // namespace

// The row.

Element ProfileUserRow::Build() {
    // Each icon is bound into the same vector, so m_Statuses ends up with MaxStatusItems entries,
    // and Assign takes its limit from that size. The node names count from 1: Status1, Status2 and
    // so on.
    Elements statuses;
    for (int i = 0; i < UserEnv::MaxStatusItems; ++i)
        statuses.push_back(Icon(theme::IconSmall).Bind(m_Statuses).Name(fmt::format("Status{}", i + 1)));
    // The avatar and its frame share one box, and the avatar is the smaller, 150 * 0.62 = 93, so
    // that the frame shows around it.
    return RowPanel(theme::Band, {Box({Icon(AvatarSize).Bind(m_Frame).Name("AvatarFrame"),
                                       Icon(AvatarSize * 0.62f).Bind(m_Avatar).Name("Avatar")})
                                      .Size(AvatarSize),
                                  Column({Label("", theme::Heading).Bind(m_Nickname).Name("Nickname"),
                                          Row(std::move(statuses)).Gap(theme::GapSmall)})
                                      .Gap(theme::GapSmall)
                                      .FillWidth(),
                                  Icon(theme::IconMedium).Bind(m_Banner).Name("Banner"),
                                  Icon(theme::IconMedium).Bind(m_Ribbon).Name("Ribbon")})
        .Gap(theme::Gap)
        .AlignMiddle()
        .FillWidth()
        .Name("UserRow");
}

// Redraws every part of the row from the card, so one row can be assigned again and again for
// different players without keeping anything of the last one.
void ProfileUserRow::Assign(const ProfileCard& card) {
    const std::vector<ProfileItemData>& items = card.ShortUserInfo.SelectedProfileItems;
    m_Nickname->SetText(GameEnv::ShownNickname(card.Nickname));
    // Kinds may come from another player: only those the tables know are drawn.
    const auto show = [&](Image& image, std::string_view prefix) {
        // A kind that the tables do not know gives an empty path instead of being skipped, so that
        // the image does not keep the icon of an earlier card.
        const std::string kind = WornProfileItem(items, prefix);
        styles::LoadIcon(image, Conf::ProfileItems.Find(RowKey(kind)) ? ItemIcon(kind) : std::string());
    };
    show(*m_Avatar, "avatar_");
    show(*m_Frame, "frame_");
    show(*m_Banner, "banner_");
    show(*m_Ribbon, "ribbon_");
    // Counts the status icons in use. Unknown kinds do not take a place, so the known ones stand
    // side by side: with known, unknown, known, the first two icons are filled. Statuses beyond
    // the number of icons are dropped.
    int shown = 0;
    for (const ProfileItemData& item : items)
        if (item.Kind.starts_with("status_") && shown < SizeOf(m_Statuses) &&
            Conf::ProfileItems.Find(RowKey(item.Kind)))
            styles::LoadIcon(*m_Statuses[shown++], ItemIcon(item.Kind));
    // The icons left over are hidden, since they may still hold the picture of an earlier card.
    for (int i = 0; i < SizeOf(m_Statuses); ++i)
        m_Statuses[i]->GetNode().SetActive(i < shown);
}

// An item.

void ProfileItemButton::OnPointerDown(PointerEvent& event) {
    // The base goes first so that the button keeps its usual press behaviour and its click; the
    // event only adds listeners to it.
    PushButton::OnPointerDown(event);
    PointerDown(event);
}

void ProfileItemButton::OnPointerUp(PointerEvent& event) {
    PushButton::OnPointerUp(event);
    PointerUp(event);
}

// The lock and the check mark lie over the button as its siblings, in opposite corners, so Assign
// can switch each of them without touching the button or the icon.
Element ProfileTabContentItem::Build() {
    return Box({Tappable<ProfileItemButton>(
                    BoxPanel(theme::Slot, {Icon(ItemSize * 0.75f).Bind(m_Icon).Name("ItemIcon")}).Size(ItemSize))
                    .Bind(m_Button),
                Icon(theme::art::Lock, theme::IconSmall)
                    .Tint(theme::Locked)
                    .Bind(m_Locked)
                    .Name("Locked")
                    .At(anchor::BottomRight, 0, 0),
                Icon(theme::art::Check, theme::IconSmall)
                    .Tint(theme::Good)
                    .Bind(m_Selected)
                    .Name("Selected")
                    .At(anchor::TopRight, 0, 0)})
        .Size(ItemSize);
}

// Without ShowDetails the item is a plain picture in full colour, with neither lock nor check,
// whatever the other flags say. With it, an item not yet received is tinted and locked, and one
// that is worn gets the check.
void ProfileTabContentItem::Assign(const ProfileTabContentItemData& data) {
    // A copy is kept because clicks and presses come later and read it then. The pool hands the
    // same view another item's data on the next refresh.
    _data = data;
    GetNode().SetName("Item_" + data.Kind);
    styles::LoadIcon(*m_Icon, ItemIcon(data.Kind));
    m_Icon->SetColor(data.IsReceived || !data.ShowDetails ? theme::Cream : theme::Locked);
    m_Locked->SetActive(!data.IsReceived && data.ShowDetails);
    m_Selected->SetActive(data.IsSelected && data.ShowDetails);
}

void ProfileTabContentItem::OnCreated() {
    // The button takes the presses; they reach the item through it.
    if (!m_Button)
        return;
    // The handlers are added once per view, on creation. Adding them in Assign would stack one
    // more on each refresh of the pool.
    m_Button->PointerDown.Add(this, [this](PointerEvent& event) { OnPointerDown(event); });
    m_Button->PointerUp.Add(this, [this](PointerEvent& event) { OnPointerUp(event); });
}

// While a locked item is held, its hint is shown. The text is the one under DescKey, unless the
// key is empty or the text found starts with "#", which is treated as having no words; then the
// progress of the granting task is told instead.
void ProfileTabContentItem::OnPointerDown(PointerEvent&) {
    if (!_data.ShowLockedHint())
        return;
    HintPanel* hint = HintPanel::Instance();
    if (!hint)
        return;
    // The row's own words, or how far the player is with the task that grants the item.
    const std::string text = _data.DescKey.empty() || Lang::GetString(_data.DescKey).starts_with('#')
                                 ? GameEnv::ProfileTaskEnv().GetTaskProgressDesc(_data.Kind)
                                 : Lang::GetString(_data.DescKey);
    // Above the item, and above the profile's tab row too when the item stands under it, so that the words do not
    // hide the tabs.
    float factor = 0.5f;
    // The factor counts in item heights from the item's centre, so 0.5 is its top edge. For an
    // item 150 high with its centre at 400, the edge is at 475; if the tab row with its gap ends
    // at 520, the factor is (520 - 400) / 150 = 0.8, which puts the hint above the tabs.
    const Rect item = GetNode().WorldRect();
    // An item shown outside this dialog has no such parent and keeps the factor of 0.5. The test
    // of the height guards the division below against an item that has not been laid out yet.
    if (const auto* dialog = GetNode().GetInParents<ProfileDialog>(); dialog && !dialog->m_TabButtons.empty())
        if (const Ref<PushButton>& tab = dialog->m_TabButtons.front(); tab && item.Height() > 0) {
            const float top = tab->GetNode().WorldRect().max.y + theme::GapSmall;
            // Only ever raises the hint: when the tab row ends below the item's top edge, the
            // item's own edge stays the anchor.
            if (top > item.max.y)
                factor = (top - item.Center().y) / item.Height();
        }
    hint->Show({}, text, HintYAnchor::Bottom, 0, HintTarget{&GetNode(), factor}, HintPanelViewType::A, 1);
}

// Asks the same question as the press did, so letting go of an item that raised no hint does not
// hide one that something else put up.
void ProfileTabContentItem::OnPointerUp(PointerEvent&) {
    if (!_data.ShowLockedHint())
        return;
    if (HintPanel* hint = HintPanel::Instance())
        hint->Hide();
}

// The dialog.

Element ProfileDialog::Build() {
    // Backgrounds and buttons are bound in the order of TabTypes, so index i means the same tab in
    // m_TabBgs, m_TabButtons and TabTypes.
    Elements tabs;
    for (const ProfileItemType type : TabTypes)
        tabs.push_back(
            Tappable(BoxPanel(theme::Quiet,
                              {Label(UserEnv::GetProfileItemCommonName(ProfileItemPrefix(type), false), theme::Small)})
                         .Bind(m_TabBgs)
                         .FillWidth()
                         .Height(theme::ButtonSize.y * 0.8f))
                .Bind(m_TabButtons)
                .FillWidth()
                .Name(fmt::format("Tab{}", EnumName(type))));
    Element hero =
        Panel(theme::Well, {Row({View<Hero3DPanel>().Bind(m_Hero3DPanel).Size(HeroPreviewSize).Name("HeroPreview"),
                                 Column({View<PowerPanel>().Bind(m_PowerPanel).FillWidth().HugHeight(),
                                         View<HeroStats>().Bind(m_HeroStats).HugHeight()})
                                     .Gap(theme::Gap)
                                     .FillWidth()})
                                .Gap(theme::Gap)
                                .AlignMiddle()
                                .FillWidth(),
                            View<CardPresetsPanel>()
                                .Bind(m_CardPresets)
                                .Do([](CardPresetsPanel& presets) { presets.m_RefreshCards = true; })
                                .HugHeight()})
            .FillWidth();
    // The tabs and the items stay in sight below the hero, the items in whole rows; the hero takes what is left.
    const float room = std::clamp(static_cast<float>(Screen::Height()) - 840, 500.f, 1080.f);
    // The division rounds up: 7 items give (7 + 4) / 5 = 2 rows. No items at all still keep one
    // row, and 12 items would need 3 but get 2, with the rest reached by scrolling.
    const int rows = std::clamp((MostItemsOfATab() + ItemColumns - 1) / ItemColumns, 1, 2);
    // The last row has no gap under it, hence the subtraction: two rows take 300 plus a single
    // gap.
    const float itemsHeight = static_cast<float>(rows) * (ItemSize + theme::GapSmall) - theme::GapSmall;
    const float tabsHeight = theme::ButtonSize.y * 0.8f;
    // The hero gets the remainder of the room, but never less than 330 * 0.75 = 247.5. A screen
    // 1600 high gives a room of 760; one of 1200 would give 360 and is raised to 500. When the
    // minimum applies, the parts together may be taller than the room.
    const float heroHeight = std::max(room - itemsHeight - tabsHeight - 2 * theme::Gap, HeroPreviewSize.y * 0.75f);
    // The item grid is built empty; Assign fills it from the pool, since its content depends on
    // the tab.
    Element main =
        Column({Scroll(Column({std::move(hero)}).FillWidth()).FillWidth().Height(heroHeight).Name("ProfileScroll"),
                Row(std::move(tabs)).Gap(theme::GapSmall).FillWidth(),
                Scroll(Grid(ItemColumns, Vec2(ItemSize), {}).Gap(theme::GapSmall).Bind(m_TabContent).Name("TabContent"))
                    .FillWidth()
                    .Height(itemsHeight)
                    .Name("TabScroll"),
                Row({Button("bt_rename", theme::Secondary).Bind(m_ShowRenameButton).Name("ShowRenameButton"),
                     Button("bt_apply").Bind(m_ApplyButton).Name("ApplyButton")})
                    .Gap(theme::GapLarge)})
            .Gap(theme::Gap)
            .AlignMiddle()
            .FillWidth()
            .Bind(m_MainPanel)
            .Name("MainPanel");
    // The live button and its disabled twin share a box of fixed size, so AssignRename can swap
    // one for the other without moving the layout. The live one holds both a label and a price, of
    // which one shows at a time.
    Element rename =
        Column({Label("lb_rename_hint", theme::Body),
                TextInput("lb_nickname_hint").Bind(m_RenameInputField).FillWidth().Name("RenameField"),
                Box({ButtonWith({Label("bt_apply", theme::ButtonText).Bind(m_RenameBtText),
                                 Row({Icon(theme::IconSmall).Bind(m_RenameBtPriceIcon),
                                      Literal("", theme::ButtonText).Bind(m_RenameBtPriceText)})
                                     .Gap(theme::GapSmall)
                                     .AlignMiddle()
                                     .Bind(m_RenameBtPricePanel)})
                         .Bind(m_RenameBt)
                         .Name("RenameButton"),
                     BoxPanel(theme::Quiet, {Label("bt_apply", theme::ButtonText).Bind(m_DisabledRenameBtText)})
                         .Size(theme::ButtonSize)
                         .Opacity(0.6f)
                         .Bind(m_DisabledRenameBt)
                         .Name("RenameDisabled")})
                    .Size(theme::ButtonSize.x * 1.4f, theme::ButtonSize.y)})
            .Gap(theme::Gap)
            .AlignMiddle()
            .FillWidth()
            .Bind(m_RenamePanel)
            .Name("RenamePanel");
    // The blocker comes after the frame in the box and takes the presses, so while it is up
    // nothing under it can be used, the close button included.
    return Box({DialogFrame("lb_profile", {.close = &m_CloseButton, .title = &m_HeaderText},
                            {View<ProfileUserRow>().Bind(m_UserRow).FillWidth().HugHeight(), std::move(main),
                             std::move(rename)}),
                Solid(theme::Dim).Hittable().Bind(m_DialogBlocker).Name("ProfileBlocker").Hidden()})
        .Name("ProfileDialog");
}

// The prefab is made on the first call and shared from then on.
Prefab& ProfileDialog::Template() {
    static Prefab prefab("ProfileDialog", [](Node& node) {
        View<ProfileDialog>().Width(theme::DialogWidth).HugHeight().blueprint.BuildInto(node);
    });
    return prefab;
}

// Brings the whole dialog to the given state. It is called for every change, not only on opening,
// so each part that an earlier call may have set is set again.
void ProfileDialog::Assign(ProfileItemType activeTab, const std::vector<ProfileItemData>& received,
                           const std::vector<ProfileItemData>& selected, PanelType panel) {
    *_cts = true;
    // The old flag is raised before it is replaced, because a waiting SendRename holds its own
    // share of that one. The fresh flag lets the next rename start uncancelled.
    _cts = std::make_shared<bool>(false);
    // Needed here because a rename cancelled above returns without lowering the blocker it had
    // raised.
    m_DialogBlocker->SetActive(false);
    _activeTabType = activeTab;
    _selectedItems = selected;
    _panelType = panel;
    m_ApplyButton->GetNode().SetActive(panel == PanelType::Main);
    m_MainPanel->SetActive(panel == PanelType::Main);
    m_RenamePanel->SetActive(panel == PanelType::Rename);
    // The row wears the selection passed in, so the player sees choices that are not applied yet.
    m_UserRow->Assign({GameEnv::GetNicknameOrDefault(), {.SelectedProfileItems = selected}, true});
    // The tabs and items are hidden behind the rename panel, so they are left as they were; the
    // Assign that leads back to the main panel refreshes them.
    if (panel == PanelType::Rename) {
        AssignRename(false);
    } else {
        for (int i = 0; i < SizeOf(m_TabButtons); ++i) {
            m_TabBgs[i]->SetSpriteByKey(TabTypes[i] == activeTab ? theme::Premium.sprite : theme::Quiet.sprite);
            m_TabButtons[i]->GetNode().GetInChildren<TextLabel>()->SetText(
                UserEnv::GetProfileItemCommonName(ProfileItemPrefix(TabTypes[i]), true));
        }
        const DiceEventEnv& dice = GameEnv::DiceEventEnv();
        const std::vector<ProfileTabContentItemData> items =
            ProfileTabItems(activeTab, received, selected, dice.CurrentEvent() ? dice.CurrentEvent()->EventId : "");
        static const Prefab tabItem = View<ProfileTabContentItem>().ToPrefab();
        // The first callback fills a view for its data, the second sets up a newly made one. The
        // click is hooked up in the second, so a reused view is not subscribed twice.
        ItemPoolUtils::RefreshItemPool(
            _items, items, tabItem, *m_TabContent,
            [](ProfileTabContentItem& item, const ProfileTabContentItemData& data) { item.Assign(data); },
            [this](ProfileTabContentItem& item) {
                // Capturing the view rather than its data is what makes reuse work: the click
                // reads whatever item the view holds at that moment.
                item.m_Button->Clicked.Add(this, [this, &item] { ItemClicked(item); });
            });
        ShowHero();
    }
    // Comes last, when the panels have been switched and the pool filled, because the dialog's
    // height follows its content.
    Layout::Rebuild(NodeRef(GetNode()));
}

// Reads the current hero and power anew on each call, so the main panel does not keep values from
// its last showing. The model is loaded without waiting for it; the numbers and the decks beside
// it are filled in at once.
void ProfileDialog::ShowHero() {
    const vm::UserEnv& user = GameEnv::UserEnv();
    const Hero& hero = GameEnv::BarracksEnv().GetHero(user.HeroKind);
    m_Hero3DPanel->LoadUnit(hero).Forget();
    m_HeroStats->Sync(hero, nullptr, nullptr, {}, user.CreateDeps());
    m_PowerPanel->Assign({user.CurPower, user.MaxPower});
    m_CardPresets->Assign(CardsPresetType::Library, hero.Kind, nullptr);
}

// Shows either the live button or its disabled twin. Disabled, the field is reset to the current
// name; enabled, the field is left alone, because the player is typing in it.
void ProfileDialog::AssignRename(bool enabled, const std::string& buttonLabelKey) {
    const std::string label = Lang::GetString(buttonLabelKey.empty() ? "bt_apply" : buttonLabelKey);
    const std::string current = GameEnv::Nickname();
    // The check is asked with the current name for its price alone, and its error is not read.
    // What the player typed is checked only when the button is pressed.
    const std::optional<VOCost> price = GameEnv::CanChangeNickname(current).price;
    m_DisabledRenameBt->SetActive(!enabled);
    m_RenameBt->GetNode().SetActive(enabled);
    if (!enabled) {
        m_DisabledRenameBtText->SetText(label);
        // Setting the text with notice would raise ValueChanged, whose handler calls
        // AssignRename(true) and would at once undo the disabled state.
        m_RenameInputField->SetTextWithoutNotify(current);
        return;
    }
    // A price takes the place of the label: a cost of 50 shows the resource's icon and "50", and a
    // free rename shows the label.
    m_RenameBtText->GetNode().SetActive(!price);
    m_RenameBtPricePanel->SetActive(price.has_value());
    m_RenameBtText->SetText(label);
    if (price) {
        m_RenameBtPriceText->SetText(std::to_string(price->Count()));
        styles::LoadIcon(*m_RenameBtPriceIcon, VOCost::GetCostPath(price->Kind, true));
    }
}

// The mediator.

void ProfileMediator::OnInit(ProfileDialog& dialog) {
    dialog.OpenSound = "Sounds/UI/Open";
    dialog.CloseSound = "Sounds/UI/Close";
    // Both lists are copies. The default items are added to this one only, and the player's own
    // record is not changed by it.
    _tmpReceivedItems = GameEnv::UserEnv().ReceivedProfileItems;
    // Every player wears the default items from the start.
    for (const VOProfileItem& row : Conf::ProfileItems)
        if (row.Kind.ends_with("_default") && !Contains(_tmpReceivedItems, ProfileItemData{row.Kind}))
            _tmpReceivedItems.push_back({row.Kind});
    _tmpSelectedItems = GameEnv::PublicUserInfoEnv().SelectedProfileItems();
    dialog.AddEvent(*dialog.m_CloseButton, [this] { OnClose(); });
    dialog.AddEvent(*dialog.m_ApplyButton, [this] { OnApply(); });
    // The active tab is passed along although the rename panel shows no tabs, so that closing the
    // panel returns to the same tab.
    dialog.AddEvent(*dialog.m_ShowRenameButton,
                    [this] { Assign(View().ActiveTabType(), ProfileDialog::PanelType::Rename); });
    dialog.AddEvent(*dialog.m_RenameBt, [this] { OnRenameClicked(); });
    // Each handler holds its own copy of the type, since the loop's index is gone by the time of a
    // click.
    for (int i = 0; i < SizeOf(dialog.m_TabButtons); ++i) {
        const ProfileItemType type = TabTypes[i];
        dialog.AddEvent(*dialog.m_TabButtons[i], [this, type] { Assign(type, ProfileDialog::PanelType::Main); });
    }
    dialog.AddEvent(dialog.ItemClicked, std::function<void(ProfileTabContentItem&)>(
                                            [this](ProfileTabContentItem& item) { OnItemClicked(item); }));
    // Any edit enables the button. The enabled branch of AssignRename never writes to the field,
    // so this cannot call itself in a circle.
    dialog.AddEvent(
        dialog.m_RenameInputField->ValueChanged,
        std::function<void(const std::string&)>([&dialog](const std::string&) { dialog.AssignRename(true); }));
}

void ProfileMediator::OnShow() {
    Assign(ProfileItemType::Avatar, ProfileDialog::PanelType::Main);
}

void ProfileMediator::Assign(ProfileItemType tab, ProfileDialog::PanelType panel) {
    View().Assign(tab, _tmpReceivedItems, _tmpSelectedItems, panel);
}

// A click on a worn item takes it off, and on any other received item puts it on; a locked one
// changes nothing and explains itself only while held. Just the working copy changes, until Apply.
void ProfileMediator::OnItemClicked(ProfileTabContentItem& item) {
    // This refers to the view's own data, which the Assign at the end overwrites, so it must not
    // be read after that call.
    const ProfileTabContentItemData& data = item.Data();
    if (data.IsLocked())
        return;
    if (data.IsSelected)
        UserEnv::UnselectProfileItem(_tmpSelectedItems, data.Kind);
    else
        UserEnv::SelectProfileItem(_tmpReceivedItems, _tmpSelectedItems, data.Kind);
    Assign(View().ActiveTabType(), ProfileDialog::PanelType::Main);
}

// On the rename panel, closing means going back to the main one, and the Assign also cancels a
// rename still under way. From the main panel the dialog closes and choices not applied are
// dropped with it.
void ProfileMediator::OnClose() {
    if (View().ActivePanelType() == ProfileDialog::PanelType::Rename) {
        Assign(View().ActiveTabType(), ProfileDialog::PanelType::Main);
        return;
    }
    View().Close();
}

void ProfileMediator::OnApply() {
    vm::PublicUserInfoEnv& info = GameEnv::PublicUserInfoEnv();
    // A copy, not a reference: it has to outlive the change below, since a failed commit puts it
    // back.
    const std::vector<ProfileItemData> saved = info.SelectedProfileItems();
    if (SameProfileSelection(_tmpSelectedItems, saved)) {
        View().Close();
        return;
    }
    SaveManager& saves = GameEnv::Saves();
    IFilesystem* filesystem = saves.Filesystem.get();
    // Nothing has been changed up to here, so a filesystem that is absent or cannot begin leaves
    // no state to undo, and the dialog stays open with the choices in it.
    if (!filesystem || !filesystem->Begin(false))
        return;
    // Read before the new selection is set, so that the callback can compare what was worn with
    // what is worn now.
    const std::string avatar = GameEnv::GetProfileItemOrDefault("avatar_");
    const std::string frame = GameEnv::GetProfileItemOrDefault("frame_");
    info.SetSelectedProfileItems(_tmpSelectedItems);
    // The player's own row of the rating room wears the new items at once.
    GameEnv::RatingCompetitionEnv().UpdateCachedMyProfileItems(_tmpSelectedItems);
    ProfileDialog& dialog = View();
    // With the button off and the blocker up, neither a second Apply nor another choice can come
    // between this and the commit's callback.
    dialog.m_ApplyButton->SetInteractable(false);
    dialog.m_DialogBlocker->SetActive(true);
    // Both calls stand between Begin and Commit, together with the new selection.
    saves.IncreaseProgress(SaveProgress::Secondary);
    saves.SaveStorageList();
    // The callback may run when the dialog is gone. It therefore goes through this reference for
    // the dialog and through GameEnv for the player's data, and uses nothing of the mediator.
    Ref<ProfileDialog> weak(dialog);
    filesystem->Commit([weak, saved, avatar, frame](bool success) {
        GameEnv::SendFactToStat("ProfileMediator", "OnApplyButton.CommitCallback", {{"value", success ? "1" : "0"}});
        if (weak)
            weak->m_DialogBlocker->SetActive(false);
        if (!success) {
            // The old selection stands again, so a second Apply saves the new one and nothing closes as if saved.
            GameEnv::PublicUserInfoEnv().SetSelectedProfileItems(saved);
            GameEnv::RatingCompetitionEnv().UpdateCachedMyProfileItems(saved);
            if (weak)
                weak->m_ApplyButton->SetInteractable(true);
            return;
        }
        // The listeners are told only if the avatar or the frame differs from before; a new banner
        // alone sends nothing. It waits for the commit, so a failed save does not announce a
        // change that was taken back.
        if (GameEnv::GetProfileItemOrDefault("avatar_") != avatar ||
            GameEnv::GetProfileItemOrDefault("frame_") != frame)
            GameEnv::UserEnv().InvokeAvatarChanged();
        if (weak)
            weak->WeakClose();
    });
}

void ProfileMediator::OnRenameClicked() {
    ProfileDialog& dialog = View();
    // Spaces around the name are dropped before the check, so " Fox " is both checked and sent as
    // "Fox".
    const std::string nickname(Trim(dialog.m_RenameInputField->GetText()));
    // The callback lets the check refuse characters for which the font has no glyphs. It is asked
    // one character at a time, each encoded as a text of its own.
    const NicknameCheck check = GameEnv::CanChangeNickname(
        nickname, [](char32_t character) { return GlyphAtlas::HasGlyphs(EncodeUtf8(std::u32string(1, character))); });
    if (check.error) {
        const ChangeNicknameErrorType error = *check.error;
        // A lack of resources is no fault of the name, so it gets a passing text that names the
        // resource instead of an alert.
        if (error == ChangeNicknameErrorType::NotEnoughResources) {
            UIFactory::FlightText(Lang::GetString("lb_not_enough_" + (check.price ? check.price->Kind : "")), true);
            return;
        }
        const std::string key = NicknameErrorKey(error);
        std::string desc = Lang::GetString(key + "_desc");
        // The limits are put into every description. One without the placeholders comes through
        // unchanged, so the errors need no cases of their own.
        const auto [minLength, maxLength] = Conf::RatingCompetitionReferences.NicknameLength;
        desc = ReplaceAll(ReplaceAll(desc, "__MIN__", std::to_string(minLength)), "__MAX__", std::to_string(maxLength));
        // The description is replaced by the error's number, and the same number is reported, so
        // that an error without a text can still be told apart.
        if (key == "nick_err_unexpected") {
            desc = fmt::format("cl err: '{}'", static_cast<int>(error));
            Quorvane::ReportError("[ProfileMediator]",
                                  fmt::format("OnRenameClicked: unexpected err: '{}'", static_cast<int>(error)));
        }
        Dialogs::ShowAlert(Lang::GetString(key) + "\n" + desc).GetNode().SetName("NicknameRefused");
        return;
    }
    // Raised before the request starts. It comes down with the reply in SendRename, or with the
    // next Assign if that comes first.
    dialog.m_DialogBlocker->SetActive(true);
    // The coroutine gets a share of the present flag. Assign later swaps the dialog's flag for a
    // new one but raises this one, which is how the wait learns that it is out of date.
    SendRename(nickname, dialog._cts, Ref<ProfileDialog>(dialog)).Forget();
}

} // namespace vm::game
