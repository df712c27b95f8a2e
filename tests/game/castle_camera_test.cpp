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

} // namespace
} // namespace vm::test
