/*
 * Builds the creatures' geometry in code. Most model functions fill a SmoothBuilder with tubes,
 * cones, balls or fans that index one vertex list, and build() then moves that list into a mesh
 * and computes its normals; planetPiece displaces an icosphere instead. Finished meshes sit in
 * function-local statics, so the first call builds and later calls return the same mesh, and
 * changing it in place would change it for every holder. The arm's weights follow its vertex order
 * and armBoneStations, so those must stay in agreement.
 */
#include "game/weapons/CreatureMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"

namespace {

constexpr float kPi = 3.14159265f;

// Skin colours: chitin, belly, the worm's glow; the arms' skin, suckers and markings.
const glm::vec4 kChitin(0.32f, 0.1f, 0.2f, 1.0f);
const glm::vec4 kChitinEdge(0.55f, 0.22f, 0.3f, 1.0f);
const glm::vec4 kBelly(0.5f, 0.36f, 0.3f, 1.0f);
const glm::vec4 kWormGlow(0.3f, 0.9f, 0.55f, 0.35f);
const glm::vec4 kMaw(1.0f, 0.45f, 0.1f, 0.0f);
const glm::vec4 kEye(1.0f, 0.9f, 0.25f, 0.0f);
const glm::vec4 kFang(0.92f, 0.88f, 0.78f, 1.0f);
const glm::vec4 kArmSkin(0.26f, 0.14f, 0.42f, 1.0f);
const glm::vec4 kArmBelly(0.85f, 0.55f, 0.62f, 1.0f);
const glm::vec4 kArmGlow(0.45f, 0.3f, 1.0f, 0.35f);

// Smooth triangles with shared vertices; normals come from the faces around each vertex.
struct SmoothBuilder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec4> colours;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    // Returns the new vertex's index. The three lists grow together, so entry i of each describes
    // vertex i.
    std::uint32_t vertex(const glm::vec3& p, const glm::vec4& c, const glm::vec2& uv = glm::vec2(0.0f)) {
        positions.push_back(p);
        colours.push_back(c);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    // Corner order decides which way the face normal points; callers list corners
    // counter-clockwise as seen from outside.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }

    // A tube along a path: rings[i] is (centre, radius, frame x, frame y), sides vertices per ring,
    // colour(ring fraction, angle); ends are closed with a point at each end when capped.
    struct Ring {
        glm::vec3 centre;
        float radius;
        // Unit axes across the path. x cross y must point along the path, or the tube's faces turn
        // inside out.
        glm::vec3 x, y;
    };
    // Lays down sides vertices per ring, then joins neighbouring rings with two triangles per
    // side. bump is a fraction added to the radius: 0.05 on a radius of 0.6 gives 0.63. The ends
    // stay open, so a caller covers them where a hole would show. A single ring gives vertices but
    // no faces.
    void tube(const std::vector<Ring>& rings, int sides,
              const std::function<glm::vec4(float along, float angle)>& colour,
              const std::function<float(float along, float angle)>& bump = nullptr) {
        // Offset of this tube's vertices, since the builder may already hold other shapes.
        const std::uint32_t first = static_cast<std::uint32_t>(positions.size());
        const int n = static_cast<int>(rings.size());
        for (int i = 0; i < n; ++i) {
            const float along = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
            for (int s = 0; s < sides; ++s) {
                const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
                const float r = rings[i].radius * (bump ? 1.0f + bump(along, a) : 1.0f);
                const glm::vec3 p =
                    rings[i].centre + (rings[i].x * std::cos(a) + rings[i].y * std::sin(a)) * r;
                vertex(p, colour(along, a));
            }
        }
        for (int i = 0; i + 1 < n; ++i)
            for (int s = 0; s < sides; ++s) {
                const std::uint32_t a = first + static_cast<std::uint32_t>(i * sides + s);
                // The modulo joins the last side to the first without duplicate vertices, so the
                // shading shows no seam.
                const std::uint32_t b = first + static_cast<std::uint32_t>(i * sides + (s + 1) % sides);
                const std::uint32_t c = a + static_cast<std::uint32_t>(sides);
                const std::uint32_t d = b + static_cast<std::uint32_t>(sides);
                tri(a, b, c);
                tri(b, d, c);
            }
    }

    // A small cone from base centre along dir.
    void cone(const glm::vec3& base, const glm::vec3& dir, float radius, float length, const glm::vec4& c,
              int sides = 6) {
        const glm::vec3 d = glm::normalize(dir);
        // A helper axis nearly parallel to d would give a cross product close to zero, so steep
        // cones use X instead of Y.
        const glm::vec3 helper = std::abs(d.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 x = glm::normalize(glm::cross(helper, d)), y = glm::cross(d, x);
        // One tip vertex is shared by every side, so its normal averages them. The base gets no
        // faces.
        const std::uint32_t tip = vertex(base + d * length, c);
        const std::uint32_t first = static_cast<std::uint32_t>(positions.size());
        for (int s = 0; s < sides; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            vertex(base + (x * std::cos(a) + y * std::sin(a)) * radius, c);
        }
        for (int s = 0; s < sides; ++s)
            tri(first + static_cast<std::uint32_t>(s), first + static_cast<std::uint32_t>((s + 1) % sides),
                tip);
    }

    // A ball (eyes, the maw's glow).
    void ball(const glm::vec3& centre, float radius, const glm::vec4& c, int subdivisions = 1) {
        // The icosphere is centred on its own origin, so adding the centre places it, and its
        // indices are shifted by first.
        std::shared_ptr<wb::Mesh> s = wb::MeshShapes::icosphere(radius, subdivisions);
        const std::uint32_t first = static_cast<std::uint32_t>(positions.size());
        for (const glm::vec3& p : s->vertices())
            vertex(centre + p, c);
        for (std::uint32_t i : s->allTriangles())
            indices.push_back(first + i);
    }

    // Moves the lists out, so a builder can be built only once. Normals come last because they
    // need both positions and triangles. Without withUvs the stored coordinates are dropped.
    std::shared_ptr<wb::Mesh> build(bool withUvs = false) {
        auto mesh = std::make_shared<wb::Mesh>();
        // 16-bit indices cannot number more vertices than this, so the format is switched before
        // the triangles are set.
        if (positions.size() > 65535) mesh->setIndexFormat(wb::IndexFormat::UInt32);
        mesh->setVertices(std::move(positions));
        mesh->setColors(std::move(colours));
        if (withUvs) mesh->setUVs(std::move(uvs));
        mesh->setTriangles(std::move(indices));
        mesh->recalculateNormals();
        return mesh;
    }
};

// Rings along +Z from z0 to z1 with a radius profile.
std::vector<SmoothBuilder::Ring> straightRings(float z0, float z1, int count,
                                               const std::function<float(float along)>& radius) {
    // count must be at least 2, because the step divides by count - 1. The frame's X cross Y is
    // +Z, so z1 must be greater than z0 for the faces to point outward.
    std::vector<SmoothBuilder::Ring> rings;
    for (int i = 0; i < count; ++i) {
        const float along = static_cast<float>(i) / static_cast<float>(count - 1);
        rings.push_back({glm::vec3(0.0f, 0.0f, z0 + (z1 - z0) * along), radius(along), glm::vec3(1, 0, 0),
                         glm::vec3(0, 1, 0)});
    }
    return rings;
}

// Chitin on the back (+Y), the pale belly underneath, with a soft edge between them.
glm::vec4 wormSkin(float angle, float plate) {
    const float up = std::sin(angle);  // +1 on the back, -1 on the belly
    // Full chitin down to sin(angle) = -0.15 and full belly below -0.65; halfway, at -0.4, back is
    // 0.5.
    const float back = std::clamp(up * 2.0f + 1.3f, 0.0f, 1.0f);
    const glm::vec4 shell = kChitin + (kChitinEdge - kChitin) * plate;
    return kBelly + (shell - kBelly) * back;
}

}  // namespace

namespace CreatureMeshes {

std::shared_ptr<wb::Mesh> wormSegment() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        SmoothBuilder b;
        // A barrel with three overlapping armour plates; the plate edges catch the light.
        auto radius = [](float along) {
            // The barrel widens from 78% at the ends to full width in the middle. The plate value
            // climbs from 0 to 1 three times and drops back, which forms the steps. At both ends
            // the radius is 0.65 * 0.78 * 0.93, about 0.47.
            const float barrel = 0.78f + 0.22f * std::sin(along * kPi);
            const float plate = std::fmod(along * 3.0f, 1.0f);
            return 0.65f * barrel * (0.93f + 0.07f * plate);
        };
        // Nineteen rings make 18 steps, six to a plate, so each plate starts on a ring. The bump's
        // four ridges likewise fall on one vertex in four of the 16 sides; other counts would
        // soften both.
        b.tube(
            straightRings(-0.75f, 0.75f, 19, radius), 16,
            [](float along, float angle) {
                const float plate = std::fmod(along * 3.0f, 1.0f);
                glm::vec4 c = wormSkin(angle, plate);
                // A glowing spot on each flank at the middle of the segment.
                const float side = std::abs(std::cos(angle));
                // With 16 sides only the vertices right on the flanks pass 0.97 (their neighbours
                // have 0.92), and three rings lie within 0.07 of the middle.
                if (side > 0.97f && std::abs(along - 0.5f) < 0.07f) c = kWormGlow;
                return c;
            },
            [](float, float angle) { return 0.05f * std::max(0.0f, std::sin(angle * 4.0f)); });
        // Closing caps: the segments overlap, but the ends must not show holes.
        b.cone({0, 0, -0.75f}, {0, 0, -1}, 0.5f, 0.2f, kChitin, 12);
        // Radius 0.5 covers the tube's end, which reaches about 0.495 where a ridge adds its 5%.
        b.cone({0, 0, 0.75f}, {0, 0, 1}, 0.5f, 0.2f, kChitin, 12);
        // Spikes along the back and two short ones at the flanks.
        b.cone({0.0f, 0.58f, -0.1f}, {0.0f, 1.0f, -0.6f}, 0.14f, 0.55f, kFang);
        // cone() normalises the direction, so a spike's length comes from the length argument
        // alone.
        b.cone({0.45f, 0.38f, 0.0f}, {0.7f, 0.6f, -0.5f}, 0.09f, 0.3f, kFang);
        b.cone({-0.45f, 0.38f, 0.0f}, {-0.7f, 0.6f, -0.5f}, 0.09f, 0.3f, kFang);
        return b.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> wormHead() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        SmoothBuilder b;
        // A carapace that swells behind the eyes and opens into a wide mouth at the front.
        auto radius = [](float along) {
            // The swell peaks near along = 0.4, where the radius is 0.95. From along = 0.8 the
            // min() holds the angle, so the snout keeps a radius of about 0.56 up to the mouth.
            const float swell = std::sin(std::min(along * 1.25f, 1.0f) * kPi * 0.85f + 0.25f);
            return 0.45f + 0.5f * swell;
        };
        b.tube(
            straightRings(-0.9f, 1.1f, 20, radius), 18,
            [](float along, float angle) { return wormSkin(angle, along > 0.55f ? 0.8f : 0.3f); },
            [](float along, float angle) {
                // A crest ridge along the top of the skull.
                const float crest = std::max(0.0f, std::sin(angle) - 0.93f) * 3.0f;
                // With 18 sides there are vertices at 80 and 100 degrees but none at 90, so the
                // ridge is two vertices wide and at most about 16% of the radius high. The sine
                // flattens it at both ends of the head.
                return crest * std::sin(along * kPi);
            });
        b.cone({0, 0, -0.9f}, {0, 0, -1}, 0.42f, 0.25f, kChitin, 12);
        // The maw: a ring of fangs around a glowing throat.
        b.ball({0.0f, 0.0f, 0.95f}, 0.55f, kMaw, 2);
        for (int k = 0; k < 8; ++k) {
            const float a = 2.0f * kPi * static_cast<float>(k) / 8.0f;
            // The fangs stand on a circle of radius 0.62, just outside the throat ball's 0.55, and
            // lean inward and forward.
            const glm::vec3 at(std::cos(a) * 0.62f, std::sin(a) * 0.62f, 1.05f);
            b.cone(at, glm::vec3(-std::cos(a) * 0.5f, -std::sin(a) * 0.5f, 1.0f), 0.07f, 0.35f, kFang);
        }
        // Eyes on either side, behind the mandibles' hinges, and horns on the crown.
        b.ball({0.62f, 0.38f, 0.35f}, 0.14f, kEye);
        b.ball({-0.62f, 0.38f, 0.35f}, 0.14f, kEye);
        b.ball({0.5f, 0.5f, 0.05f}, 0.09f, kEye);
        b.ball({-0.5f, 0.5f, 0.05f}, 0.09f, kEye);
        b.cone({0.25f, 0.85f, -0.2f}, {0.35f, 0.8f, -0.8f}, 0.12f, 0.8f, kFang);
        b.cone({-0.25f, 0.85f, -0.2f}, {-0.35f, 0.8f, -0.8f}, 0.12f, 0.8f, kFang);
        return b.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> wormJaw(bool right) {
    // side is +1 for the left jaw and -1 for the right. The left one ends at x = -0.55 and the
    // right one at +0.55, so with hinges 0.55 to either side of the head the tips meet in the
    // middle. Mirroring the path and rebuilding the frame, rather than flipping a finished mesh,
    // keeps the faces pointing outward.
    auto make = [](float side) {
        SmoothBuilder b;
        // A horn from the hinge, bowed outward, then hooking forward and in to a point.
        std::vector<SmoothBuilder::Ring> rings;
        const int count = 12;
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(count - 1);
            // For the left jaw x is 0.25 - 0.1375, about 0.11 outward, at t = 0.5, and -0.55 at t
            // = 1.
            const glm::vec3 c(side * (0.25f * std::sin(t * kPi) - 0.55f * t * t), -0.05f * t, 1.25f * t);
            // The derivative of c, so the two must change together. Its z part stays at 1.25,
            // which keeps it from lining up with the Y axis, where the cross product below would
            // vanish.
            const glm::vec3 tangent =
                glm::normalize(glm::vec3(side * (0.25f * kPi * std::cos(t * kPi) - 1.1f * t), -0.05f, 1.25f));
            const glm::vec3 x = glm::normalize(glm::cross(glm::vec3(0, 1, 0), tangent));
            const glm::vec3 y = glm::cross(tangent, x);
            rings.push_back({c, 0.16f * (1.0f - 0.92f * t), x, y});
        }
        b.tube(rings, 8, [](float along, float) {
            return along < 0.3f ? kChitinEdge : kFang + (kChitinEdge - kFang) * (0.3f * (1.0f - along));
        });
        // Serrations on the inner edge.
        for (int k = 1; k < 4; ++k) {
            const float t = 0.25f * static_cast<float>(k);
            // Repeats the horn's centre line. The teeth start there, so only the part beyond the
            // horn's own radius shows.
            const glm::vec3 c(side * (0.25f * std::sin(t * kPi) - 0.55f * t * t), -0.05f * t, 1.25f * t);
            b.cone(c, glm::vec3(-side, 0.0f, 0.3f), 0.05f, 0.16f, kFang, 5);
        }
        return b.build();
    };
    // The first call builds both jaws, whichever one is asked for.
    static const std::shared_ptr<wb::Mesh> left = make(1.0f);
    static const std::shared_ptr<wb::Mesh> rightJaw = make(-1.0f);
    return right ? rightJaw : left;
}

std::vector<float> armBoneStations() {
    // Must ascend, because the weights divide by the gap between neighbours. The stretch from 8 to
    // the tip has no further bone and follows the last one.
    return {0.0f, 2.0f, 4.0f, 6.0f, 8.0f};
}

std::shared_ptr<wb::Mesh> tentacleArm() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        SmoothBuilder b;
        const int count = 41;
        // Starts 0.2 behind the root and sets rings about 0.26 apart. The radius falls from 0.91
        // to 0.06.
        auto rings = straightRings(-0.2f, kArmLength, count,
                                   [](float along) { return 0.06f + 0.85f * std::pow(1.0f - along, 1.1f); });
        b.tube(
            rings, 14,
            [](float along, float angle) {
                const float down = -std::sin(angle);  // the underside is -Y
                // Two rows of suckers underneath, lit markings running along each flank.
                const float row = std::abs(std::cos(angle));
                // One beat spans 2 pi / 60 of the arm, about 4.2 rings, so many fewer rings would
                // lose the suckers.
                const float beat = 0.5f + 0.5f * std::cos(along * 60.0f);
                // The first match wins: sucker, then underside, then marking, then plain skin.
                if (down > 0.55f && beat > 0.55f && row > 0.2f) return kArmBelly;
                if (down > 0.3f) return kArmSkin + (kArmBelly - kArmSkin) * 0.45f;
                // With 14 sides only the vertex on each flank passes the first test; fmod then
                // lights the first half of each of 14 stretches.
                if (std::abs(down) < 0.12f && std::fmod(along * 14.0f, 1.0f) < 0.5f) return kArmGlow;
                return kArmSkin + glm::vec4(0.05f, 0.08f, 0.04f, 0.0f) * (1.0f - along);
            },
            [](float along, float angle) {
                // Sucker bumps underneath.
                const float down = -std::sin(angle);
                // Uses the same cosine as the sucker colour, so raised and pale patches coincide.
                // Keep the two in step.
                return down > 0.6f ? 0.08f * std::max(0.0f, std::cos(along * 60.0f)) : 0.0f;
            });
        b.cone({0, 0, kArmLength}, {0, 0, 1}, 0.05f, 0.15f, kArmSkin, 6);
        return b.build();
    }();
    return mesh;
}

// Gives one entry per vertex in the mesh's own order, the cap included. At z = 5 the loop stops at
// k = 2 (station 4) and t is 0.5, so bones 2 and 3 share the vertex equally.
std::vector<wb::BoneWeight> tentacleArmWeights() {
    const std::shared_ptr<wb::Mesh> mesh = tentacleArm();
    const std::vector<float> stations = armBoneStations();
    const int bones = static_cast<int>(stations.size());
    std::vector<wb::BoneWeight> weights;
    weights.reserve(mesh->vertices().size());
    for (const glm::vec3& p : mesh->vertices()) {
        wb::BoneWeight w;
        const float z = p.z;
        int k = 0;
        while (k + 1 < bones && z > stations[static_cast<std::size_t>(k + 1)])
            ++k;
        // Past the last station there is no next bone to blend with.
        if (k + 1 >= bones) {
            w.boneIndex[0] = bones - 1;
            w.weight[0] = 1.0f;
        } else {
            const float z0 = stations[static_cast<std::size_t>(k)];
            const float z1 = stations[static_cast<std::size_t>(k + 1)];
            // The clamp hands the ring behind the root, at z = -0.2, wholly to bone 0; without it
            // the weights would be 1.1 and -0.1.
            const float t = std::clamp((z - z0) / (z1 - z0), 0.0f, 1.0f);
            w.boneIndex[0] = k;
            w.weight[0] = 1.0f - t;
            w.boneIndex[1] = k + 1;
            w.weight[1] = t;
        }
        weights.push_back(w);
    }
    return weights;
}

std::shared_ptr<wb::Mesh> portalDisc() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        SmoothBuilder b;
        const int sides = 48;
        // The rim vertices follow the centre directly, so the fan finds them at centre + 1 + s.
        const std::uint32_t centre = b.vertex({0, 0, 0}, glm::vec4(1.0f), {0.5f, 0.5f});
        for (int s = 0; s < sides; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            b.vertex({std::cos(a), std::sin(a), 0.0f}, glm::vec4(1.0f),
                     {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int s = 0; s < sides; ++s)
            b.tri(centre, centre + 1 + static_cast<std::uint32_t>(s),
                  centre + 1 + static_cast<std::uint32_t>((s + 1) % sides));
        // The UVs must be asked for, or build() drops them.
        return b.build(true);
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> portalRift() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        SmoothBuilder b;
        const int sides = 40;
        const glm::vec4 dark(0.05f, 0.0f, 0.09f, 0.0f);
        // Each face gets its own vertices and winding. Shared vertices would add up opposite
        // normals, which cancel out.
        for (float face : {1.0f, -1.0f}) {
            const std::uint32_t centre = b.vertex({0, 0, 0.01f * face}, dark);
            for (int s = 0; s < sides; ++s) {
                const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
                b.vertex({std::cos(a), std::sin(a), 0.01f * face}, dark);
            }
            for (int s = 0; s < sides; ++s) {
                const std::uint32_t p = centre + 1 + static_cast<std::uint32_t>(s);
                const std::uint32_t q = centre + 1 + static_cast<std::uint32_t>((s + 1) % sides);
                if (face > 0.0f)
                    b.tri(centre, p, q);
                else
                    b.tri(centre, q, p);
            }
        }
        return b.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> planetPiece() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        std::shared_ptr<wb::Mesh> base = wb::MeshShapes::icosphere(1.0f, 2);
        // A copy, so the icosphere keeps its own vertices. Points move but are neither added nor
        // reordered, so its triangle list still fits.
        std::vector<glm::vec3> positions = base->vertices();
        std::vector<glm::vec4> colours;
        colours.reserve(positions.size());
        for (glm::vec3& p : positions) {
            const glm::vec3 d = glm::normalize(p);
            // The noise depends on direction alone, so vertices in the same direction move alike
            // and the surface does not tear.
            const float lump = wb::perlinNoise(d.x * 2.3f + 4.1f, d.y * 2.3f + 9.7f) +
                               0.5f * wb::perlinNoise(d.z * 4.7f + 1.3f, d.x * 4.7f + 6.1f) - 0.75f;
            p = d * (1.0f + 0.35f * lump);
            // Grey-brown strata above, hot torn rock glowing underneath (the side it was ripped from).
            const float strata = 0.5f + 0.5f * std::sin(p.y * 9.0f);
            glm::vec4 c(0.42f + 0.12f * strata, 0.36f + 0.08f * strata, 0.3f + 0.04f * strata, 1.0f);
            // The glow is strongest straight along +Z: alpha is 0.1 at d.z = 1 and about 0.6 at
            // the edge of the hot patch.
            if (d.z > 0.45f) c = glm::vec4(1.0f, 0.42f, 0.1f, 0.1f + 0.9f * (1.0f - d.z));
            colours.push_back(c);
        }
        auto rock = std::make_shared<wb::Mesh>();
        rock->setVertices(std::move(positions));
        rock->setColors(std::move(colours));
        rock->setTriangles(base->allTriangles());
        rock->recalculateNormals();
        return rock;
    }();
    return mesh;
}

}  // namespace CreatureMeshes
