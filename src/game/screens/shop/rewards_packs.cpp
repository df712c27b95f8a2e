/*
 * Shows shop packs side by side in a strip and lets two arrows move from one to the next.
 * RewardsPackData carries one pack and the kinds of its whole carousel, RewardsPack draws it, and
 * RewardsPacks owns the views, the current kind and the scrolling. Assign picks the starting pack,
 * fills or adds views and sets the height, then waits a frame before it slides to the pack.
 * Navigate changes the current kind first, since the arrows and the scroll position are both
 * worked out from it. A press on a pack's buy button leaves through OnBuy with that pack's data.
 */
#include "game/screens/shop/rewards_packs.h"

#include "base/log.h"
#include "base/random.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/screens/shop/shop_shared.h"
#include "game/shell/safe_area.h"
#include "game/ui/sound_manager.h"
#include "kit/lang.h"
#include "rules/config/shop_records.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace vm::game {

using namespace ui;
using shop::BoxIcon;
using shop::BoxIconSize;
using shop::PriceRow;
using shop::RewardIconSize;
using shop::SetIcon;

namespace {

// As wide as a loot box, and also the width of the strip, so one pack fills the view.
constexpr float PackWidth = shop::LootBoxWidth;
/// Room for a pack with two rows of rewards; a strip whose packs all have one row is lower.
constexpr float PackHeight = 720;
// Used by Assign when no pack has more than three kinds of reward.
constexpr float OneRowPackHeight = 580;
constexpr const char* ScrollOfferEvent = "Sounds/UI/Click";

// A count of 5 is shown as "x5".
std::string CountText(const VOCost& cost) {
    return fmt::format("x{}", cost.Count());
}

} // namespace

// A pack without a shop item has an empty kind.
std::string RewardsPackData::PackKind() const {
    return Info ? Info->Kind : std::string();
}

// Slots of gold 100, exp 5 and gold 50 come out as gold 150 and exp 5: the first gold slot fixes
// the place and the later one adds to it.
std::vector<VOCost> RewardsPackData::GetGroupedRewardSlots() const {
    std::vector<VOCost> grouped;
    for (const VOCost& slot : RewardSlots) {
        // A linear search on the kind keeps the order of first appearance, which a sorted map
        // would lose.
        const auto same = std::ranges::find(grouped, slot.Kind, &VOCost::Kind);
        if (same == grouped.end())
            grouped.emplace_back(slot.Kind, slot.Count());
        else
            *same = VOCost(slot.Kind, same->Count() + slot.Count());
    }
    return grouped;
}

// Keeps a pointer to the item, so the item has to outlive the data and every copy of it.
RewardsPackData RewardsPackData::From(const VOShopItem& item, std::vector<std::string> allPackKinds) {
    // The values follow the order in which RewardsPackData declares its members; moving a member
    // there means moving its value here.
    return {item.Rewards, std::move(allPackKinds), item.Price, &item};
}

Element RewardsPack::Build() {
    // Binds three neighbouring slots of the icon, count and node arrays: a start of 0 takes slots
    // 0 to 2 and a start of 3 takes 3 to 5.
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
    // The picture panel and the rewards are two children of one row, which lets Assign swap their
    // sides by changing the panel's place among them.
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

// Can be called again on a view in use: each reward cell is shown or hidden afresh, so nothing of
// a longer earlier list stays visible.
void RewardsPack::Assign(RewardsPackData data) {
    _data = std::move(data);
    const std::string kind = _data.PackKind();
    // The position within the carousel decides the side of the picture: 0 and 2 put it first in
    // the row, 1 puts it second.
    _packIndex = IndexOf(_data.AllPackKinds, kind);
    // Neighbouring packs show their picture on alternate sides.
    m_IconPanel->SetSiblingIndex(_packIndex & 1);
    GetNode().SetName(kind);
    m_NameText->SetText(Lang::GetString(kind));
    // The kind doubles as the text key, and a pack without a description gets an empty text.
    m_DescText->SetText(Lang::GetStringOrDefault(kind + "_desc", ""));
    // A kind that has no box picture of its own falls back to the medallion.
    SetIcon(*m_Icon, Catalogue::Exists<Sprite>(BoxIcon(kind)) ? BoxIcon(kind) : std::string(theme::art::Medallion));
    // Cells are filled from the grouped list, so two slots of one kind take up a single cell.
    // Kinds past the sixth have no cell and are not drawn.
    const std::vector<VOCost> grouped = _data.GetGroupedRewardSlots();
    for (std::size_t i = 0; i < m_Rewards.size(); ++i) {
        const bool shown = i < grouped.size();
        m_Rewards[i]->SetActive(shown);
        if (!shown)
            continue;
        SetIcon(*m_RewardIcons[i], VOCost::GetCostPath(grouped[i].Kind));
        m_RewardCounts[i]->SetText(CountText(grouped[i]));
    }
    // The second row appears from the fourth kind on; hiding the whole row lets the first one
    // stand alone in the column.
    m_RewardPanel2->SetActive(grouped.size() > RewardsPerRow);
    // Name, picture and rewards are already drawn at this point; without a price the error is
    // logged and the price part is skipped.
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
    // Sized before the loop because Bind takes references to the elements; growing the vector in
    // between could move them and leave earlier bindings pointing at old storage.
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
    // Covers the views that Build made; those that Assign adds later are attached there.
    for (const Ref<RewardsPack>& pack : m_Items)
        Attach(*pack);
}

// To be called once for each view, as a second call would add a second handler and raise OnBuy
// twice for one press.
void RewardsPacks::Attach(RewardsPack& pack) {
    // Holds the view by Ref and tests it on the press. The data is read at that moment, so the
    // handler stays right after the view has been given another pack.
    pack.m_BuyButton->Clicked.Add(this, [this, view = Ref<RewardsPack>(pack)] {
        if (view)
            OnBuy(view->Data());
    });
}

void RewardsPacks::Assign(RewardsPacksData data) {
    _data = std::move(data);
    const int start = _data.IsRandomStartIndex ? Random::ForViews().Next(SizeOf(_data.Items)) : 0;
    // False for an empty list, as 0 < 0 fails; the current kind and the list of kinds are then
    // cleared, which makes Navigate do nothing.
    const bool any = start < SizeOf(_data.Items);
    m_CurrentPackKind = any ? _data.Items[static_cast<std::size_t>(start)].PackKind() : std::string();
    // Any pack would serve here, since each carries the kinds of the whole carousel.
    m_AllPackKinds = any ? _data.Items[static_cast<std::size_t>(start)].AllPackKinds : std::vector<std::string>{};
    // Every pack that the arrows can reach has a view to be centred.
    while (m_Items.size() < _data.Items.size()) {
        // Views are added and not taken away again: after a list of five, a list of two uses the
        // first two views and hides the other three.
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
    // Counts grouped kinds rather than raw slots, so a pack with four slots of two kinds still
    // fits the low strip. One pack with four kinds raises the strip to 720 for all of them.
    const bool twoRows = std::ranges::any_of(_data.Items, [](const RewardsPackData& pack) {
        return pack.GetGroupedRewardSlots().size() > RewardsPack::RewardsPerRow;
    });
    SetHeight(twoRows ? PackHeight : OneRowPackHeight);
    RefreshNavigationButtons();
    // A scroll still waiting from an earlier Assign is cancelled, so that a single one runs for
    // the new list.
    if (_scroll)
        _scroll->Cancel();
    _scroll.emplace(RefreshScrollPositionNextFrame());
}

// Build gave the outer box and the scroll view the same fixed height, so both are changed
// together, and the layout is then marked to be worked out again.
void RewardsPacks::SetHeight(float height) {
    GetNode().SetHeight(height);
    m_ScrollRect->GetNode().SetHeight(height);
    Layout::MarkDirty(GetNode());
}

// Hidden spare views keep their old data, so the search tests for an active node as well as for
// the kind. If none matches, the carousel's present height is returned.
float RewardsPacks::CentredPackHeight() const {
    for (const Ref<RewardsPack>& pack : m_Items)
        if (pack->GetNode().IsActive() && pack->Data().PackKind() == m_CurrentPackKind)
            return Layout::PreferredSize(pack->GetNode(), Vertical);
    return GetNode().Height();
}

Task<> RewardsPacks::RefreshScrollPositionNextFrame() {
    co_await NextFrame();
    RefreshScrollPosition();
}

// Any movement left in the strip is stopped first, so that it does not work against the slide.
Task<> RewardsPacks::GlideTo(Ref<Node> pack) {
    m_ScrollRect->StopMovement();
    co_await ScrollViewFocusFunctions::FocusOnItemCoroutine(m_ScrollRect, std::move(pack), GlideSpeed, false, true,
                                                            false);
}

int RewardsPacks::PackIndex(int delta) const {
    const int count = SizeOf(m_AllPackKinds);
    // Without this test the clamp would get an upper bound of -1, below its lower bound of 0,
    // which std::clamp does not allow.
    if (count == 0)
        return 0;
    // In a list of three with the current pack at 1, a delta of 1 gives 2; from there another 1
    // gives 3, which is clamped back to 2.
    return std::clamp(IndexOf(m_AllPackKinds, m_CurrentPackKind) + delta, 0, count - 1);
}

// With a single pack or none both arrows are hidden. Otherwise both stay visible and the one that
// would lead past an end is disabled.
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
            // A running slide is cancelled before the next starts, so that quick presses do not
            // leave two of them pulling at the strip.
            if (_glide)
                _glide->Cancel();
            _glide.emplace(GlideTo(Ref<Node>(pack->GetNode())));
            return;
        }
}

void RewardsPacks::Navigate(int direction) {
    if (m_AllPackKinds.empty())
        return;
    // Set before the refreshes below, as both find the pack by this kind.
    m_CurrentPackKind = m_AllPackKinds[static_cast<std::size_t>(PackIndex(direction))];
    RefreshNavigationButtons();
    RefreshScrollPosition();
    SoundManager::PlayOneShot(ScrollOfferEvent);
    // Reports the direction asked for, also when the index was clamped and the same pack stayed in
    // the centre.
    OnNavigation(direction);
}

} // namespace vm::game
