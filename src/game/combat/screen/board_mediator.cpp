#include "game/combat/screen/board_mediator.h"

#include "game/combat/board/board_unit.h"
#include "game/combat/board/enemy_bar.h"
#include "game/combat/board/hexagonal_cell.h"
#include "game/combat/cards/active_spell_button.h"
#include "game/combat/cards/board_hero_panel.h"
#include "game/combat/cards/board_spells_panel.h"
#include "game/combat/cards/card_cast.h"
#include "game/combat/cards/cheat_add_card_dialog.h"
#include "game/combat/cards/choice_dialogs.h"
#include "game/combat/cards/combat_deck_dialog.h"
#include "game/combat/cards/enemy_hint_panel.h"
#include "game/combat/cards/select_card_level_up_dialog.h"
#include "game/combat/cards/shop_spell_dialog.h"
#include "game/combat/screen/cell_hint.h"
#include "game/combat/screen/combat_effects_dialog.h"
#include "game/combat/screen/combat_end_dialog.h"
#include "game/combat/screen/glyph_warmup.h"
#include "game/menu/hud_buttons.h"

#include "base/collections.h"
#include "base/frame_loop.h"
#include "base/log.h"
#include "base/random.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/ui/controls.h"
#include "engine/ui/theme.h"
#include "game/shell/camera_manager.h"
#include "game/shell/game_env.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "kit/ads/advertisement.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/combat/effects/base_effect.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/targeting.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/bonuses.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/blessing_env.h"
#include "rules/model/navigation.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/lang_helper.h"

namespace vm::game {
namespace {

/// The tutorial's words in a fight, by step.
constexpr const char* TurnOrderHintKey = "fs_first_session_enemy_wait";
constexpr const char* PlayFirstCardKey = "tut_play_first_card";
constexpr const char* EndTurnKey = "tut_end_turn";
constexpr const char* TapCellKey = "tut_tap_cell";
constexpr const char* HexHintKey = "fs_first_session_grip_finger";
/// The hand on the big end-turn button stands toward its right end, so that the word stays readable.
constexpr float EndTurnHandShift = 150;
/// A held cell this many rows from the farthest one in sight, or nearer, is near the board's far edge.
constexpr int CellHintNearRows = 2;
/// How far ahead of a held cell its hint stands, in world units along the board.
constexpr float CellHintLift = 1.2f;

/// The letters that this fight will float, count and, in the tutorial, say.
std::vector<Letter> FightLetters() {
    std::vector<std::pair<Font, std::string>> texts = FightNumberTexts();
    if (GameRules::IsTutorial())
        for (const char* key : {TurnOrderHintKey, PlayFirstCardKey, EndTurnKey, TapCellKey, HexHintKey})
            texts.emplace_back(ui::theme::Body.font, Lang::GetString(key));
    return LettersOf(texts);
}

} // namespace

/// The aimed card's marks on the board, and its damage and the health to come on the enemies' bars as well.
class BoardMediator::ScreenTargets : public ICardTargetsView {
public:
    ScreenTargets(BoardUI& view, Ref<CombatBoard> board) : _view(view), _board(std::move(board)) {}
    void SetBoardTargets(const std::vector<int>& targets, const UnitSelections& selection) override {
        if (_view)
            _view->TargetMarks->SetBoardTargets(targets, selection);
        if (_board)
            _board->SetBoardTargets(targets, selection);
    }
    void ShowDamage(int unitIndex, int damage, int healthDelta) override {
        if (!_view)
            return;
        _view->TargetMarks->ShowDamage(unitIndex, damage, healthDelta);
        if (BoardEnemyBar* bar = _view->EnemyBars().GetEnemyPanel(unitIndex)) {
            bar->ShowDamage(damage);
            bar->UpdateSkull(healthDelta);
        }
    }
    void ShowPassed(const std::vector<std::pair<int, std::string_view>>& units) override {
        if (_view)
            _view->TargetMarks->ShowPassed(units);
    }
    void ShowBlocked(int unitIndex) override {
        if (!_view)
            return;
        _view->TargetMarks->ShowBlocked(unitIndex);
        if (BoardEnemyBar* bar = _view->EnemyBars().GetEnemyPanel(unitIndex))
            bar->ShowDamage(0);
    }

private:
    Ref<BoardUI> _view;
    Ref<CombatBoard> _board;
};

BoardMediator::BoardMediator(Ref<CombatBoard> board) : _board(std::move(board)) {}

BoardMediator::~BoardMediator() {
    if (_replay)
        _replay->Stop();
}

void BoardMediator::OnInit(BoardUI& view) {
    _view = view;
    _run = std::make_unique<RunController>(GameRules::CombatEnv());
    _stage = std::make_unique<ScreenStage>(view, *_run);
    _replay = std::make_unique<ActionReplay>(*_run, *_stage, *this);
    _stage->SetBoard(_board);
    view.SetBoardShown(static_cast<bool>(_board));
    if (_board) {
        view.AddEvent(_board->OnClickCell, std::function<void(HexagonalCell&)>([this](HexagonalCell& cell) {
                          const input::Move move = CombatBoard::MoveInputFor(cell);
                          OnClickCell({move.x, move.y});
                      }));
        view.AddEvent(_board->OnRefusedClickCell,
                      std::function<void(HexagonalCell&)>([this](HexagonalCell& cell) { OnRefusedCell(cell); }));
        view.AddEvent(_board->OnCellLongPressStarted, std::function<void(HexagonalCell&)>([this](HexagonalCell& cell) {
                          OnCellLongPress(cell, true);
                      }));
        view.AddEvent(_board->OnCellLongPressEnded, std::function<void(HexagonalCell&)>(
                                                        [this](HexagonalCell& cell) { OnCellLongPress(cell, false); }));
        view.AddEvent(_board->ResetScrollShownChanged, std::function<void(bool)>([this](bool shown) {
                          if (_view)
                              _view->ResetScrollToPlayerButton->GetNode().SetActive(shown);
                      }));
        view.AddEvent(*view.ResetScrollToPlayerButton, [this] {
            if (_board)
                _board->ResetScrollToPlayer();
        });
    }
    _stage->BoardChanged = [this] { RefreshBoard(); };
    _stage->EndShown = [this](EndAction end) { return ShowEnd(std::move(end)); };
    view.CellTapped = [this](MapPos cell) { OnClickCell(cell); };
    BindCards(view);
    // The developer's panel is heard while the screen is open; the pick is not acted on.
    view.AddEvent(view.m_CheatAddCardDialog->SelectClicked,
                  std::function<void(const CheatAddCardDialog::ItemData&)>([](const CheatAddCardDialog::ItemData&) {}));
    view.AddEvent(*view.EndTurnBt, [this] { OnEndTurnButton(); });
    view.AddEvent(*view.EndTurnBigBt, [this] { OnEndTurnButton(); });
    view.AddEvent(*view.UpdateCardsBt, [this] { OnUpdateCardsButton(); });
    view.AddEvent(view.HeroPanelView->ActiveSpell().Button(), [this] { ActivePressed(); });
    view.AddEvent(view.HeroPanelView->ActiveSpell().RefusedTap, std::function<void()>([this] { ActiveRefused(); }));
    view.AddEvent(*view.PauseButton, [this] { OnPauseButton(); });
    view.AddEvent(*view.ExitButton, [this] { OnExitButton(false); });
    view.AddEvent(*view.PauseLeaveBt, [this] { OnExitButton(false); });
    view.AddEvent(*view.TimeOverLeaveBt, [this] { Exit(); });
    view.AddEvent(view.HeroPanelView->AvatarButton(), [this] { OnShowHeroEffectsButton(); });
    view.AddEvent(*view.SpellsPanel->DeckButton, [this] { ShowPile(0); });
    view.AddEvent(*view.SpellsPanel->DiscardButton, [this] { ShowPile(1); });
    view.AddEvent(*view.SpellsPanel->ExileButton, [this] { ShowPile(2); });
    view.AddEvent(*view.DropButton, [this] { ShowDrops(); });
    // An enemy's bar held down shows its hint until it is let go, or until the bar goes with its enemy.
    EnemyBarsLayer& bars = view.EnemyBars();
    view.AddEvent(bars.BarPressed,
                  std::function<void(BoardEnemyBar&)>([this](BoardEnemyBar& bar) { ShowEnemyHint(&bar); }));
    view.AddEvent(bars.BarReleased, std::function<void()>([this] { ShowEnemyHint(nullptr); }));
    view.AddEvent(bars.BarRemoved, std::function<void(int)>([this](int unitIndex) {
                      if (_view && _view->EnemyHint->CurrentTarget() == unitIndex)
                          ShowEnemyHint(nullptr);
                  }));
    view.AddEvent(GameRules::IsTutorialChanged(), std::function<void(bool)>([this](bool) { SyncControls(); }));
    view.AddEvent(GameRules::UserEnv().CostChanged,
                  std::function<void(const std::string&, int, int)>([this](const std::string& kind, int, int value) {
                      // In a fight the actions show the gold as they play, and a rating round's reward flies in
                      // as one; out of a fight, loot flies in. Every other change shows at once.
                      const CombatEnv& env = _run->Env();
                      const UserCostChangeReason reason = env.GetUserCostChangeReason();
                      if (kind != VOCost::Gold)
                          return;
                      if (env.InCombat() ? !env.IsRatingMap() || reason == UserCostChangeReason::RatingRoundFinish
                                         : reason == UserCostChangeReason::Chest)
                          return;
                      if (_view)
                          _view->UpdateResourceLabels(kind, value);
                  }));
    SyncControls();
}

void BoardMediator::OnShow() {
    if (!_run->Env().BoardMap()) {
        Log::Warning("The combat screen opened with no run");
        return;
    }
    // Nothing is taken until the board stands and the opening has played.
    ChangeLockControls(true);
    if (_board)
        _board->StopScrollMapLoop();
    _opening = Open();
    _opening.Forget();
}

Task<> BoardMediator::Open() {
    const CombatEnv& env = _run->Env();
    WarmGlyphsWhileLoading().Forget();
    _view->UpdateResourceLabels(VOCost::Gold, env.User().GetCost(VOCost::Gold));
    RefreshHero();
    AssignActiveSpell(false);
    const std::vector<BoardCellData> cells = _run->BoardCells();
    if (_board) {
        // A run resumed after the game was closed stands in the arena it stood in; a new one keeps the one drawn.
        co_await _board->InitHexagonalBoard(*env.BoardMap(), cells, env.CurrentPositionX(), env.CurrentPositionY(),
                                            false, _run->ArenaVariant());
        _run->KeepArenaVariant(_board->ArenaVariant());
        if (!env.InCombat())
            _board->InitCameraPosition();
        _board->SetPlayerUnit(env.PlayerHero());
    }
    if (env.InCombat())
        _stage->ShowFightNow();
    _run->Open();
    RefreshBoard();
    ApplyCombatActions();
}

Task<> BoardMediator::WarmGlyphsWhileLoading() {
    // A few letters a frame while the board is built and the fight opens, so that no frame of play draws them.
    std::vector<Letter> letters = FightLetters();
    while (!letters.empty()) {
        WarmGlyphs(letters, GlyphsPerFrame);
        co_await NextFrame();
    }
}

void BoardMediator::OnCellLongPress(HexagonalCell& cell, bool started) {
    const CombatEnv& env = _run->Env();
    const VOBoardCell* data = cell.Data();
    if (!data || !env.BoardMap())
        return;
    // While the tutor asks for its cell to be held, no other cell answers a finger.
    const bool heldByTutor = GameRules::IsTutorial() && GameRules::ActiveTutorial() == TutorialFlag::HexHint;
    if (heldByTutor && data->Type != BoardCellType::CardLevelUp)
        return;
    if (started && heldByTutor)
        if (TutorialPanel* tutorial = GameEnv::TutorialPanel())
            tutorial->HideTutorial();
    if (!started) {
        _view->ShowTutorialHint({}, nullptr);
        // The tutor's lesson is to hold a finger on its cell: letting go steps there, but only onto a cell that the
        // hero can enter now, and never while a replay plays.
        if (heldByTutor && cell.IsClickable && !_locked) {
            _hexHintClicks = 0;
            if (_board)
                _board->StopScrollMapLoop();
            if (Input(input::Move{data->PosX, data->PosY}))
                return;
        }
        ShowTutorialStep();
        return;
    }
    // The hero's own cell says nothing.
    if (data->PosX == env.CurrentPositionX() && data->PosY == env.CurrentPositionY())
        return;
    const bool isFinal = env.BoardMap()->IsFinalCell(data->PosX, data->PosY) && data->Type == BoardCellType::Enemy;
    const bool fogged = cell.HaveClouds() && !cell.IsContentVisible();
    // A cell near the far edge of the board in sight gets its hint just above itself; one lower down, where the
    // finger would cover it, at the top of the screen.
    std::optional<Vec3> above;
    if (_board) {
        int farthest = data->PosY;
        for (const HexagonalCell* shown : _board->CalcVisibleCells())
            if (shown && shown->Data())
                farthest = std::max(farthest, shown->Data()->PosY);
        if (farthest - data->PosY <= CellHintNearRows)
            above = cell.GetNode().Position() + Vec3(0, 0, CellHintLift);
    }
    _view->ShowCellHint(GetCellHintStr(env, *data, isFinal, fogged), above, &cell.GetNode());
}

void BoardMediator::OnRemove() {
    StopReplay();
    _caster.reset();
    if (_view)
        _view->SpellsPanel->ClearPanel();
}

void BoardMediator::StopReplay() {
    // An opening still waiting for the board would start its run on whatever the rules hold by then.
    _opening.Cancel();
    if (_replay)
        _replay->Stop();
    if (_offer)
        _offer->Finish();
    if (_levelUp)
        _levelUp->Finish();
    if (_choice)
        _choice->Finish();
}

void BoardMediator::ApplyCombatActions() {
    _replay->Apply();
}

void BoardMediator::RefreshHero() {
    const CombatEnv& env = _run->Env();
    if (!env.PlayerHero())
        return;
    const UpdateHeroData hero = env.CreateUpdateHeroData();
    _view->UpdateHero(hero, env.CalcIncomingHealthDelta().Of(hero.UnitIndex), &env);
}

void BoardMediator::AssignActiveSpell(bool isForce) {
    const CombatEnv& env = _run->Env();
    if (!env.PlayerHero())
        return;
    ActiveSpellButton& button = _view->HeroPanelView->ActiveSpell();
    button.GetNode().SetActive(true);
    button.Assign(env.PlayerHero(), _run->AbilitySpell(), !_run->IsAbilityUnlocked(), isForce);
}

void BoardMediator::BindCards(BoardUI& view) {
    _targets = std::make_unique<ScreenTargets>(view, _board);
    _caster = std::make_unique<CardCaster>(*_run, *view.SpellsPanel, *_targets);
    _caster->Casted = [this] { ApplyCombatActions(); };
    view.SpellsPanel->IsGuarded = [this](const SpellCardData& card) {
        const auto passed = SpellTargeting(_run->Env()).GetPassedEnemies(card.SpellData->Targeting, *card.SpellData);
        return std::ranges::any_of(
            passed, [](const SpellTargeting::Passed& one) { return one.Reason == SpellTargeting::GuardedKey; });
    };
    _caster->Refused = [this](const Verdict& verdict) {
        Refused(verdict.HintKey.empty() ? Verdict{false, "lb_no_target"} : verdict);
    };
    _caster->ShowArmor = [this](int shield, bool immunity, std::string state) {
        if (_view)
            _view->HeroPanelView->RefreshArmor(shield, immunity, std::move(state));
    };
    view.TargetMarks->UnitNode = [this](int unitIndex) -> Node* {
        const CombatEnv& env = _run->Env();
        if (env.PlayerHero() && env.PlayerHero()->UnitIndex() == unitIndex)
            return _view ? _view->HeroPanel.Get() : nullptr;
        for (const EnemyPtr& enemy : env.Enemies())
            if (enemy && enemy->UnitIndex() == unitIndex)
                return _view ? _view->EnemySlot(enemy->UnitPosition()) : nullptr;
        return nullptr;
    };
    view.TargetMarks->KeepClearOf = [this](int unitIndex) {
        std::vector<Rect> bars;
        if (_view)
            for (const BoardEnemyBar* bar : _view->EnemyBars().Bars())
                if (bar->EnemyUnitIndex != unitIndex && bar->GetNode().IsActiveInHierarchy())
                    bars.push_back(bar->GetNode().WorldRect());
        return bars;
    };
    view.TargetMarks->UnitHealth = [this](int unitIndex) {
        for (const EnemyPtr& enemy : _run->Env().Enemies())
            if (enemy && enemy->UnitIndex() == unitIndex)
                return enemy->CurrentHealth();
        return 0;
    };
}

void BoardMediator::RefreshBoard() {
    if (!_view || !_run->Env().BoardMap())
        return;
    const CombatEnv& env = _run->Env();
    const bool clickable = !_locked && !env.InCombat();
    if (_board)
        _board->SetClickableCells(clickable);
    _view->ShowPath(_run->BoardCells(), env.CurrentPosition(), _run->ForwardCells(), clickable);
}

void BoardMediator::ChangeLockControls(bool locked) {
    _locked = locked;
    if (_offer)
        _offer->SetLocked(locked);
    if (_levelUp)
        _levelUp->SetLocked(locked);
    if (_choice) {
        _choice->SetLocked(locked);
        // An offer opened while an action still played reads what can be done only once it is over.
        if (!locked)
            _choice->Refresh();
    }
    if (_deck)
        _deck->SetLocked(locked);
    SyncControls();
    RefreshBoard();
}

void BoardMediator::SyncControls() {
    if (!_view || !_run)
        return;
    const CombatEnv& env = _run->Env();
    const bool inFight = env.BoardMap() && env.InCombat();
    const bool noActions = inFight && env.IsPlayerNoActions();
    const TutorialFlag step = GameRules::ActiveTutorial();
    const int mode = !inFight || _locked ? 0 : noActions ? 2 : 1;
    _view->RefreshEndTurn(mode, &env);
    _view->ExitButton->SetInteractable(!_locked && env.BoardMap() && _run->CanExit());
    _view->SetPauseLeave(_view->ExitButton->IsInteractable(), !_run->IsExitUnlocked());
    _view->HeroPanelView->ActiveSpell().Button().SetInteractable(!noActions && step == TutorialFlag::None && !_locked);
    _view->SpellsPanel->ChangeLock(_locked);
    // The first turn asks for a card, then for every point to be spent: the rules hold the turn until then.
    const bool turnHeld =
        step == TutorialFlag::ClickFirstEndTurnBt || (step == TutorialFlag::PlayFirstCard && env.TurnCounter() == 1 &&
                                                      env.PlayerHero() && env.PlayerHero()->CurrentActionPoints() == 3);
    _view->EndTurnBt->SetInteractable(mode > 0 && !turnHeld);
    // The big button comes and goes as the turn's controls are laid out again after each play.
    if (step == TutorialFlag::ClickFirstEndTurnBt && GameRules::IsTutorial())
        if (const TutorialPanel* tutorial = GameEnv::TutorialPanel();
            tutorial &&
            _view->EndTurnBigBt->GetNode().IsActive() != tutorial->IsTapHandOn(_view->EndTurnBigBt->GetNode()))
            ShowTutorialStep();
    if (!_locked && env.BoardMap() && env.IsResurrection() && env.InCombat() && !_resurrectionShown)
        ShowResurrection();
    if (!_locked && env.BoardMap())
        TryShowRatingTimeOverDialog();
    _view->SyncRatingInfo(env);
}

void BoardMediator::TryShowRatingTimeOverDialog() {
    // A season that closed mid-fight leaves only the way out. The check never stops the screen's refresh.
    try {
        if (!_run->IsRatingTimeOver() || _view->IsTimeOverShown())
            return;
        if (!GameRules::RatingCompetitionEnv().GetMySeasonConfOrNull()) {
            Quorvane::ReportError("BoardMediator", "TryShowRatingTimeOverDialog: stop, conf == null");
            return;
        }
        if (_view->ShowTimeOver())
            GameRules::SendFactToStat("BoardMediator", "TryShowRatingTimeOverDialog_Show");
    } catch (const std::exception& error) {
        Quorvane::ReportError("BoardMediator", fmt::format("TryShowRatingTimeOverDialog: failed: {}", error.what()));
    }
}

bool BoardMediator::Input(const RunInput& input) {
    if (_locked || _replay->HasEnded())
        return false;
    const Verdict verdict = _run->Apply(input);
    if (!verdict) {
        Refused(verdict);
        return false;
    }
    ApplyCombatActions();
    return true;
}

void BoardMediator::Refused(const Verdict& verdict) {
    if (!verdict.HintKey.empty() && _view)
        _view->ShowNotice(Lang::GetString(verdict.HintKey));
}

void BoardMediator::OnRefusedCell(HexagonalCell& cell) {
    // While a step plays out the rules stand the hero on its new cell already: a cell out of reach from there stays
    // out of reach, and says so now rather than not at all; only a cell ahead of that one waits for the step's end.
    const input::Move move = CombatBoard::MoveInputFor(cell);
    if (_locked && Contains(_run->ForwardCells(), MapPos{move.x, move.y}))
        return;
    // The rules say why, as for the hero's own cell; while a step plays they have nothing pending and it is out of
    // reach.
    const Verdict verdict = _run->Check(move);
    RefuseStep(cell, verdict.HintKey.empty() ? "board_cell_too_far" : verdict.HintKey);
}

void BoardMediator::RefuseStep(HexagonalCell& cell, const std::string& hintKey) {
    // In a fight, or once the board is being left, a tap on the board is simply not for the cells.
    if (_replay->HasEnded() || !_board || _board->CombatMode() || _run->GetPending() != Pending::Move)
        return;
    if (cell.IsShaking())
        return;
    cell.ShakeRefused();
    if (hintKey.empty() || FrameLoop::UnscaledTime() - _refusedHintAt < RefusedHintSeconds)
        return;
    _refusedHintAt = FrameLoop::UnscaledTime();
    _view->ShowNotice(Lang::GetString(hintKey));
}

void BoardMediator::OnClickCell(MapPos cell) {
    if (_board)
        _board->StopScrollMapLoop();
    if (_locked)
        return;
    const input::Move move{cell.X, cell.Y};
    if (const Verdict verdict = _run->Check(move); !verdict) {
        // A cell in reach that cannot be entered now answers as one out of reach does, with the rules' reason.
        if (HexagonalCell* view = _board ? _board->GetCell(cell.X, cell.Y) : nullptr)
            RefuseStep(*view, verdict.HintKey);
        return;
    }
    if (GameRules::IsTutorial() && GameRules::ActiveTutorial() == TutorialFlag::HexHint) {
        // The rules let only the tutor's cell through here. The lesson is to hold a finger on it; for a player who
        // taps instead, a second tap reads it as that hold.
        if (++_hexHintClicks == 1)
            return;
        _hexHintClicks = 0;
        if (HexagonalCell* view = _board ? _board->GetCell(cell.X, cell.Y) : nullptr) {
            OnCellLongPress(*view, true);
            OnCellLongPress(*view, false);
            return;
        }
    }
    Input(move);
}

void BoardMediator::OnEndTurnButton() {
    if (_locked)
        return;
    SoundManager::PlayOneShot(_view->m_EndTurnEvent);
    _view->RefreshEndTurn(0, nullptr);
    if (!Input(input::EndTurn{}))
        SyncControls();
}

void BoardMediator::OnUpdateCardsButton() {
    Input(input::UpdateCards{});
}

void BoardMediator::ActivePressed() {
    Input(input::UseAbility{});
}

void BoardMediator::ActiveRefused() {
    // The rules say why, in the tutorial and while a card plays out too: a tap on the button is never lost in silence.
    if (_replay->HasEnded())
        return;
    const Verdict verdict = _run->Check(input::UseAbility{});
    if (!verdict && !verdict.HintKey.empty() && _view)
        _view->ShowNotice(Lang::GetString(verdict.HintKey));
}

void BoardMediator::OnPauseButton() {
    _view->ShowPause(_run->Env().InCombat());
    SyncControls();
}

void BoardMediator::OnExitButton(bool skip) {
    if (_locked || !_run->CanExit())
        return;
    if (skip) {
        Exit();
        return;
    }
    Dialogs::ShowYesNoAlert(
        Lang::GetString("ask_exit_board"),
        [self = Ref<BoardMediator>(*this)] {
            if (self)
                self->Exit();
        },
        nullptr, Lang::GetString("ask_exit_board_title"));
}

void BoardMediator::Exit() {
    const CombatEnv& env = _run->Env();
    GameRules::SendFactToStat("BoardMed", "Exit", {{"MapId", std::to_string(env.BoardMap() ? env.BoardMap()->Id : 0)}});
    GameRules::BlessingEnv().DeactivateMainBonus();
    const bool ratingEnded = _run->Exit();
    _replay->Stop();
    _run->Close();
    GameRules::Saves().Save(SaveProgress::None);
    // A rating attempt given up still counts: the standings show where it left the player.
    if (ratingEnded)
        GameRules::Navigation().ShowContract = [] { GameEnv::ShowRatingTableDialog(false); };
    GameEnv::ShowCastle().Forget();
}

void BoardMediator::ShowTutorialStep() {
    // The overlay of the step that the player is on: a hand on what to touch and the step's word; none for any other.
    // A dialog over the board may close after the fight's screen has gone, and then there is no step to bring back.
    if (!_view)
        return;
    const CombatEnv& env = _run->Env();
    TutorialPanel* tutorial = GameRules::IsTutorial() ? GameEnv::TutorialPanel() : nullptr;
    if (tutorial)
        tutorial->HideTutorial();
    if (_run->IsTurnOrderHintShown()) {
        // The hint on the enemies' order waits for a tap, and nothing else can be done meanwhile.
        if (tutorial)
            if (Node* bar = TutorialEnemyBar()) {
                const Vec3 at = tutorial->LocalPointOf(*bar);
                const Vec2 size = bar->Size() + Vec2(2 * TutorialMaskMargin);
                tutorial->ShowTapScreen(TutorialTapStyle::SoftSquare, at, at, size.x, size.y);
            }
        // The tutor's panel outlives the fight, so its button must not call into a mediator that is gone.
        _view->ShowTutorialHint(
            Lang::GetString(TurnOrderHintKey),
            [self = Ref<BoardMediator>(this)] {
                if (BoardMediator* mediator = self.Get())
                    mediator->Input(input::DismissHint{});
            },
            true);
        return;
    }
    std::string key;
    switch (GameRules::ActiveTutorial()) {
    case TutorialFlag::PlayFirstCard:
        if (!env.InCombat() || env.TurnCounter() != 1 || env.PlayerHero()->CurrentActionPoints() != 3)
            break;
        key = PlayFirstCardKey;
        if (tutorial && _board)
            if (const BoardUnit* enemy = _board->GetUnitByPosition(CombatUnitPosition::FrontCenter)) {
                const Vec3 from = tutorial->LocalPointOf(_view->SpellsPanel->SpellCardContainer());
                tutorial->ShowScrollScreenToWorldPosition(TutorialTapStyle::SoftSquare, from,
                                                          enemy->GetNode().Position() + Vec3(0, 0.2f, 0));
            }
        break;
    case TutorialFlag::ClickFirstEndTurnBt:
        if (!env.InCombat())
            break;
        key = EndTurnKey;
        // The turn is held while points are left, so the hand waits for the big button that stands out once
        // nothing else can be done; the held one is greyed and would ask for a tap that does nothing.
        if (tutorial && _view->EndTurnBigBt->GetNode().IsActive())
            tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, _view->EndTurnBigBt->GetNode(), EndTurnHandShift);
        break;
    case TutorialFlag::ClickFirstCardHex:
        if (env.InCombat() || !env.IsTutorialFlagActiveAndCellOk(TutorialFlag::ClickFirstCardHex))
            break;
        key = TapCellKey;
        if (tutorial && _board)
            if (const HexagonalCell* cell = _board->GetCell(0, 2)) {
                const Vec3 at = cell->GetNode().Position() + Vec3(0, 0.4f, 0);
                tutorial->ShowTapScreenWorldPosition(TutorialTapStyle::Circle, at, at, 0, 0);
            }
        break;
    case TutorialFlag::HexHint:
        if (env.InCombat() || env.Spellbox() || !env.IsTutorialFlagActiveAndCellOk(TutorialFlag::HexHint))
            break;
        key = HexHintKey;
        if (tutorial && _board)
            if (const HexagonalCell* cell = _board->GetCell(0, 5)) {
                const Vec3 at = cell->GetNode().Position() + Vec3(0, 0.4f, 0);
                tutorial->ShowHoldScreenWorldPosition(TutorialTapStyle::Circle, at, at, 0, 0);
            }
        break;
    default:
        break;
    }
    _view->ShowTutorialHint(key.empty() ? std::string() : Lang::GetString(key), nullptr, env.InCombat());
}

void BoardMediator::HideTutorial() {
    // A dialog over the board takes the tutorial's hand and word down; its closing brings them back.
    if (!GameRules::IsTutorial())
        return;
    if (TutorialPanel* tutorial = GameEnv::TutorialPanel())
        tutorial->HideTutorial();
    _view->ShowTutorialHint({}, nullptr);
}

Node* BoardMediator::TutorialEnemyBar() const {
    // The bars in the order that the screen shows them, back row first; the second one, else the only one.
    std::vector<Node*> bars;
    for (const CombatUnitPosition slot :
         {CombatUnitPosition::RearLeft, CombatUnitPosition::RearCenter, CombatUnitPosition::RearRight,
          CombatUnitPosition::FrontLeft, CombatUnitPosition::FrontCenter, CombatUnitPosition::FrontRight})
        if (const BoardUnit* unit = _board ? _board->GetUnitByPosition(slot) : nullptr)
            if (BoardEnemyBar* bar = _view->EnemyBars().GetEnemyPanel(unit->UnitIndex());
                bar && bar->GetNode().IsActive())
                bars.push_back(&bar->GetNode());
    if (bars.empty())
        return nullptr;
    return bars.size() > 1 ? bars[1] : bars[0];
}

} // namespace vm::game
