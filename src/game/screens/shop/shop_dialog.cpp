#include "game/screens/shop/shop_dialog.h"

#include "game/screens/region/pick_dialogs.h"

#include "base/collections.h"
#include "base/log.h"
#include "base/random.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/menu/main_menu_panel.h"
#include "game/shell/game_env.h"
#include "game/shell/safe_area.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/pointer_handlers.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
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
constexpr float PackWidth = LootBoxWidth;
/// Room for a pack with two rows of rewards; a strip whose packs all have one row is lower.
constexpr float PackHeight = 720;
constexpr float OneRowPackHeight = 580;
constexpr const char* ScrollOfferEvent = "Sounds/UI/Click";
constexpr const char* OpenChestEvent = "Sounds/Board/ChestOpen";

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

/// A long press on the icon tells what the reward is; the kind is read when the press starts.
Element WithHint(Element icon, std::function<std::string()> kind) {
    return std::move(icon).Hittable().With<PointerLongPressHandler>().Do([kind](PointerLongPressHandler& press) {
        const Ref<Node> target(press.GetNode());
        press.OnLongPressStarted().Add(&press, [kind, target](PointerLongPressHandler&) {
            if (HintPanel* hint = HintPanel::Instance(); hint && target)
                hint->Show({}, Lang::GetString(kind()), HintYAnchor::Bottom, 0, HintTarget{target, 0.57f});
        });
        press.OnLongPressEnded().Add(&press, [](PointerLongPressHandler&) {
            if (HintPanel* hint = HintPanel::Instance())
                hint->Hide();
        });
    });
}

constexpr std::string_view ItemMark = "__ITEM__";
constexpr const char* HeroCardIcon = "Icons/Rares/hero_card_random";
constexpr const char* DustIcon = "Icons/Rares/mdust";

/// The small card of a rarity that stands for a random card of it inside a text.
std::string CardBitIcon(const std::string& cardRandomKind) {
    return "Icons/SpellCards/card_bit_" + ShopLootBoxCell::GetRarityStrFromCardRandom(cardRandomKind);
}

std::string BoxIcon(const std::string& kind) {
    return fmt::format("Icons/Shop/shop.spriteatlas[{}]", kind);
}

} // namespace

// A pack.

std::string RewardsPackData::PackKind() const {
    return Info ? Info->Kind : std::string();
}

std::vector<VOCost> RewardsPackData::GetGroupedRewardSlots() const {
    std::vector<VOCost> grouped;
    for (const VOCost& slot : RewardSlots) {
        const auto same = std::ranges::find(grouped, slot.Kind, &VOCost::Kind);
        if (same == grouped.end())
            grouped.emplace_back(slot.Kind, slot.Count());
        else
            *same = VOCost(slot.Kind, same->Count() + slot.Count());
    }
    return grouped;
}

RewardsPackData RewardsPackData::From(const VOShopItem& item, std::vector<std::string> allPackKinds) {
    return {item.Rewards, std::move(allPackKinds), item.Price, &item};
}

Element RewardsPack::Build() {
    const auto rewardRow = [this](std::size_t first) {
        Elements rewards;
        for (std::size_t i = first; i < first + RewardsPerRow; ++i)
            rewards.push_back(Column({Icon(RewardIconSize * 0.8f).Bind(m_RewardIcons[i]),
                                      Literal("", theme::Small).Bind(m_RewardCounts[i]).NoWrap()})
                                  .Gap(2)
                                  .AlignMiddle()
                                  .Bind(m_Rewards[i]));
        return Row(std::move(rewards)).Gap(theme::Gap).AlignMiddle();
    };
    return Panel(theme::GoldCard,
                 {Literal("", theme::Heading).Bind(m_NameText).Name("Name"),
                  Row({Box({Icon(BoxIconSize).Bind(m_Icon).Name("Picture")})
                           .Size(BoxIconSize, BoxIconSize)
                           .Bind(m_IconPanel),
                       Column({rewardRow(0), rewardRow(RewardsPerRow).Bind(m_RewardPanel2)})
                           .Gap(theme::GapSmall)
                           .AlignMiddle()
                           .Name("Rewards")})
                      .Gap(theme::GapLarge)
                      .AlignMiddle(),
                  Literal("", theme::Caption).Bind(m_DescText).Name("Desc").FillWidth(),
                  ButtonWith({PriceRow(m_PriceIcon, m_PriceText)}, theme::Premium).Name("Buy").Bind(m_BuyButton)})
        .Gap(theme::GapSmall)
        .AlignMiddle()
        .Width(PackWidth);
}

void RewardsPack::Assign(RewardsPackData data) {
    _data = std::move(data);
    const std::string kind = _data.PackKind();
    _packIndex = IndexOf(_data.AllPackKinds, kind);
    // Neighbouring packs show their picture on alternate sides.
    m_IconPanel->SetSiblingIndex(_packIndex & 1);
    GetNode().SetName(kind);
    m_NameText->SetText(Lang::GetString(kind));
    m_DescText->SetText(Lang::GetStringOrDefault(kind + "_desc", ""));
    SetIcon(*m_Icon, Catalogue::Exists<Sprite>(BoxIcon(kind)) ? BoxIcon(kind) : std::string(theme::art::Medallion));
    const std::vector<VOCost> grouped = _data.GetGroupedRewardSlots();
    for (std::size_t i = 0; i < m_Rewards.size(); ++i) {
        const bool shown = i < grouped.size();
        m_Rewards[i]->SetActive(shown);
        if (!shown)
            continue;
        SetIcon(*m_RewardIcons[i], VOCost::GetCostPath(grouped[i].Kind));
        m_RewardCounts[i]->SetText(CountText(grouped[i]));
    }
    m_RewardPanel2->SetActive(grouped.size() > RewardsPerRow);
    if (!_data.Price) {
        Log::Error("unexpected Price: '{}' for kind: '{}', this={}", "none", kind, GetNode().FullName());
        return;
    }
    m_BuyButton->GetNode().SetActive(true);
    SetIcon(*m_PriceIcon, VOCost::GetCostPath(_data.Price->Kind, true));
    m_PriceText->SetText(std::to_string(_data.Price->Count()));
}

// The carousel.

Element RewardsPacks::Build() {
    Elements packs;
    m_Items.resize(PackCount);
    for (std::size_t i = 0; i < PackCount; ++i)
        packs.push_back(View<RewardsPack>().Bind(m_Items[i]));
    return Box({ScrollSideways(Row(std::move(packs)).Gap(theme::Gap).AlignMiddle().Bind(m_ItemsContainer))
                    .Bind(m_ScrollRect)
                    .Name("Strip")
                    .Size(PackWidth, PackHeight),
                IconButton(theme::art::ArrowLeft, theme::IconMedium)
                    .Name("PrevPack")
                    .Bind(m_PrevButton)
                    .At(anchor::Left, -theme::GapSmall, 0),
                IconButton(theme::art::ArrowRight, theme::IconMedium)
                    .Name("NextPack")
                    .Bind(m_NextButton)
                    .At(anchor::Right, theme::GapSmall, 0)})
        .Size(PackWidth, PackHeight)
        .Name("RewardsPacks");
}

void RewardsPacks::OnCreated() {
    m_PrevButton->Clicked.Add(this, [this] { Navigate(-1); });
    m_NextButton->Clicked.Add(this, [this] { Navigate(1); });
    // The strip moves only by its arrows.
    m_ScrollRect->Draggable = false;
    for (const Ref<RewardsPack>& pack : m_Items)
        Attach(*pack);
}

void RewardsPacks::Attach(RewardsPack& pack) {
    pack.m_BuyButton->Clicked.Add(this, [this, view = Ref<RewardsPack>(pack)] {
        if (view)
            OnBuy(view->Data());
    });
}

void RewardsPacks::Assign(RewardsPacksData data) {
    _data = std::move(data);
    const int start = _data.IsRandomStartIndex ? Random::ForViews().Next(SizeOf(_data.Items)) : 0;
    const bool any = start < SizeOf(_data.Items);
    m_CurrentPackKind = any ? _data.Items[static_cast<std::size_t>(start)].PackKind() : std::string();
    m_AllPackKinds = any ? _data.Items[static_cast<std::size_t>(start)].AllPackKinds : std::vector<std::string>{};
    // Every pack that the arrows can reach has a view to be centred.
    while (m_Items.size() < _data.Items.size()) {
        RewardsPack& pack = View<RewardsPack>().Instantiate(*m_ItemsContainer);
        Attach(pack);
        m_Items.emplace_back(pack);
    }
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        const bool shown = i < _data.Items.size();
        m_Items[i]->GetNode().SetActive(shown);
        if (shown)
            m_Items[i]->Assign(_data.Items[i]);
    }
    const bool twoRows = std::ranges::any_of(_data.Items, [](const RewardsPackData& pack) {
        return pack.GetGroupedRewardSlots().size() > RewardsPack::RewardsPerRow;
    });
    const float height = twoRows ? PackHeight : OneRowPackHeight;
    GetNode().SetHeight(height);
    m_ScrollRect->GetNode().SetHeight(height);
    Layout::MarkDirty(GetNode());
    RefreshNavigationButtons();
    if (_scroll)
        _scroll->Cancel();
    _scroll.emplace(RefreshScrollPositionNextFrame());
}

Task<> RewardsPacks::RefreshScrollPositionNextFrame() {
    co_await NextFrame();
    RefreshScrollPosition();
}

Task<> RewardsPacks::GlideTo(Ref<Node> pack) {
    m_ScrollRect->StopMovement();
    co_await ScrollViewFocusFunctions::FocusOnItemCoroutine(m_ScrollRect, std::move(pack), GlideSpeed, false, true,
                                                            false);
}

int RewardsPacks::PackIndex(int delta) const {
    const int count = SizeOf(m_AllPackKinds);
    if (count == 0)
        return 0;
    return std::clamp(IndexOf(m_AllPackKinds, m_CurrentPackKind) + delta, 0, count - 1);
}

void RewardsPacks::RefreshNavigationButtons() {
    const int count = SizeOf(m_AllPackKinds);
    m_PrevButton->GetNode().SetActive(count > 1);
    m_NextButton->GetNode().SetActive(count > 1);
    m_PrevButton->SetInteractable(PackIndex() > 0);
    m_NextButton->SetInteractable(PackIndex() < count - 1);
}

void RewardsPacks::RefreshScrollPosition() {
    for (const Ref<RewardsPack>& pack : m_Items)
        if (pack->GetNode().IsActive() && pack->Data().PackKind() == m_CurrentPackKind) {
            if (_glide)
                _glide->Cancel();
            _glide.emplace(GlideTo(Ref<Node>(pack->GetNode())));
            return;
        }
}

void RewardsPacks::Navigate(int direction) {
    if (m_AllPackKinds.empty())
        return;
    m_CurrentPackKind = m_AllPackKinds[static_cast<std::size_t>(PackIndex(direction))];
    RefreshNavigationButtons();
    RefreshScrollPosition();
    SoundManager::PlayOneShot(ScrollOfferEvent);
    OnNavigation(direction);
}

// A gift for an advert or a daily offer.

Element ShopRewardCell::Build() {
    const bool isGift = _kind == Kind::AdsBonus;
    Element button =
        isGift ? Element(Button("bt_watch_ad", theme::Secondary).Name("WatchAd").Bind(m_Button))
               : Element(ButtonWith({PriceRow(m_PriceIcon, m_PriceText)}, theme::Primary).Name("Buy").Bind(m_Button));
    return Box({Panel(theme::Card,
                      {Literal("", theme::Small).Bind(m_NameText).Name("Name").Height(76).FillWidth(),
                       Box({WithHint(Icon(RewardIconSize).Bind(m_Icon), [this] { return _rewardKind; }),
                            Literal("", theme::Number).Bind(m_CountText).Name("Count").At(anchor::BottomRight, -4, -4)})
                           .Size(RewardIconSize + 20, RewardIconSize + 10),
                       Box({std::move(button).Width(240),
                            Column({Label(isGift ? "lb_taken" : "lb_purchased", theme::Strong),
                                    Literal("", theme::Small).Bind(m_TimerText).Name("Countdown").NoWrap().Hidden()})
                                .Gap(2)
                                .AlignMiddle()
                                .Name(isGift ? "Taken" : "Purchased")
                                .Bind(m_TakenMark)
                                .Hidden()})
                           .Size(250, theme::ButtonSize.y)
                           .Name("Action")})
                    .Gap(theme::GapSmall)
                    .AlignMiddle()
                    .Stretch(),
                NewMark(m_NewIcon)})
        .Size(CellWidth, 420);
}

void ShopRewardCell::Assign(const VOCost& reward, bool taken, bool isNew) {
    _rewardKind = reward.Kind;
    m_NameText->SetText(Lang::GetString(reward.Kind));
    SetIcon(*m_Icon, VOCost::GetCostPath(reward.Kind));
    m_CountText->SetText(std::to_string(reward.Count()));
    m_Button->GetNode().SetActive(!taken);
    m_Button->SetInteractable(!taken);
    m_TakenMark->SetActive(taken);
    m_NewIcon->SetActive(isNew && !taken);
}

void ShopRewardCell::SetPrice(const VOCost& price) {
    if (!m_PriceIcon || !m_PriceText)
        return;
    SetIcon(*m_PriceIcon, VOCost::GetCostPath(price.Kind, true));
    m_PriceText->SetText(std::to_string(price.Count()));
}

void ShopRewardCell::SetCountdown(const std::string& text) {
    m_TimerText->GetNode().SetActive(!text.empty());
    m_TimerText->SetText(text);
}

// A loot box.

Element ShopLootBoxCell::Build() {
    return Panel(theme::Card,
                 {Row({Tappable(Icon(BoxIconSize).Bind(m_Icon))
                           .Bind(m_IconButton)
                           .Name("Picture")
                           .With<PointerLongPressHandler>()
                           .Do([this](PointerLongPressHandler& press) {
                               m_IconLPH = Ref<PointerLongPressHandler>(press);
                           }),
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
                           .Name("About"),
                       IconButton(theme::art::Info, theme::IconSmall)
                           .Name("InfoButton")
                           .Bind(m_InfoButton)
                           .With<PointerLongPressHandler>()
                           .Do([this](PointerLongPressHandler& press) {
                               m_InfoLongPressHandler = Ref<PointerLongPressHandler>(press);
                           })})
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
    TextSpriteManager::AddSpritesToText(*m_DescText, Description(*box));
    SetIcon(*m_Icon, Catalogue::Exists<Sprite>(BoxIcon(kind))
                         ? BoxIcon(kind)
                         : VOCost::GetCostPath(box->OpenPrice1 ? box->OpenPrice1->Kind : kind));
    m_OpenForAdsButton->GetNode().Parent()->SetActive(box->OpenAdsEnabled);
    const bool hasHint =
        box->LootBoxType == VOShopLootBoxType::SpellCard || box->LootBoxType == VOShopLootBoxType::HeroCard;
    m_IconLPH->SetEnabled(hasHint);
    m_InfoLongPressHandler->SetEnabled(hasHint);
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
    TextSpriteManager::AddSpritesToText(*m_CoolRewardDescText, CoolRewardDescription(*box));
    _timeoutEnd = item.OpenForAdsTimeoutEndTime;
    m_TimerText->GetNode().SetActive(_timeoutEnd.has_value());
    m_OpenForAdsButton->GetNode().SetActive(!_timeoutEnd);
    Tick(ShopService::CurTime());
}

void ShopLootBoxCell::OnCreated() {
    // The picture tells as much as the information button.
    m_InfoButton->Clicked.Add(this, [this] { ShowInfo(); });
    m_IconButton->Clicked.Add(this, [this] { ShowInfo(); });
    // Card boxes tell their odds, or what their cards are, while the picture or the information button is held.
    for (PointerLongPressHandler* press : {m_IconLPH.Get(), m_InfoLongPressHandler.Get()}) {
        press->OnLongPressStarted().Add(this, [this](PointerLongPressHandler&) { ShowHint(); });
        press->OnLongPressEnded().Add(this, [](PointerLongPressHandler&) {
            if (HintPanel* hint = HintPanel::Instance())
                hint->Hide();
        });
    }
}

void ShopLootBoxCell::ShowHint() {
    const VOShopLootBox* box = Conf::ShopLootBoxes.Find(Kind);
    HintPanel* hint = HintPanel::Instance();
    if (!box || !hint)
        return;
    hint->Show({}, Hint(*box), HintYAnchor::Bottom, 0, HintTarget{Ref<Node>(m_InfoButton->GetNode()), 0.57f});
}

std::string ShopLootBoxCell::GetRarityStrFromCardRandom(std::string_view kind) {
    constexpr std::string_view prefix = "card_random_";
    return std::string(kind.starts_with(prefix) ? kind.substr(prefix.size()) : kind);
}

TextSpriteData ShopLootBoxCell::Description(const VOShopLootBox& box) {
    switch (box.LootBoxType) {
    case VOShopLootBoxType::Default:
        return {.String = Lang::GetString(box.Kind + "_desc")};
    case VOShopLootBoxType::SpellCard: {
        TextSpriteData data{
            .String =
                Lang::GetPatternString("lb_card_lootbox_total", "__VALUE__", std::to_string(box.LimitDrop)) + "\n"};
        data.String += box.IsBigView ? Lang::GetString("lb_card_lootbox_guaranteed_contain") + "\n"
                                     : Lang::GetString("lb_card_lootbox_guaranteed");
        // Each kind of card the box is sure to hold: its card of that rarity, then how many.
        for (const VOCost& reward : box.NormalReward) {
            if (!data.String.empty() && data.String.back() != '\n')
                data.String += ' ';
            data.Sprites[static_cast<int>(data.String.size())] = CardBitIcon(reward.Kind);
            data.String += std::to_string(reward.Count());
        }
        return data;
    }
    case VOShopLootBoxType::HeroCard: {
        std::string text = Lang::GetString("lb_hero_card_lootbox_reward");
        std::size_t at = text.find(ItemMark);
        if (at == std::string::npos) {
            Quorvane::ReportError("[LootBox]", fmt::format("RefreshDesc: bad ind: '{}', apply stub ...", -1));
            text = ".Contains __ITEM__ hero card.";
            at = text.find(ItemMark);
        }
        const int count = box.NormalReward.empty() ? 0 : box.NormalReward.front().Count();
        text.replace(at, ItemMark.size(), " " + std::to_string(count));
        // The counted word comes after the icon's place, which it cannot move.
        return {.String = Lang::ResolvePlurals(text), .Sprites = {{static_cast<int>(at), HeroCardIcon}}};
    }
    case VOShopLootBoxType::MagicDust:
        if (box.NormalReward.empty())
            return {};
        return RewardLabel(box.LootBoxType, box.NormalReward.front(), std::nullopt, false);
    default:
        throw std::runtime_error(fmt::format("unexpected type: '{}'", EnumName(box.LootBoxType)));
    }
}

TextSpriteData ShopLootBoxCell::CoolRewardDescription(const VOShopLootBox& box) {
    if (!box.CoolReward)
        return {};
    const std::string open = std::to_string(box.CoolRewardOpenCount);
    switch (box.LootBoxType) {
    case VOShopLootBoxType::Default:
        return {.String =
                    Lang::getReplaceString("sh_lb_cool_reward_desc",
                                           {{"__ITEM__", ItemWord(box.CoolReward->Kind, false)}, {"__OPEN__", open}})};
    case VOShopLootBoxType::SpellCard:
    case VOShopLootBoxType::MagicDust:
    case VOShopLootBoxType::HeroCard:
        return RewardLabel(box.LootBoxType, *box.CoolReward, box.CoolRewardOpenCount, true);
    default:
        throw std::runtime_error(fmt::format("unexpected lbType: '{}'", EnumName(box.LootBoxType)));
    }
}

TextSpriteData ShopLootBoxCell::RewardLabel(VOShopLootBoxType type, const VOCost& reward, std::optional<int> open,
                                            bool isCool) {
    std::string key, icon, rarityWord;
    switch (type) {
    case VOShopLootBoxType::HeroCard:
        key = "lb_card_lootbox_bonus";
        icon = HeroCardIcon;
        break;
    case VOShopLootBoxType::MagicDust:
        key = std::string("lb_mdust_lootbox_reward_") + (isCool ? "cool" : "simple");
        icon = DustIcon;
        break;
    case VOShopLootBoxType::SpellCard:
        rarityWord = ShopLootBoxCell::GetRarityStrFromCardRandom(reward.Kind);
        key = "lb_card_lootbox_bonus";
        icon = CardBitIcon(reward.Kind);
        break;
    default:
        throw std::runtime_error(fmt::format("Unexpected lbType: '{}'", EnumName(type)));
    }
    const std::string openText = open ? std::to_string(*open) : std::string();
    std::string text = Lang::getReplaceString(key, "__OPEN__", openText);
    const std::string count = std::to_string(reward.Count());
    const std::size_t at = text.find(ItemMark);
    if (at == std::string::npos) {
        Quorvane::ReportError("LootBox", "bad item key index");
        return {.String = fmt::format("{} ({}), {}", count, rarityWord, openText) + text, .Sprites = {{0, icon}}};
    }
    // Cards show their picture before the number, dust after it.
    const std::string replacement = type == VOShopLootBoxType::MagicDust ? count + " " : " " + count;
    text.replace(at, ItemMark.size(), replacement);
    const std::size_t iconAt = type == VOShopLootBoxType::MagicDust ? at + replacement.size() : at;
    return {.String = std::move(text), .Sprites = {{static_cast<int>(iconAt), icon}}};
}

std::string ShopLootBoxCell::Hint(const VOShopLootBox& box) {
    if (box.LootBoxType == VOShopLootBoxType::HeroCard)
        return Lang::GetString(box.Kind + "_hint");
    if (box.LootBoxType != VOShopLootBoxType::SpellCard) {
        Log::Error("unexpected LootBoxType: '{}'", EnumName(box.LootBoxType));
        return "?err?";
    }
    std::string text;
    for (const std::string& entry : ProbabilityEntries(box, false))
        text += (text.empty() ? "" : "\n") + entry;
    return text;
}

std::string ShopLootBoxCell::ItemWord(const std::string& kind, bool isShort) {
    if (!kind.starts_with(VOCost::EquipRandom) && !kind.starts_with(VOCost::CardRandom)) {
        Log::Warning("unexpected itemKind: '{}'", kind);
        return "?" + kind + "?";
    }
    const std::size_t first = kind.find('_');
    const std::size_t last = kind.rfind('_');
    const std::string key =
        fmt::format("sh_lb_{}_{}{}", kind.substr(0, first), kind.substr(last + 1), isShort ? "_short" : "");
    return ToLower(Lang::GetString(key));
}

std::vector<std::string> ShopLootBoxCell::ProbabilityEntries(const VOShopLootBox& box, bool isShort) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < box.NormalReward.size(); ++i) {
        const int scaled = i < box.RewardProbabilityScaled.size() ? box.RewardProbabilityScaled[i] : 0;
        const int percent =
            (scaled + VOShopLootBox::RewardProbabilityScale - 1) / VOShopLootBox::RewardProbabilityScale;
        entries.push_back(fmt::format("{} {}%", ItemWord(box.NormalReward[i].Kind, isShort), percent));
    }
    return entries;
}

PossibleDropDialogData ShopLootBoxCell::PossibleDrops(const VOShopLootBox& box) {
    std::vector<TRarity> rarities;
    std::string type;
    for (const VOCost& reward : box.NormalReward)
        rarities.push_back(Conf::GetEquipmentRandomRarityType(reward.Kind, type));
    if (box.CoolReward)
        rarities.push_back(Conf::GetEquipmentRandomRarityType(box.CoolReward->Kind, type));
    PossibleDropDialogData data{.Kind = box.Kind};
    if (!rarities.empty()) {
        const auto [low, high] = std::ranges::minmax(rarities, {}, [](TRarity r) { return static_cast<int>(r); });
        // The best items first, and each rarity by equipment type.
        const std::vector<TRarity>& all = EnumValues<TRarity>();
        for (auto rarity = all.rbegin(); rarity != all.rend(); ++rarity) {
            if (static_cast<int>(*rarity) < static_cast<int>(low) || static_cast<int>(*rarity) > static_cast<int>(high))
                continue;
            for (const EquipmentType equipmentType : EnumValues<EquipmentType>())
                for (const std::string& kind : Conf::GetEquipmentList(equipmentType, *rarity))
                    data.Items.emplace_back(kind, 1);
        }
    }
    std::string text = Lang::GetString("lb_probability_colon") + "\n";
    const std::vector<std::string> entries = ProbabilityEntries(box, true);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && (i + 1) % 3 == 0)
            text += "\n";
        text += entries[i] + "       ";
    }
    data.ProbabilitiesStr = Trim(ToLower(text));
    return data;
}

void ShopLootBoxCell::ShowInfo() {
    const VOShopLootBox* box = Conf::ShopLootBoxes.Find(Kind);
    if (!box)
        return;
    if (box->Group == ShopEnv::AmmunitionLootBoxesGroupKind) {
        PossibleDropDialog::Show(PossibleDrops(*box));
    } else if (box->Group == ShopEnv::MagicDustLootBoxesGroupKind) {
        Dialogs::ShowAlert(
            Lang::GetPatternString(Kind + "_desc", "__COUNT__", std::to_string(box->CoolRewardOpenCount)), nullptr,
            "bt_ok");
    }
}

bool ShopLootBoxCell::Tick(double now) {
    if (!_timeoutEnd || !GetNode().IsActiveInHierarchy())
        return false;
    const double left = *_timeoutEnd - now;
    m_TimerText->SetText(LangHelper::getTimeDesc(static_cast<int>(std::max(left, 0.0)), true));
    if (left > 0)
        return false;
    Log::Info("fire time event because remainingTime: {}, kind: '{}', this={}", left, Kind, GetNode().FullName());
    return true;
}

// A resource.

Element ShopResourceCell::Build() {
    return Panel(theme::Card,
                 {Literal("", theme::Small).Bind(m_NameText).Name("Name").Height(76).FillWidth(),
                  Box({WithHint(Icon(RewardIconSize).Bind(m_Icon), [this] { return _rewardKind; }),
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
    _rewardKind = reward.Kind;
    m_NameText->SetText(Lang::GetString(item->Kind));
    SetIcon(*m_Icon, VOCost::GetCostPath(reward.Kind));
    m_CountText->SetText(fmt::format("x {}", reward.Count()));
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
    const auto packs = [](Ref<RewardsPacks>& carousel) { return Elements{View<RewardsPacks>().Bind(carousel)}; };
    Elements ads;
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
                              Button("bt_reroll_ad", theme::Secondary).Name("RerollForAds").Bind(m_RerollAdsButton),
                              Button("bt_reroll_vip", theme::Quiet).Name("RerollForVip").Bind(m_RerollVipButton)})
                             .Gap(theme::Gap)
                             .AlignMiddle()})
                     .Gap(theme::GapSmall)
                     .AlignMiddle()
                     .Name("ItemsGenerationPanel")}));
    for (std::size_t group = 0; group < ShopService::LootBoxSections.size(); ++group)
        sections.push_back(section(ShopService::LootBoxSections[group].second.data(), boxes(group)));
    sections.push_back(section(ShopService::ChestSectionKind, packs(m_Chests)));
    sections.push_back(section(ShopService::SubscriptionsSectionKind, packs(m_Subscriptions)));
    sections.push_back(section(ShopService::BuildingResourcesSectionKind, {Row(std::move(resources)).Gap(theme::Gap)}));

    return Page("section_shop", {.close = &_closeButton},
                {Scroll(Column(std::move(sections)).Gap(theme::GapLarge).AlignMiddle().FillWidth())
                     .Bind(m_ScrollRect)
                     .Name("ShopScroll")
                     .FillWidth()
                     .FillHeight()},
                MainMenuPanel::PageRoom)
        .Name("ShopDialog");
}

ShopDialog* ShopDialog::Instance() {
    return Dialogs::FindDialog<ShopDialog>();
}

ShopDialog* ShopDialog::Open() {
    // Asked for again while it is open, as by its own button on the bar: it starts again from its top.
    if (ShopDialog* open = Instance()) {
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

ShopDialog* ShopDialog::ShowShop(const std::string& kind) {
    ShopDialog* shop = Instance();
    if (!shop && MainMenuPanel::CheckShopAvailable()) {
        if (MainMenuPanel* menu = MainMenuPanel::Instance())
            menu->OnShopClicked();
        else
            Open();
        shop = Instance();
    }
    if (!shop)
        return nullptr;
    shop->FocusOnSection(ShopService::SectionFor(kind));
    return shop;
}

Task<> ShopDialog::FocusNextFrame(std::string sectionKind) {
    co_await NextFrame();
    // The section is looked up once its content has been laid out, then the list glides to it.
    Node* target = FindSection(sectionKind);
    if (!target || !m_ScrollRect)
        co_return;
    co_await ScrollViewFocusFunctions::FocusOnItemCoroutine(m_ScrollRect, Ref<Node>(*target), FocusSpeed, false, false,
                                                            false);
}

void ShopDialog::OnCreated() {
    _closeButton->Clicked.Add(this, [this] { MainMenuPanel::CloseScreen(*this); });
    for (const Ref<RewardsPacks>* carousel : {&m_Offers, &m_Chests, &m_Subscriptions})
        (*carousel)->OnBuy.Add(this, [this](const RewardsPackData& pack) { OnPackBuy(pack.PackKind()); });
    for (std::size_t i = 0; i < AdsBonusCount; ++i)
        m_AdsBonuses[i]->m_Button->Clicked.Add(this, [this, i] { OnAdsBonus(static_cast<int>(i)); });
    for (std::size_t i = 0; i < DailyOfferCount; ++i)
        m_DailyOffers[i]->m_Button->Clicked.Add(this, [this, i] { OnDailyOfferBuy(static_cast<int>(i) + 1); });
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
    if (_focus)
        _focus->Cancel();
    _focus.emplace(FocusNextFrame(std::string(sectionKind)));
}

void ShopDialog::Assign() {
    if (_focus) {
        _focus->Cancel();
        _focus.reset();
    }
    // A new mark stays until its own section is drawn again, which opening the shop does for all.
    _adsBonusesNew = _dailyOffersNew = false;
    Refresh();
    m_ScrollRect->StopMovement();
    m_ScrollRect->SetVerticalPosition(1);
}

void ShopDialog::Refresh() {
    try {
        const ShopRenewal renewal = ShopService::Renew();
        _adsBonusesNew |= renewal.adsBonuses;
        _dailyOffersNew |= renewal.dailyOffers;
        ShopEnv& shop = GameEnv::ShopEnv();
        const auto fill = [](RewardsPacks& carousel, const ShopService::Items& items, bool isRandomStartIndex) {
            RewardsPacksData data{.IsRandomStartIndex = isRandomStartIndex};
            std::vector<std::string> kinds;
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
        show(ShopService::OfferSectionKind, fill(*m_Offers, ShopService::Offers(), true));
        show(ShopService::ChestSectionKind, fill(*m_Chests, ShopService::Chests(), true));
        show(ShopService::SubscriptionsSectionKind, fill(*m_Subscriptions, ShopService::Subscriptions(), false));

        const std::vector<VOCost> bonuses = shop.AdsBonusesRewards();
        for (std::size_t i = 0; i < AdsBonusCount; ++i) {
            m_AdsBonuses[i]->GetNode().SetActive(i < bonuses.size());
            if (i < bonuses.size())
                m_AdsBonuses[i]->Assign(bonuses[i], shop.IsAdsBonusAdViewed(static_cast<int>(i)), _adsBonusesNew);
        }
        show(ShopService::AdsBonusesSectionKind, !bonuses.empty());

        const auto& offers = shop.DailyOffers();
        for (std::size_t i = 0; i < DailyOfferCount; ++i) {
            const bool shown = offers && i < offers->Slots.size();
            m_DailyOffers[i]->GetNode().SetActive(shown);
            if (shown) {
                const ShopDailyOfferData& slot = offers->Slots[i];
                m_DailyOffers[i]->Assign(slot.Reward, slot.IsPurchased, _dailyOffersNew);
                if (!slot.IsPurchased)
                    m_DailyOffers[i]->SetPrice(ShopEnv::GetDailyOfferPrice(slot));
            }
        }
        show(ShopService::DailyOffersSectionKind, offers.has_value());
        m_RerollPriceText->SetText(std::to_string(References::SHOP_DAILY_OFFERS_GENERATION_PRICE.Count()));
        m_RerollPriceButton->GetNode().SetActive(ShopService::CanRerollDailyOffers(ExtraButtonType::GenerateForPrice));
        m_RerollAdsButton->GetNode().SetActive(ShopService::CanRerollDailyOffers(ExtraButtonType::GenerateForAds));
        m_RerollVipButton->GetNode().SetActive(ShopService::CanRerollDailyOffers(ExtraButtonType::GenerateForVip));
        m_RerollCaption->SetActive(m_RerollPriceButton->GetNode().IsActive() ||
                                   m_RerollAdsButton->GetNode().IsActive() || m_RerollVipButton->GetNode().IsActive());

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
    const std::string adsCountdown =
        adsLeft ? Lang::GetPatternString("new_rewards_timer", "__TIME__",
                                         Utils::GetTimeLeftFormat1String(std::max(*adsLeft, 0.0)))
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
    m_DailyTimerText->SetText(Lang::GetPatternString("new_rewards_timer", "__TIME__",
                                                     Utils::GetTimeLeftFormat1String(std::max(dailyLeft, 0.0))));
    if (dailyLeft <= 0 && GameEnv::ShopEnv().DailyOffers().has_value()) {
        Log::Info("fire time event because remainingTime: {}, this={}", dailyLeft, "DailyOffers");
        due = true;
    }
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
    if (receipt)
        SoundManager::PlayGeneral(GeneralSound::ChooseAmmunition);
    ShowReceipt(receipt, kind);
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
    if (slotIndex < 0 || slotIndex >= SizeOf(rewards) || shop.IsAdsBonusAdViewed(slotIndex))
        return;
    GameEnv::ShowRewardedVideo(
        [slotIndex, watched = rewards[static_cast<std::size_t>(slotIndex)]] {
            const Receipt receipt = ShopService::TakeAdsBonus(slotIndex, watched);
            if (ShopDialog* shop = Instance()) {
                // Only a gift taken from the set it was watched in uses up its slot; a set drawn while the advert
                // played keeps its new marks, as nothing of it has been taken.
                if (receipt && GameEnv::ShopEnv().IsAdsBonusAdViewed(slotIndex))
                    shop->_adsBonusesNew = false;
                shop->Refresh();
                shop->ShowReceipt(receipt, ShopService::AdsBonusKind(slotIndex));
            } else if (receipt)
                GameEnv::ShowShopRewardsDialog(receipt.rewards, "");
        },
        fmt::format("ShopDialog_AdsBonus_{}", slotIndex + 1));
}

void ShopDialog::OnDailyOfferBuy(int slotNumber) {
    const Receipt receipt = ShopService::BuyDailyOffer(slotNumber);
    if (receipt)
        _dailyOffersNew = false;
    ShowReceipt(receipt, fmt::format("sh_daily_offer_{}", slotNumber));
    Refresh();
}

void ShopDialog::OnReroll(int button) {
    const auto type = static_cast<ExtraButtonType>(button);
    if (type == ExtraButtonType::GenerateForAds) {
        GameEnv::ShowRewardedVideo(
            [] {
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
    ShowOpening(opening);
}

void ShopDialog::ShowOpening(const LootBoxOpening& opening) {
    if (!opening.receipt)
        return;
    SoundManager::PlayOneShot(OpenChestEvent);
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
            ShowOpening(opening);
        },
        "ShopDialog_LootBox_" + kind);
}

} // namespace vm::game
