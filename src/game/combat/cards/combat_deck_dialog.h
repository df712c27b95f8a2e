#pragma once

#include "base/task.h"
#include "engine/ui/builder.h"
#include "game/combat/cards/card_face_grid.h"
#include "game/ui/base_dialog.h"
#include "game/ui/ui_grid.h"
#include "rules/combat/control/run_input.h"
#include "rules/combat/offers/deck_view.h"

#include <functional>
#include <string>

namespace vm {
class TextLabel;
class Image;
class PushButton;
class VirtualGrid;
} // namespace vm

namespace vm::game {

class BoardSpellsPanel;
class ResourcesGlobalPanel;
class SpellCardBaseHighlight;

/// The run's cards as faces in a scrolling grid: the draw pile, the discard or the exile. In its choice modes a card
/// is picked to be removed from the deck, for a price or an advert, or to be taken back from the exile.
class CombatDeckDialog : public BaseDialog, public IGridDataSource, public CardFaceGrid {
public:
    static constexpr float RowGap = 16;
    /// Heights before the grid's scale: two rows and the start of a third, less with the buttons under it.
    static constexpr float DefaultGridHeight = 720;
    static constexpr float ButtonsGridHeight = 640;
    static constexpr float GridTopPad = 12;
    static constexpr float GridBottomPad = 18;
    /// The grid's height for so many cards: its rows, up to the room the dialog has.
    static float GridHeight(std::size_t cards, bool actions);
    static constexpr const char* Placement = "CombatDeckDlg";

    ui::Element Build();
    void Assign(CombatDeckDialogData data);

    /// Gives the choice to the run; the opener replays what it queued. A refusal changes nothing.
    std::function<Verdict(const RunInput&)> Answer;
    /// The card panel whose destroy animation plays a removed card out; none for no animation.
    Ref<BoardSpellsPanel> SpellsPanel;

    void OnCardClick(const SpellCardData& card);
    void OnPriceButton();
    void OnAdsButton();
    void OnTakeButton();
    /// Ignores the choice while the replay plays.
    void SetLocked(bool locked) { _locked = locked; }

    const CombatDeckDialogData& Data() const { return _data; }
    const DeckSelection& Selection() const { return _selection; }
    std::vector<SpellCardBaseHighlight*> Cells() const;

    int GetItemCount() override { return static_cast<int>(_data.ShuffledList.size()); }
    void OnCreateCell(GridCell& cell) override;
    void OnDestroyCell(GridCell& cell) override;
    void SetCell(GridCell& cell, int index) override;

    Ref<PushButton> m_AdsButton, m_PriceButton, m_TakeCardButton;
    Ref<ResourcesGlobalPanel> m_ResourcesGlobalPanel;
    Ref<TextLabel> m_TitleLabel, m_DescLabel, m_PriceButtonText, m_EmptyLabel;
    Ref<Node> m_ActionButtonsPanel, m_FullScreenLocker, m_DestroyCardAnimationContainer;

protected:
    void OnCreated() override;

private:
    void RefreshCell(SpellCardBaseHighlight& cell);
    void RefreshButtons();
    Task<> PerformActionAsync(Payment payment, std::string reason);

    Ref<VirtualGrid> _gridView;
    Ref<UIGrid> m_Grid;
    Ref<Image> m_PriceButtonIcon;
    CombatDeckDialogData _data;
    DeckSelection _selection;
    bool _locked = false;
    bool _busy = false;
};

/// Opens the viewer on the stack over the combat screen.
CombatDeckDialog& OpenCombatDeckDialog(CombatDeckDialogData data);

} // namespace vm::game
