// Marching-cubes tables shared by every voxel mesher of the game (chunks, the gas giant, the voxel
// asteroid and the voxel bodies). Built at compile time; never changed.
#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

/// Corner offsets, edge-to-corner pairs and the triangle table for one cube of eight samples.
struct LookupTables {
    /// One row of the triangle table: the edges of a configuration's triangles, three per triangle.
    struct Row {
        const std::int8_t* edges = nullptr;  ///< first edge of the row (null for an empty row)
        int count = 0;                       ///< number of edges, a multiple of three

        /// Number of edges.
        int size() const { return count; }
        /// True for configurations that produce nothing.
        bool empty() const { return count == 0; }
        /// The i-th edge, 0..11.
        int operator[](int i) const { return edges[i]; }
        /// Iteration over the edges.
        const std::int8_t* begin() const { return edges; }
        /// End of the edges.
        const std::int8_t* end() const { return edges + count; }
    };

    /// Offset of each corner from the cube's first corner.
    static const glm::ivec3 CornerTable[8];
    /// The same offsets as arrays of three integers.
    static constexpr int CornerTableInt[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    /// The two corners of each edge; the first corner is always the lower one along the edge's axis.
    static constexpr int EdgeIndexes[12][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}, {4, 5}, {5, 6},
                                               {7, 6}, {4, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    /// Edges of the triangles of each of the 256 cube configurations (bit i set: corner i is air).
    static const std::array<Row, 256> TriangleTable;
};
