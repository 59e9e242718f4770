// The operating system's local notification service: channels, and notifications scheduled under an
// id for a wall-clock time. Phones deliver them themselves; the desktop backend keeps the schedule in
// the settings store and shows a due one when the game starts (DesktopNotifications.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wb {

/// A notification channel: what the player sees in the system's notification settings.
struct NotificationChannel {
    std::string id;           ///< stable channel id
    std::string name;         ///< shown name
    std::string description;  ///< shown description
    int importance = 3;       ///< the service's default importance
};

/// One local notification.
struct LocalNotification {
    std::string title;          ///< first line
    std::string text;           ///< body
    std::string smallIcon;      ///< icon name for the status bar
    std::string largeIcon;      ///< icon name shown in the notification
    std::int64_t fireTime = 0;  ///< when it is due, seconds since the Unix epoch
};

/// A notification waiting in the schedule.
struct ScheduledNotification {
    int id = 0;                      ///< the id it was scheduled under
    std::string channelId;           ///< its channel
    LocalNotification notification;  ///< what it shows
};

/// The local notification service.
class LocalNotifications {
  public:
    virtual ~LocalNotifications() = default;
    /// Registers (or updates) a channel.
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    /// Schedules n on the channel under id; one already scheduled under id is replaced.
    virtual void schedule(const LocalNotification& n, const std::string& channelId, int id) = 0;
    /// Cancels every notification the game has scheduled.
    virtual void cancelAll() = 0;
    /// The notifications still waiting, in id order.
    virtual std::vector<ScheduledNotification> pending() const = 0;
    /// The channels registered so far.
    virtual std::vector<NotificationChannel> channels() const = 0;
};

/// Seconds since the Unix epoch now (the clock notifications are scheduled on).
std::int64_t wallClockSeconds();

}  // namespace wb
