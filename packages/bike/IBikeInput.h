#pragma once

namespace packages::bike {

// The four questions a bike asks its input source once per physics step.
class IBikeInput {
public:
    virtual ~IBikeInput() = default;
    virtual bool SpeedUpPressed() = 0;
    virtual bool BrakePressed() = 0;
    virtual bool RotateClockwisePressed() = 0;
    virtual bool RotateCounterClockwisePressed() = 0;
};

} // namespace packages::bike
