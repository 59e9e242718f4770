/*
 * Keeps reminders as a JSON list in the settings store and runs the review question of the desktop
 * build. Each change to the schedule loads the whole list, edits it as a map keyed by id and
 * writes it back, so separate DesktopNotifications objects see the same reminders, whereas
 * channels live only in the object that registered them. Nothing here waits for a reminder's time:
 * it is shown when deliverDue is called with a time that has reached it. The review flow first
 * hands out a ticket, then asks at most once, remembering that in the settings.
 */
#include "engine/platform/DesktopServices.h"

#include <dlfcn.h>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Prefs.h"

namespace wb {
namespace {

using Json = nlohmann::json;

// Rebuilds the map from the stored text. Entries without an integer id are skipped, absent fields
// get empty or zero defaults, and when an id occurs twice the later entry wins.
std::map<int, ScheduledNotification> loadSchedule() {
    std::map<int, ScheduledNotification> out;
    const std::string text = Prefs::getString(DesktopNotifications::kScheduleKey, "[]");
    // With exceptions turned off, broken text gives a discarded value, which is not an array and
    // so takes the warning path below.
    Json list = Json::parse(text, nullptr, false);
    if (!list.is_array()) {
        Log::warning("the stored notification schedule is unreadable and starts afresh");
        return out;
    }
    for (auto& e : list) {
        if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer()) continue;
        ScheduledNotification s;
        s.id = e["id"].get<int>();
        s.channelId = e.value("channel", std::string());
        s.notification.title = e.value("title", std::string());
        s.notification.text = e.value("text", std::string());
        s.notification.smallIcon = e.value("smallIcon", std::string());
        s.notification.largeIcon = e.value("largeIcon", std::string());
        s.notification.fireTime = e.value("fireTime", std::int64_t{0});
        out[s.id] = s;
    }
    return out;
}

// Replaces the whole stored list, so callers must pass the complete schedule and not just the
// changed entries. The field names must match those loadSchedule reads.
void storeSchedule(const std::map<int, ScheduledNotification>& schedule) {
    Json list = Json::array();
    for (auto& [id, s] : schedule) {
        list.push_back({{"id", id},
                        {"channel", s.channelId},
                        {"title", s.notification.title},
                        {"text", s.notification.text},
                        {"smallIcon", s.notification.smallIcon},
                        {"largeIcon", s.notification.largeIcon},
                        {"fireTime", s.notification.fireTime}});
    }
    Prefs::setString(DesktopNotifications::kScheduleKey, list.dump());
    Prefs::save();  // a failed save is logged by the store and shown by SaveNotice
}

}  // namespace

bool showDesktopNotification(const std::string& appName, const std::string& title, const std::string& text,
                             const std::string& icon) {
    // Loaded at run time: a desktop without the library or a notification daemon still plays.
    static void* lib = dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL);
    // The static handle means loading is tried once per run; a failure is remembered too, and
    // later calls return here at once.
    if (!lib) return false;
    using InitFn = int (*)(const char*);
    using NewFn = void* (*)(const char*, const char*, const char*);
    using ShowFn = int (*)(void*, void**);
    using UnrefFn = void (*)(void*);
    // The function types above must match the C signatures of libnotify and GObject, since the
    // compiler cannot check symbols looked up by name.
    auto init = reinterpret_cast<InitFn>(dlsym(lib, "notify_init"));
    auto make = reinterpret_cast<NewFn>(dlsym(lib, "notify_notification_new"));
    auto show = reinterpret_cast<ShowFn>(dlsym(lib, "notify_notification_show"));
    auto unref = reinterpret_cast<UnrefFn>(dlsym(lib, "g_object_unref"));
    if (!init || !make || !show || !init(appName.c_str())) return false;
    void* n = make(title.c_str(), text.c_str(), icon.empty() ? nullptr : icon.c_str());
    if (!n) return false;
    const bool shown = show(n, nullptr) != 0;
    // The new notification object belongs to this function, so its reference is released whether
    // or not it was shown.
    if (unref) unref(n);
    return shown;
}

// Walks the schedule in id order, not by time. An entry is due when its fireTime is at or before
// now: with now = 1000, 1000 is shown and 1001 stays.
int DesktopNotifications::deliverDue(
    std::int64_t now,
    const std::function<bool(const std::string&, const std::string&, const std::string&)>& show) {
    auto schedule = loadSchedule();
    int due = 0;
    for (auto it = schedule.begin(); it != schedule.end();) {
        const LocalNotification& n = it->second.notification;
        if (n.fireTime > now) {
            ++it;
            continue;
        }
        ++due;
        const std::string icon = n.largeIcon.empty() ? n.smallIcon : n.largeIcon;
        const bool shown = show ? show(n.title, n.text, icon)
                                : showDesktopNotification("Worldbreaker", n.title, n.text, icon);
        if (!shown) Log::warning("the desktop cannot show the reminder \"" + n.title + "\"");
        // Due entries leave the schedule even if showing them failed, so they are not retried at
        // the next start. n refers into the erased entry and must not be used after this.
        it = schedule.erase(it);
    }
    // Skips rewriting the settings when nothing was due.
    if (due > 0) storeSchedule(schedule);
    return due;
}

// Registering an id again replaces the channel in its old position, so ids stay unique and the
// order stable.
void DesktopNotifications::registerChannel(const NotificationChannel& channel) {
    for (auto& c : channels_) {
        if (c.id == channel.id) {
            c = channel;
            return;
        }
    }
    channels_.push_back(channel);
}

// Reusing an id overwrites the reminder already stored under it. The change is saved before the
// method returns.
void DesktopNotifications::schedule(const LocalNotification& n, const std::string& channelId, int id) {
    auto s = loadSchedule();
    s[id] = ScheduledNotification{id, channelId, n};
    storeSchedule(s);
}

void DesktopNotifications::cancelAll() {
    storeSchedule({});
}

// Reads the store afresh on each call and returns the entries in ascending id order.
std::vector<ScheduledNotification> DesktopNotifications::pending() const {
    std::vector<ScheduledNotification> out;
    for (auto& [id, s] : loadSchedule())
        out.push_back(s);
    return out;
}

std::vector<NotificationChannel> DesktopNotifications::channels() const {
    return channels_;
}

// Completes at once, inside the call. Tickets are numbered from 1 by the same counter that
// requestCount reports.
void DesktopReviewService::requestReviewFlow(TicketHandler done) {
    ++requests_;
    if (done) done(true, ReviewTicket{requests_});
}

// Reports through done, which may be empty. A question already asked, or no ask handler, counts as
// success; an unusable address counts as failure.
void DesktopReviewService::launchReviewFlow(const ReviewTicket& /*ticket*/, DoneHandler done) {
    // Like a phone's store, the desktop shows its question once; later flows finish quietly.
    if (Prefs::getInt(kAskedKey, 0) != 0 || !ask) {
        if (done) done(true);
        return;
    }
    // A store page that could never open is not worth the player's answer: the flow fails without
    // asking, and the next one asks once the setting is mended.
    const std::string url = Prefs::getString(kStoreUrlKey, defaultStoreUrl);
    if (const std::string why = AppInfo::urlProblem(url); !why.empty()) {
        Log::warning(std::string("the store page is not asked for: the ") + kStoreUrlKey +
                     " setting is unusable (" + why + ")");
        if (done) done(false);
        return;
    }
    // Recorded before the question appears, so closing the game without answering still uses up
    // the one chance. It comes after the address check, which must not use it up.
    Prefs::setInt(kAskedKey, 1);
    Prefs::save();
    // The answer may arrive after this method has returned, so done and url are captured by copy.
    // this is captured as a pointer: the service must outlive the question.
    ask([this, done, url](bool agreed) {
        // Declining leaves this true, because the flow ran to its end; only a page that fails to
        // open reports false.
        bool ok = true;
        if (agreed) {
            ok = openUrl ? openUrl(url) : AppInfo::openUrl(url);
            if (!ok) Log::warning("cannot open the store page " + url);
        }
        if (done) done(ok);
    });
}

}  // namespace wb
