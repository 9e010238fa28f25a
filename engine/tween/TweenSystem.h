#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/System.h"
#include "engine/tween/Tween.h"

namespace engine {

class World;

// Runs the world's tweens once per frame, after Update and the routines: game-clock tweens advance by
// the scaled frame duration (so a time scale of 0 freezes them), real-time tweens by the unscaled one.
// Add it once at boot: world.AddSystem<TweenSystem>().
class TweenSystem : public System {
public:
    explicit TweenSystem(size_t reserve = 256) : manager(reserve) {}

    void OnFrame(float dt, float realDt) override { manager.Update(dt, realDt); }

    TweenManager& Manager() { return manager; }
    // The tweens of a world, or null (logged) when it has no TweenSystem.
    static TweenManager* Of(World& world);

private:
    TweenManager manager;
};

// Kills every tween targeting its object when the object is freed, so no setter ever writes to a
// destroyed object. Shortcuts add it on first use; one per object.
class TweenLink : public Behaviour {
public:
    TweenLink(TweenManager& manager, const void* target) : manager(&manager), target(target) {}
    ~TweenLink() override;

    // The link of this object for these tweens, added when missing.
    static void Ensure(Object& object, TweenManager& manager, const void* target);

private:
    TweenManager* manager;
    const void* target;
};

} // namespace engine
