#pragma once

namespace engine {

// The game's clocks. The game clock runs at TimeScale() (0 stops game-clock waits, tweens and
// physics); the real-time clock always advances. Stepped by the World once per frame.
class Clock {
public:
    static constexpr float DefaultFixedDeltaTime = 0.02f;
    // A frame longer than this (a stall, a debugger break) counts as this long.
    static constexpr float MaxDeltaTime = 1.0f / 3.0f;
    // Bounded catch-up: at most this many physics steps in one frame; the rest is dropped.
    static constexpr int MaxFixedStepsPerFrame = 8;

    // Game clock (scaled). Inside a fixed step DeltaTime() is the fixed step.
    float DeltaTime() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    float SmoothDeltaTime() const { return smoothDeltaTime; }
    double TimeSinceStart() const { return time; }
    double UnscaledTimeSinceStart() const { return unscaledTime; }
    double RealTimeSinceStart() const { return realTime; }
    float TimeScale() const { return timeScale; }
    void SetTimeScale(float scale) { timeScale = scale < 0.0f ? 0.0f : scale; }
    float FixedDeltaTime() const { return fixedDeltaTime; }
    void SetFixedDeltaTime(float dt) { fixedDeltaTime = dt > 0.0f ? dt : DefaultFixedDeltaTime; }
    double FixedTime() const { return fixedTime; }
    bool InFixedStep() const { return inFixedStep; }
    // Fraction of a fixed step the game clock is past the last physics step (for interpolation).
    float FixedAlpha() const { return static_cast<float>(accumulator / fixedDeltaTime); }
    long FrameCount() const { return frameCount; }
    int TargetFrameRate() const { return targetFrameRate; }
    void SetTargetFrameRate(int fps) { targetFrameRate = fps; }

private:
    friend class World;
    // Advances every clock by one frame of realSeconds; returns the number of fixed steps due.
    int Advance(double realSeconds);

    double time = 0, unscaledTime = 0, realTime = 0, fixedTime = 0, accumulator = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, smoothDeltaTime = 0;
    float timeScale = 1.0f, fixedDeltaTime = DefaultFixedDeltaTime;
    long frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;
};

} // namespace engine
