#pragma once

#include "base/event.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace vm {
class Animator;
class ParticleSystem;
} // namespace vm

namespace vm::game {

/// The 3D half of the sample scene: hex cells by a camp fire, and a wayfarer who walks to the cell that is tapped and
/// cheers when asked.
class SampleWorld : public Component {
public:
    /// Builds it all under a new top-level node.
    static SampleWorld& Create();

    /// Raised with the cell's name when the wayfarer sets off for it.
    Event<const std::string&> Walking;

    void Cheer();
    int CheerCount() const { return _cheers; }

protected:
    void OnCreated() override;

private:
    void SetUpView();
    void BuildBoard();
    void PlaceFigure();
    void WalkTo(const Node& cell);

    Ref<Node> _board;
    Ref<Node> _figure;
    Ref<Animator> _animator;
    Ref<ParticleSystem> _sparkle;
    int _cheers = 0;
};

} // namespace vm::game
