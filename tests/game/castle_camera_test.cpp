#include "game/screens/castle/castle_camera.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

using game::CastleCameraControl;

CastleCameraControl Camera(float distance) {
    CastleCameraControl camera;
    // Anchors from (-4, 6) to (4, -2): the bottom-right one lies nearer.
    camera.scrollAnchors = {-4, 6, 8, -8};
    camera.ClampZoom(distance);
    return camera;
}

TEST(CastleCameraTest, ThePanRangeGrowsAsTheCameraComesCloser) {
    struct Row {
        float distance;
        float share;
    };
    // Fully out it does not pan; at 4.4 it pans over 0.24 of the anchors; fully in over all of them.
    for (const Row row : {Row{5.0f, 0.0f}, Row{4.4f, 0.24f}, Row{2.5f, 1.0f}}) {
        CastleCameraControl camera = Camera(row.distance);
        camera.OnDrag(false, 1e6f, 1e6f);
        EXPECT_NEAR(camera.cameraPos.x, 4 * row.share, 1e-5f) << row.distance;
        EXPECT_NEAR(camera.cameraPos.y, 6 * row.share, 1e-5f) << row.distance;
        camera.OnDrag(false, -1e6f, -1e6f);
        EXPECT_NEAR(camera.cameraPos.x, -4 * row.share, 1e-5f) << row.distance;
        EXPECT_NEAR(camera.cameraPos.y, -2 * row.share, 1e-5f) << row.distance;
    }
}

TEST(CastleCameraTest, ADragMovesByItsScreenUnitsAndIdleDragsPlaceNothing) {
    CastleCameraControl camera = Camera(2.5f);
    EXPECT_TRUE(camera.OnDrag(false, 400, -200));
    EXPECT_FLOAT_EQ(camera.cameraPos.x, 1.0f);
    EXPECT_FLOAT_EQ(camera.cameraPos.y, -0.5f);
    EXPECT_FALSE(camera.OnDrag(false, 0, 0));
    // Fully zoomed out a drag does nothing at all.
    CastleCameraControl far = Camera(5.0f);
    EXPECT_FALSE(far.OnDrag(false, 400, 400));
    EXPECT_EQ(far.cameraPos, Vec2(0));
}

TEST(CastleCameraTest, ZoomingOutPullsThePanBackInsideTheBounds) {
    CastleCameraControl camera = Camera(2.5f);
    camera.OnDrag(false, 1e6f, 0);
    ASSERT_FLOAT_EQ(camera.cameraPos.x, 4.0f);
    camera.ClampZoom(4.4f);
    EXPECT_NEAR(camera.cameraPos.x, 0.96f, 1e-5f);
    camera.ClampZoom(100);
    EXPECT_FLOAT_EQ(camera.cameraDistance, CastleCameraControl::CAMERA_MAX_DISTANCE);
    EXPECT_FLOAT_EQ(camera.cameraPos.x, 0);
}

TEST(CastleCameraTest, SpreadingTwoFingersBringsTheCameraCloserButNotPastTheNearest) {
    CastleCameraControl camera = Camera(4.0f);
    // The first sample only remembers the spread.
    EXPECT_FALSE(camera.OnPinch(200));
    EXPECT_FLOAT_EQ(camera.cameraDistance, 4.0f);
    camera.OnPinch(300);
    EXPECT_FLOAT_EQ(camera.cameraDistance, 3.0f);
    camera.OnPinch(600);
    EXPECT_FLOAT_EQ(camera.cameraDistance, CastleCameraControl::CAMERA_MIN_DISTANCE);
    // The wheel zooms the same way: a turn away from the player comes closer.
    camera.HandleZoom(-2, 0.25f);
    EXPECT_FLOAT_EQ(camera.cameraDistance, 3.0f);
}

TEST(CastleCameraTest, ANarrowScreenStandsFartherBackAndPansAsFarAtTheSameZoom) {
    struct Row {
        Vec2 screen;
        float scale;
    };
    // A tablet is framed as it is; a tall phone stands back by the ratio of the shapes, a wide window never nearer.
    for (const Row row : {Row{{768, 1024}, 1.0f}, Row{{540, 960}, 4.0f / 3}, Row{{1024, 768}, 1.0f}}) {
        const float scale = CastleCameraControl::DistanceScaleFor(row.screen);
        EXPECT_NEAR(scale, row.scale, 1e-5f) << row.screen.x;
        CastleCameraControl camera;
        camera.scrollAnchors = {-4, 6, 8, -8};
        camera.distanceScale = scale;
        camera.ClampZoom(CastleCameraControl::StartDistance);
        EXPECT_NEAR(camera.cameraDistance, 4.4f * row.scale, 1e-4f);
        camera.OnDrag(false, -1e6f, 0);
        EXPECT_NEAR(camera.cameraPos.x, -4 * 0.24f, 1e-4f) << row.screen.x;
        camera.ClampZoom(0);
        EXPECT_NEAR(camera.cameraDistance, 2.5f * row.scale, 1e-4f);
        camera.OnDrag(false, -1e6f, 0);
        EXPECT_NEAR(camera.cameraPos.x, -4, 1e-4f) << row.screen.x;
    }
}

TEST(CastleCameraTest, TurningTheScreenKeepsTheZoomAndThePanInsideTheBounds) {
    CastleCameraControl camera = Camera(4.4f);
    camera.OnDrag(false, -1e6f, 0);
    ASSERT_TRUE(camera.SetDistanceScale(4.0f / 3));
    EXPECT_NEAR(camera.cameraDistance, 4.4f * 4 / 3, 1e-4f);
    EXPECT_NEAR(camera.ZoomFactor(), 0.24f, 1e-5f);
    EXPECT_NEAR(camera.cameraPos.x, -0.96f, 1e-4f);
    EXPECT_FALSE(camera.SetDistanceScale(4.0f / 3));
    // Wider than framed counts as framed.
    EXPECT_TRUE(camera.SetDistanceScale(0.5f));
    EXPECT_FLOAT_EQ(camera.distanceScale, 1);
    EXPECT_NEAR(camera.cameraDistance, 4.4f, 1e-4f);
}

} // namespace
} // namespace vm::test
