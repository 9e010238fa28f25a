#pragma once

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "packages/bike/BikeAndCharacter.h"
#include "packages/bike/IBikeInput.h"

#include <functional>
#include <memory>
#include <vector>

namespace packages::bike::testing {

// Test tracks built from plain chains on the ground layer, shared by the ride tests and the
// physics benchmark so both measure the same world.
enum class Track { Flat, Ramp, SteepHill, Loop, Mixed, LongHills };

struct TrackInfo {
    float finishX = 0.0f;
    float loopCenterX = 0.0f; // Loop and Mixed only
    float loopRadius = 0.0f;
};

// Scripted answers to the four input questions, for tests.
struct ScriptedInput : IBikeInput {
    bool throttle = false, brake = false, cw = false, ccw = false;
    bool SpeedUpPressed() override { return throttle; }
    bool BrakePressed() override { return brake; }
    bool RotateClockwisePressed() override { return cw; }
    bool RotateCounterClockwisePressed() override { return ccw; }
};

// A headless world with physics, one track and one bike at its start.
class RideWorld {
public:
    explicit RideWorld(Track track, const BikeConfig& config = {}, engine::Vec2 start = {0.0f, 1.2f});
    ~RideWorld();

    engine::World world;
    engine::PhysicsSystem* physics = nullptr;
    BikeAndCharacter* bike = nullptr;
    TrackInfo info;

    // Advances one physics step (one 0.02 s frame); runs the loop track's switch.
    void Step();
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            Step();
    }
    // Steps until pred holds or maxSteps pass; returns the steps taken or -1.
    int StepUntil(const std::function<bool()>& pred, int maxSteps);

    // True once the rider's head or torso touched ground since the bike was spawned.
    bool RiderHit() const;
    void ClearRiderHit();

private:
    struct CrashWatch;
    CrashWatch* watch = nullptr;
    engine::Collider* loopRing = nullptr;
    bool loopTopPassed = false;
};

std::vector<engine::Vec2> TrackPoints(Track track, TrackInfo& info);

} // namespace packages::bike::testing
