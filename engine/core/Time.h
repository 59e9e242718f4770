// Game time: scale, frame steps, fixed steps and elapsed time. One clock for the whole process, as
// game code reads it from anywhere.
#pragma once

namespace wb {

/// The process-wide game clock. The main loop advances it; everything else reads it.
class Time {
  public:
    /// Multiplier from real to game time (0 pauses game time; 1 is normal).
    static float timeScale() { return timeScale_; }
    /// Sets the time scale; negative values become 0.
    static void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

    /// Game seconds this frame (during fixed hooks: the fixed step).
    static float deltaTime() { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
    /// Real seconds this frame, unaffected by the time scale (capped like deltaTime).
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    /// Game seconds between fixed steps.
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    /// Sets the fixed step in game seconds (values <= 0 are ignored).
    static void setFixedDeltaTime(float dt) {
        if (dt > 0) fixedDeltaTime_ = dt;
    }
    /// The largest game step one frame may take, so a slow frame cannot spiral.
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    /// Sets the step cap (values <= 0 are ignored).
    static void setMaximumDeltaTime(float dt) {
        if (dt > 0) maximumDeltaTime_ = dt;
    }
    /// Game seconds since start (during fixed hooks: the fixed clock).
    static double time() { return inFixed_ ? fixedTime_ : time_; }
    /// Real seconds since start.
    static double unscaledTime() { return unscaledTime_; }
    /// Real seconds since start (alias used by real-time waits).
    static double realtimeSinceStartup() { return unscaledTime_; }
    /// Frames since start.
    static long frameCount() { return frameCount_; }
    /// True while fixed hooks and the physics step run.
    static bool inFixedStep() { return inFixed_; }
    /// Target frames per second asked of the platform (0 = as fast as vsync allows).
    static int targetFrameRate() { return targetFrameRate_; }
    /// Sets the target frame rate.
    static void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// Starts a frame of realSeconds; returns the game step (capped, scaled). Called by the main loop.
    static float beginFrame(float realSeconds);
    /// Takes one fixed step from the accumulator if one is due; returns false when none is left.
    static bool beginFixedStep();
    /// Ends the fixed step begun by beginFixedStep.
    static void endFixedStep();
    /// Resets the clock to its start values (tests, restarts).
    static void reset();

  private:
    static inline float timeScale_ = 1.0f;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
    static inline double time_ = 0.0;
    static inline double fixedTime_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double accumulator_ = 0.0;
    static inline long frameCount_ = 0;
    static inline bool inFixed_ = false;
    static inline int targetFrameRate_ = 0;
};

}  // namespace wb
