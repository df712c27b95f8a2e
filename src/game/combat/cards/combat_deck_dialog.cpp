/*
 * Shows a pile of cards in a scrolling grid and, when the data carries a mode, lets the player
 * select a card to remove or take. Assign stores the data, resets the selection and starts the
 * grid, whose cells are set up in OnCreateCell and filled in SetCell. A click changes the
 * selection and repaints the live cells and the buttons. The three buttons meet in
 * PerformActionAsync, which sends the input through Answer and closes the dialog once it is
 * accepted. _busy and the full-screen locker hold off further input while the destroy animation
 * plays.
 */
#include "game/combat/cards/combat_deck_dialog.h"

#include "base/log.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/virtual_grid.h"
#include "game/combat/cards/board_spells_panel.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/combat/screen/resources_global_panel.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/service_buttons.h"
#include "kit/lang.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"

#include <algorithm>

namespace vm::game {

using namespace ui;

// The locker comes last and is stretched, so that when shown it takes the taps meant for the
// dialog. DestroyCard is an empty box as large as a card, handed to the destroy animation as its
// container.
Element CombatDeckDialog::Build() {
    return Box({DialogFrame("current_deck", {.close = &CloseBt, .title = &m_TitleLabel},
                            {Label(theme::Body).Name("DeckDesc").Bind(m_DescLabel),
                             FaceGrid(DefaultGridHeight, _gridView, "DeckGrid"),
                             Label("lb_pile_empty", theme::Caption).Name("DeckEmpty").Bind(m_EmptyLabel).Hidden(),
                             Row({ButtonWith({AdsButton::Title("bt_ads_remove_card")}, theme::Secondary)
                                      .Name("AdsRemoveBt")
                                      .Bind(m_AdsButton),
                                  ButtonWith({Icon(theme::IconSmall).Bind(m_PriceButtonIcon),
                                              Literal("", theme::ButtonText).Bind(m_PriceButtonText).NoWrap()},
                                             theme::Premium)
                                      .Name("PriceRemoveBt")
                                      .Bind(m_PriceButton)})
                                 .Gap(theme::Gap)
                                 .Name("DeckActions")
                                 .Bind(m_ActionButtonsPanel)
                                 .Hidden(),
                             Button("bt_take_card", theme::Primary).Name("TakeCardBt").Bind(m_TakeCardButton).Hidden()})
                    .Name("DeckFrame"),
                // The gold that a paid removal takes, over the dialog, in place of the screen's own counter.
                SafeBox({View<ResourcesGlobalPanel>(ResourcesGlobalPanel::Options{.autoRefreshGold = true})
                             .Bind(m_ResourcesGlobalPanel)
                             .At(anchor::Top, 0, -theme::Gap)}),
                Box({}).Size(SpellCardBase::Size).Name("DestroyCard").Bind(m_DestroyCardAnimationContainer),
                Solid(Color::Clear()).Stretch().Name("Locker").Bind(m_FullScreenLocker).Hittable().Hidden()})
        .Stretch()
        .Name("CombatDeckDialog");
}

void CombatDeckDialog::OnCreated() {
    BaseDialog::OnCreated();
    SpaceFaces(*_gridView, RowGap, GridTopPad, GridBottomPad);
    m_Grid = &_gridView->GetNode().GetOrAdd<UIGrid>();
    m_Grid->CellPrefab = View<SpellCardBaseHighlight>().With<HintComponent>().ToPrefab();
    m_PriceButton->Clicked.Add(this, [this] { OnPriceButton(); });
    m_AdsButton->Clicked.Add(this, [this] { OnAdsButton(); });
    m_TakeCardButton->Clicked.Add(this, [this] { OnTakeButton(); });
    OpenSound = "Sounds/UI/Open";
    CloseSound = "Sounds/UI/Close";
}

// HugRows rounds up to whole rows of two, so five cards take three: 900 plus two row gaps and the
// pads, cut to the limit. The limit depends on whether the action buttons share the dialog.
float CombatDeckDialog::GridHeight(std::size_t cards, bool actions) {
    // The grid hugs its rows, so that a short pile leaves no empty page under it, up to the dialog's room.
    return HugRows(cards, RowGap, GridTopPad, GridBottomPad, actions ? ButtonsGridHeight : DefaultGridHeight);
}

void CombatDeckDialog::Assign(CombatDeckDialogData data) {
    _data = std::move(data);
    _selection = {};
    m_FullScreenLocker->SetActive(false);
    m_TitleLabel->SetText(Lang::GetString(_data.Title));
    m_DescLabel->GetNode().SetActive(!_data.Desc.empty());
    if (!_data.Desc.empty())
        m_DescLabel->SetText(Lang::GetString(_data.Desc));
    const bool actions = _data.ShowActionButtons();
    SetGridHeight(*_gridView, GridHeight(_data.ShuffledList.size(), actions));
    // An empty pile says so in a line, with no page of grid under it.
    const bool empty = _data.ShuffledList.empty();
    // The parent is the box that FaceGrid puts around the grid at its scaled size; hiding only the
    // grid would leave that box's room empty.
    _gridView->GetNode().Parent()->SetActive(!empty);
    m_EmptyLabel->GetNode().SetActive(empty);
    m_ActionButtonsPanel->SetActive(actions);
    m_TakeCardButton->GetNode().SetActive(_data.ShowTakeButton());
    if (actions) {
        LoadSprite(*m_PriceButtonIcon, VOCost::GetCostPath(_data.ActionPrice.Kind, true));
        m_PriceButtonText->SetText(std::to_string(_data.ActionPrice.Count()));
    }
    // Texts, heights and visibility have changed above, so the layout is brought up to date before
    // Init starts the grid.
    Layout::Rebuild(GetNode());
    m_Grid->Init(*this);
    RefreshButtons();
}

// Leaves out cells whose data index is negative, as they stand for no card in the list.
std::vector<SpellCardBaseHighlight*> CombatDeckDialog::Cells() const {
    std::vector<SpellCardBaseHighlight*> cells;
    for (GridCell* cell : m_Grid->ReadCellList())
        if (auto* face = dynamic_cast<SpellCardBaseHighlight*>(cell); face && cell->DataSourceIndex >= 0)
            cells.push_back(face);
    return cells;
}

void CombatDeckDialog::OnCreateCell(GridCell& cell) {
    PushButton& button = cell.GetNode().GetOrAdd<PushButton>();
    // The handler holds the cell, not a card, and reads the card at the click, so it follows
    // whatever SetCell last put there.
    button.Clicked.Add(this, [this, face = Ref<GridCell>(&cell)] {
        if (auto* highlight = dynamic_cast<SpellCardBaseHighlight*>(face.Get()); highlight && highlight->Data())
            OnCardClick(*highlight->Data());
    });
}

// Undoes the subscription made in OnCreateCell; if it stayed and the cell were set up again, one
// click would reach OnCardClick twice.
void CombatDeckDialog::OnDestroyCell(GridCell& cell) {
    if (auto* button = cell.GetNode().Get<PushButton>())
        button->Clicked.Remove(this);
}

void CombatDeckDialog::SetCell(GridCell& cell, int index) {
    auto& face = dynamic_cast<SpellCardBaseHighlight&>(cell);
    face.Assign(_data.ShuffledList.at(static_cast<std::size_t>(index)), true, true);
    RefreshCell(face);
}

void CombatDeckDialog::RefreshCell(SpellCardBaseHighlight& cell) {
    if (!cell.Data())
        return;
    // Locked cards get the disabled look only while the take button is shown; otherwise the lock
    // does not alter the face.
    cell.ApplyDisabledEffect(_data.ShowTakeButton() && _data.IsCardLocked(*cell.Data()));
    cell.SetHighlighting(_selection.IsSelected(*cell.Data()));
}

void CombatDeckDialog::OnCardClick(const SpellCardData& card) {
    if (_locked || _busy)
        return;
    _selection.Click(_data, card);
    // A click can change more than the clicked card, such as the highlight of one selected before,
    // so the live cells are all repainted; others get their state from SetCell.
    for (SpellCardBaseHighlight* cell : Cells())
        RefreshCell(*cell);
    RefreshButtons();
}

void CombatDeckDialog::RefreshButtons() {
    if (!_data.Mode)
        return;
    const bool enabled = _selection.ActionsEnabled(_data);
    m_AdsButton->SetInteractable(enabled);
    m_PriceButton->SetInteractable(enabled);
    m_TakeCardButton->SetInteractable(enabled);
}

void CombatDeckDialog::OnPriceButton() {
    if (_locked || _busy || !_selection.Selected())
        return;
    // The price is checked before any input is sent; a shortfall shows a text chosen by the
    // resource and keeps the dialog and selection.
    if (!GameRules::UserEnv().CheckCost(_data.ActionPrice.Kind, _data.ActionPrice.Count())) {
        UIFactory::FlightText(Lang::GetString(LangHelper::lb_not_enough_ + _data.ActionPrice.Kind));
        return;
    }
    PerformActionAsync(Payment::Price, "btRes").Forget();
}

void CombatDeckDialog::OnAdsButton() {
    if (_locked || _busy || !_selection.Selected())
        return;
    GameEnv::ShowRewardedVideo(
        [dialog = Ref<CombatDeckDialog>(this)] {
            // The video can outlast the dialog, so the Ref is tested before use.
            if (dialog)
                dialog->PerformActionAsync(Payment::Advert, "btAdsRV").Forget();
        },
        Placement);
}

void CombatDeckDialog::OnTakeButton() {
    if (_locked || _busy || !_selection.Selected())
        return;
    // The payment has no effect in the ByTakeFromExile mode, whose input carries none; the empty
    // reason skips the statistics.
    PerformActionAsync(Payment::Price, {}).Forget();
}

Task<> CombatDeckDialog::PerformActionAsync(Payment payment, std::string reason) {
    if (!_data.Mode)
        throw std::logic_error("PerformActionAsync: unexpected state");
    // The selection holds a PlayerSpellIndex, not a list position: with indexes 4, 7 and 9, a
    // selected 7 is the second entry. The input needs the index, the animation the entry.
    const int index = *_selection.Selected();
    const auto card = std::ranges::find(_data.ShuffledList, index, &SpellCardData::PlayerSpellIndex);
    RunInput input;
    bool destroy = true;
    switch (*_data.Mode) {
    case RemoveCardMode::ByTakeFromExile:
        input = input::TakeFromExile{index};
        destroy = false;
        break;
    case RemoveCardMode::BySelectCardLevelUp:
    case RemoveCardMode::ByShopSpell:
        input = input::RemoveCard{index, payment};
        break;
    case RemoveCardMode::Unset:
        throw std::logic_error(fmt::format("unexpected _data.RemoveCardMode: '{}'", static_cast<int>(*_data.Mode)));
    }
    if (!Answer)
        throw std::logic_error("The deck viewer has nobody to answer");
    const Verdict verdict = Answer(input);
    // A refusal shows its hint, if any, and ends here: nothing is recorded, and the dialog stays
    // open.
    if (!verdict) {
        if (!verdict.HintKey.empty())
            UIFactory::FlightText(Lang::GetString(verdict.HintKey));
        co_return;
    }
    if (!reason.empty())
        GameRules::SendFactToStat(Placement, "RemoveCard", reason, false);
    // Taking from exile skips the animation, and so does a missing panel or card; the dialog then
    // closes at once.
    if (destroy && SpellsPanel && card != _data.ShuffledList.end()) {
        _busy = true;
        m_FullScreenLocker->SetActive(true);
        co_await SpellsPanel->PlayDestroyCardAnimation(*card, m_DestroyCardAnimationContainer);
        m_FullScreenLocker->SetActive(false);
        _busy = false;
    }
    Close();
}

CombatDeckDialog& OpenCombatDeckDialog(CombatDeckDialogData data) {
    static const Prefab prefab("CombatDeckDialog",
                               [](Node& node) { View<CombatDeckDialog>().blueprint.BuildInto(node); });
    auto* dialog = Dialogs::ShowDialog<CombatDeckDialog>(prefab);
    Require(dialog, "The deck viewer");
    // Assign needs m_Grid, which OnCreated sets, so it follows ShowDialog. Answer is not set here,
    // and without it an action throws.
    dialog->Assign(std::move(data));
    return *dialog;
}

} // namespace vm::game
