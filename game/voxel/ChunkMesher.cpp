#include "game/voxel/ChunkMesher.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/voxel/LookupTables.h"

namespace {

template <int N>
struct Grid {
    static constexpr int kStrideX = N * N;
    static constexpr int kStrideY = N;
    static constexpr int index(int x, int y, int z) { return x * kStrideX + y * kStrideY + z; }
};

// One cube edge as the mesher walks it: sample offsets of its two corners from the cube's first sample, its
// weld slot relative to three times that sample (lower corner times three plus the axis), and the corner
// positions within the cube.
struct CubeEdge {
    int offsetA, offsetB, slot;
    int ax, ay, az, axis;
};

template <int N>
constexpr CubeEdge cubeEdge(int e) {
    const int* a = LookupTables::CornerTableInt[LookupTables::EdgeIndexes[e][0]];
    const int* b = LookupTables::CornerTableInt[LookupTables::EdgeIndexes[e][1]];
    const int axis = b[0] != a[0] ? 0 : (b[1] != a[1] ? 1 : 2);
    return CubeEdge{Grid<N>::index(a[0], a[1], a[2]),
                    Grid<N>::index(b[0], b[1], b[2]),
                    3 * Grid<N>::index(a[0], a[1], a[2]) + axis,
                    a[0],
                    a[1],
                    a[2],
                    axis};
}

template <int N>
constexpr std::array<CubeEdge, 12> kCubeEdges = {
    cubeEdge<N>(0), cubeEdge<N>(1), cubeEdge<N>(2), cubeEdge<N>(3), cubeEdge<N>(4),  cubeEdge<N>(5),
    cubeEdge<N>(6), cubeEdge<N>(7), cubeEdge<N>(8), cubeEdge<N>(9), cubeEdge<N>(10), cubeEdge<N>(11)};

// Bit i of the index moved to bit 4i: spreads six bits of a sample row over six cube-configuration nibbles.
constexpr std::array<std::uint32_t, 64> kSpread = [] {
    std::array<std::uint32_t, 64> table{};
    for (std::uint32_t v = 0; v < 64; ++v)
        for (int i = 0; i < 6; ++i)
            table[v] |= ((v >> i) & 1u) << (4 * i);
    return table;
}();

// Bit z of a row at bit 4z (rows of up to 16 samples).
template <int N>
std::uint64_t spreadRow(std::uint32_t bits) {
    std::uint64_t out = 0;
    for (int k = 0; 6 * k < N; ++k)
        out |= static_cast<std::uint64_t>(kSpread[(bits >> (6 * k)) & 63u]) << (24 * k);
    return out;
}

// A row of the triangle table with each edge's weld-slot offset beside it, so a cube's cached crossings are
// found with one load each.
struct ConfigurationSlots {
    alignas(16) std::array<std::int32_t, 16> slot;  // the sixteenth is padding, never read as an edge
    int count;
};

template <int N>
const std::array<ConfigurationSlots, 256>& configurationSlots() {
    static const std::array<ConfigurationSlots, 256> table = [] {
        std::array<ConfigurationSlots, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const LookupTables::Row& row = LookupTables::TriangleTable[static_cast<std::size_t>(c)];
            t[c].count = row.size();
            for (int k = 0; k < row.size(); ++k) {
                t[c].slot[k] = kCubeEdges<N>[static_cast<std::size_t>(row[k])].slot;
            }
        }
        return t;
    }();
    return table;
}

// The lattice edges a cube's triangle-table row names, as weld slots (three times the sample plus the
// axis) with the cube's first sample beside each: sixteen entries written whatever the row's length (so
// the length costs no branch), the length returned.
[[gnu::always_inline]] inline int listEdges(const ConfigurationSlots& row, int base, std::uint32_t* slotsOut,
                                            std::uint16_t* basesOut) {
#if defined(__SSE2__)
    const __m128i weldBase = _mm_set1_epi32(3 * base);
    const __m128i* const slotsIn = reinterpret_cast<const __m128i*>(row.slot.data());
    __m128i* const slotsTo = reinterpret_cast<__m128i*>(slotsOut);
    _mm_storeu_si128(slotsTo, _mm_add_epi32(_mm_load_si128(slotsIn), weldBase));
    _mm_storeu_si128(slotsTo + 1, _mm_add_epi32(_mm_load_si128(slotsIn + 1), weldBase));
    _mm_storeu_si128(slotsTo + 2, _mm_add_epi32(_mm_load_si128(slotsIn + 2), weldBase));
    _mm_storeu_si128(slotsTo + 3, _mm_add_epi32(_mm_load_si128(slotsIn + 3), weldBase));
    const __m128i cubeBase = _mm_set1_epi16(static_cast<short>(base));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(basesOut), cubeBase);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(basesOut + 8), cubeBase);
#else
    for (int k = 0; k < 16; ++k) {
        slotsOut[k] = static_cast<std::uint32_t>(3 * base + row.slot[k]);
        basesOut[k] = static_cast<std::uint16_t>(base);
    }
#endif
    return row.count;
}

// One bit per sample, in storage order: set when the density is above the iso level (NaN is not).
template <int N>
void airMask(const float* density, std::uint64_t* bits) {
    constexpr int kCount = N * N * N;
    int i = 0;
#if defined(__SSE2__)
    const __m128 iso = _mm_set1_ps(0.5f);
    for (; i + 16 <= kCount; i += 16) {
        const int m = _mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(density + i), iso)) |
                      (_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(density + i + 4), iso)) << 4) |
                      (_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(density + i + 8), iso)) << 8) |
                      (_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(density + i + 12), iso)) << 12);
        bits[i >> 6] |= static_cast<std::uint64_t>(m) << (i & 63);
    }
#endif
    for (; i < kCount; ++i)
        bits[i >> 6] |= static_cast<std::uint64_t>(density[i] > 0.5f) << (i & 63);
}

// Copies `count` cube records (three offsets each: first sample, first vertex, first index), adding
// `vertexShift` to each first vertex and `indexShift` to each first index, wrapping at the offsets' width;
// a register's worth of offsets at a time where SSE2 is there, the pattern of three repeating.
template <typename Cube, typename Offset>
void shiftCubes(const Cube* from, Cube* to, int count, Offset vertexShift, Offset indexShift) {
    static_assert(sizeof(Cube) == 3 * sizeof(Offset), "a cube record is three packed offsets");
    int k = 0;
#if defined(__SSE2__)
    // Three registers hold eight 16-bit records or four 32-bit ones; short runs (most) skip the set-up.
    constexpr int kCubesPerStep = 16 / static_cast<int>(sizeof(Offset));
    if (count >= kCubesPerStep) {
        const short v = static_cast<short>(vertexShift), i = static_cast<short>(indexShift);
        __m128i p0, p1, p2;
        if constexpr (sizeof(Offset) == 2) {
            p0 = _mm_setr_epi16(0, v, i, 0, v, i, 0, v);
            p1 = _mm_setr_epi16(i, 0, v, i, 0, v, i, 0);
            p2 = _mm_setr_epi16(v, i, 0, v, i, 0, v, i);
        } else {
            const int v4 = static_cast<int>(vertexShift), i4 = static_cast<int>(indexShift);
            p0 = _mm_setr_epi32(0, v4, i4, 0);
            p1 = _mm_setr_epi32(v4, i4, 0, v4);
            p2 = _mm_setr_epi32(i4, 0, v4, i4);
        }
        auto add = [](__m128i a, __m128i b) {
            if constexpr (sizeof(Offset) == 2)
                return _mm_add_epi16(a, b);
            else
                return _mm_add_epi32(a, b);
        };
        for (; k + kCubesPerStep <= count; k += kCubesPerStep) {
            const __m128i* in = reinterpret_cast<const __m128i*>(from + k);
            __m128i* out = reinterpret_cast<__m128i*>(to + k);
            _mm_storeu_si128(out, add(_mm_loadu_si128(in), p0));
            _mm_storeu_si128(out + 1, add(_mm_loadu_si128(in + 1), p1));
            _mm_storeu_si128(out + 2, add(_mm_loadu_si128(in + 2), p2));
        }
    }
#endif
    for (; k < count; ++k) {
        const Cube c = from[k];
        to[k] = Cube{c.base, static_cast<Offset>(c.vertexStart + vertexShift),
                     static_cast<Offset>(c.indexStart + indexShift)};
    }
}

// The next build's generation; on wrapping, the weld table is cleared (old stamps could collide with it).
inline std::uint32_t nextGeneration(std::uint32_t generation, std::uint32_t mask,
                                    std::vector<std::uint32_t>& weld) {
    generation = (generation + 1) & mask;
    if (generation != 0) return generation;
    std::fill(weld.begin(), weld.end(), 0u);
    return 1;
}

// Bit z of rows[x * N + y]: sample (x, y, z) is above the iso level (air). Built from one bit per sample in
// storage order. False when there is no sign change anywhere (nothing to mesh).
template <int N>
bool airRows(const float* density, std::array<std::uint32_t, N * N>& rows) {
    constexpr std::uint32_t kAllAir = static_cast<std::uint32_t>((std::uint64_t{1} << N) - 1u);
    constexpr int kWords = (N * N * N + 63) / 64;
    std::array<std::uint64_t, kWords + 1> airBits{};
    airMask<N>(density, airBits.data());
    std::uint32_t anyAir = 0, allAir = kAllAir;
    for (int r = 0; r < N * N; ++r) {
        const int bit = r * N;
        const int word = bit >> 6, shift = bit & 63;
        std::uint64_t v = airBits[word] >> shift;
        if (shift > 64 - N) v |= airBits[word + 1] << (64 - shift);
        const std::uint32_t bits = static_cast<std::uint32_t>(v) & kAllAir;
        rows[r] = bits;
        anyAir |= bits;
        allAir &= bits;
    }
    return anyAir != 0 && allAir != kAllAir;
}

// Bit z set when sample z of a row of N is above the iso level (air).
template <int N>
std::uint32_t airRow(const float* row) {
    std::uint32_t bits = 0;
    for (int z = 0; z < N; ++z)
        bits |= static_cast<std::uint32_t>(row[z] > 0.5f) << z;
    return bits;
}

// The configuration of cube (x, y, z) from the air rows: bit i set when corner i is air.
template <int N>
std::uint32_t cubeConfiguration(const std::array<std::uint32_t, N * N>& rows, int x, int y, int z) {
    const std::uint32_t r0 = rows[x * N + y], r1 = rows[(x + 1) * N + y];
    const std::uint32_t r2 = rows[(x + 1) * N + y + 1], r3 = rows[x * N + y + 1];
    const std::uint32_t lo =
        ((r0 >> z) & 1u) | (((r1 >> z) & 1u) << 1) | (((r2 >> z) & 1u) << 2) | (((r3 >> z) & 1u) << 3);
    const std::uint32_t hi = ((r0 >> (z + 1)) & 1u) | (((r1 >> (z + 1)) & 1u) << 1) |
                             (((r2 >> (z + 1)) & 1u) << 2) | (((r3 >> (z + 1)) & 1u) << 3);
    return lo | (hi << 4);
}

// One component of the density's gradient at a sample: the central difference inside the grid, one-sided
// on its faces. `here` points at the sample, `stride` steps along the axis, `at` is its coordinate there.
template <int N>
[[gnu::always_inline]] inline float slope(const float* here, int stride, int at) {
    if (at == 0) return here[stride] - here[0];
    if (at == N - 1) return here[0] - here[-stride];
    return (here[stride] - here[-stride]) * 0.5f;
}

// The density's gradient at sample (x, y, z).
template <int N>
[[gnu::always_inline]] inline glm::vec3 gradient(const float* density, int x, int y, int z) {
    using G = Grid<N>;
    const float* here = density + G::index(x, y, z);
    return glm::vec3(slope<N>(here, G::kStrideX, x), slope<N>(here, G::kStrideY, y), slope<N>(here, 1, z));
}

// Where a lattice edge's crossing lies: its position, the weld slot it belongs to (the edge's own, or a
// sample corner's when it lands exactly on one), and what its normal needs.
template <int N>
struct Crossing {
    glm::vec3 vertex;
    int slot;        // weld slot: 3 * sample + axis for an edge, 3 * N^3 + sample for a corner
    int a, axis;     // the edge's lower sample and its axis
    int ax, ay, az;  // the lower sample's coordinates
    float t;         // the crossing's parameter along the edge
};

// The crossing on the lattice edge in weld slot `edge` (three times its lower sample plus its axis).
template <int N>
[[gnu::always_inline]] inline Crossing<N> crossing(const float* density, std::uint32_t edge,
                                                   const glm::vec3& offset, float surface) {
    using G = Grid<N>;
    Crossing<N> c;
    c.a = static_cast<int>(edge / 3u);
    c.axis = static_cast<int>(edge - 3u * static_cast<std::uint32_t>(c.a));
    const int stride = c.axis == 0 ? G::kStrideX : (c.axis == 1 ? G::kStrideY : 1);
    c.ax = c.a / G::kStrideX;
    c.ay = (c.a / G::kStrideY) % N;
    c.az = c.a % N;
    const float da = density[c.a];
    const float db = density[c.a + stride];
    // p + (q - p) * t + offset, with p and q the edge's corners: q - p is one along the edge's axis and
    // zero across it, so for a finite t the coordinates across the edge are p's plus the offset's, exactly.
    const glm::vec3 p(glm::ivec3(c.ax, c.ay, c.az));
    glm::vec3 q = p;
    q[c.axis] += 1.0f;
    c.t = da == db ? surface : (surface - da) / (db - da);
    if (c.t - c.t == 0.0f) {
        c.vertex = p + offset;
        c.vertex[c.axis] = (p[c.axis] + c.t) + offset[c.axis];
    } else {
        c.vertex = p + (q - p) * c.t + offset;
    }
    // A vertex that lands exactly on a sample corner is shared by every edge meeting there; otherwise it
    // belongs to its edge alone.
    constexpr int kCorners = 3 * N * N * N;
    if (c.vertex == p + offset) {
        c.slot = kCorners + c.a;
    } else if (c.vertex == q + offset) {
        c.slot = kCorners + c.a + stride;
    } else {
        c.slot = static_cast<int>(edge);
    }
    return c;
}

// The density's gradient where a crossing lies (unnormalised): a corner's own on a corner, else the two
// ends' blended along the edge.
template <int N>
[[gnu::always_inline]] inline glm::vec3 crossingGradient(const float* density, const Crossing<N>& c,
                                                         std::uint32_t edge) {
    const glm::vec3 ga = gradient<N>(density, c.ax, c.ay, c.az);
    const int bx = c.ax + (c.axis == 0), by = c.ay + (c.axis == 1), bz = c.az + (c.axis == 2);
    if (c.slot == static_cast<int>(edge)) {
        const glm::vec3 gb = gradient<N>(density, bx, by, bz);
        return ga + (gb - ga) * c.t;
    }
    if (c.slot == 3 * N * N * N + c.a) return ga;
    return gradient<N>(density, bx, by, bz);
}

// g normalised, or straight up when g is zero or not finite.
[[gnu::always_inline]] inline glm::vec3 unitNormal(const glm::vec3& g) {
    const float length = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
    // A flat or broken field has no direction to offer: up, as for a collapsed triangle.
    if (!(length > 1e-20f) || !(length < 3.0e38f)) return glm::vec3(0.0f, 1.0f, 0.0f);
    const float inverse = 1.0f / length;
    return glm::vec3(g.x * inverse, g.y * inverse, g.z * inverse);
}

// True when the cross product of b - a and c - a is exactly zero.
[[gnu::always_inline]] inline bool zeroArea(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 u = b - a, v = c - a;
    return u.y * v.z - u.z * v.y == 0.0f && u.z * v.x - u.x * v.z == 0.0f && u.x * v.y - u.y * v.x == 0.0f;
}

// Normalises the n gradients in place: g / |g| (as 1 / |g| times each component), or straight up where g is
// zero or not finite. The same operations as unitNormal, four at a time where SSE2 is there (its square
// root and division are correctly rounded, so the bits are the scalar ones).
inline void normaliseAll(glm::vec3* g, int n) {
    int i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(glm::vec3) == 12, "normals are packed x, y, z");
    float* f = &g[0].x;
    const __m128 tiny = _mm_set1_ps(1e-20f), huge = _mm_set1_ps(3.0e38f), one = _mm_set1_ps(1.0f);
    for (; i + 4 <= n; i += 4) {
        float* q = f + 3 * i;
        // Four packed vertices: x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3.
        alignas(16) float xs[4] = {q[0], q[3], q[6], q[9]};
        alignas(16) float ys[4] = {q[1], q[4], q[7], q[10]};
        alignas(16) float zs[4] = {q[2], q[5], q[8], q[11]};
        const __m128 vx = _mm_load_ps(xs), vy = _mm_load_ps(ys), vz = _mm_load_ps(zs);
        const __m128 length =
            _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz)));
        // Lanes whose length is neither above 1e-20 nor below 3e38 (NaN included) point up.
        const __m128 good = _mm_and_ps(_mm_cmpgt_ps(length, tiny), _mm_cmplt_ps(length, huge));
        const __m128 inverse = _mm_div_ps(one, length);
        _mm_store_ps(xs, _mm_and_ps(good, _mm_mul_ps(vx, inverse)));
        _mm_store_ps(ys, _mm_or_ps(_mm_and_ps(good, _mm_mul_ps(vy, inverse)), _mm_andnot_ps(good, one)));
        _mm_store_ps(zs, _mm_and_ps(good, _mm_mul_ps(vz, inverse)));
        for (int k = 0; k < 4; ++k) {
            q[3 * k] = xs[k];
            q[3 * k + 1] = ys[k];
            q[3 * k + 2] = zs[k];
        }
    }
#endif
    for (; i < n; ++i)
        g[i] = unitNormal(g[i]);
}

}  // namespace

template <int N>
ChunkMesher<N>::ChunkMesher()
    : weld_(4 * kSampleCount, 0u),
      vertices_(kMaxVertices),
      normals_(kMaxVertices),
      cubes_(kMaxVertices),
      indices_(kMaxIndices),
      refSlots_(kMaxIndices + 16),
      refBases_(kMaxIndices + 16),
      slots_(kMaxVertices),
      recordCubes_(static_cast<std::size_t>(kCubesPerAxis) * kCubesPerAxis * kCubesPerAxis),
      spans_(2 * static_cast<std::size_t>(kCubesPerAxis) * kCubesPerAxis * kCubesPerAxis + 2) {
    static_assert(N >= 2 && N <= 32, "rows of samples are kept in 32-bit masks");
    static_assert(kSampleCount <= 65536, "a cube's first sample is kept in 16 bits");
}

template <int N>
void ChunkMesher<N>::March(const float* density, const std::uint8_t* alive, const glm::vec3& offset,
                           float surface) {
    using G = Grid<N>;
    generation_ = nextGeneration(generation_, kGenerationMask, weld_);
    vertexCount_ = 0;
    indexCount_ = 0;
    std::array<std::uint32_t, N * N> rows;
    if (!airRows<N>(density, rows)) return;  // no sign change anywhere: nothing to mesh

    // Short rows: the four rows' bits spread into cube-configuration nibbles once per row.
    constexpr bool kSpreadRows = N <= 16;
    std::array<std::uint64_t, kSpreadRows ? N * N : 1> spread{};
    if constexpr (kSpreadRows)
        for (int r = 0; r < N * N; ++r)
            spread[r] = spreadRow<N>(rows[r]);

    std::uint32_t* const weld = weld_.data();
    const std::uint32_t generation = generation_;
    const std::uint32_t stamp = generation << kIndexBits;
    glm::vec3* const vertices = vertices_.data();
    glm::vec3* const normals = normals_.data();
    std::uint32_t* const cubes = cubes_.data();
    std::uint32_t* const indices = indices_.data();
    std::uint32_t vertexCount = 0;
    int indexCount = 0;
    const std::array<ConfigurationSlots, 256>& slotTable = configurationSlots<N>();

    // First the walk: every mixed, live cube's triangle-table row, as the lattice edges it names, into one
    // flat list (sixteen entries written for every cube, the list advanced by the row's length, so the
    // rows' lengths cost no branch); then the list in that order, three edges a triangle.
    std::uint32_t* const refSlots = refSlots_.data();
    std::uint16_t* const refBases = refBases_.data();
    int refCount = 0;
    for (int x = 0; x < kCubesPerAxis; ++x) {
        for (int y = 0; y < kCubesPerAxis; ++y) {
            // The four sample rows around this row of cubes, in corner order 0..3 (4..7 are the same at z+1).
            const std::uint32_t r0 = rows[x * N + y];
            const std::uint32_t r1 = rows[(x + 1) * N + y];
            const std::uint32_t r2 = rows[(x + 1) * N + y + 1];
            const std::uint32_t r3 = rows[x * N + y + 1];
            const std::uint32_t any = r0 | r1 | r2 | r3;
            const std::uint32_t all = r0 & r1 & r2 & r3;
            // Cube z has an air corner when any row has air at z or z+1, and is all air when every row has.
            std::uint32_t mixed = (any | (any >> 1)) & ~(all & (all >> 1)) & ((1u << kCubesPerAxis) - 1u);
            if (mixed == 0) continue;
            // Nibble z: corners 0..3 of cube z; the next nibble holds its corners 4..7.
            std::uint64_t faces = 0;
            if constexpr (kSpreadRows)
                faces = spread[x * N + y] | (spread[(x + 1) * N + y] << 1) |
                        (spread[(x + 1) * N + y + 1] << 2) | (spread[x * N + y + 1] << 3);
            const int rowBase = G::index(x, y, 0);
            while (mixed != 0) {
                const int z = __builtin_ctz(mixed);
                mixed &= mixed - 1;
                const int base = rowBase + z;
                if (!alive[base]) continue;
                std::uint32_t configuration;
                if constexpr (kSpreadRows) {
                    configuration = static_cast<std::uint32_t>((faces >> (4 * z)) & 0xFFu);
                } else {
                    configuration = cubeConfiguration<N>(rows, x, y, z);
                }
                refCount +=
                    listEdges(slotTable[configuration], base, refSlots + refCount, refBases + refCount);
            }
        }
    }

    // Corner welding collapses some triangles onto an edge or a point, and crossings a hair from a corner
    // can fall in a line: every triangle of zero area is dropped, it costs the renderer and the colliders
    // and shows nothing.
    // The vertex of the lattice edge in weld slot `edge` (three times its lower sample plus its axis), named
    // by the cube whose first sample is `base`: the index it was given earlier in this build, or a new one.
    auto edgeIndex = [&](std::uint32_t edge, int base) __attribute__((always_inline))->std::uint32_t {
        std::uint32_t* const edgeSlot = weld + edge;
        const std::uint32_t cached = *edgeSlot;
        if ((cached >> kIndexBits) == generation) return cached & kIndexMask;
        // First time this lattice edge is met in this build: interpolate its crossing.
        const Crossing<N> c = crossing<N>(density, edge, offset, surface);
        std::uint32_t* const slot = weld + c.slot;
        std::uint32_t index;
        if (c.slot != static_cast<int>(edge) && (*slot >> kIndexBits) == generation) {
            index = *slot & kIndexMask;
        } else {
            index = vertexCount++;
            vertices[index] = c.vertex;
            cubes[index] = static_cast<std::uint32_t>(base);
            *slot = stamp | index;
            normals[index] = crossingGradient<N>(density, c, edge);
        }
        *edgeSlot = stamp | index;
        return index;
    };
    for (int r = 0; r < refCount; r += 3) {
        const std::uint32_t i0 = edgeIndex(refSlots[r], refBases[r]);
        const std::uint32_t i1 = edgeIndex(refSlots[r + 1], refBases[r + 1]);
        const std::uint32_t i2 = edgeIndex(refSlots[r + 2], refBases[r + 2]);
        if (i0 == i1 || i1 == i2 || i0 == i2 || zeroArea(vertices[i0], vertices[i1], vertices[i2])) continue;
        indices[indexCount] = i0;
        indices[indexCount + 1] = i1;
        indices[indexCount + 2] = i2;
        indexCount += 3;
    }
    normaliseAll(normals, static_cast<int>(vertexCount));
    vertexCount_ = static_cast<int>(vertexCount);
    indexCount_ = indexCount;
}

template <int N>
void ChunkMesher<N>::Remesh(const float* density, const std::uint8_t* alive, const glm::vec3& offset,
                            float surface, const std::uint32_t* changed, const Previous* previous,
                            Record& record) {
    using Cube = typename Record::Cube;
    generation_ = nextGeneration(generation_, kGenerationMask, weld_);
    const bool incremental = changed != nullptr && previous != nullptr && record.valid &&
                             previous->vertexCount == record.vertexCount &&
                             previous->indexCount == record.indexCount &&
                             record.slots.size() == static_cast<std::size_t>(record.vertexCount);
    vertexCount_ = 0;
    indexCount_ = 0;
    copiedCubes_ = 0;
    keptVertices_ = keptIndices_ = 0;
    record.valid = false;
    auto& rows = record.airRows;
    bool signChange = false;
    if (incremental) {
        // Only the rows a changed sample lies in are read again.
        constexpr std::uint32_t kAllAir = static_cast<std::uint32_t>((std::uint64_t{1} << N) - 1u);
        std::uint32_t anyAir = 0, allAir = kAllAir;
        for (int r = 0; r < N * N; ++r) {
            if (changed[r] != 0) rows[r] = airRow<N>(density + r * N);
            anyAir |= rows[r];
            allAir &= rows[r];
        }
        signChange = anyAir != 0 && allAir != kAllAir;
    } else {
        signChange = airRows<N>(density, rows);
    }
    if (!signChange) {
        record.slots.clear();
        record.cubes.clear();
        record.rowStarts.fill(0);
        record.vertexCount = record.indexCount = 0;
        record.valid = true;
        return;
    }

    // Bit z of dirty[x * N + y]: cube (x, y, z) may mesh differently, a changed sample being one of its
    // corners or next to one along an axis (what the corners' gradients read).
    constexpr std::uint32_t kCubeBits = (1u << kCubesPerAxis) - 1u;
    std::array<std::uint32_t, N * N> dirty;
    if (incremental) {
        // The changed rows with a ring of empty ones round them (so every neighbour below is a plain
        // load), then ORed over two and four neighbours along x, then along y.
        constexpr int kP = N + 3;
        std::array<std::uint32_t, kP * kP> padded{};
        for (int x = 0; x < N; ++x)
            for (int y = 0; y < N; ++y)
                padded[(x + 1) * kP + y + 1] = changed[x * N + y];
        std::array<std::uint32_t, kP * kP> pairX{}, quadX{};
        for (int x = 1; x <= N; ++x)
            for (int y = 0; y < kP; ++y) {
                const int at = x * kP + y;
                pairX[at] = padded[at] | padded[at + kP];
                quadX[at] = pairX[at] | padded[at - kP] | padded[at + 2 * kP];
            }
        for (int x = 0; x < kCubesPerAxis; ++x)
            for (int y = 0; y < kCubesPerAxis; ++y) {
                const int at = (x + 1) * kP + y + 1;
                const std::uint32_t corners = pairX[at] | pairX[at + 1];
                const std::uint32_t across =
                    quadX[at] | quadX[at + 1] | pairX[at - 1] | corners | pairX[at + 2];
                // Along z: cube z reads samples z and z + 1 of the rows beside it, z - 1 to z + 2 of its own.
                dirty[x * N + y] = (across | (across >> 1) | (corners << 1) | (corners >> 2)) & kCubeBits;
            }
    } else {
        dirty.fill(kCubeBits);
    }

    std::uint32_t* const weld = weld_.data();
    const std::uint32_t generation = generation_;
    const std::uint32_t stamp = generation << kIndexBits;
    glm::vec3* const vertices = vertices_.data();
    glm::vec3* const normals = normals_.data();
    std::uint32_t* const indices = indices_.data();
    Offset* const slots = slots_.data();
    Cube* const recorded = recordCubes_.data();
    std::uint32_t vertexCount = 0;
    int indexCount = 0, cubeCount = 0;
    const std::array<ConfigurationSlots, 256>& slotTable = configurationSlots<N>();

    // The vertex of the lattice edge in weld slot `edge`, as March makes it (its normal the raw gradient,
    // normalised once its span is done); `made` counts the vertices.
    auto edgeIndex = [&](std::uint32_t edge, std::uint32_t & made) __attribute__((always_inline))
                         ->std::uint32_t {
        std::uint32_t* const edgeSlot = weld + edge;
        const std::uint32_t cached = *edgeSlot;
        if ((cached >> kIndexBits) == generation) return cached & kIndexMask;
        const Crossing<N> c = crossing<N>(density, edge, offset, surface);
        std::uint32_t* const slot = weld + c.slot;
        std::uint32_t index;
        if (c.slot != static_cast<int>(edge) && (*slot >> kIndexBits) == generation) {
            index = *slot & kIndexMask;
        } else {
            index = made++;
            vertices[index] = c.vertex;
            slots[index] = static_cast<Offset>(c.slot);
            *slot = stamp | index;
            normals[index] = crossingGradient<N>(density, c, edge);
        }
        *edgeSlot = stamp | index;
        return index;
    };
    // Welds and interpolates the edges refs[from, to) name (three a triangle, each with the first sample of
    // the cube naming it), in order, dropping triangles of zero area; each cube's first ref starts its
    // record.
    std::uint32_t* const refSlots = refSlots_.data();
    std::uint16_t* const refBases = refBases_.data();
    // While every span so far was copied to where it was, the build is the previous one's leading part
    // (kept in place when the previous build is to be overwritten).
    bool keeping = incremental && previous->overwritten;
    int keptCubes = 0;
    auto resolve = [&](int from, int to) {
        keeping = false;
        std::uint32_t made = vertexCount;
        int written = indexCount;
        int current = -1;
        for (int r = from; r < to; r += 3) {
            const int base = refBases[r];
            if (base != current) {
                recorded[cubeCount++] =
                    Cube{static_cast<Offset>(base), static_cast<Offset>(made), static_cast<Offset>(written)};
                current = base;
            }
            const std::uint32_t i0 = edgeIndex(refSlots[r], made);
            const std::uint32_t i1 = edgeIndex(refSlots[r + 1], made);
            const std::uint32_t i2 = edgeIndex(refSlots[r + 2], made);
            if (i0 == i1 || i1 == i2 || i0 == i2 || zeroArea(vertices[i0], vertices[i1], vertices[i2]))
                continue;
            indices[written] = i0;
            indices[written + 1] = i1;
            indices[written + 2] = i2;
            written += 3;
        }
        normaliseAll(normals + vertexCount, static_cast<int>(made - vertexCount));
        vertexCount = made;
        indexCount = written;
    };
    auto marchAt = [&](int base) {
        const int x = base / Grid<N>::kStrideX, y = (base / Grid<N>::kStrideY) % N, z = base % N;
        // Past every listed ref: the list is done with by the time a run is copied or marched.
        const int at = kMaxIndices;
        resolve(at, at + listEdges(slotTable[cubeConfiguration<N>(rows, x, y, z)], base, refSlots + at,
                                   refBases + at));
    };

    // A run of unchanged cubes, consecutive in the last build too, is that build's vertices and triangles
    // again: the vertices it made come next, in the same order, and the earlier vertices it names are the
    // ones now under the same weld slots. Should either fail (a changed cube before it now makes one of
    // its vertices, or no longer makes one it names), the run is marched.
    const Cube* const oldCubes = record.cubes.data();
    const int oldCubeCount = incremental ? static_cast<int>(record.cubes.size()) : 0;
    auto copyRun = [&](int firstCube, int lastCube) {
        const Cube& from = oldCubes[firstCube];
        const bool atEnd = lastCube + 1 == oldCubeCount;
        const std::uint32_t vs = from.vertexStart, is = from.indexStart;
        const std::uint32_t ve =
            atEnd ? static_cast<std::uint32_t>(record.vertexCount) : oldCubes[lastCube + 1].vertexStart;
        const std::uint32_t ie =
            atEnd ? static_cast<std::uint32_t>(record.indexCount) : oldCubes[lastCube + 1].indexStart;
        // Locals, not the captured counts: the stores below could otherwise alias them.
        const std::uint32_t madeBefore = vertexCount, writtenBefore = static_cast<std::uint32_t>(indexCount);
        if (keeping && madeBefore == vs && writtenBefore == is) {
            // The run stays where it is, whole: every vertex before it is the previous build's own, under
            // the same slot, so its indices name the same vertices again and none can be missing.
            const Offset* const kept = record.slots.data();
            for (std::uint32_t v = vs; v < ve; ++v)
                weld[kept[v]] = stamp | v;
            cubeCount += lastCube - firstCube + 1;
            keptCubes = cubeCount;
            vertexCount = ve;
            indexCount = static_cast<int>(ie);
            keptVertices_ = static_cast<int>(ve);
            keptIndices_ = static_cast<int>(ie);
            copiedCubes_ += lastCube - firstCube + 1;
            return;
        }
        keeping = false;
        const std::uint32_t shift = madeBefore - vs;  // unsigned: wraps when the run moves down
        const Offset* __restrict const oldSlots = record.slots.data();
        const std::uint32_t* __restrict const oldIndices = previous->indices + is;
        std::uint32_t* __restrict const table = weld;
        std::uint32_t* __restrict const out = indices + writtenBefore;
        std::uint32_t broken = 0;
        for (std::uint32_t v = vs; v < ve; ++v)
            broken |= static_cast<std::uint32_t>((table[oldSlots[v]] >> kIndexBits) == generation);
        // The run's own vertices move by the shift; the earlier ones it names are found by their slots.
        auto earlier = [&](std::uint32_t v) {
            const std::uint32_t w = table[oldSlots[v]];
            broken |= static_cast<std::uint32_t>((w >> kIndexBits) != generation);
            return w & kIndexMask;
        };
        const std::uint32_t n = ie - is;
        std::uint32_t i = 0;
#if defined(__SSE2__)
        // Four at a time, unsigned compared as signed with the top bit flipped; the few earlier ones after.
        const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
        const __m128i start = _mm_set1_epi32(static_cast<int>(vs ^ 0x80000000u));
        const __m128i stop = _mm_set1_epi32(static_cast<int>(ve ^ 0x80000000u));
        const __m128i moved = _mm_set1_epi32(static_cast<int>(shift));
        __m128i past = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(oldIndices + i));
            const __m128i flipped = _mm_xor_si128(v, flip);
            past = _mm_or_si128(past, _mm_andnot_si128(_mm_cmplt_epi32(flipped, stop), _mm_set1_epi32(-1)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi32(v, moved));
            int early = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(flipped, start)));
            while (early != 0) {
                const std::uint32_t k = i + static_cast<std::uint32_t>(__builtin_ctz(early));
                early &= early - 1;
                out[k] = earlier(oldIndices[k]);
            }
        }
        broken |= static_cast<std::uint32_t>(_mm_movemask_epi8(past) != 0);
#endif
        for (; i < n; ++i) {
            const std::uint32_t v = oldIndices[i];
            if (v >= vs) {
                broken |= static_cast<std::uint32_t>(v >= ve);
                out[i] = v + shift;
            } else {
                out[i] = earlier(v);
            }
        }
        if (broken) {
            for (int k = firstCube; k <= lastCube; ++k)
                marchAt(static_cast<int>(oldCubes[k].base));
            return;
        }
        if (ve - vs <= 16) {
            // Most runs are a cube or two: copied in line rather than through three library calls.
            glm::vec3* __restrict const toVertices = vertices + madeBefore;
            glm::vec3* __restrict const toNormals = normals + madeBefore;
            Offset* __restrict const toSlots = slots + madeBefore;
            for (std::uint32_t v = vs; v < ve; ++v) {
                toVertices[v - vs] = previous->vertices[v];
                toNormals[v - vs] = previous->normals[v];
                toSlots[v - vs] = oldSlots[v];
                table[oldSlots[v]] = stamp | (v + shift);
            }
        } else {
            std::memcpy(vertices + madeBefore, previous->vertices + vs, (ve - vs) * sizeof(glm::vec3));
            std::memcpy(normals + madeBefore, previous->normals + vs, (ve - vs) * sizeof(glm::vec3));
            std::memcpy(slots + madeBefore, oldSlots + vs, (ve - vs) * sizeof(Offset));
            for (std::uint32_t v = vs; v < ve; ++v)
                table[oldSlots[v]] = stamp | (v + shift);
        }
        shiftCubes(oldCubes + firstCube, recorded + cubeCount, lastCube - firstCube + 1,
                   static_cast<Offset>(shift), static_cast<Offset>(writtenBefore - is));
        cubeCount += lastCube - firstCube + 1;
        vertexCount = madeBefore + (ve - vs);
        indexCount = static_cast<int>(writtenBefore + n);
        copiedCubes_ += lastCube - firstCube + 1;
    };

    // First the walk, into spans in walk order: runs of the last build's cubes to copy, and lists of the
    // edges the other cubes name. Then the spans in that order.
    Span* const spans = spans_.data();
    int spanCount = 0, refCount = 0, walked = 0;
    // The last build's cubes of row r are oldCubes[oldRows[r], oldRows[r + 1]); the walk counts this
    // build's the same way (every copied or marched cube gets one record, in walk order).
    const Offset* const oldRows = record.rowStarts.data();
    std::array<Offset, N * N + 1> rowStarts;
    auto addRun = [&](int first, int last) {
        walked += last - first + 1;
        Span* const previousSpan = spanCount > 0 ? &spans[spanCount - 1] : nullptr;
        if (previousSpan && previousSpan->refStart < 0 && previousSpan->last + 1 == first)
            previousSpan->last = last;
        else
            spans[spanCount++] = Span{first, last, -1, -1};
    };
    for (int x = 0; x < kCubesPerAxis; ++x) {
        for (int y = 0; y < N; ++y) {
            const int row = x * N + y;
            rowStarts[row] = static_cast<Offset>(walked);
            if (y == kCubesPerAxis) break;  // the grid's last sample row starts no cubes
            const std::uint32_t r0 = rows[x * N + y], r1 = rows[(x + 1) * N + y];
            const std::uint32_t r2 = rows[(x + 1) * N + y + 1], r3 = rows[x * N + y + 1];
            const std::uint32_t any = r0 | r1 | r2 | r3, all = r0 & r1 & r2 & r3;
            std::uint32_t mixed = (any | (any >> 1)) & ~(all & (all >> 1)) & kCubeBits;
            const std::uint32_t rowDirty = dirty[row];
            const int rowBase = Grid<N>::index(x, y, 0);
            if (rowDirty == 0) {
                // Nothing changed near this row: its cubes are the last build's cubes of the row, whole.
                if (oldRows[row + 1] > oldRows[row]) addRun(oldRows[row], oldRows[row + 1] - 1);
                continue;
            }
            // The row's cube configurations, spread when its first cube is marched (spread rows never
            // reach the top bits, so all ones means not yet).
            constexpr std::uint64_t kNoFaces = ~std::uint64_t{0};
            std::uint64_t faces = kNoFaces;
            int nextOld = incremental ? oldRows[row] : 0;
            const int rowEnd = incremental ? oldRows[row + 1] : 0;
            while (mixed != 0) {
                const int z = __builtin_ctz(mixed);
                mixed &= mixed - 1;
                const int base = rowBase + z;
                if (!alive[base]) continue;
                if (!((rowDirty >> z) & 1u)) {
                    // Unchanged, so in the last build too.
                    while (nextOld < rowEnd && oldCubes[nextOld].base < static_cast<std::uint32_t>(base))
                        ++nextOld;
                    if (nextOld < rowEnd && oldCubes[nextOld].base == static_cast<std::uint32_t>(base)) {
                        addRun(nextOld, nextOld);
                        ++nextOld;
                        continue;
                    }
                }
                std::uint32_t configuration;
                if constexpr (N <= 16) {
                    // Nibble z of the four rows spread side by side: corners 0..3 of cube z, then 4..7.
                    if (faces == kNoFaces)
                        faces = spreadRow<N>(r0) | (spreadRow<N>(r1) << 1) | (spreadRow<N>(r2) << 2) |
                                (spreadRow<N>(r3) << 3);
                    configuration = static_cast<std::uint32_t>((faces >> (4 * z)) & 0xFFu);
                } else {
                    configuration = cubeConfiguration<N>(rows, x, y, z);
                }
                const int count =
                    listEdges(slotTable[configuration], base, refSlots + refCount, refBases + refCount);
                if (spanCount > 0 && spans[spanCount - 1].refStart >= 0)
                    spans[spanCount - 1].refEnd = refCount + count;
                else
                    spans[spanCount++] = Span{0, 0, refCount, refCount + count};
                refCount += count;
                ++walked;
            }
        }
    }
    for (int row = kCubesPerAxis * N; row <= N * N; ++row)
        rowStarts[row] = static_cast<Offset>(walked);
    for (int k = 0; k < spanCount; ++k) {
        if (spans[k].refStart < 0)
            copyRun(spans[k].first, spans[k].last);
        else
            resolve(spans[k].refStart, spans[k].refEnd);
    }

    vertexCount_ = static_cast<int>(vertexCount);
    indexCount_ = indexCount;
    // The kept part of the record is the previous build's already.
    record.slots.resize(vertexCount);
    std::copy(slots + keptVertices_, slots + vertexCount, record.slots.begin() + keptVertices_);
    record.cubes.resize(static_cast<std::size_t>(cubeCount));
    std::copy(recorded + keptCubes, recorded + cubeCount, record.cubes.begin() + keptCubes);
    record.rowStarts = rowStarts;
    record.vertexCount = vertexCount_;
    record.indexCount = indexCount_;
    record.valid = true;
}

template class ChunkMesher<11>;
template class ChunkMesher<31>;
