// Reliability runs: seeded random input drives the real game for as long as asked (taps, holds,
// drags, pinches, the wheel, weapon and planet changes, resets, time-scale changes, scene reloads,
// graphics level steps and saves of the settings store and the encrypted record) while the driver
// watches the error log, the live object count, the resident memory and the frame step.
//
// Saving: each save writes a new generation of a few settings values and of the totals record. The
// first frame checks what an earlier run left (the store opened cleanly, the last generation is whole,
// the record matches it), so a run killed while saving is checked by the next one. With the
// environment variable WB_SOAK_SAVES=N the driver saves N times every frame and prints
// "soak: saved generation G" once each generation's values are committed.
#pragma once

#include <cstdint>
#include <string>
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

    /// Settings key of the last committed generation.
    static constexpr const char* kGenerationKey = "Soak.generation";
    /// Settings key of the soak's own encrypted record (the game's totals live under "Achievements").
    static constexpr const char* kRecordKey = "Soak.Achievements";
    /// Number of settings values written with each generation.
    static constexpr int kValuesPerGeneration = 6;
    /// The text stored under value k of generation g.
    static std::string GenerationValue(long generation, int k);

  private:
    static void pointer(int frameIndex);
    static void action(int frameIndex);
    static void checkStore();
    static void saveGeneration();
};
