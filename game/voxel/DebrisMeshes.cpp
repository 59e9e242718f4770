/*
 * Builds the debris shapes from seeds and turns them into meshes. Each builder draws its sizes
 * from a ShapeRandom and appends faces through addTriangle, which fixes their facing, while a
 * separate set of shared points and indices is filled for the collider. Variant builds all the
 * shapes of a kind on the first request and hands out references to the stored ones; Build makes a
 * fresh shape each time. MakeMesh copies only the drawn side of a shape into a new mesh, so
 * recolouring one piece leaves the others and the stored shape as they were.
 */
#include "game/voxel/DebrisMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

namespace {

// A small generator of our own: the standard distributions differ between standard libraries, and the
// shapes must come out the same everywhere.
class ShapeRandom {
  public:
    explicit ShapeRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // Steps the state by a fixed odd amount, then scrambles a copy of it; the unsigned arithmetic
    // wraps by definition, so no step can overflow.
    float value() {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 24 bits are kept because a float holds every 24-bit integer exactly. The result
        // is at least 0 and stays below 1, the largest being 1 - 2^-24.
        return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }

  private:
    std::uint64_t state_;
};

// Adds one faceted triangle, turned so it faces away from `inside`.
void addTriangle(DebrisShape& s, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside, float glowA,
                 float glowB, float glowC) {
    // The facing test compares the face's cross product with the direction from `inside` to its
    // centroid, so callers may pass corners in either order as long as `inside` lies behind the
    // face.
    const glm::vec3 centroid = (a + b + c) / 3.0f;
    if (glm::dot(glm::cross(b - a, c - a), centroid - inside) < 0.0f) {
        std::swap(b, c);
        // The glow weights must follow their corners, or a turned face would light the wrong ones.
        std::swap(glowB, glowC);
    }
    // Taken before the insert: the three corners are new vertices, shared with no other face,
    // which is what keeps the shading flat.
    const auto base = static_cast<std::uint32_t>(s.vertices.size());
    s.vertices.insert(s.vertices.end(), {a, b, c});
    s.glow.insert(s.glow.end(), {glowA, glowB, glowC});
    s.triangles.insert(s.triangles.end(), {base, base + 1, base + 2});
}

// Splits the quad along the diagonal from q[0] to q[2], so the corners must run around the edge in
// order.
void addQuad(DebrisShape& s, const std::array<glm::vec3, 4>& q, const glm::vec3& inside, float glow) {
    addTriangle(s, q[0], q[1], q[2], inside, glow, glow, glow);
    addTriangle(s, q[0], q[2], q[3], inside, glow, glow, glow);
}

// A box of half extents h around c, with its corners in the hull.
void addBox(DebrisShape& s, const glm::vec3& c, const glm::vec3& h, float glow) {
    // Bit 0 of i picks the x side, bit 1 the y side and bit 2 the z side: corner 5 is (+x, -y,
    // +z). The face table below relies on this numbering.
    auto corner = [&](int i) {
        return c + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    };
    static constexpr int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // The hull indices are written before the eight corners they name are pushed, so the base has
    // to be read first. A second box in the same shape starts at 8.
    const auto base = static_cast<std::uint32_t>(s.hull.size());
    for (const auto& f : faces) {
        addQuad(s, {corner(f[0]), corner(f[1]), corner(f[2]), corner(f[3])}, c, glow);
        for (int k : {0, 1, 2, 0, 2, 3})
            s.hullTriangles.push_back(base + static_cast<std::uint32_t>(f[k]));
    }
    for (int i = 0; i < 8; ++i)
        s.hull.push_back(corner(i));
}

// A lit panel a hair above the face of a box (c, h) that faces along `axis` (0..2) on side `sign`.
void addPanel(DebrisShape& s, const glm::vec3& c, const glm::vec3& h, int axis, float sign, float fraction) {
    // The two axes that span the face: for axis 1 (y) they are 2 (z) and 0 (x).
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    glm::vec3 centre = c;
    // The gap keeps the panel from fighting the face for depth: on a plate of half height 0.09 it
    // lies at 0.102. The panel goes into the drawn triangles only and adds nothing to the hull.
    centre[axis] += sign * (h[axis] + 0.012f);
    std::array<glm::vec3, 4> q;
    const float du[4] = {-1, 1, 1, -1};
    const float dv[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        q[static_cast<std::size_t>(i)] = centre;
        q[static_cast<std::size_t>(i)][u] += du[i] * h[u] * fraction;
        q[static_cast<std::size_t>(i)][v] += dv[i] * h[v] * fraction;
    }
    addQuad(s, q, c, 1.0f);
}

DebrisShape buildRock(std::uint64_t seed) {
    ShapeRandom rnd(seed);
    // An icosahedron, split once, pushed in and out per vertex: 42 corners, 80 faces.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> p = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (auto& v : p)
        v = glm::normalize(v);
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Midpoints by edge, the lower corner index first. Two faces meet at each edge and name it in
    // opposite directions; the ordered key gives both the same corner, so the 30 edges add 30
    // corners to the first 12 and the surface stays closed once the corners are moved.
    std::map<std::pair<int, int>, int> mids;
    auto mid = [&](int a, int b) {
        const auto key = std::minmax(a, b);
        auto it = mids.find(key);
        if (it != mids.end()) return it->second;
        p.push_back(glm::normalize(p[static_cast<std::size_t>(a)] + p[static_cast<std::size_t>(b)]));
        const int index = static_cast<int>(p.size()) - 1;
        mids.emplace(key, index);
        return index;
    };
    std::vector<std::array<int, 3>> split;
    for (const auto& f : faces) {
        // The midpoints cut a face into three corner triangles and a middle one, so 20 faces
        // become 80.
        const int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
        split.push_back({f[0], ab, ca});
        split.push_back({f[1], bc, ab});
        split.push_back({f[2], ca, bc});
        split.push_back({ab, bc, ca});
    }
    // A few broad bulges and dents, then a little grain per corner, so the chunk reads as broken rock.
    std::array<glm::vec3, 4> lobes;
    std::array<float, 4> lobeStrength;
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        // The small offset gives normalize a direction to work with even if all three draws are
        // zero.
        lobes[i] = glm::normalize(glm::vec3(rnd.range(-1, 1), rnd.range(-1, 1), rnd.range(-1, 1)) + 1e-3f);
        lobeStrength[i] = rnd.range(-0.28f, 0.22f);
    }
    const glm::vec3 stretch(rnd.range(0.75f, 1.2f), rnd.range(0.55f, 0.9f), rnd.range(0.75f, 1.15f));
    std::vector<float> radius(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        // A lobe moves only the corners on its own side, most where the corner points straight
        // along it; the max drops the far side.
        float r = 1.0f;
        for (std::size_t l = 0; l < lobes.size(); ++l)
            r += lobeStrength[l] * std::max(0.0f, glm::dot(p[i], lobes[l]));
        r += rnd.range(-0.09f, 0.09f);
        // Kept before the stretch is applied, so the glow follows the dents and not the overall
        // flattening.
        radius[i] = r;
        p[i] = p[i] * r * stretch * 0.5f;
    }
    DebrisShape s;
    // Cracks glow: the corners pushed in furthest glow most, the bulges least.
    auto glowAt = [&](int i) {
        // A radius of 1.08 or more gets the floor of 0.12, 0.9 gives about 0.51, and 0.73 or less
        // gives the full 1.
        return std::clamp((1.08f - radius[static_cast<std::size_t>(i)]) / 0.35f, 0.12f, 1.0f);
    };
    for (const auto& f : split)
        addTriangle(s, p[static_cast<std::size_t>(f[0])], p[static_cast<std::size_t>(f[1])],
                    p[static_cast<std::size_t>(f[2])], glm::vec3(0.0f), glowAt(f[0]), glowAt(f[1]),
                    glowAt(f[2]));
    // The collider takes the 42 shared corners, while the drawn mesh holds 240 vertices, three for
    // each of the 80 faces. Both come from the same `split` list, whose indices refer to `p`.
    s.hull = p;
    for (const auto& f : split)
        for (int k : f)
            s.hullTriangles.push_back(static_cast<std::uint32_t>(k));
    return s;
}

DebrisShape buildMachine(std::uint64_t seed) {
    ShapeRandom rnd(seed);
    DebrisShape s;
    auto jitter = [&](float v) { return v * rnd.range(0.85f, 1.15f); };
    // The seed picks the form as well as the sizes: the cached seeds 1 to 4 give cases 1, 2, 3 and
    // 0, so each form appears once among the variants.
    switch (static_cast<int>(seed % 4)) {
        case 0: {  // a hull plate with a lit panel on top
            const glm::vec3 h(jitter(0.6f), jitter(0.09f), jitter(0.4f));
            addBox(s, glm::vec3(0.0f), h, 0.0f);
            addPanel(s, glm::vec3(0.0f), h, 1, 1.0f, 0.55f);
            break;
        }
        case 1: {  // a strut with a mounting bracket at one end
            const glm::vec3 h(jitter(0.12f), jitter(0.12f), jitter(0.65f));
            addBox(s, glm::vec3(0.0f), h, 0.0f);
            const glm::vec3 bh(jitter(0.24f), jitter(0.06f), jitter(0.2f));
            // Rests the bracket on the strut's top face with their ends level. Before jitter the
            // centre is at y = 0.12 + 0.06 = 0.18 and z = 0.65 - 0.2 = 0.45, so both end at z =
            // 0.65.
            const glm::vec3 bc(0.0f, h.y + bh.y, h.z - bh.z);
            addBox(s, bc, bh, 0.0f);
            addPanel(s, bc, bh, 1, 1.0f, 0.5f);
            break;
        }
        case 2: {  // a machine block with a panel on one side
            const glm::vec3 h(jitter(0.32f), jitter(0.26f), jitter(0.3f));
            addBox(s, glm::vec3(0.0f), h, 0.0f);
            addPanel(s, glm::vec3(0.0f), h, 0, 1.0f, 0.6f);
            addPanel(s, glm::vec3(0.0f), h, 2, -1.0f, 0.35f);
            break;
        }
        default: {  // an angle bracket: two plates at right angles
            const glm::vec3 a(jitter(0.45f), jitter(0.06f), jitter(0.3f));
            // The depth is copied from the first plate rather than drawn again, so the sides of
            // the two plates line up.
            const glm::vec3 b(jitter(0.06f), jitter(0.35f), a.z);
            addBox(s, glm::vec3(0.0f), a, 0.0f);
            // Stands the second plate on the first, flush with its +x end; the panel then goes on
            // the -x side, facing into the angle.
            const glm::vec3 bc(a.x - b.x, a.y + b.y, 0.0f);
            addBox(s, bc, b, 0.0f);
            addPanel(s, bc, b, 0, -1.0f, 0.5f);
            break;
        }
    }
    return s;
}

DebrisShape buildGhost(std::uint64_t seed) {
    ShapeRandom rnd(seed);
    DebrisShape s;
    // A thin crystal shard: a ring of 5 to 7 corners between two offset tips.
    const int sides = 5 + static_cast<int>(seed % 3);
    std::vector<glm::vec3> ring;
    for (int i = 0; i < sides; ++i) {
        // The jitter is at most a fifth of a step either way, so neighbours stay at least 0.6 of a
        // step apart and the ring never crosses itself. With 5 sides that is 43 degrees of a 72
        // degree step.
        const float a =
            6.2831853f * (static_cast<float>(i) + rnd.range(-0.2f, 0.2f)) / static_cast<float>(sides);
        const float r = rnd.range(0.14f, 0.26f);
        ring.emplace_back(std::cos(a) * r, rnd.range(-0.08f, 0.08f), std::sin(a) * r);
    }
    const glm::vec3 top(rnd.range(-0.1f, 0.1f), rnd.range(0.45f, 0.7f), rnd.range(-0.1f, 0.1f));
    const glm::vec3 bottom(rnd.range(-0.1f, 0.1f), -rnd.range(0.25f, 0.45f), rnd.range(-0.1f, 0.1f));
    // A reference point on the axis between the tips for turning the faces outwards: tips at 0.6
    // and -0.3 put it at 0.075.
    const glm::vec3 inside(0.0f, (top.y + bottom.y) * 0.25f, 0.0f);
    for (int i = 0; i < sides; ++i) {
        const glm::vec3& a = ring[static_cast<std::size_t>(i)];
        const glm::vec3& b = ring[static_cast<std::size_t>((i + 1) % sides)];
        // The tips glow brightest, like light caught in the edges of glass.
        addTriangle(s, a, b, top, inside, 0.35f, 0.35f, 1.0f);
        addTriangle(s, a, b, bottom, inside, 0.35f, 0.35f, 0.8f);
    }
    s.hull = ring;
    s.hull.push_back(top);
    s.hull.push_back(bottom);
    // The ring fills hull indices 0 to sides - 1, so the top is at `sides` and the bottom one
    // after it; this must match the order of the pushes above.
    const auto tip = static_cast<std::uint32_t>(sides), base = tip + 1;
    for (int i = 0; i < sides; ++i) {
        const auto a = static_cast<std::uint32_t>(i), b = static_cast<std::uint32_t>((i + 1) % sides);
        s.hullTriangles.insert(s.hullTriangles.end(), {a, b, tip, a, b, base});
    }
    return s;
}

}  // namespace

const DebrisShape& DebrisMeshes::Variant(DebrisKind kind, int index) {
    static std::array<std::vector<DebrisShape>, 3> cache;
    // The enum's value is the index here, so a new kind needs a larger array.
    auto& list = cache[static_cast<std::size_t>(kind)];
    // The list is filled completely before a reference into it is returned and does not grow
    // again, so pointers such as DebrisLook's _shape stay valid.
    if (list.empty())
        for (int i = 0; i < kVariants; ++i)
            list.push_back(Build(kind, static_cast<std::uint64_t>(i + 1)));
    // C++ remainders keep the sign of the dividend, hence the second step: -1 gives -1, then 3,
    // and 5 gives 1.
    const int wrapped = ((index % kVariants) + kVariants) % kVariants;
    return list[static_cast<std::size_t>(wrapped)];
}

DebrisShape DebrisMeshes::Build(DebrisKind kind, std::uint64_t seed) {
    switch (kind) {
        case DebrisKind::Machine:
            return buildMachine(seed);
        case DebrisKind::Ghost:
            return buildGhost(seed);
        case DebrisKind::Rock:
        default:
            return buildRock(seed);
    }
}

std::shared_ptr<wb::Mesh> DebrisMeshes::MakeMesh(const DebrisShape& shape) {
    auto mesh = std::make_shared<wb::Mesh>();
    mesh->setVertices(shape.vertices);
    mesh->setTriangles(shape.triangles);
    // Needs the vertices and triangles in place first. As no two faces share a vertex, each normal
    // comes from a single face.
    mesh->recalculateNormals();
    mesh->setColors(std::vector<glm::vec4>(shape.vertices.size(), glm::vec4(1.0f)));
    return mesh;
}
