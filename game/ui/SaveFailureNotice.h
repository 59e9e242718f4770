// The HUD's word that a save failed: a banner under the counters while the latest save did not reach
// the disk. A tap puts it away until the next failure; a save that succeeds takes it down.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class GameObject;
}

/// Shows its banner while saves fail.
class SaveFailureNotice : public wb::Component {
  public:
    wb::Ref<wb::GameObject> banner;  ///< the banner shown (its text comes from the table)

    void update() override;
    /// Puts the banner away until another save fails.
    void Dismiss();
    /// True while the banner shows.
    bool Shown() const;

  private:
    long dismissedAt_ = -1;  // failure count when the player put the banner away
};
