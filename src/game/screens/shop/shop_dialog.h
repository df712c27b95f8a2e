#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/ui/builder.h"
#include "game/screens/shop/rewards_packs.h"
#include "game/screens/shop/shop_loot_box_cell.h"
#include "game/screens/shop/shop_resource_cell.h"
#include "game/screens/shop/shop_reward_cell.h"
#include "game/ui/base_dialog.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm {
class TextLabel;
class ScrollView;
struct Receipt;
struct LootBoxOpening;
} // namespace vm

namespace vm::game {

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
