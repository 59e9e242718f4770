// Puts the phone services into a scene: the reminder and the review request on one object, the
// desktop's in-game review question, and the report probes services.reminderDue and
// services.reviewRequested.
#pragma once

namespace wb {
class Scene;
}
class MobileNotificationsController;
class ReviewPrompt;
namespace Orvane {
class RatingController;
}

/// What AddToScene made.
struct MobileServicesObjects {
    MobileNotificationsController* notifications = nullptr;  ///< the reminder
    Orvane::RatingController* rating = nullptr;              ///< the review request
    ReviewPrompt* prompt = nullptr;                          ///< the in-game question
};

/// Scene setup of the phone services.
class MobileServices {
  public:
    /// Store page the desktop opens when the settings hold none.
    static constexpr const char* kDefaultStoreUrl = "https://worldbreaker.example.org/store";
    /// Adds the services to scene and points a desktop review backend at the in-game question.
    static MobileServicesObjects AddToScene(wb::Scene& scene);
    /// Registers the services.* probes.
    static void RegisterProbes();
};
