/*
 * Adds the engine's shared state to the base sandbox, whose constructor has already run when the
 * scene, catalogue and environment are emptied here and whose destructor runs after they are
 * cleared again.
 */
#include "support/engine/engine_fixture.h"

#include "base/frame_loop.h"
#include "engine/assets/catalogue.h"
#include "engine/audio/audio.h"
#include "engine/render/environment.h"
#include "engine/scene/scene.h"

namespace vm::test {

EngineSandbox::EngineSandbox() {
    Scene::Reset();
    Catalogue::Reset();
    Environment::Current() = {};
}

EngineSandbox::~EngineSandbox() {
    Scene::Reset();
    Catalogue::Reset();
    Audio::Close();
    FrameLoop::SetTimeScale(1);
}

void EngineTest::TearDown() {
    Scene::Reset();
}

void EngineSandbox::Frames(int count) {
    for (int i = 0; i < count; ++i)
        FrameLoop::Tick(1.0 / 60);
}

Node& Placed(Node& parent, std::string name, Vec2 corner, Vec2 size) {
    Node& node = parent.AddChild(std::move(name));
    // With both anchors at one point the size delta is the whole size, whatever the size of the
    // parent.
    node.SetAnchors(Vec2(0), Vec2(0));
    node.SetPivot(Vec2(0));
    node.SetAnchoredPosition(corner);
    node.SetSizeDelta(size);
    return node;
}

} // namespace vm::test
