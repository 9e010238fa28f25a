#pragma once

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine {

class Object;
class World;

// The base of every component. Hooks, in the order the World calls them:
//   Awake      once, when the object is first active in the hierarchy (at creation if it is);
//   OnEnable   each time the behaviour becomes enabled while its object is active;
//   Start      once, before the first fixed step or frame after it was first enabled;
//   FixedUpdate each physics step (0.02 s of game time), Update each frame, LateUpdate after;
//   OnDisable  when disabled or its object deactivated, and before destruction;
//   OnDestroy  once, when it or its object is destroyed (end of frame), if Awake ran.
// Deactivating the object stops the behaviour's routines; disabling the behaviour does not.
class Behaviour {
public:
    Behaviour() = default;
    virtual ~Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    Object& GetObject() const { return *object; }
    World& GetWorld() const { return *world; }
    bool HasWorld() const { return world != nullptr; }

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed; }

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Connects a handler for as long as this behaviour lives.
    template <class... Args, class F> void Listen(Event<Args...>& event, F&& handler) {
        subscriptions.push_back(event.Subscribe(std::forward<F>(handler)));
    }

private:
    friend class Object;
    friend class World;
    Object* object = nullptr;
    World* world = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool startQueued = false;
    bool enabledCalled = false; // OnEnable ran and OnDisable has not yet
    bool destroyed = false;
    size_t liveIndex = 0;
    std::vector<Subscription> subscriptions;
};

// The singleton rule: the first instance claims the slot; a later duplicate destroys its own
// object. With LastWins the newest instance takes the slot instead and nothing is destroyed.
enum class SingletonRule { FirstWins, LastWins };

template <class T> class Singleton {
public:
    static T* Instance() { return instance; }

protected:
    // Call from Awake. Returns false when this instance is a duplicate being destroyed.
    bool ClaimInstance(SingletonRule rule = SingletonRule::FirstWins);
    // Call from OnDestroy.
    void ReleaseInstance() {
        if (instance == static_cast<T*>(this))
            instance = nullptr;
    }

private:
    inline static T* instance = nullptr;
};

} // namespace engine
