#include "game/screens/shop/shop_dialog.h"

#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "game/menu/main_menu_panel.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/ui_factory.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/config/shop_records.h"
#include "rules/model/shop/shop_service.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"
#include "rules/util/lang_helper.h"
#include "rules/util/utils.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;

namespace {

constexpr float CellWidth = 300;
constexpr float RewardIconSize = 120;
constexpr float BoxIconSize = 200;
constexpr float LootBoxWidth = 960;

/// The sprite, or a star where the kind has no picture, so that no cell stays blank.
void SetIcon(Image& image, const std::string& key) {
    image.SetSpriteByKey(Catalogue::Exists<Sprite>(key) ? key : std::string(theme::art::Star));
}

std::string CountText(const VOCost& cost) {
    return fmt::format("x{}", cost.Count());
}

/// The price pill of a button: an icon and a number.
Element PriceRow(Ref<Image>& icon, Ref<TextLabel>& text) {
    return Row({Icon(theme::IconSmall).Bind(icon), Literal("", theme::ButtonText).Bind(text).NoWrap()})
        .Gap(6)
        .AlignMiddle();
}

Element NewMark(Ref<Node>& mark) {
    return Box({Badge("!")}).Size(40, 40).At(anchor::TopRight, -6, 6).Name("New").Bind(mark).Hidden();
}

std::string BoxIcon(const std::string& kind) {
    return fmt::format("Icons/Shop/shop.spriteatlas[{}]", kind);
}

} // namespace

// A pack.

Element ShopPackCell::Build() {
    Elements rewards;
    for (std::size_t i = 0; i < MaxRewards; ++i)
        rewards.push_back(Column({Icon(RewardIconSize * 0.7f).Bind(m_RewardIcons[i]),
                                  Literal("", theme::Small).Bind(m_RewardCounts[i]).NoWrap()})
                              .Gap(2)
                              .AlignMiddle()
                              .Bind(m_Rewards[i]));
    return Panel(theme::GoldCard,
                 {Literal("", theme::Strong).Bind(m_NameText).Name("Name"),
                  Row(std::move(rewards)).Gap(theme::GapSmall).AlignMiddle(),
                  Literal("", theme::Caption).Bind(m_DescText).Name("Desc").FillWidth(),
                  ButtonWith({PriceRow(m_PriceIcon, m_PriceText)}, theme::Premium).Name("Buy").Bind(m_BuyButton)})
        .Gap(theme::GapSmall)
        .AlignMiddle()
        .Width(LootBoxWidth);
}

void ShopPackCell::Assign(const VOShopItem* item) {
    GetNode().SetActive(item != nullptr);
    if (!item)
        return;
    Kind = item->Kind;
    GetNode().SetName(item->Kind);
    m_NameText->SetText(Lang::GetString(item->Kind));
    m_DescText->SetText(Lang::GetStringOrDefault(item->Kind + "_desc", ""));
    for (std::size_t i = 0; i < MaxRewards; ++i) {
        const bool shown = i < item->Rewards.size();
        m_Rewards[i]->SetActive(shown);
        if (!shown)
            continue;
        SetIcon(*m_RewardIcons[i], VOCost::GetCostPath(item->Rewards[i].Kind));
        m_RewardCounts[i]->SetText(CountText(item->Rewards[i]));
    }
    if (item->Price) {
        SetIcon(*m_PriceIcon, VOCost::GetCostPath(item->Price->Kind, true));
        m_PriceText->SetText(std::to_string(item->Price->Count()));
    }
    m_BuyButton->GetNode().SetActive(item->Price.has_value());
}

// A gift for an advert.

Element ShopAdsBonusCell::Build() {
    return Box({Panel(theme::Card,
                      {Literal("", theme::Small).Bind(m_NameText).Name("Name").Height(76).FillWidth(),
                       Box({Icon(RewardIconSize).Bind(m_Icon),
                            Literal("", theme::Number).Bind(m_CountText).Name("Count").At(anchor::BottomRight, -4, -4)})
                           .Size(RewardIconSize + 20, RewardIconSize + 10),
                       Box({Button("bt_watch_ad", theme::Secondary).Name("WatchAd").Bind(m_ShowAdsButton).Width(240),
                            Label("lb_taken", theme::Strong).Name("Taken").Bind(m_TakenMark).Hidden()})
                           .Size(250, theme::ButtonSize.y)})
                    .Gap(theme::GapSmall)
                    .AlignMiddle()
                    .Stretch(),
                NewMark(m_NewIcon)})
        .Size(CellWidth, 420);
}

void ShopAdsBonusCell::Assign(const VOCost& reward, bool viewed, bool isNew) {
    m_NameText->SetText(Lang::GetString(reward.Kind));
    SetIcon(*m_Icon, VOCost::GetCostPath(reward.Kind));
    m_CountText->SetText(std::to_string(reward.Count()));
    m_ShowAdsButton->GetNode().SetActive(!viewed);
    m_ShowAdsButton->SetInteractable(!viewed);
    m_TakenMark->SetActive(viewed);
    m_NewIcon->SetActive(isNew && !viewed);
}

// A daily offer.

Element ShopDailyOfferCell::Build() {
    return Box({Panel(theme::Card,
                      {Literal("", theme::Small).Bind(m_NameText).Name("Name").Height(76).FillWidth(),
                       Box({Icon(RewardIconSize).Bind(m_Icon),
                            Literal("", theme::Number).Bind(m_CountText).Name("Count").At(anchor::BottomRight, -4, -4)})
                           .Size(RewardIconSize + 20, RewardIconSize + 10),
                       Box({ButtonWith({PriceRow(m_PriceIcon, m_PriceText)}, theme::Primary)
                                .Name("Buy")
                                .Bind(m_BuyButton)
                                .Width(240),
                            Label("lb_purchased", theme::Strong).Name("Purchased").Bind(m_PurchasedMark).Hidden()})
                           .Size(250, theme::ButtonSize.y)})
                    .Gap(theme::GapSmall)
                    .AlignMiddle()
                    .Stretch(),
                NewMark(m_NewIcon)})
        .Size(CellWidth, 420);
}

void ShopDailyOfferCell::Assign(const VOCost& reward, const VOCost& price, bool purchased, bool isNew) {
    m_NameText->SetText(Lang::GetString(reward.Kind));
    SetIcon(*m_Icon, VOCost::GetCostPath(reward.Kind));
    m_CountText->SetText(std::to_string(reward.Count()));
    SetIcon(*m_PriceIcon, VOCost::GetCostPath(price.Kind, true));
    m_PriceText->SetText(std::to_string(price.Count()));
    m_BuyButton->GetNode().SetActive(!purchased);
    m_PurchasedMark->SetActive(purchased);
    m_NewIcon->SetActive(isNew && !purchased);
}

// A loot box.

Element ShopLootBoxCell::Build() {
    return Panel(theme::Card,
                 {Row({Icon(BoxIconSize).Bind(m_Icon).Name("Picture"),
                       Column({Literal("", theme::Heading).Bind(m_NameText).Name("Name"),
                               Literal("", theme::Caption).Bind(m_DescText).Name("Desc").FillWidth(),
                               Literal("", theme::Small).Bind(m_CoolRewardDescText).Name("CoolReward").FillWidth(),
                               Box({Bar(theme::Gold, 0).Bind(m_ProgressbarFiller).Stretch(),
                                    Literal("", theme::Outlined).Bind(m_ProgressbarText).Name("Progress")})
                                   .Height(theme::BarHeight)
                                   .FillWidth()
                                   .Name("Bar")})
                           .Gap(6)
                           .FillWidth()
                           .Name("About")})
                      .Gap(theme::Gap)
                      .AlignMiddle()
                      .FillWidth()
                      .Name("Top"),
                  Row({Box({Button("bt_watch_ad", theme::Secondary)
                                .Name("OpenForAds")
                                .Bind(m_OpenForAdsButton)
                                .Width(300),
                            Literal("", theme::Strong).Bind(m_TimerText).Name("AdsTimer").NoWrap().Hidden()})
                           .Size(320, theme::ButtonSize.y)
                           .Name("Ads"),
                       ButtonWith({PriceRow(m_PriceIcon, m_PriceText),
                                   Icon(theme::art::Lock, 36).Name("KeyMark").Bind(m_KeyMark).Hidden()},
                                  theme::Primary)
                           .Name("OpenForPrice")
                           .Bind(m_OpenForPriceButton)
                           .Width(300)})
                      .Gap(theme::Gap)
                      .AlignMiddle()
                      .Name("Actions")})
        .Gap(theme::GapSmall)
        .Width(LootBoxWidth);
}

void ShopLootBoxCell::Assign(const std::string& kind) {
    const VOShopLootBox* box = Conf::ShopLootBoxes.Find(kind);
    GetNode().SetActive(box != nullptr);
    if (!box)
        return;
    Kind = kind;
    GetNode().SetName(kind);
    const std::vector<LootBoxOffer> offers = ShopService::LootBoxes(box->Group);
    const auto offer = std::ranges::find(offers, kind, [](const LootBoxOffer& o) { return o.item.Kind; });
    const ShopLootBoxData item = offer != offers.end() ? offer->item : ShopLootBoxData{kind};
    m_NameText->SetText(Lang::GetString(kind));
    m_DescText->SetText(Lang::GetStringOrDefault(kind + "_desc", ""));
    SetIcon(*m_Icon, Catalogue::Exists<Sprite>(BoxIcon(kind))
                         ? BoxIcon(kind)
                         : VOCost::GetCostPath(box->OpenPrice1 ? box->OpenPrice1->Kind : kind));
    m_OpenForAdsButton->GetNode().Parent()->SetActive(box->OpenAdsEnabled);
    const LootBoxPrice price = ShopService::GetLootBoxOpenPrice(*box);
    m_OpenForPriceButton->GetNode().SetActive(!price.price.Kind.empty());
    if (!price.price.Kind.empty()) {
        m_PriceText->SetText(std::to_string(price.held ? *price.held : price.price.Count()));
        SetIcon(*m_PriceIcon, VOCost::GetCostPath(price.price.Kind, true));
        m_KeyMark->SetActive(price.price.Kind.starts_with("key_"));
    }
    const int need = std::max(box->CoolRewardOpenCount, 1);
    m_ProgressbarText->SetText(fmt::format("{}/{}", item.OpenCounter, need));
    m_ProgressbarFiller->SetFillAmount(static_cast<float>(item.OpenCounter) / static_cast<float>(need));
    m_CoolRewardDescText->GetNode().SetActive(box->CoolReward.has_value());
    if (box->CoolReward)
        m_CoolRewardDescText->SetText(Lang::getReplaceString(
            "sh_lb_cool_reward",
            {{"__COUNT__", std::to_string(need)},
             {"__REWARD__", Lang::GetStringOrDefault(box->CoolReward->Kind, box->CoolReward->Kind)}}));
    _timeoutEnd = item.OpenForAdsTimeoutEndTime;
    m_TimerText->GetNode().SetActive(_timeoutEnd.has_value());
    m_OpenForAdsButton->GetNode().SetActive(!_timeoutEnd);
    Tick(ShopService::CurTime());
}

bool ShopLootBoxCell::Tick(double now) {
    if (!_timeoutEnd || !GetNode().IsActiveInHierarchy())
        return false;
    const double left = *_timeoutEnd - now;
    m_TimerText->SetText(LangHelper::getTimeDesc(static_cast<int>(std::max(left, 0.0)), true));
    return left <= 0;
}

// A resource.

Element ShopResourceCell::Build() {
    return Panel(theme::Card,
                 {Literal("", theme::Small).Bind(m_NameText).Name("Name").Height(76).FillWidth(),
                  Box({Icon(RewardIconSize).Bind(m_Icon),
                       Literal("", theme::Number).Bind(m_CountText).Name("Count").At(anchor::BottomRight, -4, -4)})
                      .Size(RewardIconSize + 20, RewardIconSize + 10),
                  ButtonWith({PriceRow(m_PriceIcon, m_PriceText)}, theme::Premium)
                      .Name("Buy")
                      .Bind(m_BuyButton)
                      .Width(240)})
        .Gap(theme::GapSmall)
        .AlignMiddle()
        .Size(CellWidth, 400);
}

void ShopResourceCell::Assign(const VOShopItem* item) {
    GetNode().SetActive(item != nullptr && !item->Rewards.empty() && item->Price);
    if (!GetNode().IsActive())
        return;
    Kind = item->Kind;
    GetNode().SetName(item->Kind);
    const VOCost& reward = item->Rewards.front();
    m_NameText->SetText(Lang::GetString(item->Kind));
    SetIcon(*m_Icon, VOCost::GetCostPath(reward.Kind));
    m_CountText->SetText(std::to_string(reward.Count()));
    SetIcon(*m_PriceIcon, VOCost::GetCostPath(item->Price->Kind, true));
    m_PriceText->SetText(std::to_string(item->Price->Count()));
}

// The shop.

Element ShopDialog::Build() {
    const auto section = [this](const char* kind, Elements content) {
        return Column({SectionTitle(kind), Column(std::move(content)).Gap(theme::Gap).AlignMiddle()})
            .Gap(theme::GapSmall)
            .AlignMiddle()
            .Name(kind)
            .Do([this, kind](Node& node) { _sections.emplace_back(kind, Ref<Node>(&node)); });
    };
    const auto packs = [](std::array<Ref<ShopPackCell>, PackCount>& cells) {
        Elements list;
        for (auto& cell : cells)
            list.push_back(View<ShopPackCell>().Bind(cell));
        return list;
    };
    Elements ads;
    for (std::size_t i = 0; i < AdsBonusCount; ++i)
        ads.push_back(View<ShopAdsBonusCell>().Name(fmt::format("AdsBonus{}", i + 1)).Bind(m_AdsBonuses[i]));
    Elements daily;
    for (std::size_t i = 0; i < DailyOfferCount; ++i)
        daily.push_back(View<ShopDailyOfferCell>().Name(fmt::format("DailyOffer{}", i + 1)).Bind(m_DailyOffers[i]));
    Elements resources;
    for (std::size_t i = 0; i < ResourceCount; ++i)
        resources.push_back(View<ShopResourceCell>().Bind(m_Resources[i]));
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
                 Row({ButtonWith({Icon(VOCost::GetCostPath(VOCost::Crystal, true), theme::IconSmall),
                                  Literal("", theme::ButtonText).Bind(m_RerollPriceText).NoWrap()},
                                 theme::Premium)
                          .Name("RerollForPrice")
                          .Bind(m_RerollPriceButton),
                      Button("bt_reroll_ad", theme::Secondary).Name("RerollForAds").Bind(m_RerollAdsButton),
                      Button("bt_reroll_vip", theme::Quiet).Name("RerollForVip").Bind(m_RerollVipButton)})
                     .Gap(theme::Gap)
                     .AlignMiddle()
                     .Name("ItemsGenerationPanel")}));
    for (std::size_t group = 0; group < ShopService::LootBoxSections.size(); ++group)
        sections.push_back(section(ShopService::LootBoxSections[group].second.data(), boxes(group)));
    sections.push_back(section(ShopService::ChestSectionKind, packs(m_Chests)));
    sections.push_back(section(ShopService::SubscriptionsSectionKind, packs(m_Subscriptions)));
    sections.push_back(section(ShopService::BuildingResourcesSectionKind, {Row(std::move(resources)).Gap(theme::Gap)}));

    constexpr float MenuRoom = theme::IconLarge + 2 * theme::Gap;
    return Page("section_shop", {.close = &_closeButton},
                {Scroll(Column(std::move(sections)).Gap(theme::GapLarge).AlignMiddle().FillWidth())
                     .Bind(m_ScrollRect)
                     .Name("ShopScroll")
                     .FillWidth()
                     .FillHeight()},
                MenuRoom)
        .Name("ShopDialog");
}

ShopDialog* ShopDialog::Instance() {
    return Dialogs::FindDialog<ShopDialog>();
}

ShopDialog* ShopDialog::Open() {
    if (ShopDialog* open = Instance())
        return open;
    const Prefab prefab("ShopDialog", [](Node& node) { View<ShopDialog>().blueprint.BuildInto(node); });
    ShopDialog* dialog = Dialogs::ShowDialog<ShopDialog>(prefab, nullptr, dialog_mode::Main, false);
    if (dialog) {
        dialog->IsMainMenuBehind = true;
        dialog->Refresh();
    }
    return dialog;
}

void ShopDialog::OnCreated() {
    _closeButton->Clicked.Add(this, [this] {
        if (MainMenuPanel* menu = MainMenuPanel::Instance(); menu && menu->IsCastleMode()) {
            menu->OnMainCastleClicked().Forget();
            return;
        }
        Close();
    });
    for (auto* list : {&m_Offers, &m_Chests, &m_Subscriptions})
        for (auto& cell : *list)
            cell->m_BuyButton->Clicked.Add(this, [this, cell = cell.Get()] { OnPackBuy(cell->Kind); });
    for (std::size_t i = 0; i < AdsBonusCount; ++i)
        m_AdsBonuses[i]->m_ShowAdsButton->Clicked.Add(this, [this, i] { OnAdsBonus(static_cast<int>(i)); });
    for (std::size_t i = 0; i < DailyOfferCount; ++i)
        m_DailyOffers[i]->m_BuyButton->Clicked.Add(this, [this, i] { OnDailyOfferBuy(static_cast<int>(i) + 1); });
    m_RerollPriceButton->Clicked.Add(this, [this] { OnReroll(static_cast<int>(ExtraButtonType::GenerateForPrice)); });
    m_RerollAdsButton->Clicked.Add(this, [this] { OnReroll(static_cast<int>(ExtraButtonType::GenerateForAds)); });
    m_RerollVipButton->Clicked.Add(this, [this] { OnReroll(static_cast<int>(ExtraButtonType::GenerateForVip)); });
    for (auto& group : m_LootBoxes)
        for (auto& cell : group) {
            cell->m_OpenForPriceButton->Clicked.Add(this, [this, cell = cell.Get()] { OnLootBoxForPrice(cell->Kind); });
            cell->m_OpenForAdsButton->Clicked.Add(this, [this, cell = cell.Get()] { OnLootBoxForAds(cell->Kind); });
        }
    for (auto& cell : m_Resources)
        cell->m_BuyButton->Clicked.Add(this, [this, cell = cell.Get()] { OnResourceBuy(cell->Kind); });
    _second = Signal::Env().OnSecondPassed.Subscribe([this](double) { OnSecondPassed(ShopService::CurTime()); });
    OpenSound = "Sounds/UI/Open";
}

Node* ShopDialog::FindSection(std::string_view sectionKind) const {
    for (const auto& [kind, node] : _sections)
        if (kind == sectionKind && node && node->IsActive())
            return node.Get();
    return nullptr;
}

void ShopDialog::FocusOnSection(std::string_view sectionKind) {
    Node* target = FindSection(sectionKind);
    if (!target || !m_ScrollRect)
        return;
    const Vec2 at = m_ScrollRect->PositionOf(*target);
    m_ScrollRect->SetVerticalPosition(at.y);
}

void ShopDialog::Refresh() {
    try {
        const ShopRenewal renewal = ShopService::Renew();
        ShopEnv& shop = GameEnv::ShopEnv();
        const auto fill = [](std::array<Ref<ShopPackCell>, PackCount>& cells, const ShopService::Items& items) {
            for (std::size_t i = 0; i < cells.size(); ++i)
                cells[i]->Assign(i < items.size() ? items[i] : nullptr);
            return !items.empty();
        };
        const auto show = [this](const char* kind, bool shown) {
            for (auto& [name, node] : _sections)
                if (name == kind && node)
                    node->SetActive(shown);
        };
        show(ShopService::OfferSectionKind, fill(m_Offers, ShopService::Offers()));
        show(ShopService::ChestSectionKind, fill(m_Chests, ShopService::Chests()));
        show(ShopService::SubscriptionsSectionKind, fill(m_Subscriptions, ShopService::Subscriptions()));

        const std::vector<VOCost> bonuses = shop.AdsBonusesRewards();
        for (std::size_t i = 0; i < AdsBonusCount; ++i) {
            m_AdsBonuses[i]->GetNode().SetActive(i < bonuses.size());
            if (i < bonuses.size())
                m_AdsBonuses[i]->Assign(bonuses[i], shop.IsAdsBonusAdViewed(static_cast<int>(i)), renewal.adsBonuses);
        }
        show(ShopService::AdsBonusesSectionKind, !bonuses.empty());

        const auto& offers = shop.DailyOffers();
        for (std::size_t i = 0; i < DailyOfferCount; ++i) {
            const bool shown = offers && i < offers->Slots.size();
            m_DailyOffers[i]->GetNode().SetActive(shown);
            if (shown) {
                const ShopDailyOfferData& slot = offers->Slots[i];
                m_DailyOffers[i]->Assign(slot.Reward, ShopEnv::GetDailyOfferPrice(slot), slot.IsPurchased,
                                         renewal.dailyOffers);
            }
        }
        show(ShopService::DailyOffersSectionKind, offers.has_value());
        m_RerollPriceText->SetText(std::to_string(References::SHOP_DAILY_OFFERS_GENERATION_PRICE.Count()));
        m_RerollPriceButton->GetNode().SetActive(ShopService::CanRerollDailyOffers(ExtraButtonType::GenerateForPrice));
        m_RerollAdsButton->GetNode().SetActive(ShopService::CanRerollDailyOffers(ExtraButtonType::GenerateForAds));
        m_RerollVipButton->GetNode().SetActive(ShopService::CanRerollDailyOffers(ExtraButtonType::GenerateForVip));

        for (std::size_t group = 0; group < ShopService::LootBoxSections.size(); ++group) {
            const std::vector<LootBoxOffer> list = ShopService::LootBoxes(ShopService::LootBoxSections[group].first);
            for (std::size_t i = 0; i < LootBoxCount; ++i) {
                m_LootBoxes[group][i]->GetNode().SetActive(i < list.size());
                if (i < list.size())
                    m_LootBoxes[group][i]->Assign(list[i].item.Kind);
            }
            show(ShopService::LootBoxSections[group].second.data(), !list.empty());
        }

        const ShopService::Items resources = ShopService::BuildingResources();
        for (std::size_t i = 0; i < ResourceCount; ++i)
            m_Resources[i]->Assign(i < resources.size() ? resources[i] : nullptr);
        show(ShopService::BuildingResourcesSectionKind, !resources.empty());
        OnSecondPassed(ShopService::CurTime());
    } catch (const std::exception& error) {
        Log::Error("ShopDialog.Refresh: {}", error.what());
    }
}

void ShopDialog::OnSecondPassed(double now) {
    bool due = false;
    const std::optional<double> adsLeft = ShopService::CalcRemainingTimeForNewAdsBonuses();
    m_AdsTimerText->GetNode().SetActive(adsLeft.has_value());
    if (adsLeft) {
        m_AdsTimerText->SetText(Lang::GetPatternString("new_rewards_timer", "__TIME__",
                                                       Utils::GetTimeLeftFormat1String(std::max(*adsLeft, 0.0))));
        due |= *adsLeft <= 0;
    }
    const double dailyLeft = ShopService::CalcRemainingTimeForNewDailyOffers();
    m_DailyTimerText->SetText(Lang::GetPatternString("new_rewards_timer", "__TIME__",
                                                     Utils::GetTimeLeftFormat1String(std::max(dailyLeft, 0.0))));
    due |= dailyLeft <= 0 && GameEnv::ShopEnv().DailyOffers().has_value();
    for (auto& group : m_LootBoxes)
        for (auto& cell : group)
            due |= cell->Tick(now);
    // Redraw once per due moment; the renewal moves the moments on.
    if (due && !_adsDue) {
        _adsDue = true;
        Refresh();
        _adsDue = false;
    }
}

void ShopDialog::ShowReceipt(const Receipt& receipt, const std::string& kind) {
    if (!receipt) {
        if (!receipt.refusalKey.empty())
            UIFactory::FlightText(Lang::GetString(receipt.refusalKey));
        return;
    }
    Log::Info("ShopDialog: {} bought", kind);
    if (!receipt.rewards.empty())
        GameEnv::ShowShopRewardsDialog(receipt.rewards, "");
}

void ShopDialog::OnPackBuy(const std::string& kind) {
    const Receipt receipt = ShopService::BuyRewardsPack(kind);
    ShowReceipt(receipt, kind);
    Refresh();
}

void ShopDialog::OnResourceBuy(const std::string& kind) {
    const Receipt receipt = ShopService::BuyResource(kind);
    ShowReceipt(receipt, kind);
    Refresh();
}

void ShopDialog::OnAdsBonus(int slotIndex) {
    if (GameEnv::ShopEnv().IsAdsBonusAdViewed(slotIndex))
        return;
    GameEnv::ShowRewardedVideo(
        [slotIndex] {
            const Receipt receipt = ShopService::TakeAdsBonus(slotIndex);
            if (ShopDialog* shop = Instance()) {
                shop->Refresh();
                shop->ShowReceipt(receipt, ShopService::AdsBonusKind(slotIndex));
            } else if (receipt)
                GameEnv::ShowShopRewardsDialog(receipt.rewards, "");
        },
        fmt::format("ShopDialog_AdsBonus_{}", slotIndex + 1));
}

void ShopDialog::OnDailyOfferBuy(int slotNumber) {
    const Receipt receipt = ShopService::BuyDailyOffer(slotNumber);
    ShowReceipt(receipt, fmt::format("sh_daily_offer_{}", slotNumber));
    Refresh();
}

void ShopDialog::OnReroll(int button) {
    const auto type = static_cast<ExtraButtonType>(button);
    if (type == ExtraButtonType::GenerateForAds) {
        GameEnv::ShowRewardedVideo(
            [] {
                ShopService::RerollDailyOffers(ExtraButtonType::GenerateForAds);
                if (ShopDialog* shop = Instance())
                    shop->Refresh();
            },
            std::string(ShopService::RerollPlacement) + "_UpdateList");
        return;
    }
    const Receipt receipt = ShopService::RerollDailyOffers(type);
    if (!receipt && !receipt.refusalKey.empty())
        UIFactory::FlightText(Lang::GetString(receipt.refusalKey));
    Refresh();
}

void ShopDialog::OnLootBoxForPrice(const std::string& kind) {
    const LootBoxOpening opening = ShopService::OpenLootBox(kind, ShopEnv::OpenLootBoxReason::Price);
    Refresh();
    if (!opening.receipt) {
        ShowReceipt(opening.receipt, kind);
        return;
    }
    for (const std::vector<VOCost>& page : opening.popUps) {
        ShopRewardsDialogData data;
        for (const VOCost& reward : page)
            data.Rewards.push_back({reward});
        data.Rarity = opening.glow;
        GameEnv::ShowShopRewardsDialog(std::move(data));
    }
}

void ShopDialog::OnLootBoxForAds(const std::string& kind) {
    if (!ShopService::CanOpenLootBoxForAds(kind)) {
        Dialogs::ShowAlert(Lang::GetString("sh_lb_ads_timeout_alert"), nullptr, "bt_ok");
        return;
    }
    GameEnv::ShowRewardedVideo(
        [kind] {
            const LootBoxOpening opening = ShopService::OpenLootBox(kind, ShopEnv::OpenLootBoxReason::Ads);
            if (ShopDialog* shop = Instance())
                shop->Refresh();
            for (const std::vector<VOCost>& page : opening.popUps) {
                ShopRewardsDialogData data;
                for (const VOCost& reward : page)
                    data.Rewards.push_back({reward});
                data.Rarity = opening.glow;
                GameEnv::ShowShopRewardsDialog(std::move(data));
            }
        },
        "ShopDialog_LootBox_" + kind);
}

} // namespace vm::game
