/*
 * Holds one process-wide backend per phone service in a function-local static and hands out
 * references to it. Each slot starts with an in-memory backend and the setters turn nullptr into a
 * fresh one, so the getters dereference without a check.
 */
#include "engine/platform/PlatformServices.h"

#include "engine/platform/NullServices.h"

namespace wb {
namespace {

std::unique_ptr<LocalNotifications>& notificationsSlot() {
    static std::unique_ptr<LocalNotifications> s = std::make_unique<NullNotifications>();
    return s;
}

std::unique_ptr<ReviewService>& reviewSlot() {
    static std::unique_ptr<ReviewService> s = std::make_unique<NullReviewService>();
    return s;
}

}  // namespace

LocalNotifications& PlatformServices::notifications() {
    return *notificationsSlot();
}
ReviewService& PlatformServices::review() {
    return *reviewSlot();
}
// The previous backend is destroyed here, so a reference taken earlier from notifications()
// dangles afterwards.
void PlatformServices::setNotifications(std::unique_ptr<LocalNotifications> backend) {
    notificationsSlot() = backend ? std::move(backend) : std::make_unique<NullNotifications>();
}
void PlatformServices::setReview(std::unique_ptr<ReviewService> backend) {
    reviewSlot() = backend ? std::move(backend) : std::make_unique<NullReviewService>();
}
void PlatformServices::useNull() {
    setNotifications(nullptr);
    setReview(nullptr);
}

}  // namespace wb
