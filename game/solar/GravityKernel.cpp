// Sections: padding, the plain C++ path, the SSE2 path, the AVX path, dispatch.
//
// Lane layout shared by every path: a row for body i visits j = i+1, i+2, ... in blocks of eight;
// lane k of the row accumulator collects j = i+1+k (mod 8). The row total is summed as
// ((l0+l4)+(l2+l6)) + ((l1+l5)+(l3+l7)). Body j's share of the pair is subtracted from its own
// accumulator elementwise, so its order never depends on the width. Square roots and divisions are
// exact in IEEE arithmetic, and nothing is fused, so the three paths agree bit for bit.
#include "game/solar/GravityKernel.h"

#include <cmath>
#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#define WB_GRAVITY_X86 1
#include <immintrin.h>
#endif

namespace gravity {

namespace {

// Rows read up to one block past the last body.
std::size_t paddedSize(int n) {
    // The extra block is needed because rows start at i + 1, not at a multiple of eight. With n =
    // 8, row 6 reads indices 7 to 14, past the 8 real entries; the result here is 15 / 8 + 1 = 2
    // blocks, or 16 entries. In general a row ends at index n + 6 at the latest.
    const int blocks = (n + kLanes - 1) / kLanes + 1;
    return static_cast<std::size_t>(blocks * kLanes);
}

float laneTotal(const float l[kLanes]) {
    // Float addition depends on grouping, so this order has to match the register versions, which
    // fold the upper half onto the lower one twice. A plain left-to-right sum could differ in the
    // last bits.
    const float s0 = l[0] + l[4], s1 = l[1] + l[5], s2 = l[2] + l[6], s3 = l[3] + l[7];
    return (s0 + s2) + (s1 + s3);
}

// Number of blocks a row starting after body i covers.
int rowBlocks(int n, int i) {
    // Rounds up: with n = 10, row 0 has 9 partners and takes 2 blocks, row 1 has 8 and takes 1.
    // The last body has none left and gets 0 blocks.
    const int rest = n - i - 1;
    return (rest + kLanes - 1) / kLanes;
}

// ---------------------------------------------------------------------------------------------------
// Plain C++
// ---------------------------------------------------------------------------------------------------

void allPortable(const Bodies& b, float* ax, float* ay, float* az) {
    // Walks the upper triangle of the pair table, so body i meets just the bodies after it. The
    // output arrays must arrive zeroed and padded, since columns are updated in place and the last
    // block of a row may run into the padding.
    const int n = b.count;
    const float* x = b.x.data();
    const float* y = b.y.data();
    const float* z = b.z.data();
    const float* gm = b.gm.data();
    for (int i = 0; i < n; ++i) {
        const float xi = x[i], yi = y[i], zi = z[i], gmi = gm[i];
        float sx[kLanes] = {}, sy[kLanes] = {}, sz[kLanes] = {};
        const int blocks = rowBlocks(n, i);
        for (int blk = 0; blk < blocks; ++blk) {
            const int j0 = i + 1 + blk * kLanes;
            for (int k = 0; k < kLanes; ++k) {
                const int j = j0 + k;
                const float dx = x[j] - xi, dy = y[j] - yi, dz = z[j] - zi;
                const float r2 = dx * dx + dy * dy + dz * dz;
                const float r = std::sqrt(r2);
                // One over the distance cubed: multiplying by the unnormalised dx, dy, dz then
                // gives an inverse-square pull. For dx = 2 and dy = dz = 0, r2 = 4 and r = 2, so
                // inv3 = 1/8 and dx * inv3 = 1/4, which is 1 / r2.
                float inv3 = 1.0f / (r2 * r);
                // Replaces the infinity that a zero distance has just produced. The negated test
                // also catches a NaN r2, as the ordered greater-than compares of the vector paths
                // do.
                if (!(r2 > kMinDistanceSq)) inv3 = 0.0f;
                // For a padding entry gm[j] is 0, so the tail of the last block adds nothing to
                // the row.
                const float fRow = inv3 * gm[j];
                sx[k] = sx[k] + dx * fRow;
                sy[k] = sy[k] + dy * fRow;
                sz[k] = sz[k] + dz * fRow;
                const float fCol = inv3 * gmi;
                // Subtracted because dx points from i to j, and j is pulled the other way, with
                // the mass term of i. Padding slots collect values here too; they belong to no
                // body.
                ax[j] = ax[j] - dx * fCol;
                ay[j] = ay[j] - dy * fCol;
                az[j] = az[j] - dz * fCol;
            }
        }
        // Added rather than assigned: ax[i] already holds the shares that the rows before i
        // subtracted from it.
        ax[i] = ax[i] + laneTotal(sx);
        ay[i] = ay[i] + laneTotal(sy);
        az[i] = az[i] + laneTotal(sz);
    }
}

// Sums one row for a free point. No column shares are written, so the bodies stay untouched, and
// blocks start at index 0, which makes lane k hold the bodies with j mod 8 = k. Ten bodies take 2
// blocks, the last 6 entries being padding with gm 0.
glm::vec3 atPortable(const Bodies& b, const glm::vec3& p, int ignore) {
    const int blocks = (b.count + kLanes - 1) / kLanes;
    float sx[kLanes] = {}, sy[kLanes] = {}, sz[kLanes] = {};
    for (int blk = 0; blk < blocks; ++blk) {
        for (int k = 0; k < kLanes; ++k) {
            const int j = blk * kLanes + k;
            const float dx = b.x[static_cast<std::size_t>(j)] - p.x;
            const float dy = b.y[static_cast<std::size_t>(j)] - p.y;
            const float dz = b.z[static_cast<std::size_t>(j)] - p.z;
            const float r2 = dx * dx + dy * dy + dz * dz;
            const float r = std::sqrt(r2);
            float inv3 = 1.0f / (r2 * r);
            // The index test drops the chosen body even when it is not at the point. An ignore of
            // -1 equals no j.
            if (!(r2 > kMinDistanceSq) || j == ignore) inv3 = 0.0f;
            const float f = inv3 * b.gm[static_cast<std::size_t>(j)];
            sx[k] = sx[k] + dx * f;
            sy[k] = sy[k] + dy * f;
            sz[k] = sz[k] + dz * f;
        }
    }
    return {laneTotal(sx), laneTotal(sy), laneTotal(sz)};
}

#if WB_GRAVITY_X86

// ---------------------------------------------------------------------------------------------------
// SSE2: eight logical lanes as two registers of four
// ---------------------------------------------------------------------------------------------------

// The lane total in registers, in the shared order: s = lo + hi, then (s0 + s2) + (s1 + s3).
inline float laneTotalSse(__m128 lo, __m128 hi) {
    const __m128 s = _mm_add_ps(lo, hi);
    // movehl brings s2 and s3 down, so t holds s0 + s2 in lane 0 and s1 + s3 in lane 1; the
    // shuffle below fetches lane 1 for the final add.
    const __m128 t = _mm_add_ps(s, _mm_movehl_ps(s, s));
    return _mm_cvtss_f32(_mm_add_ss(t, _mm_shuffle_ps(t, t, 1)));
}

// One half-block of four pairs: row sums into s*, column shares out of a*[j..j+3].
inline void pairsSse(const float* x, const float* y, const float* z, const float* gm, float* ax, float* ay,
                     float* az, int j, __m128 xi, __m128 yi, __m128 zi, __m128 gmi, __m128 thr, __m128& sx,
                     __m128& sy, __m128& sz) {
    // Unaligned loads are required, as j starts at i + 1 and so takes any alignment.
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(x + j), xi);
    const __m128 dy = _mm_sub_ps(_mm_loadu_ps(y + j), yi);
    const __m128 dz = _mm_sub_ps(_mm_loadu_ps(z + j), zi);
    const __m128 r2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    const __m128 r = _mm_sqrt_ps(r2);
    // The compare gives all-one or all-zero bits per lane, so the AND keeps the quotient or turns
    // it into +0. This does the job of the scalar branch, including wiping the infinity from a
    // zero distance.
    const __m128 inv3 = _mm_and_ps(_mm_div_ps(_mm_set1_ps(1.0f), _mm_mul_ps(r2, r)), _mm_cmpgt_ps(r2, thr));
    const __m128 fRow = _mm_mul_ps(inv3, _mm_loadu_ps(gm + j));
    sx = _mm_add_ps(sx, _mm_mul_ps(dx, fRow));
    sy = _mm_add_ps(sy, _mm_mul_ps(dy, fRow));
    sz = _mm_add_ps(sz, _mm_mul_ps(dz, fRow));
    const __m128 fCol = _mm_mul_ps(inv3, gmi);
    // Reads the column back, subtracts and stores at once, because the next row overlaps most of
    // the same entries and has to see the updated values.
    _mm_storeu_ps(ax + j, _mm_sub_ps(_mm_loadu_ps(ax + j), _mm_mul_ps(dx, fCol)));
    _mm_storeu_ps(ay + j, _mm_sub_ps(_mm_loadu_ps(ay + j), _mm_mul_ps(dy, fCol)));
    _mm_storeu_ps(az + j, _mm_sub_ps(_mm_loadu_ps(az + j), _mm_mul_ps(dz, fCol)));
}

void allSse(const Bodies& b, float* ax, float* ay, float* az) {
    const int n = b.count;
    const float* x = b.x.data();
    const float* y = b.y.data();
    const float* z = b.z.data();
    const float* gm = b.gm.data();
    const __m128 thr = _mm_set1_ps(kMinDistanceSq);
    for (int i = 0; i < n; ++i) {
        const __m128 xi = _mm_set1_ps(x[i]), yi = _mm_set1_ps(y[i]), zi = _mm_set1_ps(z[i]);
        const __m128 gmi = _mm_set1_ps(gm[i]);
        // The l registers hold lanes 0 to 3 and the h registers lanes 4 to 7. They must stay apart
        // until the row total: adding both halves into one register as the blocks go by would
        // change the rounding order and break agreement with the other paths.
        __m128 sxl = _mm_setzero_ps(), syl = _mm_setzero_ps(), szl = _mm_setzero_ps();
        __m128 sxh = _mm_setzero_ps(), syh = _mm_setzero_ps(), szh = _mm_setzero_ps();
        const int blocks = rowBlocks(n, i);
        for (int blk = 0; blk < blocks; ++blk) {
            const int j = i + 1 + blk * kLanes;
            pairsSse(x, y, z, gm, ax, ay, az, j, xi, yi, zi, gmi, thr, sxl, syl, szl);
            pairsSse(x, y, z, gm, ax, ay, az, j + 4, xi, yi, zi, gmi, thr, sxh, syh, szh);
        }
        // Writing body i after the row is sound because the row's stores begin at i + 1 and do not
        // touch this slot.
        ax[i] = ax[i] + laneTotalSse(sxl, sxh);
        ay[i] = ay[i] + laneTotalSse(syl, syh);
        az[i] = az[i] + laneTotalSse(szl, szh);
    }
}

// Adds the pull of bodies j to j + 3 on the point to the given sums. It has the row half of
// pairsSse but no column half, plus a mask for the ignored index.
inline void pointSse(const Bodies& b, int j, __m128 px, __m128 py, __m128 pz, __m128 thr, __m128 ign,
                     __m128& sx, __m128& sy, __m128& sz) {
    const auto k = static_cast<std::size_t>(j);
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(b.x.data() + k), px);
    const __m128 dy = _mm_sub_ps(_mm_loadu_ps(b.y.data() + k), py);
    const __m128 dz = _mm_sub_ps(_mm_loadu_ps(b.z.data() + k), pz);
    const __m128 r2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    const __m128 r = _mm_sqrt_ps(r2);
    // Indices are compared as floats, which hold whole numbers exactly up to 2^24. For j = 8 the
    // lanes are 8, 9, 10, 11, so ignore = 9 matches lane 1. _mm_set_ps takes the highest lane
    // first, hence the descending list.
    const __m128 idx = _mm_add_ps(_mm_set1_ps(static_cast<float>(j)), _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f));
    // andnot inverts its first operand: a lane is kept when it is not the ignored index and lies
    // beyond the minimum distance.
    const __m128 keep = _mm_andnot_ps(_mm_cmpeq_ps(idx, ign), _mm_cmpgt_ps(r2, thr));
    const __m128 inv3 = _mm_and_ps(_mm_div_ps(_mm_set1_ps(1.0f), _mm_mul_ps(r2, r)), keep);
    const __m128 f = _mm_mul_ps(inv3, _mm_loadu_ps(b.gm.data() + k));
    sx = _mm_add_ps(sx, _mm_mul_ps(dx, f));
    sy = _mm_add_ps(sy, _mm_mul_ps(dy, f));
    sz = _mm_add_ps(sz, _mm_mul_ps(dz, f));
}

glm::vec3 atSse(const Bodies& b, const glm::vec3& p, int ignore) {
    const int blocks = (b.count + kLanes - 1) / kLanes;
    const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), pz = _mm_set1_ps(p.z);
    // An ignore of -1 becomes -1.0, which no lane index equals, so nothing is masked out.
    const __m128 thr = _mm_set1_ps(kMinDistanceSq), ign = _mm_set1_ps(static_cast<float>(ignore));
    __m128 sxl = _mm_setzero_ps(), syl = _mm_setzero_ps(), szl = _mm_setzero_ps();
    __m128 sxh = _mm_setzero_ps(), syh = _mm_setzero_ps(), szh = _mm_setzero_ps();
    for (int blk = 0; blk < blocks; ++blk) {
        pointSse(b, blk * kLanes, px, py, pz, thr, ign, sxl, syl, szl);
        pointSse(b, blk * kLanes + 4, px, py, pz, thr, ign, sxh, syh, szh);
    }
    return {laneTotalSse(sxl, sxh), laneTotalSse(syl, syh), laneTotalSse(szl, szh)};
}

// ---------------------------------------------------------------------------------------------------
// AVX: eight lanes in one register (compiled for AVX, run only where the processor has it)
// ---------------------------------------------------------------------------------------------------

__attribute__((target("avx"))) inline float laneTotalAvx(__m256 v) {
    // Adding the upper four lanes to the lower four gives the same s0 to s3 as lo + hi in the SSE2
    // version; the remaining steps are identical to it.
    const __m128 s = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    const __m128 t = _mm_add_ps(s, _mm_movehl_ps(s, s));
    return _mm_cvtss_f32(_mm_add_ss(t, _mm_shuffle_ps(t, t, 1)));
}

// Follows allSse with one register in place of each l/h pair, so register lane k is logical lane
// k. A change to the arithmetic or its order here has to be made in the other two paths as well,
// or their results stop matching.
__attribute__((target("avx"))) void allAvx(const Bodies& b, float* ax, float* ay, float* az) {
    const int n = b.count;
    const float* x = b.x.data();
    const float* y = b.y.data();
    const float* z = b.z.data();
    const float* gm = b.gm.data();
    const __m256 thr = _mm256_set1_ps(kMinDistanceSq);
    const __m256 one = _mm256_set1_ps(1.0f);
    for (int i = 0; i < n; ++i) {
        const __m256 xi = _mm256_set1_ps(x[i]), yi = _mm256_set1_ps(y[i]), zi = _mm256_set1_ps(z[i]);
        const __m256 gmi = _mm256_set1_ps(gm[i]);
        __m256 sx = _mm256_setzero_ps(), sy = _mm256_setzero_ps(), sz = _mm256_setzero_ps();
        const int blocks = rowBlocks(n, i);
        for (int blk = 0; blk < blocks; ++blk) {
            const int j = i + 1 + blk * kLanes;
            const __m256 dx = _mm256_sub_ps(_mm256_loadu_ps(x + j), xi);
            const __m256 dy = _mm256_sub_ps(_mm256_loadu_ps(y + j), yi);
            const __m256 dz = _mm256_sub_ps(_mm256_loadu_ps(z + j), zi);
            const __m256 r2 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)),
                                            _mm256_mul_ps(dz, dz));
            const __m256 r = _mm256_sqrt_ps(r2);
            // _CMP_GT_OQ is false for a NaN, the same answer _mm_cmpgt_ps and the scalar test
            // give.
            const __m256 inv3 =
                _mm256_and_ps(_mm256_div_ps(one, _mm256_mul_ps(r2, r)), _mm256_cmp_ps(r2, thr, _CMP_GT_OQ));
            const __m256 fRow = _mm256_mul_ps(inv3, _mm256_loadu_ps(gm + j));
            sx = _mm256_add_ps(sx, _mm256_mul_ps(dx, fRow));
            sy = _mm256_add_ps(sy, _mm256_mul_ps(dy, fRow));
            sz = _mm256_add_ps(sz, _mm256_mul_ps(dz, fRow));
            const __m256 fCol = _mm256_mul_ps(inv3, gmi);
            _mm256_storeu_ps(ax + j, _mm256_sub_ps(_mm256_loadu_ps(ax + j), _mm256_mul_ps(dx, fCol)));
            _mm256_storeu_ps(ay + j, _mm256_sub_ps(_mm256_loadu_ps(ay + j), _mm256_mul_ps(dy, fCol)));
            _mm256_storeu_ps(az + j, _mm256_sub_ps(_mm256_loadu_ps(az + j), _mm256_mul_ps(dz, fCol)));
        }
        ax[i] = ax[i] + laneTotalAvx(sx);
        ay[i] = ay[i] + laneTotalAvx(sy);
        az[i] = az[i] + laneTotalAvx(sz);
    }
}

__attribute__((target("avx"))) glm::vec3 atAvx(const Bodies& b, const glm::vec3& p, int ignore) {
    const int blocks = (b.count + kLanes - 1) / kLanes;
    const __m256 px = _mm256_set1_ps(p.x), py = _mm256_set1_ps(p.y), pz = _mm256_set1_ps(p.z);
    const __m256 thr = _mm256_set1_ps(kMinDistanceSq), ign = _mm256_set1_ps(static_cast<float>(ignore));
    // Listed from lane 7 down to lane 0, so lane 0 holds 0. Adding the block start gives body
    // indices: the second block, k = 8, yields 8 to 15.
    const __m256 lane = _mm256_set_ps(7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f);
    const __m256 one = _mm256_set1_ps(1.0f);
    __m256 sx = _mm256_setzero_ps(), sy = _mm256_setzero_ps(), sz = _mm256_setzero_ps();
    for (int blk = 0; blk < blocks; ++blk) {
        const auto k = static_cast<std::size_t>(blk * kLanes);
        const __m256 dx = _mm256_sub_ps(_mm256_loadu_ps(b.x.data() + k), px);
        const __m256 dy = _mm256_sub_ps(_mm256_loadu_ps(b.y.data() + k), py);
        const __m256 dz = _mm256_sub_ps(_mm256_loadu_ps(b.z.data() + k), pz);
        const __m256 r2 =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
        const __m256 r = _mm256_sqrt_ps(r2);
        const __m256 idx = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(k)), lane);
        // Same rule as in pointSse: past the minimum distance and not the ignored index.
        const __m256 keep =
            _mm256_andnot_ps(_mm256_cmp_ps(idx, ign, _CMP_EQ_OQ), _mm256_cmp_ps(r2, thr, _CMP_GT_OQ));
        const __m256 inv3 = _mm256_and_ps(_mm256_div_ps(one, _mm256_mul_ps(r2, r)), keep);
        const __m256 f = _mm256_mul_ps(inv3, _mm256_loadu_ps(b.gm.data() + k));
        sx = _mm256_add_ps(sx, _mm256_mul_ps(dx, f));
        sy = _mm256_add_ps(sy, _mm256_mul_ps(dy, f));
        sz = _mm256_add_ps(sz, _mm256_mul_ps(dz, f));
    }
    return {laneTotalAvx(sx), laneTotalAvx(sy), laneTotalAvx(sz)};
}

#endif  // WB_GRAVITY_X86

// ---------------------------------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------------------------------

Path widest() {
#if WB_GRAVITY_X86
    // AVX needs a run-time check because the program may run on a processor without it; SSE2
    // belongs to the x86-64 baseline.
    if (__builtin_cpu_supports("avx")) return Path::Avx;
    return Path::Sse2;
#else
    return Path::Portable;
#endif
}

// Relies on Path being declared from narrow to wide, with Auto first. Asking for Avx where Sse2 is
// the best compares 3 <= 2 and yields Sse2; asking for Portable is always granted. A new path must
// be placed in the enum by width.
Path resolve(Path asked) {
    const Path best = widest();
    if (asked == Path::Auto) return best;
    return static_cast<int>(asked) <= static_cast<int>(best) ? asked : best;
}

// The choice is made on the first call and kept. Returning a reference lets forcePath replace it.
Path& current() {
    static Path p = resolve(Path::Auto);
    return p;
}

}  // namespace

// A negative n counts as 0. assign rewrites the whole array, so shrinking from 12 bodies to 5
// leaves no old gm in entries 5 to 15, where the kernels count on zeros.
void Bodies::resize(int n) {
    count = n < 0 ? 0 : n;
    const std::size_t size = paddedSize(count);
    x.assign(size, 0.0f);
    y.assign(size, 0.0f);
    z.assign(size, 0.0f);
    gm.assign(size, 0.0f);
}

// Zeroes the output before anything else, because the kernels add to it and because the early
// return then still leaves valid zero accelerations for at(i).
void accumulateAll(const Bodies& bodies, Accelerations& out) {
    const std::size_t size = paddedSize(bodies.count);
    out.x.assign(size, 0.0f);
    out.y.assign(size, 0.0f);
    out.z.assign(size, 0.0f);
    // A single body has no partner. The size test covers a count that was set without resize; it
    // looks at x alone, so y, z and gm must have the same length.
    if (bodies.count < 2 || bodies.x.size() < size) return;
    switch (current()) {
#if WB_GRAVITY_X86
        case Path::Avx:
            allAvx(bodies, out.x.data(), out.y.data(), out.z.data());
            return;
        case Path::Sse2:
            allSse(bodies, out.x.data(), out.y.data(), out.z.data());
            return;
#endif
        // Takes Portable, and is the sole case where the x86 paths are not compiled. Auto does not
        // get here, since resolve replaces it before it is stored.
        default:
            allPortable(bodies, out.x.data(), out.y.data(), out.z.data());
            return;
    }
}

glm::vec3 accelerationAt(const Bodies& bodies, const glm::vec3& point, int ignore) {
    // One body is enough here, unlike in accumulateAll, because the point itneed not be a body.
    if (bodies.count < 1 || bodies.x.size() < paddedSize(bodies.count)) return glm::vec3(0.0f);
    switch (current()) {
#if WB_GRAVITY_X86
        case Path::Avx:
            return atAvx(bodies, point, ignore);
        case Path::Sse2:
            return atSse(bodies, point, ignore);
#endif
        default:
            return atPortable(bodies, point, ignore);
    }
}

void forcePath(Path path) {
    // Going through resolve keeps Auto, or a path wider than the processor supports, from being
    // stored and then run.
    current() = resolve(path);
}

const char* pathName() {
    switch (current()) {
        case Path::Avx:
            return "avx";
        case Path::Sse2:
            return "sse2";
        default:
            return "portable";
    }
}

}  // namespace gravity
