/*
 * Walks the hero across the map and scrolls the view by drag. A step is one sequence: each part
 * inserts its tweens at a given time and returns its end, so the turn, the walk and the clearing
 * of passed cells follow each other. Drags go through TryOnDragForScrollMap, which holds the view
 * near the cells; letting go starts a glide that feeds it ever smaller steps. The board position
 * is shared: steps start from it, and the reset button shows when the hero's cell is away from the
 * middle of the screen.
 */
#include "base/error.h"
#include "base/frame_loop.h"
#include "base/log.h"
#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "game/combat/board/board_camera.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_board.h"
#include "game/combat/board/hexagonal_cell.h"
#include "game/ui/sound_manager.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"

#include <glm/gtc/quaternion.hpp>

namespace vm::game {
namespace {

// Board units per unit of drag: a drag of 100 shifts the view by 1.
constexpr float DragScale = 0.01f;
// Limits the length of the last drag delta, from which the glide starts.
constexpr float MaxGlideSpeed = 20;
/// Where on the screen, as a share of its height, the hero stands while the view is on it.
constexpr float RestBottom = 0.3f, RestTop = 0.7f;
constexpr std::string_view WalkingSound = "Sounds/Board/Steps";
/// The rigs' walk loop plays while this flag is set.
constexpr std::string_view WalkingFlag = "IsWalking";

} // namespace

// The turn takes 0.1, so the walk and the camera start at 0.1. When the walk ends at t2, the hero
// turns back and the cells left behind start to hide. Fails during a fight.
Task<> CombatBoard::Move(int toX, int toY) {
    if (m_CombatMode)
        Fail("Cant Move in combat mode");
    const Sequence sequence = Tweens::NewSequence();
    const float t1 = RotatePlayerUnit(sequence, 0, toX, toY);
    MoveCamera(sequence, t1, toX, toY);
    // Plays at the call itself, not at t1 as the walk does.
    SoundManager::PlayOneShot(WalkingSound);
    const float t2 = MovePlayerUnit(sequence, t1, toX, toY);
    RotatePlayerUnitToEnemy(sequence, t2);
    UpdateBoardAnim(sequence, t2, toX, toY, true);
    // At once, so that a second step starts from here.
    m_PositionX = toX;
    m_PositionY = toY;
    // The view follows the hero: there is nothing to bring back.
    HideResetScrollButton();
    co_await sequence.Play();
}

// Reads the board position as the start of the step, so it must run before Move changes it.
float CombatBoard::RotatePlayerUnit(const Sequence& sequence, float startTime, int toX, int toY) {
    const Vec3 way = ConvertToLocalPosition(toX, toY) - ConvertToLocalPosition(m_PositionX, m_PositionY);
    // A step onto the same cell has no direction to face. The tween is left out, but the time for
    // it still passes.
    if (glm::dot(way, way) > 1e-10f)
        sequence.Insert(startTime, Tweens::LocalRotate(m_PlayerUnit->BoardUnitContainer(),
                                                       glm::quatLookAtLH(glm::normalize(way), Vec3(0, 1, 0)),
                                                       PlayerRotateSeconds));
    return startTime + PlayerRotateSeconds;
}

// Move does not use the returned end: the camera has its own duration, and the walk alone decides
// when the step's next part begins.
float CombatBoard::MoveCamera(const Sequence& sequence, float startTime, int toX, int toY) {
    const float seconds = Conf::GameplayConfig.CameraMoveDuration;
    _camera->UpdateRegionCamera(ConvertToLocalPosition(toX, toY), sequence, seconds, startTime);
    return startTime + seconds;
}

float CombatBoard::MovePlayerUnit(const Sequence& sequence, float startTime, int toX, int toY) {
    const Ref<BoardUnit> unit = m_PlayerUnit;
    // Set by a callback at the start time, so that the walk loop does not begin while the hero is
    // still turning.
    sequence.InsertCallback(startTime, [unit] {
        if (unit && unit->GetAnimator())
            unit->GetAnimator()->SetBool(WalkingFlag, true);
    });
    const float seconds = Conf::GameplayConfig.PlayerMoveDuration;
    // The container moves, not the hero inside it, so the hero keeps its offset and everything
    // hung there goes along.
    sequence.Insert(startTime, Tweens::LocalMove(*m_CombatContainer, ConvertToLocalPosition(toX, toY), seconds));
    const Ref<CombatBoard> self(*this);
    // The board may be gone when the walk ends, hence the Ref instead of a bare pointer.
    sequence.InsertCallback(startTime + seconds, [self, toX, toY] {
        if (self)
            self->FinishMovePlayerUnit(toX, toY);
    });
    return startTime + seconds;
}

// Only stops the walk loop. The cell's coordinates are not needed, since Move has already stored
// them.
void CombatBoard::FinishMovePlayerUnit(int, int) {
    if (m_PlayerUnit && m_PlayerUnit->GetAnimator())
        m_PlayerUnit->GetAnimator()->SetBool(WalkingFlag, false);
}

// Turns back to the identity rotation whichever way the step went; no enemy is looked up.
float CombatBoard::RotatePlayerUnitToEnemy(const Sequence& sequence, float startTime) {
    sequence.Insert(startTime, Tweens::LocalRotate(m_PlayerUnit->BoardUnitContainer(), Quat(1, 0, 0, 0),
                                                   PlayerRotateToEnemySeconds));
    return startTime + PlayerRotateToEnemySeconds;
}

// Picks the cells that the step leaves behind, hides them together and clears them afterwards. For
// a step to (1, 5), rows up to 4 go, and another cell in row 5 makes everything outside the reach
// of (1, 5) go too. Returns when the hiding ends.
float CombatBoard::UpdateBoardAnim(const Sequence& sequence, float startTime, int toX, int toY, bool isClouds) {
    std::vector<Ref<HexagonalCell>> removed;
    // Keeps a cell from being collected twice, as the rule for the target row can take cells that
    // the loop has yet to reach.
    const auto collected = [&](const HexagonalCell* cell) {
        return std::ranges::any_of(removed, [&](const Ref<HexagonalCell>& entry) { return entry.Get() == cell; });
    };
    for (const Ref<HexagonalCell>& cell : cells) {
        if (!cell || !cell->Data() || collected(cell.Get()))
            continue;
        const VOBoardCell& data = *cell->Data();
        if (data.PosY < toY) {
            removed.push_back(cell);
        } else if (data.PosY == toY && data.PosX != toX) {
            // The target row offers a choice: the branch not taken goes.
            std::vector<HexagonalCell*> cone;
            // The target is put in first, so it is never removed itself; GetNeighborCells then
            // adds the cells that belong to it.
            if (HexagonalCell* target = GetCell(toX, toY))
                cone.push_back(target);
            VOBoardMapBase::GetNeighborCells(toX, toY, [this](int x, int y) { return GetCell(x, y); }, cone, true);
            for (const Ref<HexagonalCell>& other : cells)
                if (other && std::ranges::find(cone, other.Get()) == cone.end() && !collected(other.Get()))
                    removed.push_back(other);
        }
    }
    float end = 0;
    // A cell that has not loaded has nothing to animate, but it stays in the list and is cleared
    // with the others.
    for (const Ref<HexagonalCell>& cell : removed)
        if (cell->IsLoaded())
            end = std::max(end, cell->PlayHideAnimation(sequence, startTime));
    // Clearing waits for the longest of the animations. The callback holds its own list of Refs,
    // so a cell that has gone in the meantime is skipped.
    sequence.InsertCallback(end, [this, removed, isClouds, toY] {
        for (const Ref<HexagonalCell>& cell : removed)
            if (cell)
                ClearCell(*cell);
        if (isClouds)
            SyncClouds(toY);
    });
    return end;
}

void CombatBoard::InitDragEventDummy() {
    // The surface is measured from the distances between cells, which takes at least two.
    if (cells.size() < 2) {
        Log::Info("InitDragEventDummy: bad cells.Count: {}", cells.size());
        return;
    }
    try {
        SizeDragEventDummy();
    } catch (const std::exception& error) {
        // The surface keeps its old size: the map still scrolls, only over less of it.
        Quorvane::ReportError("BoardCombat: InitDragEventDummy", error.what());
    }
}

// Takes the box around the cells' centres and widens it, so that drags beginning beside the map
// still count. Cells from x = -2 to 2 and z = 0 to 8 give a scale of 12 by 12, centred at x = 0, z
// = 4.
void CombatBoard::SizeDragEventDummy() {
    constexpr float Far = std::numeric_limits<float>::max();
    float x0 = Far, x1 = -Far, z0 = Far, z1 = -Far;
    for (const Ref<HexagonalCell>& cell : cells) {
        const Vec3 place = cell->GetNode().LocalPosition();
        x0 = std::min(x0, place.x);
        x1 = std::max(x1, place.x);
        z0 = std::min(z0, place.z);
        z1 = std::max(z1, place.z);
    }
    Node& dummy = *m_DragEventDummy;
    const Vec3 scale = dummy.LocalScale();
    dummy.SetLocalScale({std::abs(x0 - x1) * 3, scale.y, std::abs(z0 - z1) * 1.5f});
    dummy.SetLocalPosition({(x0 + x1) / 2, dummy.LocalPosition().y, (z0 + z1) / 2});
}

// Asked again on every drag and every frame of a glide, so a fight or a tutorial that starts in
// between stops the scrolling.
bool CombatBoard::CanScroll() const {
    return !m_CombatMode && GameRules::ActiveTutorial() == TutorialFlag::None;
}

// Cells that are switched off do not count, even if they lie in front of the camera.
std::vector<HexagonalCell*> CombatBoard::CalcVisibleCells() const {
    std::vector<HexagonalCell*> visible;
    const Camera& lens = _camera->Lens();
    for (const Ref<HexagonalCell>& cell : cells)
        if (cell && cell->GetNode().IsActiveInHierarchy() && lens.Sees(cell->GetBounds(true)))
            visible.push_back(cell.Get());
    return visible;
}

// Shifts the view by one drag step, cut where the edge of the map is reached. The result tells
// whether the view moved, and the glide ends on false; an error counts as not moved.
bool CombatBoard::TryOnDragForScrollMap(Vec2 delta) {
    try {
        if (!CanScroll())
            return false;
        const std::vector<HexagonalCell*> visible = CalcVisibleCells();
        if (visible.empty())
            return false;
        // The view goes against the drag, so that the map seems to follow the hand: a delta of
        // (50, -20) gives a = -0.5 and b = 0.2.
        float a = -DragScale * delta.x;
        float b = -DragScale * delta.y;
        const Camera& lens = _camera->Lens();
        const auto viewport = [&](const HexagonalCell& cell) {
            return lens.WorldToViewportPoint(cell.GetNode().Position() + Vec3(a, 0, b));
        };
        const auto isVisible = [&](const HexagonalCell* cell) {
            return std::ranges::find(visible, cell) != visible.end();
        };
        HexagonalCell* nearest = nullptr;
        HexagonalCell* farthest = nullptr;
        // The first and last rows by z. Among equals, the first cell found stands for the nearest
        // and the last for the farthest.
        for (const Ref<HexagonalCell>& cell : cells) {
            if (!cell)
                continue;
            const float z = cell->GetNode().LocalPosition().z;
            if (!nearest || z < nearest->GetNode().LocalPosition().z)
                nearest = cell.Get();
            if (!farthest || z >= farthest->GetNode().LocalPosition().z)
                farthest = cell.Get();
        }
        // Holds the view once the nearest row would stand at 0.4 of the screen's height or above.
        // Only b is dropped, so a slanting drag still moves sideways.
        if (delta.y > 0 && nearest && isVisible(nearest) && viewport(*nearest).y >= 0.4f)
            b = 0;
        // The same limit at the far end: the last row may not come below the middle of the screen.
        if (delta.y < 0 && farthest && isVisible(farthest) && viewport(*farthest).y <= 0.5f)
            b = 0;
        // Comes after the two limits above, because the sideways test uses b as they left it. The
        // outermost cell may come in as far as 0.8 on the right and 0.2 on the left.
        if (delta.x < 0) {
            const auto rightmost = FindCellForDragX(visible, {a, 0, b}, true);
            if (rightmost && rightmost->second.x <= 0.8f)
                a = 0;
        } else if (delta.x > 0) {
            const auto leftmost = FindCellForDragX(visible, {a, 0, b}, false);
            if (leftmost && leftmost->second.x >= 0.2f)
                a = 0;
        }
        _camera->Shift({a, 0, b});
        // Both parts cut to 0 mean that the edge is reached on both axes, which is reported as no
        // movement.
        return a * a + b * b >= 1e-10f;
    } catch (const std::exception& error) {
        Quorvane::ReportError("BoardCombat: TryOnDragForScrollMap", error.what());
        return false;
    }
}

std::optional<std::pair<HexagonalCell*, Vec3>> CombatBoard::FindCellForDragX(const std::vector<HexagonalCell*>& visible,
                                                                             Vec3 step, bool isMax) const {
    // Cells of one column share their x: the last of them in the list stands for the right edge, the first for the
    // left one.
    HexagonalCell* found = nullptr;
    for (HexagonalCell* cell : visible) {
        if (!cell)
            continue;
        const float x = cell->GetNode().LocalPosition().x;
        const float best = found ? found->GetNode().LocalPosition().x : 0;
        if (!found || (isMax ? x >= best : x < best))
            found = cell;
    }
    // With no visible cells there is no edge to hold the view to.
    if (!found)
        return std::nullopt;
    return std::pair{found, _camera->Lens().WorldToViewportPoint(found->GetNode().Position() + step)};
}

// A new touch takes the map over from a glide that is still running.
void CombatBoard::OnBeginDrag(PointerEvent&) {
    StopScrollMapLoop();
}

void CombatBoard::OnDrag(PointerEvent& event) {
    TryOnDragForScrollMap(event.delta);
}

void CombatBoard::OnEndDrag(PointerEvent& event) {
    try {
        if (!CanScroll())
            return;
        // Brought up to date here as well, since a drag may end without starting a glide.
        RefreshResetScrollToPlayerButton(CalcVisibleCells());
        TryStartScrollMapLoop(event.delta);
    } catch (const std::exception& error) {
        Quorvane::ReportError("BoardCombat: TryOnEndDragForScrollMap", error.what());
    }
}

void CombatBoard::TryStartScrollMapLoop(Vec2 delta) {
    StopScrollMapLoop();
    // Shortens a fast flick but keeps its direction: (30, 40) has a length of 50 and becomes (12,
    // 16).
    if (glm::dot(delta, delta) > MaxGlideSpeed * MaxGlideSpeed)
        delta = glm::normalize(delta) * MaxGlideSpeed;
    const float speed = glm::length(delta);
    // A drag that ended at rest starts no glide, and the loop never has to divide by a start speed
    // of 0.
    if (speed <= 0)
        return;
    _glide = ScrollMapLoopAsync(speed, delta);
}

// Slows down more and more: from a speed of 20 with frames of 0.1, the speed falls to 19 and the
// deceleration grows from 10 to 12, then the speed falls to 17.8. The loop also ends when the view
// can move no farther.
Task<> CombatBoard::ScrollMapLoopAsync(float speed, Vec2 delta) {
    const float startSpeed = speed;
    float deceleration = 10;
    Vec2 step = delta;
    while (true) {
        co_await NextFrame();
        try {
            const float dt = static_cast<float>(FrameLoop::DeltaTime());
            const bool moved = TryOnDragForScrollMap(step);
            RefreshResetScrollToPlayerButton(CalcVisibleCells());
            speed -= deceleration * dt;
            deceleration += 2 * deceleration * dt;
            if (!moved || speed <= 0)
                break;
            // Scaled from the first delta each time, so the direction stays and only the length
            // shrinks: at a speed of 19 out of 20 the step is 0.95 of it.
            step = delta * std::clamp(speed / startSpeed, 0.f, 1.f);
        } catch (const std::exception& error) {
            Quorvane::ReportError("BoardCombat: ScrollMapLoopAsync", error.what());
            break;
        }
    }
    // A glide that ends by itself clears its own handle, so that IsGliding turns false.
    _glide.reset();
}

void CombatBoard::StopScrollMapLoop() {
    if (_glide) {
        // The task is copied out and _glide emptied before the cancel, so the board already counts
        // as not gliding when the loop is stopped. Does nothing without a glide.
        const Task<> glide = *_glide;
        _glide.reset();
        glide.Cancel();
    }
}

// The button hides only while the hero's cell is visible and near the middle of the screen: at
// (0.5, 0.6) it is hidden, at (0.5, 0.8) it shows. It also shows when the hero's cell is not on
// the board.
void CombatBoard::RefreshResetScrollToPlayerButton(const std::vector<HexagonalCell*>& visible) {
    bool hidden = false;
    for (const Ref<HexagonalCell>& cell : cells)
        if (cell && cell->Data() && cell->Data()->PosX == m_PositionX && cell->Data()->PosY == m_PositionY) {
            if (std::ranges::find(visible, cell.Get()) != visible.end()) {
                const Vec3 point = _camera->Lens().WorldToViewportPoint(cell->GetNode().Position());
                // The lower part of the screen lies under the hand: the hero rests near its middle instead.
                hidden = point.x >= 0.3f && point.x <= 0.7f && point.y >= RestBottom && point.y <= RestTop;
            }
            break;
        }
    // Listeners are told of changes only, as this runs on every frame of a glide.
    if (_resetScrollShown != !hidden) {
        _resetScrollShown = !hidden;
        ResetScrollShownChanged(_resetScrollShown);
    }
}

void CombatBoard::ResetScrollToPlayer() {
    // Stopped first, or the glide would go on shifting the camera against the tween below.
    StopScrollMapLoop();
    if (CanScroll()) {
        const Sequence sequence = Tweens::NewSequence();
        _camera->UpdateRegionCamera(ConvertToLocalPosition(m_PositionX, m_PositionY), sequence, 0.1f, 0);
        sequence.Play();
    }
    // The button goes even when scrolling is not allowed and the view stays where it is.
    HideResetScrollButton();
}

// Raises the event only if the button was showing, so it can be called freely.
void CombatBoard::HideResetScrollButton() {
    if (_resetScrollShown) {
        _resetScrollShown = false;
        ResetScrollShownChanged(false);
    }
}

} // namespace vm::game
