#include "game/combat/fx/cast_playback.h"

#include "base/log.h"
#include "engine/animation/animator.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_board.h"
#include "game/combat/board/combat_scene.h"
#include "game/combat/fx/vfx_manager.h"
#include "game/ui/sound_manager.h"

#include <set>

namespace vm::game {
namespace {

/// How long a cast waits for the clip's moments before it goes on without them.
constexpr double MomentWait = 0.8;
constexpr double DeviationSeconds = 0.08;

Ref<BoardUnit> UnitOf(const Ref<CombatBoard>& board, int unitIndex) {
    BoardUnit* unit = board ? board->GetUnitByIndex(unitIndex) : nullptr;
    return unit ? Ref<BoardUnit>(*unit) : Ref<BoardUnit>();
}

Task<> Swallow(Task<> task) {
    try {
        co_await task;
    } catch (const TaskCancelled&) {
    }
}

/// Ends at the model's moment, or when the clip would have reached it.
Task<> AwaitMoment(Ref<BoardUnitPrefab> model, bool target) {
    if (!model)
        co_return;
    const CompletionSource<> moment;
    Event<>& raised = target ? model->PlayTargetVFXEvent : model->PlayCasterVFXEvent;
    const Connection connection = raised.Subscribe([moment] { moment.SetResult(); });
    co_await WithTimeout(moment.GetTask(), MomentWait);
}

/// The target's reaction to a hit that has landed.
Task<> React(Ref<CombatBoard> board, int target, UnitHitType type) {
    const Ref<BoardUnit> unit = UnitOf(board, target);
    if (!unit) {
        if (type != UnitHitType::None)
            Log::Warning("No view of unit {} to react to a hit", target);
        co_return;
    }
    switch (type) {
    case UnitHitType::None:
        break;
    case UnitHitType::Hit:
        co_await Swallow(board->HitUnit(target, false));
        break;
    case UnitHitType::ShieldHit:
        co_await VFXManager::PlayShieldEffect(unit, false);
        break;
    case UnitHitType::ShieldBrokeHit:
        co_await VFXManager::PlayShieldEffect(unit, true);
        break;
    case UnitHitType::Dodge:
        co_await VFXManager::PlayDodge(unit);
        break;
    case UnitHitType::Death:
        co_await VFXManager::PlayDeath(unit, false);
        break;
    case UnitHitType::DeathSpaceProgram:
        co_await VFXManager::PlayDeath(unit, true);
        break;
    }
}

/// Lands the hit on one target once: its reaction, its texts and the bars.
struct HitState {
    Ref<CombatBoard> board;
    HitLanded landed;
    std::set<int> reached;

    void Land(VFXHandler& handler, int target) {
        if (!reached.insert(target).second || !handler.Data)
            return;
        UnitActionAttackData& hit = *handler.Data;
        const UnitHitType* type = hit.HitType.Find(target);
        handler.HitAnimationTasks.push_back(React(board, target, type ? *type : UnitHitType::Hit));
        if (landed)
            landed(hit, target);
    }
    void LandAll(VFXHandler& handler) {
        if (!handler.Data)
            return;
        for (const int target : std::vector(handler.Data->targets))
            Land(handler, target);
    }
};

Task<> PlayHit(Ref<CombatBoard> board, UnitAction action, std::size_t index, std::shared_ptr<VFXLoader> vfx,
               HitLanded landed) {
    const auto handler = std::make_shared<VFXHandler>(action.actionAttackData[index]);
    const auto state = std::make_shared<HitState>(HitState{board, std::move(landed), {}});
    const Connection one =
        handler->OnHitTargetEvent.Subscribe([state](VFXHandler& hits, int target) { state->Land(hits, target); });
    const Connection all = handler->OnHitAllEvent.Subscribe([state](VFXHandler& hits) { state->LandAll(hits); });
    const UnitActionAttackData& hit = *handler->Data;
    const Ref<BoardUnit> caster = UnitOf(board, action.caster.UnitIndex);
    CombatScene* arena = board ? board->GetCombatScene() : nullptr;
    const Ref<CombatScene> scene = arena ? Ref<CombatScene>(*arena) : Ref<CombatScene>();
    std::vector<Task<>> plays;
    if (vfx && board && vfx->IsSceneEffect()) {
        std::vector<BoardUnit*> shown;
        for (const int target : hit.targets)
            if (BoardUnit* unit = board->GetUnitByIndex(target))
                shown.push_back(unit);
        const Ref<BoardUnit> first = shown.empty() ? Ref<BoardUnit>() : Ref<BoardUnit>(*shown.front());
        plays.push_back(VFXManager::Play(handler, vfx, scene, caster, first, CombatBoard::GetUnitsCentroid(shown)));
    } else if (vfx) {
        double deviation = 0;
        for (const int target : hit.targets) {
            const Ref<BoardUnit> unit = UnitOf(board, target);
            // A dodging or soaking target takes no effect, and a target without a view gets only its texts.
            if (!unit || std::ranges::find(hit.skipTargets, target) != hit.skipTargets.end())
                continue;
            if (deviation > 0)
                co_await Delay(deviation);
            plays.push_back(VFXManager::Play(handler, vfx, scene, caster, unit, unit->BoardUnitContainer().Position()));
            if (action.addVFXDeviation)
                deviation = DeviationSeconds;
        }
    }
    for (Task<>& play : plays) {
        try {
            co_await play;
        } catch (const std::exception& error) {
            Log::Warning("The effect {} failed: {}", vfx ? vfx->Name() : std::string(), error.what());
        }
    }
    // Whom the effect did not reach, or all when there was none, still react.
    state->LandAll(*handler);
    if (state->landed && handler->Data)
        state->landed(*handler->Data, UnitActionAttackData::NoUnit);
    co_await WhenAll(std::move(handler->HitAnimationTasks));
    handler->Clear();
}

} // namespace

Task<> PlayCastEffects(Ref<CombatBoard> board, UnitAction action, HitLanded landed) {
    const Ref<BoardUnit> caster = UnitOf(board, action.caster.UnitIndex);
    Ref<BoardUnitPrefab> model =
        caster && caster->UnitPrefab() ? Ref<BoardUnitPrefab>(*caster->UnitPrefab()) : Ref<BoardUnitPrefab>();
    Task<> clip;
    if (model) {
        Animator* animator = model->GetAnimator();
        std::string name = action.animation;
        if (animator && (name.empty() || (!animator->HasTrigger(name) && !animator->HasState(name))))
            name = action.caster.IsHero ? "Cast" : "Attack";
        const Task<> castMoment = AwaitMoment(model, false);
        const Task<> targetMoment = AwaitMoment(model, true);
        clip = model->PlayAnimation(name);
        co_await castMoment;
        if (const std::shared_ptr<VFXLoader> own = VFXManager::TryLoadVFX(action.casterVFX); own && caster)
            VFXManager::Play(nullptr, own, {}, caster, caster, caster->BoardUnitContainer().Position()).Forget();
        co_await targetMoment;
    } else {
        Log::Warning("PlayCast: no view of the caster {}", action.caster.UnitIndex);
    }
    const std::shared_ptr<VFXLoader> vfx = VFXManager::TryLoadVFX(action.targetVFX);
    for (std::size_t index = 0; index < action.actionAttackData.size(); ++index)
        co_await PlayHit(board, action, index, vfx, landed);
    if (vfx)
        vfx->Release();
    co_await Swallow(std::move(clip));
}

Task<> PlayUnitEffect(Ref<CombatBoard> board, int unitIndex, std::string vfx) {
    const std::shared_ptr<VFXLoader> loader = VFXManager::TryLoadVFX(vfx);
    if (!loader || !board)
        co_return;
    const Ref<BoardUnit> unit = UnitOf(board, unitIndex);
    CombatScene* arena = board->GetCombatScene();
    const Ref<CombatScene> scene = arena ? Ref<CombatScene>(*arena) : Ref<CombatScene>();
    if (!unit && !scene) {
        loader->Release();
        co_return;
    }
    const Vec3 at = unit ? unit->BoardUnitContainer().Position() : scene->GetVFXPosition();
    try {
        co_await VFXManager::Play(nullptr, loader, loader->IsSceneEffect() ? scene : Ref<CombatScene>(), unit, unit,
                                  at);
    } catch (const std::exception& error) {
        Log::Warning("The effect {} failed: {}", vfx, error.what());
    }
    loader->Release();
}

} // namespace vm::game
