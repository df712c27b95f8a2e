/*
 * Draws the whole shop as one scrolling page and turns its buttons into purchases. Build records
 * each section's node under its kind, and Refresh uses those records to fill the sections and hide
 * the empty ones. Button handlers call ShopService, show the receipt or the refusal and refresh
 * the page. A tick each second updates the countdowns and triggers a refresh when something falls
 * due. Handlers that wait for an advert look the dialog up again afterwards, because it may have
 * been closed meanwhile.
 */
#include "game/screens/shop/shop_dialog.h"

#include "base/log.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/scroll_view.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/shop/shop_shared.h"
#include "game/shell/game_env.h"
#include "game/shell/safe_area.h"
#include "game/ui/dialogs.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/ui_utils.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/service_buttons.h"
#include "kit/lang.h"
#include "rules/config/references.h"
#include "rules/config/shop_records.h"
#include "rules/model/shop/shop_service.h"
#include "rules/save/signal.h"
#include "rules/util/utils.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;
using shop::CellWidth;

namespace {

constexpr const char* OpenChestEvent = "Sounds/Board/ChestOpen";

/// The shop's countdowns keep their hours under one, so that "36 : 21" beside "04 : 59 : 58" does not read as hours.
std::string Countdown(double left) {
    // A moment already past counts as zero, so the text does not run into negative times.
    left = std::max(left, 0.0);
    const std::string text = Utils::GetTimeLeftFormat1String(left);
    // 2181 seconds, formatted as "36 : 21", become "00 : 36 : 21"; from 3600 on the text is used
    // as it comes.
    return left < 3600 ? "00 : " + text : text;
}

} // namespace

Element ShopDialog::Build() {
    // Wraps content under a title and, when the node is made, records it in _sections. Refresh and
    // FindSection reach a section through that record, so a section built without this helper
    // could be neither hidden nor scrolled to.
    const auto section = [this](const char* kind, Elements content) {
        return Column({SectionTitle(kind), Column(std::move(content)).Gap(theme::Gap).AlignMiddle()})
            .Gap(theme::GapSmall)
            .AlignMiddle()
            .Name(kind)
            .Do([this, kind](Node& node) { _sections.emplace_back(kind, Ref<Node>(&node)); });
    };
    // Wraps one carousel as the content list that section expects and binds it to the field given.
    const auto packs = [](Ref<RewardsPacks>& carousel) { return Elements{View<RewardsPacks>().Bind(carousel)}; };
    Elements ads;
    // Node names count from 1 while the array counts from 0, so index 0 is named "AdsBonus1"; the
    // daily offers below do the same.
    for (std::size_t i = 0; i < AdsBonusCount; ++i)
        ads.push_back(View<ShopRewardCell>(ShopRewardCell::Kind::AdsBonus)
                          .Name(fmt::format("AdsBonus{}", i + 1))
                          .Bind(m_AdsBonuses[i]));
    Elements daily;
    for (std::size_t i = 0; i < DailyOfferCount; ++i)
        daily.push_back(View<ShopRewardCell>(ShopRewardCell::Kind::DailyOffer)
                            .Name(fmt::format("DailyOffer{}", i + 1))
                            .Bind(m_DailyOffers[i]));
    Elements resources;
    for (std::size_t i = 0; i < ResourceCount; ++i)
        resources.push_back(View<ShopResourceCell>().Bind(m_Resources[i]));
    // Takes its cells from the group with the same index as the section in LootBoxSections, the
    // pairing that Refresh uses as well.
    const auto boxes = [this](std::size_t group) {
        Elements list;
        for (auto& cell : m_LootBoxes[group])
            list.push_back(View<ShopLootBoxCell>().Bind(cell));
        return list;
    };

    Elements sections;
    sections.push_back(section(ShopService::OfferSectionKind, packs(m_Offers)));
    sections.push_back(section(ShopService::AdsBonusesSectionKind,
                               {Literal("", theme::Strong).Bind(m_AdsTimerText).Name("AdsBonusesTimer"),
                                Row(std::move(ads)).Gap(theme::Gap)}));
    sections.push_back(
        section(ShopService::DailyOffersSectionKind,
                {Literal("", theme::Strong).Bind(m_DailyTimerText).Name("DailyOffersTimer"),
                 Grid(3, {CellWidth, 420}, std::move(daily)).Gap(theme::Gap),
                 Column({Label("lb_reroll_offers", theme::Caption).Name("RerollCaption").Bind(m_RerollCaption),
                         Row({ButtonWith({Icon(VOCost::GetCostPath(VOCost::Crystal, true), theme::IconSmall),
                                          Literal("", theme::ButtonText).Bind(m_RerollPriceText).NoWrap()},
                                         theme::Premium)
                                  .Name("RerollForPrice")
                                  .Bind(m_RerollPriceButton),
                              ButtonWith({AdsButton::Title("bt_reroll_ad")}, theme::Secondary)
                                  .Name("RerollForAds")
                                  .Bind(m_RerollAdsButton),
                              Button("bt_reroll_vip", theme::Quiet).Name("RerollForVip").Bind(m_RerollVipButton)})
                             .Gap(theme::Gap)
                             .AlignMiddle()})
                     .Gap(theme::GapSmall)
                     .AlignMiddle()
                     .Name("ItemsGenerationPanel")}));
    // The index ties a section to its group of cells, so m_LootBoxes needs a group for every entry
    // of LootBoxSections.
    for (std::size_t group = 0; group < ShopService::LootBoxSections.size(); ++group)
        sections.push_back(section(ShopService::LootBoxSections[group].second.data(), boxes(group)));
    sections.push_back(section(ShopService::ChestSectionKind, packs(m_Chests)));
    sections.push_back(section(ShopService::SubscriptionsSectionKind, packs(m_Subscriptions)));
    sections.push_back(section(ShopService::BuildingResourcesSectionKind, {Row(std::move(resources)).Gap(theme::Gap)}));

    // Most of what the shop sells is paid in crystals, so the purse stays in sight over the list.
    Element purse =
        Row({Spacer(), ResourceView::Template(VOCost::Crystal, true).Name("ShopCrystals")}).AlignMiddle().FillWidth();
    return Page("section_shop", {.close = &_closeButton},
                {std::move(purse), Scroll(Column(std::move(sections)).Gap(theme::GapLarge).AlignMiddle().FillWidth())
                                       .Bind(m_ScrollRect)
                                       .Name("ShopScroll")
                                       .FillWidth()
                                       .FillHeight()},
                MainMenuPanel::PageRoom)
        .Name("ShopDialog");
}

// Gives null while no shop is open, which the advert callbacks use to tell whether there is still
// a page to refresh.
ShopDialog* ShopDialog::Instance() {
    return Dialogs::FindDialog<ShopDialog>();
}

ShopDialog* ShopDialog::Open() {
    // Asked for again while it is open, as by its own button on the bar: it starts again from its top.
    if (ShopDialog* open = Instance()) {
        // Refills the page and scrolls it up, without a second dialog being made.
        open->Assign();
        return open;
    }
    const Prefab prefab("ShopDialog", [](Node& node) { View<ShopDialog>().blueprint.BuildInto(node); });
    ShopDialog* dialog = Dialogs::ShowDialog<ShopDialog>(prefab, nullptr, dialog_mode::Main, false);
    // The bar stays over the shop, which leaves room for it, also after a pop-up has come and gone.
    if (dialog)
        dialog->Assign();
    return dialog;
}

// Opens the shop if need be and scrolls to the section that the kind belongs to. It returns null
// when the shop could not be opened.
ShopDialog* ShopDialog::ShowShop(const std::string& kind) {
    ShopDialog* shop = Instance();
    // With a main menu present the shop is opened by way of the menu's own click handler; without
    // one it is opened directly.
    if (!shop && MainMenuPanel::CheckShopAvailable()) {
        if (MainMenuPanel* menu = MainMenuPanel::Instance())
            menu->OnShopClicked();
        else
            Open();
        // Looked up again because the menu's route hands back no dialog; it may still be null.
        shop = Instance();
    }
    if (!shop)
        return nullptr;
    // Has to come after the opening, since Assign cancels any focus that is pending.
    shop->FocusOnSection(ShopService::SectionFor(kind));
    return shop;
}

// The kind is taken by value so that the coroutine owns its text while it waits; a view could
// outlive the caller's string.
Task<> ShopDialog::FocusNextFrame(std::string sectionKind) {
    co_await NextFrame();
    // The section is looked up once its content has been laid out, then the list glides to it.
    Node* target = FindSection(sectionKind);
    // FindSection skips hidden sections, so asking for one with nothing on sale leaves the list
    // where it is.
    if (!target || !m_ScrollRect)
        co_return;
    co_await ScrollViewFocusFunctions::FocusOnItemCoroutine(m_ScrollRect, Ref<Node>(*target), FocusSpeed, false, false,
                                                            false);
}

void ShopDialog::OnCreated() {
    _closeButton->Clicked.Add(this, [this] { MainMenuPanel::CloseScreen(*this); });
    // One handler serves all three carousels, because the purchase needs nothing but the pack's
    // kind.
    for (const Ref<RewardsPacks>* carousel : {&m_Offers, &m_Chests, &m_Subscriptions})
        (*carousel)->OnBuy.Add(this, [this](const RewardsPackData& pack) { OnPackBuy(pack.PackKind()); });
    for (std::size_t i = 0; i < AdsBonusCount; ++i)
        m_AdsBonuses[i]->m_Button->Clicked.Add(this, [this, i] { OnAdsBonus(static_cast<int>(i)); });
    // Offers are bought by a number that starts at 1, so cell 0 asks for offer 1; the advert
    // bonuses above pass their index from 0.
    for (std::size_t i = 0; i < DailyOfferCount; ++i)
        m_DailyOffers[i]->m_Button->Clicked.Add(this, [this, i] { OnDailyOfferBuy(static_cast<int>(i) + 1); });
    // The three reroll buttons share OnReroll and differ in the value passed, which is turned back
    // into the enum there.
    m_RerollPriceButton->Clicked.Add(this, [this] { OnReroll(static_cast<int>(ExtraButtonType::GenerateForPrice)); });
    m_RerollAdsButton->Clicked.Add(this, [this] { OnReroll(static_cast<int>(ExtraButtonType::GenerateForAds)); });
    m_RerollVipButton->Clicked.Add(this, [this] { OnReroll(static_cast<int>(ExtraButtonType::GenerateForVip)); });
    // The handlers keep the cell and not its kind, as Refresh may give a cell another kind later;
    // reading it on the press buys what is on show.
    for (auto& group : m_LootBoxes)
        for (auto& cell : group) {
            cell->m_OpenForPriceButton->Clicked.Add(this, [this, cell = cell.Get()] { OnLootBoxForPrice(cell->Kind); });
            cell->m_OpenForAdsButton->Clicked.Add(this, [this, cell = cell.Get()] { OnLootBoxForAds(cell->Kind); });
        }
    for (auto& cell : m_Resources)
        cell->m_BuyButton->Clicked.Add(this, [this, cell = cell.Get()] { OnResourceBuy(cell->Kind); });
    // The value that comes with the signal is ignored in favour of the shop service's clock, the
    // same one Refresh uses.
    _second = Signal::Env().OnSecondPassed.Subscribe([this](double) { OnSecondPassed(ShopService::CurTime()); });
    OpenSound = "Sounds/UI/Open";
}

// Sections are compared by kind, and one that Refresh has hidden is treated as not there.
Node* ShopDialog::FindSection(std::string_view sectionKind) const {
    for (const auto& [kind, node] : _sections)
        if (kind == sectionKind && node && node->IsActive())
            return node.Get();
    return nullptr;
}

// The latest request wins: an earlier one still waiting or gliding is cancelled first.
void ShopDialog::FocusOnSection(std::string_view sectionKind) {
    if (_focus)
        _focus->Cancel();
    _focus.emplace(FocusNextFrame(std::string(sectionKind)));
}

void ShopDialog::Assign() {
    // A focus still under way would pull the list off the top again after the reset below.
    if (_focus) {
        _focus->Cancel();
        _focus.reset();
    }
    // A new mark stays until its own section is drawn again, which opening the shop does for all.
    _adsBonusesNew = _dailyOffersNew = false;
    Refresh();
    // Leftover movement is stopped before the position is set, so that it cannot carry the list
    // away from the top.
    m_ScrollRect->StopMovement();
    m_ScrollRect->SetVerticalPosition(1);
}

// Redraws each section from the current state of the shop and can be repeated at will; most
// handlers end in it. Sections with nothing to show are hidden together with their titles.
void ShopDialog::Refresh() {
    try {
        // Comes first, since the renewal can replace the bonuses and offers that the rest of the
        // method reads.
        const ShopRenewal renewal = ShopService::Renew();
        // Added with |= so that a mark survives later refreshes, whose renewals may report nothing
        // new, until Assign or a purchase clears it.
        _adsBonusesNew |= renewal.adsBonuses;
        _dailyOffersNew |= renewal.dailyOffers;
        ShopEnv& shop = GameEnv::ShopEnv();
        // Fills a carousel and reports whether it has anything to show, which goes straight into
        // show below.
        const auto fill = [](RewardsPacks& carousel, const ShopService::Items& items, bool isRandomStartIndex) {
            RewardsPacksData data{.IsRandomStartIndex = isRandomStartIndex};
            std::vector<std::string> kinds;
            // All kinds are gathered before the first pack is made, because every pack carries the
            // complete list.
            for (const VOShopItem* item : items)
                kinds.push_back(item->Kind);
            for (const VOShopItem* item : items)
                data.Items.push_back(RewardsPackData::From(*item, kinds));
            carousel.Assign(std::move(data));
            return !items.empty();
        };
        const auto show = [this](const char* kind, bool shown) {
            for (auto& [name, node] : _sections)
                if (name == kind && node)
                    node->SetActive(shown);
        };
        // Offers and chests start on a pack drawn at random, subscriptions on the first.
        show(ShopService::OfferSectionKind, fill(*m_Offers, ShopService::Offers(), true));
        show(ShopService::ChestSectionKind, fill(*m_Chests, ShopService::Chests(), true));
        show(ShopService::SubscriptionsSectionKind, fill(*m_Subscriptions, ShopService::Subscriptions(), false));

        const std::vector<VOCost> bonuses = shop.AdsBonusesRewards();
        for (std::size_t i = 0; i < AdsBonusCount; ++i) {
            m_AdsBonuses[i]->GetNode().SetActive(i < bonuses.size());
            // The viewed state is asked for by the same index as the reward, while the new mark is
            // one flag for the whole set.
            if (i < bonuses.size())
                m_AdsBonuses[i]->Assign(bonuses[i], shop.IsAdsBonusAdViewed(static_cast<int>(i)), _adsBonusesNew);
        }
        show(ShopService::AdsBonusesSectionKind, !bonuses.empty());

        const auto& offers = shop.DailyOffers();
        for (std::size_t i = 0; i < DailyOfferCount; ++i) {
            // There may be no set of offers at all, so that is tested before its slots are
            // counted.
            const bool shown = offers && i < offers->Slots.size();
            m_DailyOffers[i]->GetNode().SetActive(shown);
            if (shown) {
                const ShopDailyOfferData& slot = offers->Slots[i];
                m_DailyOffers[i]->Assign(slot.Reward, slot.IsPurchased, _dailyOffersNew);
                // A purchased slot gets no price.
                if (!slot.IsPurchased)
                    m_DailyOffers[i]->SetPrice(ShopEnv::GetDailyOfferPrice(slot));
            }
        }
        show(ShopService::DailyOffersSectionKind, offers.has_value());
        m_RerollPriceText->SetText(std::to_string(References::SHOP_DAILY_OFFERS_GENERATION_PRICE.Count()));
        m_RerollPriceButton->GetNode().SetActive(ShopService::CanRerollDailyOffers(ExtraButtonType::GenerateForPrice));
        m_RerollAdsButton->GetNode().SetActive(ShopService::CanRerollDailyOffers(ExtraButtonType::GenerateForAds));
        m_RerollVipButton->GetNode().SetActive(ShopService::CanRerollDailyOffers(ExtraButtonType::GenerateForVip));
        // The caption introduces the buttons, so it goes when none of the three is shown.
        m_RerollCaption->SetActive(m_RerollPriceButton->GetNode().IsActive() ||
                                   m_RerollAdsButton->GetNode().IsActive() || m_RerollVipButton->GetNode().IsActive());

        for (std::size_t group = 0; group < ShopService::LootBoxSections.size(); ++group) {
            const std::vector<LootBoxOffer> list = ShopService::LootBoxes(ShopService::LootBoxSections[group].first);
            // The cells are fixed in number: a shorter list hides the rest, and entries past
            // LootBoxCount are not drawn.
            for (std::size_t i = 0; i < LootBoxCount; ++i) {
                m_LootBoxes[group][i]->GetNode().SetActive(i < list.size());
                if (i < list.size())
                    m_LootBoxes[group][i]->Assign(list[i].item.Kind);
            }
            show(ShopService::LootBoxSections[group].second.data(), !list.empty());
        }

        const ShopService::Items resources = ShopService::BuildingResources();
        // Cells past the end of the list are given null instead of being hidden here.
        for (std::size_t i = 0; i < ResourceCount; ++i)
            m_Resources[i]->Assign(i < resources.size() ? resources[i] : nullptr);
        show(ShopService::BuildingResourcesSectionKind, !resources.empty());
        // Fills in the countdowns at once, rather than leaving them as they were until the next
        // second.
        OnSecondPassed(ShopService::CurTime());
    } catch (const std::exception& error) {
        // An exception ends the redraw midway: what was drawn before it stays, and the error goes
        // to the log instead of to the caller.
        Log::Error("ShopDialog.Refresh: {}", error.what());
    }
}

// Updates the countdowns and gathers in one flag whether anything has run out, so that several
// expiries in the same second lead to one redraw.
void ShopDialog::OnSecondPassed(double now) {
    bool due = false;
    // No value means that there is nothing to count down to; the label is hidden and the cells
    // receive an empty text.
    const std::optional<double> adsLeft = ShopService::CalcRemainingTimeForNewAdsBonuses();
    m_AdsTimerText->GetNode().SetActive(adsLeft.has_value());
    const std::string adsCountdown =
        adsLeft ? Lang::GetPatternString("new_rewards_timer", "__TIME__", UIUtils::KeepTogether(Countdown(*adsLeft)))
                : std::string();
    m_AdsTimerText->SetText(adsCountdown);
    if (adsLeft && *adsLeft <= 0) {
        Log::Info("fire time event because remainingTime: {}, this={}", *adsLeft, "AdsBonuses");
        due = true;
    }
    // A taken gift tells when the next ones come.
    for (auto& cell : m_AdsBonuses)
        cell->SetCountdown(adsCountdown);
    const double dailyLeft = ShopService::CalcRemainingTimeForNewDailyOffers();
    m_DailyTimerText->SetText(
        Lang::GetPatternString("new_rewards_timer", "__TIME__", UIUtils::KeepTogether(Countdown(dailyLeft))));
    // A time of zero counts as due just when a set of offers exists; otherwise the page would be
    // redrawn every second with nothing to replace.
    if (dailyLeft <= 0 && GameEnv::ShopEnv().DailyOffers().has_value()) {
        Log::Info("fire time event because remainingTime: {}, this={}", dailyLeft, "DailyOffers");
        due = true;
    }
    // The |= calls Tick on every cell even when something is already due; a short-circuiting ||
    // would leave the later cells without their update.
    for (auto& group : m_LootBoxes)
        for (auto& cell : group)
            due |= cell->Tick(now);
    // Redraw once per due moment; the renewal moves the moments on.
    if (due && !_adsDue) {
        // Refresh calls this method again at its end, and the flag stops that inner call from
        // starting another redraw. Refresh catches standard exceptions itself, so such an error
        // does not keep the flag from being reset.
        _adsDue = true;
        Refresh();
        _adsDue = false;
    }
}

// A refusal shows its text if it has a key and otherwise passes silently. A successful receipt
// without rewards is logged but opens no dialog.
void ShopDialog::ShowReceipt(const Receipt& receipt, const std::string& kind) {
    if (!receipt) {
        if (!receipt.refusalKey.empty())
            UIFactory::FlightError(Lang::GetString(receipt.refusalKey));
        return;
    }
    Log::Info("ShopDialog: {} bought", kind);
    if (!receipt.rewards.empty())
        GameEnv::ShowShopRewardsDialog(receipt.rewards, "");
}

void ShopDialog::OnPackBuy(const std::string& kind) {
    const Receipt receipt = ShopService::BuyRewardsPack(kind);
    if (receipt)
        SoundManager::PlayGeneral(GeneralSound::ChooseAmmunition);
    ShowReceipt(receipt, kind);
    // Runs after a refusal too, so the page also catches up with a state that changed before the
    // press.
    Refresh();
}

void ShopDialog::OnResourceBuy(const std::string& kind) {
    const Receipt receipt = ShopService::BuyResource(kind);
    if (receipt)
        SoundManager::PlayGeneral(GeneralSound::ChooseAmmunition);
    ShowReceipt(receipt, kind);
    Refresh();
}

void ShopDialog::OnAdsBonus(int slotIndex) {
    const ShopEnv& shop = GameEnv::ShopEnv();
    const std::vector<VOCost> rewards = shop.AdsBonusesRewards();
    // The set may have changed since the cell was drawn, so the index and the viewed state are
    // checked again before an advert is started.
    if (slotIndex < 0 || slotIndex >= SizeOf(rewards) || shop.IsAdsBonusAdViewed(slotIndex))
        return;
    // The callback keeps the slot and the reward as copies and does not capture the dialog, which
    // may be gone when the advert ends.
    GameEnv::ShowRewardedVideo(
        [slotIndex, watched = rewards[static_cast<std::size_t>(slotIndex)]] {
            // The reward seen before the advert goes along with the slot, as the slot may hold
            // another one by now.
            const Receipt receipt = ShopService::TakeAdsBonus(slotIndex, watched);
            if (ShopDialog* shop = Instance()) {
                // Only a gift taken from the set it was watched in uses up its slot; a set drawn while the advert
                // played keeps its new marks, as nothing of it has been taken.
                if (receipt && GameEnv::ShopEnv().IsAdsBonusAdViewed(slotIndex))
                    shop->_adsBonusesNew = false;
                // The page is brought up to date before the rewards are shown over it. If the shop
                // has been closed, the rewards are shown all the same.
                shop->Refresh();
                shop->ShowReceipt(receipt, ShopService::AdsBonusKind(slotIndex));
            } else if (receipt)
                GameEnv::ShowShopRewardsDialog(receipt.rewards, "");
        },
        fmt::format("ShopDialog_AdsBonus_{}", slotIndex + 1));
}

void ShopDialog::OnDailyOfferBuy(int slotNumber) {
    const Receipt receipt = ShopService::BuyDailyOffer(slotNumber);
    // Buying one offer clears the new mark of the whole set.
    if (receipt)
        _dailyOffersNew = false;
    // The number starts at 1, so the first offer is logged as "sh_daily_offer_1".
    ShowReceipt(receipt, fmt::format("sh_daily_offer_{}", slotNumber));
    Refresh();
}

void ShopDialog::OnReroll(int button) {
    const auto type = static_cast<ExtraButtonType>(button);
    // The advert route finishes in its callback, so the method returns straight after starting the
    // video; the other two are settled at once below.
    if (type == ExtraButtonType::GenerateForAds) {
        GameEnv::ShowRewardedVideo(
            [] {
                // The receipt's conversion to bool is written as a cast, since initialising a bool
                // with = would not use an explicit one.
                const bool rerolled =
                    static_cast<bool>(ShopService::RerollDailyOffers(ExtraButtonType::GenerateForAds));
                if (ShopDialog* shop = Instance()) {
                    if (rerolled)
                        shop->_dailyOffersNew = false;
                    shop->Refresh();
                }
            },
            std::string(ShopService::RerollPlacement) + "_UpdateList");
        return;
    }
    const Receipt receipt = ShopService::RerollDailyOffers(type);
    if (receipt)
        _dailyOffersNew = false;
    // Just a refusal is reported here; after a successful reroll the new offers on the refreshed
    // page are the answer.
    if (!receipt && !receipt.refusalKey.empty())
        UIFactory::FlightError(Lang::GetString(receipt.refusalKey));
    Refresh();
}

void ShopDialog::OnLootBoxForPrice(const std::string& kind) {
    const LootBoxOpening opening = ShopService::OpenLootBox(kind, ShopEnv::OpenLootBoxReason::Price);
    // The page is refreshed before anything is shown over it, for a refusal as well as for an
    // opening.
    Refresh();
    if (!opening.receipt) {
        ShowReceipt(opening.receipt, kind);
        return;
    }
    ShowOpening(opening);
}

void ShopDialog::ShowOpening(const LootBoxOpening& opening) {
    // The advert callback passes its opening on unchecked, so a refused one is stopped here,
    // before the sound.
    if (!opening.receipt)
        return;
    SoundManager::PlayOneShot(OpenChestEvent);
    // Each page gets a dialog of its own with the same glow: an opening with two pages asks for
    // two dialogs, in order. Every reward becomes a separate entry in its page's data.
    for (const std::vector<VOCost>& page : opening.popUps) {
        ShopRewardsDialogData data;
        for (const VOCost& reward : page)
            data.Rewards.push_back({reward});
        data.Rarity = opening.glow;
        GameEnv::ShowShopRewardsDialog(std::move(data));
    }
}

void ShopDialog::OnLootBoxForAds(const std::string& kind) {
    // Asked before the video starts, so that nobody watches an advert for a box that cannot be
    // opened yet.
    if (!ShopService::CanOpenLootBoxForAds(kind)) {
        Dialogs::ShowAlert(Lang::GetString("sh_lb_ads_timeout_alert"), nullptr, "bt_ok");
        return;
    }
    // The kind is copied into the callback, because the parameter refers to the cell's own field,
    // which may change or vanish while the advert plays.
    GameEnv::ShowRewardedVideo(
        [kind] {
            const LootBoxOpening opening = ShopService::OpenLootBox(kind, ShopEnv::OpenLootBoxReason::Ads);
            if (ShopDialog* shop = Instance())
                shop->Refresh();
            // Called whether or not the shop is still open; the lambda holds no dialog, so
            // ShowOpening must not come to depend on one.
            ShowOpening(opening);
        },
        "ShopDialog_LootBox_" + kind);
}

} // namespace vm::game
