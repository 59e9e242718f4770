// Trails recording and forgetting points, lines' points, and the camera-facing geometry both share.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/effects/EffectBatch.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/render/Mesh.h"
#include "tests/engine/effects/EffectsTestScene.h"

using namespace wb;

TEST(Trails, RecordPointsAsTheObjectMovesAndForgetThemAfterTheirLifetime) {
    test::EffectsScene s;
    auto& go = s.scene.createObject("Missile");
    auto& trail = go.addComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.minVertexDistance = 0.25f;
    // 1 unit/s at 60 frames/s: a point every 15 frames.
    for (int i = 0; i < 60; ++i) {
        go.transform().setPosition({static_cast<float>(i) / 60.0f, 0, 0});
        s.frames(1);
    }
    // Points younger than 0.5 s: those recorded in the last 30 frames, a quarter unit apart.
    ASSERT_EQ(trail.positionCount(), 2);
    EXPECT_NEAR(trail.getPosition(1).x - trail.getPosition(0).x, 0.25f, 1e-4f);
    for (int i = 0; i < trail.positionCount(); ++i)
        EXPECT_LT(trail.getAge(i), 0.5f);
    EXPECT_LT(trail.getAge(1), trail.getAge(0));  // oldest first

    // Standing still records nothing new; everything ages out.
    s.frames(31);
    EXPECT_EQ(trail.positionCount(), 0);

    // Not emitting: moves leave nothing; clear() forgets at once.
    trail.emitting = false;
    go.transform().setPosition({5, 0, 0});
    s.frames(5);
    EXPECT_EQ(trail.positionCount(), 0);
    trail.emitting = true;
    go.transform().setPosition({6, 0, 0});
    s.frames(1);
    EXPECT_EQ(trail.positionCount(), 1);
    trail.clear();
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST(Trails, TimeScaleZeroStopsAgeing) {
    test::EffectsScene s;
    auto& go = s.scene.createObject("Ball");
    auto& trail = go.addComponent<TrailRenderer>();
    trail.time = 0.2f;
    s.frames(1);
    ASSERT_EQ(trail.positionCount(), 1);
    Time::setTimeScale(0.0f);
    s.frames(60);
    EXPECT_EQ(trail.positionCount(), 1);
    Time::setTimeScale(1.0f);
    s.frames(13);
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST(Lines, PointsAndSpace) {
    test::EffectsScene s;
    auto& go = s.scene.createObject("Beam");
    auto& line = go.addComponent<LineRenderer>();
    line.setPositionCount(3);
    line.setPosition(1, {1, 2, 3});
    line.setPosition(7, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(line.positionCount(), 3);
    EXPECT_EQ(line.getPosition(1), glm::vec3(1, 2, 3));
    EXPECT_EQ(line.getPosition(7), glm::vec3(0.0f));

    // Local points follow the transform.
    line.setPositions({{0, 0, 0}, {0, 0, 10}});
    line.useWorldSpace = false;
    line.startWidth = 2.0f;
    line.endWidth = 0.0f;
    go.transform().setPosition({5, 0, 0});
    EffectBatch batch;
    std::vector<RibbonPoint> scratch;
    batch.begin({0, 20, 5}, false);
    line.appendGeometry(batch, scratch);
    Mesh mesh;
    ASSERT_EQ(batch.finish(mesh), 1);
    ASSERT_EQ(mesh.vertexCount(), 4);
    const auto& v = mesh.vertices();
    EXPECT_NEAR((v[0].x + v[1].x) * 0.5f, 5.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(v[0], v[1]), 2.0f, 1e-5f);  // start width
    EXPECT_NEAR(glm::distance(v[2], v[3]), 0.0f, 1e-5f);  // end width
}

TEST(EffectGeometry, RibbonsFaceTheCameraAndAlphaSortsBackToFront) {
    const glm::vec3 eye(0, 0, -10);
    RibbonPoint pts[3] = {{{-2, 0, 0}, 1.0f, Color::white(), 0.0f},
                          {{0, 1, 0}, 1.0f, Color::white(), 0.5f},
                          {{2, 0, 0}, 1.0f, Color::white(), 1.0f}};
    EffectBatch batch;
    batch.begin(eye, false);
    batch.addRibbon(pts, 3);
    Mesh mesh;
    batch.finish(mesh);
    ASSERT_EQ(mesh.vertexCount(), 6);
    ASSERT_EQ(mesh.triangles().size(), 12u);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 across = mesh.vertices()[static_cast<std::size_t>(i * 2 + 1)] -
                                 mesh.vertices()[static_cast<std::size_t>(i * 2)];
        EXPECT_NEAR(glm::length(across), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(across, glm::normalize(pts[i].position - eye)), 0.0f,
                    0.15f);  // broadside to the eye
    }

    // Two quads: the far one must come first in an alpha batch, in any order of adding.
    for (bool nearFirst : {true, false}) {
        EffectBatch sorted;
        sorted.begin(eye, true);
        const float zs[2] = {nearFirst ? 0.0f : 30.0f, nearFirst ? 30.0f : 0.0f};
        for (float z : zs)
            sorted.addQuad({-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}, Color::white());
        Mesh m;
        sorted.finish(m);
        const auto first = m.triangles()[0];
        EXPECT_NEAR(m.vertices()[first].z, 30.0f, 1e-5f);
    }
}
