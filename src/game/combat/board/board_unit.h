#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "rules/combat/actions/snapshots.h"
#include "rules/config/enums.h"
#include "rules/model/hero.h"

#include <memory>
#include <optional>
#include <string>

namespace vm {
class Animator;
class IViewpoint;
struct Ray;
class CombatUnit;
class MeshRenderer;
} // namespace vm

namespace vm::game {

/// A fighter's model: it plays named animations and lets callers wait for their end, passes on the cast's two
/// moments, and for heroes puts itself together from a body, a head and a weapon.
class BoardUnitPrefab : public Component {
public:
    Event<> PlayCasterVFXEvent;
    Event<> PlayTargetVFXEvent;
    /// The sound of the model's cast, played with its caster effect.
    std::string m_CastEvent;
    /// Its sounds as it first appears, as it is hit and as it dies. A recipe may name its own with `set spawn=`,
    /// `hit=` and `death=` on the model's root.
    std::string m_SpawnEvent{DefaultSpawnEvent}, m_HitEvent{DefaultHitEvent}, m_DeadEvent{DefaultDeadEvent};
    static constexpr std::string_view DefaultSpawnEvent = "Sounds/Combat/Spawn";
    static constexpr std::string_view DefaultHitEvent = "Sounds/Combat/Hit";
    static constexpr std::string_view DefaultDeadEvent = "Sounds/Combat/Death";

    Animator* GetAnimator() const;
    Node* RightHandTransform() const;
    Node* LeftHandTransform() const;
    Node* HeadTransform() const;
    Node* UIPosition() const;
    std::vector<MeshRenderer*> MeshRenderers() const;
    bool IsDeadState() const { return _isDead; }
    bool UseSkinSystem() const { return _useSkins; }
    const std::optional<HeroSkin>& CurrentSkin() const { return _currentSkin; }

    Task<> PlayAnimation(std::string name);
    Task<> PlayHitAnimation();
    Task<> PlaySilentHitAnimation();
    Task<> PlayHitShieldAnimation();
    Task<> PlayDodgeAnimation();
    Task<> PlayDeathAnimation();
    void PlayCasterVFX() { PlayCasterVFXEvent(); }
    void PlayTargetVFX() { PlayTargetVFXEvent(); }

    /// Shows the skin's parts; parts that are shown already stay. A newer call or ReleaseSkin cancels a running one.
    Task<> LoadSkin(std::string heroKind, HeroSkin skin);
    void ReleaseSkin();

protected:
    void OnStart() override;

private:
    friend class BoardUnit;
    void Bind();
    Node* Anchor(std::string_view name) const;

    bool _useSkins = false;
    bool _isDead = false;
    std::optional<std::string> _playing;
    std::optional<HeroSkin> _currentSkin;
    Ref<Node> _body, _head, _weapon;
    int _skinLoad = 0;
    Ref<Animator> _boundAnimator;
};

/// The board's view of one fighter, found by the fighter's unit index. It loads the model by kind, holds the selection
/// ring, and plays the appear and hide animations.
class BoardUnit : public Component {
public:
    static constexpr float AppearSeconds = 0.5f;
    /// How high over the ground a figure's shadow may lie.
    static constexpr float ShadowHeight = 0.06f;

    /// A new unit view under the parent, with its container.
    static BoardUnit& Create(const NodeRef& parent, std::string name);

    /// A figure sounds its arrival as it steps onto a fight's board; set false before loading for a screen's preview,
    /// where it only stands to be looked at.
    bool SoundsArrival = true;

    /// Shows the hero; reloads only when the kind changes.
    Task<> LoadUnit(std::shared_ptr<const CombatUnit> unit, bool hidden);
    /// Shows an enemy from the copy the rules queued.
    Task<> LoadEnemy(UpdateEnemyData enemy, bool hidden);
    void Clear();

    Node& BoardUnitContainer() const { return *_container; }
    BoardUnitPrefab* UnitPrefab() const { return _prefab.Get(); }
    Animator* GetAnimator() const;
    const std::shared_ptr<const CombatUnit>& Unit() const { return _unit; }
    int UnitIndex() const { return _unitIndex; }
    CombatUnitPosition UnitPosition() const { return _position; }
    const std::string& CacheKind() const { return _cacheKind; }
    bool IsLoaded() const { return _isLoaded; }
    bool IsHero() const { return _position == CombatUnitPosition::Hero; }
    /// Where hints and bars are anchored: the model's UI anchor, or the unit's own node.
    Node& UIAnchor() const;
    /// The box around the model in the frame of this view's node, as tall and wide as it stands at full size however
    /// far the appear animation has come; empty without a model.
    Bounds FigureBounds() const;
    /// The middle of the top of that box, where a bar or a text over the figure starts; none without a model.
    std::optional<Vec3> FigureTop() const;

    /// How far along the ray it meets the figure as drawn, its shadow on the ground left out; none when it misses.
    std::optional<float> FigureHit(const Ray& ray) const;
    /// The rectangle the figure's box takes on the screen through the viewer; none without a model or behind it.
    std::optional<Rect> SeenRect(const IViewpoint& viewer) const;
    /// The middle of the figure's body as the viewer shows it.
    std::optional<Vec2> SeenCentre(const IViewpoint& viewer) const;

    /// Where a hint for this unit goes on the screen canvas: over its UI anchor, at least 20 units below the top.
    Vec2 GetUnitHintPosition() const;

    float PlayAppearAnimation(const Sequence& sequence, float startTime);
    float PlayHideAnimation(const Sequence& sequence, float startTime);
    Task<> PlaySpaceProgramAnimation();
    void UseSelectEffect(bool on, bool isPrimaryTarget);
    bool IsSelected() const;

private:
    Task<> LoadModel(std::string kind, bool hidden, std::optional<HeroSkin> skin, float ringScale);

    Ref<Node> _container;
    Ref<BoardUnitPrefab> _prefab;
    Ref<Node> _ring;
    std::shared_ptr<const CombatUnit> _unit;
    int _unitIndex = -1;
    CombatUnitPosition _position = CombatUnitPosition::Hero;
    std::string _cacheKind;
    bool _isLoaded = false;
    int _loadGeneration = 0;
};

} // namespace vm::game
