#include "game/combat/fx/cast_playback.h"

#include "base/log.h"
#include "base/random.h"
#include "engine/animation/animator.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_board.h"
#include "game/combat/board/combat_scene.h"
#include "game/combat/fx/vfx_manager.h"
#include "game/ui/sound_manager.h"

#include <optional>
#include <set>

namespace vm::game {
namespace {

/// How long a cast waits for the clip's moments before it goes on without them.
constexpr double MomentWait = 0.8;
/// The hits of a multi-hit cast start this far apart, each without waiting for the one before.
constexpr double PartSpacing = 0.5;
/// The longest random wait of a staggered target after the first.
constexpr double MaxDeviation = 0.25;
constexpr float TurnSeconds = 0.2f;
constexpr float TurnBackSeconds = 0.3f;
/// Between two rounds of status effects.
constexpr double StatusPassGap = 0.5;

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

bool SameRotation(Quat a, Quat b) {
    return std::abs(glm::dot(a, b)) > 0.999999f;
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

/// One hit of a cast: each target lands once, with its texts and the bars, and reacts once.
struct HitState {
    Ref<CombatBoard> board;
    HitLanded landed;
    std::set<int> reached;
    /// Those whose reaction has started: dodgers react as the clip begins, before any impact.
    std::set<int> reacted;

    void StartReaction(const UnitActionAttackData& hit, int target, std::vector<Task<>>& into) {
        if (!reacted.insert(target).second)
            return;
        const UnitHitType* type = hit.HitType.Find(target);
        into.push_back(React(board, target, type ? *type : UnitHitType::Hit));
    }
    void Land(VFXHandler& handler, int target) {
        if (!reached.insert(target).second || !handler.Data)
            return;
        UnitActionAttackData& hit = *handler.Data;
        StartReaction(hit, target, handler.HitAnimationTasks);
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

bool Contains(const std::vector<int>& list, int value) {
    return std::ranges::find(list, value) != list.end();
}

/// Where the cast aims: the middle of the first hit's targets and of those that escaped it.
Vec3 TargetsCentre(const Ref<CombatBoard>& board, const UnitAction& action) {
    std::vector<BoardUnit*> units;
    if (board && !action.actionAttackData.empty()) {
        const UnitActionAttackData& first = action.actionAttackData.front();
        for (const std::vector<int>* list : {&first.targets, &first.skipTargets})
            for (const int index : *list)
                if (BoardUnit* unit = board->GetUnitByIndex(index))
                    units.push_back(unit);
    }
    return CombatBoard::GetUnitsCentroid(units);
}

Task<> PlayHit(Ref<CombatBoard> board, UnitAction action, std::size_t index, std::shared_ptr<VFXLoader> vfx,
               std::shared_ptr<HitState> state) {
    const auto handler = std::make_shared<VFXHandler>(action.actionAttackData[index]);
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
        bool first = true;
        for (const int target : hit.targets) {
            const Ref<BoardUnit> unit = UnitOf(board, target);
            // A dodging or soaking target takes no effect, and a target without a view gets only its texts.
            if (!unit || Contains(hit.skipTargets, target))
                continue;
            if (action.addVFXDeviation && !first)
                co_await Delay(Random::ForViews().NextDouble() * MaxDeviation);
            first = false;
            plays.push_back(VFXManager::Play(handler, vfx, scene, caster, unit, unit->BoardUnitContainer().Position()));
            // An enemy's hit that leaves something on its target shows that as the effect lands.
            if (!hit.onHitVFX.empty() && Contains(hit.onHitTargets, target))
                plays.push_back(PlayUnitEffect(board, target, hit.onHitVFX));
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

/// Every hit of the cast: with an effect they start half a second apart and overlap, without one they follow on. The
/// last hit, and a lone one, hold the cast that half second too, so that its texts never crowd its impact.
Task<> PlayHits(Ref<CombatBoard> board, UnitAction action, std::shared_ptr<VFXLoader> vfx,
                std::vector<std::shared_ptr<HitState>> states) {
    if (!vfx) {
        for (std::size_t index = 0; index < action.actionAttackData.size(); ++index)
            co_await PlayHit(board, action, index, vfx, states[index]);
        co_return;
    }
    std::vector<Task<>> parts;
    for (std::size_t index = 0; index < action.actionAttackData.size(); ++index) {
        parts.push_back(PlayHit(board, action, index, vfx, states[index]));
        co_await Delay(PartSpacing);
    }
    co_await WhenAll(std::move(parts));
}

/// Turns the caster's container towards where it aims, unless it already faces that way or aims at itself.
Tween TurnTowards(const Ref<BoardUnit>& caster, Vec3 centre, std::optional<Quat>& turnedFrom) {
    Node& container = caster->BoardUnitContainer();
    const Quat from = container.Rotation();
    const Quat to = CombatBoard::GetUnitRotation(*caster, centre);
    if (SameRotation(to, from) || SameRotation(to, Quat(1, 0, 0, 0)))
        return {};
    turnedFrom = from;
    return Tweens::Rotate(NodeRef(container), to, TurnSeconds);
}

Task<> PlayStatusEffect(Ref<CombatBoard> board, int unitIndex, EffectRecord record, StatusShown shown) {
    const std::shared_ptr<VFXLoader> loader = VFXManager::TryLoadVFX(record.VFX);
    if (shown)
        shown(unitIndex, record);
    if (!loader)
        co_return;
    const Ref<BoardUnit> unit = UnitOf(board, record.TargetId);
    CombatScene* arena = board ? board->GetCombatScene() : nullptr;
    const Ref<CombatScene> scene = arena ? Ref<CombatScene>(*arena) : Ref<CombatScene>();
    if (unit || scene) {
        const Vec3 at = unit ? unit->BoardUnitContainer().Position() : scene->GetVFXPosition();
        try {
            co_await VFXManager::Play(nullptr, loader, loader->IsSceneEffect() ? scene : Ref<CombatScene>(), unit, unit,
                                      at);
        } catch (const std::exception& error) {
            Log::Warning("The effect {} failed: {}", record.VFX, error.what());
        }
    }
    loader->Release();
}

} // namespace

Task<> PlayCastEffects(Ref<CombatBoard> board, UnitAction action, HitLanded landed) {
    if (action.animation.empty()) {
        // A cast without a clip shows nothing on the board: only its texts float, hit by hit.
        if (landed)
            for (UnitActionAttackData& hit : action.actionAttackData)
                landed(hit, UnitActionAttackData::NoUnit);
        co_return;
    }
    const Ref<BoardUnit> caster = UnitOf(board, action.caster.UnitIndex);
    Ref<BoardUnitPrefab> model =
        caster && caster->UnitPrefab() ? Ref<BoardUnitPrefab>(*caster->UnitPrefab()) : Ref<BoardUnitPrefab>();
    std::vector<std::shared_ptr<HitState>> states;
    for (std::size_t index = 0; index < action.actionAttackData.size(); ++index)
        states.push_back(std::make_shared<HitState>(HitState{board, landed, {}, {}}));
    const Vec3 centre = TargetsCentre(board, action);
    const std::shared_ptr<VFXLoader> own = model ? VFXManager::TryLoadVFX(action.casterVFX) : nullptr;
    const std::shared_ptr<VFXLoader> vfx = VFXManager::TryLoadVFX(action.targetVFX);
    Task<> clip;
    std::vector<Task<>> dodges;
    std::optional<Quat> turnedFrom;
    Tween turn;
    if (model) {
        Animator* animator = model->GetAnimator();
        std::string name = action.animation;
        if (animator && !animator->HasTrigger(name) && !animator->HasState(name))
            name = action.caster.IsHero ? "Cast" : "Attack";
        // An effect staged over the whole arena keeps the caster's facing.
        if (!own || !own->IsSceneEffect())
            turn = TurnTowards(caster, centre, turnedFrom);
        const Task<> castMoment = AwaitMoment(model, false);
        const Task<> targetMoment = AwaitMoment(model, true);
        // Those who dodge step aside as the clip begins, not at the impact.
        for (std::size_t index = 0; index < action.actionAttackData.size(); ++index)
            for (const auto& [unit, type] : action.actionAttackData[index].HitType)
                if (type == UnitHitType::Dodge)
                    states[index]->StartReaction(action.actionAttackData[index], unit, dodges);
        clip = model->PlayAnimation(name);
        co_await castMoment;
        if (own && caster && model && board) {
            SoundManager::PlayOneShot(model->m_CastEvent);
            VFXManager::Play(nullptr, own, {}, caster, caster, caster->BoardUnitContainer().Position()).Forget();
        }
        co_await targetMoment;
    } else {
        Log::Warning("PlayCast: no view of the caster {}", action.caster.UnitIndex);
    }
    const Task<> hits = PlayHits(board, action, vfx, states);
    co_await Swallow(std::move(clip));
    co_await WhenAll(std::move(dodges));
    if (turnedFrom && caster) {
        turn.Kill();
        Tweens::Rotate(NodeRef(caster->BoardUnitContainer()), *turnedFrom, TurnBackSeconds);
    }
    co_await hits;
    if (vfx)
        vfx->Release();
    if (own)
        own->Release();
}

Task<> PlayStatusEffects(Ref<CombatBoard> board, std::vector<UnitActionEffectData> effects, StatusShown shown) {
    // Round r shows the r-th effect of every unit together, so that one unit's effects follow each other.
    for (std::size_t round = 0;; ++round) {
        std::vector<Task<>> shows;
        for (const UnitActionEffectData& part : effects)
            for (const auto& [unit, records] : part.EffectsData)
                if (records.size() > round)
                    shows.push_back(PlayStatusEffect(board, unit, records[round], shown));
        if (shows.empty())
            co_return;
        co_await WhenAll(std::move(shows));
        co_await Delay(StatusPassGap);
    }
}

Task<> PlayUnitEffect(Ref<CombatBoard> board, int unitIndex, std::string vfx) {
    EffectRecord record;
    record.TargetId = unitIndex;
    record.VFX = std::move(vfx);
    co_await PlayStatusEffect(std::move(board), unitIndex, std::move(record), nullptr);
}

} // namespace vm::game
