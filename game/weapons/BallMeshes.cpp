/*
 * Builds the ball, present and egg meshes in code. Each function fills a function-local static on
 * its first call and returns the same shared pointer afterwards, so a change made through one
 * pointer shows on every user of that mesh. The present is gathered from several shapes by
 * Builder, while the egg is one sphere reshaped vertex by vertex.
 */
#include "game/weapons/BallMeshes.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"

namespace {

// Vertices, normals, colours and triangles gathered from several shapes into one mesh.
struct Builder {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec4> colours;
    std::vector<std::uint32_t> indices;

    void add(const wb::Mesh& part, const glm::vec3& scale, const glm::quat& turn, const glm::vec3& at,
             const glm::vec4& colour) {
        // A part's indices count from 0, so they are shifted by the vertices already stored: a
        // part added after 24 vertices starts at 24.
        const auto base = static_cast<std::uint32_t>(positions.size());
        const std::vector<glm::vec3>& v = part.vertices();
        const std::vector<glm::vec3>& n = part.normals();
        for (std::size_t i = 0; i < v.size(); ++i) {
            positions.push_back(at + turn * (v[i] * scale));
            const glm::vec3 normal = i < n.size() ? n[i] : v[i];
            // Dividing by the scale keeps normals at right angles to a stretched surface: (1, 1,
            // 0) under scale (2, 1, 1) ends up along (0.5, 1, 0). No scale component may be zero.
            normals.push_back(glm::normalize(turn * (normal / scale)));
            colours.push_back(colour);
        }
        for (std::uint32_t index : part.allTriangles())
            indices.push_back(base + index);
    }

    std::shared_ptr<wb::Mesh> build() {
        auto out = std::make_shared<wb::Mesh>();
        // Moves the gathered arrays out, so a Builder is good for one build.
        out->setVertices(std::move(positions));
        out->setNormals(std::move(normals));
        out->setColors(std::move(colours));
        out->setTriangles(indices, 0);
        return out;
    }
};

}  // namespace

namespace BallMeshes {

std::shared_ptr<wb::Mesh> ball() {
    static std::shared_ptr<wb::Mesh> mesh = wb::MeshShapes::uvSphere(0.5f, 32, 16);
    return mesh;
}

std::shared_ptr<wb::Mesh> present() {
    static std::shared_ptr<wb::Mesh> mesh = [] {
        Builder b;
        const glm::vec4 paper(1.0f, 0.0f, 1.0f, 1.0f);
        const glm::vec4 bow(1.0f, 1.0f, 1.0f, 1.0f);
        b.add(*wb::MeshShapes::cube(1.0f), glm::vec3(1.0f), glm::quat(1, 0, 0, 0), glm::vec3(0.0f), paper);
        // Two loops leaning out over the lid, and a knot between them.
        auto loop = wb::MeshShapes::icosphere(0.5f, 2);
        const glm::vec3 loopScale(0.34f, 0.2f, 0.12f);
        for (float side : {-1.0f, 1.0f}) {
            const glm::quat lean = glm::angleAxis(side * 0.55f, glm::vec3(0, 0, 1));
            b.add(*loop, loopScale, lean, glm::vec3(side * 0.15f, 0.58f, 0.0f), bow);
        }
        b.add(*wb::MeshShapes::icosphere(0.5f, 2), glm::vec3(0.14f), glm::quat(1, 0, 0, 0),
              glm::vec3(0.0f, 0.55f, 0.0f), bow);
        return b.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> egg() {
    static std::shared_ptr<wb::Mesh> mesh = [] {
        // A sphere drawn out at the top into an egg: the upper half is longer and narrower.
        auto sphere = wb::MeshShapes::uvSphere(0.5f, 24, 16);
        std::vector<glm::vec3> v = sphere->vertices();
        for (glm::vec3& p : v) {
            // t runs from -1 at the bottom to 1 at the top. The top goes from 0.5 to 0.5 * 1.35 *
            // 0.8 + 0.05 = 0.59 and the bottom from -0.5 to -0.35.
            const float t = p.y / 0.5f;
            const float stretch = t > 0.0f ? 1.0f + 0.35f * t : 1.0f;
            p = glm::vec3(p.x * (1.0f - 0.12f * std::max(t, 0.0f)), p.y * stretch * 0.8f + 0.05f,
                          p.z * (1.0f - 0.12f * std::max(t, 0.0f)));
        }
        auto out = std::make_shared<wb::Mesh>();
        out->setVertices(std::move(v));
        out->setTriangles(sphere->allTriangles(), 0);
        // The sphere's own normals would no longer fit the reshaped surface.
        out->recalculateNormals();
        return out;
    }();
    return mesh;
}

}  // namespace BallMeshes
