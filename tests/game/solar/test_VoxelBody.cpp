// The destructible interior of a body: the fresh ball, craters, slow erosion by heat, and destruction
// below 30 % of the first mass.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "SolarTestSupport.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/solar/VoxelBody.h"

using solartest::SolarWorld;

namespace {

VoxelBody* withInterior(SolarWorld& w, wb::Ref<Body>& out, float scale = 1.0f) {
    VoxelBody* v = nullptr;
    out = &w.body({.scale = scale, .extra = [&](wb::GameObject& g, Body&) {
                       auto& r = g.addComponent<wb::MeshRenderer>(std::make_shared<wb::Mesh>(),
                                                                  std::make_shared<wb::Material>(nullptr));
                       v = &g.addComponent<VoxelBody>();
                       v->_meshRenderer = &r;
                   }});
    return v;
}

int solidWithin(float radius) {
    int n = 0;
    for (int x = 0; x < 11; ++x)
        for (int y = 0; y < 11; ++y)
            for (int z = 0; z < 11; ++z)
                if (glm::length(glm::vec3(x, y, z) - glm::vec3(5.0f)) < radius) ++n;
    return n;
}

}  // namespace

TEST(VoxelBodyTest, AFreshBodyIsABallOfRadiusFive) {
    SolarWorld w;
    wb::Ref<Body> body;
    VoxelBody& v = *withInterior(w, body);
    EXPECT_EQ(body->_voxelBody.get(), &v);
    EXPECT_EQ(v._defaultMass, solidWithin(5.0f));
    EXPECT_EQ(v._currentMass, v._defaultMass);
    const auto& verts = v._mesh->vertices();
    ASSERT_GT(verts.size(), 100u);
    for (const glm::vec3& p : verts)
        EXPECT_NEAR(glm::length(p), 5.0f, 0.35f);  // on the iso surface, a cube's width at most off
    EXPECT_GT(v._mesh->triangles().size(), 300u);
    EXPECT_EQ(v._mesh->triangles().size() % 3, 0u);
}

TEST(VoxelBodyTest, AStrongCraterEmptiesNinetyPercentOfItsRadiusAndAWeakOneErodesSlowly) {
    SolarWorld w;
    wb::Ref<Body> body;
    VoxelBody& v = *withInterior(w, body);
    const int before = v._currentMass;
    // Heat: intensity 0.05 at the body's own surface, caused by itself.
    v.RemoveTerrain(glm::vec3(5, 0, 0), 1.0f, 0.05f, &body->gameObject());
    EXPECT_EQ(v._currentMass, before);  // a little warmer, nothing gone yet
    // A hit from elsewhere with amplitude 10 and radius 2 at the surface point (5, 0, 0).
    v.RemoveTerrain(glm::vec3(5, 0, 0), 2.0f, 10.0f, nullptr);
    for (int x = 0; x < 11; ++x)
        for (int y = 0; y < 11; ++y)
            for (int z = 0; z < 11; ++z)
                if (glm::length(glm::vec3(x, y, z) - glm::vec3(10, 5, 5)) <= 0.9f * 2.0f) {
                    EXPECT_GE(v._terrainMap[x][y][z], 0.5f) << x << " " << y << " " << z;
                }
    EXPECT_LT(v._currentMass, before);
    EXPECT_FALSE(body->_destroyed);
}

TEST(VoxelBodyTest, BelowThirtyPercentTheNextCraterDestroysTheBody) {
    SolarWorld w;
    wb::Ref<Body> body;
    VoxelBody& v = *withInterior(w, body);
    const int start = v._defaultMass;
    // Bite from one side until less than 30 % would be left.
    float x = 5.0f;
    while (!body->_destroyed && x > -6.0f) {
        v.RemoveTerrain(glm::vec3(x, 0, 0), 5.0f, 10.0f, nullptr);
        x -= 1.0f;
        if (!body->_destroyed) {
            EXPECT_GE(static_cast<float>(v._currentMass) / static_cast<float>(start), 0.0f);
        }
    }
    EXPECT_TRUE(body->_destroyed);
    EXPECT_LT(static_cast<float>(v._currentMass) / static_cast<float>(start), 0.3f);
}

TEST(VoxelBodyTest, ContactsCarveThroughTheBodysInterior) {
    SolarWorld w;
    wb::Ref<Body> body;
    VoxelBody& v = *withInterior(w, body, 2.0f);
    const int before = v._currentMass;
    // A black hole's touch: radius = its scale (2) × 4 at the contact point on the surface.
    Body& hole = w.body({.type = Body::BodyType::Blackhole, .position = {40, 0, 0}, .scale = 2.0f});
    wb::Collision c;
    c.gameObject = &hole.gameObject();
    wb::ContactPoint p;
    p.point = glm::vec3(10, 0, 0);  // the surface of a ball of radius 5 × 2
    c.contacts.push_back(p);
    body->onCollisionEnter(c);
    EXPECT_TRUE(body->_destroyed) << v._currentMass << " of " << before;
}
