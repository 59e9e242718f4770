// A button that acts while it is held (the shoot-mode fire button): it reports the press going down
// and coming up, wherever the finger wanders in between.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Widgets.h"

/// Raises onHold(true) when pressed and onHold(false) when released.
class HoldButton : public wb::Selectable {
  public:
    wb::Event<bool> onHold;  ///< true on press, false on release

    void onPointerDown(const wb::PointerEvent& e) override;
    void onPointerUp(const wb::PointerEvent& e) override;
    void onDisable() override;
    /// True while held.
    bool Held() const { return held_; }

  private:
    bool held_ = false;
};
