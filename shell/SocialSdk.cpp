/*
 * Counts and logs calls in file-level state shared by the whole process, until Reset puts the flag
 * and both counters back.
 */
#include "shell/SocialSdk.h"

#include "engine/core/Log.h"

namespace game {

namespace {
bool initialized = false;
int initCalls = 0;
int activateCalls = 0;
} // namespace

bool SocialSdk::IsInitialized() {
    return initialized;
}

// Completion is reported before Init returns, and the second callback is never called.
void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
    ++initCalls;
    // Set before the callback runs, so a callback asking IsInitialized gets true.
    initialized = true;
    engine::Log::Debug("[Facebook] Init");
    if (onInitComplete)
        onInitComplete();
}

void SocialSdk::ActivateApp() {
    ++activateCalls;
    engine::Log::Debug("[Facebook] ActivateApp");
}

int SocialSdk::InitCalls() {
    return initCalls;
}

int SocialSdk::ActivateCalls() {
    return activateCalls;
}

void SocialSdk::Reset() {
    initialized = false;
    initCalls = 0;
    activateCalls = 0;
}

} // namespace game
