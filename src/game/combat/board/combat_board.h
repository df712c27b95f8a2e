#pragma once

#include "engine/input/pointer.h"
#include "engine/tween/tween.h"
#include "game/combat/board/board.h"
#include "rules/combat/actions/combat_action.h"
#include "rules/combat/control/run_input.h"
#include "rules/combat/engine/run_records.h"
#include "rules/combat/units/combat_unit.h"
#include "rules/model/map_progress.h"

#include <memory>
#include <optional>
#include <vector>

namespace vm {
class CombatEnv;
class CombatHero;
class CombatEnemy;
} // namespace vm

namespace vm::game {

class BoardUnit;

/// The board of a run: the cells, the hero's and the enemies' unit views, the switch between exploring and fighting,
/// the exploration step and the map's drag. The replay of the rules' action records drives it through the calls
/// below, which return tasks that end when what they show has played. Enemies are named by their unit index; a view
/// that is missing is warned of and skipped, so that a summon that died in the same input leaves no hole.
class CombatBoard : public Board, public IDragHandler {
public:
    static constexpr float PlayerRotateSeconds = 0.1f;
    static constexpr float PlayerRotateToEnemySeconds = 0.2f;

    /// A new combat board at the top of the scene.
    static CombatBoard& Create(const NodeRef& parent = {});

    /// Builds the board of the run that the rules hold: the cells in reach, the fog and the hero on its cell.
    Task<> InitFromRun(const CombatEnv& env, std::vector<BoardCellData> cells);
    /// The input that a tap on this cell asks the rules for.
    static input::Move MoveInputFor(const HexagonalCell& cell);

    void ClearBoard() override;

    // The hero and the enemies.
    void SetPlayerUnit(std::shared_ptr<const CombatHero> hero);
    Task<> ReloadPlayerUnit(std::shared_ptr<const CombatHero> hero);
    BoardUnit& PlayerUnit() const { return *m_PlayerUnit; }
    BoardUnit& AddEnemy(const UpdateEnemyData& enemy);
    Task<> AddEnemy(UpdateEnemyData enemy, bool hidden);
    /// An enemy that appears during a fight, scaled in.
    Task<> SpawnEnemy(UpdateEnemyData enemy);
    /// The enemy died: its view waits for its removal. Tolerates a summon that never had a view.
    void MoveToRemoveEnemy(int unitIndex);
    /// Dissolves the dead enemy's view and removes it. Does nothing when there is no view.
    Task<> RemoveEnemy(int unitIndex);
    void AddSpawnPosition(CombatUnitPosition position);
    void CheckSpawnPositions(const BoardUnit& enemy);
    const std::vector<CombatUnitPosition>& SpawnPositions() const { return m_SpawnPositions; }
    const std::vector<Ref<BoardUnit>>& EnemyUnitsList() const { return m_EnemyUnitsList; }
    BoardUnit* GetUnitByIndex(int unitIndex) const;
    BoardUnit* GetUnitByPosition(CombatUnitPosition position) const;
    /// The rings under the fighters while a card is aimed: on each unit that a drop here would hit, the main target's
    /// marked, and on no other. The units that the card can reach are told too, but only the rim over them shows it.
    void SetBoardTargets(const std::vector<int>& targets, const UnitSelections& selection);
    static Vec3 GetUnitsCentroid(const std::vector<BoardUnit*>& targets);
    static Quat GetUnitRotation(const BoardUnit& unit, const BoardUnit& target);
    static Quat GetUnitRotation(const BoardUnit& unit, Vec3 target);

    // What the replay plays on units; each warns and ends at once when the unit has no view.
    Task<> PlayUnitAnimation(int unitIndex, std::string clip);
    Task<> HitUnit(int unitIndex, bool isShieldHit);
    Task<> DodgeUnit(int unitIndex);
    Task<> KillUnit(int unitIndex);

    // The fight view.
    bool CombatMode() const { return m_CombatMode; }
    Task<> EnterCombatMode(bool isNow);
    Task<> ExitCombatMode();

    // Exploring.
    /// The whole step to a cell ahead; the board position changes at once.
    Task<> Move(int toX, int toY);
    float UpdateBoardAnim(const Sequence& sequence, float startTime, int toX, int toY, bool isClouds);
    bool CanScroll() const;
    std::vector<HexagonalCell*> CalcVisibleCells() const;
    bool TryOnDragForScrollMap(Vec2 delta);
    /// The rightmost (isMax) or leftmost of the visible cells, and where on the screen it would be after the step.
    std::optional<std::pair<HexagonalCell*, Vec3>> FindCellForDragX(const std::vector<HexagonalCell*>& visible,
                                                                    Vec3 step, bool isMax) const;
    void TryStartScrollMapLoop(Vec2 delta);
    void StopScrollMapLoop();
    bool IsGliding() const { return _glide.has_value(); }
    void ResetScrollToPlayer();
    /// Whether the button that brings the view back to the hero should show.
    bool IsResetScrollShown() const { return _resetScrollShown; }
    Event<bool> ResetScrollShownChanged;

    // The calls of the replay's stage, by board position and unit index. Each tolerates a cell or a unit that has no
    // view, warning and going on.
    Task<> MoveHero(MapPos to);
    /// The hero steps onto the cell, unless there already, and its content dissolves.
    Task<> ActivateCell(MapPos at);
    /// The hero steps onto an enemy's cell and shrinks into the fight near the end of the step, as the enemy turns to
    /// strike and the cell's content dissolves; then the hero grows back and raises its weapon. Ends once the hero has
    /// vanished: the growing back goes on.
    Task<> StepIntoFight(MapPos at);
    /// Marks the cell used; a cell no longer on the board is skipped.
    void CompleteCellView(MapPos at);
    /// A secret cell shows what it hid.
    Task<> RevealCell(VOBoardCell cell);
    Task<> EnterCombat(bool isNow) { return EnterCombatMode(isNow); }
    Task<> ExitCombat() { return ExitCombatMode(); }
    Task<> SpawnEnemy(UpdateEnemyData enemy, bool isNow);
    Task<> RetireEnemy(int unitIndex) { return RemoveEnemy(unitIndex); }
    /// The caster's clip, then each hit's reactions and effects on its targets. The hits' texts are the screen's.
    Task<> PlayCast(UnitAction action);
    Task<> PlayUnitClip(int unitIndex, std::string clip) { return PlayUnitAnimation(unitIndex, std::move(clip)); }
    /// An effect at the unit's feet, or over the enemies' area for no unit; a missing effect is warned of.
    Task<> PlayEffect(int unitIndex, std::string vfx);
    /// A text over the fighter, or free over the board when it has no view.
    void FloatText(int unitIndex, std::string text, VOSpellHitType type);

    /// Floats the texts over their units, one after another; a text for a unit without a view floats unanchored.
    Task<> ShowMessages(std::vector<CombatActionMessage> messages, float delay);
    /// Where the texts float: the combat screen's own layer, under the dialogs that open over the fight. Without one
    /// they float over everything.
    void SetTextLayer(Ref<Node> layer) { _textLayer = std::move(layer); }
    /// Floats the texts of one hit over the target, once: a second call for the same target shows nothing.
    void ShowUnitActions(UnitActionAttackData& data, int targetId);

    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;

protected:
    void OnAttached() override;
    void OnInited() override;
    void OnDestroyed() override;

private:
    // The parts of an exploration step; each adds its tweens at the start time and returns when it ends.
    float RotatePlayerUnit(const Sequence& sequence, float startTime, int toX, int toY);
    float MoveCamera(const Sequence& sequence, float startTime, int toX, int toY);
    float MovePlayerUnit(const Sequence& sequence, float startTime, int toX, int toY);
    void FinishMovePlayerUnit(int toX, int toY);
    float RotatePlayerUnitToEnemy(const Sequence& sequence, float startTime);

    void HideResetScrollButton();
    void InitDragEventDummy();
    void SizeDragEventDummy();
    Task<> ScrollMapLoopAsync(float speed, Vec2 delta);
    void RefreshResetScrollToPlayerButton(const std::vector<HexagonalCell*>& visible);
    Task<> DissolveAndRemove(Ref<BoardUnit> unit);

    Ref<BoardUnit> m_PlayerUnit;
    std::vector<Ref<BoardUnit>> m_EnemyUnitsList;
    std::vector<Ref<BoardUnit>> m_EnemyUnitsToRemoveList;
    std::vector<CombatUnitPosition> m_SpawnPositions;
    bool m_CombatMode = false;
    Ref<Node> m_DragEventDummy;
    std::optional<Task<>> _glide;
    bool _resetScrollShown = false;
    Ref<Node> _textLayer;
};

} // namespace vm::game
