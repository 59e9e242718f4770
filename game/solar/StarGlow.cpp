/*
 * Builds a flat disc mesh lit through its vertex alpha and, after each frame's updates, shows it
 * only while bloom is off and turns it toward the main camera. start runs lateUpdate itself, so
 * visibility and facing are set straight away. BloomOn reads the shared pipeline setting on every
 * call, so a change of graphics level takes effect at the next lateUpdate.
 */
#include "game/solar/StarGlow.h"

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Graphics.h"

std::shared_ptr<wb::Mesh> StarGlow::Disc(float radius) {
    // Rings out from the centre: (radius fraction, light). The star's own disc covers the middle; the
    // light is strongest at its rim and falls off smoothly past it.
    struct Ring {
        float at, light;
    };
    static constexpr Ring kRings[] = {
        {0.0f, 0.9f}, {1.0f, 0.75f}, {1.25f, 0.4f}, {1.6f, 0.16f}, {2.3f, 0.0f}};
    // kRingCount includes the centre entry, so the mesh has 1 + 4 × 48 = 193 vertices.
    constexpr int kSides = 48, kRingCount = sizeof kRings / sizeof kRings[0];
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec4> colours;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> triangles;
    vertices.push_back(glm::vec3(0.0f));
    colours.push_back(glm::vec4(1.0f, 1.0f, 1.0f, kRings[0].light));
    for (int r = 1; r < kRingCount; ++r)
        for (int s = 0; s < kSides; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / kSides;
            vertices.push_back(glm::vec3(std::cos(a), std::sin(a), 0.0f) * (kRings[r].at * radius));
            colours.push_back(glm::vec4(1.0f, 1.0f, 1.0f, kRings[r].light));
        }
    // Every vertex samples the same texture point, so only the vertex alpha shapes the glow.
    uvs.assign(vertices.size(), glm::vec2(0.5f));
    // Ring 0 is the single centre vertex. The side wraps, so side 48 is side 0 again and closes
    // the ring: at(2, 48) = 1 + 48 + 0 = 49.
    auto at = [&](int ring, int side) {
        return ring == 0 ? 0u : static_cast<std::uint32_t>(1 + (ring - 1) * kSides + (side % kSides));
    };
    // Both windings, so the disc shows whichever way it is turned.
    auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        triangles.insert(triangles.end(), {a, b, c, a, c, b});
    };
    for (int s = 0; s < kSides; ++s)
        quad(at(0, 0), at(1, s), at(1, s + 1));
    for (int r = 1; r + 1 < kRingCount; ++r)
        for (int s = 0; s < kSides; ++s) {
            quad(at(r, s), at(r + 1, s), at(r + 1, s + 1));
            quad(at(r, s), at(r + 1, s + 1), at(r, s + 1));
        }
    auto mesh = std::make_shared<wb::Mesh>();
    mesh->setVertices(std::move(vertices));
    mesh->setColors(std::move(colours));
    mesh->setUVs(std::move(uvs));
    mesh->setTriangles(std::move(triangles));
    return mesh;
}

bool StarGlow::BloomOn() {
    return Graphics::renderPipeline.postProfile != wb::PostProfile::Low;
}

void StarGlow::start() {
    if (!_renderer) _renderer = gameObject().getComponent<wb::MeshRenderer>();
    lateUpdate();
}

void StarGlow::lateUpdate() {
    wb::MeshRenderer* r = _renderer.get();
    if (!r) return;
    r->setEnabled(!BloomOn());
    if (BloomOn()) return;
    if (wb::Camera* cam = wb::Camera::main()) {
        const glm::vec3 to = cam->transform().position() - transform().position();
        // With the camera exactly on the disc there is no direction to face, so the last rotation
        // stays.
        if (glm::dot(to, to) > 0.0f) transform().lookAt(cam->transform().position(), cam->transform().up());
    }
}
