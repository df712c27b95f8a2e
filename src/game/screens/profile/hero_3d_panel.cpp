/*
 * Draws a hero's model into a UI image through a stage and camera of its own. OnCreated builds the
 * stage, and MakeTarget fits the camera's texture to the panel, again after each resize that
 * changes its pixels. LoadUnit checks the kind and skins, then RunLoad creates the unit hidden,
 * waits for its model and shows it a frame later. The panel and the running load share a flag:
 * while _cancellation is set a load is pending, and a true value tells that load to stop.
 */
#include "game/screens/profile/hero_3d_panel.h"

#include "base/log.h"
#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "game/combat/board/board_unit.h"
#include "rules/combat/effects/effects_controller.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/conf.h"

#include <algorithm>

namespace vm::game {
namespace {

/// Each panel stands its hero apart, far below the world's scenes and out of their cameras' reach.
constexpr Vec3 FirstStage{0, -1000, 0};
constexpr float StageSpacing = 50;
// Offsets run from 0 to 750 in steps of 50 and then start again, so the seventeenth panel created
// stands where the first did.
constexpr int Stages = 16;
/// The camera stands at chest height and the hero a few steps in front of it.
constexpr Vec3 EyePosition{0, 1.05f, 0};
constexpr Vec3 StandPosition{0, 0, 4.4f};
constexpr float FieldOfView = 30;

int nextStage = 0;

/// The preview fighter takes no blessing: it only lends its kind and skin to the model.
const EffectsController& NoBlessings() {
    static const EffectsController none;
    return none;
}

// An empty result stands for the default part. A part that is already the default returns early,
// without a table search or a warning.
std::string ListedPart(const std::string& heroKind, const HeroSkin& skin, HeroSkinType type) {
    const std::string chosen = skin.GetSkin(type);
    if (chosen == skin.GetDefaultSkin(type))
        return {};
    const std::vector<const VOHeroSkin*> listed = Conf::GetSkins(heroKind, type);
    const bool known = std::ranges::any_of(listed, [&](const VOHeroSkin* row) { return row->Skin == chosen; });
    if (!known)
        Log::Warning("The skin '{}' is not one of {}'s; its default part is shown", chosen, heroKind);
    return known ? chosen : std::string();
}

} // namespace

void StartLoop(BoardUnitPrefab& model, std::string_view animation) {
    Animator* animator = model.GetAnimator();
    if (!animator)
        return;
    // A trigger is preferred, so that the animator's own transitions lead into the pose; the state
    // is played directly only when there is no such trigger.
    if (animator->HasTrigger(animation))
        animator->SetTrigger(animation);
    else if (animator->HasState(animation))
        animator->Play(animation);
    else
        Log::Warning("The model has no pose {}", animation);
}

HeroSkin ListedSkin(const std::string& heroKind, const HeroSkin& skin) {
    HeroSkin listed{.HeroKind = heroKind};
    HeroSkin named = skin;
    // The copy takes heroKind as well, so that the defaults asked of it and the table rows
    // searched are for the same hero.
    named.HeroKind = heroKind;
    for (const HeroSkinType type : {HeroSkinType::Body, HeroSkinType::Head, HeroSkinType::Weapon})
        listed.SetSkin(type, ListedPart(heroKind, named, type));
    return listed;
}

ui::Element Hero3DPanel::Build() {
    return ui::Box().With<RawImage>().Name("HeroPreview");
}

void Hero3DPanel::OnCreated() {
    if (!m_RawImage)
        m_RawImage = GetNode().Get<RawImage>();
    // With nextStage at 3 the stage stands at (150, -1000, 0).
    const Vec3 stage = FirstStage + Vec3(StageSpacing * static_cast<float>(nextStage), 0, 0);
    nextStage = (nextStage + 1) % Stages;
    // The stage is not a child of the panel's node, so OnDestroyed has to destroy it explicitly.
    Node& world = Node::Create("HeroPreviewStage");
    world.SetPosition(stage);
    _world = &world;
    Node& container = world.AddChild("HeroContainer");
    container.SetLocalPosition(StandPosition);
    // The hero faces the camera, which looks along +z.
    container.SetLocalEuler({0, 180, 0});
    container.SetLayer(PreviewLayer);
    m_HeroContainer = &container;
    MakeTarget();
}

void Hero3DPanel::OnResized() {
    MakeTarget();
}

void Hero3DPanel::MakeTarget() {
    // A resize that comes before OnCreated has built the stage does nothing; OnCreated calls this
    // again at its end.
    if (!_world || !m_RawImage)
        return;
    const Vec2 size = GetNode().Size();
    // Each side is at least one pixel, so a panel not yet laid out still gets a valid texture: 0
    // by 120.7 becomes 1 by 120.
    const Vec2i pixels(std::max(1, TruncateToInt(size.x)), std::max(1, TruncateToInt(size.y)));
    if (_texture && _texture->Size() == pixels)
        return;
    // The camera is given its texture when it is made, so a new size replaces both. The old camera
    // goes first, leaving one on the stage.
    if (_camera)
        _camera->Destroy();
    _texture = std::make_shared<Texture>(pixels);
    Node& eye = _world->AddChild("PreviewCamera");
    eye.SetLocalPosition(EyePosition);
    Camera& camera = eye.Add<Camera>(_texture);
    // The mask has only the preview layer's bit, 1 << 8 = 256, so a model left on another layer
    // would not be drawn.
    camera.layerMask = 1u << PreviewLayer;
    camera.fieldOfView = FieldOfView;
    // Zero alpha leaves the image transparent around the hero.
    camera.background = Color{0, 0, 0, 0};
    _camera = &eye;
    m_RawImage->SetTexture(_texture);
}

void Hero3DPanel::OnDestroyed() {
    // This comes before the stage is destroyed: it raises the pending load's flag, so that RunLoad
    // stops after its wait instead of using a container that is gone.
    ClearUnit();
    if (m_RawImage)
        m_RawImage->SetTexture(nullptr);
    if (_world)
        _world->Destroy();
    _texture.reset();
}

BoardUnitPrefab* Hero3DPanel::Unit() const {
    // Stays null while a load is pending, even if the model has already arrived but is not yet
    // placed.
    return _unit && !_cancellation && _unit->IsLoaded() ? _unit->UnitPrefab() : nullptr;
}

void Hero3DPanel::ClearUnit() {
    _heroKind.clear();
    // The running load holds its own share of the flag, so it still reads true there after the
    // panel lets go of its share below.
    if (_cancellation)
        *_cancellation = true;
    _cancellation.reset();
    DropLoad(_unit.Get());
    _unit = nullptr;
}

void Hero3DPanel::DropLoad(BoardUnit* unit) {
    if (!unit)
        return;
    // Clear gives back the skin's parts before the model goes.
    unit->Clear();
    unit->GetNode().Destroy();
}

Task<> Hero3DPanel::LoadUnit(Hero hero) {
    ClearUnit();
    // The former hero is cleared by now, so a call before OnCreated, or with an unknown kind,
    // leaves the panel empty and HeroKind() empty too.
    if (!m_HeroContainer)
        co_return;
    if (!Conf::GetHero(hero.Kind, 1)) {
        Log::Warning("There is no hero '{}' to show", hero.Kind);
        co_return;
    }
    _heroKind = hero.Kind;
    hero.Skin = ListedSkin(hero.Kind, hero.Skin);
    auto cancelled = std::make_shared<bool>(false);
    _cancellation = cancelled;
    co_await RunLoad(std::move(hero), std::move(cancelled));
}

// Both parameters are taken by value, because the coroutine outlives the caller's statement and
// must own them across its waits.
Task<> Hero3DPanel::RunLoad(Hero hero, std::shared_ptr<bool> cancelled) {
    const auto fighter = std::make_shared<CombatHero>(std::make_shared<const Hero>(std::move(hero)), NoBlessings());
    BoardUnit& unit = BoardUnit::Create(NodeRef(*m_HeroContainer), "PreviewUnit");
    unit.SoundsArrival = false;
    // Out of sight until it stands in its place.
    unit.GetNode().SetActive(false);
    _unit = unit;
    // A second reference to this unit, since _unit may point to a newer one after a wait.
    const Ref<BoardUnit> mine(unit);
    co_await unit.LoadUnit(fighter, false);
    // The flag is read before any member, as the panel itself may have been destroyed during the
    // wait.
    if (*cancelled || !mine)
        co_return;
    unit.GetNode().SetLayer(m_HeroContainer->Layer());
    if (BoardUnitPrefab* model = unit.UnitPrefab())
        StartLoop(*model, m_HeroStartAnimationName);
    // A newer load can also overtake this one during this frame, hence the second check.
    co_await NextFrame();
    if (*cancelled || !mine)
        co_return;
    // Marks the load as finished: from here Unit() returns the model and OnDrag turns it.
    _cancellation.reset();
    Node& node = unit.GetNode();
    node.SetLocalPosition(m_HeroPosition);
    node.SetLocalEuler(m_HeroRotation);
    // The factor multiplies the scale that the node already has, so 1 leaves the model's size
    // alone.
    node.SetLocalScale(node.LocalScale() * m_HeroScaleFactor);
    node.SetActive(true);
}

void Hero3DPanel::OnDrag(PointerEvent& event) {
    if (_unit && !_cancellation) {
        Node& node = _unit->GetNode();
        Vec3 euler = node.LocalEuler();
        // With the default factor, a drag of 40 units to the right turns the hero by 40 * -0.25 =
        // -10 degrees.
        euler.y += event.delta.x * m_HeroDragDeltaXFactor;
        node.SetLocalEuler(euler);
    }
}

} // namespace vm::game
