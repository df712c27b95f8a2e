#pragma once

#include "base/frame_loop.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/screen.h"
#include "engine/ui/builder.h"
#include "support/base/sandbox.h"

#include <gtest/gtest.h>

namespace vm::test {

/// A clean scene on the 1080 by 1920 reference screen, with one screen canvas to build in.
class UiTest : public testing::Test {
protected:
    UiTest();
    ~UiTest() override;

    /// A node that covers the canvas.
    Node& Area();
    /// Builds the element over the canvas and lays it out.
    Node& Build(const ui::Element& element);

    static void Frame(double seconds = 1.0 / 60);
    static void Tap(Vec2 point);
    static void Drag(Vec2 from, Vec2 to, int steps = 8);
    /// The centre of the node on the screen.
    static Vec2 CenterOf(const Node& node);

    Sandbox sandbox;
    Node* canvas = nullptr;
};

} // namespace vm::test
