/*
 * Shows the run's shop offers as rows and turns presses into inputs for the run, keeping no record
 * of purchases itself. Build lays out a fixed set of rows, OnCreated wires their buttons by
 * position, and Init has to set the form before Refresh, which reads it. Refresh takes the current
 * offer, fills or hides the rows, sets up the extras and ends in Sync; a change of gold runs Sync
 * alone, as only the right to buy can differ then. Purchases and advert gold go through Give, a
 * re-roll through Answer, and the removal of a card through the opener's callback.
 */
#include "game/combat/cards/shop_spell_dialog.h"

#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/shell/game_env.h"
#include "game/ui/sound_manager.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/service_buttons.h"
#include "kit/lang.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/bonuses.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"

namespace vm::game {

using namespace ui;

namespace {

/// An offer is a row across the dialog: the card, or the sphere, and beside it what it does, in words that read.
constexpr Vec2 ItemSize{theme::DialogWidth - theme::DialogPanel.padding.left - theme::DialogPanel.padding.right,
                        SpellCardBase::Size.y + theme::Card.padding.bottom + theme::Card.padding.top};

} // namespace

// One offer.

Element ShopBuyItem::Build() {
    // The card and sphere boxes both start hidden, and Assign shows the one that the offer holds.
    // The sphere's box is as wide as a card, so the text column starts at the same place in either
    // form. A card's face is hittable by itself; PassThrough leaves the press to the button around
    // the row.
    return Tappable(RowPanel(theme::Card,
                             {Box({View<SpellCardBase>().Bind(_card).PassThrough()})
                                  .Size(SpellCardBase::Size)
                                  .Name("Card")
                                  .Bind(CardUI)
                                  .Hidden(),
                              Box({Icon(160).Bind(_sphereIcon)})
                                  .Size(SpellCardBase::Size.x, 160)
                                  .Name("Sphere")
                                  .Bind(SphereUI)
                                  .Hidden(),
                              Column({Literal("", theme::Caption).Name("OfferText").Bind(SphereText).FillWidth(),
                                      RowPanel(theme::Pill,
                                               {Icon(theme::IconSmall).Bind(_costIcon),
                                                Literal("", theme::Number).Name("Cost").Bind(CostText).NoWrap()})
                                          .Gap(4)
                                          .AlignMiddle()
                                          .HugWidth()
                                          .Name("CostPanel")
                                          .Bind(CostPanel),
                                      Label("lb_taken", theme::Strong).Name("Taken").Bind(TakenLabel).Hidden()})
                                  .Gap(theme::GapSmall)
                                  .AlignMiddle()
                                  .FillWidth()})
                        .Gap(theme::Gap)
                        .AlignMiddle())
        .Size(ItemSize)
        .Bind(BuyButton);
}

// The pointer is used only during this call and not kept, so the caller may pass an element of a
// temporary list. Whether the row can be pressed is not set here: RefreshInteractable has to
// follow.
void ShopBuyItem::Assign(const ShopSpellItem* item) {
    GetNode().SetActive(item != nullptr);
    if (!item)
        return;
    // A card takes precedence: the sphere's box shows only for an offer that has a sphere and no
    // card.
    CardUI->SetActive(item->SpellData.has_value());
    SphereUI->SetActive(!item->SpellData && item->SphereData);
    if (item->SpellData) {
        // The face shows the card; its text stands beside it, where it reads whole.
        _card->ShowText(false);
        // Turning the text off before this call lets the face fit its name once, in the layout
        // without text; the other order would fit it a second time. The hint stays enabled, at its
        // fixed place rather than one worked out from the card's position.
        _card->Assign(*item->SpellData, true, false);
        const SpellCardData& card = *item->SpellData;
        // The hint's text needs the caster as well as the card's row; without a caster the column
        // beside the face stays empty.
        SphereText->SetText(card.Caster && card.SpellData ? SpellCardData::CreateHint(*card.Caster, *card.SpellData)
                                                          : std::string());
    } else if (item->SphereData) {
        LoadSprite(*_sphereIcon, "Icons/Spheres/" + item->SphereData->Kind + ".png");
        SphereText->SetText(LangHelper::GetEffect(item->SphereData->Effect));
    }
    // A sphere's effect is written in the larger bold type, whose plus keeps its upright even on the smallest phone,
    // where "+9%" read as "-9%"; a card's text reads in the plain one.
    SphereText->SetStyle(item->SpellData ? theme::Caption : theme::Outlined);
    LoadSprite(*_costIcon, VOCost::GetCostPath(item->Cost.Kind, true));
    CostText->SetText(std::to_string(item->Cost.Count()));
    // The label and the price exclude each other: a bought offer shows that it is taken in place
    // of its cost.
    TakenLabel->GetNode().SetActive(item->IsPurchased);
    CostPanel->SetActive(!item->IsPurchased);
}

// Dims only the price, so the card and its text stay fully readable when the offer can't be
// bought. On a bought offer the price panel is hidden and the dimming doesn't show.
void ShopBuyItem::RefreshInteractable(bool canBuy) {
    BuyButton->SetInteractable(canBuy);
    CostPanel->GetOrAdd<CanvasGroup>().Alpha = canBuy ? 1.0f : 0.5f;
}

// The shop.

Element ShopSpellDialog::Build() {
    // A row's position in Items is also the index of its offer in the run, for filling, checking
    // and buying alike, so the two orders must stay the same. Only the names count from one: index
    // 0 is "Offer 1".
    Elements items;
    for (int i = 0; i < MaxItems; ++i)
        items.push_back(View<ShopBuyItem>().Name(fmt::format("Offer {}", i + 1)).Bind(Items));
    return DialogFrame(
               "shop_spell", {.close = &CloseBt, .title = &m_HeaderLabel},
               {Column(std::move(items)).Gap(theme::GapSmall).AlignMiddle(),
                Row({ButtonWith(AdsButton::Faces(
                                    "bt_watch_ad",
                                    {Icon(VOCost::GetCostPath(VOCost::Gold, true), theme::IconSmall).Bind(_goldIcon),
                                     Literal("", theme::ButtonText).Bind(m_GetGoldForAdsCountText).NoWrap()}),
                                theme::Secondary)
                         .Name("AdvertGold")
                         .Bind(m_GetGoldForAdsButton),
                     Row({Button("bt_remove_card", theme::Quiet).Name("RemoveCard").Bind(m_RemoveCardButton)})
                         .Bind(m_RemoveCardButtonPanel)})
                    .Gap(theme::Gap)
                    .AlignMiddle(),
                View<ItemsGenerationPanel>().Bind(m_ItemsGenerationPanel),
                // What the player holds of what the offers and the re-roll cost, beside the way out: the top bar's
                // counters lie under the ribbon on a short phone.
                Row({ResourceView::Template(VOCost::Gold).Name("ShopGold"), Spacer(),
                     Button("bt_continue", theme::Primary).Name("CloseOffer").Bind(m_ContinueButton).Width(360),
                     Spacer(), ResourceView::Template(VOCost::Crystal).Name("ShopCrystals")})
                    .AlignMiddle()
                    .FillWidth()})
        .Name("ShopSpellDialog");
}

void ShopSpellDialog::OnCreated() {
    // The handler captures the position and not the offer, so it stays right when a re-roll puts
    // another offer in the row.
    for (std::size_t i = 0; i < Items.size(); ++i)
        Items[i]->BuyButton->Clicked.Add(this, [this, i] { OnSelect(static_cast<int>(i)); });
    AdsButton::Attach(*m_GetGoldForAdsButton);
    m_GetGoldForAdsButton->Clicked.Add(this, [this] { OnGetGoldForAds(); });
    m_RemoveCardButton->Clicked.Add(this, [this] { OnRemoveCard(); });
    m_ContinueButton->Clicked.Add(this, [this] { Close(); });
    CloseBt->Clicked.Add(this, [this] { Close(); });
    // Gold can change outside a purchase here, so the rows listen to the balance itself; other
    // currencies are ignored.
    _gold = GameRules::UserEnv().CostChanged.Subscribe([this](const std::string& kind, int, int) {
        if (kind == VOCost::Gold)
            Sync();
    });
    OpenSound = m_OpenShopEvent;
}

std::string ShopSpellDialog::Placement() const {
    return std::string("Shop") + (_isSphere ? "Sphere" : "Spell") + "Dlg";
}

void ShopSpellDialog::Init(bool isSphere) {
    _isSphere = isSphere;
}

void ShopSpellDialog::Refresh() {
    if (!Run)
        return;
    // This list lives until the end of the call, which is long enough for the pointers handed to
    // the rows below. With two offers and three rows, the last row gets a null pointer and hides.
    const std::vector<ShopSpellItem> offer = Run->ShopItems();
    m_HeaderLabel->SetText(
        Lang::GetString(_isSphere ? (offer.empty() ? "shop_sphere_empty" : "shop_sphere") : "shop_spell"));
    // From the last to the first, as the offer views were laid out.
    for (std::size_t i = Items.size(); i-- > 0;)
        Items[i]->Assign(i < offer.size() ? &offer[i] : nullptr);
    ItemsGenerationPanelData data = ItemsGenerationPanelData::Of(*Run, Placement());
    // The panel re-rolls through the dialog's Answer, looked up at the press, so the opener may
    // set it after this refresh. With none set, an empty verdict comes back.
    data.Generate = [this](Payment payment) { return Answer ? Answer(input::Reroll{payment}) : Verdict{}; };
    m_ItemsGenerationPanel->Assign(std::move(data));
    m_GetGoldForAdsCountText->SetText(fmt::format("+{}", Run->AdvertGold().Count()));
    m_GetGoldForAdsButton->SetInteractable(static_cast<bool>(Run->Check(input::TakeAdvertGold{})));
    m_RemoveCardButtonPanel->SetActive(!_isSphere);
    m_RemoveCardButton->SetInteractable(Run->IsRemoveCardOffered());
    Sync();
}

// Asks the run about each offer by index and changes nothing but the rows' buttons and prices. The
// loop stops at the shorter of the two lists, since rows past the offer are hidden.
void ShopSpellDialog::Sync() {
    if (!Run)
        return;
    const std::size_t count = Run->ShopItems().size();
    for (std::size_t i = 0; i < Items.size() && i < count; ++i)
        Items[i]->RefreshInteractable(static_cast<bool>(Run->Check(input::Choose{static_cast<int>(i)})));
}

void ShopSpellDialog::OnSelect(int index) {
    // A purchase may close the shop: its sound is taken first.
    const std::string sound = m_BuyBoostEvent;
    if (Give(input::Choose{index}))
        SoundManager::PlayOneShot(sound);
}

void ShopSpellDialog::OnGetGoldForAds() {
    if (IsLocked())
        return;
    SoundManager::PlayOneShot(m_ButtonPressEvent);
    // The callback may run after the dialog is gone, so it holds a Ref and tests it first. The
    // gold comes from the run's acceptance of the input, and the statistic is sent only when Give
    // succeeds.
    GameEnv::ShowRewardedVideo(
        [dialog = Ref<ShopSpellDialog>(this)] {
            if (dialog && dialog->Give(input::TakeAdvertGold{}))
                GameRules::SendFactToStat(dialog->Placement(), "GetGold", "btAdsRV", false);
        },
        Placement() + "_GetGoldForAds");
}

void ShopSpellDialog::OnRemoveCard() {
    if (IsLocked())
        return;
    SoundManager::PlayOneShot(m_ButtonPressEvent);
    // The dialog takes no card out itself; without a callback the press only makes its sound.
    if (RemoveCardRequested)
        RemoveCardRequested();
}

} // namespace vm::game
