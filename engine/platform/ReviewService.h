// The application store's in-app review service. A flow has two steps, each answered later through a
// callback: ask for a ticket, then launch the flow with it. The game learns only whether each step
// finished without error; whether the player saw a dialogue is the platform's decision.
#pragma once

#include <functional>
#include <string>

namespace wb {

/// A ticket for one review flow, handed out by requestReviewFlow.
struct ReviewTicket {
    int serial = 0;  ///< which request gave it
};

/// The in-app review service.
class ReviewService {
  public:
    /// Answer to requestReviewFlow: ok is false when the request failed.
    using TicketHandler = std::function<void(bool ok, ReviewTicket ticket)>;
    /// Answer to launchReviewFlow: ok is false when the flow failed.
    using DoneHandler = std::function<void(bool ok)>;

    virtual ~ReviewService() = default;
    /// Asks for a ticket; done is called once, now or later on the main thread.
    virtual void requestReviewFlow(TicketHandler done) = 0;
    /// Launches the flow of ticket; done is called once, now or later on the main thread.
    virtual void launchReviewFlow(const ReviewTicket& ticket, DoneHandler done) = 0;
    /// Number of tickets asked for since start.
    virtual int requestCount() const = 0;
};

}  // namespace wb
