#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Behaviour;
class World;
struct RoutineState;

// A timed routine: a C++20 coroutine that waits on the game clock, real time, frames or a
// condition, and can co_await another Routine to run it to its end. Routines start when
// handed to Behaviour::StartRoutine (or World::StartRoutine) and run their first stretch at once.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // co_await on a Routine runs it to its end inside the awaiting routine.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(handle); }

private:
    Handle handle;
};

// Names one started routine; stays safe to use after the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool Valid() const { return id != 0; }
    uint64_t Id() const { return id; }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class World;
    explicit RoutineHandle(uint64_t id) : id(id) {}
    uint64_t id = 0;
};

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until };

// What a routine is waiting for. Awaited inside a Routine: co_await WaitSeconds(0.5f);
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Waits on the game clock: a time scale of 0 holds it. At least one frame passes.
inline WaitAwaiter WaitSeconds(float seconds) {
    return {WaitKind::GameSeconds, seconds, {}};
}
// Waits on the real-time clock, whatever the time scale.
inline WaitAwaiter WaitRealSeconds(float seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
// Resumes in the next frame, after the behaviours' Update.
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
// Resumes at the end of this frame, after rendering.
inline WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
// Resumes on the first later frame on which the condition holds.
//
// Our compiler (GCC 12) destroys the temporaries of a co_await expression twice. A lambda
// written inside `co_await WaitUntil(...)` must therefore capture only trivially destructible
// things (pointers, references, numbers); this is checked here. For the same reason, never
// build strings, std::function or shared_ptr arguments inside `co_await SomeRoutine(...)`:
// make them named locals first, or write `Routine r = SomeRoutine(...); co_await r;`.
template <class F> WaitAwaiter WaitUntil(F&& condition) {
    if constexpr (!std::is_lvalue_reference_v<F>)
        static_assert(std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                      "capture only pointers, references or numbers in a WaitUntil condition");
    return {WaitKind::Until, 0, std::function<bool()>(std::forward<F>(condition))};
}

// The scheduler's record of one started routine (its outermost coroutine and what it waits for).
struct RoutineState {
    uint64_t id = 0;
    World* world = nullptr;
    Behaviour* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    double until = 0;
    long frame = 0;
    long endOfFrameMark = 0;
    std::function<bool()> predicate;
    std::shared_ptr<void> keepAlive; // the callable a routine was made from, when it must outlive the call
    bool running = false;
    bool finished = false;
    bool cancelled = false;
};

} // namespace engine
