/*
 * Sets up a scene with one canvas and feeds it pointer input and frames by hand. The destructor
 * empties the scene while the sandbox member still exists.
 */
#include "support/engine/ui_fixture.h"

#include "engine/ui/canvas.h"

namespace vm::test {

UiTest::UiTest() {
    Scene::Reset();
    Screen::SetSafeArea(std::nullopt);
    Screen::SetSize(Screen::ReferenceSize);
    canvas = &Node::Create("Canvas");
    canvas->Add<Canvas>();
}

UiTest::~UiTest() {
    Scene::Reset();
}

Node& UiTest::Area() {
    Node& area = canvas->AddChild("Area");
    area.Stretch();
    return area;
}

Node& UiTest::Build(const ui::Element& element) {
    Node& node = element.Instantiate(*canvas);
    // Lays out at once, so a test can read positions without running a frame.
    Layout::Flush();
    return node;
}

void UiTest::Frame(double seconds) {
    FrameLoop::Tick(seconds);
}

void UiTest::Tap(Vec2 point) {
    Input::PointerDown(point);
    Input::PointerUp(point);
}

void UiTest::Drag(Vec2 from, Vec2 to, int steps) {
    Input::PointerDown(from);
    for (int i = 1; i <= steps; ++i) {
        // The first move is already one step along and the last lands on the end point: with 8
        // steps, 1/8 to 8/8. The casts keep the division from rounding down to 0.
        Input::PointerMove(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        Frame();
    }
    Input::PointerUp(to);
}

Vec2 UiTest::CenterOf(const Node& node) {
    return node.WorldRect().Center();
}

} // namespace vm::test
