/*
 * Plays what the combat board shows, mostly as coroutines that callers can await: the hero's
 * moves, cells opening, enemies arriving, effects and casts. Cells are looked up by map position
 * and units by index, and where a cell or unit has no view, that part is skipped, often with a
 * warning, while the rest goes on. Work passed to Forget, such as effects and floating text, runs
 * on without holding up its caller. PlayCast ties most of this together, timing the targets'
 * reactions to the caster's clip through AwaitImpact.
 */
#include "base/log.h"
#include "engine/animation/animator.h"
#include "engine/assets/catalogue.h"
#include "engine/particles/particle_system.h"
#include "game/combat/board/anim_wait.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/cell_content_view.h"
#include "game/combat/board/combat_board.h"
#include "game/combat/board/combat_scene.h"
#include "game/combat/board/hexagonal_cell.h"
#include "game/ui/ui_factory.h"
#include "rules/config/conf.h"

namespace vm::game {
namespace {

constexpr double EffectLifetime = 3;
constexpr double ImpactWait = 0.8;
constexpr float HitStagger = 0.08f;
constexpr float FightEntryGrowSeconds = 0.25f;

/// Ends at the model's target moment, or when the clip would have reached it.
Task<> AwaitImpact(Ref<BoardUnitPrefab> caster) {
    if (!caster)
        co_return;
    CompletionSource<> impact;
    // The handler holds a copy of the completion source, which shares its state with the one
    // awaited below. The connection stays a named local so that it lives as long as the wait.
    const Connection connection = caster->PlayTargetVFXEvent.Subscribe([impact] { impact.SetResult(); });
    co_await WithTimeout(impact.GetTask(), ImpactWait);
}

Task<> ExpireEffect(Ref<Node> effect) {
    co_await Delay(EffectLifetime);
    // The effect hangs under a unit or the arena and may have gone with its parent during the
    // delay, hence the check after it.
    if (effect)
        effect->Destroy();
}

} // namespace

Task<> CombatBoard::MoveHero(MapPos to) {
    co_await Move(to.X, to.Y);
}

Task<> CombatBoard::ActivateCell(MapPos at) {
    if (at.X != m_PositionX || at.Y != m_PositionY)
        co_await Move(at.X, at.Y);
    HexagonalCell* cell = GetCell(at.X, at.Y);
    // A cell that is missing, empty or already activated ends the call here, though the hero has
    // still moved.
    if (!cell || !cell->Content() || cell->Content()->IsActivated())
        co_return;
    co_await cell->PlayDissolve();
}

Task<> CombatBoard::StepIntoFight(MapPos at) {
    const float step = Conf::GameplayConfig.PlayerMoveDuration;
    Node& hero = m_PlayerUnit->BoardUnitContainer();
    std::vector<Task<>> parts{Move(at.X, at.Y)};
    const Sequence shrink = Tweens::NewSequence();
    // The hero shrinks over the last quarter of the step: with a duration of 0.4, from 0.3 to 0.4.
    shrink.Insert(step * 0.75f, Tweens::Scale(hero, 0, step * 0.25f));
    parts.push_back(shrink.Play().ToTask());
    if (HexagonalCell* cell = GetCell(at.X, at.Y); cell && cell->Content() && !cell->Content()->IsActivated()) {
        parts.push_back(cell->EnemyAttackHeroAnim(hero.Position()));
        parts.push_back(cell->PlayDissolve());
    } else {
        Log::Warning("StepIntoFight: no enemy to show at {},{}", at.X, at.Y);
    }
    // Growing back must wait for all parts, or it would compete with the shrink for the same
    // node's scale.
    co_await WhenAll(std::move(parts));
    Tweens::Scale(hero, 1, FightEntryGrowSeconds);
    PlayUnitAnimation(m_PlayerUnit->UnitIndex(), "battle_start").Forget();
}

void CombatBoard::CompleteCellView(MapPos at) {
    if (HexagonalCell* cell = GetCell(at.X, at.Y))
        cell->SetCompleted();
    else
        Log::Warning("CompleteCell: no cell view at {},{}", at.X, at.Y);
}

Task<> CombatBoard::RevealCell(VOBoardCell revealed) {
    HexagonalCell* cell = GetCell(revealed.PosX, revealed.PosY);
    if (!cell || !mapSource) {
        Log::Warning("RevealCell: no cell view at {},{}", revealed.PosX, revealed.PosY);
        co_return;
    }
    // A cell without a content path still plays its surprise, with an empty path.
    const std::string path = GetContentPath(*mapSource, revealed, false, true).value_or("");
    co_await cell->PlaySurprise(path, revealed.IsCellPositive());
}

Task<> CombatBoard::SpawnEnemy(UpdateEnemyData enemy, bool isNow) {
    // Outside combat mode isNow makes no difference: the enemy goes through AddEnemy either way.
    if (isNow || !m_CombatMode)
        co_await AddEnemy(std::move(enemy), false);
    else
        co_await SpawnEnemy(std::move(enemy));
}

Task<> CombatBoard::PlayEffect(int unitIndex, std::string vfx) {
    // An empty name means no effect, so it ends quietly rather than warning about a missing
    // prefab.
    if (vfx.empty())
        co_return;
    const std::string key = "VFX/" + vfx + ".prefab";
    const auto prefab = Catalogue::Find<Prefab>(key);
    if (!prefab) {
        Log::Warning("The effect {} is missing", key);
        co_return;
    }
    // A unit without a view has its effect played at the enemy area instead; with no arena either,
    // nothing is shown.
    Node* at = nullptr;
    if (BoardUnit* unit = GetUnitByIndex(unitIndex))
        at = &unit->BoardUnitContainer();
    else if (CombatScene* arena = GetCombatScene())
        at = &arena->EnemyArea();
    if (!at)
        co_return;
    Node& effect = prefab->Instantiate(*at);
    for (ParticleSystem* system : effect.GetAllInChildren<ParticleSystem>())
        system->Play();
    ExpireEffect(effect).Forget();
}

void CombatBoard::FloatText(int unitIndex, std::string text, VOSpellHitType type) {
    std::vector<CombatActionMessage> one{{unitIndex, std::move(text), type}};
    ShowMessages(std::move(one), 0).Forget();
}

Task<> CombatBoard::PlayCast(UnitAction action) {
    BoardUnit* caster = GetUnitByIndex(action.caster.UnitIndex);
    Ref<BoardUnitPrefab> casterModel = caster ? caster->UnitPrefab() : nullptr;
    Task<> clip;
    if (casterModel) {
        Animator* animator = casterModel->GetAnimator();
        std::string name = action.animation;
        // A clip the animator knows neither as trigger nor as state falls back by side: an unknown
        // "Spin" becomes "Cast" for a hero, "Attack" for an enemy.
        if (animator && (name.empty() || (!animator->HasTrigger(name) && !animator->HasState(name))))
            name = action.caster.IsHero ? "Cast" : "Attack";
        // The wait is set up before the clip starts, so that an early event is not missed.
        const Task<> impact = AwaitImpact(casterModel);
        clip = casterModel->PlayAnimation(name);
        PlayEffect(action.caster.UnitIndex, action.casterVFX).Forget();
        co_await impact;
    } else {
        Log::Warning("PlayCast: no view of the caster {}", action.caster.UnitIndex);
    }
    for (UnitActionAttackData& hit : action.actionAttackData) {
        std::vector<Task<>> reactions;
        float stagger = 0;
        for (const int target : hit.targets) {
            // Skipped targets lose only the effect; they still react below.
            if (std::ranges::find(hit.skipTargets, target) == hit.skipTargets.end())
                PlayEffect(target, action.targetVFX).Forget();
            const auto type = hit.HitType.Find(target);
            // A target without an entry of its own counts as a plain hit.
            switch (type ? *type : UnitHitType::Hit) {
            case UnitHitType::None:
                break;
            case UnitHitType::Hit:
                reactions.push_back(HitUnit(target, false));
                break;
            case UnitHitType::ShieldHit:
            case UnitHitType::ShieldBrokeHit:
                reactions.push_back(HitUnit(target, true));
                break;
            case UnitHitType::Dodge:
                reactions.push_back(DodgeUnit(target));
                break;
            case UnitHitType::Death:
                reactions.push_back(KillUnit(target));
                break;
            case UnitHitType::DeathSpaceProgram:
                if (BoardUnit* unit = GetUnitByIndex(target))
                    reactions.push_back(unit->PlaySpaceProgramAnimation());
                reactions.push_back(KillUnit(target));
                break;
            }
            // The pause grows with each target, even one with no reaction, and follows the whole
            // group: three targets add 0.24 before the next group.
            if (action.addVFXDeviation)
                stagger += HitStagger;
        }
        co_await WhenAll(std::move(reactions));
        if (stagger > 0)
            co_await Delay(stagger);
    }
    // The hits may be over before the caster's clip is, so the cast ends only when both are.
    co_await clip;
}

} // namespace vm::game
