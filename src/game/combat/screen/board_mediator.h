#pragma once

#include "game/combat/playback/action_replay.h"
#include "game/combat/screen/board_ui.h"
#include "game/combat/screen/offer_dialog.h"
#include "game/combat/screen/screen_stage.h"
#include "game/ui/base_dialog.h"
#include "rules/combat/control/run_controller.h"

#include <memory>

namespace vm::game {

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

    /// Starts the replay of what is queued.
    void ApplyCombatActions();
    bool IsControlsLocked() const { return _locked; }
    const ActionReplay& Replay() const { return *_replay; }
    RunController& Run() { return *_run; }

    // The inputs.
    void OnClickCell(MapPos cell);
    void SpellReleased(int card, std::optional<CombatUnitPosition> slot);
    void OnEndTurnButton();
    void OnUpdateCardsButton();
    void ActivePressed();
    void OnPauseButton();
    void OnExitButton(bool skip);
    void ShowPile(int type);
    void OnShowHeroEffectsButton();

private:
    Task<> Open();
    void OnCellLongPress(HexagonalCell& cell, bool started);
    void SyncControls();
    void RefreshBoard();
    void RefreshHero();
    /// Applies one input and replays what it queued; false when the rules refused it.
    bool Input(const RunInput& input);
    void Refused(const Verdict& verdict);
    void Exit();

    void ShowOffer(Pending pending);
    void FillOffer(Pending pending);
    void AnswerOffer(const RunInput& input);
    void Advert(const RunInput& input);
    void ShowRemoveCard();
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
    Ref<CombatOfferDialog> _removal;
    bool _locked = false;
    bool _resurrectionShown = false;
    int _hexHintClicks = 0;
    /// The bar that the hint on the enemies' order points at, with the room the hole leaves around it.
    Node* TutorialEnemyBar() const;
    static constexpr float TutorialMaskMargin = 12;
};

} // namespace vm::game
