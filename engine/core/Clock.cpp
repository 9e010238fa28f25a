#include "engine/core/Clock.h"

#include <algorithm>

namespace engine {

int Clock::Advance(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    realTime += realSeconds;
    unscaledDeltaTime = static_cast<float>(std::min<double>(realSeconds, MaxDeltaTime));
    unscaledTime += unscaledDeltaTime;
    deltaTime = unscaledDeltaTime * timeScale;
    time += deltaTime;
    // Exponential smoothing, the way a frame-time readout should move.
    smoothDeltaTime =
        frameCount == 0 ? unscaledDeltaTime : smoothDeltaTime + (unscaledDeltaTime - smoothDeltaTime) * 0.2f;
    ++frameCount;

    accumulator += deltaTime;
    int steps = 0;
    // A tiny tolerance keeps 0.02 s frames from missing a step through rounding.
    while (accumulator + 1e-9 >= fixedDeltaTime && steps < MaxFixedStepsPerFrame) {
        accumulator -= fixedDeltaTime;
        ++steps;
    }
    if (steps == MaxFixedStepsPerFrame && accumulator >= fixedDeltaTime)
        accumulator = 0;
    if (accumulator < 0)
        accumulator = 0;
    return steps;
}

} // namespace engine
