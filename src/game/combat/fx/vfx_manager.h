#pragma once

#include "base/task.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/prefab.h"
#include "engine/tween/ease.h"
#include "game/combat/fx/vfx_controller.h"

#include <memory>
#include <string>
#include <vector>

namespace vm::game {

class BoardUnit;
class CombatScene;

/// An effect's template, loaded by name and held until whoever loaded it releases it.
class VFXLoader {
public:
    VFXLoader(std::string name, std::shared_ptr<const Prefab> prefab, VFXType type)
        : _name(std::move(name)), _prefab(std::move(prefab)), _type(type) {}

    const std::string& Name() const { return _name; }
    /// None once released.
    const Prefab* GetPrefab() const { return _prefab.get(); }
    VFXType Type() const { return _type; }
    bool IsSceneEffect() const { return _type == VFXType::PerScene; }
    void Release() { _prefab.reset(); }

private:
    std::string _name;
    std::shared_ptr<const Prefab> _prefab;
    VFXType _type;
};

/// Loads and plays the fight's visual effects between a caster, a target and a place, and the ready-made reactions
/// that many actions share: death with a dissolve, a shield's hit and break, a dodge. It holds the three effects that
/// every fight needs while a fight is shown. An effect is an instance at the top of the scene whose elements hang on
/// the fighters, so that none outlives its fighter.
class VFXManager {
public:
    static constexpr float CombatDissolveSeconds = 2;

    /// Fails for a missing effect.
    static Task<std::shared_ptr<VFXLoader>> LoadVFX(std::string name);
    /// None, with a warning, for a missing effect: the fight goes on without it.
    static std::shared_ptr<VFXLoader> TryLoadVFX(const std::string& name);

    static Task<> LoadCombatVFX();
    /// With a warning for a missing effect: a death or a shield without its effect still plays its clip and its
    /// dissolve, and a board opens without them.
    static Task<> TryLoadCombatVFX();
    static void UnloadCombatVFX();
    static bool IsLoaded();
    static const std::shared_ptr<VFXLoader>& DeathVFX();
    static const std::shared_ptr<VFXLoader>& ShieldVFX();
    static const std::shared_ptr<VFXLoader>& ShieldBrokenVFX();

    /// Ends when every main phase of the effect is over; its particles fade out on their own after that.
    static Task<> Play(std::shared_ptr<VFXHandler> handler, std::shared_ptr<VFXLoader> vfx,
                       Ref<CombatScene> combatScene, Ref<BoardUnit> fromUnit, Ref<BoardUnit> toUnit, Vec3 targetPos);
    /// The death clip with the death effect and a dissolve as long as the clip, or the special removal.
    static Task<> PlayDeath(Ref<BoardUnit> unit, bool useSpaceProgram);
    static Task<> PlayShieldEffect(Ref<BoardUnit> unit, bool isBroke);
    static Task<> PlayDodge(Ref<BoardUnit> unit);
    /// Burns the renderers away; returns at once with one task for each renderer that dissolves.
    static std::vector<Task<>> PlayDissolveEffect(std::vector<Ref<MeshRenderer>> renderers, float duration, Ease ease,
                                                  std::string text);

    /// Effect instances alive now.
    static int LiveCount();
    /// Forgets the loaded effects, for a restart.
    static void Reset();
};

} // namespace vm::game
