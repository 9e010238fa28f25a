/*
 * Rides the bike through a simulated world and checks what comes of it: speed, braking, wheelies,
 * flips, landings, crashes and respawns. A test builds a world with a track, sets flags on a
 * scripted input or hands the bike to an autopilot, and then steps the physics. Flags take effect
 * only in the steps that follow, so they are set before stepping. Most limits are ranges that
 * leave room for tuning, while the determinism test compares the hash of the whole physics state
 * with a fixed number.
 */
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "packages/bike/Autopilot.h"
#include "packages/bike/BikeLayers.h"
#include "packages/bike/RiderBones.h"
#include "tests/packages/bike/BikeTracks.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace packages::bike;
using namespace packages::bike::testing;

namespace {

BikeConfig ContentBike(int id) {
    return LoadBikeConfig(id, engine::Resources::ContentRoot().string());
}

// The world is rebuilt by each Start, but the input belongs to the fixture and keeps its flags.
// References taken from an earlier ride, such as the result of B(), are dead after another Start.
struct Ride : ::testing::Test {
    std::unique_ptr<RideWorld> ride;
    ScriptedInput input;
    void Start(Track track, const BikeConfig& config = {}, engine::Vec2 at = {0, 1.2f}) {
        ride = std::make_unique<RideWorld>(track, config, at);
        ride->bike->SetInputSource(&input);
        ride->Steps(40); // settle on the suspension
    }
    Bike& B() { return ride->bike->bike; }
    float ForwardSpeed() {
        // Projects the velocity onto the chassis' own forward axis, so the result has a sign: an
        // upright bike moving at (-2, 0) gives -2. The brake test needs this to tell rolling
        // backwards from riding on.
        return glm::dot(B().Chassis()->LinearVelocity(), B().Chassis()->WorldVector({1, 0}));
    }
};

} // namespace

TEST(UpsideDown, IsWithinThirtyDegreesOfHalfATurn) {
    struct Case {
        float degrees;
        bool upsideDown;
    };
    // The limits themselves are outside: 150 and 210 are not upside down, 151 and 209 are. Angles
    // beyond one turn are wrapped first, so 540 counts as 180 and -200 as 160.
    for (Case c : {Case{180, true}, Case{151, true}, Case{150, false}, Case{209, true}, Case{210, false},
                   Case{-180, true}, Case{540, true}, Case{0, false}, Case{-200, true}, Case{359, false}})
        EXPECT_EQ(IsUpsideDownAngle(c.degrees), c.upsideDown) << c.degrees;
    EXPECT_FLOAT_EQ(Wrap360(-90), 270);
    EXPECT_FLOAT_EQ(Wrap360(725), 5);
}

TEST_F(Ride, ThrottleBitesAndTopSpeedHoldsForEveryBike) {
    for (int id = 1; id <= 8; ++id) {
        Start(Track::Flat, ContentBike(id));
        ASSERT_TRUE(ride->bike->IsGrounded()) << id;
        input.throttle = true;
        ride->Steps(50);
        EXPECT_GT(B().Speed(), 4.0f) << "bike " << id << " is sluggish";
        // Together with the 50 steps above this makes 500 under full throttle, enough for the
        // speed to level off. With a top speed of 16 the range below runs from 13.6 to 16.48.
        ride->Steps(450);
        EXPECT_GT(B().Speed(), 0.85f * B().maxSpeed) << id;
        EXPECT_LT(B().Speed(), 1.03f * B().maxSpeed) << id;
        EXPECT_FALSE(ride->RiderHit()) << id;
        EXPECT_FALSE(B().isBraking);
        // The next Start does not clear the input. Without this the following bike would settle on
        // its suspension with the throttle open.
        input = {};
    }
}

TEST_F(Ride, BrakeStopsTheBikeThenBacksItUpSlowly) {
    Start(Track::Flat);
    input.throttle = true;
    ride->StepUntil([&] { return B().Speed() > 10.0f; }, 300);
    input.throttle = false;
    input.brake = true;
    float startX = B().Chassis()->Position().x;
    int steps = ride->StepUntil([&] { return ForwardSpeed() < 0.3f; }, 300);
    // StepUntil gives a negative number when the condition was not met within the limit, so this
    // fails if the bike never came to a stop.
    ASSERT_GE(steps, 0);
    EXPECT_TRUE(B().isBraking);
    EXPECT_LT(B().Chassis()->Position().x - startX, 14.0f);
    EXPECT_FALSE(ride->RiderHit());
    // The brake is still held, and on a standing bike it now works as reverse. The speed must
    // become negative but stay within 1.2 times the configured reverse speed.
    ride->Steps(100);
    EXPECT_LT(ForwardSpeed(), -0.5f);
    EXPECT_GT(ForwardSpeed(), -1.2f * B().Config().reverseSpeed);
}

// A rider who modulates throttle and lean holds the front wheel up for a good while.
TEST_F(Ride, LeaningBackUnderThrottleHoldsAWheelie) {
    Start(Track::Flat);
    input.throttle = true;
    ride->StepUntil([&] { return B().Speed() > 6.0f; }, 300);
    int wheelieSteps = 0;
    float highest = 0;
    for (int i = 0; i < 150 && !ride->RiderHit(); ++i) {
        // Looks a quarter of a second ahead, with 57.3 turning radians into degrees. At 10 degrees
        // and 1 radian per second the prediction is 24.3. Steering by the angle alone would react
        // too late and tip the bike over.
        float predicted = B().AngleDegrees() + 0.25f * B().Chassis()->AngularVelocity() * 57.3f;
        // Below 20 the rider leans back, above 35 he leans forward and closes the throttle, and in
        // between he only holds the throttle.
        input.ccw = predicted < 20;
        input.cw = predicted > 35;
        input.throttle = predicted < 35;
        ride->Step();
        highest = std::max(highest, B().AngleDegrees());
        // A step counts only with the front wheel up and the rear wheel down, so a moment with
        // both in the air is no wheelie.
        if (!B().FrontWheel()->IsTouching(BikeLayers::GroundMask()) &&
            B().RearWheel()->IsTouching(BikeLayers::GroundMask()))
            ++wheelieSteps;
    }
    EXPECT_GT(wheelieSteps, 60);
    EXPECT_GT(highest, 20.0f);
    EXPECT_LT(highest, 60.0f);
    EXPECT_FALSE(ride->RiderHit());
}

// High in the air a held lean turns the bike through a whole turn before it lands.
TEST_F(Ride, LeaningInTheAirFlipsTheBike) {
    struct Case {
        bool backFlip;
        float sign;
    };
    // Leaning back raises the angle and leaning forward lowers it. The sign turns both cases into
    // the same check for at least 360 degrees.
    for (Case c : {Case{true, 1.0f}, Case{false, -1.0f}}) {
        Start(Track::Flat);
        // All bodies are moved as one, with the chassis as the pivot, so the rider and wheels keep
        // their places on the bike at height 22.
        ride->world.GetSystem<engine::PhysicsSystem>()->Physics().Teleport(
            ride->bike->Bodies(), engine::TeleportDef{.pivot = B().Chassis()->Position(), .target = {0, 22}});
        input.ccw = c.backFlip;
        input.cw = !c.backFlip;
        float start = B().AngleDegrees();
        // Being grounded ends the wait below, so one step passes first to clear the contacts the
        // bike had before it was lifted.
        ride->Step();
        // This relies on an angle that keeps counting past a full turn. If it were wrapped to one
        // turn, the difference could not reach 360 as a finished flip.
        ride->StepUntil([&] { return c.sign * (B().AngleDegrees() - start) >= 360.0f || B().IsGrounded(); },
                        200);
        EXPECT_GE(c.sign * (B().AngleDegrees() - start), 360.0f) << (c.backFlip ? "back flip" : "front flip");
        EXPECT_GT(B().Chassis()->Position().y, 3.0f) << "turned too slowly to finish in the air";
        EXPECT_LE(std::abs(B().Chassis()->AngularVelocity()), B().Config().maxAirSpin + 0.5f);
    }
}

TEST_F(Ride, ALandingFromThreeUnitsIsAbsorbed) {
    Start(Track::Flat);
    auto& physics = ride->world.GetSystem<engine::PhysicsSystem>()->Physics();
    // The target is relative to where the chassis stands, so the bike is raised by exactly 3 from
    // its settled height.
    physics.Teleport(ride->bike->Bodies(),
                     engine::TeleportDef{.pivot = B().Chassis()->Position(),
                                         .target = B().Chassis()->Position() + engine::Vec2(0, 3)});
    float deepest = 0; // wheel travel towards the chassis
    for (int i = 0; i < 150; ++i) {
        ride->Step();
        // Keeps the largest value over the whole landing, because the spring has long come back by
        // the last step.
        deepest = std::max(deepest, B().RearJoint()->JointValue());
    }
    EXPECT_FALSE(ride->RiderHit());
    EXPECT_TRUE(ride->bike->RiderConnected());
    EXPECT_TRUE(ride->bike->IsGrounded());
    EXPECT_GT(deepest, 0.03f) << "the suspension never worked";
    EXPECT_LT(std::abs(B().AngleDegrees()), 5.0f);
}

TEST_F(Ride, AutopilotRidesEveryTestTrack) {
    struct Case {
        Track track;
        const char* name;
        int maxSteps;
    };
    for (Case c : {Case{Track::Ramp, "ramp jump", 700}, Case{Track::SteepHill, "steep hill", 700},
                   Case{Track::Loop, "loop", 800}}) {
        // Each track gets a world of its own in place of the fixture's, so nothing is left over
        // from the track before.
        RideWorld r(c.track);
        Autopilot pilot(*r.bike);
        r.bike->SetInputSource(&pilot);
        float turned = 0, last = r.bike->bike.AngleDegrees();
        int steps = r.StepUntil(
            [&] {
                float now = r.bike->bike.AngleDegrees();
                // Records the greatest distance from the starting angle, not the last one. On the
                // loop it has to pass 300 degrees, which tells a real round from a bike that
                // somehow got past it.
                turned = std::max(turned, std::abs(now - last));
                // A crash ends the ride as well, so a failing run does not use up all its steps.
                // The two checks below then tell the cases apart: a hit means crashed, a negative
                // step count means stuck.
                return r.RiderHit() || r.bike->Position().x > r.info.finishX;
            },
            c.maxSteps);
        EXPECT_FALSE(r.RiderHit()) << c.name;
        EXPECT_GE(steps, 0) << c.name << " not finished, x=" << r.bike->Position().x;
        if (c.track == Track::Loop) {
            EXPECT_GT(turned, 300.0f) << "went around the loop";
        }
    }
}

TEST_F(Ride, AutopilotRidesTheMixedTrackOnEveryBike) {
    for (int id = 1; id <= 8; ++id) {
        RideWorld r(Track::Mixed, ContentBike(id));
        Autopilot pilot(*r.bike);
        r.bike->SetInputSource(&pilot);
        int steps = r.StepUntil([&] { return r.RiderHit() || r.bike->Position().x > r.info.finishX; }, 2500);
        EXPECT_FALSE(r.RiderHit()) << "bike " << id << " crashed at x=" << r.bike->Position().x;
        EXPECT_GE(steps, 0) << "bike " << id << " stuck at x=" << r.bike->Position().x;
    }
}

TEST_F(Ride, HeadOrTorsoOnTheGroundIsReportedOnce) {
    Start(Track::Flat);
    auto& physics = ride->world.GetSystem<engine::PhysicsSystem>()->Physics();
    // The angle is half a turn in radians, so the bike drops from 3.5 with its wheels up and the
    // rider meets the ground first.
    physics.Teleport(
        ride->bike->Bodies(),
        engine::TeleportDef{.pivot = B().Chassis()->Position(), .target = {5, 3.5f}, .angle = 3.14159f});
    ride->Steps(100);
    EXPECT_TRUE(ride->RiderHit());
    // The bike only reports: freeing the rider is the game's call.
    EXPECT_TRUE(ride->bike->RiderConnected());
}

TEST_F(Ride, DisconnectedRiderFallsFreeAndRespawnRemountsHim) {
    Start(Track::Flat);
    auto& physics = ride->world.GetSystem<engine::PhysicsSystem>()->Physics();
    size_t joints = physics.JointCount();
    ride->bike->DisconnectRider();
    // The second call must do nothing: the joint count below is lower by 5 once, not twice.
    ride->bike->DisconnectRider();
    EXPECT_FALSE(ride->bike->RiderConnected());
    EXPECT_EQ(physics.JointCount(), joints - 5);
    input.throttle = true;
    ride->Steps(150);
    float gap = B().Chassis()->Position().x - ride->bike->Rider().BoneBody(Bone::Torso)->Position().x;
    EXPECT_GT(gap, 3.0f) << "the bike rides away from its rider";

    // Placing the bike is also the respawn. It puts the rider back on and restores the joints at
    // once, since the checks below run without a step in between.
    ride->bike->SetWorldPosition({20, 2, 0});
    // The rider may have touched the ground while he lay free. Clearing that makes the last check
    // speak only of the time after the respawn.
    ride->ClearRiderHit();
    EXPECT_TRUE(ride->bike->RiderConnected());
    EXPECT_EQ(physics.JointCount(), joints);
    EXPECT_NEAR(ride->bike->Position().x, 20, 1e-4f);
    EXPECT_NEAR(ride->bike->Position().y, 2, 1e-4f);
    EXPECT_NEAR(ride->bike->torso->GetObject().Position().x,
                ride->bike->Rider().BoneBody(Bone::Torso)->Position().x, 1e-4f);
    input.throttle = false;
    ride->Steps(100);
    EXPECT_FALSE(ride->RiderHit());
    EXPECT_TRUE(ride->bike->IsGrounded());
}

TEST_F(Ride, InputRulesForUserInputOffAndCrashed) {
    Start(Track::Flat);
    input.throttle = input.ccw = true;
    ride->bike->useUserInput = false;
    // With user input off the bike drops throttle and lean but still obeys this flag, which is how
    // the game holds it in place.
    B().isBraking = true;
    ride->Steps(20);
    EXPECT_FALSE(ride->bike->LastControls().throttle);
    EXPECT_FALSE(ride->bike->LastControls().rotateCounterClockwise);
    EXPECT_TRUE(ride->bike->LastControls().brake);
    EXPECT_LT(B().Speed(), 0.2f);

    ride->bike->useUserInput = true;
    // After a crash throttle and lean are ignored although the input still holds them, while the
    // brake goes on following the input.
    B().isCrashed = true;
    input.brake = false;
    ride->Steps(5);
    EXPECT_FALSE(B().isBraking); // the brake answer overwrites the held state
    EXPECT_FALSE(ride->bike->LastControls().throttle);
    EXPECT_FALSE(ride->bike->LastControls().rotateCounterClockwise);
}

TEST_F(Ride, BonesAndObjectsFollowTheBodies) {
    Start(Track::Flat);
    RiderBones* bones = ride->bike->bones;
    ASSERT_NE(bones, nullptr);
    EXPECT_TRUE(bones->loaded);
    for (engine::Object** slot : bones->All())
        ASSERT_NE(*slot, nullptr);
    EXPECT_EQ(bones->Head->Name(), "Head");
    EXPECT_EQ(bones->LeftLowerLeg->Name(), "LeftLowerLeg");
    input.throttle = true;
    ride->Steps(60);
    engine::Vec2 body = ride->bike->Rider().BoneBody(Bone::Head)->Position();
    EXPECT_NEAR(bones->Head->Position().x, body.x, 0.35f); // drawn between the last two steps
    EXPECT_TRUE(ride->bike->torso->Interpolates());
}

// The same inputs give the same ride, to the bit.
TEST(Determinism, RecordedRidePinsTheWorldHash) {
    auto ride = [] {
        // World and input are created anew in each call, so the two runs share nothing but the
        // code.
        RideWorld r(Track::Mixed);
        ScriptedInput in;
        r.bike->SetInputSource(&in);
        for (int i = 0; i < 600; ++i) {
            // The whole-number division gives a new phase every 37 steps, and five phases make a
            // cycle of 185. At i = 150 the phase is 4 and the step within it is 2, so the throttle
            // is open and the bike leans clockwise.
            int phase = (i / 37) % 5;
            in.throttle = phase != 3;
            in.brake = phase == 3;
            in.ccw = phase == 1 && i % 37 < 8;
            in.cw = phase == 4 && i % 37 < 8;
            r.Step();
        }
        return r.physics->Physics().StateHash();
    };
    uint64_t first = ride();
    // Comparing two runs comes first: if this fails, the simulation itself is not repeatable, and
    // a new number below would not help.
    EXPECT_EQ(first, ride());
    // Changing the bike, the tracks or the physics changes this on purpose; update it then.
    EXPECT_EQ(first, 0xc577d786646ac218ull) << std::hex << first;
}

TEST_F(Ride, AnInactiveBikeHoldsStillUntilPlacedAgain) {
    Start(Track::Flat);
    engine::Vec2 parked = B().Chassis()->Position();
    ride->bike->GetObject().SetActive(false);
    // A teleport still moves the bodies of an inactive bike; only the simulation leaves them
    // alone.
    ride->world.GetSystem<engine::PhysicsSystem>()->Physics().Teleport(
        ride->bike->Bodies(), engine::TeleportDef{.pivot = parked, .target = parked + engine::Vec2(0, 5)});
    ride->Steps(50);
    EXPECT_NEAR(B().Chassis()->Position().y, parked.y + 5, 1e-4f) << "a disabled body does not fall";
    // Placing the bike also switches its object on again, so the fall from height 3 that follows
    // shows that the bodies are simulated once more.
    ride->bike->SetWorldPosition({30, 3, 0});
    EXPECT_TRUE(ride->bike->GetObject().ActiveSelf());
    ride->Steps(50);
    EXPECT_LT(B().Chassis()->Position().y, 1.0f);
    EXPECT_NEAR(B().Chassis()->Position().x, 30, 0.3f);
    EXPECT_TRUE(ride->bike->IsGrounded());
}
