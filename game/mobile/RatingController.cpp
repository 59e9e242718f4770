/*
 * Counts planet resets and, from a set count on, runs the store's two-step review flow: request a
 * ticket, then launch with it. The counter and the "review left" mark live in the preferences, so
 * they outlast the component. Two shared flags let late store answers tell whether a flow is
 * running and whether the component still exists.
 */
#include "game/mobile/RatingController.h"

#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Prefs.h"
#include "game/planet/PlanetController.h"

namespace Orvane {

RatingController::~RatingController() {
    *alive_ = false;
}

void RatingController::onEnable() {
    PlanetController::onPlanetReset.add([this] { RequestRating(); }, this);
}

void RatingController::onDisable() {
    PlanetController::onPlanetReset.removeOwner(this);
}

std::int32_t RatingController::AmountOfTimesLoaded() {
    const std::int32_t n = wb::Prefs::getInt("TimesLoaded", 0) + 1;
    wb::Prefs::setInt("TimesLoaded", n);
    wb::Prefs::save();
    return n;
}

bool RatingController::ReviewLeft() {
    return wb::Prefs::getInt("ReviewLeft", 0) != 0;
}

void RatingController::RequestRating() {
    // Counted first, so every reset counts even after a review was left.
    const std::int32_t loaded = AmountOfTimesLoaded();
    // With the threshold at 2, the first reset counts 1 and stops here; the second counts 2 and
    // goes on.
    if (loaded < amountOfTimesToOpenAppBeforeReviewRequest || ReviewLeft()) return;
    // A reset while the store has not answered yet belongs to the same flow: one request per flow.
    if (*running_) return;
    ReviewRoutine();
}

void RatingController::SaveRequestStatus() {
    if (!reviewRequestSuccessful) return;
    wb::Prefs::setInt("ReviewLeft", 1);
    wb::Prefs::save();
}

void RatingController::ReviewRoutine() {
    // Assumed true at the start; either failure below clears it, and SaveRequestStatus stores
    // nothing unless it is still true.
    reviewRequestSuccessful = true;
    *running_ = true;
    // The callbacks hold their own copies of both pointers, so the flags stay readable after the
    // component is destroyed.
    auto running = running_;
    auto alive = alive_;
    wb::PlatformServices::review().requestReviewFlow(
        [this, running, alive](bool ok, wb::ReviewTicket ticket) {
            // Must come before any use of a member, since this may already be dangling.
            if (!*alive) return;
            if (!ok) {
                reviewRequestSuccessful = false;
                *running = false;
                wb::Log::warning("the store refused the review request");
                return;
            }
            // The running flag stays set between the two steps, so a reset in between cannot start
            // a second flow.
            wb::PlatformServices::review().launchReviewFlow(ticket, [this, running, alive](bool launched) {
                if (!*alive) return;
                *running = false;
                if (!launched) {
                    reviewRequestSuccessful = false;
                    wb::Log::warning("the store review flow failed");
                    return;
                }
                SaveRequestStatus();
            });
        });
}

}  // namespace Orvane
