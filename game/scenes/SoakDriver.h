// Reliability runs: seeded random input drives the real game for as long as asked (taps, holds,
// drags, pinches, the wheel, weapon and planet changes, resets, time-scale changes and scene
// reloads) while the driver watches the error log, the live object count and the frame step.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

/// The soak driver. Its state is process-wide so it survives the scene reloads it causes.
class SoakDriver {
  public:
    /// Feeds this frame's random input and takes this frame's random action.
    static void frame(int frameIndex);
    /// The driver's findings for the report.
    static nlohmann::json report();
    /// Forgets everything (tests).
    static void reset();

  private:
    static void pointer(int frameIndex);
    static void action(int frameIndex);
};
