// The player must hear about a save that failed. Every store reports each save here, and the
// interface polls failing() and message() each frame or subscribes to hear of each failure as it
// happens; a later save that reaches the disk clears the notice.
#pragma once

#include <functional>
#include <string>

namespace wb {

/// Process-wide state of the latest save.
class SaveNotice {
  public:
    using Listener = std::function<void(const std::string& message)>;

    /// A save failed; message says what was not saved and why, in one line.
    static void reportFailure(const std::string& message);
    /// A save reached the disk; a notice shown for an earlier failure may go.
    static void reportSuccess();
    /// True while the latest save failed.
    static bool failing();
    /// The latest failure's message; "" when no save has failed or one succeeded since.
    static const std::string& message();
    /// Number of failed saves since start (or since reset()).
    static long failureCount();
    /// Calls listener with the message of every later failure; returns an id for unsubscribe.
    static int subscribe(Listener listener);
    /// Stops calling a listener; unknown ids are ignored.
    static void unsubscribe(int id);
    /// Forgets the failures and the listeners (tests).
    static void reset();
};

}  // namespace wb
