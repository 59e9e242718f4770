// The determinism scenario ("golden" scene): the planet scene played by a fixed script instead of a
// player. Missiles, an antimatter blast, a gauss shot, a held laser and a held freeze ray go in through
// the ordinary pointer path at fixed frames, the planet is reset half way (as the R key does), and more
// shots follow, so the run carves terrain, throws debris and flies bodies. The script uses no random
// numbers of its own: with the same --seed and build the run ends in the same state, which the
// state.hash probe fingerprints (tests/e2e/test_golden.cpp holds it to a committed value).
#pragma once

namespace wb {
class Scene;
}

/// The scripted run.
class GoldenRun {
  public:
    /// Frames the script needs to finish; the last shot's effects have settled by then.
    static constexpr int kFrames = 720;
    /// Builds the planet scene and arms the script.
    static void build(wb::Scene& scene);
    /// Feeds this frame's scripted input and actions (does nothing unless the golden scene is built).
    static void frame(int frameIndex);
};
