// The marching-cubes mesher of every density grid in the game (the chunks, the gas giant, and next the
// voxel asteroid and the solar bodies): one cubic grid of N x N x N samples (index x*N*N + y*N + z, low is
// solid, high is air, a corner above 0.5 is air) marched with the shared LookupTables, each lattice-edge
// crossing interpolated once and welded by slot (one per grid edge, one per sample corner for crossings
// that land on a corner), rows of cubes with no sign change skipped whole. Each vertex's normal is the
// density's gradient there (central differences, one-sided on the grid's faces), normalised; triangles of
// zero area (two equal indices, or a cross product of exactly zero) are dropped. A cube whose first sample is
// not alive produces nothing. The walk first lists the edges every cube's triangle-table row names (a
// fixed-size copy per cube, so the rows' lengths cost no branch), then welds and interpolates them in that
// order; normals are normalised in one pass at the end. The mesher keeps its scratch between builds (so one
// instance shared by grids of the same size stays in cache); its output stays valid until the next build.
// Remesh makes the same output from a grid's last build and the samples changed since: the cubes far
// enough from every change are copied from that build rather than marched (the solar bodies' craters).
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>

/// Marching cubes over an N^3 sample grid; instantiated for the sizes the game meshes (11 and 31).
template <int N>
class ChunkMesher {
  public:
    /// Samples per axis.
    static constexpr int kSamples = N;
    /// Samples in the grid.
    static constexpr int kSampleCount = N * N * N;
    /// Cubes per axis.
    static constexpr int kCubesPerAxis = N - 1;
    /// Most vertices a build can make (one per grid edge).
    static constexpr int kMaxVertices = 3 * kSampleCount;
    /// Most indices a build can make (five triangles per cube).
    static constexpr int kMaxIndices = 15 * kCubesPerAxis * kCubesPerAxis * kCubesPerAxis;

    ChunkMesher();

    /// Meshes `density` (kSampleCount values) where `alive` (kSampleCount flags, 0 = dead) allows; vertices
    /// are the lattice positions plus `offset`; `surface` is the interpolation level of the crossings.
    void March(const float* density, const std::uint8_t* alive, const glm::vec3& offset, float surface);

    /// What one grid's build leaves for the next: the weld slot each vertex was made under and where each
    /// meshed cube's vertices and indices began. Kept by the grid's owner, one per grid.
    /// Narrow enough for every slot, sample, vertex and index count of the grid (16 bits for small grids,
    /// so a record costs the cache little).
    using Offset =
        std::conditional_t<(kMaxIndices < 65536 && 4 * kSampleCount < 65536), std::uint16_t, std::uint32_t>;
    struct Record {
        struct Cube {
            Offset base;         ///< the cube's first sample
            Offset vertexStart;  ///< vertices made before this cube's
            Offset indexStart;   ///< indices written before this cube's
        };
        std::vector<Offset> slots;  ///< per vertex
        std::vector<Cube> cubes;    ///< every mixed, live cube, in walk order
        /// Bit z of airRows[x * N + y]: sample (x, y, z) was air (the rows no changed sample touches
        /// are these again).
        std::array<std::uint32_t, N * N> airRows{};
        /// Where the cubes of row x * N + y begin in `cubes` (the last entry: how many there are).
        std::array<Offset, N * N + 1> rowStarts{};
        int vertexCount = 0;
        int indexCount = 0;
        bool valid = false;  ///< false until a build is recorded
    };

    /// The build a Record describes, as its owner kept it (the mesh it was copied into).
    struct Previous {
        const glm::vec3* vertices;
        const glm::vec3* normals;
        const std::uint32_t* indices;
        int vertexCount;
        int indexCount;
        /// The new build will be copied over this one where it lies: the leading part the two share
        /// (keptVertices() and keptIndices()) is left out of the output.
        bool overwritten = false;
    };

    /// Meshes as March does, with the same output bit for bit, and records the build in `record`. When
    /// `previous` is the build `record` describes (same offset and surface) and `changed` marks every sample
    /// whose density or alive flag differs since (bit z of changed[x * N + y]), a cube none of whose
    /// vertices can have moved (no changed sample within one of its corners) is copied from `previous`
    /// rather than marched; with `previous` or `changed` null every cube is marched.
    void Remesh(const float* density, const std::uint8_t* alive, const glm::vec3& offset, float surface,
                const std::uint32_t* changed, const Previous* previous, Record& record);

    /// Cubes the last Remesh copied from the previous build rather than marched.
    int copiedCubes() const { return copiedCubes_; }
    /// After a Remesh over a Previous marked overwritten: the build's first keptVertices() vertices and
    /// keptIndices() indices are the previous build's, unchanged, and were not written (vertices(),
    /// normals() and indices() hold the rest at the same places). Zero otherwise.
    int keptVertices() const { return keptVertices_; }
    int keptIndices() const { return keptIndices_; }

    /// Vertices of the last build.
    int vertexCount() const { return vertexCount_; }
    /// Indices of the last build, three per triangle.
    int indexCount() const { return indexCount_; }
    /// The last build's vertices, world units (vertexCount() of them).
    const glm::vec3* vertices() const { return vertices_.data(); }
    /// The last build's unit normals, one per vertex, pointing from solid towards air.
    const glm::vec3* normals() const { return normals_.data(); }
    /// The last build's triangle indices (indexCount() of them).
    const std::uint32_t* indices() const { return indices_.data(); }
    /// For each vertex of the last March, the index of the first sample of the cube that created it; the
    /// vertices of one cube are consecutive. Remesh leaves it alone (its Record keeps each cube's first
    /// vertex instead).
    const std::uint32_t* vertexCubes() const { return cubes_.data(); }

  private:
    // Weld slots, 3 per sample (its edges along x, y, z) then 1 per sample (its corner), each holding the
    // build generation in the high bits and the vertex index in the low kIndexBits. Stamped rather than
    // cleared, so a build touches only the slots it uses.
    static constexpr int kIndexBits = kMaxVertices <= (1 << 16) ? 16 : 20;
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1u;
    static constexpr std::uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1u;

    std::vector<std::uint32_t> weld_;
    std::uint32_t generation_ = 0;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<std::uint32_t> cubes_;
    std::vector<std::uint32_t> indices_;
    // The lattice edges the cubes' triangle-table rows name, in walk order: each edge's weld slot and the
    // first sample of the cube that named it.
    std::vector<std::uint32_t> refSlots_;
    std::vector<std::uint16_t> refBases_;
    // Remesh's record of the build in progress, copied into the owner's Record at the end.
    std::vector<Offset> slots_;
    std::vector<typename Record::Cube> recordCubes_;
    // Remesh's walk in order: a run of the last build's cubes [first, last] to copy (refStart < 0), or the
    // listed edges refs[refStart, refEnd) of cubes to march.
    struct Span {
        int first, last, refStart, refEnd;
    };
    std::vector<Span> spans_;
    int vertexCount_ = 0;
    int indexCount_ = 0;
    int copiedCubes_ = 0;
    int keptVertices_ = 0;
    int keptIndices_ = 0;
};

extern template class ChunkMesher<11>;
extern template class ChunkMesher<31>;
