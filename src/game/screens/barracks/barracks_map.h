#pragma once

#include "base/task.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/builder.h"
#include "game/shell/game_env.h"
#include "game/shell/main_object.h"
#include "rules/model/hero.h"

#include <memory>
#include <string>

namespace vm {
class CombatHero;
} // namespace vm

namespace vm::game {

class BoardUnit;

/// The barracks' 3D half: the tent, the hero on show standing in it in its skin, turned by a drag, and the pose the
/// scene glides into for each panel. The barracks dialog stands over it with a clear middle.
class BarracksMap : public Component, public IGameSection, public IBackClickHandler {
public:
    static constexpr const char* BackgroundKey = "Objects/Castle/BarracksBackground.prefab";
    /// Degrees of turn for each screen unit dragged; dragging right turns the hero left.
    static constexpr float DragDegreesPerUnit = -0.25f;
    static constexpr float PoseSeconds = 0.4f;
    static constexpr float LevelUpLift = 0.3f;
    static constexpr Vec3 SkinsPose{0, 0.45f, 2.0f};
    static constexpr const char* IdleAnimation = "idle_collection";

    /// The map of the one game scene, while it exists.
    static BarracksMap* Instance();

    /// Nothing on the canvas: the scene is in the world and the dialog stands over it.
    ui::Element Build();

    GameSectionId GetSectionId() const override { return GameSectionId::Barracks; }
    Task<> ShowSection(int variance) override;
    void HideSection() override;
    void OnBackClick() override;

    void LoadMap();
    void ClearMap();
    void ClearUnit();
    /// Shows the hero; a newer call or ClearUnit cancels one that is still loading.
    void LoadUnit(std::shared_ptr<const CombatHero> fighter);
    /// Dresses the shown hero in that skin, for a preview or to restore its own.
    void LoadSkin(const HeroSkin& skin);
    void ResetTransform();
    void SetEquipmentMode();
    void SetSkinsMode();
    void SetLevelUpMode();
    void OnDrag(float dx);

    bool HasBackground() const { return static_cast<bool>(_background); }
    /// The kind being shown or loaded; empty when none.
    const std::string& HeroKind() const { return _heroKind; }
    /// The unit once it is loaded and placed.
    BoardUnit* Unit() const;
    const NodeRef& World() const { return _world; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    Task<> RunUnitLoad(std::shared_ptr<const CombatHero> fighter, int generation);
    void Pose(Vec3 position, Vec3 euler);
    NodeRef& EnsureWorld();

    NodeRef _world;
    NodeRef _background;
    Ref<BoardUnit> _unit;
    std::string _heroKind;
    int _generation = 0;
    bool _placed = false;
};

/// A clear part of a screen over the barracks scene: a horizontal drag over it turns the hero.
class HeroTurnArea : public Component, public IDragHandler {
public:
    void OnDrag(PointerEvent& event) override;
};

} // namespace vm::game
