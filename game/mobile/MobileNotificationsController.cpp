#include "game/mobile/MobileNotificationsController.h"

#include "engine/platform/PlatformServices.h"

namespace {
constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

std::int64_t now() {
    return MobileNotificationsController::clock ? MobileNotificationsController::clock()
                                                : wb::wallClockSeconds();
}
}  // namespace

void MobileNotificationsController::start() {
    wb::PlatformServices::notifications().cancelAll();
    CreateAndroidNotificationChannel();
}

void MobileNotificationsController::onApplicationPause(bool /*paused*/) {
    CreateAndroidNotification();
}

void MobileNotificationsController::CreateAndroidNotificationChannel() {
    wb::NotificationChannel c;
    c.id = androidChannelId;
    c.name = androidChannelName;
    c.description = androidChannelDescription;
    c.importance = 3;
    wb::PlatformServices::notifications().registerChannel(c);
}

void MobileNotificationsController::CreateAndroidNotification() {
    wb::LocalNotification n;
    n.title = notificationTitle;
    n.text = notificationDescription;
    n.smallIcon = notificationSmallIcon;
    n.largeIcon = notificationLargeIcon;
    ScheduleAndroidNotification(n, 30, notification30DayId);
}

void MobileNotificationsController::ScheduleAndroidNotification(wb::LocalNotification notification,
                                                                std::int32_t days,
                                                                std::int32_t notificationId) {
    notification.fireTime = now() + static_cast<std::int64_t>(days) * kSecondsPerDay;
    wb::PlatformServices::notifications().schedule(notification, androidChannelId, notificationId);
}
