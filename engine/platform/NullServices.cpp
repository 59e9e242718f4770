/*
 * Keeps channels and notifications in memory without delivering them, and answers review calls
 * itself. Each review call is counted, then its handler either runs before the call returns or,
 * with holdAnswers set, waits in held_ until answer().
 */
#include "engine/platform/NullServices.h"

#include <chrono>

namespace wb {

std::int64_t wallClockSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void NullNotifications::registerChannel(const NotificationChannel& channel) {
    for (auto& c : channels_) {
        // A known id is overwritten in place, so ids stay unique and channels() keeps
        // first-registration order.
        if (c.id == channel.id) {
            c = channel;
            return;
        }
    }
    channels_.push_back(channel);
}

void NullNotifications::schedule(const LocalNotification& n, const std::string& channelId, int id) {
    pending_[id] = ScheduledNotification{id, channelId, n};
}

void NullNotifications::cancelAll() {
    pending_.clear();
}

std::vector<ScheduledNotification> NullNotifications::pending() const {
    std::vector<ScheduledNotification> out;
    for (auto& [id, s] : pending_)
        out.push_back(s);
    return out;
}

std::vector<NotificationChannel> NullNotifications::channels() const {
    return channels_;
}

void NullReviewService::requestReviewFlow(TicketHandler done) {
    ++requests_;
    const ReviewTicket ticket{requests_};
    // The outcome is fixed here; changing failRequest while the answer is held does not alter it.
    const bool ok = !failRequest;
    auto call = [done = std::move(done), ok, ticket] {
        if (done) done(ok, ticket);
    };
    if (holdAnswers)
        held_.push_back(std::move(call));
    else
        call();
}

void NullReviewService::launchReviewFlow(const ReviewTicket& /*ticket*/, DoneHandler done) {
    ++launches_;
    const bool ok = !failLaunch;
    auto call = [done = std::move(done), ok] {
        if (done) done(ok);
    };
    if (holdAnswers)
        held_.push_back(std::move(call));
    else
        call();
}

int NullReviewService::answer() {
    // An answer may start the next step, which is held in turn; deliver only what was waiting.
    auto batch = std::move(held_);
    // A moved-from vector's contents are unspecified, so empty it before handlers append. If one
    // held request's handler launches the review, this returns 1 and the launch waits for the next
    // answer().
    held_.clear();
    for (auto& f : batch)
        f();
    return static_cast<int>(batch.size());
}

}  // namespace wb
