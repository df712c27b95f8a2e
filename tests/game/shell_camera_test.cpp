/*
 * Checks the static camera manager through a bare node that carries a camera: which mode changes
 * it allows, and how scrolling, orbiting and shaking move that node. The fixture replaces the
 * shared camera constants with round numbers, so expected positions can be worked out by hand, and
 * restores them afterwards. The manager's calls are static and act on the instance the fixture
 * adds, so results are read back from the node.
 */
#include "engine/render/camera.h"
#include "game/shell/camera_manager.h"
#include "rules/config/conf.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using game::CameraManager;
using game::CameraMode;

class CameraManagerTest : public UiTest {
protected:
    CameraManagerTest() {
        // The constants are global, so they are copied before the first write below; the
        // destructor puts the copy back, or these numbers would reach later tests in the same
        // process.
        saved = Conf::CameraConstants;
        Conf::CameraConstants.RegionCameraPosition = {0, 16, -10};
        Conf::CameraConstants.RegionCameraRotation = {55, 0, 0};
        Conf::CameraConstants.CombatCameraPosition = {0, 11, -7};
        Conf::CameraConstants.BarracksCameraPosition = {2, 3, -4};
        Conf::CameraConstants.CastleCameraRotation = {40, 0, 0};
        Node& node = Node::Create("MainCamera");
        node.Add<Camera>();
        manager = &node.Add<CameraManager>();
        camera = &node;
        CameraManager::RecordedFov() = 60;
    }
    ~CameraManagerTest() override {
        CameraManager::ResetState();
        Conf::CameraConstants = saved;
    }

    static void ExpectNear(Vec3 actual, Vec3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }

    CameraConstants saved;
    CameraManager* manager = nullptr;
    Node* camera = nullptr;
};

TEST_F(CameraManagerTest, ModesMoveOnlyWhereTheyShouldAndASecondManagerIsRefused) {
    EXPECT_EQ(CameraManager::Mode(), CameraMode::Castle);
    EXPECT_THROW(Node::Create("Another").Add<CameraManager>(), std::exception);

    CameraManager::SetRegionCamera(false);
    ExpectNear(camera->LocalPosition(), {0, 16, -10});
    CameraManager::UpdateRegionCamera({3, 0, 1}, false);
    // The offset is added to the configured position: (0, 16, -10) + (3, 0, 1) = (3, 16, -9).
    ExpectNear(camera->LocalPosition(), {3, 16, -9});
    // Already in the region: the scroll stays unless forced.
    CameraManager::SetRegionCamera(false);
    ExpectNear(camera->LocalPosition(), {3, 16, -9});
    CameraManager::SetRegionCamera(true);
    ExpectNear(camera->LocalPosition(), {0, 16, -10});
    ExpectNear(CameraManager::CurrentCameraPositionOffset(), {0, 0, 0});

    CameraManager::SetCombatCamera(true);
    EXPECT_EQ(CameraManager::Mode(), CameraMode::Combat);
    ExpectNear(CameraManager::UpdateCombatCamera(false, {1, 0, 0}), {1, 11, -7});
    ExpectNear(camera->LocalPosition(), {1, 11, -7});
    // Scrolling the region is refused while the mode is Combat.
    EXPECT_THROW(CameraManager::UpdateRegionCamera({0, 0, 0}, false), std::exception);
    CameraManager::SetCombatCamera(false);
    EXPECT_EQ(CameraManager::Mode(), CameraMode::Region);

    CameraManager::SetBarracksCamera();
    ExpectNear(camera->LocalPosition(), {2, 3, -4});
    EXPECT_FLOAT_EQ(camera->Get<Camera>()->fieldOfView, 60);
    CameraManager::SetCastleCamera();
    try {
        CameraManager::SetCombatCamera(true);
        ADD_FAILURE() << "entered a fight from the castle";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Cant Enter Combat Camera not in Region mode");
    }
    EXPECT_EQ(CameraManager::Mode(), CameraMode::Castle);
    // Leaving combat is refused as well when the mode is not Combat, here Castle.
    EXPECT_THROW(CameraManager::SetCombatCamera(false), std::exception);
}

TEST_F(CameraManagerTest, TheCastleViewAndTheSmallGeometry) {
    CameraManager::SetCastleCamera();
    CameraManager::UpdateCastleCamera({1, 0, 2}, 10, {0, 0});
    // With a pitch of 40 degrees and a distance of 10 the camera stands 10 * sin 40 = 6.4279 above
    // the target and 10 * cos 40 = 7.6604 behind it on z.
    ExpectNear(camera->Position(), {1, 6.4278764f, 2 - 7.6604444f});
    CameraManager::UpdateCastleCamera({0, 0, 0}, 10, {2, 3});
    // The last argument shifts the view on the ground: 2 goes to x and 3 to z, while the height
    // stays.
    ExpectNear(camera->Position(), {2, 6.4278764f, 3 - 7.6604444f});

    ExpectNear(CameraManager::CalcCombatBackgroundPosition({0, 0, 0}), {-5.134f, 40.5f, 12.2f});
    ExpectNear(CameraManager::PointByAzimuthAndElevationAndDistance(0, 0, 1), {0, 0, 1});
    // Azimuth turns from +z towards +x, and elevation lifts towards +y.
    ExpectNear(CameraManager::PointByAzimuthAndElevationAndDistance(90, 0, 1), {1, 0, 0});
    ExpectNear(CameraManager::PointByAzimuthAndElevationAndDistance(0, 90, 2), {0, 2, 0});
}

TEST_F(CameraManagerTest, AShakeEndsWhereItBegan) {
    CameraManager::SetRegionCamera(true);
    const Vec3 before = camera->Position();
    CameraManager::Shake();
    Frame(0.2);
    EXPECT_NE(camera->Position(), before);
    // Sixty frames of 1/30 s give the shake two more seconds to finish.
    for (int i = 0; i < 60; ++i)
        Frame(1.0 / 30);
    ExpectNear(camera->Position(), before);
}

} // namespace
} // namespace vm::test
