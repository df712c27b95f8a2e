#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/ui/builder.h"
#include "rules/config/cost.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vm {
class Image;
class TextLabel;
class ScrollView;
struct VOShopItem;
} // namespace vm

namespace vm::game {

/// A pack on sale, as the carousel shows it: an offer, a chest or a subscription.
struct RewardsPackData {
    /// As the table lists them; one kind may come more than once.
    std::vector<VOCost> RewardSlots;
    /// The kinds of every pack of the same carousel, in its order.
    std::vector<std::string> AllPackKinds;
    /// The price in game currency; none for a pack the shop cannot sell.
    std::optional<VOCost> Price;
    const VOShopItem* Info = nullptr;

    std::string PackKind() const;
    /// One cost a kind, in order of first appearance, with the counts of that kind added up.
    std::vector<VOCost> GetGroupedRewardSlots() const;
    static RewardsPackData From(const VOShopItem& item, std::vector<std::string> allPackKinds);
};

struct RewardsPacksData {
    std::vector<RewardsPackData> Items;
    /// Start on a pack drawn at random rather than the first.
    bool IsRandomStartIndex = false;
};

/// One pack of the carousel: its picture on alternate sides from pack to pack, its rewards in one or two rows, and
/// the buy button with the price.
class RewardsPack : public Component {
public:
    static constexpr int RewardsPerRow = 3;
    static constexpr int MaxRewards = 2 * RewardsPerRow;

    ui::Element Build();
    void Assign(RewardsPackData data);
    const RewardsPackData& Data() const { return _data; }
    int PackIndex() const { return _packIndex; }

    Ref<PushButton> m_BuyButton;
    /// A screen that shows one pack alone may draw its goods larger.
    std::array<Ref<Image>, MaxRewards> m_RewardIcons;
    std::array<Ref<TextLabel>, MaxRewards> m_RewardCounts;

private:
    RewardsPackData _data;
    int _packIndex = -1;
    Ref<Node> m_IconPanel, m_RewardPanel2;
    Ref<Image> m_Icon, m_PriceIcon;
    Ref<TextLabel> m_NameText, m_DescText, m_PriceText;
    std::array<Ref<Node>, MaxRewards> m_Rewards;
};

/// Packs side by side in a strip that moves only by its arrows, one pack centred at a time. The strip holds a view
/// for every pack it is given.
class RewardsPacks : public Component {
public:
    /// The views made up front; a longer list adds more.
    static constexpr int PackCount = 3;
    /// A fifth of a second a slide.
    static constexpr float GlideSpeed = 5;

    ui::Element Build();
    void Assign(RewardsPacksData data);
    /// By one pack either way; never past either end.
    void Navigate(int direction);
    const std::string& CurrentPackKind() const { return m_CurrentPackKind; }
    /// The position of the centred pack, moved by delta and kept within the list.
    int PackIndex(int delta = 0) const;
    /// How tall the centred pack is laid out, for a screen that shows one pack alone and fits the strip to it; the
    /// shop's strips keep the height of their tallest pack, so that the sections under them stay put.
    float CentredPackHeight() const;
    void SetHeight(float height);

    const ScrollView& Strip() const { return *m_ScrollRect; }

    Event<int> OnNavigation;
    /// A pack's own buy button was pressed.
    Event<const RewardsPackData&> OnBuy;
    /// Spare views beyond the list are hidden.
    std::vector<Ref<RewardsPack>> m_Items;
    Ref<PushButton> m_PrevButton, m_NextButton;

protected:
    void OnCreated() override;

private:
    void Attach(RewardsPack& pack);
    void RefreshNavigationButtons();
    void RefreshScrollPosition();
    /// Once the strip has been measured.
    Task<> RefreshScrollPositionNextFrame();
    /// Slides the strip until the pack is centred.
    Task<> GlideTo(Ref<Node> pack);

    Ref<ScrollView> m_ScrollRect;
    Ref<Node> m_ItemsContainer;
    RewardsPacksData _data;
    std::string m_CurrentPackKind;
    std::vector<std::string> m_AllPackKinds;
    std::optional<Task<>> _scroll;
    std::optional<Task<>> _glide;
};

} // namespace vm::game
