#pragma once

namespace engine {

class World;

// A world-wide service stepped by the World each frame (physics, tweens, audio, rendering, web).
// See World::Step for where each hook runs in the frame.
class System {
public:
    virtual ~System() = default;
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnFrame(float /*dt*/, float /*realDt*/) {}
    virtual void OnLateFrame() {}
    virtual void OnRender() {}
    virtual void OnEndFrame() {}

    World& GetWorld() const { return *world; }

private:
    friend class World;
    World* world = nullptr;
};

} // namespace engine
