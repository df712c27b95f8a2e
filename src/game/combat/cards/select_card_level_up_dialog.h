#pragma once

#include "engine/ui/builder.h"
#include "game/combat/cards/card_face_grid.h"
#include "game/ui/base_dialog.h"
#include "game/ui/ui_grid.h"
#include "rules/combat/control/run_input.h"
#include "rules/combat/offers/card_levelup_choice.h"

#include <functional>
#include <optional>
#include <vector>

namespace vm {
class TextLabel;
class Image;
class PushButton;
class VirtualGrid;
class CombatEnv;
} // namespace vm

namespace vm::game {

class SpellCardBase;

/// The offer of a card level-up cell: the run's cards in a grid, of which up to two are chosen to rise a level for
/// gold. A chosen card shows its upgraded face over it, and the OK button the total price. Once per offer it also
/// gives gold for an advert, and outside rating maps the removal of a card through the deck viewer.
class SelectCardLevelUpDialog : public BaseDialog, public IGridDataSource, public CardFaceGrid {
public:
    static constexpr float RowGap = 48;
    /// The most height before the grid's scale, short enough that the removal's row below it keeps the dialog on a
    /// phone's screen; a shorter deck hugs its rows.
    static constexpr float MostGridHeight = 450;
    static constexpr float GridTopPad = 12, GridBottomPad = 44;
    /// The advert and the upgrade side by side, each with room for its price.
    static constexpr float ButtonWidth = 400;
    static constexpr float m_UpgradableCardOffsetY = 26;
    static constexpr Color m_UpgradableCardParamColor = ui::theme::Good;
    static constexpr const char* AdsPlacement = "SelectCardLevelUpDlg_AdsBt";

    ui::Element Build();
    /// The offer's state (upgrades done, extras used) is read from the run at every refresh.
    void Assign(std::vector<SpellCardData> cards, std::vector<SpellCardData> upgradedCards, bool showRemoveCardButton,
                CombatEnv& env);

    /// Gives an answer to the run; the opener replays what it queued.
    std::function<Verdict(const RunInput&)> Answer;
    /// The remove-card button asks the opener for the deck viewer.
    std::function<void()> RemoveCardRequested;

    /// While the replay of an upgrade plays, OK and close do nothing.
    void SetLocked(bool locked) { _locked = locked; }
    bool IsLocked() const { return _locked; }

    /// Chooses the card or lets it go; with none, lets every card go.
    void ChangeData(std::optional<int> cardIndex, bool keepScroll);
    bool CanSelectCard() const;
    std::vector<SpellCardData> SelectedCards() const;
    const CardLevelUpChoice& Choice() const { return *_choice; }
    std::vector<SpellCardBase*> Cells() const;
    /// The upgraded faces shown over the chosen cards.
    std::vector<SpellCardBase*> Previews() const;

    void OnOkButton();
    /// The close button, Escape and the dim: the offer is left, unless the replay plays.
    void Close() override;
    /// Closes it without asking the run, when the run has ended the offer itself.
    void Finish();
    void OnAdsButton();
    void OnRemoveCardButton();

    int GetItemCount() override { return _choice ? static_cast<int>(_choice->Cards().size()) : 0; }
    void OnCreateCell(GridCell& cell) override;
    void OnDestroyCell(GridCell& cell) override;
    void SetCell(GridCell& cell, int index) override;

    Ref<PushButton> m_CloseButton, m_OkButton, m_AdsButton, m_RemoveCardButton;
    Ref<TextLabel> m_AvailableUpgradesText, m_OkButtonLabel, m_OkButtonPriceText, m_AdsButtonRewardCountText;
    /// The level and the numbers that each chosen card would gain.
    Ref<TextLabel> m_GainsText;
    Ref<Node> m_OkButtonPricePanel, m_ButtonsPanel;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void FitGrid();
    void RefreshCell(SpellCardBase& cell);
    void RefreshOkButton();
    void RefreshGains();
    void RefreshExtras();
    void RefreshCells(bool keepScroll);
    void OnCardRemoved(int cardIndex);
    SpellCardBase& TakePreview(Node& cell);
    void PutBackPreview(SpellCardBase& preview);
    const std::vector<int>& Upgraded() const;

    Ref<VirtualGrid> _gridView;
    Ref<UIGrid> m_PooledScrollRect;
    Ref<Node> m_FreePoolContainer, m_PriceItems;
    Ref<Image> m_AdsButtonRewardIcon, m_OkButtonPriceIcon;
    std::optional<CardLevelUpChoice> _choice;
    std::vector<Ref<SpellCardBase>> freePool, busyPool;
    CombatEnv* _env = nullptr;
    Connection _removed;
    bool _showRemoveCardButton = false;
    bool _locked = false;
};

/// Opens the offer on the stack over the combat screen.
SelectCardLevelUpDialog& OpenSelectCardLevelUpDialog(std::vector<SpellCardData> cards,
                                                     std::vector<SpellCardData> upgradedCards,
                                                     bool showRemoveCardButton, CombatEnv& env);

} // namespace vm::game
