/*
 * Checks that InputSystem, added to a World, shows behaviours a key's press edge in exactly one
 * Update while the held state lasts until release.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

// What a pause button's owner would see from Update each frame.
struct PauseKeyWatcher : Behaviour {
    // One entry per frame, so the index is the frame number.
    std::vector<bool> pressed, held;
    void Update() override {
        Input& input = GetWorld().GetSystem<InputSystem>()->Get();
        pressed.push_back(input.GetKeyDown(SDL_SCANCODE_P));
        held.push_back(input.GetKey(SDL_SCANCODE_P));
    }
};

} // namespace

TEST(InputSystemTest, AKeyInjectedBeforeAFrameIsPressedForThatFrameOnly) {
    World world;
    // Added before the first step because the watcher's Update uses the system without checking
    // for null.
    Input& input = world.AddSystem<InputSystem>()->Get();
    auto* watcher = world.CreateObject("Watcher")->AddComponent<PauseKeyWatcher>();
    world.Step(1.0 / 60.0);
    // Injected between frames: clearing old edges at the start of the step must not swallow this
    // new one.
    input.InjectKey(SDL_SCANCODE_P, true);
    world.Step(1.0 / 60.0);
    world.Step(1.0 / 60.0);
    input.InjectKey(SDL_SCANCODE_P, false);
    world.Step(1.0 / 60.0);
    // Press before the second frame and release before the fourth: the edge shows once, the held
    // state twice.
    EXPECT_EQ(watcher->pressed, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(watcher->held, (std::vector<bool>{false, true, true, false}));
}
