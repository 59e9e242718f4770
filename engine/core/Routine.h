// Routines: C++20 coroutines owned by a component, resumed by the scene once a frame after the frame
// hooks. They wait a frame, game seconds, real seconds or a condition, and stop when their object is
// switched off or destroyed.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Coro.h"

namespace wb {

/// A coroutine the scene runs; write `Routine f() { ...; co_await WaitSeconds{1}; ... }`.
class Routine {
  public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    /// What a suspended routine waits for.
    enum class Wait { Frame, GameSeconds, RealSeconds, Until, Child };

    struct promise_type {
        Wait wait = Wait::Frame;
        double until = 0;                 ///< clock value that ends a seconds wait
        long suspendFrame = 0;            ///< frame in which the routine suspended
        std::function<bool()> predicate;  ///< ends an Until wait when true
        Handle child;                     ///< the nested routine being awaited
        std::exception_ptr error;

        promise_type() = default;
        promise_type(const promise_type&) = delete;
        ~promise_type() {
            if (child) child.destroy();
        }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Gives up ownership of the coroutine frame.
    Handle release() { return std::exchange(handle_, {}); }
    /// True when it holds a coroutine.
    bool valid() const { return static_cast<bool>(handle_); }

    /// Awaiting a routine runs it as a child; the parent resumes when it finishes.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

/// Waits until the next frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits a number of game seconds (scaled by the time scale).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits a number of real seconds (unaffected by the time scale).
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits until a condition holds (checked once a frame).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes h if its wait is over; returns true when the routine has finished. Used by the scene.
bool stepRoutine(Routine::Handle h);
/// Runs a freshly started routine up to its first wait; returns true when it finished at once.
bool startRoutineHandle(Routine::Handle h);

}  // namespace wb
