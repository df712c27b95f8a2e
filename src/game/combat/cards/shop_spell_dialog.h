#pragma once

#include "game/combat/cards/items_generation_panel.h"

#include <functional>
#include <vector>

namespace vm {
class TextLabel;
class PushButton;
class Image;
struct ShopSpellItem;
} // namespace vm

namespace vm::game {

class SpellCardBase;

/// One offer of the in-run shop: the card, or the sphere with what it does, its price, and whether it was bought.
/// The whole view is its buy button, which can be pressed only while the offer can be bought.
class ShopBuyItem : public Component {
public:
    ui::Element Build();
    /// Hides it without an offer.
    void Assign(const ShopSpellItem* item);
    void RefreshInteractable(bool canBuy);

    Ref<PushButton> BuyButton;
    Ref<Node> CostPanel, CardUI, SphereUI;
    Ref<TextLabel> CostText, SphereText, TakenLabel;

private:
    Ref<SpellCardBase> _card;
    Ref<Image> _costIcon, _sphereIcon;
};

/// The in-run shop in its two forms: three cards for the deck, or three spheres for the hero. An offer is bought with
/// a press; the shop also gives gold once for an advert, re-rolls its offer, and in the card form takes a card out of
/// the deck through the deck viewer. The run owns the offer, the purchases and the extras used.
class ShopSpellDialog : public OfferDialogBase {
public:
    static constexpr int MaxItems = 3;

    ui::Element Build();
    /// The form, once, right after opening.
    void Init(bool isSphere);
    void Refresh() override;
    /// Whether each offer can be bought now.
    void Sync();

    void OnSelect(int index);
    void OnGetGoldForAds();
    void OnRemoveCard();
    /// The remove-card button asks the opener for the deck viewer.
    std::function<void()> RemoveCardRequested;

    bool IsSphere() const { return _isSphere; }
    /// "ShopSphereDlg" or "ShopSpellDlg".
    std::string Placement() const;

    /// Opening, a press of an extra button (gold for an advert, the removal) and a purchase.
    std::string m_OpenShopEvent = "Sounds/UI/Open", m_ButtonPressEvent = "UI/ButtonPress",
                m_BuyBoostEvent = "Sounds/UI/Coin";

    Ref<TextLabel> m_HeaderLabel, m_GetGoldForAdsCountText;
    Ref<PushButton> m_GetGoldForAdsButton, m_RemoveCardButton, m_ContinueButton;
    Ref<Node> m_RemoveCardButtonPanel;
    std::vector<Ref<ShopBuyItem>> Items;
    Ref<ItemsGenerationPanel> m_ItemsGenerationPanel;

protected:
    void OnCreated() override;

private:
    Ref<Image> _goldIcon;
    Connection _gold;
    bool _isSphere = false;
};

} // namespace vm::game
