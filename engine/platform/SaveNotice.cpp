/*
 * Keeps the outcome of the latest save in one static struct and calls the subscribers directly
 * from reportFailure(). The state is updated before they run, so failing() and message() are
 * already current inside a listener. Nothing is locked, so calls from several threads at once
 * would race.
 */
#include "engine/platform/SaveNotice.h"

#include <utility>
#include <vector>

namespace wb {
namespace {

struct NoticeState {
    std::string message;
    bool failing = false;
    long failures = 0;
    int nextId = 1;
    std::vector<std::pair<int, SaveNotice::Listener>> listeners;
};

NoticeState& state() {
    static NoticeState s;
    return s;
}

}  // namespace

void SaveNotice::reportFailure(const std::string& message) {
    NoticeState& s = state();
    s.message = message;
    s.failing = true;
    ++s.failures;
    // A copy: a listener may unsubscribe while it is called.
    const auto listeners = s.listeners;
    // A listener removed during this loop is still called from the copy; one added is first called
    // at the next failure.
    for (const auto& [id, listener] : listeners)
        if (listener) listener(message);
}

void SaveNotice::reportSuccess() {
    state().failing = false;
    // The failure count stays, as it covers the whole run.
    state().message.clear();
}

bool SaveNotice::failing() {
    return state().failing;
}

const std::string& SaveNotice::message() {
    return state().message;
}

long SaveNotice::failureCount() {
    return state().failures;
}

int SaveNotice::subscribe(Listener listener) {
    NoticeState& s = state();
    s.listeners.emplace_back(s.nextId, std::move(listener));
    return s.nextId++;
}

void SaveNotice::unsubscribe(int id) {
    auto& l = state().listeners;
    for (auto it = l.begin(); it != l.end(); ++it) {
        if (it->first == id) {
            l.erase(it);
            return;
        }
    }
}

void SaveNotice::reset() {
    state() = NoticeState{};
}

}  // namespace wb
