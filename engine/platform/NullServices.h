// Backends that show nothing: the schedule and the review flows live in memory, so the headless
// runner's report and the tests can see what the game asked for.
#pragma once

#include <map>
#include <vector>

#include "engine/platform/LocalNotifications.h"
#include "engine/platform/ReviewService.h"

namespace wb {

/// Local notifications kept in memory.
class NullNotifications : public LocalNotifications {
  public:
    void registerChannel(const NotificationChannel& channel) override;
    void schedule(const LocalNotification& n, const std::string& channelId, int id) override;
    void cancelAll() override;
    std::vector<ScheduledNotification> pending() const override;
    std::vector<NotificationChannel> channels() const override;

  private:
    std::map<int, ScheduledNotification> pending_;
    std::vector<NotificationChannel> channels_;
};

/// A review service that answers every step at once, or holds its answers until answer() when
/// holdAnswers is set; either step can be made to fail.
class NullReviewService : public ReviewService {
  public:
    bool failRequest = false;  ///< requestReviewFlow reports an error
    bool failLaunch = false;   ///< launchReviewFlow reports an error
    bool holdAnswers = false;  ///< answers wait for answer()

    void requestReviewFlow(TicketHandler done) override;
    void launchReviewFlow(const ReviewTicket& ticket, DoneHandler done) override;
    int requestCount() const override { return requests_; }
    /// Number of flows launched since start.
    int launchCount() const { return launches_; }
    /// Delivers the answers held so far, oldest first; returns how many.
    int answer();

  private:
    int requests_ = 0;
    int launches_ = 0;
    std::vector<std::function<void()>> held_;
};

}  // namespace wb
