/*
 * Schedules a single local reminder and pushes it forward on each pause callback. Starting clears
 * earlier notifications and registers the channel, but schedules nothing; the pause callback then
 * builds the notification in the current language and hands it over with a due time. All times
 * come from one clock that can be replaced.
 */
#include "game/mobile/MobileNotificationsController.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlatformServices.h"
#include "game/ui/LocalisationController.h"

namespace {
constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

std::int64_t now() {
    return MobileNotificationsController::clock ? MobileNotificationsController::clock()
                                                : wb::wallClockSeconds();
}
// The player's language when the scene has a loaded table, else the designer's English.
std::string localised(MobileNotificationsController& c, const std::string& key, const std::string& english) {
    // The component's own scene is searched first, and the scene manager is asked only if that
    // finds no table. A table that is not loaded, an empty key or a key without a text all end in
    // the English string.
    auto* table = c.scene().findObjectOfType<Orvane::LocalisationController>();
    if (!table) table = wb::SceneManager::findObjectOfType<Orvane::LocalisationController>();
    if (!table || !table->IsLoaded() || key.empty()) return english;
    return table->GetText(key).value_or(english);
}
}  // namespace

void MobileNotificationsController::start() {
    wb::PlatformServices::notifications().cancelAll();
    CreateAndroidNotificationChannel();
}

void MobileNotificationsController::onApplicationPause(bool /*paused*/) {
    // The flag is ignored because leaving and returning both restart the 30 days.
    CreateAndroidNotification();
}

void MobileNotificationsController::CreateAndroidNotificationChannel() {
    wb::NotificationChannel c;
    c.id = androidChannelId;
    c.name = localised(*this, channelNameKey, androidChannelName);
    c.description = localised(*this, channelDescriptionKey, androidChannelDescription);
    c.importance = 3;
    wb::PlatformServices::notifications().registerChannel(c);
}

void MobileNotificationsController::CreateAndroidNotification() {
    wb::LocalNotification n;
    // Scheduled in the language being played, which is the one the player reads when it comes due.
    n.title = localised(*this, titleKey, notificationTitle);
    n.text = localised(*this, descriptionKey, notificationDescription);
    n.smallIcon = notificationSmallIcon;
    n.largeIcon = notificationLargeIcon;
    ScheduleAndroidNotification(n, 30, notification30DayId);
}

void MobileNotificationsController::ScheduleAndroidNotification(wb::LocalNotification notification,
                                                                std::int32_t days,
                                                                std::int32_t notificationId) {
    // For 30 days this adds 30 * 86400 = 2,592,000 seconds to the current time. The widening to 64
    // bits matches the epoch seconds it is added to.
    notification.fireTime = now() + static_cast<std::int64_t>(days) * kSecondsPerDay;
    wb::PlatformServices::notifications().schedule(notification, androidChannelId, notificationId);
}
