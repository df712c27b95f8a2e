#include "game/screens/castle/offer_dialog.h"

#include "base/collections.h"
#include "base/log.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/shop_records.h"
#include "rules/model/shop/shop_service.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr float RaysSize = 900;
/// The width of the shop's pack strip, drawn smaller here to leave the dialog its rim. The box is as tall as the pack
/// in sight, so that a pack of one row of goods does not float in empty rays.
constexpr float CarouselWidth = 960;
constexpr float CarouselScale = 0.88f;
/// Above and below the pack, where the rays show.
constexpr float PackRim = theme::GapSmall;
constexpr float PinSize = 30;
/// The offer shows one pack at a time: its goods are drawn large, their counts as numbers, not as a shop's list.
constexpr float GoodsIconSize = 172;

} // namespace

Element OfferDialog::Build() {
    Elements pins;
    for (std::size_t i = 0; i < MaxOffers; ++i)
        pins.push_back(
            Box({Picture(theme::art::Dot).Tint(theme::Lilac.WithAlpha(0.45f)).Stretch(),
                 Picture(theme::art::Dot).Tint(theme::Gold).Stretch().Name("Active").Bind(m_ActivePins[i]).Hidden()})
                .Size(PinSize)
                .Name(fmt::format("Pin{}", i + 1))
                .Bind(m_Pins[i]));
    // The rays turn behind the packs, two of them against each other's grain.
    Element rays = Box({Icon(theme::art::Rays, RaysSize).Tint(theme::Gold.WithAlpha(0.35f)).Bind(m_BgEffect1),
                        Icon(theme::art::Rays, RaysSize * 0.8f).Tint(theme::Amber.WithAlpha(0.3f)).Bind(m_BgEffect2)})
                       .Size(0, 0)
                       .At(anchor::Center)
                       .PassThrough()
                       .Name("Rays");
    Element packs = Box({std::move(rays), View<RewardsPacks>().Bind(m_Packs).Name("OfferPacks")})
                        .Size(CarouselWidth * CarouselScale, 0)
                        .Name("PacksBox")
                        .Bind(m_PacksBox);
    return DialogFrame(
               "", {.close = &CloseBt, .title = &m_PackLabel},
               {RowPanel(theme::Pill, {Literal("", theme::Strong).Bind(m_ProfitLabel).Name("ProfitLabel").NoWrap()})
                    .Bind(m_ProfitPanel)
                    .HugWidth()
                    .Name("Profit"),
                std::move(packs), Row(std::move(pins)).Gap(theme::GapSmall).AlignMiddle().Name("Pins"),
                ButtonWith({Row({Icon(theme::IconSmall).Bind(m_PriceIcon),
                                 Literal("", theme::ButtonText).Bind(m_PriceText).Name("PriceText").NoWrap()})
                                .Gap(6)
                                .AlignMiddle()},
                           theme::Premium)
                    .Name("OfferBuyButton")
                    .Bind(m_BuyButton)})
        .Name("OfferDialog");
}

Prefab& OfferDialog::Template() {
    // As wide as the pack strip and its arrows.
    static Prefab prefab("OfferDialog", [](Node& node) { View<OfferDialog>().blueprint.BuildInto(node); });
    return prefab;
}

RewardsPacksData OfferDialog::GetRandomOfferData(int count) {
    const ShopService::Items items = ShopService::RandomOffers(count);
    std::vector<std::string> kinds;
    kinds.reserve(items.size());
    for (const VOShopItem* item : items)
        kinds.push_back(item->Kind);
    RewardsPacksData data;
    for (const VOShopItem* item : items)
        data.Items.push_back(RewardsPackData::From(*item, kinds));
    return data;
}

void OfferDialog::OnCreated() {
    BaseDialog::OnCreated();
    sequence = Tweens::NewSequence();
    sequence.Insert(0, Tweens::Spin(m_BgEffect1.Get(), Vec3(0, 0, 360), FullCircleDuration))
        .Insert(0, Tweens::Spin(m_BgEffect2.Get(), Vec3(0, 0, -360), FullCircleDuration))
        .SetLoops(Tween::Forever)
        .SetAutoKill(false)
        .SetOwner(this);
    m_BuyButton->Clicked.Add(this, [this] { OnBuyButtonPressed(); });
    m_Packs->GetNode().SetLocalScale(Vec3(CarouselScale));
    // The strip moves by its arrows and dots only: no scroll thumb.
    if (ScrollView* strip = m_Packs->GetNode().GetInChildren<ScrollView>(); strip && strip->Thumb) {
        strip->Thumb->Destroy();
        strip->Thumb = {};
    }
}

void OfferDialog::OnEnabled() {
    BaseDialog::OnEnabled();
    if (m_Packs)
        _navigation = m_Packs->OnNavigation.Subscribe([this](int direction) { PacksOnNavigation(direction); });
    sequence.Play();
}

void OfferDialog::OnDisabled() {
    _navigation.Disconnect();
    sequence.Rewind();
    BaseDialog::OnDisabled();
}

void OfferDialog::Assign(RewardsPacksData offers) {
    _offers = std::move(offers);
    itemsCount = std::min(SizeOf(_offers.Items), MaxOffers);
    _offers.Items.resize(static_cast<std::size_t>(itemsCount));
    currentPosition = 0;
    m_Packs->Assign(_offers);
    // The dialog has one buy button and one title for all its packs.
    for (const Ref<RewardsPack>& pack : m_Packs->m_Items) {
        pack->m_BuyButton->GetNode().SetActive(false);
        if (Node* name = pack->GetNode().Find("Name"))
            name->SetActive(false);
        for (std::size_t i = 0; i < pack->m_RewardIcons.size(); ++i) {
            pack->m_RewardIcons[i]->GetNode().SetSize(Vec2(GoodsIconSize));
            pack->m_RewardCounts[i]->SetStyle(theme::Number);
        }
    }
    UpdateData();
}

void OfferDialog::UpdateData() {
    if (currentPosition < 0 || currentPosition >= itemsCount) {
        Log::Error("OfferDialog: no offer at {} of {}", currentPosition, itemsCount);
        return;
    }
    currentData = _offers.Items[static_cast<std::size_t>(currentPosition)];
    m_PackLabel->SetText(Lang::GetString(currentData.PackKind()));
    const std::string profit = currentData.Info ? currentData.Info->Profit : std::string();
    m_ProfitPanel->SetActive(!profit.empty());
    m_ProfitLabel->SetText(Lang::getReplaceString("msg_profit", "__VALUE__", profit));
    AssignPrice(currentData);
    _resize.Kill();
    SetPacksHeight(m_Packs->CentredPackHeight());
    for (std::size_t i = 0; i < m_Pins.size(); ++i) {
        const int index = static_cast<int>(i);
        m_Pins[i]->SetActive(index < itemsCount);
        m_ActivePins[i]->SetActive(index == currentPosition);
    }
}

void OfferDialog::AssignPrice(const RewardsPackData& pack) {
    if (!pack.Price) {
        Log::Error("unexpected Price: '{}' for kind: '{}', this={}", "none", pack.PackKind(), GetNode().FullName());
        return;
    }
    m_BuyButton->GetNode().SetActive(true);
    m_PriceText->SetText(std::to_string(pack.Price->Count()));
    styles::LoadIcon(*m_PriceIcon, VOCost::GetCostPath(pack.Price->Kind, true));
}

void OfferDialog::SetPacksHeight(float height) {
    m_Packs->SetHeight(height);
    m_PacksBox->SetHeight(height * CarouselScale + 2 * PackRim);
    Layout::MarkDirty(*m_PacksBox);
}

void OfferDialog::PacksOnNavigation(int direction) {
    const float before = m_Packs->GetNode().Height();
    currentPosition = std::clamp(currentPosition + direction, 0, std::max(itemsCount - 1, 0));
    UpdateData();
    // The box grows or shrinks to the next pack while the strip slides to it, rather than jump.
    const float after = m_Packs->GetNode().Height();
    SetPacksHeight(before);
    _resize = Tweens::Value(this, before, after, 1 / RewardsPacks::GlideSpeed,
                            [this](float height) { SetPacksHeight(height); });
}

void OfferDialog::OnBuyButtonPressed() {
    if (currentData.Info)
        OnBuyButtonPressedEvent(currentData);
}

} // namespace vm::game
