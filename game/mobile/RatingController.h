// Asks for a store review once the player has reset or changed the planet often enough, until a
// review flow has finished without error.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Orvane {

/// The store-review request.
class RatingController : public wb::Component {
  public:
    std::int32_t amountOfTimesToOpenAppBeforeReviewRequest = 2;  ///< resets before the first request
    bool reviewRequestSuccessful = false;                        ///< the last flow finished without error

    /// Subscribes RequestRating to the planet-reset event.
    void onEnable() override;
    /// Unsubscribes.
    void onDisable() override;

    /// Adds 1 to "TimesLoaded", saves, and returns the new count.
    std::int32_t AmountOfTimesLoaded();
    /// True once a review flow has completed ("ReviewLeft" is not 0).
    bool ReviewLeft();
    /// Counts this reset and starts the review routine past the threshold, unless a review was left
    /// or a flow is already running.
    void RequestRating();
    /// Stores "ReviewLeft" = 1 when the last flow succeeded.
    void SaveRequestStatus();
    /// True while a review flow waits for the store's answer.
    bool FlowRunning() const { return *running_; }

    ~RatingController() override;

  private:
    void ReviewRoutine();
    // Shared with the store's pending answers, which may arrive after this component is gone.
    std::shared_ptr<bool> running_ = std::make_shared<bool>(false);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Orvane
