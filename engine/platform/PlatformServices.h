// Which backends serve the phone services this run: the desktop ones in a window, the null ones when
// headless and in tests. The game reaches them only through these calls.
#pragma once

#include <memory>

#include "engine/platform/LocalNotifications.h"
#include "engine/platform/ReviewService.h"

namespace wb {

/// The process-wide phone-service backends (null ones until a run picks others).
class PlatformServices {
  public:
    /// The local notification service.
    static LocalNotifications& notifications();
    /// The in-app review service.
    static ReviewService& review();
    /// Replaces the notification backend (nullptr restores a fresh null one).
    static void setNotifications(std::unique_ptr<LocalNotifications> backend);
    /// Replaces the review backend (nullptr restores a fresh null one).
    static void setReview(std::unique_ptr<ReviewService> backend);
    /// Fresh null backends for both (headless runs, tests).
    static void useNull();
};

}  // namespace wb
