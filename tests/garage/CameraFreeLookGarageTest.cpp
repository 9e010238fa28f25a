#include "garage/CameraFreeLookGarage.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace engine;

// The garage camera alone on a world stepped one 1/50 s physics step per frame.
class GarageCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        world.AddSystem<TweenSystem>();
        camera = world.CreateObject("Garage Camera")->AddComponent<CameraFreeLookGarage>();
        camera->rig.angle = 100.0f;
    }
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds / 0.02 + 0.5);
        for (int i = 0; i < frames; ++i)
            world.Step(0.02);
    }
    // Degrees turned over the next `seconds`.
    float Turned(double seconds) {
        const float before = camera->rig.angle;
        Run(seconds);
        float d = camera->rig.angle - before;
        if (d < -180.0f)
            d += 360.0f;
        return d;
    }
    // A steady drag of dx per event, one event a frame, for `seconds`.
    void Drag(float dx, double seconds) {
        const int frames = static_cast<int>(seconds / 0.02 + 0.5);
        for (int i = 0; i < frames; ++i) {
            camera->OnDrag(dx);
            world.Step(0.02);
        }
    }

    World world;
    CameraFreeLookGarage* camera = nullptr;
};

TEST_F(GarageCameraTest, IdleItCirclesOneDegreeASecondAndHoldsWhileTheClockIsStopped) {
    EXPECT_NEAR(Turned(2.0), 2.0f, 1e-3f);
    world.Time().SetTimeScale(0.0f);
    EXPECT_NEAR(Turned(1.0), 0.0f, 1e-6f);
    world.Time().SetTimeScale(1.0f);
    // The angle stays within one turn however long the garage is open.
    camera->rig.angle = 359.5f;
    Run(1.0);
    EXPECT_NEAR(camera->rig.angle, 0.5f, 1e-3f);
    // The camera object follows the rig, looking at the bike.
    const Vec3 toBike = glm::normalize(camera->rig.LookAt() - camera->GetObject().Position());
    EXPECT_NEAR(glm::dot(camera->GetObject().Forward(), toBike), 1.0f, 1e-4f);
}

TEST_F(GarageCameraTest, ADragOfOnePixelOrMoreTurnsOneWayAndAnythingLessTheOther) {
    struct Case {
        float dx;
        float direction;
    };
    for (const Case c :
         {Case{1.0f, 1.0f}, Case{12.0f, 1.0f}, Case{0.5f, -1.0f}, Case{0.0f, -1.0f}, Case{-4.0f, -1.0f}}) {
        camera->OnDrag(c.dx);
        EXPECT_EQ(camera->Target(), c.direction) << "dx " << c.dx;
    }
}

TEST_F(GarageCameraTest, TheDragSpeedEasesInFromZeroToFiftyDegreesASecond) {
    // The first event after idle takes the speed of a direction still at 0: the circling halts.
    camera->OnDrag(3.0f);
    EXPECT_TRUE(camera->isDrag);
    EXPECT_EQ(camera->orbitX, 0.0f);
    // A second of dragging brings the direction to +1 and the speed to 50 degrees a second.
    Drag(3.0f, 1.1);
    EXPECT_NEAR(camera->xValue(), 1.0f, 1e-4f);
    camera->OnDrag(3.0f);
    EXPECT_NEAR(camera->orbitX, 50.0f, 1e-3f);
    EXPECT_NEAR(Turned(0.2), 10.0f, 1e-2f);
    // Dragging back turns the direction round, again over about a second.
    Drag(-3.0f, 0.5);
    EXPECT_GT(camera->xValue(), -1.0f);
    EXPECT_LT(camera->xValue(), 1.0f);
    Drag(-3.0f, 0.7);
    EXPECT_NEAR(camera->xValue(), -1.0f, 1e-4f);
}

TEST_F(GarageCameraTest, AfterReleaseItCoastsHalfASecondThenCirclesSlowlyAgain) {
    Drag(3.0f, 1.2);
    camera->OnDrag(3.0f);
    camera->OnEndDrag();
    world.Step(0.02);
    EXPECT_NEAR(camera->orbitX, 50.0f, 1e-3f) << "the release speed";
    EXPECT_TRUE(camera->isDrag);
    Run(0.4);
    EXPECT_TRUE(camera->isDrag) << "still coasting";
    Run(0.16);
    EXPECT_FALSE(camera->isDrag);
    EXPECT_NEAR(Turned(1.0), 1.0f, 1e-3f);
    // The direction eases back to rest meanwhile.
    Run(0.6);
    EXPECT_NEAR(camera->xValue(), 0.0f, 1e-4f);
}

TEST_F(GarageCameraTest, ANewDragDuringTheCoastCancelsTheReturnToIdle) {
    Drag(3.0f, 1.2);
    camera->OnEndDrag();
    Run(0.3);
    camera->OnDrag(3.0f);
    EXPECT_FALSE(camera->endDragRoutine.Valid());
    Run(0.6);
    EXPECT_TRUE(camera->isDrag) << "the cancelled routine does not end the drag speed";
    camera->OnEndDrag();
    Run(0.56);
    EXPECT_FALSE(camera->isDrag);
}

} // namespace
} // namespace game
