/*
 * Suspends and resumes coroutines by polling. Each awaiter writes the kind of wait, the current
 * frame and any deadline or predicate into the coroutine's promise, and stepRoutine reads them
 * later to decide whether to resume. A new routine is created suspended, so startRoutineHandle
 * makes the first resume. An awaited routine hangs off its parent's promise, so stepping the
 * outermost handle reaches the innermost wait.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace wb {
namespace {

void suspendFor(Routine::Handle h, Routine::Wait w) {
    auto& p = h.promise();
    p.wait = w;
    p.suspendFrame = Time::frameCount();
}

void report(Routine::Handle h) {
    auto& p = h.promise();
    if (!p.error) return;
    try {
        std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
        Log::error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::error("routine stopped by an exception");
    }
    p.error = nullptr;
}

}  // namespace

void Routine::await_suspend(Handle parent) {
    suspendFor(parent, Wait::Child);
    // The parent's promise now owns the child's frame: stepRoutine destroys it once it finishes,
    // or ~promise_type does if the parent goes first.
    Handle child = release();
    parent.promise().child = child;
    // A child runs at once up to its first wait, as a routine started directly would.
    child.resume();
    report(child);
}

void WaitFrame::await_suspend(Routine::Handle h) const {
    suspendFor(h, Routine::Wait::Frame);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    suspendFor(h, Routine::Wait::GameSeconds);
    h.promise().until = Time::time() + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    suspendFor(h, Routine::Wait::RealSeconds);
    h.promise().until = Time::unscaledTime() + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    suspendFor(h, Routine::Wait::Until);
    h.promise().predicate = predicate;
}

bool startRoutineHandle(Routine::Handle h) {
    h.resume();
    report(h);
    return h.done();
}

bool stepRoutine(Routine::Handle h) {
    if (h.done()) return true;
    auto& p = h.promise();
    // A parent skips the frame check below and goes on in the same step in which its child
    // finishes.
    if (p.wait == Routine::Wait::Child) {
        if (p.child && !stepRoutine(p.child)) return false;
        if (p.child) {
            p.child.destroy();
            p.child = {};
        }
        h.resume();
        report(h);
        return h.done();
    }
    // Nothing resumes in the frame it suspended in.
    if (Time::frameCount() <= p.suspendFrame) return false;
    bool ready = false;
    switch (p.wait) {
        case Routine::Wait::Frame:
            ready = true;
            break;
        case Routine::Wait::GameSeconds:
            ready = Time::time() >= p.until;
            break;
        case Routine::Wait::RealSeconds:
            ready = Time::unscaledTime() >= p.until;
            break;
        case Routine::Wait::Until:
            ready = !p.predicate || p.predicate();
            break;
        case Routine::Wait::Child:
            break;
    }
    if (!ready) return false;
    // Cleared before resuming, because the resumed body may store a new predicate at its next
    // WaitUntil.
    p.predicate = nullptr;
    h.resume();
    report(h);
    return h.done();
}

}  // namespace wb
