#pragma once

#include "game/combat/playback/action_replay.h"
#include "game/combat/screen/board_ui.h"
#include "game/combat/screen/offer_dialog.h"
#include "game/combat/screen/screen_stage.h"
#include "game/ui/base_dialog.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/offers/deck_view.h"

#include <memory>

namespace vm::game {

class CardCaster;
class CombatDeckDialog;
class SelectCardLevelUpDialog;
class OfferDialogBase;
class BoardEnemyBar;

/// The mediator of the combat screen: the one place where a player's input on the board and the screen reaches the
/// run, through the run controller, and where the replay of what the rules settled is started. It keeps the controls
/// in step with the run and opens the dialogs that the run waits for.
class BoardMediator : public DialogMediatorOf<BoardUI>, public ReplayHost, public Object {
public:
    explicit BoardMediator(Ref<CombatBoard> board = {});
    ~BoardMediator() override;

    void OnInit(BoardUI& view) override;
    void OnShow() override;
    void OnRemove() override;
    /// Ends the replay and any offer at once, as before the game reloads under the screen.
    void StopReplay();

    // ReplayHost
    void ChangeLockControls(bool locked) override;
    bool PlayerNewTurnActions() override;
    bool ShowMasteryDialog() override;
    void ShowTutorialStep() override;
    Task<> CloseCardLevelUp() override;

    /// Starts the replay of what is queued.
    void ApplyCombatActions();
    bool IsControlsLocked() const { return _locked; }
    const ActionReplay& Replay() const { return *_replay; }
    RunController& Run() { return *_run; }

    // The inputs.
    void OnClickCell(MapPos cell);
    void OnEndTurnButton();
    void OnUpdateCardsButton();
    void ActivePressed();
    void ActiveRefused();
    void OnPauseButton();
    void OnExitButton(bool skip);
    /// The deck viewer: 0 the draw pile, 1 the discard, 2 the exile; 3 and 4 the draw pile to remove a card from for
    /// the spell shop and for the level-up offer.
    void ShowPile(int type);
    void ShowRemoveCardDialog(RemoveCardMode mode);
    static constexpr int ByShopSpellClickType = 3;
    static constexpr int BySelectCardLevelUpClickType = 4;
    void OnShowHeroEffectsButton();
    /// What the level has given so far, as reward tiles; a line that says so when nothing yet.
    void ShowDrops();
    /// The hint of the enemy whose bar is held; none hides it.
    void ShowEnemyHint(const BoardEnemyBar* bar);

private:
    Task<> Open();
    /// Draws the letters that the fight will show before play needs them.
    Task<> WarmGlyphsWhileLoading();
    static constexpr std::size_t GlyphsPerFrame = 3;
    void OnCellLongPress(HexagonalCell& cell, bool started);
    /// A tap on a cell out of the hero's reach: the cell shakes, and the player is told where to go.
    void OnRefusedCell(HexagonalCell& cell);
    /// The cell shakes and, now and then, a hint floats up with the reason.
    void RefuseStep(HexagonalCell& cell, const std::string& hintKey);
    void SyncControls();
    /// Shows the time-over dialog once, when a rating fight's season has closed.
    void TryShowRatingTimeOverDialog();
    void RefreshBoard();
    void RefreshHero();
    /// Applies one input and replays what it queued; false when the rules refused it.
    bool Input(const RunInput& input);
    void Refused(const Verdict& verdict);
    void Exit();

    void BindCards(BoardUI& view);
    void AssignActiveSpell(bool isForce);
    void OpenDeck(CombatDeckDialogData data);
    /// An answer given in a dialog; the replay of what it queued starts once the press has given all of its answers.
    Verdict AnswerFromDialog(const RunInput& input);
    void AfterAnswer();
    /// Drops the replay that the answers of this press asked for; what they paid shows at once.
    void HoldReplay();
    void ShowSelectCardLevelUpDialog();
    /// The mastery, spell box and shop dialogs.
    void ShowChoice(Pending pending);
    template <class T>
    T& OpenChoice(Pending pending, const char* name);
    void ShowTakeCardFromExileDialog();
    void ShowOffer(Pending pending);
    void Advert(const RunInput& input);
    void ShowResurrection();
    Task<> Revive(RunInput input);
    Task<> ShowEnd(EndAction end);
    void Leave(EndAction end);

    std::unique_ptr<RunController> _run;
    std::unique_ptr<ScreenStage> _stage;
    std::unique_ptr<ActionReplay> _replay;
    Task<> _opening;
    Ref<BoardUI> _view;
    Ref<CombatBoard> _board;
    Ref<CombatOfferDialog> _offer;
    Pending _offerFor = Pending::Ended;
    Ref<CombatDeckDialog> _deck;
    Ref<SelectCardLevelUpDialog> _levelUp;
    Ref<OfferDialogBase> _choice;
    Pending _choiceFor = Pending::Ended;
    class ScreenTargets;
    std::unique_ptr<ScreenTargets> _targets;
    std::unique_ptr<CardCaster> _caster;
    bool _replayDue = false;
    bool _locked = false;
    bool _resurrectionShown = false;
    int _hexHintClicks = 0;
    /// When the hint on a refused cell was last shown, so that quick taps do not pile it up.
    double _refusedHintAt = -1e9;
    static constexpr double RefusedHintSeconds = 1.5;
    void HideTutorial();
    /// The bar that the hint on the enemies' order points at, with the room the hole leaves around it.
    Node* TutorialEnemyBar() const;
    static constexpr float TutorialMaskMargin = 12;
};

} // namespace vm::game
