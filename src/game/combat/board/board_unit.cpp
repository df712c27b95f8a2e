/*
 * Shows one fighter on the board: loads its model or skin parts and its target ring, plays its
 * animations and sounds, and measures the figure for picking and hints. BoardUnit owns the node
 * and the loading, while BoardUnitPrefab sits on the loaded model and drives its animator. Loads
 * are coroutines that can be overtaken, so both types count them and drop a result whose number is
 * no longer current. LoadUnit or LoadEnemy has to finish before the hint, appear and hide methods
 * may be used.
 */
#include "game/combat/board/board_unit.h"

#include "base/error.h"
#include "base/log.h"
#include "engine/animation/animator.h"
#include "engine/assets/catalogue.h"
#include "engine/models/model_properties.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/screen.h"
#include "game/combat/board/anim_wait.h"
#include "game/combat/board/board_marks.h"
#include "game/ui/sound_manager.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/enemies.h"

namespace vm::game {
namespace {

constexpr std::string_view RingKey = "Objects/CombatBase/SelectCellEffect.prefab";
/// A model's cast is the swish of its gesture, a hero's as a foe's; what a spell is made of sounds from the effect that
/// gathers about the caster.
constexpr std::string_view CastSound = "Sounds/Combat/Cast/physical";

// A hero kind such as "hr_a" gives "Units/Player/hr_a/hr_a.prefab"; a kind without the prefix goes
// under Enemy.
std::string ModelKey(std::string_view kind) {
    const bool isHero = kind.starts_with("hr_");
    return fmt::format("Units/{}/{}/{}.prefab", isHero ? "Player" : "Enemy", kind, kind);
}

std::string SkinKey(std::string_view heroKind, std::string_view id) {
    return fmt::format("Units/Player/{}/Skins/{}.prefab", heroKind, id);
}

// Takes the key by value, so that the coroutine owns it after the caller's temporary is gone. A
// missing model yields null, which callers handle, rather than a failure.
Task<std::shared_ptr<const Prefab>> LoadModelPrefab(std::string key) {
    if (!Catalogue::Exists<Prefab>(key)) {
        Log::Warning("The model {} is missing", key);
        co_return nullptr;
    }
    co_return co_await Catalogue::Load<Prefab>(key);
}

} // namespace

// The model.

Node* BoardUnitPrefab::Anchor(std::string_view name) const {
    // With skins the named anchors belong to the body part; until a body is there, the search
    // falls back to the model node.
    const Node& root = _useSkins && _body ? *_body : GetNode();
    return root.Find(name);
}

Animator* BoardUnitPrefab::GetAnimator() const {
    if (_useSkins)
        return _body ? _body->GetInChildren<Animator>() : nullptr;
    return GetNode().GetInChildren<Animator>();
}

Node* BoardUnitPrefab::RightHandTransform() const {
    return Anchor("HandRight");
}
Node* BoardUnitPrefab::LeftHandTransform() const {
    return Anchor("HandLeft");
}
Node* BoardUnitPrefab::HeadTransform() const {
    return Anchor("Head");
}
Node* BoardUnitPrefab::UIPosition() const {
    return Anchor("UI");
}

std::vector<MeshRenderer*> BoardUnitPrefab::MeshRenderers() const {
    return GetNode().GetAllInChildren<MeshRenderer>();
}

void BoardUnitPrefab::OnStart() {
    Bind();
    // A model sounds as it first stands on the board; a reload of the same kind keeps it, and it stays quiet.
    SoundManager::PlayOneShot(m_SpawnEvent);
}

void BoardUnitPrefab::Bind() {
    Animator* animator = GetAnimator();
    // Bind is called from several places; remembering the animator keeps it from subscribing
    // twice, which would play each effect twice.
    if (!animator || animator == _boundAnimator.Get())
        return;
    _boundAnimator = *animator;
    // A cast raises "Impact 0" at the caster's moment and "Impact 1" at the target's.
    animator->ClipEventRaised.Add(this, [this](const std::string& name, int value) {
        // "Impact" is split by its value, 0 for the caster and anything else for the target; the
        // two named events ignore the value.
        if (name == "Impact" || name == "PlayCasterVFX" || name == "PlayTargetVFX") {
            if (name == "PlayCasterVFX" || (name == "Impact" && value == 0))
                PlayCasterVFX();
            else
                PlayTargetVFX();
        }
    });
}

Task<> BoardUnitPrefab::PlayAnimation(std::string name) {
    Animator* animator = GetAnimator();
    if (!animator) {
        Log::Warning("{} has no animator for {}", GetNode().Name(), name);
        co_return;
    }
    if (name == "Hit" && _playing == "Hit") {
        // A new hit starts over.
        animator->Play("Idle");
        // Passes through Idle with no time elapsed before Hit is asked for again.
        animator->Advance(0);
    }
    _playing = name;
    co_await PlayAndAwait(*animator, name);
    _playing.reset();
}

Task<> BoardUnitPrefab::PlayHitAnimation() {
    SoundManager::PlayOneShot(m_HitEvent);
    co_await PlayAnimation("Hit");
}

Task<> BoardUnitPrefab::PlaySilentHitAnimation() {
    co_await PlayAnimation("Hit");
}

Task<> BoardUnitPrefab::PlayHitShieldAnimation() {
    // Silent: the shield's effect rings for it.
    Animator* animator = GetAnimator();
    // Models without the shield trigger use the ordinary hit. With no animator, PlayAnimation logs
    // a warning and ends.
    co_await PlayAnimation(animator && animator->HasTrigger("shield_hit") ? "shield_hit" : "Hit");
}

Task<> BoardUnitPrefab::PlayDodgeAnimation() {
    co_await PlayAnimation("Dodge");
}

Task<> BoardUnitPrefab::PlayDeathAnimation() {
    // Set before the wait, so the unit counts as dead while the animation is still running.
    _isDead = true;
    SoundManager::PlayOneShot(m_DeadEvent);
    co_await PlayAnimation("Death");
}

Task<> BoardUnitPrefab::LoadSkin(std::string heroKind, HeroSkin skin) {
    // Takes a number for this load; a later LoadSkin or ReleaseSkin raises the counter and so
    // cancels this one.
    const int load = ++_skinLoad;
    const auto needed = [&](HeroSkinType type) {
        return !_currentSkin || _currentSkin->GetSkin(type) != skin.GetSkin(type);
    };
    // A part is loaded if its skin id changed or its node is absent. The second test matters after
    // ReleaseSkin, which drops the nodes but keeps _currentSkin.
    const bool body = needed(HeroSkinType::Body) || !_body;
    const bool head = needed(HeroSkinType::Head) || !_head;
    const bool weapon = needed(HeroSkinType::Weapon) || !_weapon;
    // The three tasks are created before the first is awaited. An empty task stands for a part
    // that needs no load, and the matching condition below keeps it from being awaited.
    Task<std::shared_ptr<const Prefab>> bodyLoad =
        body ? LoadModelPrefab(SkinKey(heroKind, skin.GetSkin(HeroSkinType::Body)))
             : Task<std::shared_ptr<const Prefab>>();
    Task<std::shared_ptr<const Prefab>> headLoad =
        head ? LoadModelPrefab(SkinKey(heroKind, skin.GetSkin(HeroSkinType::Head)))
             : Task<std::shared_ptr<const Prefab>>();
    Task<std::shared_ptr<const Prefab>> weaponLoad =
        weapon ? LoadModelPrefab(SkinKey(heroKind, skin.GetSkin(HeroSkinType::Weapon)))
               : Task<std::shared_ptr<const Prefab>>();
    const auto bodyPrefab = body ? co_await bodyLoad : nullptr;
    const auto headPrefab = head ? co_await headLoad : nullptr;
    const auto weaponPrefab = weapon ? co_await weaponLoad : nullptr;
    // Checked after the last wait and before the scene is touched, so an overtaken load changes
    // nothing.
    if (load != _skinLoad)
        co_return;
    // A part whose prefab is missing keeps the node it had.
    if (body && bodyPrefab) {
        if (_body)
            _body->Destroy();
        _body = bodyPrefab->Instantiate(GetNode());
        // A new body brings its own animator, so the old binding is forgotten and Bind subscribes
        // to the new one.
        _boundAnimator = nullptr;
        Bind();
    }
    if (head && headPrefab) {
        if (_head)
            _head->Destroy();
        _head = headPrefab->Instantiate(GetNode());
    }
    if (weapon && weaponPrefab) {
        if (_weapon)
            _weapon->Destroy();
        _weapon = weaponPrefab->Instantiate(GetNode());
    }
    if (_body) {
        // Head and weapon hang under mount nodes of the body so that they move with it; if a mount
        // is absent, the part keeps its present parent.
        if (Node* at = _body->Find("HeadSkinPosition"); at && _head)
            _head->SetParent(*at);
        if (Node* at = _body->Find("WeaponSkinPosition"); at && _weapon)
            _weapon->SetParent(*at);
    }
    // Only a load that went through counts as shown, so that a cancelled one reloads what it missed.
    _currentSkin = skin;
}

void BoardUnitPrefab::ReleaseSkin() {
    // Raising the counter stops a load in flight from placing parts on a model that is being taken
    // down.
    ++_skinLoad;
    for (Ref<Node>* part : {&_body, &_head, &_weapon}) {
        if (*part)
            (*part)->Destroy();
        *part = nullptr;
    }
    _boundAnimator = nullptr;
}

// The unit.

BoardUnit& BoardUnit::Create(const NodeRef& parent, std::string name) {
    Node& node = Node::Create(std::move(name), parent);
    BoardUnit& unit = node.Add<BoardUnit>();
    // Model and ring hang under this inner node. Appearing and hiding scale the outer node, while
    // PlaySpaceProgramAnimation moves the inner one, so the two do not disturb each other.
    unit._container = node.AddChild("Container");
    return unit;
}

Animator* BoardUnit::GetAnimator() const {
    return _prefab ? _prefab->GetAnimator() : nullptr;
}

Node& BoardUnit::UIAnchor() const {
    if (_prefab)
        if (Node* anchor = _prefab->UIPosition())
            return *anchor;
    return GetNode();
}

// Joins the mesh boxes in the unit's own space. The result is empty without a model or meshes,
// which FigureTop and SeenRect turn into no value.
Bounds BoardUnit::FigureBounds() const {
    Bounds bounds;
    if (!_prefab)
        return bounds;
    const Node& self = GetNode();
    for (MeshRenderer* renderer : _prefab->GetNode().GetAllInChildren<MeshRenderer>(false)) {
        if (!renderer->mesh)
            continue;
        // Composed from the local poses up to this node, so that its own scale, 0 while it appears, plays no part.
        Mat4 relative(1);
        // Climbs from the mesh to the unit, putting each parent's pose in front. A mesh 1 up
        // inside a model scaled by 2 ends at height 2.
        for (const Node* node = &renderer->GetNode(); node && node != &self; node = node->Parent()) {
            Mat4 local = glm::mat4_cast(node->LocalRotation());
            for (int i = 0; i < 3; ++i)
                local[i] *= node->LocalScale()[i];
            local[3] = Vec4(node->LocalPosition(), 1);
            relative = local * relative;
        }
        bounds.Add(renderer->mesh->bounds, relative);
    }
    return bounds;
}

std::optional<Vec3> BoardUnit::FigureTop() const {
    const Bounds figure = FigureBounds();
    if (figure.IsEmpty())
        return std::nullopt;
    return Vec3(figure.Center().x, figure.max.y, figure.Center().z);
}

std::optional<float> BoardUnit::FigureHit(const Ray& ray) const {
    if (!_prefab || !_isLoaded)
        return std::nullopt;
    // The shadow lies flat on the ground: a point so low on the figure is its shadow, not its feet.
    const float lowest = GetNode().Position().y + ShadowHeight * GetNode().WorldScale().y;
    std::optional<float> nearest;
    for (const MeshRenderer* renderer : _prefab->GetNode().GetAllInChildren<MeshRenderer>(false))
        if (const std::optional<float> along = renderer->Intersect(ray, lowest);
            along && (!nearest || *along < *nearest))
            nearest = along;
    return nearest;
}

std::optional<Rect> BoardUnit::SeenRect(const IViewpoint& viewer) const {
    const Bounds figure = FigureBounds();
    if (figure.IsEmpty())
        return std::nullopt;
    // Starts inside out, so that the first corner sets both ends.
    Rect seen{Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest())};
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 at = viewer.WorldToScreenPoint(GetNode().TransformPoint(figure.Corner(corner)));
        // A corner at or behind the viewer has no usable screen point, so the whole rectangle is
        // given up. TransformPoint does include the unit's scale, so a hidden unit shrinks to a
        // point here.
        if (at.z <= 0)
            return std::nullopt;
        seen.min = glm::min(seen.min, Vec2(at));
        seen.max = glm::max(seen.max, Vec2(at));
    }
    return seen;
}

std::optional<Vec2> BoardUnit::SeenCentre(const IViewpoint& viewer) const {
    const std::optional<Rect> seen = SeenRect(viewer);
    return seen ? std::optional(seen->Center()) : std::nullopt;
}

Task<> BoardUnit::LoadUnit(std::shared_ptr<const CombatUnit> unit, bool hidden) {
    const CombatUnit& fighter = Require(unit, "The fighter");
    // The same kind keeps its model and only takes over the new fighter's data; hidden has no
    // effect then. _cacheKind is set as a load begins, so this path does not wait for one still
    // running.
    if (fighter.Kind() == _cacheKind) {
        _unit = std::move(unit);
        _unitIndex = fighter.UnitIndex();
        _position = fighter.UnitPosition();
        co_return;
    }
    std::optional<HeroSkin> skin;
    if (const CombatHero* hero = dynamic_cast<const CombatHero*>(&fighter))
        skin = hero->GetHero().Skin;
    else if (fighter.Kind().starts_with("hr_"))
        // A hero's model is put together from the parts of a skin, which only the hero carries.
        Fail("BoardUnit.LoadUnit: skin data for enemies is not implemented");
    float ringScale = 0;
    if (const CombatEnemy* enemy = fighter.AsEnemy())
        ringScale = enemy->Enemy().OverrideSelectEffectScale.value_or(0);
    Clear();
    // Set after Clear, which forgets the fighter.
    _unit = std::move(unit);
    _unitIndex = fighter.UnitIndex();
    _position = fighter.UnitPosition();
    co_await LoadModel(fighter.Kind(), hidden, std::move(skin), ringScale);
}

// Works from the enemy's configuration row, without a CombatUnit. A change of kind clears first
// and drops the former fighter; the same kind only updates index and position.
Task<> BoardUnit::LoadEnemy(UpdateEnemyData enemy, bool hidden) {
    const std::string kind = Require(enemy.UnitConf, "The enemy's row").Kind;
    const float ringScale = enemy.UnitConf->OverrideSelectEffectScale.value_or(0);
    if (kind != _cacheKind)
        Clear();
    _unitIndex = enemy.UnitIndex;
    _position = enemy.UnitPosition;
    if (kind == _cacheKind)
        co_return;
    co_await LoadModel(kind, hidden, std::nullopt, ringScale);
}

Task<> BoardUnit::LoadModel(std::string kind, bool hidden, std::optional<HeroSkin> skin, float ringScale) {
    const int generation = ++_loadGeneration;
    _cacheKind = kind;
    const bool isHero = kind.starts_with("hr_");
    // Skin assembly needs the body prefab at least; a hero without it is loaded as one whole model
    // by kind.
    const bool useSkins = isHero && skin && Catalogue::Exists<Prefab>(SkinKey(kind, skin->GetSkin(HeroSkinType::Body)));
    Task<std::shared_ptr<const Prefab>> modelLoad =
        useSkins ? Task<std::shared_ptr<const Prefab>>() : LoadModelPrefab(ModelKey(kind));
    Task<std::shared_ptr<const Prefab>> ringLoad = LoadModelPrefab(std::string(RingKey));
    const auto model = useSkins ? nullptr : co_await modelLoad;
    const auto ring = co_await ringLoad;
    // Clear or a newer load has taken over. Nothing has been instantiated yet, so there is nothing
    // to remove.
    if (generation != _loadGeneration)
        co_return;
    if (ring) {
        Node& placed = ring->Instantiate(*_container);
        placed.SetName("SelectRing");
        // Zero means no override and leaves the ring at the prefab's own scale.
        if (ringScale > 0)
            placed.SetLocalScale(ringScale);
        placed.SetActive(false);
        _ring = placed;
    }
    Node* view = nullptr;
    if (model) {
        view = &model->Instantiate(*_container);
    } else {
        if (!useSkins && !isHero)
            Log::Warning("{} is shown without a model", kind);
        // The empty node holds the skin parts of a hero, or stands in for a missing model, so a
        // BoardUnitPrefab exists in both cases.
        view = &_container->AddChild(kind);
    }
    view->SetName("Model");
    BoardUnitPrefab& prefab = view->Add<BoardUnitPrefab>();
    prefab.m_CastEvent = CastSound;
    const ModelProperties& sounds = ModelProperties::Of(*view);
    // With SoundsArrival off the spawn sound is blank, whatever the model names.
    prefab.m_SpawnEvent = SoundsArrival ? sounds.Text("spawn", prefab.m_SpawnEvent) : std::string();
    prefab.m_HitEvent = sounds.Text("hit", prefab.m_HitEvent);
    prefab.m_DeadEvent = sounds.Text("death", prefab.m_DeadEvent);
    _prefab = prefab;
    if (useSkins) {
        // Set before LoadSkin, whose call to Bind looks for the animator in the body only in this
        // mode.
        prefab._useSkins = true;
        co_await prefab.LoadSkin(kind, *skin);
        // Checked again because Clear may have destroyed this model during the wait, and the lines
        // below would use it.
        if (generation != _loadGeneration)
            co_return;
    }
    prefab.Bind();
    // A hidden unit starts at scale 0, from which PlayAppearAnimation grows it to 1.
    GetNode().SetLocalScale(hidden ? 0.f : 1.f);
    _isLoaded = true;
}

void BoardUnit::Clear() {
    _isLoaded = false;
    // Raised before the early return, so that Clear cancels loads on each path. A load in progress
    // has already set _cacheKind, so its finished pieces are removed as well.
    ++_loadGeneration;
    if (_cacheKind.empty())
        return;
    if (_prefab) {
        _prefab->ReleaseSkin();
        _prefab->GetNode().Destroy();
    }
    if (_ring)
        _ring->Destroy();
    _prefab = nullptr;
    _ring = nullptr;
    _unit.reset();
    _cacheKind.clear();
}

Vec2 BoardUnit::GetUnitHintPosition() const {
    if (!_isLoaded)
        Fail("Unit is not loaded yet");
    const Camera& lens = Require(Camera::Main(), "The main camera");
    const Vec3 point = lens.WorldToScreenPoint(UIAnchor().Position());
    // Keeps the hint at least 20 below the screen height: on a height of 1080 an anchor at 1075
    // gives 1060. The x value is not limited.
    return {point.x, std::min(point.y, static_cast<float>(Screen::Height()) - 20)};
}

float BoardUnit::PlayAppearAnimation(const Sequence& sequence, float startTime) {
    if (!_isLoaded)
        Fail("Unit is not loaded yet");
    // Only adds to the caller's sequence; the returned end time lets the next step be placed right
    // after it.
    sequence.Insert(startTime, Tweens::Scale(GetNode(), 1, AppearSeconds));
    return startTime + AppearSeconds;
}

float BoardUnit::PlayHideAnimation(const Sequence& sequence, float startTime) {
    if (!_isLoaded)
        Fail("Unit is not loaded yet");
    sequence.Insert(startTime, Tweens::Scale(GetNode(), 0, AppearSeconds));
    return startTime + AppearSeconds;
}

Task<> BoardUnit::PlaySpaceProgramAnimation() {
    // The figure is flung upwards and out of the arena.
    const Tween rise = Tweens::LocalMoveY(*_container, 12, 1.2f).SetEase(Ease::InBack);
    // Two full turns over the same 1.2 seconds as the rise, so waiting for the rise covers both.
    Tweens::Spin(*_container, Vec3(0, 720, 0), 1.2f);
    co_await rise;
}

void BoardUnit::UseSelectEffect(bool on, bool isPrimaryTarget) {
    // The ring is absent before loading, after Clear and when its prefab is missing; selecting
    // then does nothing.
    if (!_ring)
        return;
    if (SelectCellEffectPrefab* effect = _ring->Get<SelectCellEffectPrefab>())
        effect->UpdateEffect(on, isPrimaryTarget);
    else
        _ring->SetActive(on);
}

bool BoardUnit::IsSelected() const {
    return _ring && _ring->IsActive();
}

} // namespace vm::game
