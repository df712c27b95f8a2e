#pragma once

#include "base/task.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/builder.h"
#include "rules/model/hero.h"

#include <memory>
#include <string>

namespace vm {
class RawImage;
class Texture;
} // namespace vm

namespace vm::game {

class BoardUnit;
class BoardUnitPrefab;

/// One hero's model inside a UI panel: a camera of its own draws it into the panel's image, dressed in the hero's
/// skins and idling, and a horizontal drag over the panel turns it. A newer load, or the panel going, throws away a
/// load that has not finished.
class Hero3DPanel : public Component, public IDragHandler {
public:
    /// The layer that only preview cameras look at.
    static constexpr int PreviewLayer = 8;
    static constexpr const char* DefaultAnimation = "idle_collection";

    /// The image that the preview is drawn into, filling the panel.
    ui::Element Build();

    Vec3 m_HeroPosition{0};
    /// Degrees about each axis.
    Vec3 m_HeroRotation{0};
    float m_HeroScaleFactor = 1;
    std::string m_HeroStartAnimationName = DefaultAnimation;
    /// Degrees of turn for each unit dragged; dragging right turns the hero left.
    float m_HeroDragDeltaXFactor = -0.25f;
    Ref<RawImage> m_RawImage;

    /// Shows the hero; completes once it stands in the panel or the load was overtaken. A kind or skin that the tables
    /// do not list shows nothing or the default part: another player's record names them.
    Task<> LoadUnit(Hero hero);
    /// Takes away what is shown or still loading.
    void ClearUnit();

    void OnDrag(PointerEvent& event) override;

    /// The kind shown or loading; empty when none.
    const std::string& HeroKind() const { return _heroKind; }
    /// The hero's model once it stands in the panel.
    BoardUnitPrefab* Unit() const;
    /// Where the model stands: its layer is the one the preview camera sees.
    const Ref<Node>& HeroContainer() const { return m_HeroContainer; }
    const std::shared_ptr<Texture>& RenderTexture() const { return _texture; }

protected:
    void OnCreated() override;
    void OnResized() override;
    void OnDestroyed() override;

private:
    Task<> RunLoad(Hero hero, std::shared_ptr<bool> cancelled);
    void MakeTarget();
    void DropLoad(BoardUnit* unit);

    Ref<Node> _world;
    Ref<Node> m_HeroContainer;
    Ref<Node> _camera;
    std::shared_ptr<Texture> _texture;
    /// The pending load's flag, set when it is overtaken.
    std::shared_ptr<bool> _cancellation;
    Ref<BoardUnit> _unit;
    std::string _heroKind;
};

/// Starts the model's looping pose; nothing waits for it to end, as it does not.
void StartLoop(BoardUnitPrefab& model, std::string_view animation);

/// The hero's parts with every skin that the tables do not list for that hero put back to its default.
HeroSkin ListedSkin(const std::string& heroKind, const HeroSkin& skin);

} // namespace vm::game
