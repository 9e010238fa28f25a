/*
 * Exercises Event and the Subscription handles that keep handlers connected: dropping or resetting
 * a handle disconnects its handler. Handlers may change the list while a raise is walking it, and
 * handles may outlive their event. Behaviours connect through Listen, which ties the connection to
 * their own lifetime.
 */
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

TEST(Event, HandlersChangedDuringARaiseTakeEffectSafely) {
    Event<int> event;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures both by reference.
    Subscription late, second;
    Subscription first = event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.Reset(); // removed during the raise: not called, even later in it
        late = event.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    // Without this reset the second raise would run the first handler again and subscribe once
    // more.
    first.Reset();
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "late 2"}));
    EXPECT_EQ(event.HandlerCount(), 1u);
}

TEST(Event, SubscriptionDisconnectsOnDestructionAndOutlivesTheEvent) {
    Subscription keep;
    int hits = 0;
    {
        Event<> event;
        {
            Subscription scoped = event.Subscribe([&] { ++hits; });
            event.Raise();
        }
        event.Raise();
        keep = event.Subscribe([&] { ++hits; });
    }
    keep.Reset(); // the event is gone: nothing happens
    // Only the raise inside the inner scope had a handler connected.
    EXPECT_EQ(hits, 1);
}

namespace {
struct Listener : Behaviour {
    Event<>* source = nullptr;
    int* hits = nullptr;
    void Awake() override {
        Listen(*source, [this] { ++*hits; });
    }
};
} // namespace

TEST(Event, BehaviourListenersDisconnectWhenDestroyed) {
    World world;
    Event<> event;
    int hits = 0;
    Object* o = world.CreateObject("L");
    // Awake dereferences source, so the object stays inactive until both pointers are set;
    // activating it then runs Awake.
    o->SetActive(false);
    auto* l = o->AddComponent<Listener>();
    l->source = &event;
    l->hits = &hits;
    o->SetActive(true);
    event.Raise();
    World::Destroy(o);
    // Destruction completes within this step. The handler captures the behaviour's this, so it
    // must be disconnected before the next raise.
    world.Step(0.01);
    event.Raise();
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(event.HandlerCount(), 0u);
}
