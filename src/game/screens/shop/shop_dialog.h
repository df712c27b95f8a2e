#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/ui/builder.h"
#include "game/content/text_sprite_manager.h"
#include "game/ui/base_dialog.h"
#include "rules/config/cost.h"
#include "rules/config/enums.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vm {
class Image;
class TextLabel;
class ScrollView;
struct VOShopItem;
struct VOShopLootBox;
struct Receipt;
struct LootBoxOpening;
} // namespace vm

namespace vm::game {

class PointerLongPressHandler;
struct PossibleDropDialogData;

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

private:
    RewardsPackData _data;
    int _packIndex = -1;
    Ref<Node> m_IconPanel, m_RewardPanel2;
    Ref<Image> m_Icon, m_PriceIcon;
    Ref<TextLabel> m_NameText, m_DescText, m_PriceText;
    std::array<Ref<Image>, MaxRewards> m_RewardIcons;
    std::array<Ref<TextLabel>, MaxRewards> m_RewardCounts;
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

/// A reward cell of the shop: the reward's name, icon and count, one button, a mark that stands in for the button once
/// the reward is taken, and a new mark. A gift for an advert and a daily offer differ only in their button, and a
/// taken gift also counts down to the next ones.
class ShopRewardCell : public Component {
public:
    enum class Kind { AdsBonus, DailyOffer };

    explicit ShopRewardCell(Kind kind) : _kind(kind) {}
    ui::Element Build();
    void Assign(const VOCost& reward, bool taken, bool isNew);
    /// The daily offer's price on its button.
    void SetPrice(const VOCost& price);
    /// Under the taken mark; empty hides it.
    void SetCountdown(const std::string& text);

    /// The advert button of a gift, the buy button of an offer.
    Ref<PushButton> m_Button;

private:
    Kind _kind;
    std::string _rewardKind;
    Ref<TextLabel> m_NameText, m_CountText, m_PriceText, m_TimerText;
    Ref<Image> m_Icon, m_PriceIcon;
    Ref<Node> m_TakenMark, m_NewIcon;
};

/// A loot box: its picture and text, the progress to its big reward, and the two ways to open it.
class ShopLootBoxCell : public Component {
public:
    ui::Element Build();
    void Assign(const std::string& kind);
    /// Writes the advert's countdown; tells whether it has run out.
    bool Tick(double now);

    Ref<PushButton> m_OpenForPriceButton, m_OpenForAdsButton, m_InfoButton, m_IconButton;
    std::string Kind;

    /// What an equipment box may give, best first, with the odds of each kind of reward.
    static PossibleDropDialogData PossibleDrops(const VOShopLootBox& box);
    /// "rare item 20%" for each normal reward.
    static std::vector<std::string> ProbabilityEntries(const VOShopLootBox& box, bool isShort);
    /// "rare" for "card_random_rare".
    static std::string GetRarityStrFromCardRandom(std::string_view kind);
    /// "rare item" for "equip_random_rare".
    static std::string ItemWord(const std::string& kind, bool isShort);
    /// The possible drops of an equipment box, or the explanation of a dust box.
    void ShowInfo();
    /// What the box holds: its own words, or for card and dust boxes what each opening gives, with the icons of
    /// the rewards inside the text.
    static TextSpriteData Description(const VOShopLootBox& box);
    /// What every so many openings add.
    static TextSpriteData CoolRewardDescription(const VOShopLootBox& box);
    /// One reward written out with its icon where the text names it; `open` is how many openings earn it.
    static TextSpriteData RewardLabel(VOShopLootBoxType type, const VOCost& reward, std::optional<int> open,
                                      bool isCool);
    /// For card boxes, while the picture or the information button is held.
    static std::string Hint(const VOShopLootBox& box);
    void ShowHint();

protected:
    void OnCreated() override;

private:
    Ref<TextLabel> m_NameText, m_DescText, m_PriceText, m_ProgressbarText, m_CoolRewardDescText, m_TimerText;
    Ref<Image> m_Icon, m_PriceIcon, m_ProgressbarFiller;
    Ref<Node> m_KeyMark;
    Ref<PointerLongPressHandler> m_IconLPH, m_InfoLongPressHandler;
    std::optional<double> _timeoutEnd;
};

/// A resource sold for crystals. A long press on its icon says what it is.
class ShopResourceCell : public Component {
public:
    ui::Element Build();
    void Assign(const VOShopItem* item);

    Ref<PushButton> m_BuyButton;
    std::string Kind;

private:
    Ref<TextLabel> m_NameText, m_CountText, m_PriceText;
    Ref<Image> m_Icon, m_PriceIcon;
    std::string _rewardKind;
};

/// The shop: one scrolling column of sections, from the offers down to the building resources. It shows the shop's
/// state as the shop service gives it and hands every press to the service; the service pays, credits and saves.
class ShopDialog : public BaseDialog {
public:
    static constexpr int AdsBonusCount = 3;
    static constexpr int DailyOfferCount = 6;
    static constexpr int LootBoxCount = 4;
    static constexpr int ResourceCount = 3;

    ui::Element Build();
    static ShopDialog* Open();
    /// The open shop, if any.
    static ShopDialog* Instance();
    /// Opens the shop if it is not open, through the bar's shop button, and scrolls to where that kind is sold.
    /// Nothing while the shop is locked.
    static ShopDialog* ShowShop(const std::string& kind);
    /// Sets the hooks through which other screens open the shop, and the shop's script commands. Called once the
    /// scene is made.
    static void Start();

    /// Shows the shop afresh from its top, as when it opens; a focus still waiting for its frame is dropped.
    void Assign();
    /// Draws what is due and shows every section again where it stands, as after a purchase.
    void Refresh();
    /// The section's node, by its kind; none when the shop has no such section.
    Node* FindSection(std::string_view sectionKind) const;
    /// Glides the list to the section a frame from now, once it is laid out; a new focus ends the one running.
    void FocusOnSection(std::string_view sectionKind);
    /// The glide takes a second.
    static constexpr float FocusSpeed = 1;

    void OnPackBuy(const std::string& kind);
    void OnResourceBuy(const std::string& kind);
    void OnAdsBonus(int slotIndex);
    void OnDailyOfferBuy(int slotNumber);
    void OnReroll(int button);
    void OnLootBoxForPrice(const std::string& kind);
    void OnLootBoxForAds(const std::string& kind);

    Ref<ScrollView> m_ScrollRect;
    Ref<RewardsPacks> m_Offers, m_Chests, m_Subscriptions;
    std::array<Ref<ShopRewardCell>, AdsBonusCount> m_AdsBonuses;
    std::array<Ref<ShopRewardCell>, DailyOfferCount> m_DailyOffers;
    std::array<std::array<Ref<ShopLootBoxCell>, LootBoxCount>, 4> m_LootBoxes;
    std::array<Ref<ShopResourceCell>, ResourceCount> m_Resources;
    Ref<PushButton> m_RerollPriceButton, m_RerollAdsButton, m_RerollVipButton;

protected:
    void OnCreated() override;

private:
    void OnSecondPassed(double now);
    /// After the layout has been measured.
    Task<> FocusNextFrame(std::string sectionKind);
    void ShowReceipt(const Receipt& receipt, const std::string& kind);
    /// The box's sound, then its reward pop-ups one after another.
    static void ShowOpening(const LootBoxOpening& opening);

    Ref<PushButton> _closeButton;
    Ref<TextLabel> m_AdsTimerText, m_DailyTimerText, m_RerollPriceText;
    Ref<Node> m_RerollCaption;
    std::vector<std::pair<std::string, Ref<Node>>> _sections;
    Connection _second;
    std::optional<Task<>> _focus;
    bool _adsDue = false, _dailyDue = false;
    /// The gifts or the day's offers were drawn anew since their section was last drawn for its own sake.
    bool _adsBonusesNew = false, _dailyOffersNew = false;
};

} // namespace vm::game
