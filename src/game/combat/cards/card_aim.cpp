/*
 * Finds what a dragged card is aimed at on the board. AimOnBoard describes one slot as seen from a
 * screen point, and PickAim chooses among such descriptions. The choice runs in passes, bar, then
 * figure, then nearest reference point, and a later pass runs only when the earlier ones found
 * nothing. Neither function keeps any state between calls.
 */
#include "game/combat/cards/card_aim.h"

#include "engine/input/collider.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_board.h"
#include "game/combat/board/enemy_bar.h"

namespace vm::game {

std::optional<std::size_t> PickAim(std::span<const AimCandidate> candidates, Vec2 point) {
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].onBar)
            return i;
    // A figure the pointer is on is what the player aims at, whatever point stands for another.
    std::optional<std::size_t> front;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].depth && (!front || *candidates[i].depth < *candidates[*front].depth))
            front = i;
    if (front)
        return front;
    std::optional<std::size_t> nearest;
    float distance = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i].reference)
            continue;
        const float d = glm::distance(*candidates[i].reference, point);
        if (!nearest || d < distance) {
            nearest = i;
            distance = d;
        }
    }
    return nearest;
}

AimCandidate AimOnBoard(const CombatBoard* board, const EnemyBarsLayer* bars, const IViewpoint* viewer,
                        CombatUnitPosition slot, Vec2 point) {
    AimCandidate aim{slot};
    const BoardUnit* unit = board ? board->GetUnitByPosition(slot) : nullptr;
    const BoardEnemyBar* bar = nullptr;
    // With a unit in the slot its bar is matched by unit index; without one, the position in the
    // bar's own data decides.
    if (bars)
        for (BoardEnemyBar* shown : bars->Bars())
            if (unit ? shown->EnemyUnitIndex == unit->UnitIndex() : shown->Data().UnitPosition == slot)
                bar = shown;
    // A bar hidden by itself or by a parent adds nothing to the aim.
    if (bar && bar->GetNode().IsActiveInHierarchy()) {
        aim.unitIndex = bar->EnemyUnitIndex;
        aim.onBar = bar->GetNode().WorldRect().Contains(point);
        aim.reference = Vec2(bar->GetNode().WorldRect().Center());
    }
    if (!unit || !unit->IsLoaded() || !viewer)
        return aim;
    aim.unitIndex = unit->UnitIndex();
    // The body's centre replaces the bar's centre set above, which stays when the viewer gives no
    // body centre.
    if (const std::optional<Vec2> body = unit->SeenCentre(*viewer))
        aim.reference = body;
    aim.depth = unit->FigureHit(viewer->ScreenPointToRay(point));
    return aim;
}

} // namespace vm::game
