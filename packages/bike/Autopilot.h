#pragma once

#include "packages/bike/IBikeInput.h"

#include <cstdint>

namespace packages::bike {

class BikeAndCharacter;

struct AutopilotSettings {
    float targetSpeedFraction = 0.9f; // of the bike's top speed
    float groundGain = 2.2f;          // lean per radian of attitude error on the ground
    float groundDamping = 0.35f;      // per rad/s of spin
    float airGain = 2.5f;
    float airDamping = 0.45f;
    float deadBand = 0.12f;
    float maxWheelie = 0.45f; // radians of nose-up over the ground before easing off
};

// An input source that rides the bike by itself: it reads the ground under and ahead of the
// bike with ray casts and the bike's attitude, keeps the wheels parallel to the ground, holds
// the landing attitude in the air and throttles toward a target speed.
class Autopilot : public IBikeInput {
public:
    explicit Autopilot(BikeAndCharacter& bike, const AutopilotSettings& settings = {});

    bool SpeedUpPressed() override;
    bool BrakePressed() override;
    bool RotateClockwisePressed() override;
    bool RotateCounterClockwisePressed() override;

    // The attitude (radians) it is steering the chassis toward in the last step.
    float DesiredAngle() const { return desired; }

private:
    void Decide();

    BikeAndCharacter& bike;
    AutopilotSettings settings;
    uint64_t decidedAt = UINT64_MAX;
    bool throttle = false, brake = false, cw = false, ccw = false;
    float desired = 0.0f;
};

} // namespace packages::bike
