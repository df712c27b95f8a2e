/*
 * Lets the player choose cards to upgrade for gold, with an advert for more gold and the removal
 * of a card as extras. The choice object holds the cards and the current selection, while the
 * combat environment holds what was already upgraded and which extras were used. A tap goes
 * through ChangeData, which changes the selection and redraws the button, the counter, the gains
 * and the cells from both. Purchases and closing go to the run through Answer. Each selected cell
 * carries a preview of its upgraded card, taken from a pool that the cells share. Assign must come
 * before any of this, since it sets both sources.
 */
#include "game/combat/cards/select_card_level_up_dialog.h"

#include "base/text.h"

#include "base/collections.h"
#include "base/log.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/virtual_grid.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/combat/cards/upgrade_card_panel.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/service_buttons.h"
#include "kit/lang.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"

namespace vm::game {

using namespace ui;

namespace {

// The price signs are built in this order; a rarity left out of the list gets none.
constexpr std::array PriceRarities{TRarity::Common, TRarity::Rare, TRarity::Epic, TRarity::Legend};

/// The sign of a rarity's upgrade price: that rarity's card and the gold it costs.
std::string CardBitIcon(TRarity rarity) {
    // The lower-cased enum name selects the sprite inside the atlas, so Epic asks for
    // card_bit_epic and a renamed rarity needs a sprite to match.
    return "Icons/SpellCards/spell_cards.spriteatlas[card_bit_" + ToLower(EnumName(rarity)) + "]";
}

Element PriceItem(TRarity rarity) {
    return RowPanel(theme::Pill,
                    {Icon(CardBitIcon(rarity), 36).Name("CardBit"), Icon(VOCost::GetCostPath(VOCost::Gold, true), 36),
                     Literal(std::to_string(CardLevelUpChoice::UpgradePrice(rarity).Count()), theme::Small).NoWrap()})
        .Gap(4)
        .AlignMiddle()
        .Name("Price");
}

} // namespace

// The hidden FreePreviews box is the parent of the previews that no cell uses. The OK button holds
// both a label and a price row, and RefreshOkButton shows one of them at a time.
Element SelectCardLevelUpDialog::Build() {
    Elements prices;
    for (TRarity rarity : PriceRarities)
        prices.push_back(PriceItem(rarity));
    return Box({DialogFrame(
                    "select_card_levelup_title", {.close = &m_CloseButton},
                    {Label("select_card_levelup_desc", theme::Body),
                     Row(std::move(prices)).Gap(theme::GapSmall).Name("Prices").Bind(m_PriceItems),
                     Literal("", theme::Strong).Name("UpgradesLeft").Bind(m_AvailableUpgradesText),
                     // What the chosen cards gain, which their faces may round away.
                     Literal("", theme::Small).Name("UpgradeGains").Bind(m_GainsText).Hidden(),
                     FaceGrid(MostGridHeight, _gridView, "CardGrid"),
                     // The removal stands on a row of its own, so that every title keeps the buttons' full size.
                     Column(
                         {Button("bt_remove_card", theme::Quiet).Name("RemoveCardBt").Bind(m_RemoveCardButton),
                          Row({ButtonWith(
                                   AdsButton::Faces(
                                       "bt_watch_ad",
                                       {Icon(theme::IconSmall).Bind(m_AdsButtonRewardIcon),
                                        Literal("", theme::ButtonText).Bind(m_AdsButtonRewardCountText).NoWrap()}),
                                   theme::Secondary)
                                   .Name("AdsGoldBt")
                                   .Bind(m_AdsButton)
                                   .Width(ButtonWidth),
                               ButtonWith({Label("bt_upgrade_cards", theme::ButtonText).Bind(m_OkButtonLabel).NoWrap(),
                                           Row({Icon(theme::IconSmall).Bind(m_OkButtonPriceIcon),
                                                Literal("", theme::ButtonText).Bind(m_OkButtonPriceText).NoWrap()})
                                               .Gap(4)
                                               .AlignMiddle()
                                               .Name("OkPrice")
                                               .Bind(m_OkButtonPricePanel)
                                               .Hidden()},
                                          theme::Premium)
                                   .Name("UpgradeOkBt")
                                   .Bind(m_OkButton)
                                   .Width(ButtonWidth)})
                              .Gap(theme::Gap)
                              .AlignMiddle()})
                         .Gap(theme::GapSmall)
                         .FillWidth()
                         .AlignMiddle()
                         .Bind(m_ButtonsPanel)})
                    .Name("LevelUpFrame"),
                Box({}).Name("FreePreviews").Bind(m_FreePoolContainer).Hidden()})
        .Stretch()
        .Name("SelectCardLevelUpDialog");
}

void SelectCardLevelUpDialog::OnCreated() {
    SpaceFaces(*_gridView, RowGap, GridTopPad, GridBottomPad);
    m_PooledScrollRect = &_gridView->GetNode().GetOrAdd<UIGrid>();
    // The grid makes its cells from this prefab, so it has to be set before Assign calls Init.
    m_PooledScrollRect->CellPrefab = View<SpellCardBase>().With<HintComponent>().ToPrefab();
    m_OkButton->Clicked.Add(this, [this] { OnOkButton(); });
    AdsButton::Attach(*m_AdsButton);
    m_AdsButton->Clicked.Add(this, [this] { OnAdsButton(); });
    m_RemoveCardButton->Clicked.Add(this, [this] { OnRemoveCardButton(); });
    // Not the opener's to wire: closing answers the run first.
    m_CloseButton->Clicked.Add(this, [this] { Close(); });
    LoadSprite(*m_OkButtonPriceIcon, VOCost::GetCostPath(VOCost::Gold, true));
}

void SelectCardLevelUpDialog::OnDestroyed() {
    // The subscription's callback captures this, so it is dropped before the dialog goes; a
    // removal reported later would otherwise reach a dead object.
    _removed = {};
    BaseDialog::OnDestroyed();
}

// The environment is kept as a pointer and must outlive the dialog's use of it. It and the choice
// are set first, because the grid's cells, the grid's height and each refresh below read them.
void SelectCardLevelUpDialog::Assign(std::vector<SpellCardData> cards, std::vector<SpellCardData> upgradedCards,
                                     bool showRemoveCardButton, CombatEnv& env) {
    _env = &env;
    _choice.emplace(std::move(cards), std::move(upgradedCards));
    _showRemoveCardButton = showRemoveCardButton;
    _removed = env.SelectCardLevelUpCardRemoved.Subscribe([this](int index) { OnCardRemoved(index); });
    FitGrid();
    const VOCost& reward = References::SELECT_CARDS_UPGRADE_ADS_REWARD;
    LoadSprite(*m_AdsButtonRewardIcon, VOCost::GetCostPath(reward.Kind, true));
    m_AdsButtonRewardCountText->SetText(fmt::format("+{}", reward.Count()));
    m_PooledScrollRect->Init(*this);
    ChangeData(std::nullopt, false);
    RefreshExtras();
}

const std::vector<int>& SelectCardLevelUpDialog::Upgraded() const {
    return _env->SelectCardLevelUpSpellIndexes();
}

bool SelectCardLevelUpDialog::CanSelectCard() const {
    return _choice && _choice->CanSelectCard(Upgraded());
}

std::vector<SpellCardData> SelectCardLevelUpDialog::SelectedCards() const {
    std::vector<SpellCardData> selected;
    for (const auto& [current, upgraded] : _choice->Selected())
        selected.push_back(current);
    return selected;
}

// No index clears the selection, an index toggles that card. At the limit a further card is only
// logged, while a selected one can still be taken out, as the limit is tested just for cards not
// yet selected. The refreshes run in each of these cases.
void SelectCardLevelUpDialog::ChangeData(std::optional<int> cardIndex, bool keepScroll) {
    if (!_choice)
        return;
    if (!cardIndex)
        _choice->ClearSelection();
    else if (!_choice->IsSelected(*cardIndex) && !CanSelectCard())
        Log::Info("max sel");
    else
        _choice->Toggle(*cardIndex, Upgraded());
    RefreshOkButton();
    m_AvailableUpgradesText->SetText(Lang::getReplaceString(
        "available_upgrades_count", "__VALUE__", std::to_string(CardLevelUpChoice::UpgradesLeft(Upgraded()))));
    RefreshGains();
    RefreshCells(keepScroll);
}

// With nothing selected the button shows its label and stays pressable until the upgrade counter
// is at its maximum, so that a press can tell the player to choose a card. With a selection it
// shows the total price and is pressable only if the user can pay it.
void SelectCardLevelUpDialog::RefreshOkButton() {
    const auto selected = _choice->Selected();
    m_OkButtonLabel->GetNode().SetActive(selected.empty());
    m_OkButtonPricePanel->SetActive(!selected.empty());
    if (selected.empty()) {
        m_OkButton->SetInteractable(!_env->IsMaxSelectCardLevelUpCounter());
        return;
    }
    const VOCost total = _choice->TotalPrice();
    m_OkButtonPriceText->SetText(std::to_string(total.Count()));
    m_OkButton->SetInteractable(GameRules::UserEnv().CheckCost(total));
}

// Writes one line for each selected card: its name, a colon, then the level text and the gains,
// separated by commas. Pairs that lack spell data on either side are passed over, and the label is
// hidden when no line is left.
void SelectCardLevelUpDialog::RefreshGains() {
    std::vector<std::string> lines;
    for (const auto& [current, upgraded] : _choice->Selected()) {
        if (!current.SpellData || !upgraded.SpellData)
            continue;
        std::vector<std::string> parts{UpgradeLevelText(*current.SpellData, *upgraded.SpellData)};
        for (std::string& gain : UpgradeGainTexts(current, upgraded))
            parts.push_back(std::move(gain));
        lines.push_back(Lang::GetString(current.SpellData->Kind) + ": " + Join(parts, ", "));
    }
    m_GainsText->SetText(Join(lines, "\n"));
    m_GainsText->GetNode().SetActive(!lines.empty());
}

void SelectCardLevelUpDialog::RefreshExtras() {
    m_AdsButton->SetInteractable(!Contains(_env->SelectCardLevelUpAppliedButtons(), ExtraButtonType::GetGoldForAds));
    m_RemoveCardButton->GetNode().SetActive(_showRemoveCardButton);
    m_RemoveCardButton->SetInteractable(
        !Contains(_env->SelectCardLevelUpAppliedButtons(), ExtraButtonType::RemoveCard));
    Layout::MarkDirty(*m_ButtonsPanel);
}

// Previews hang under cells that the grid may bind to other cards, so they are all taken back
// before the sync. The loop runs over a copy, because PutBackPreview erases from busyPool.
void SelectCardLevelUpDialog::RefreshCells(bool keepScroll) {
    for (const Ref<SpellCardBase>& preview : std::vector(busyPool))
        if (preview)
            PutBackPreview(*preview);
    // A tap on a card far down the grid must leave the grid where the player scrolled it.
    const ScrollView* scroll = _gridView->GetNode().Get<ScrollView>();
    m_PooledScrollRect->Sync(keepScroll && scroll ? scroll->VerticalPosition() : 1);
}

// Cells with a negative source index stand for no card and are left out.
std::vector<SpellCardBase*> SelectCardLevelUpDialog::Cells() const {
    std::vector<SpellCardBase*> cells;
    for (GridCell* cell : m_PooledScrollRect->ReadCellList())
        if (auto* face = dynamic_cast<SpellCardBase*>(cell); face && cell->DataSourceIndex >= 0)
            cells.push_back(face);
    return cells;
}

std::vector<SpellCardBase*> SelectCardLevelUpDialog::Previews() const {
    std::vector<SpellCardBase*> shown;
    for (const Ref<SpellCardBase>& preview : busyPool)
        if (preview)
            shown.push_back(preview.Get());
    return shown;
}

void SelectCardLevelUpDialog::OnCreateCell(GridCell& cell) {
    PushButton& button = cell.GetNode().GetOrAdd<PushButton>();
    // The card is looked up at the time of the click, not captured here, since SetCell can give
    // the same cell another card later. A cell without data ignores the click.
    button.Clicked.Add(this, [this, face = Ref<GridCell>(&cell)] {
        if (auto* card = dynamic_cast<SpellCardBase*>(face.Get()); card && card->Data())
            ChangeData(card->Data()->PlayerSpellIndex, true);
    });
}

void SelectCardLevelUpDialog::OnDestroyCell(GridCell& cell) {
    if (auto* button = cell.GetNode().Get<PushButton>())
        button->Clicked.Remove(this);
}

// The plain card is assigned first because RefreshCell reads the card's index back from the cell.
// An index outside the cards throws from at().
void SelectCardLevelUpDialog::SetCell(GridCell& cell, int index) {
    auto& face = dynamic_cast<SpellCardBase&>(cell);
    face.Assign(_choice->Cards().at(static_cast<std::size_t>(index)), true, false);
    RefreshCell(face);
}

// Works by the card's PlayerSpellIndex, which is not its position in the grid. The index is copied
// before the cell is assigned the face that the choice gives for the card's present state.
void SelectCardLevelUpDialog::RefreshCell(SpellCardBase& cell) {
    const int index = cell.Data()->PlayerSpellIndex;
    const bool upgraded = Contains(Upgraded(), index);
    const bool selected = _choice->IsSelected(index);
    const bool pressable = _choice->CanPress(index, Upgraded());
    cell.Assign(_choice->Face(index, Upgraded()), true, false);
    if (auto* button = cell.GetNode().Get<PushButton>())
        button->SetInteractable(pressable);
    cell.ApplyDisabledEffect(!pressable);
    (void)upgraded;
    // Any preview already on this cell goes back first, so that a second refresh of a selected
    // card does not stack another on top.
    for (const Ref<SpellCardBase>& preview : std::vector(busyPool))
        if (preview && preview->GetNode().Parent() == &cell.GetNode())
            PutBackPreview(*preview);
    if (selected)
        for (const auto& [current, after] : _choice->Selected())
            if (current.PlayerSpellIndex == index) {
                SpellCardBase& preview = TakePreview(cell.GetNode());
                preview.Assign(after, true, false);
                // The gains are marked against the current card, so the preview has to hold the
                // upgraded one by then.
                preview.MarkGains(current, m_UpgradableCardParamColor);
            }
}

// Makes a preview only when the pool is empty, so their number follows the most cards shown
// selected at once. The caller assigns the card, as a reused preview still has its last one.
SpellCardBase& SelectCardLevelUpDialog::TakePreview(Node& cell) {
    if (freePool.empty()) {
        SpellCardBase& made = *View<SpellCardBase>().Instantiate(*m_FreePoolContainer).GetNode().Get<SpellCardBase>();
        // The preview lies over the cell's card, so it must let clicks through; otherwise the
        // player could not tap the card again to deselect it.
        made.GetNode().GetOrAdd<CanvasGroup>().BlocksRaycasts = false;
        freePool.emplace_back(&made);
    }
    SpellCardBase& preview = *freePool.front();
    freePool.erase(freePool.begin());
    busyPool.emplace_back(&preview);
    Node& node = preview.GetNode();
    node.SetParent(cell);
    // A reused preview was moved under the pool's container and back, so its place and scale are
    // set afresh under the new cell.
    node.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    node.SetAnchoredPosition({0, m_UpgradableCardOffsetY});
    node.SetLocalScale(1);
    node.SetActive(true);
    return preview;
}

// Expects a preview that is in busyPool: it is added to freePool in either case, and a second call
// would list it there twice.
void SelectCardLevelUpDialog::PutBackPreview(SpellCardBase& preview) {
    std::erase_if(busyPool, [&](const Ref<SpellCardBase>& held) { return held.Get() == &preview; });
    freePool.emplace_back(&preview);
    preview.GetNode().SetActive(false);
    preview.GetNode().SetParent(*m_FreePoolContainer);
    preview.GetNode().SetAnchoredPosition(Vec2(0));
}

void SelectCardLevelUpDialog::OnOkButton() {
    if (_locked || !_choice || !Answer)
        return;
    // The loop below walks this list while the answers change the run, so it is held apart from
    // the choice.
    const auto selected = _choice->Selected();
    if (selected.empty()) {
        // Nothing to raise yet: the tutor says so and stays open.
        UIFactory::FlightText(Lang::GetString("select_card_levelup"));
        return;
    }
    // The cards are paid one by one; the first that is refused stops the rest, and a lack of gold is told.
    for (const auto& [current, upgraded] : selected) {
        // Cards accepted before a refusal stay upgraded. With three selected and the second
        // refused, the first is paid for, and the third is not sent.
        const Verdict verdict = Answer(input::UpgradeCard{current.PlayerSpellIndex});
        if (!verdict) {
            if (!verdict.HintKey.empty())
                UIFactory::FlightText(Lang::GetString(verdict.HintKey));
            break;
        }
    }
    // Clears the selection after a full success and after a stop alike, and redraws the cards with
    // the upgrades that went through; the scroll position is kept.
    ChangeData(std::nullopt, true);
}

// The run is asked first, and a refusal leaves the dialog open without a text. The base class does
// the closing, since a call to Close here would ask the run again.
void SelectCardLevelUpDialog::Close() {
    if (_locked || !OnClose)
        return;
    if (Answer && !Answer(input::CloseOffer{}))
        return;
    BaseDialog::Close();
}

// Closes without asking the run and regardless of the lock.
void SelectCardLevelUpDialog::Finish() {
    if (OnClose)
        BaseDialog::Close();
}

// The gold is asked for only in the callback of the video, by which time the dialog may be gone,
// hence the tested reference.
void SelectCardLevelUpDialog::OnAdsButton() {
    if (_locked)
        return;
    GameEnv::ShowRewardedVideo(
        [dialog = Ref<SelectCardLevelUpDialog>(this)] {
            if (!dialog || !dialog->Answer || !dialog->Answer(input::TakeAdvertGold{}))
                return;
            GameRules::SendFactToStat(AdsPlacement, "GetReward", "btAdsRV", false);
            // The extras are redrawn because the advert button depends on the list of used ones,
            // and the OK button because the new gold may cover a total that was too high before.
            // The selection is untouched.
            dialog->RefreshExtras();
            dialog->RefreshOkButton();
        },
        AdsPlacement);
}

// Only passes the request on. The dialog changes when the environment reports the removed card,
// which arrives in OnCardRemoved.
void SelectCardLevelUpDialog::OnRemoveCardButton() {
    if (_locked)
        return;
    if (RemoveCardRequested)
        RemoveCardRequested();
}

void SelectCardLevelUpDialog::FitGrid() {
    // A short deck leaves no empty page under its cards.
    SetGridHeight(*_gridView, HugRows(_choice->Cards().size(), RowGap, GridTopPad, GridBottomPad, MostGridHeight));
}

// The card leaves the choice first, as the grid's height and cells are worked out from what
// remains. The selection is cleared too, so the player has to choose again after a removal.
void SelectCardLevelUpDialog::OnCardRemoved(int cardIndex) {
    _choice->RemoveCard(cardIndex);
    FitGrid();
    ChangeData(std::nullopt, true);
    RefreshExtras();
}

// The prefab is built once and shared by later calls. The caller still has to set Answer and
// RemoveCardRequested on the returned dialog: without the first the OK button does nothing, and
// without the second the removal button does nothing.
SelectCardLevelUpDialog& OpenSelectCardLevelUpDialog(std::vector<SpellCardData> cards,
                                                     std::vector<SpellCardData> upgradedCards,
                                                     bool showRemoveCardButton, CombatEnv& env) {
    static const Prefab prefab("SelectCardLevelUpDialog",
                               [](Node& node) { View<SelectCardLevelUpDialog>().blueprint.BuildInto(node); });
    auto* dialog = Dialogs::ShowDialog<SelectCardLevelUpDialog>(prefab);
    Require(dialog, "The card level-up offer");
    dialog->Assign(std::move(cards), std::move(upgradedCards), showRemoveCardButton, env);
    return *dialog;
}

} // namespace vm::game
