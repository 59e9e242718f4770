// Keeps one local reminder scheduled 30 days ahead: every pause and every resume moves it on, so a
// player who has not played for a month is reminded once.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace wb {
struct LocalNotification;
}

/// The reminder notification's owner.
class MobileNotificationsController : public wb::Component {
  public:
    std::string androidChannelId = "worldbreaker_reminders";                  ///< channel id
    std::string androidChannelName = "Reminders";                             ///< channel name
    std::string androidChannelDescription = "A nudge after a month away";     ///< channel description
    std::string notificationSmallIcon = "worldbreaker";                       ///< status-bar icon name
    std::string notificationLargeIcon = "worldbreaker";                       ///< notification icon name
    std::string notificationTitle = "The planets have grown back";            ///< reminder title
    std::string notificationDescription = "Come back and break a few more.";  ///< reminder text
    std::int32_t notification30DayId = 3000;                                  ///< the reminder's id
    /// Localisation keys of the channel name and description and the reminder's title and text; the
    /// English strings above stand in while no table is loaded.
    std::string channelNameKey = "REMINDER_CHANNEL", channelDescriptionKey = "REMINDER_CHANNEL_DESCRIPTION",
                titleKey = "REMINDER_TITLE", descriptionKey = "REMINDER_TEXT";

    /// Cancels what the game scheduled before, then registers the channel.
    void start() override;
    /// Both directions move the reminder 30 days past now.
    void onApplicationPause(bool paused) override;

    /// Registers the reminder channel at the service's default importance.
    void CreateAndroidNotificationChannel();
    /// Schedules the reminder 30 days from now under notification30DayId (replacing the old one).
    void CreateAndroidNotification();
    /// Sends notification to the channel under notificationId, due days from now.
    void ScheduleAndroidNotification(wb::LocalNotification notification, std::int32_t days,
                                     std::int32_t notificationId);

    /// The clock the reminder is scheduled on, seconds since the Unix epoch (tests move it).
    static inline std::int64_t (*clock)() = nullptr;
};
