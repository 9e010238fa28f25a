/*
 * Bridges coroutines and the World's scheduler through the RoutineState they share. Awaiting a
 * Routine hands that state down to the child and jumps straight into it, and the child's end jumps
 * back to its continuation. Awaiting a WaitAwaiter records the innermost coroutine and its wake
 * condition, then leaves it suspended until World::ResumeRoutines finds it due.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <exception>

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    // After a cancel or an exception the parent must not run on. The no-op coroutine returns
    // control to World::Resume, which destroys the chain from its root.
    if (promise.continuation && !(promise.state && promise.state->cancelled))
        return promise.continuation;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("[Routine] A routine failed and was stopped: ") + e.what());
    } catch (...) {
        Log::Error("[Routine] A routine failed and was stopped");
    }
    if (state)
        state->cancelled = true;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle)
            handle.destroy();
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle)
        handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    handle.promise().state = parent.promise().state;
    handle.promise().continuation = parent;
    return handle;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineState* state = h.promise().state;
    if (!state)
        return; // awaited outside a started routine: it simply stays suspended until destroyed
    const Clock& clock = state->world->Time();
    state->leaf = h;
    state->wait = kind;
    // ResumeRoutines needs a later frame than this, so even a zero-second wait lasts until the
    // next one.
    state->frame = clock.FrameCount();
    state->endOfFrameMark = state->world->endOfFrameCounter;
    state->predicate = std::move(predicate);
    if (kind == WaitKind::GameSeconds)
        state->until = clock.TimeSinceStart() + seconds;
    else if (kind == WaitKind::RealSeconds)
        state->until = clock.RealTimeSinceStart() + seconds;
}

} // namespace engine
