/*
 * Plays combat effects and the shared death, shield and dodge reactions on board units. A load
 * turns a name into a VFXLoader holding a prefab and its type. Play makes an instance from that
 * prefab, hands it to its VFXController and waits for the main task, while a detached clean-up
 * waits for the secondary one and then destroys the node. The death and shield reactions start a
 * clip, wait for the animator to enter a state, then play a shared effect beside it. The loaders
 * for those effects sit in one process-wide record, which the reactions fill on demand.
 */
#include "game/combat/fx/vfx_manager.h"

#include "base/log.h"
#include "engine/animation/animator.h"
#include "engine/assets/catalogue.h"
#include "engine/models/model.h"
#include "engine/tween/tween.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_scene.h"
#include "game/combat/fx/animation_state_handler.h"
#include "game/ui/sound_manager.h"
#include "kit/quorvane.h"
#include "rules/combat/units/combat_unit.h"

namespace vm::game {
namespace {

constexpr std::string_view ShieldSound = "Sounds/Combat/Block";
constexpr std::string_view ShieldBrokenSound = "Sounds/Combat/Block";
constexpr std::string_view UnitDodgeEvent = "Sounds/Combat/Cast/physical";

// The three loaders are filled one by one, so isLoaded, set after the last of them, is what says
// the set is complete; a non-null pointer alone does not.
struct CombatEffects {
    std::shared_ptr<VFXLoader> death, shield, shieldBroken;
    bool isLoaded = false;
};

CombatEffects& Effects() {
    static CombatEffects effects;
    return effects;
}

int& LiveInstances() {
    static int count = 0;
    return count;
}

// A bare name becomes a catalogue key: character_death gives VFX/character_death.prefab.
std::string KeyOf(std::string_view name) {
    return "VFX/" + std::string(name) + ".prefab";
}

/// Read from the template's recipe without making it; a template made in code says it when it is made.
VFXType TypeOf(std::string_view key, const Prefab& prefab) {
    // A missing type property, or a value other than PerScene, counts as PerUnit. When the recipe
    // lookup throws an Error, a probe instance is made just to ask its controller, and PerUnit is
    // used if it has none.
    try {
        const std::shared_ptr<const ModelNode> model = Catalogue::GetModel(key);
        const auto found = model->properties.find("type");
        return found != model->properties.end() && found->second == "PerScene" ? VFXType::PerScene : VFXType::PerUnit;
    } catch (const Error&) {
        Node& probe = prefab.Instantiate();
        const VFXController* controller = probe.Get<VFXController>();
        const VFXType type = controller ? controller->Type() : VFXType::PerUnit;
        probe.Destroy();
        return type;
    }
}

// Turns a cancelled task into a finished one, so that a clip or tween cut short does not end the
// reaction waiting on it. Other exceptions still pass through to the caller.
Task<> Swallow(Task<> task) {
    try {
        co_await task;
    } catch (const TaskCancelled&) {
    }
}

Task<> Ignore(Task<AnimatorStateInfo> task) {
    co_await task;
}

Task<> AwaitTween(Tween tween) {
    co_await tween;
}

/// The length of the state the animator enters next, or a second when it reports none in time.
Task<float> EnteredLength(Task<AnimatorStateInfo> entered) {
    // Three things must hold before the length is read: the wait ended within a second, the task
    // is done, and it did not fail. A state reported after 0.4 seconds gives its own length; none
    // by 1.0 gives 1.
    if (co_await WithTimeout(Ignore(entered), 1.0) && entered.IsDone() && !entered.HasFailed())
        co_return entered.Result().length;
    co_return 1.f;
}

/// Counts an instance from its making to its end, however it ends.
struct LiveInstance : Component {
    LiveInstance() { ++LiveInstances(); }
    ~LiveInstance() override { --LiveInstances(); }
};

// Runs detached from Play, and the node can go while the secondary task is still running, so it is
// held by Ref and tested after the wait.
Task<> CleanUp(Ref<Node> instance, Task<> secondary) {
    co_await Swallow(std::move(secondary));
    if (instance) {
        instance->SetActive(false);
        instance->Destroy();
    }
}

} // namespace

Task<std::shared_ptr<VFXLoader>> VFXManager::LoadVFX(std::string name) {
    Catalogue::Decorate("VFX/*", [](Node& root) { VFXController::Decorate(root); });
    const std::string key = KeyOf(name);
    const std::shared_ptr<const Prefab> prefab = Catalogue::Find<Prefab>(key);
    if (!prefab)
        Fail("The effect {} is missing", key);
    co_return std::make_shared<VFXLoader>(name, prefab, TypeOf(key, *prefab));
}

std::shared_ptr<VFXLoader> VFXManager::TryLoadVFX(const std::string& name) {
    // An empty name gives null without the warning that a missing effect gets. Existence is tested
    // before the load because LoadVFX fails on a missing key.
    if (name.empty())
        return nullptr;
    if (!Catalogue::Exists<Prefab>(KeyOf(name))) {
        Log::Warning("The effect {} is missing", KeyOf(name));
        return nullptr;
    }
    // The load ends at once: the templates are made on demand.
    return LoadVFX(name).Result();
}

Task<> VFXManager::LoadCombatVFX() {
    // A fight straight after another keeps what it holds.
    if (Effects().isLoaded)
        co_return;
    const Task<std::shared_ptr<VFXLoader>> death = LoadVFX("character_death");
    const Task<std::shared_ptr<VFXLoader>> shield = LoadVFX("character_shield");
    const Task<std::shared_ptr<VFXLoader>> broken = LoadVFX("character_shield_broke");
    Effects().death = co_await death;
    Effects().shield = co_await shield;
    Effects().shieldBroken = co_await broken;
    // Set last: if the shield fails to load, the death loader stays usable, and the next call
    // tries all three again.
    Effects().isLoaded = true;
}

Task<> VFXManager::TryLoadCombatVFX() {
    try {
        co_await LoadCombatVFX();
    } catch (const Error& error) {
        Log::Warning("The fight's own effects are missing: {}", error.what());
    }
}

void VFXManager::UnloadCombatVFX() {
    for (std::shared_ptr<VFXLoader>* loader : {&Effects().death, &Effects().shield, &Effects().shieldBroken}) {
        // Release empties the loader for everyone who shares it, so Play fails for a copy held
        // elsewhere from then on; reset drops just this reference.
        if (*loader)
            (*loader)->Release();
        loader->reset();
    }
    Effects().isLoaded = false;
}

bool VFXManager::IsLoaded() {
    return Effects().isLoaded;
}

const std::shared_ptr<VFXLoader>& VFXManager::DeathVFX() {
    return Effects().death;
}
const std::shared_ptr<VFXLoader>& VFXManager::ShieldVFX() {
    return Effects().shield;
}
const std::shared_ptr<VFXLoader>& VFXManager::ShieldBrokenVFX() {
    return Effects().shieldBroken;
}

Task<> VFXManager::Play(std::shared_ptr<VFXHandler> handler, std::shared_ptr<VFXLoader> vfx,
                        Ref<CombatScene> combatScene, Ref<BoardUnit> fromUnit, Ref<BoardUnit> toUnit, Vec3 targetPos) {
    if (!vfx || !vfx->GetPrefab())
        Fail("The effect {} is not loaded", vfx ? vfx->Name() : std::string("(none)"));
    Node& instance = vfx->GetPrefab()->Instantiate();
    // Added before the controller check, so even an instance rejected there is counted until it is
    // destroyed.
    instance.Add<LiveInstance>();
    VFXController* controller = instance.Get<VFXController>();
    if (!controller) {
        instance.Destroy();
        Fail("The effect {} has no controller", vfx->Name());
    }
    controller->Init(std::move(handler), combatScene.Get(), std::move(fromUnit), std::move(toUnit), targetPos);
    const VFXTasks tasks = controller->Play();
    // Not awaited: Play ends with the main task while the instance lives on until the secondary
    // task is over.
    CleanUp(Ref<Node>(instance), tasks.SecondaryTask).Forget();
    co_await Swallow(tasks.MainTask);
}

Task<> VFXManager::PlayDeath(Ref<BoardUnit> unit, bool useSpaceProgram) {
    if (!unit || !unit->UnitPrefab())
        co_return;
    // The figure may be swapped for another while the clip starts: only the one that died burns.
    const Ref<BoardUnitPrefab> model(*unit->UnitPrefab());
    if (useSpaceProgram) {
        co_await WhenAll({Swallow(model->PlayDeathAnimation()), Swallow(unit->PlaySpaceProgramAnimation())});
        co_return;
    }
    Animator* animator = model->GetAnimator();
    // Listen before the clip starts, so that its entry is not missed.
    Task<AnimatorStateInfo> entered =
        animator ? AnimationStateHandler::AwaitStateEnterEvent(*animator) : Task<AnimatorStateInfo>();
    const Task<> clip = model->PlayDeathAnimation();
    // The length of the entered state becomes the dissolve's duration, so that the burn keeps pace
    // with the clip; without an animator one second is used.
    const float length = animator ? co_await EnteredLength(entered) : 1.f;
    if (!unit || !model)
        co_return;
    std::vector<Task<>> parts{Swallow(clip)};
    co_await TryLoadCombatVFX();
    if (DeathVFX())
        parts.push_back(Play(nullptr, DeathVFX(), {}, unit, unit, unit->BoardUnitContainer().Position()));
    const std::string kind = unit->Unit() ? unit->Unit()->Kind() : unit->CacheKind();
    std::vector<Ref<MeshRenderer>> renderers;
    // A null renderer is kept as an empty Ref, so that PlayDissolveEffect reports it together with
    // the kind of unit.
    for (MeshRenderer* renderer : model->MeshRenderers())
        renderers.emplace_back(renderer ? Ref<MeshRenderer>(*renderer) : Ref<MeshRenderer>());
    for (Task<>& dissolve : PlayDissolveEffect(std::move(renderers), length, Ease::InCubic, "PlayDeath(" + kind + ")"))
        parts.push_back(std::move(dissolve));
    co_await WhenAll(std::move(parts));
}

Task<> VFXManager::PlayShieldEffect(Ref<BoardUnit> unit, bool isBroke) {
    if (!unit || !unit->UnitPrefab())
        co_return;
    BoardUnitPrefab& model = *unit->UnitPrefab();
    Animator* animator = model.GetAnimator();
    Task<AnimatorStateInfo> entered =
        animator ? AnimationStateHandler::AwaitStateEnterEvent(*animator) : Task<AnimatorStateInfo>();
    const Task<> clip = unit->UnitPosition() == CombatUnitPosition::Hero ? model.PlayHitShieldAnimation()
                                                                         : model.PlaySilentHitAnimation();
    // Only the moment of entry matters here, not the length: the effect and the sound hold back
    // until the clip's state has begun, or for a second at most.
    if (animator)
        co_await EnteredLength(entered);
    if (!unit)
        co_return;
    co_await TryLoadCombatVFX();
    std::vector<Task<>> parts{Swallow(clip)};
    if (const std::shared_ptr<VFXLoader>& vfx = isBroke ? ShieldBrokenVFX() : ShieldVFX())
        parts.push_back(Play(nullptr, vfx, {}, unit, unit, unit->BoardUnitContainer().Position()));
    SoundManager::PlayOneShot(isBroke ? ShieldBrokenSound : ShieldSound);
    co_await WhenAll(std::move(parts));
}

Task<> VFXManager::PlayDodge(Ref<BoardUnit> unit) {
    // The sound plays even when the unit has gone; only the clip needs one.
    SoundManager::PlayOneShot(UnitDodgeEvent);
    if (unit && unit->UnitPrefab())
        co_await Swallow(unit->UnitPrefab()->PlayDodgeAnimation());
}

std::vector<Task<>> VFXManager::PlayDissolveEffect(std::vector<Ref<MeshRenderer>> renderers, float duration, Ease ease,
                                                   std::string text) {
    std::vector<Task<>> tweens;
    for (const Ref<MeshRenderer>& renderer : renderers) {
        if (!renderer) {
            Quorvane::ReportError("PlayDissolveEffect", "MeshRenderer == null, from " + text);
            continue;
        }
        if (!renderer->GetNode().IsActiveInHierarchy())
            continue;
        const Ref<MeshRenderer> shown = renderer;
        // Starts from the current amount rather than 0: a renderer already at 0.4 burns on from
        // 0.4 to 1 without a jump.
        const float from = shown->material.dissolveAmount;
        // The tween dies with the renderer it burns.
        const Tween tween = Tweens::Value(shown.Get(), from, 1, duration, [shown](float amount) {
                                if (shown)
                                    shown->material.dissolveAmount = amount;
                            }).SetEase(ease);
        tweens.push_back(Swallow(AwaitTween(tween)));
    }
    return tweens;
}

int VFXManager::LiveCount() {
    return LiveInstances();
}

void VFXManager::Reset() {
    UnloadCombatVFX();
}

} // namespace vm::game
