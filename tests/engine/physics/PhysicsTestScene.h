// A scene stepped the way the main loop steps it, plus small mesh builders, for the physics tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/FrameStep.h"

namespace wb::test {

/// A fresh scene with its physics world; the clock is reset and runs 0.02 s fixed steps.
struct PhysicsScene {
    Scene scene{"physics"};
    PhysicsWorld& world;

    PhysicsScene() : world(scene.system<PhysicsWorld>()) {
        Time::reset();
        Time::setFixedDeltaTime(0.02f);
    }

    /// Runs frames of one fixed step each, with the full frame order and end-of-frame destruction.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            wbtest::stepFrame(scene, 0.02f);
        }
    }
};

/// A triangle mesh: vertices and indices.
struct TriMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
};

/// A flat square of side size in the XZ plane at height y, centred on (cx, cz), as two triangles.
inline TriMesh quad(float size, float y = 0.0f, float cx = 0.0f, float cz = 0.0f) {
    float h = size * 0.5f;
    return {{{cx - h, y, cz - h}, {cx + h, y, cz - h}, {cx + h, y, cz + h}, {cx - h, y, cz + h}},
            {0, 2, 1, 0, 3, 2}};
}

/// The closed surface of an axis-aligned cube of half size h around c (12 triangles).
inline TriMesh cube(float h, const glm::vec3& c = glm::vec3(0.0f)) {
    TriMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back(c + glm::vec3((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h));
    const std::uint32_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces)
        m.indices.insert(m.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return m;
}

/// A bumpy patch of a sphere of radius r: a grid of n × n cells over a 0.5 rad square of latitude and
/// longitude, 2 n² triangles. The bumps follow a fixed formula so runs are alike.
inline TriMesh spherePatch(int n, float r, float lat0 = 0.0f, float lon0 = 0.0f) {
    TriMesh m;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            float lat = lat0 + 0.5f * static_cast<float>(i) / static_cast<float>(n);
            float lon = lon0 + 0.5f * static_cast<float>(j) / static_cast<float>(n);
            float bump = r * (1.0f + 0.03f * std::sin(lat * 37.0f) * std::cos(lon * 29.0f));
            m.vertices.emplace_back(bump * std::cos(lat) * std::cos(lon), bump * std::sin(lat),
                                    bump * std::cos(lat) * std::sin(lon));
        }
    auto at = [n](int i, int j) { return static_cast<std::uint32_t>(i * (n + 1) + j); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j),
                                               at(i + 1, j + 1), at(i, j + 1)});
    return m;
}

}  // namespace wb::test
