// The destructible interior of a body: the fresh ball, craters, slow erosion by heat, and destruction
// below 30 % of the first mass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

#include <glm/geometric.hpp>

#include "SolarTestSupport.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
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

// Every grid point within the brush moves towards air by the brush's falloff, and no other: checked
// against the plain sweep of the whole grid, sample for sample, for brushes of every size, hits off the
// grid's lattice, at its edge, far outside it and a brush bigger than the world.
TEST(VoxelBodyTest, ACraterCarvesExactlyTheSamplesInReach) {
    struct Hit {
        glm::vec3 at;
        float radius, amplitude;
    };
    const Hit hits[] = {{{5, 0, 0}, 2.5f, 10.0f},
                        {{0.3f, -4.7f, 2.2f}, 1.0f, 0.05f},
                        {{-4.9f, 4.9f, -4.9f}, 3.7f, 10.0f},
                        {{0, 0, 0}, 0.4f, 1.0f},
                        {{2, 2, 2}, 6.0f, 0.3f},
                        {{0, 0, 40}, 3.0f, 10.0f},
                        {{1e30f, 0, 0}, 2.0f, 10.0f},
                        {{1, 2, 3}, 1e20f, 0.5f}};
    for (const Hit& hit : hits) {
        SCOPED_TRACE(::testing::Message()
                     << hit.at.x << " " << hit.at.y << " " << hit.at.z << " r " << hit.radius);
        SolarWorld w;
        wb::Ref<Body> body;
        VoxelBody& v = *withInterior(w, body);
        float expected[11][11][11];
        int mass = 0;
        for (int x = 0; x < 11; ++x)
            for (int y = 0; y < 11; ++y)
                for (int z = 0; z < 11; ++z) {
                    float d0 = v._terrainMap[x][y][z];
                    const float d = glm::length(glm::vec3(x, y, z) - glm::vec3(5.0f) - hit.at);
                    if (d < hit.radius)
                        d0 += (1.0f - d0) * std::clamp((1.0f - d / hit.radius) * hit.amplitude, 0.0f, 1.0f);
                    expected[x][y][z] = d0;
                    if (d0 < 0.5f) ++mass;
                }
        v.RemoveTerrain(hit.at, hit.radius, hit.amplitude, nullptr);
        int wrong = 0;
        for (int x = 0; x < 11; ++x)
            for (int y = 0; y < 11; ++y)
                for (int z = 0; z < 11; ++z)
                    wrong += std::abs(v._terrainMap[x][y][z] - expected[x][y][z]) > 1e-6f;
        EXPECT_EQ(wrong, 0);
        if (!body->_destroyed) {
            EXPECT_EQ(v._currentMass, mass);
        }
    }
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

TEST(VoxelBodyTest, TheInteriorIsWeldedAndItsColliderFollowsTheCraters) {
    SolarWorld w;
    VoxelBody* v = nullptr;
    wb::MeshCollider* collider = nullptr;
    Body& body = w.body({.extra = [&](wb::GameObject& g, Body&) {
        auto& r = g.addComponent<wb::MeshRenderer>(std::make_shared<wb::Mesh>(),
                                                   std::make_shared<wb::Material>(nullptr));
        collider = &g.addComponent<wb::MeshCollider>();
        collider->setConvex(true);
        v = &g.addComponent<VoxelBody>();
        v->_meshRenderer = &r;
    }});
    // One index per position: the shared mesher welds every crossing it meets twice.
    std::set<std::tuple<float, float, float>> seen;
    for (const glm::vec3& p : v->_mesh->vertices())
        EXPECT_TRUE(seen.insert({p.x, p.y, p.z}).second) << p.x << " " << p.y << " " << p.z;
    // The collider's hull stands on the mesh's outermost vertices, a few in every direction.
    auto onTheMesh = [&] {
        const auto& hull = collider->vertices();
        EXPECT_GE(hull.size(), 20u);
        EXPECT_LE(hull.size(), 26u);
        for (const glm::vec3& p : hull)
            EXPECT_TRUE(seen.count({p.x, p.y, p.z})) << p.x << " " << p.y << " " << p.z;
    };
    onTheMesh();
    // A deep bite off the +x side: the collider's mesh no longer reaches there.
    v->RemoveTerrain(glm::vec3(5, 0, 0), 4.0f, 10.0f, nullptr);
    float reach = 0.0f;
    for (const glm::vec3& p : collider->vertices())
        reach = std::max(reach, p.x);
    EXPECT_LT(reach, 4.2f);  // the whole ball reached 5
    EXPECT_FALSE(body._destroyed);
    seen.clear();
    for (const glm::vec3& p : v->_mesh->vertices())
        seen.insert({p.x, p.y, p.z});
    onTheMesh();
}

TEST(VoxelBodyTest, ACraterGlowsTheShellAroundItAndHeatAloneMakesNoImpact) {
    SolarWorld w;
    VoxelBody* v = nullptr;
    Body& body = w.body({.extra = [&](wb::GameObject& g, Body&) {
        auto& r = g.addComponent<wb::MeshRenderer>(std::make_shared<wb::Mesh>(),
                                                   std::make_shared<wb::Material>(nullptr));
        wb::GameObject& shellObj = w.scene.createObject("Shell", &g.transform());
        auto shellMesh = std::make_shared<wb::Mesh>();
        shellMesh->setVertices({{5, 0, 0}, {-5, 0, 0}, {0, 5, 0}});
        shellMesh->setColors(std::vector<glm::vec4>(3, glm::vec4(0, 0, 0, 1)));
        auto& shell =
            shellObj.addComponent<wb::MeshRenderer>(shellMesh, std::make_shared<wb::Material>(nullptr));
        v = &g.addComponent<VoxelBody>();
        v->_meshRenderer = &r;
        v->_shell = &shell;
    }});
    const std::vector<glm::vec4>& colours = v->_shell->mesh()->colors();
    ASSERT_EQ(colours.size(), 3u);
    // Radius 1 at (5, 0, 0): the near vertex glows fully, one 5√2 away (beyond 3 × 1) stays dark.
    v->RemoveTerrain(glm::vec3(5, 0, 0), 1.0f, 10.0f, nullptr);
    EXPECT_FLOAT_EQ(colours[0].r, 1.0f);
    EXPECT_FLOAT_EQ(colours[2].r, 0.0f);
    // A weak touch 2 units off: red = (0 + 1 - 2/3) × 3 = 1 at the near vertex; none at the far one.
    v->RemoveTerrain(glm::vec3(-3, 0, 0), 1.0f, 0.05f, &body.gameObject());
    EXPECT_FLOAT_EQ(colours[1].r, 1.0f);
    EXPECT_FLOAT_EQ(colours[2].r, 0.0f);
}

// On a whole shell (hundreds of vertices, four at a time) every vertex in reach takes the glow's rule and
// every other keeps its colour, crater after crater, bit for bit as the rule reads one vertex at a time.
TEST(VoxelBodyTest, TheShellGlowFollowsItsRuleOnEveryVertex) {
    SolarWorld w;
    VoxelBody* v = nullptr;
    w.body({.extra = [&](wb::GameObject& g, Body&) {
        auto& r = g.addComponent<wb::MeshRenderer>(std::make_shared<wb::Mesh>(),
                                                   std::make_shared<wb::Material>(nullptr));
        wb::GameObject& shellObj = w.scene.createObject("Shell", &g.transform());
        auto shellMesh = wb::MeshShapes::icosphere(5.05f, 3);
        shellMesh->setColors(std::vector<glm::vec4>(shellMesh->vertices().size(), glm::vec4(0, 0.2f, 0, 1)));
        auto& shell =
            shellObj.addComponent<wb::MeshRenderer>(shellMesh, std::make_shared<wb::Material>(nullptr));
        v = &g.addComponent<VoxelBody>();
        v->_meshRenderer = &r;
        v->_shell = &shell;
    }});
    const std::vector<glm::vec3> verts = v->_shell->mesh()->vertices();
    std::vector<glm::vec4> expected = v->_shell->mesh()->colors();
    ASSERT_GT(verts.size(), 600u);
    const struct {
        glm::vec3 at;
        float radius;
    } hits[] = {{{5, 0, 0}, 2.5f}, {{0, -5, 0.5f}, 1.0f}, {{3, 3, 2.6f}, 0.4f}, {{4.9f, 0.1f, 0}, 2.5f}};
    for (const auto& hit : hits) {
        const float reach = 3.0f * hit.radius;
        for (std::size_t i = 0; i < verts.size(); ++i) {
            const float d = glm::length(verts[i] - hit.at);
            if (d < reach) expected[i].r = std::clamp((expected[i].r + 1.0f - d / reach) * 3.0f, 0.0f, 1.0f);
        }
        v->RemoveTerrain(hit.at, hit.radius, 10.0f, nullptr);
        const std::vector<glm::vec4>& got = v->_shell->mesh()->colors();
        ASSERT_EQ(got.size(), expected.size());
        int wrong = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            wrong += std::memcmp(&got[i], &expected[i], sizeof(glm::vec4)) != 0;
        EXPECT_EQ(wrong, 0) << "radius " << hit.radius;
    }
}

TEST(VoxelBodyTest, ACraterFromElsewhereThrowsDustButHeatDoesNot) {
    SolarWorld w;
    VoxelBody* v = nullptr;
    Body& body = w.body({.extra = [&](wb::GameObject& g, Body&) {
        v = &g.addComponent<VoxelBody>();
        v->_impactParticlesTemplate = wb::Template("Dust", [](wb::GameObject& d) {
            auto& ps = d.addComponent<wb::ParticleSystem>();
            ps.main.playOnAwake = false;
            ps.main.looping = false;
        });
    }});
    wb::ParticleSystem* dust = v->_impactParticles.get();
    ASSERT_NE(dust, nullptr);
    EXPECT_TRUE(dust->transform().isChildOf(body.transform()));
    EXPECT_FALSE(dust->isPlaying());
    v->RemoveTerrain(glm::vec3(5, 0, 0), 2.0f, 0.05f, &body.gameObject());  // heat: its own doing
    EXPECT_FALSE(dust->isPlaying());
    v->RemoveTerrain(glm::vec3(0, 5, 0), 2.0f, 10.0f, nullptr);
    EXPECT_TRUE(dust->isPlaying());
    EXPECT_EQ(dust->transform().position(), glm::vec3(0, 5, 0));
}

// The hull's points: per sector the farthest vertex, the first of equals, never one whose distance is not
// a number; checked against the plain pick on a ball's vertices, with ties, the centre and a NaN mixed in.
TEST(VoxelBodyTest, TheHullKeepsTheFirstFarthestVertexOfEachSector) {
    auto plain = [](const std::vector<glm::vec3>& vs) {
        float best[27];
        int pick[27];
        std::fill(best, best + 27, -1.0f);
        std::fill(pick, pick + 27, -1);
        for (std::size_t i = 0; i < vs.size(); ++i) {
            const glm::vec3& v = vs[i];
            const float d2 = v.x * v.x + v.y * v.y + v.z * v.z, t = 0.38f * 0.38f * d2;
            auto s = [&](float c) { return c * c > t ? (c > 0.0f ? 2 : 0) : 1; };
            const int k = s(v.x) * 9 + s(v.y) * 3 + s(v.z);
            if (d2 > best[k]) best[k] = d2, pick[k] = static_cast<int>(i);
        }
        std::vector<glm::vec3> out;
        for (int k = 0; k < 27; ++k)
            if (pick[k] >= 0) out.push_back(vs[static_cast<std::size_t>(pick[k])]);
        return out;
    };
    SolarWorld w;
    wb::Ref<Body> b;
    VoxelBody* v = withInterior(w, b);
    v->RemoveTerrain(b->transform().transformPoint(glm::vec3(5, 0, 0)), 2.5f, 10.0f, nullptr);
    const std::vector<glm::vec3> ball = v->_mesh->vertices();
    const float nan = std::nanf("");
    const std::vector<std::vector<glm::vec3>> cases = {
        ball,
        {},
        {glm::vec3(0.0f)},
        // Equal distances in one sector: the first stays; a NaN is passed over.
        {glm::vec3(3, 0, 0), glm::vec3(nan, 0, 0), glm::vec3(3, 0, 0.5f), glm::vec3(3, 0, -0.5f),
         glm::vec3(0, -2, 0), glm::vec3(0, -2, 0), glm::vec3(0, 0, 0)},
    };
    for (const auto& vs : cases) {
        std::vector<glm::vec3> got;
        VoxelBody::HullPoints(vs, got);
        EXPECT_EQ(got, plain(vs)) << vs.size() << " vertices";
    }
}
