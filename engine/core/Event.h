// Static multicast events, the game's way of telling other subsystems something happened.
// Subscribers add themselves when enabled and remove themselves when disabled; raising is safe while
// handlers add or remove subscriptions: a handler added during a raise waits for the next raise, and a
// handler removed during a raise is not called afterwards in that raise.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace wb {

/// Token returned by Event::add; pass it to Event::remove.
using EventToken = unsigned long;

/// A multicast event carrying Args.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    /// Subscribes a handler, optionally tagged with an owner for removeOwner; returns its token.
    EventToken add(Handler handler, const void* owner = nullptr) {
        auto e = std::make_shared<Entry>();
        e->token = ++lastToken_;
        e->owner = owner;
        e->handler = std::move(handler);
        entries_.push_back(std::move(e));
        return lastToken_;
    }
    /// Unsubscribes the handler with this token; unknown tokens are ignored.
    void remove(EventToken token) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i]->token == token) {
                entries_[i]->alive = false;
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    /// Unsubscribes every handler added with this owner.
    void removeOwner(const void* owner) {
        for (std::size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i]->owner == owner) {
                entries_[i]->alive = false;
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    /// Removes every subscriber.
    void clear() {
        for (auto& e : entries_)
            e->alive = false;
        entries_.clear();
    }
    /// True when at least one handler is subscribed.
    bool hasSubscribers() const { return !entries_.empty(); }
    /// Number of subscribed handlers.
    std::size_t subscriberCount() const { return entries_.size(); }

    /// Calls every handler subscribed when the raise began, in subscription order.
    void invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->alive) e->handler(args...);
    }
    /// Same as invoke.
    void operator()(Args... args) const { invoke(args...); }

  private:
    struct Entry {
        EventToken token = 0;
        const void* owner = nullptr;
        bool alive = true;
        Handler handler;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    EventToken lastToken_ = 0;
};

}  // namespace wb
