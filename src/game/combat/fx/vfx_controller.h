#pragma once

#include "base/enum_names.h"
#include "base/event.h"
#include "base/task.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "rules/combat/spells/cast_records.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm {
class ParticleSystem;
}

namespace vm::game {

class BoardUnit;
class CombatScene;

/// Played once for each target, or once over the whole arena.
VM_ENUM(VFXType, PerUnit, PerScene);
/// Where an element of an effect hangs on its fighters.
VM_ENUM(VFXParent, Caster, CasterRightHand, CasterLeftHand, Target, CasterHead, TargetHead);
VM_ENUM(VFXSceneParent, Center, Target);
/// The kinds of element: one on a fighter, one that flies from the caster to the target, one over the arena.
VM_ENUM(VFXKind, Character, Projectile, Scene);

/// The timing of one element of an effect, as its template sets it.
struct VFXSettings {
    /// The duration belongs to the main phase; else to the secondary one.
    bool WaitForVFX = true;
    /// The secondary phase also waits for the last particle.
    bool WaitForParticles = true;
    float Duration = 0;
    bool HaveImpact = false;
    float ImpactDelay = 0;
    bool HaveScreenShake = false;
    float ScreenShakeDelay = 0;
    std::string SoundEvent;

    /// Read from the element node's properties.
    static VFXSettings Read(const Node& node);
};

/// The two completions of an effect: when its impacts are over, and when its last particles have gone.
struct VFXTasks {
    Task<> MainTask;
    Task<> SecondaryTask;
};

/// Carries the hits of one played effect to the replay, which turns them into reactions on one target or on all.
class VFXHandler {
public:
    explicit VFXHandler(std::optional<UnitActionAttackData> data = {});

    Event<VFXHandler&, int> OnHitTargetEvent;
    Event<VFXHandler&> OnHitAllEvent;
    /// The reactions that the hits started, which the replay waits for after the effect.
    std::vector<Task<>> HitAnimationTasks;
    std::optional<UnitActionAttackData> Data;

    void PlayTargetOnHit(int unitIndex) { OnHitTargetEvent(*this, unitIndex); }
    void PlayTargetOnHitAll() { OnHitAllEvent(*this); }
    void Clear() { Data.reset(); }
};

/// One element of an effect's sequence: its particles and its timing. It only borrows the handler and the fighters,
/// and a fighter that goes takes the element with it.
class VFXBase : public Component {
public:
    explicit VFXBase(VFXKind kind) : _kind(kind) {}

    /// The indices are those of the fighters as the whole effect began.
    void Init(std::shared_ptr<VFXHandler> handler, VFXSettings settings, Ref<BoardUnit> fromUnit, Ref<BoardUnit> toUnit,
              std::optional<int> fromId, std::optional<int> toId);
    /// Starts the element; its two completions come back at once.
    VFXTasks Play();

    VFXKind Kind() const { return _kind; }
    const std::optional<VFXSettings>& Settings() const { return settings; }
    /// The node the element hangs on.
    virtual Node* GetParent() const;
    /// The unit its hit lands on, or none for a hit on all.
    virtual std::optional<int> GetParentId() const = 0;

    /// Ends when none of the effect's particles is alive, a few frames after it started.
    static Task<> WaitForVFXComplete(std::vector<Ref<ParticleSystem>> effect);
    std::vector<Ref<ParticleSystem>> Effect() const;

protected:
    void OnDestroyed() override;
    virtual Task<> MainTask();
    /// The hit, the shake and the sound, each at its time.
    Task<> ApplySettings();

    std::shared_ptr<VFXHandler> handler;
    std::optional<VFXSettings> settings;
    Ref<BoardUnit> fromUnit, toUnit;
    /// A bolt whose target goes before it lands still hits that one target only.
    std::optional<int> fromIndex, toIndex;

private:
    Task<> Run(CompletionSource<> main, CompletionSource<> secondary);
    Task<> HitTargets();
    Task<> ShakeCamera();
    Task<> SecondaryPhase();

    VFXKind _kind;
    std::optional<CompletionSource<>> _main, _secondary;
};

/// An element on the caster or the target, by its anchor.
class VFXCharacterEffect : public VFXBase {
public:
    explicit VFXCharacterEffect(VFXParent parent) : VFXBase(VFXKind::Character), m_VFXParent(parent) {}
    Node* GetParent() const override;
    std::optional<int> GetParentId() const override;
    VFXParent Parent() const { return m_VFXParent; }

private:
    VFXParent m_VFXParent;
};

/// An element that flies from the caster to where the target stood when it left.
class VFXProjectileEffect : public VFXBase {
public:
    VFXProjectileEffect() : VFXBase(VFXKind::Projectile) {}
    Node* GetParent() const override;
    std::optional<int> GetParentId() const override;

protected:
    Task<> MainTask() override;
};

/// An element over the arena, whose hit lands on all targets.
class VFXSceneEffect : public VFXBase {
public:
    explicit VFXSceneEffect(VFXSceneParent parent) : VFXBase(VFXKind::Scene), m_Parent(parent) {}
    std::optional<int> GetParentId() const override { return std::nullopt; }
    VFXSceneParent EffectParent() const { return m_Parent; }

private:
    VFXSceneParent m_Parent;
};

/// The root of an effect's template: plays its elements strictly one after another, each starting when the one before
/// has had its main phase. A failed or cut-short run still ends both completions.
class VFXController : public Component {
public:
    explicit VFXController(VFXType type) : m_Type(type) {}

    VFXType Type() const { return m_Type; }
    /// Stores the fighters, checks the sequence and hides every element until its turn.
    void Init(std::shared_ptr<VFXHandler> handler, CombatScene* combatScene, Ref<BoardUnit> fromUnit,
              Ref<BoardUnit> toUnit, Vec3 targetPos);
    /// Starts the run; its two completions come back at once. An instance plays once.
    VFXTasks Play();
    const std::vector<Ref<VFXBase>>& Sequence() const { return m_EffectsSequence; }

    /// Reads the type and the elements from the template's nodes.
    static void Decorate(Node& root);

protected:
    void OnDestroyed() override;

private:
    Task<> Run(CompletionSource<> main, CompletionSource<> secondary);
    Task<> RunSecondaryTask(Ref<VFXBase> element, VFXTasks tasks);
    void Place(VFXBase& element);

    VFXType m_Type;
    std::vector<Ref<VFXBase>> m_EffectsSequence;
    std::shared_ptr<VFXHandler> handler;
    Ref<CombatScene> combatScene;
    Ref<BoardUnit> fromUnit, toUnit;
    std::optional<int> fromIndex, toIndex;
    Vec3 targetPos{0};
    std::vector<Task<>> secondaryTasks;
    std::optional<CompletionSource<>> _main, _secondary;
};

} // namespace vm::game
