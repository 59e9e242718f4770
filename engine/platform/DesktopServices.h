// The phone services on a desktop: the reminder schedule is kept in the settings store and a reminder
// that has come due is shown through the desktop's notification service (libnotify, loaded when
// present) as the game starts; the review flow asks the player in the game once and opens the store
// page in the browser when they agree.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/LocalNotifications.h"
#include "engine/platform/ReviewService.h"

namespace wb {

/// Local notifications kept under the settings key kScheduleKey.
class DesktopNotifications : public LocalNotifications {
  public:
    /// Settings key of the schedule (a JSON list).
    static constexpr const char* kScheduleKey = "ScheduledNotifications";
    /// Shows the notifications due at now and drops them from the schedule; returns how many were
    /// due. show is the desktop's notification call (libnotify when empty); false from it is logged.
    static int deliverDue(std::int64_t now,
                          const std::function<bool(const std::string& title, const std::string& text,
                                                   const std::string& icon)>& show = {});

    void registerChannel(const NotificationChannel& channel) override;
    void schedule(const LocalNotification& n, const std::string& channelId, int id) override;
    void cancelAll() override;
    std::vector<ScheduledNotification> pending() const override;
    std::vector<NotificationChannel> channels() const override;

  private:
    std::vector<NotificationChannel> channels_;
};

/// Shows one notification through libnotify; false when the library or the service is missing.
bool showDesktopNotification(const std::string& appName, const std::string& title, const std::string& text,
                             const std::string& icon);

/// The review flow on a desktop.
class DesktopReviewService : public ReviewService {
  public:
    /// Settings key that records that the player has been asked (1).
    static constexpr const char* kAskedKey = "ReviewAsked";
    /// Settings key of the store page address; one that AppInfo::urlProblem refuses fails the flow
    /// without asking.
    static constexpr const char* kStoreUrlKey = "StoreUrl";
    /// Shows the in-game question and calls answer(true) when the player agrees. Unset: nobody is
    /// asked and the flow finishes without opening anything.
    std::function<void(std::function<void(bool agreed)> answer)> ask;
    /// Store page used when the settings hold none.
    std::string defaultStoreUrl;
    /// Opens an address in the browser (AppInfo::openUrl when empty).
    std::function<bool(const std::string&)> openUrl;

    void requestReviewFlow(TicketHandler done) override;
    void launchReviewFlow(const ReviewTicket& ticket, DoneHandler done) override;
    int requestCount() const override { return requests_; }

  private:
    int requests_ = 0;
};

}  // namespace wb
