/*
 * Builds and fills one loot box cell of the shop and makes the texts that go with it: description,
 * bonus line, odds and possible drops. The node tree is built once with empty widgets, then Assign
 * fills it for a kind and can be called again to show another box or fresh state. Press handlers
 * look the box up by the stored kind at the moment of the press, so they follow the latest Assign.
 * The text makers are driven by the box's type and give a string together with icons keyed by
 * their offset in it. Tick counts down the wait for the next opening by ad and tells its caller
 * when that wait is over.
 */
#include "game/screens/shop/shop_loot_box_cell.h"

#include "base/collections.h"
#include "base/log.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "game/screens/region/pick_dialogs.h"
#include "game/screens/shop/shop_shared.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/widgets/pointer_handlers.h"
#include "game/ui/widgets/service_buttons.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/shop_records.h"
#include "rules/model/shop/shop_service.h"
#include "rules/util/lang_helper.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;
using shop::BoxIcon;
using shop::BoxIconSize;
using shop::LootBoxWidth;
using shop::PriceRow;
using shop::SetIcon;

namespace {

// Placeholder in the language strings for a reward's amount. Its offset also fixes where the
// reward's icon goes, so it has to be found before it is replaced.
constexpr std::string_view ItemMark = "__ITEM__";
constexpr const char* HeroCardIcon = "Icons/Rares/hero_card_random";
constexpr const char* DustIcon = "Icons/Rares/mdust";

/// The small card of a rarity that stands for a random card of it inside a text.
std::string CardBitIcon(const std::string& cardRandomKind) {
    // A kind of "card_random_epic" gives "Icons/SpellCards/card_bit_epic".
    return "Icons/SpellCards/card_bit_" + ShopLootBoxCell::GetRarityStrFromCardRandom(cardRandomKind);
}

} // namespace

// Lays out the cell with blank texts and binds the widgets that Assign fills later. The ad button
// and its timer share one box of fixed size, so swapping one for the other does not shift the
// price button.
Element ShopLootBoxCell::Build() {
    return Panel(theme::Card,
                 {Row({Tappable(Icon(BoxIconSize).Bind(m_Icon))
                           .Bind(m_IconButton)
                           .Name("Picture")
                           .With<PointerLongPressHandler>()
                           .Do([this](PointerLongPressHandler& press) {
                               // Kept so that OnCreated can subscribe to the handler and Assign
                               // can switch it on or off for each box.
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
                  Row({Box({ButtonWith({AdsButton::Title("bt_watch_ad")}, theme::Secondary)
                                .Name("OpenForAds")
                                .Bind(m_OpenForAdsButton)
                                .Width(300),
                            Literal("", theme::Strong).Bind(m_TimerText).Name("AdsTimer").NoWrap().Hidden()})
                           .Size(320, theme::ButtonSize.y)
                           .Name("Ads"),
                       ButtonWith({PriceRow(m_PriceIcon, m_PriceText),
                                   // A key the player holds opens it: a tick, where a padlock read as shut.
                                   Icon(theme::art::Check, 36).Name("KeyMark").Bind(m_KeyMark).Hidden()},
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

// Shows the box of this kind, joining its fixed config with the player's state from the shop
// service. Every widget is set or hidden again on each call, since the cell may have shown another
// box before.
void ShopLootBoxCell::Assign(const std::string& kind) {
    const VOShopLootBox* box = Conf::ShopLootBoxes.Find(kind);
    GetNode().SetActive(box != nullptr);
    // An unknown kind hides the cell and leaves Kind and the timer end as they were. Tick stays
    // quiet meanwhile, because it skips an inactive node.
    if (!box)
        return;
    Kind = kind;
    GetNode().SetName(kind);
    const std::vector<LootBoxOffer> offers = ShopService::LootBoxes(box->Group);
    const auto offer = std::ranges::find(offers, kind, [](const LootBoxOffer& o) { return o.item.Kind; });
    // When the service lists no offer for this kind, the cell still shows, using an item that
    // carries just the kind.
    const ShopLootBoxData item = offer != offers.end() ? offer->item : ShopLootBoxData{kind};
    m_NameText->SetText(Lang::GetString(kind));
    TextSpriteManager::AddSpritesToText(*m_DescText, Description(*box));
    // A box without a picture of its own borrows the icon of what its first price is paid in, or
    // of its own kind when it has no such price.
    SetIcon(*m_Icon, Catalogue::Exists<Sprite>(BoxIcon(kind))
                         ? BoxIcon(kind)
                         : VOCost::GetCostPath(box->OpenPrice1 ? box->OpenPrice1->Kind : kind));
    // Acts on the parent box, so a box that cannot be opened by ad hides the timer along with the
    // button.
    m_OpenForAdsButton->GetNode().Parent()->SetActive(box->OpenAdsEnabled);
    // These are the two types for which Hint has a text. For the others a long press must stay
    // off, or the panel would show the error string.
    const bool hasHint =
        box->LootBoxType == VOShopLootBoxType::SpellCard || box->LootBoxType == VOShopLootBoxType::HeroCard;
    m_IconLPH->SetEnabled(hasHint);
    m_InfoLongPressHandler->SetEnabled(hasHint);
    const LootBoxPrice price = ShopService::GetLootBoxOpenPrice(*box);
    m_OpenForPriceButton->GetNode().SetActive(!price.price.Kind.empty());
    if (!price.price.Kind.empty()) {
        // With a held amount the label shows how many the player has, otherwise what the opening
        // costs.
        m_PriceText->SetText(std::to_string(price.held ? *price.held : price.price.Count()));
        // Keys in hand are counted, not priced.
        if (price.held) {
            // This branch bypasses MarkPrice, so it sets the text colour and frame itself; a
            // reused cell would otherwise keep the look of the price shown before.
            m_PriceText->SetColor(theme::ButtonText.color);
            if (auto* frame = m_OpenForPriceButton->GetNode().Get<Image>())
                frame->SetSpriteByKey(theme::Primary.sprite);
        } else {
            styles::MarkPrice(m_OpenForPriceButton->GetNode(), *m_PriceText, price.price, theme::Primary);
        }
        SetIcon(*m_PriceIcon, VOCost::GetCostPath(price.price.Kind, true));
        m_KeyMark->SetActive(price.price.Kind.starts_with("key_"));
    }
    // At least 1, because it divides the counter below. A counter of 3 with a bonus every 10
    // openings reads "3/10" and fills the bar to 0.3; a config value of 0 counts as 1.
    const int need = std::max(box->CoolRewardOpenCount, 1);
    m_ProgressbarText->SetText(fmt::format("{}/{}", item.OpenCounter, need));
    m_ProgressbarFiller->SetFillAmount(static_cast<float>(item.OpenCounter) / static_cast<float>(need));
    m_CoolRewardDescText->GetNode().SetActive(box->CoolReward.has_value());
    TextSpriteManager::AddSpritesToText(*m_CoolRewardDescText, CoolRewardDescription(*box));
    _timeoutEnd = item.OpenForAdsTimeoutEndTime;
    // The timer and the ad button are never shown together: an end time shows the timer, its
    // absence the button.
    m_TimerText->GetNode().SetActive(_timeoutEnd.has_value());
    m_OpenForAdsButton->GetNode().SetActive(!_timeoutEnd);
    // Writes the remaining time at once instead of leaving the former text until the next tick.
    // The result is not needed here.
    Tick(ShopService::CurTime());
}

// Subscribes once for the life of the cell. The handlers capture no kind, so Assign has nothing to
// reconnect.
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

// The hint is placed by the information button even when the picture is the one held down.
void ShopLootBoxCell::ShowHint() {
    const VOShopLootBox* box = Conf::ShopLootBoxes.Find(Kind);
    HintPanel* hint = HintPanel::Instance();
    if (!box || !hint)
        return;
    hint->Show({}, Hint(*box), HintYAnchor::Bottom, 0, HintTarget{Ref<Node>(m_InfoButton->GetNode()), 0.57f});
}

// Strips the prefix: "card_random_epic" gives "epic". A kind without it comes back unchanged.
std::string ShopLootBoxCell::GetRarityStrFromCardRandom(std::string_view kind) {
    constexpr std::string_view prefix = "card_random_";
    return std::string(kind.starts_with(prefix) ? kind.substr(prefix.size()) : kind);
}

// The text under the box's name. The keys of Sprites are offsets into String, so text may only be
// appended once an icon is placed, never put in before it.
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
            // Separates a count from what precedes it, but adds no space at the start of a line.
            if (!data.String.empty() && data.String.back() != '\n')
                data.String += ' ';
            // The offset is taken before the count is appended, which puts the card in front of
            // its number. After "A\n", counts 3 and 2 give "A\n3 2" with icons at 2 and 4.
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
            // The substitute holds the marker too, so the search after it succeeds and the replace
            // below has a valid position. Here the marker is found at offset 10.
            text = ".Contains __ITEM__ hero card.";
            at = text.find(ItemMark);
        }
        const int count = box.NormalReward.empty() ? 0 : box.NormalReward.front().Count();
        // The leading space keeps the number apart from the icon, which sits at the marker's old
        // offset.
        text.replace(at, ItemMark.size(), " " + std::to_string(count));
        // The counted word comes after the icon's place, which it cannot move.
        return {.String = Lang::ResolvePlurals(text), .Sprites = {{static_cast<int>(at), HeroCardIcon}}};
    }
    case VOShopLootBoxType::MagicDust:
        // front() needs an element, so a box with no normal reward has an empty description.
        if (box.NormalReward.empty())
            return {};
        // No opening count and not the bonus, which selects the "simple" wording.
        return RewardLabel(box.LootBoxType, box.NormalReward.front(), std::nullopt, false);
    default:
        throw std::runtime_error(fmt::format("unexpected type: '{}'", EnumName(box.LootBoxType)));
    }
}

// The line about the bonus reward that comes after a set number of openings. It is empty for a box
// without one, whose label Assign hides. Default boxes name the item in words; the other types
// show an icon through RewardLabel.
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

// Builds a one-reward line with its icon, for a normal or a bonus reward. The type picks the
// language key and the icon; isCool matters for dust alone, and a missing open count leaves its
// placeholder empty.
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
    // Filled in before the item marker is searched for, because this replacement can change the
    // length of the text and would shift an offset already taken.
    std::string text = Lang::getReplaceString(key, "__OPEN__", openText);
    const std::string count = std::to_string(reward.Count());
    const std::size_t at = text.find(ItemMark);
    if (at == std::string::npos) {
        Quorvane::ReportError("LootBox", "bad item key index");
        // Without a marker the amount is put in front of the text and the icon at offset 0, so the
        // reward can still be read. The rarity word is filled for spell cards only.
        return {.String = fmt::format("{} ({}), {}", count, rarityWord, openText) + text, .Sprites = {{0, icon}}};
    }
    // Cards show their picture before the number, dust after it.
    const std::string replacement = type == VOShopLootBoxType::MagicDust ? count + " " : " " + count;
    text.replace(at, ItemMark.size(), replacement);
    // With "Get __ITEM__ now" and a count of 5 the marker is at 4. Cards give "Get  5 now" with
    // the icon at 4, before the number; dust gives "Get 5  now" with the icon at 6, after it.
    const std::size_t iconAt = type == VOShopLootBoxType::MagicDust ? at + replacement.size() : at;
    return {.String = std::move(text), .Sprites = {{static_cast<int>(iconAt), icon}}};
}

// The long-press text: a written one for hero cards, the odds one per line for spell cards. Any
// other type is logged and gives an error string, so callers should reach this only for those two,
// as Assign arranges.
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

// The lower-case word for a random equipment or card kind, ready to stand inside a sentence. Other
// kinds are logged and come back between question marks.
std::string ShopLootBoxCell::ItemWord(const std::string& kind, bool isShort) {
    if (!kind.starts_with(VOCost::EquipRandom) && !kind.starts_with(VOCost::CardRandom)) {
        Log::Warning("unexpected itemKind: '{}'", kind);
        return "?" + kind + "?";
    }
    const std::size_t first = kind.find('_');
    const std::size_t last = kind.rfind('_');
    // Joins the first and last parts of the kind and drops what lies between: "card_random_epic"
    // gives "sh_lb_card_epic", or "sh_lb_card_epic_short" in the short form.
    const std::string key =
        fmt::format("sh_lb_{}_{}{}", kind.substr(0, first), kind.substr(last + 1), isShort ? "_short" : "");
    return ToLower(Lang::GetString(key));
}

// One "word percent" entry for each normal reward, in config order. Chances are matched to rewards
// by index, and a reward without one shows 0%.
std::vector<std::string> ShopLootBoxCell::ProbabilityEntries(const VOShopLootBox& box, bool isShort) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < box.NormalReward.size(); ++i) {
        const int scaled = i < box.RewardProbabilityScaled.size() ? box.RewardProbabilityScaled[i] : 0;
        // Integer division rounded up, so a small chance above zero never reads 0%. Were the scale
        // 100, 2050 would give (2050 + 99) / 100 = 21. The shown percentages can therefore add up
        // to more than 100.
        const int percent =
            (scaled + VOShopLootBox::RewardProbabilityScale - 1) / VOShopLootBox::RewardProbabilityScale;
        entries.push_back(fmt::format("{} {}%", ItemWord(box.NormalReward[i].Kind, isShort), percent));
    }
    return entries;
}

// Data for the dialog of what a box may drop: the equipment of the rarities it covers, then its
// odds as one text.
PossibleDropDialogData ShopLootBoxCell::PossibleDrops(const VOShopLootBox& box) {
    std::vector<TRarity> rarities;
    std::string type;
    for (const VOCost& reward : box.NormalReward)
        rarities.push_back(Conf::GetEquipmentRandomRarityType(reward.Kind, type));
    if (box.CoolReward)
        rarities.push_back(Conf::GetEquipmentRandomRarityType(box.CoolReward->Kind, type));
    PossibleDropDialogData data{.Kind = box.Kind};
    // minmax needs a non-empty range; a box without rewards gets no items.
    if (!rarities.empty()) {
        // Only the lowest and highest rarity count, the bonus included. Everything between them is
        // listed as well, so rewards of rarities 1 and 3 also bring in the items of rarity 2.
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
    // Trims the spacing left after the last entry, and puts the heading in lower case along with
    // the odds.
    data.ProbabilitiesStr = Trim(ToLower(text));
    return data;
}

// Answers a tap on the picture or the information button. The box's group decides, not its type:
// one group opens the list of drops, another an alert with the bonus count, and for the rest a tap
// does nothing.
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

// Updates the countdown and returns true once the wait is over. The end time is not cleared here,
// so it returns true on every later call as well, until Assign brings new state. A box with no
// wait, or one that is not visible, returns false.
bool ShopLootBoxCell::Tick(double now) {
    if (!_timeoutEnd || !GetNode().IsActiveInHierarchy())
        return false;
    const double left = *_timeoutEnd - now;
    // Clamped so that a late tick shows zero, not a negative time. Fractions are cut off: with 0.4
    // seconds left the text is already at zero while the result is still false.
    m_TimerText->SetText(LangHelper::getTimeDesc(static_cast<int>(std::max(left, 0.0)), true));
    if (left > 0)
        return false;
    Log::Info("fire time event because remainingTime: {}, kind: '{}', this={}", left, Kind, GetNode().FullName());
    return true;
}

} // namespace vm::game
