/*
 * Checks that Object3D loads a prefab, draws it with its own camera into a texture and shows that
 * texture in an image. The target image has to be assigned first, and only once; a prefab can then
 * be assigned, replaced or taken away. Loading takes some frames, so each test runs Frame before
 * it looks at the model or at what is left of it.
 */
#include "engine/render/object3d.h"
#include "support/engine/ui_fixture.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

class Object3DTest : public UiTest {
protected:
    Object3DTest() {
        Catalogue::AddPrefab("Units/Knight/Knight.prefab", [this](Node& node) {
            node.AddChild("Sword");
            ++built;
        });
        Node& frame = canvas->AddChild("Frame");
        frame.SetSize({200.7f, 100.2f});
        image = &frame.Add<RawImage>();
        viewer = &Node::Create("Viewer").Add<Object3D>();
    }
    // The catalogue is static and the builder holds `this`, so the prefab must be gone before the
    // fixture is.
    ~Object3DTest() override { Catalogue::Reset(); }

    RawImage* image = nullptr;
    Object3D* viewer = nullptr;
    int built = 0;
};

TEST_F(Object3DTest, TheModelIsDrawnIntoTheImageByItsOwnCamera) {
    EXPECT_THAT(ErrorOf([&] { viewer->AssignObjectPrefab("Knight", {}); }),
                testing::HasSubstr("Cant find render target"));
    viewer->AssignTargetImage(*image);
    ASSERT_TRUE(viewer->RenderTexture());
    // The frame measures 200.7 by 100.2. The fractions are dropped, where rounding would give 201.
    EXPECT_EQ(viewer->RenderTexture()->Size(), Vec2i(200, 100));
    EXPECT_EQ(image->GetTexture(), viewer->RenderTexture());
    EXPECT_EQ(viewer->GetCamera()->layerMask, 1u << Object3D::ModelLayer);
    EXPECT_THAT(ErrorOf([&] { viewer->AssignTargetImage(*image); }), testing::HasSubstr("Cant override render target"));

    viewer->AssignObjectPrefab("Knight", {1, 2, 3});
    // Nothing is there yet: the model appears in the course of the next two frames.
    EXPECT_FALSE(viewer->Object());
    Frame();
    Frame();
    ASSERT_TRUE(viewer->Object());
    const Node& model = *viewer->Object();
    EXPECT_EQ(model.Find("Sword")->Layer(), Object3D::ModelLayer);
    EXPECT_NEAR(model.LocalScale().x, 1.15f, 1e-6f);
    // The position goes to the container above the model, which is also what is turned to face -z.
    EXPECT_NEAR(glm::distance(model.Parent()->Position(), Vec3(1, 2, 3)), 0, 1e-5f);
    EXPECT_NEAR(model.Parent()->Forward().z, -1, 1e-5f);

    // An empty name takes the model away, and a new load replaces an unfinished one.
    const Ref<Node> old = viewer->Object();
    viewer->AssignObjectPrefab("", {});
    Frame();
    EXPECT_FALSE(old);
    EXPECT_FALSE(viewer->Object());
    viewer->AssignObjectPrefab("Knight", {});
    viewer->AssignObjectPrefab("Knight", {});
    Frame();
    Frame();
    EXPECT_EQ(viewer->Object()->Parent()->ChildCount(), 1);
    // One knight came from the first load and one from the last two requests together. A third
    // would mean that the replaced load had still been built.
    EXPECT_EQ(built, 2);
    EXPECT_THAT(sandbox.log.errors, testing::IsEmpty());
}

TEST_F(Object3DTest, DestroyingItDuringTheLoadLeavesNoModel) {
    viewer->AssignTargetImage(*image);
    viewer->AssignObjectPrefab("Knight", {});
    // Taken before the viewer is destroyed, since its fields cannot be read afterwards. The ref
    // turns false once the container is gone.
    const Ref<Node> container = viewer->ObjectContainer;
    viewer->DestroyNode();
    Frame();
    Frame();
    EXPECT_FALSE(container);
    EXPECT_THAT(sandbox.log.exceptions, testing::IsEmpty());
    EXPECT_THAT(sandbox.log.errors, testing::IsEmpty());
}

} // namespace
} // namespace vm::test
