/*
 * Plays a visual effect as a sequence of elements read from a template's nodes. Decorate builds
 * the sequence, Init stores the fighters and hides the elements, and Play starts a detached run
 * that places, shows and plays them in turn. Each element reports two completions: the next
 * element waits for the first, while the second is gathered and awaited at the end, so fading
 * particles overlap with later elements. Hits leave through the shared handler, which raises
 * events for its listeners. Destroying an element or the controller completes whatever its callers
 * still await.
 */
#include "game/combat/fx/vfx_controller.h"

#include "base/log.h"
#include "engine/models/model_properties.h"
#include "engine/particles/particle_system.h"
#include "engine/tween/tween.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_scene.h"
#include "game/shell/camera_manager.h"
#include "game/ui/sound_manager.h"

namespace vm::game {
namespace {

/// A completion that must come however the run ends: a run cut short by a fighter that went still lets its waiters go.
void Finish(std::optional<CompletionSource<>>& source) {
    // The source is empty until Run has stored it, so an object destroyed before it played has
    // nothing to complete.
    if (source)
        source->SetResult();
}

// An empty text means the template leaves the choice open and gives the fallback; a text that
// names no value fails instead of falling back, so a misspelling shows up.
template <NamedEnum E>
E ParseEnum(std::string_view text, E fallback, std::string_view what) {
    if (text.empty())
        return fallback;
    if (const std::optional<E> value = TryParseEnum<E>(text))
        return *value;
    Fail("{} '{}' is out of range", what, text);
}

/// Waits, and lets a wait that its owner's end cut short count as over.
Task<> Await(Task<> task) {
    // Only cancellation is swallowed. Any other exception passes through to the caller, whose own
    // catch logs it.
    try {
        co_await task;
    } catch (const TaskCancelled&) {
    }
}

Task<> Await(Tween tween) {
    try {
        co_await tween;
    } catch (const TaskCancelled&) {
    }
}

} // namespace

// The two waits are on unless the template turns them off, so by default the duration counts in
// the main phase and the particles in the secondary one.
VFXSettings VFXSettings::Read(const Node& node) {
    const ModelProperties& values = ModelProperties::Of(node);
    VFXSettings settings;
    settings.WaitForVFX = values.Flag("WaitForVFX", true);
    settings.WaitForParticles = values.Flag("WaitForParticles", true);
    settings.Duration = values.Number("Duration");
    settings.HaveImpact = values.Flag("HaveImpact");
    settings.ImpactDelay = values.Number("ImpactDelay");
    settings.HaveScreenShake = values.Flag("HaveScreenShake");
    settings.ScreenShakeDelay = values.Number("ScreenShakeDelay");
    settings.SoundEvent = values.Text("SoundEvent");
    return settings;
}

VFXHandler::VFXHandler(std::optional<UnitActionAttackData> data) : Data(std::move(data)) {}

// An element.

void VFXBase::Init(std::shared_ptr<VFXHandler> handler_, VFXSettings settings_, Ref<BoardUnit> from, Ref<BoardUnit> to,
                   std::optional<int> fromId, std::optional<int> toId) {
    handler = std::move(handler_);
    settings = std::move(settings_);
    fromUnit = std::move(from);
    toUnit = std::move(to);
    fromIndex = fromId;
    toIndex = toId;
}

// Gathered afresh on each call: Run uses it to start the systems, and SecondaryPhase asks again
// when it has to wait for them.
std::vector<Ref<ParticleSystem>> VFXBase::Effect() const {
    std::vector<Ref<ParticleSystem>> systems;
    for (ParticleSystem* system : GetNode().GetAllInChildren<ParticleSystem>())
        systems.emplace_back(*system);
    return systems;
}

// Scene elements don't override this. Place handles their kind before it would ask for a parent,
// so they never get here.
Node* VFXBase::GetParent() const {
    Fail("VFXBase.GetParent not implemented");
}

// The run is detached, and callers follow it only through the two tasks. The sources passed to Run
// and the ones kept here share their state, so completing one completes the task handed out.
VFXTasks VFXBase::Play() {
    const CompletionSource<> main, secondary;
    Run(main, secondary).Forget();
    return {main.GetTask(), secondary.GetTask()};
}

// The sources are stored as members for OnDestroyed and also kept as parameters, so the coroutine
// can complete them without reading the element.
Task<> VFXBase::Run(CompletionSource<> main, CompletionSource<> secondary) {
    _main = main;
    _secondary = secondary;
    for (const Ref<ParticleSystem>& system : Effect())
        system->Play();
    // A hit whose reaction throws ends the element, but its waiters must still go on: the replay waits for them.
    try {
        co_await Await(MainTask());
    } catch (const std::exception& error) {
        Log::Warning("An element of {} failed: {}", GetNode().Name(), error.what());
    }
    main.SetResult();
    try {
        co_await Await(SecondaryPhase());
    } catch (const std::exception& error) {
        Log::Warning("An element of {} failed to fade: {}", GetNode().Name(), error.what());
    }
    secondary.SetResult();
}

void VFXBase::OnDestroyed() {
    Finish(_main);
    Finish(_secondary);
    handler.reset();
    settings.reset();
}

// The settings and the duration run side by side, so the longer one decides. With a duration of
// 0.5 and an impact delay of 0.8, the main phase ends after 0.8 seconds.
Task<> VFXBase::MainTask() {
    std::vector<Task<>> parts{ApplySettings()};
    if (settings->WaitForVFX && settings->Duration > 0)
        parts.push_back(Delay(settings->Duration));
    co_await WhenAll(std::move(parts));
}

Task<> VFXBase::ApplySettings() {
    std::vector<Task<>> parts;
    if (settings->HaveImpact)
        parts.push_back(HitTargets());
    if (settings->HaveScreenShake)
        parts.push_back(ShakeCamera());
    // The sound has no delay of its own; it starts with the element, while the hit and the shake
    // wait out theirs.
    if (!settings->SoundEvent.empty())
        SoundManager::PlayOneShot(settings->SoundEvent);
    co_await WhenAll(std::move(parts));
}

Task<> VFXBase::HitTargets() {
    if (settings->ImpactDelay > 0)
        co_await Delay(settings->ImpactDelay);
    if (!handler)
        co_return;
    // The handler stays alive for the hit even if the element goes meanwhile.
    const std::shared_ptr<VFXHandler> hits = handler;
    // The id was fixed when the effect began. An element without one, as over the arena, reports a
    // hit on all. A listener that throws for a single unit is logged here, so the shake and the
    // duration beside it still run their course.
    if (const std::optional<int> id = GetParentId()) {
        try {
            hits->PlayTargetOnHit(*id);
        } catch (const std::exception& error) {
            Log::Warning("A hit on unit {} failed: {}", *id, error.what());
        }
    } else {
        hits->PlayTargetOnHitAll();
    }
}

Task<> VFXBase::ShakeCamera() {
    if (settings->ScreenShakeDelay > 0)
        co_await Delay(settings->ScreenShakeDelay);
    CameraManager::Shake();
}

// The settings are gone once the element has been destroyed, and then there is nothing left to
// wait for.
Task<> VFXBase::SecondaryPhase() {
    if (!settings)
        co_return;
    // The counterpart of the test in MainTask, so the duration is spent in one phase only. With
    // WaitForVFX off and a duration of 2, the next element needn't wait those 2 seconds, but this
    // one stays on the board for them.
    if (!settings->WaitForVFX && settings->Duration > 0)
        co_await Delay(settings->Duration);
    if (settings->WaitForParticles)
        co_await WaitForVFXComplete(Effect());
}

// Takes its own list because it outlives the call. References are tested again on every check,
// since a system may go while others still have particles.
Task<> VFXBase::WaitForVFXComplete(std::vector<Ref<ParticleSystem>> effect) {
    std::erase_if(effect, [](const Ref<ParticleSystem>& system) { return !system; });
    if (effect.empty())
        co_return;
    // The systems need a few frames to give off their first particles.
    for (int frame = 0; frame < 3; ++frame)
        co_await NextFrame();
    co_await WaitWhile([effect] {
        return std::ranges::any_of(effect,
                                   [](const Ref<ParticleSystem>& system) { return system && system->LiveCount() > 0; });
    });
}

// The three kinds.

Node* VFXCharacterEffect::GetParent() const {
    // A null part means the unit's container on the board; otherwise the part is looked up on the
    // unit's model. A missing unit or model gives null, which makes Place fall back to the target
    // position.
    const auto anchor = [](const Ref<BoardUnit>& unit, Node* (BoardUnitPrefab::*part)() const) -> Node* {
        if (!unit)
            return nullptr;
        if (!part)
            return &unit->BoardUnitContainer();
        BoardUnitPrefab* model = unit->UnitPrefab();
        return model ? (model->*part)() : nullptr;
    };
    switch (m_VFXParent) {
    case VFXParent::Caster:
        return anchor(fromUnit, nullptr);
    case VFXParent::CasterRightHand:
        return anchor(fromUnit, &BoardUnitPrefab::RightHandTransform);
    case VFXParent::CasterLeftHand:
        return anchor(fromUnit, &BoardUnitPrefab::LeftHandTransform);
    case VFXParent::Target:
        return anchor(toUnit, nullptr);
    case VFXParent::CasterHead:
        return anchor(fromUnit, &BoardUnitPrefab::HeadTransform);
    case VFXParent::TargetHead:
        return anchor(toUnit, &BoardUnitPrefab::HeadTransform);
    }
    Fail("VFXParent {} is out of range", static_cast<int>(m_VFXParent));
}

// Must group the anchors as GetParent does: an element that hangs on the caster reports its hit
// for the caster, not for the target.
std::optional<int> VFXCharacterEffect::GetParentId() const {
    switch (m_VFXParent) {
    case VFXParent::Caster:
    case VFXParent::CasterRightHand:
    case VFXParent::CasterLeftHand:
    case VFXParent::CasterHead:
        return fromIndex;
    case VFXParent::Target:
    case VFXParent::TargetHead:
        return toIndex;
    }
    Fail("VFXParent {} is out of range", static_cast<int>(m_VFXParent));
}

// The parent and the hit differ here: the projectile starts out on the caster, but GetParentId
// names the target.
Node* VFXProjectileEffect::GetParent() const {
    return fromUnit ? &fromUnit->BoardUnitContainer() : nullptr;
}

std::optional<int> VFXProjectileEffect::GetParentId() const {
    return toIndex;
}

// The impact is timed by ImpactDelay and not by the arrival, so a flight of 0.6 seconds needs a
// delay of 0.6 to hit as it lands. Without a main-phase duration there is no flight, and the
// element only turns to the target.
Task<> VFXProjectileEffect::MainTask() {
    Node& node = GetNode();
    if (fromUnit)
        node.SetPosition(fromUnit->BoardUnitContainer().Position());
    std::vector<Task<>> parts{ApplySettings()};
    if (toUnit) {
        const Vec3 target = toUnit->BoardUnitContainer().Position();
        node.LookAt(target);
        if (settings->WaitForVFX && settings->Duration > 0) {
            // The flight ends where the target stood at the start, even if it steps aside.
            const Tween flight = Tweens::Move(node, target, settings->Duration);
            parts.push_back(Await(flight));
        }
    }
    co_await WhenAll(std::move(parts));
}

// The controller.

void VFXController::Decorate(Node& root) {
    const ModelProperties& values = ModelProperties::Of(root);
    VFXController& controller = root.Add<VFXController>(ParseEnum(values.Text("type"), VFXType::PerUnit, "VFXType"));
    // The order of the child nodes is the order of play.
    for (Node* child : root.Children()) {
        const ModelProperties& own = ModelProperties::Of(*child);
        VFXBase* element = nullptr;
        switch (ParseEnum(own.Text("kind"), VFXKind::Character, "VFXKind")) {
        case VFXKind::Character:
            element = &child->Add<VFXCharacterEffect>(ParseEnum(own.Text("parent"), VFXParent::Target, "VFXParent"));
            break;
        case VFXKind::Projectile:
            element = &child->Add<VFXProjectileEffect>();
            break;
        case VFXKind::Scene:
            element =
                &child->Add<VFXSceneEffect>(ParseEnum(own.Text("parent"), VFXSceneParent::Center, "VFXSceneParent"));
            break;
        }
        controller.m_EffectsSequence.emplace_back(*element);
    }
}

void VFXController::Init(std::shared_ptr<VFXHandler> handler_, CombatScene* scene, Ref<BoardUnit> from,
                         Ref<BoardUnit> to, Vec3 position) {
    handler = std::move(handler_);
    combatScene = scene ? Ref<CombatScene>(*scene) : Ref<CombatScene>();
    fromUnit = std::move(from);
    toUnit = std::move(to);
    // Indices are taken now because the references may empty before a hit lands.
    fromIndex = fromUnit ? std::optional<int>(fromUnit->UnitIndex()) : std::nullopt;
    toIndex = toUnit ? std::optional<int>(toUnit->UnitIndex()) : std::nullopt;
    targetPos = position;
    // At most one element may carry the impact, so that one effect doesn't bring its reactions
    // twice.
    bool impact = false;
    for (const Ref<VFXBase>& element : m_EffectsSequence) {
        if (VFXSettings::Read(element->GetNode()).HaveImpact) {
            if (impact)
                Fail("{}: multiple HaveImpact effects detected in sequence!", GetNode().Name());
            impact = true;
        }
        element->GetNode().SetActive(false);
    }
}

VFXTasks VFXController::Play() {
    const CompletionSource<> main, secondary;
    Run(main, secondary).Forget();
    return {main.GetTask(), secondary.GetTask()};
}

void VFXController::Place(VFXBase& element) {
    Node& node = element.GetNode();
    if (element.Kind() == VFXKind::Scene) {
        Vec3 position = targetPos;
        if (combatScene) {
            node.SetParent(combatScene->GetNode());
            position = combatScene->GetVFXPosition();
        }
        const auto& scene = static_cast<const VFXSceneEffect&>(element);
        switch (scene.EffectParent()) {
        case VFXSceneParent::Center:
            break;
        // Only x follows the target. With the scene's effect position at (0, 1, 5) and the target
        // at (3, 0, 2), the element goes to (3, 1, 5).
        case VFXSceneParent::Target:
            position.x = targetPos.x;
            break;
        default:
            Fail("VFXSceneParent {} is out of range", static_cast<int>(scene.EffectParent()));
        }
        node.SetPosition(position);
        return;
    }
    // A fighter without the anchor leaves the element where it is.
    try {
        Node* parent = element.GetParent();
        if (!parent) {
            node.SetPosition(targetPos);
            return;
        }
        // Dividing by the parent's world scale keeps the element's size: a scale of 1 under a
        // parent scaled by 2 becomes 0.5 locally. An axis where the parent's scale is zero keeps
        // its value, as it can't be divided.
        const Vec3 scale = node.LocalScale();
        node.SetParent(*parent);
        const Vec3 lossy = parent->WorldScale();
        node.SetLocalScale({lossy.x != 0 ? scale.x / lossy.x : scale.x, lossy.y != 0 ? scale.y / lossy.y : scale.y,
                            lossy.z != 0 ? scale.z / lossy.z : scale.z});
    } catch (const std::exception&) {
    }
}

Task<> VFXController::Run(CompletionSource<> main, CompletionSource<> secondary) {
    _main = main;
    _secondary = secondary;
    // The loop suspends between elements, so it walks a copy of the list. An element that has gone
    // with its fighter is skipped.
    for (const Ref<VFXBase>& element : std::vector(m_EffectsSequence)) {
        if (!element)
            continue;
        try {
            // Init comes first, because Place finds the anchor through the fighters it stores. The
            // node is shown only once it is in place.
            element->Init(handler, VFXSettings::Read(element->GetNode()), fromUnit, toUnit, fromIndex, toIndex);
            Place(*element);
            element->GetNode().SetActive(true);
            const VFXTasks tasks = element->Play();
            co_await Await(tasks.MainTask);
            // Not awaited here, so the next element starts while this one fades. If two elements
            // have main phases of 0.5 and 0.3 seconds, the effect's main task ends after about
            // 0.8, whatever their particles still do.
            secondaryTasks.push_back(RunSecondaryTask(element, tasks));
        } catch (const std::exception& error) {
            Log::Warning("The effect {} failed: {}", GetNode().Name(), error.what());
        }
    }
    main.SetResult();
    co_await Await(WhenAll(std::move(secondaryTasks)));
    secondary.SetResult();
}

// Removes the element once it has faded, unless it has already gone.
Task<> VFXController::RunSecondaryTask(Ref<VFXBase> element, VFXTasks tasks) {
    co_await Await(tasks.SecondaryTask);
    if (element) {
        element->GetNode().SetActive(false);
        element->GetNode().Destroy();
    }
}

// Place moves elements out from under the controller, to a fighter or the scene, so they would
// outlive it unless destroyed here. The completions then release anyone still waiting for the
// effect.
void VFXController::OnDestroyed() {
    // Elements that hang on fighters go with the effect.
    for (const Ref<VFXBase>& element : m_EffectsSequence)
        if (element && element->GetNode().Parent() != &GetNode())
            element->GetNode().Destroy();
    Finish(_main);
    Finish(_secondary);
    handler.reset();
}

} // namespace vm::game
