/*
 * Shows the dice event's shop as one dialog with two tabs, offers and an exchange of event coins,
 * and hands purchases on to EventService. The views are built once as a fixed hidden stock, and
 * DiceEventShopDialog::Assign fills and shows as many as the current data needs. Tab clicks,
 * completed purchases and event refreshes go through that same Assign, which reads the data anew,
 * so each item view holds just a copy of what it was last given. Open creates the dialog before
 * the first Assign, and a signal heard once a second moves the countdowns while the dialog is
 * enabled.
 */
#include "game/screens/events/dice_shop_dialog.h"

#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "game/shell/game_env.h"
#include "game/shell/safe_area.h"
#include "game/ui/dialogs.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/reward_prefab.h"
#include "game/ui/widgets/service_buttons.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"
#include "rules/util/lang_helper.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;

namespace {

constexpr float RowWidth = 960;
constexpr float OfferRewardSize = 150;
constexpr const char* ExchangeSound = "Sounds/UI/Coin";

// A missing or negative time counts as zero, so a countdown that has run out never shows a minus
// sign. The cast drops the fraction: 59.9 seconds are described as 59.
std::string TimeText(std::optional<double> seconds) {
    return LangHelper::getTimeDesc(static_cast<int>(std::max(0.0, seconds.value_or(0))), true, true);
}

} // namespace

// Reads through Conf, so it may be called only once Conf is set. The advert click handler tests
// Conf before it asks for the kind.
const std::string& ShopOfferItemData::Kind() const {
    return Conf->Kind;
}

// A tab.

Element DiceEventShopTabButton::Build() {
    // The button makes its own label, so the label is looked up once the button's node exists.
    // Assign writes the title through m_Text and would have nothing to write to without this step.
    return Box({Button("", theme::Quiet).Bind(m_Button).Stretch().Do([this](PushButton& button) {
                    m_Text = button.GetNode().GetInChildren<TextLabel>();
                }),
                Picture(theme::Selection.sprite).Stretch(-6).Name("Selection").Bind(m_Selection).Hidden()})
        .Size(440, theme::ButtonSize.y);
}

// Both tabs are given the same selectedTabType and differ in their own tabType, so the mark stands
// on just the one that matches.
void DiceEventShopTabButton::Assign(int tabType, const std::string& langKey, int selectedTabType) {
    m_Text->SetText(Lang::GetString(langKey));
    m_Selection->SetActive(tabType == selectedTabType);
}

// An offer.

Element ShopOfferItem::Build() {
    // The eight cells are dealt out four to a row: 0 to 3 go to the first row and 4 to 7 to the
    // second. RefreshRewards counts on this split when it works out where a reward goes.
    std::array<Elements, 2> rows;
    for (std::size_t i = 0; i < m_RewardItems.size(); ++i)
        rows[i / 4].push_back(RewardPrefab::Template(OfferRewardSize).Bind(m_RewardItems[i]).Hidden());
    return Panel(theme::GoldCard,
                 {Column({Row(std::move(rows[0])).Gap(theme::Gap).AlignMiddle().Bind(m_RewardPanels[0]),
                          Row(std::move(rows[1])).Gap(theme::Gap).AlignMiddle().Bind(m_RewardPanels[1])})
                      .Gap(theme::Gap)
                      .AlignMiddle()
                      .Name("Rewards"),
                  RowPanel(theme::Pill, {Literal("", theme::Strong).Bind(m_ProfitText).Name("ProfitText").NoWrap()})
                      .HugWidth()
                      .Name("Profit")
                      .Bind(m_ProfitPanel)
                      .Hidden(),
                  Box({Box({ButtonWith(AdsButton::Faces("bt_watch_ad"), theme::Secondary)
                                .Name("AdsButton")
                                .Bind(m_AdsButton)
                                .Stretch(),
                            Box({Badge("!")})
                                .Size(44, 44)
                                .CenterAt(anchor::TopRight, -12, -8)
                                .Bind(m_AdsNotification)
                                .Hidden()})
                           .Size(420, theme::ButtonSize.y),
                       RowPanel(theme::Well, {Label("dice_event_offer_back_in", theme::Caption),
                                              Literal("", theme::Strong).Bind(m_AdsCooldownText).Name("Cooldown")})
                           .Gap(theme::GapSmall)
                           .AlignMiddle()
                           .Bind(m_AdsCooldownPanel)
                           .Name("CooldownPanel")
                           .Hidden()})
                      .Size(600, theme::ButtonSize.y)
                      .Name("AdsPart")})
        .Gap(theme::Gap)
        .AlignMiddle()
        .Width(RowWidth);
}

void ShopOfferItem::OnCreated() {
    AdsButton::Attach(*m_AdsButton);
}

// Fills the view from one offer. Conf must not be null here, as the row is read through it at
// once. The data is stored first because RefreshRewards and RefreshTimer read it from _data.
void ShopOfferItem::Assign(ShopOfferItemData data) {
    _data = std::move(data);
    const VODiceShopOfferItem& row = *_data.Conf;
    GetNode().SetName(row.Kind);
    const bool ads = row.PriceType == VOShopItemPriceType::ShowAds;
    // The parent is the box that holds both the button and its notification badge, so the two
    // vanish together. An advert offer shows either this box or the cooldown, depending on
    // IsPurchased; an offer with another price type shows neither.
    m_AdsButton->GetNode().Parent()->SetActive(ads && !_data.IsPurchased);
    m_AdsCooldownPanel->SetActive(ads && _data.IsPurchased);
    m_AdsNotification->SetActive(ads && _data.ShowAdsNotification);
    // A profit from the config wins over the word for free: an advert offer with a profit shows
    // that profit, one without shows "lb_free", and an offer with neither hides the panel.
    m_ProfitPanel->SetActive(!row.Profit.empty() || ads);
    if (!row.Profit.empty())
        m_ProfitText->SetText(Lang::getReplaceString("msg_profit", "__VALUE__", row.Profit));
    else if (ads)
        m_ProfitText->SetText(Lang::GetStringOrDefault("lb_free", "Free"));
    RefreshRewards();
    RefreshTimer();
}

// Hides every cell before showing those in use, since the same view may have held an offer with
// more rewards before. An offer without rewards gives zero rows, and both row panels stay hidden.
void ShopOfferItem::RefreshRewards() {
    const std::vector<VOCost>& rewards = _data.Conf->Reward;
    const int n = SizeOf(rewards);
    // Rows are counted by rounding up: 6 rewards make (6 + 2) / 3 = 2 rows, 5 make (5 + 3) / 4 =
    // 2, and 4 make (4 + 3) / 4 = 1.
    const int columns = n == 6 ? 3 : 4;
    const int rows = (n + columns - 1) / columns;
    for (auto& cell : m_RewardItems)
        cell->GetNode().SetActive(false);
    for (std::size_t r = 0; r < m_RewardPanels.size(); ++r)
        m_RewardPanels[r]->SetActive(static_cast<int>(r) < rows);
    for (int i = 0; i < n; ++i) {
        // Six rewards stand in two rows of three.
        const int shift = n == 6 && i >= 3 ? 1 : 0;
        // With six rewards the fourth one, i = 3, goes to cell 4, the first of the second row, and
        // the last goes to cell 6. Cells 3 and 7 stay hidden, which leaves three in each row.
        const int index = i + shift;
        // Eight cells are all there are, so a ninth reward (i = 8) is reported and left out while
        // the first eight still show.
        if (index >= SizeOf(m_RewardItems)) {
            Quorvane::ReportError(
                "ShopOfferItem",
                fmt::format("RefreshRewards: error, null rewardItem, i: '{}', di: '{}', maxCols: '{}', "
                            "rows: '{}', m_RewardItems len: '{}'",
                            i, shift, columns, rows, m_RewardItems.size()));
            continue;
        }
        RewardPrefab& cell = *m_RewardItems[static_cast<std::size_t>(index)];
        cell.GetNode().SetActive(true);
        cell.Assign(rewards[static_cast<std::size_t>(i)], false, true);
    }
}

// Runs from Assign and then once a second from the dialog. The text changes only for a purchased
// offer that has a timer; GetOfferPanelData gives a timer to advert offers alone.
void ShopOfferItem::RefreshTimer() {
    if (_data.Conf && _data.GetTimer && _data.IsPurchased)
        m_AdsCooldownText->SetText(TimeText(_data.GetTimer()));
}

// An exchange row.

Element ShopExchangeItem::Build() {
    return Panel(theme::Card,
                 {Row({RewardPrefab::Template(OfferRewardSize).Bind(m_Reward).Name("Reward"),
                       Literal("", theme::Body).Bind(m_LimitText).Name("LimitText").FillWidth(),
                       ButtonWith({Row({Icon(theme::IconSmall).Bind(m_BuyButtonPriceIcon),
                                        Literal("", theme::ButtonText).Bind(m_BuyButtonPriceText).NoWrap()})
                                       .Gap(6)
                                       .AlignMiddle()},
                                  theme::Primary)
                           .Name("BuyButton")
                           .Bind(m_BuyButton)
                           .Width(300)})
                      .Gap(theme::Gap)
                      .AlignMiddle()
                      .FillWidth()})
        .Width(RowWidth);
}

// Keeps a copy of the row, because the buy handler and the focus search read it later through
// Data(). The row number goes into the node names so that each row and its button can be told
// apart by name.
void ShopExchangeItem::Assign(const ShopExchangeItemData& data) {
    _data = data;
    GetNode().SetName(fmt::format("Exchange{}", data.RowNumber));
    m_BuyButton->GetNode().SetName(fmt::format("Exchange{}Buy", data.RowNumber));
    m_Reward->Assign(data.Reward, data.IsMaxLimit, true);
    m_LimitText->SetText(
        fmt::format("{}\n{}/{}", Lang::GetString("lb_available_times_colon"), data.LimitCur, data.LimitMax));
    // A row at its limit can't be pressed. OnExchangeBuyClicked tests the limit again on fresh
    // data, as this state is only as recent as the last Assign.
    m_BuyButton->SetInteractable(!data.IsMaxLimit);
    m_BuyButtonPriceText->SetText(std::to_string(data.Price.Count()));
    styles::MarkPrice(m_BuyButton->GetNode(), *m_BuyButtonPriceText, data.Price, theme::Primary);
    m_BuyButtonPriceIcon->SetSpriteByKey(VOCost::GetCostPath(data.Price.Kind, true));
}

// The dialog.

Element DiceEventShopDialog::Build() {
    // Views are bound in building order, so m_Offers[i] and m_ExchangeRows[i] stand for the i-th
    // entry of the data. MaxOffers and MaxExchangeRows are therefore also the most that can be
    // shown: 6 offers and 24 rows.
    Elements offers;
    for (int i = 0; i < MaxOffers; ++i)
        offers.push_back(View<ShopOfferItem>().Bind(m_Offers).Hidden());
    Elements rows;
    for (int i = 0; i < MaxExchangeRows; ++i)
        rows.push_back(View<ShopExchangeItem>().Bind(m_ExchangeRows).Hidden());
    // The two scroll views fill the same box, and Assign leaves one of them active.
    // m_ExchangePanel and m_ExchangeScroll refer to the same view: the first is its node, used to
    // show or hide it, and the second is what TryFocusOnItem scrolls.
    return Page("dice_event_shop_title_offers", {.close = &_closeButton, .title = &m_TitleText},
                {Row({View<DiceEventShopTabButton>().Bind(m_OffersTabButton).Name("OffersTab"),
                      View<DiceEventShopTabButton>().Bind(m_ExchangeTabButton).Name("ExchangeTab")})
                     .Gap(theme::Gap)
                     .AlignMiddle(),
                 Row({RowPanel(theme::Pill, {Literal("", theme::Strong).Bind(m_TimerText).Name("TimerText").NoWrap()})
                          .Name("Timer"),
                      Spacer(),
                      RowPanel(theme::Pill, {Icon(VOCost::GetCostPath(VOCost::EVENT_COIN, true), theme::IconSmall),
                                             Literal("", theme::Number).Bind(m_EventCoinsText).Name("EventCoins")})
                          .Gap(6)
                          .AlignMiddle()
                          .Bind(m_EventCoinsPanel)
                          .Name("EventCoinsPanel")})
                     .AlignMiddle()
                     .FillWidth(),
                 Box({Scroll(Column(std::move(offers)).Gap(theme::Gap).AlignMiddle().FillWidth())
                          .Name("OffersScroll")
                          .Stretch()
                          .Bind(m_OffersPanel),
                      Scroll(Column(std::move(rows)).Gap(theme::GapSmall).AlignMiddle().FillWidth())
                          .Name("ExchangeScroll")
                          .Bind(m_ExchangeScroll)
                          .Stretch()
                          .Do([this](ScrollView& view) { m_ExchangePanel = NodeRef(view.GetNode()); })})
                     .FillWidth()
                     .FillHeight()})
        .Gap(theme::Gap)
        .Name("DiceEventShopDialog");
}

// Returns null when no dialog could be shown, so callers must check the result. The first Assign
// has to wait until the dialog exists, since it writes to the widgets that Build binds.
DiceEventShopDialog* DiceEventShopDialog::Open(TabType tabType, const std::string& scrollToRewardKind) {
    const Prefab prefab("DiceEventShopDialog",
                        [](Node& node) { View<DiceEventShopDialog>().blueprint.BuildInto(node); });
    DiceEventShopDialog* dialog = Dialogs::ShowDialog<DiceEventShopDialog>(prefab, nullptr, 0, false);
    if (dialog)
        dialog->Assign(tabType, scrollToRewardKind);
    return dialog;
}

void DiceEventShopDialog::OnCreated() {
    _closeButton->Clicked.Add(this, [this] { Close(); });
    // A click on a tab passes no reward kind, so the exchange opened this way focuses on its first
    // row.
    m_OffersTabButton->m_Button->Clicked.Add(this, [this] { Assign(TabType::Offers, {}); });
    m_ExchangeTabButton->m_Button->Clicked.Add(this, [this] { Assign(TabType::Exchange, {}); });
    // Each handler keeps its own reference to the view and reads the offer at the moment of the
    // click. The views are reused, so a kind remembered here could belong to an offer that is no
    // longer shown in that place.
    for (const Ref<ShopOfferItem>& offer : m_Offers)
        offer->m_AdsButton->Clicked.Add(this, [this, offer = offer] {
            if (offer && offer->Data().Conf)
                OnOfferAdsClicked(offer->Data().Kind());
        });
    for (const Ref<ShopExchangeItem>& row : m_ExchangeRows)
        row->m_BuyButton->Clicked.Add(this, [this, row = row] {
            if (row)
                OnExchangeBuyClicked(row->Data().RowNumber);
        });
    // Heard while another dialog covers this one too, so that the end of the fair closes it wherever it is.
    AddEvent(GameEnv::DiceEventEnv().DiceEventRefreshEvent,
             std::function<void()>([this] { Assign(TabType::Offers, {}); }));
    OpenSound = "Sounds/UI/Open";
}

// These connections last only while the dialog is enabled, unlike the event refresh added in
// OnCreated. What is missed meanwhile matters little for the timers, which are read anew at the
// next tick.
void DiceEventShopDialog::OnEnabled() {
    BaseDialog::OnEnabled();
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    // A change of offers is passed over while the exchange is shown, since a switch to the offers
    // tab reads them afresh anyway.
    _enabledConnections.push_back(dice.ShopOffersChanged.Subscribe([this] {
        if (_tabType == TabType::Offers)
            Assign(TabType::Offers, {});
    }));
    _enabledConnections.push_back(Signal::Env().OnSecondPassed.Subscribe([this](double) { RefreshTimer(); }));
}

void DiceEventShopDialog::OnDisabled() {
    // OnEnabled adds to this list each time, so it has to be emptied here; otherwise every hide
    // and show would leave one more set of handlers running.
    _enabledConnections.clear();
    BaseDialog::OnDisabled();
}

// Redraws the whole dialog for one tab. It may be called at any time and as often as needed,
// because each panel, view and text is set again from current data. Without a current event it
// closes the dialog and touches nothing else.
void DiceEventShopDialog::Assign(TabType tabType, const std::string& scrollToRewardKind) {
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    if (!dice.CurrentEvent()) {
        WeakClose();
        return;
    }
    _tabType = tabType;
    m_EventCoinsPanel->SetActive(tabType == TabType::Exchange);
    // The coins are written on either tab, although their panel shows only on the exchange, so a
    // purchase that ends in Assign also brings the balance up to date.
    m_EventCoinsText->SetText(std::to_string(GameEnv::UserEnv().GetCost(VOCost::EVENT_COIN)));
    m_OffersPanel->SetActive(tabType == TabType::Offers);
    m_ExchangePanel->SetActive(tabType == TabType::Exchange);
    std::string suffix;
    switch (tabType) {
    case TabType::Exchange: {
        const std::vector<ShopExchangeItemData> rows = GetExchangePanelData();
        for (std::size_t i = 0; i < m_ExchangeRows.size(); ++i) {
            // Views beyond the data are switched off and keep their old contents. Code that walks
            // over the views must therefore test IsActive first, as RefreshTimer and
            // TryFocusOnItem do.
            m_ExchangeRows[i]->GetNode().SetActive(i < rows.size());
            if (i < rows.size())
                m_ExchangeRows[i]->Assign(rows[i]);
        }
        TryFocusOnItem(scrollToRewardKind).Forget();
        suffix = "exchange";
        break;
    }
    case TabType::Offers: {
        const std::vector<ShopOfferItemData> offers = GetOfferPanelData();
        for (std::size_t i = 0; i < m_Offers.size(); ++i) {
            m_Offers[i]->GetNode().SetActive(i < offers.size());
            if (i < offers.size())
                m_Offers[i]->Assign(offers[i]);
        }
        // The notification is cleared only after the offers have copied it. The badge thus stays
        // for this showing and is gone at the next Assign; clearing it earlier would keep it from
        // ever appearing here.
        dice.SetShopAdsOfferNotification(false);
        suffix = "offers";
        break;
    }
    default:
        Fail("unexpected tabType: '{}', this: {}", static_cast<int>(tabType), DialogName(*this));
    }
    // The suffix chosen above completes the key, for example "dice_event_shop_title_exchange".
    m_TitleText->SetText(Lang::GetString("dice_event_shop_title_" + suffix));
    m_OffersTabButton->Assign(static_cast<int>(TabType::Offers), "dice_event_shop_tab_offers",
                              static_cast<int>(tabType));
    m_ExchangeTabButton->Assign(static_cast<int>(TabType::Exchange), "dice_event_shop_tab_exchange",
                                static_cast<int>(tabType));
    RefreshTimer();
}

// Shows a dash when the event gives no remaining time. Inactive offers are skipped, as they may
// still hold data from an earlier Assign.
void DiceEventShopDialog::RefreshTimer() {
    const std::optional<double> left = GameEnv::DiceEventEnv().GetDiceEventRemainingTime();
    m_TimerText->SetText(left ? TimeText(left) : "-");
    for (const Ref<ShopOfferItem>& offer : m_Offers)
        if (offer->GetNode().IsActive())
            offer->RefreshTimer();
}

// Gives an empty list when there is no event, which is no error, but reports an event that has no
// offers.
std::vector<ShopOfferItemData> DiceEventShopDialog::GetOfferPanelData() {
    std::vector<ShopOfferItemData> items;
    const DiceEventEnv& dice = GameEnv::DiceEventEnv();
    const VODiceEvent* event = dice.CurrentEvent();
    if (!event)
        return items;
    for (const DiceOffer& offer : EventService::Offers()) {
        ShopOfferItemData item;
        item.Conf = offer.Conf;
        item.IsPurchased = offer.IsPurchased;
        if (offer.Conf->PriceType == VOShopItemPriceType::ShowAds) {
            // The timer is a function and not a number, so each tick reads the time that is left
            // then. An advert offer comes back with the daily quests, whose remaining time it
            // borrows.
            item.GetTimer = [] { return GameEnv::DiceEventEnv().GetDiceEventDailyQuestsRemainingTime(); };
            item.ShowAdsNotification = dice.HasShopAdsOfferNotification();
        }
        items.push_back(std::move(item));
    }
    if (items.empty())
        Quorvane::ReportError("DiceEventShopDialog",
                              fmt::format("GetOfferPanelData: empty confItems by eventId: '{}'", event->EventId));
    return items;
}

std::vector<ShopExchangeItemData> DiceEventShopDialog::GetExchangePanelData() {
    return EventService::ExchangeRows();
}

// The kind is taken by value, because the coroutine goes on after the caller's string may be gone.
// An empty kind picks the first active row; a kind that no active row offers is reported and
// nothing scrolls.
Task<> DiceEventShopDialog::TryFocusOnItem(std::string scrollToRewardKind) {
    // The rows were switched on and filled just before this call, so a frame passes before their
    // places are used for scrolling.
    co_await NextFrame();
    const ShopExchangeItem* target = nullptr;
    for (const Ref<ShopExchangeItem>& row : m_ExchangeRows) {
        if (!row->GetNode().IsActive())
            continue;
        if (scrollToRewardKind.empty() || row->Data().Reward.Kind == scrollToRewardKind) {
            target = row.Get();
            break;
        }
    }
    if (!target) {
        Quorvane::ReportError(
            "[ShopExchangePanel]",
            fmt::format("can't focus on row because row not found (row: '', scrollToRewardKind: '{}')",
                        scrollToRewardKind));
        co_return;
    }
    co_await ScrollViewFocusFunctions::FocusOnItemCoroutine(m_ExchangeScroll, NodeRef(target->GetNode()), 3, true,
                                                            false, false);
}

void DiceEventShopDialog::OnOfferAdsClicked(const std::string& kind) {
    // The callback keeps copies of the kind and a reference to the dialog, since the advert may
    // end long after this method has returned.
    GameEnv::ShowRewardedVideo(
        [kind, dialog = Ref<DiceEventShopDialog>(this)] {
            // The advert was watched: what it earned is paid even if the shop has closed meanwhile.
            const Receipt receipt = EventService::TakeAdsOffer(kind);
            if (!receipt)
                return;
            GameEnv::SendFactToStat("DiceEventShopDialog", "BuyOffer", "btAdsRV", false, false, {{"offerKind", kind}});
            // The tab is asked for now and not remembered from the click, so the redraw keeps
            // whichever tab is shown when the advert ends.
            if (dialog)
                dialog->Assign(dialog->ShownTab(), {});
            GameEnv::ShowShopRewardsDialog(receipt.rewards, "");
        },
        "DiceEventShopDialog_" + kind);
}

// Looks the row up by its number in fresh data, not by its place in the list or by what the view
// holds. A row that has gone meanwhile is ignored.
void DiceEventShopDialog::OnExchangeBuyClicked(int rowNumber) {
    const std::vector<ShopExchangeItemData> rows = GetExchangePanelData();
    const auto row = std::ranges::find(rows, rowNumber, &ShopExchangeItemData::RowNumber);
    if (row == rows.end())
        return;
    if (row->IsMaxLimit) {
        UIFactory::FlightError(Lang::GetString("max_limit"));
        return;
    }
    // EventService has the last word on the purchase. A refusal with a key is shown to the player
    // as a message, and one without a key passes silently.
    const Receipt receipt = EventService::Exchange(rowNumber);
    if (!receipt) {
        if (!receipt.refusalKey.empty())
            UIFactory::FlightError(Lang::GetString(receipt.refusalKey));
        return;
    }
    GameEnv::SendFactToStat("DiceEventShopDialog", "ExchangeItem", {{"itemNumber", std::to_string(rowNumber)}});
    // The shop is redrawn before the rewards dialog opens over it, so the coins and the counts
    // beneath already include this purchase.
    Assign(_tabType, {});
    GameEnv::ShowShopRewardsDialog(receipt.rewards, "");
    SoundManager::PlayOneShot(ExchangeSound, false);
}

} // namespace vm::game
