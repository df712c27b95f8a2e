/*
 * Runs the fight side of the board: it creates the unit views, switches camera, cells and arena
 * between exploring and fighting, and plays clips and floating texts. An enemy view starts in
 * m_EnemyUnitsList, moves to m_EnemyUnitsToRemoveList on death and is destroyed once dissolved.
 * Unit views hang from m_CombatContainer, which stands at the hero's cell and rises for the fight.
 * EnterCombatMode and ExitCombatMode must alternate, and SpawnEnemy needs the mode between them.
 * Views used after a wait are held as Ref or looked up again, since the board may have been
 * cleared meanwhile.
 */
#include "game/combat/board/combat_board.h"

#include "base/error.h"
#include "base/log.h"
#include "engine/animation/animator.h"
#include "engine/input/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/hint_mark.h"
#include "game/combat/board/anim_wait.h"
#include "game/combat/board/board_camera.h"
#include "game/combat/board/board_marks.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/cell_content_view.h"
#include "game/combat/board/combat_scene.h"
#include "game/combat/board/hexagonal_cell.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_hero.h"

#include <glm/gtc/quaternion.hpp>

#include <map>
#include <utility>

namespace vm::game {
namespace {

// Added to the container's height on entering a fight; ExitCombatMode brings the height back to 0.
constexpr float ArenaRise = 4;
// An offset from the hero's cell, not a fixed point of the world.
constexpr Vec3 CombatCameraTarget{0, 4.5f, -3.1f};
constexpr float DeathDissolveSeconds = 1.2f;
/// The enemies stand farther off than the hero and most are darker: larger and a little self-lit, they read at a
/// glance.
constexpr float EnemyScale = 1.35f;
// A lower bound, not an addition: a material that glows at 0.1 is raised to 0.22, one at 0.5 stays
// as it is.
constexpr float EnemyGlow = 0.22f;
constexpr std::string_view ShieldHitSound = "Sounds/Combat/Block";

// Call it once the model is loaded: without one the view is still scaled, but there are no meshes
// to light.
void BrightenEnemy(BoardUnit& unit) {
    unit.BoardUnitContainer().SetLocalScale(EnemyScale);
    BoardUnitPrefab* model = unit.UnitPrefab();
    if (!model)
        return;
    // Only the figure: the target ring keeps its own look.
    for (MeshRenderer* mesh : model->GetNode().GetAllInChildren<MeshRenderer>())
        mesh->material.glow = std::max(mesh->material.glow, EnemyGlow);
}

} // namespace

CombatBoard& CombatBoard::Create(const NodeRef& parent) {
    DecorateCellContents();
    DecorateBoardMarks();
    return Node::Create("Board", parent).Add<CombatBoard>();
}

// The base goes first, as the hero's view is hung below on m_CombatContainer, which this method
// does not make.
void CombatBoard::OnAttached() {
    Board::OnAttached();
    Node& dummy = GetNode().AddChild("DragSurface");
    // A flat box under the cells catches drags where no cell is.
    dummy.Add<Collider>(Collider::Shape::Box, Vec3(1, 0.05f, 1), Vec3(0, -0.05f, 0));
    // Kept so that InitDragEventDummy can stretch the surface over the cells once they are known.
    m_DragEventDummy = dummy;
    m_PlayerUnit = BoardUnit::Create(*m_CombatContainer, "Hero");
    // The hero's resting place while exploring; ClearBoard and ExitCombatMode bring it back here.
    m_PlayerUnit->BoardUnitContainer().SetLocalPosition(HexagonalCell::contentOffset);
    // Hints and notices stand clear of the hero's figure, about a cell wide and twice as tall.
    ClearOfHints& figure = m_PlayerUnit->BoardUnitContainer().Add<ClearOfHints>();
    figure.Center = {0, 0.9f, 0};
    figure.Size = {1.2f, 1.8f, 1.2f};
}

// The env is held by reference and read again after the wait, so it must outlive the returned
// task.
Task<> CombatBoard::InitFromRun(const CombatEnv& env, std::vector<BoardCellData> cellList) {
    const VOBoardMap& map = Require(env.BoardMap(), "The run's map");
    co_await InitHexagonalBoard(map, std::move(cellList), env.CurrentPositionX(), env.CurrentPositionY(), false,
                                env.ArenaVariant);
    // Camera and hero come after the board is built, because SetPlayerUnit places the container by
    // the board's current position.
    InitCameraPosition();
    if (env.PlayerHero())
        SetPlayerUnit(env.PlayerHero());
}

input::Move CombatBoard::MoveInputFor(const HexagonalCell& cell) {
    const VOBoardCell& data = Require(cell.Data(), "The cell's data");
    return {data.PosX, data.PosY};
}

void CombatBoard::OnInited() {
    InitDragEventDummy();
}

// The glide loop works on this board every frame, so it must end before the board goes.
void CombatBoard::OnDestroyed() {
    StopScrollMapLoop();
}

// Puts the board back to its exploring state at once, without tweens. It drops the combat flag
// itself instead of calling ExitCombatMode, which would fail outside a fight.
void CombatBoard::ClearBoard() {
    Board::ClearBoard();
    m_SpawnPositions.clear();
    // The hero's view is emptied but kept, so references from PlayerUnit() stay good; the enemies'
    // nodes below are destroyed.
    m_PlayerUnit->Clear();
    m_PlayerUnit->BoardUnitContainer().SetLocalPosition(HexagonalCell::contentOffset);
    m_PlayerUnit->BoardUnitContainer().SetLocalRotation(Quat(1, 0, 0, 0));
    m_CombatContainer->SetLocalRotation(Quat(1, 0, 0, 0));
    m_CombatContainer->SetLocalPosition(Vec3(0));
    // Both lists are emptied, since an enemy that died may still be waiting for its removal.
    for (auto* list : {&m_EnemyUnitsList, &m_EnemyUnitsToRemoveList}) {
        for (const Ref<BoardUnit>& unit : *list)
            if (unit) {
                unit->Clear();
                unit->GetNode().Destroy();
            }
        list->clear();
    }
    if (m_CombatMode && _camera->IsCombat())
        _camera->SetCombatCamera(false);
    m_CombatMode = false;
    StopScrollMapLoop();
}

// The hero and the enemies.

void CombatBoard::SetPlayerUnit(std::shared_ptr<const CombatHero> hero) {
    // Loading is started but not awaited: the method returns while the model may still be on its
    // way. Use ReloadPlayerUnit to wait for it; that one leaves the container where it stands.
    m_PlayerUnit->Clear();
    m_PlayerUnit->LoadUnit(std::move(hero), false).Forget();
    m_CombatContainer->SetLocalPosition(ConvertToLocalPosition(m_PositionX, m_PositionY));
}

Task<> CombatBoard::ReloadPlayerUnit(std::shared_ptr<const CombatHero> hero) {
    m_PlayerUnit->Clear();
    co_await m_PlayerUnit->LoadUnit(std::move(hero), false);
}

// Makes the view and lists it before any model is loaded, so lookups can already return a unit
// that is still empty. Needs the arena, which gives each enemy its place.
BoardUnit& CombatBoard::AddEnemy(const UpdateEnemyData& enemy) {
    BoardUnit& unit = BoardUnit::Create(*m_CombatContainer, fmt::format("Enemy {}", enemy.UnitIndex));
    const CombatScene& arena = Require(GetCombatScene(), "The arena");
    unit.GetNode().SetLocalPosition(arena.GetEnemyPosition(enemy.UnitPosition));
    // The turn is worked out from where the unit stands, so its position has to be set first.
    unit.GetNode().SetLocalRotation(GetUnitRotation(unit, *m_PlayerUnit));
    m_EnemyUnitsList.emplace_back(unit);
    return unit;
}

Task<> CombatBoard::AddEnemy(UpdateEnemyData enemy, bool hidden) {
    BoardUnit& unit = AddEnemy(enemy);
    // The board may be cleared while the model loads. The Ref shows whether the view is still
    // there, which the plain reference could not.
    const Ref<BoardUnit> view(unit);
    co_await unit.LoadEnemy(std::move(enemy), hidden);
    if (view) {
        // The glow is set on the loaded meshes, so this has to follow the load.
        BrightenEnemy(*view);
        // The enemy now stands there, so its reserved position is given up.
        CheckSpawnPositions(*view);
        // Its size decides where the rear row stands.
        if (const CombatScene* arena = GetCombatScene())
            arena->PlaceEnemies(m_EnemyUnitsList);
    }
}

Task<> CombatBoard::SpawnEnemy(UpdateEnemyData enemy) {
    if (!m_CombatMode)
        Fail("Cant spawn enemies not in combat mode");
    // Read before the move below, which may leave the record empty.
    const int index = enemy.UnitIndex;
    co_await AddEnemy(std::move(enemy), true);
    // Looked up afresh, because the enemy may have been removed while it loaded; then there is
    // nothing to animate and the task just ends.
    if (BoardUnit* unit = GetUnitByIndex(index); unit && unit->IsLoaded()) {
        const Sequence appear = Tweens::NewSequence();
        unit->PlayAppearAnimation(appear, 0);
        co_await appear.Play();
    }
}

// Only moves the view from the living list to the dying one; nothing is played or destroyed. From
// then on GetUnitByPosition no longer finds it, while GetUnitByIndex still does.
void CombatBoard::MoveToRemoveEnemy(int unitIndex) {
    const auto found = std::ranges::find_if(
        m_EnemyUnitsList, [&](const Ref<BoardUnit>& unit) { return unit && unit->UnitIndex() == unitIndex; });
    if (found == m_EnemyUnitsList.end()) {
        // A summon that died within the input that made it never had a view.
        Log::Warning("MoveToRemoveEnemy: no view of unit {}", unitIndex);
        return;
    }
    // Copied before the erase, which makes the iterator invalid.
    m_EnemyUnitsToRemoveList.push_back(*found);
    m_EnemyUnitsList.erase(found);
}

// Works whether or not MoveToRemoveEnemy was called before. It looks in the living list first, so
// that an enemy already moved does not raise the warning about a missing view.
Task<> CombatBoard::RemoveEnemy(int unitIndex) {
    if (std::ranges::any_of(m_EnemyUnitsList,
                            [&](const Ref<BoardUnit>& unit) { return unit && unit->UnitIndex() == unitIndex; }))
        MoveToRemoveEnemy(unitIndex);
    const auto found = std::ranges::find_if(
        m_EnemyUnitsToRemoveList, [&](const Ref<BoardUnit>& unit) { return unit && unit->UnitIndex() == unitIndex; });
    if (found == m_EnemyUnitsToRemoveList.end())
        co_return;
    // The Ref is copied out and the entry erased before the wait, so a second call for the same
    // enemy during the dissolve finds nothing and returns.
    const Ref<BoardUnit> unit = *found;
    m_EnemyUnitsToRemoveList.erase(found);
    co_await DissolveAndRemove(unit);
}

// Takes the Ref by value, so that it lives in the coroutine through the wait and is not tied to a
// list entry.
Task<> CombatBoard::DissolveAndRemove(Ref<BoardUnit> unit) {
    if (!unit)
        co_return;
    // A figure that dissolved as it died goes at once.
    if (!unit->UnitPrefab() || !unit->UnitPrefab()->IsDeadState())
        co_await PlayDissolveEffect(RenderersUnder(unit->GetNode()), DeathDissolveSeconds, "RemoveEnemy");
    // Tested again, as the view may have been destroyed during the dissolve.
    if (unit) {
        unit->Clear();
        unit->GetNode().Destroy();
    }
}

// Reserves a place for an enemy still to come. A place can be reserved once at a time;
// CheckSpawnPositions frees it when an enemy standing there has loaded.
void CombatBoard::AddSpawnPosition(CombatUnitPosition position) {
    if (std::ranges::find(m_SpawnPositions, position) != m_SpawnPositions.end())
        Fail("AddSpawnPosition: position already taken");
    m_SpawnPositions.push_back(position);
}

// An enemy whose place was not reserved changes nothing.
void CombatBoard::CheckSpawnPositions(const BoardUnit& enemy) {
    if (const auto found = std::ranges::find(m_SpawnPositions, enemy.UnitPosition()); found != m_SpawnPositions.end())
        m_SpawnPositions.erase(found);
}

BoardUnit* CombatBoard::GetUnitByIndex(int unitIndex) const {
    // A negative index on the hero's view never matches: asking for -1 while the view holds -1
    // goes on to the enemies instead of returning the hero.
    if (m_PlayerUnit->UnitIndex() == unitIndex && m_PlayerUnit->UnitIndex() >= 0)
        return m_PlayerUnit.Get();
    // The dying are searched too, so that a unit can still play its death or carry a text after it
    // has left the living list.
    for (const auto* list : {&m_EnemyUnitsList, &m_EnemyUnitsToRemoveList})
        for (const Ref<BoardUnit>& unit : *list)
            if (unit && unit->UnitIndex() == unitIndex)
                return unit.Get();
    return nullptr;
}

// The list of reachable targets is ignored; only the selection decides the rings. Every living
// view is set on or off, so marks from an earlier aim do not linger.
void CombatBoard::SetBoardTargets(const std::vector<int>&, const UnitSelections& selection) {
    // Keyed by position, with the primary flag as the value. If a position is selected twice,
    // emplace keeps the first entry and its flag.
    std::map<CombatUnitPosition, bool> marked;
    for (const CombatUnitSelection& selected : selection)
        if (selected.SelectedUnit)
            marked.emplace(selected.SelectedUnit->UnitPosition(), selected.IsPrimaryTarget);
    const auto mark = [&](BoardUnit& unit) {
        const auto found = marked.find(unit.UnitPosition());
        if (found != marked.end())
            unit.UseSelectEffect(true, found->second);
        else
            unit.UseSelectEffect(false, true);
    };
    for (const Ref<BoardUnit>& unit : m_EnemyUnitsList)
        if (unit)
            mark(*unit);
    if (m_PlayerUnit)
        mark(*m_PlayerUnit);
}

// Searches the living enemies only, unlike GetUnitByIndex: a view waiting for its removal no
// longer counts as holding its place.
BoardUnit* CombatBoard::GetUnitByPosition(CombatUnitPosition position) const {
    if (position == CombatUnitPosition::Hero)
        return m_PlayerUnit.Get();
    for (const Ref<BoardUnit>& unit : m_EnemyUnitsList)
        if (unit && unit->UnitPosition() == position)
            return unit.Get();
    return nullptr;
}

// Averages the places on the ground plane and sets the height to 0: units at (2, 1, 4) and (4, 3,
// 0) give (3, 0, 2). No units give the origin. The pointers must not be null.
Vec3 CombatBoard::GetUnitsCentroid(const std::vector<BoardUnit*>& targets) {
    if (targets.empty())
        return Vec3(0);
    Vec3 sum(0);
    for (const BoardUnit* unit : targets)
        sum += unit->BoardUnitContainer().Position();
    sum /= static_cast<float>(targets.size());
    return {sum.x, 0, sum.z};
}

// Turns about the vertical axis only, as the height difference is dropped. The identity rotation
// faces +z, so a unit at z = 3 with its target at z = 0 gets a half turn.
Quat CombatBoard::GetUnitRotation(const BoardUnit& unit, Vec3 target) {
    const Vec3 from = unit.BoardUnitContainer().Position();
    const Vec3 way(target.x - from.x, 0, target.z - from.z);
    // Normalizing a zero vector would give no usable direction, so points that coincide on the
    // ground give the identity rotation.
    if (glm::dot(way, way) < 1e-10f)
        return Quat(1, 0, 0, 0);
    return glm::quatLookAtLH(glm::normalize(way), Vec3(0, 1, 0));
}

Quat CombatBoard::GetUnitRotation(const BoardUnit& unit, const BoardUnit& target) {
    return GetUnitRotation(unit, target.BoardUnitContainer().Position());
}

// The pointer is not touched again after the wait, so it needs no Ref; the same holds for the
// three methods that follow.
Task<> CombatBoard::PlayUnitAnimation(int unitIndex, std::string clip) {
    BoardUnit* unit = GetUnitByIndex(unitIndex);
    if (!unit || !unit->UnitPrefab()) {
        Log::Warning("No view of unit {} to play {}", unitIndex, clip);
        co_return;
    }
    co_await unit->UnitPrefab()->PlayAnimation(std::move(clip));
}

Task<> CombatBoard::HitUnit(int unitIndex, bool isShieldHit) {
    BoardUnit* unit = GetUnitByIndex(unitIndex);
    if (!unit || !unit->UnitPrefab()) {
        Log::Warning("No view of unit {} to hit", unitIndex);
        co_return;
    }
    if (isShieldHit) {
        // Without the shield's effect here, the blow rings on the shield itself.
        SoundManager::PlayOneShot(ShieldHitSound);
        co_await unit->UnitPrefab()->PlayHitShieldAnimation();
    } else {
        co_await unit->UnitPrefab()->PlayHitAnimation();
    }
}

Task<> CombatBoard::DodgeUnit(int unitIndex) {
    BoardUnit* unit = GetUnitByIndex(unitIndex);
    if (!unit || !unit->UnitPrefab()) {
        Log::Warning("No view of unit {} to dodge", unitIndex);
        co_return;
    }
    co_await unit->UnitPrefab()->PlayDodgeAnimation();
}

// Plays the death only. The view stays in its list until MoveToRemoveEnemy or RemoveEnemy takes it
// out.
Task<> CombatBoard::KillUnit(int unitIndex) {
    BoardUnit* unit = GetUnitByIndex(unitIndex);
    if (!unit || !unit->UnitPrefab()) {
        Log::Warning("No view of unit {} to kill", unitIndex);
        co_return;
    }
    co_await unit->UnitPrefab()->PlayDeathAnimation();
}

// The fight view.

Task<> CombatBoard::EnterCombatMode(bool isNow) {
    if (m_CombatMode)
        Fail("Already in combat mode");
    // Set before any wait, so a second call made during the change fails and the map can no longer
    // be scrolled.
    m_CombatMode = true;
    StopScrollMapLoop();
    // The arena is framed on the hero: there is no view to bring back.
    HideResetScrollButton();
    const Vec3 cell = ConvertToLocalPosition(m_PositionX, m_PositionY);
    // With the hero's cell at (2, 0, 6) the camera looks at (2, 4.5, 2.9).
    const Vec3 target = cell + CombatCameraTarget;
    const Vec3 container = m_CombatContainer->LocalPosition();
    CombatScene& arena = Require(GetCombatScene(), "The arena");
    _camera->SetCombatCamera(true);
    // Sets the end state directly, with no sequence to wait for. It has to match what the animated
    // way below ends in, so a change to one belongs in the other.
    if (isNow) {
        const Vec3 place = _camera->UpdateCombatCamera(target);
        if (scene)
            scene->SetLocalPosition(BoardCamera::CalcCombatBackgroundPosition(place));
        m_CombatContainer->SetLocalPosition(container + Vec3(0, ArenaRise, 0));
        m_PlayerUnit->BoardUnitContainer().SetLocalPosition(arena.GetPlayerPosition());
        m_PlayerUnit->BoardUnitContainer().SetLocalRotation(Quat(1, 0, 0, 0));
        arena.NowShow();
        for (const Ref<HexagonalCell>& cellView : cells)
            if (cellView)
                cellView->GetNode().SetActive(false);
        co_return;
    }
    const float seconds = CombatScene::ANIM_MAIN_DURATION;
    const Sequence sequence = Tweens::NewSequence();
    // The camera's tween joins the sequence, and the returned place is known at once, so the
    // background can be sent to match it in the same time.
    const Vec3 place = _camera->UpdateCombatCamera(target, sequence, seconds, 0);
    if (scene)
        sequence.Insert(0, Tweens::LocalMove(*scene, BoardCamera::CalcCombatBackgroundPosition(place), seconds));
    // Inserted at 0 like the other moves, so that container, hero, camera and background travel
    // together.
    sequence.Insert(0, Tweens::LocalMove(*m_CombatContainer, container + Vec3(0, ArenaRise, 0), seconds));
    sequence.Insert(0, Tweens::LocalMove(m_PlayerUnit->BoardUnitContainer(), arena.GetPlayerPosition(), seconds));
    sequence.Insert(0, Tweens::LocalRotate(m_PlayerUnit->BoardUnitContainer(), Quat(1, 0, 0, 0), seconds));
    arena.Show(sequence, 0);
    for (const Ref<HexagonalCell>& cellView : cells) {
        if (!cellView)
            continue;
        // A cell still loading has nothing to hide yet: it makes way at once.
        if (!cellView->IsLoaded()) {
            cellView->GetNode().SetActive(false);
            continue;
        }
        // Each cell reports when its own animation ends and is switched off only then; sooner, it
        // would vanish in the middle of hiding.
        const float end = cellView->PlayHideAnimation(sequence, 0);
        // The callback runs later and keeps its own Ref, so a cell destroyed by then is passed
        // over.
        const Ref<HexagonalCell> hidden = cellView;
        sequence.InsertCallback(end, [hidden] {
            if (hidden)
                hidden->GetNode().SetActive(false);
        });
    }
    co_await sequence.Play();
}

Task<> CombatBoard::ExitCombatMode() {
    if (!m_CombatMode)
        Fail("Already not in combat mode");
    // Cleared before the animation, so the board counts as exploring while the view is still on
    // its way back.
    m_CombatMode = false;
    const float seconds = CombatScene::ANIM_MAIN_DURATION;
    const Sequence sequence = Tweens::NewSequence();
    if (scene)
        sequence.Insert(0, Tweens::LocalMove(*scene, scenePos, seconds));
    const Vec3 container = m_CombatContainer->LocalPosition();
    // Undoes the rise only: x and z stay, as they hold the hero's cell.
    sequence.Insert(0, Tweens::LocalMove(*m_CombatContainer, {container.x, 0, container.z}, seconds));
    sequence.Insert(0, Tweens::LocalRotate(*m_CombatContainer, Quat(1, 0, 0, 0), seconds));
    sequence.Insert(0, Tweens::LocalMove(m_PlayerUnit->BoardUnitContainer(), HexagonalCell::contentOffset, seconds));
    // Leaving tolerates a missing arena, while entering requires one.
    if (CombatScene* arena = GetCombatScene())
        arena->Hide(sequence, 0);
    for (const Ref<HexagonalCell>& cellView : cells) {
        if (!cellView)
            continue;
        // Switched on before its animation, so that the showing can be seen. A cell that has not
        // loaded is only switched on.
        cellView->GetNode().SetActive(true);
        if (cellView->IsLoaded())
            cellView->PlayShowAnimation(sequence, 0);
    }
    // The camera leaves its fight setup first, then glides back to the hero's cell along with the
    // rest.
    _camera->SetCombatCamera(false);
    _camera->UpdateRegionCamera(ConvertToLocalPosition(m_PositionX, m_PositionY), sequence, seconds, 0);
    co_await sequence.Play();
}

// Texts.

Task<> CombatBoard::ShowMessages(std::vector<CombatActionMessage> messages, float delay) {
    // The messages are the coroutine's own copy, so they last through the delays even when the
    // caller has long returned.
    for (const CombatActionMessage& message : messages) {
        UIFactory::FlightOptions options;
        options.outlineColor = UIFactory::GreenOutlineColor();
        options.textColor = UIFactory::GetTextColorByHitType(static_cast<int>(message.Type));
        options.parent = _textLayer;
        if (_textLayer) {
            // Unanchored, a text floats a little above the middle of the screen.
            const Rect rect = _textLayer->LocalRect();
            // Half the width and six tenths of the height: a layer from (0, 0) with a size of 1000
            // by 500 gives (500, 300).
            options.customPosition = Vec3(rect.min + rect.Size() * Vec2(0.5f, 0.6f), 0);
        }
        if (message.UnitId != CombatActionMessage::NoUnit) {
            if (BoardUnit* unit = GetUnitByIndex(message.UnitId)) {
                options.worldTransform = unit->UIAnchor();
                // The unit's anchor replaces the free position on the layer.
                options.customPosition.reset();
            } else
                // A text for a unit whose view has gone floats free rather than ending the replay.
                Log::Warning("ShowMessage Error at {} with message: {}\nMessages data:\n{}", message.UnitId,
                             message.Message, DescribeMessages(messages));
        }
        // One text that fails is logged, and the rest still follow.
        try {
            UIFactory::FlightText(message.Message, options);
        } catch (const std::exception& error) {
            Log::Warning("ShowMessage Error at {} with message: {}: {}", message.UnitId, message.Message, error.what());
        }
        // Waits after every text, the last one too: three texts at 0.25 take three waits before
        // the task ends. A delay of 0 floats them all at once.
        if (delay > 0)
            co_await Delay(delay);
    }
}

// Returns without waiting for the texts. A target with no records shows nothing.
void CombatBoard::ShowUnitActions(UnitActionAttackData& data, int targetId) {
    const auto found = data.Data.Find(targetId);
    if (!found)
        return;
    std::vector<CombatActionMessage> messages;
    // Records filed under no unit stay without one, whatever unit the record names, so their texts
    // float free.
    for (const UnitActionRecord& record : *found)
        messages.push_back({targetId == UnitActionAttackData::NoUnit ? CombatActionMessage::NoUnit : record.UnitId,
                            record.Message, record.Type});
    // Erased only after the records were copied, as found refers to them. The erase is what makes
    // a second call show nothing.
    data.Data.erase(targetId);
    ShowMessages(std::move(messages), 0.25f).Forget();
}

} // namespace vm::game
