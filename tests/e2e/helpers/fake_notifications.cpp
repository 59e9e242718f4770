// A desktop notification service on the session bus for the reminder test: owns
// org.freedesktop.Notifications, answers what a notification library asks, and writes each
// notification it is sent as one line "app<TAB>title<TAB>text<TAB>icon" to OUT.
//   wb_fake_notifications OUT READY     READY is created once the name is owned; quits after 60 s
#include <dbus/dbus.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* kName = "org.freedesktop.Notifications";

// Each value becomes one string argument, so an empty list produces an empty reply, which is what
// CloseNotification gets.
void replyStrings(DBusConnection* c, DBusMessage* call, std::initializer_list<const char*> values) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    for (const char* v : values)
        dbus_message_append_args(reply, DBUS_TYPE_STRING, &v, DBUS_TYPE_INVALID);
    // Sending queues the message with its own reference, so ours is released right after; the main
    // loop's read_write call does the remaining writing.
    dbus_connection_send(c, reply, nullptr);
    dbus_message_unref(reply);
}

void replyCapabilities(DBusConnection* c, DBusMessage* call) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    DBusMessageIter it, list;
    dbus_message_iter_init_append(reply, &it);
    // The strings go into one array argument, unlike the separate arguments of replyStrings, and
    // the container must be closed before the message is sent.
    dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &list);
    const char* caps[] = {"body", "icon-static"};
    for (const char* cap : caps)
        dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &cap);
    dbus_message_iter_close_container(&it, &list);
    dbus_connection_send(c, reply, nullptr);
    dbus_message_unref(reply);
}

// Notify(app_name s, replaces_id u, app_icon s, summary s, body s, actions as, hints a{sv}, timeout i).
void notify(DBusConnection* c, DBusMessage* call, const char* out, dbus_uint32_t& lastId) {
    // These pointers will refer to memory inside call, so they are valid only until main releases
    // the message after this function returns.
    const char *app = "", *icon = "", *summary = "", *body = "";
    dbus_uint32_t replaces = 0;
    DBusMessageIter it;
    if (dbus_message_iter_init(call, &it)) {
        // A value is read only when its type matches, but the iterator moves on either way. A
        // wrong or absent argument thus keeps its default without shifting the ones after it.
        auto next = [&](int type, void* value) {
            if (dbus_message_iter_get_arg_type(&it) == type) dbus_message_iter_get_basic(&it, value);
            dbus_message_iter_next(&it);
        };
        next(DBUS_TYPE_STRING, &app);
        next(DBUS_TYPE_UINT32, &replaces);
        next(DBUS_TYPE_STRING, &icon);
        next(DBUS_TYPE_STRING, &summary);
        next(DBUS_TYPE_STRING, &body);
    }
    // Opened and closed for each notification, so a finished line can be read while the service is
    // still running. The icon arrives before the summary but is written last.
    if (FILE* f = std::fopen(out, "a")) {
        std::fprintf(f, "%s\t%s\t%s\t%s\n", app, summary, body, icon);
        std::fclose(f);
    }
    // A replacement keeps its id and leaves lastId alone; new ones get 1, 2 and so on. Zero is not
    // handed out first because it means "replaces nothing" in a request.
    dbus_uint32_t id = replaces != 0 ? replaces : ++lastId;
    DBusMessage* reply = dbus_message_new_method_return(call);
    dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
    dbus_connection_send(c, reply, nullptr);
    dbus_message_unref(reply);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wb_fake_notifications OUT READY\n");
        return 2;
    }
    DBusError err;
    dbus_error_init(&err);
    DBusConnection* c = dbus_bus_get(DBUS_BUS_SESSION, &err);
    if (!c) {
        std::fprintf(stderr, "wb_fake_notifications: no session bus: %s\n", err.message);
        return 1;
    }
    // Without queueing, a name that is already owned fails at once instead of leaving this process
    // waiting behind the other owner.
    if (dbus_bus_request_name(c, kName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &err) !=
        DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        std::fprintf(stderr, "wb_fake_notifications: cannot own %s\n", kName);
        return 1;
    }
    // Created only after the name is owned, so a test that waits for this file cannot send too
    // early.
    if (FILE* f = std::fopen(argv[2], "w")) std::fclose(f);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    dbus_uint32_t lastId = 0;
    // Each wait lasts at most 200 ms, so the deadline is checked regularly even on a quiet bus; a
    // lost connection also ends the loop.
    while (std::chrono::steady_clock::now() < end && dbus_connection_read_write(c, 200)) {
        // One read can bring in several messages, so the queue is emptied before waiting again.
        while (DBusMessage* m = dbus_connection_pop_message(c)) {
            // Signals and other non-call messages expect no answer and are just released.
            if (dbus_message_get_type(m) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
                // The interface is optional in a method call and may be null; such a call gets the
                // error reply.
                const char* iface = dbus_message_get_interface(m);
                const std::string member = dbus_message_get_member(m) ? dbus_message_get_member(m) : "";
                const bool ours = iface && std::strcmp(iface, kName) == 0;
                if (ours && member == "GetServerInformation")
                    replyStrings(c, m, {"wb-test", "worldbreaker", "1.0", "1.2"});
                else if (ours && member == "GetCapabilities")
                    replyCapabilities(c, m);
                else if (ours && member == "Notify")
                    notify(c, m, argv[1], lastId);
                else if (ours && member == "CloseNotification")
                    replyStrings(c, m, {});
                else {
                    // Anything else (properties, peers) is answered at once rather than left to time out.
                    DBusMessage* e = dbus_message_new_error(m, DBUS_ERROR_UNKNOWN_METHOD, member.c_str());
                    dbus_connection_send(c, e, nullptr);
                    dbus_message_unref(e);
                }
            }
            // A popped message belongs to the caller, so every path through the loop releases it
            // here.
            dbus_message_unref(m);
        }
    }
    return 0;
}
