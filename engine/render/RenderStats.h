// What drawing costs, counted where the renderer talks to GL: draw calls, state changes (programs and
// textures bound) and bytes handed to GL buffers and textures. The counters only grow; a frame's cost is
// the difference between two reads (see RenderStats::snapshot).
#pragma once

#include <cstdint>

namespace wb {

/// One set of counter values.
struct RenderCounts {
    std::int64_t drawCalls = 0;      ///< glDraw* calls
    std::int64_t stateChanges = 0;   ///< programs and textures bound
    std::int64_t uploadedBytes = 0;  ///< bytes given to buffers and textures
};

/// Process-wide counters of the work handed to GL.
struct RenderStats {
    /// The counters now.
    static RenderCounts snapshot() { return counts; }
    /// Counts a draw call.
    static void draw() { ++counts.drawCalls; }
    /// Counts a program or texture bind.
    static void stateChange() { ++counts.stateChanges; }
    /// Counts bytes handed to GL.
    static void uploaded(std::int64_t bytes) { counts.uploadedBytes += bytes; }

    static inline RenderCounts counts;  ///< the running totals
};

}  // namespace wb
