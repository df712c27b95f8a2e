#include "game/screens/barracks/barracks_map.h"

#include "base/log.h"
#include "engine/animation/animator.h"
#include "engine/assets/catalogue.h"
#include "engine/tween/tween.h"
#include "game/combat/board/board_unit.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/profile/hero_3d_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/camera_views.h"
#include "rules/combat/units/combat_hero.h"

namespace vm::game {
namespace {

BarracksMap* instance = nullptr;

/// The hero faces the camera, which looks along +z.
constexpr Vec3 UnitEuler{0, 180, 0};

} // namespace

BarracksMap* BarracksMap::Instance() {
    return instance;
}

ui::Element BarracksMap::Build() {
    return ui::Box();
}

void BarracksMap::OnCreated() {
    instance = this;
}

void BarracksMap::OnDestroyed() {
    ClearMap();
    if (_world)
        _world->Destroy();
    if (instance == this)
        instance = nullptr;
}

Task<> BarracksMap::ShowSection(int) {
    GetNode().SetActive(true);
    LoadMap();
    // The castle was frozen behind the opening barracks; the tent now stands in its place.
    if (const Ref<FixedCameraFrameView>& frame = UIFactory::FixedCameraFrameView())
        frame->Hide(false);
    co_return;
}

void BarracksMap::HideSection() {
    ClearMap();
    GetNode().SetActive(false);
}

void BarracksMap::OnBackClick() {
    // A pop-up over the barracks goes first.
    if (Dialogs::Back())
        return;
    if (MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr)
        menu->OnMainCastleClicked().Forget();
}

NodeRef& BarracksMap::EnsureWorld() {
    if (!_world)
        _world = NodeRef(Node::Create("BarracksWorld"));
    return _world;
}

void BarracksMap::LoadMap() {
    if (_background)
        return;
    if (!Catalogue::Exists<Prefab>(BackgroundKey)) {
        Log::Warning("The barracks' tent {} is missing", BackgroundKey);
        return;
    }
    _background = NodeRef(Catalogue::Get<Prefab>(BackgroundKey)->Instantiate(*EnsureWorld()));
    _background->SetName("BarracksBackground");
}

void BarracksMap::ClearMap() {
    if (_background)
        _background->Destroy();
    _background = {};
    ClearUnit();
    ResetTransform();
}

void BarracksMap::ClearUnit() {
    ++_generation;
    _heroKind.clear();
    _placed = false;
    if (_unit) {
        _unit->Clear();
        _unit->GetNode().Destroy();
    }
    _unit = nullptr;
}

BoardUnit* BarracksMap::Unit() const {
    return _placed && _unit ? _unit.Get() : nullptr;
}

void BarracksMap::LoadUnit(std::shared_ptr<const CombatHero> fighter) {
    ClearUnit();
    if (!fighter)
        return;
    _heroKind = fighter->Kind();
    RunUnitLoad(std::move(fighter), _generation).Forget();
}

Task<> BarracksMap::RunUnitLoad(std::shared_ptr<const CombatHero> fighter, int generation) {
    BoardUnit& unit = BoardUnit::Create(EnsureWorld(), "HeroOnShow");
    unit.SoundsArrival = false;
    // Out of sight until it stands in its place.
    unit.GetNode().SetActive(false);
    _unit = unit;
    const Ref<BoardUnit> mine(unit);
    co_await unit.LoadUnit(fighter, false);
    if (generation != _generation || !mine)
        co_return;
    if (BoardUnitPrefab* model = unit.UnitPrefab())
        StartLoop(*model, IdleAnimation);
    co_await NextFrame();
    if (generation != _generation || !mine)
        co_return;
    const Node* stand = _background ? _background->Find("UnitPosition") : nullptr;
    unit.GetNode().SetPosition(stand ? stand->Position() : Vec3(0));
    unit.GetNode().SetLocalEuler(UnitEuler);
    unit.GetNode().SetActive(true);
    _placed = true;
}

void BarracksMap::LoadSkin(const HeroSkin& skin) {
    BoardUnitPrefab* model = _unit ? _unit->UnitPrefab() : nullptr;
    // A model without parts keeps its one look.
    if (!model || !model->UseSkinSystem())
        return;
    model->LoadSkin(_heroKind, skin).Forget();
}

void BarracksMap::OnDrag(float dx) {
    if (BoardUnit* unit = Unit()) {
        Vec3 euler = unit->GetNode().LocalEuler();
        euler.y += dx * DragDegreesPerUnit;
        unit->GetNode().SetLocalEuler(euler);
    }
}

void BarracksMap::Pose(Vec3 position, Vec3 euler) {
    NodeRef& world = EnsureWorld();
    Tweens::LocalMove(world, position, PoseSeconds).SetOwner(this).Play();
    Tweens::Rotate(world, euler, PoseSeconds).SetOwner(this).Play();
}

void BarracksMap::ResetTransform() {
    if (!_world)
        return;
    _world->SetLocalPosition(Vec3(0));
    _world->SetLocalEuler(Vec3(0));
}

void BarracksMap::SetEquipmentMode() {
    Pose(Vec3(0), Vec3(0));
}

void BarracksMap::SetSkinsMode() {
    // Stepped back and lifted, so that the whole figure, a skin's boots as much as its helm, stands between the header
    // and the skins panel.
    Pose(SkinsPose, _world ? _world->LocalEuler() : Vec3(0));
}

void BarracksMap::SetLevelUpMode() {
    // Lifted so that the hero's head and shoulders stand over the level list, which covers the rest.
    Pose({0, LevelUpLift, 0}, Vec3(0));
}

void HeroTurnArea::OnDrag(PointerEvent& event) {
    if (BarracksMap* map = BarracksMap::Instance())
        map->OnDrag(event.delta.x);
}

} // namespace vm::game
