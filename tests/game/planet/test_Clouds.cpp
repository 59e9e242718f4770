// The cloud layer: holes and pushes from impacts, in the impact point's own axes, and the deck that
// follows whatever shell lies below.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/planet/Clouds.h"
#include "game/planet/Earth.h"
#include "game/planet/PlanetController.h"

namespace {

// Runs the cloud layer on a small scene: a shell object carrying Earth, a child object carrying
// Clouds, and a separate marker for the impact point. Earth::SetChunk hands the shell mesh on to
// the layer, which lays a deck over it and keeps one colour per vertex in vertColours. Alpha there
// holds the hole, red the push along the marker's x axis and blue the push along its y axis. Tests
// that check pushes call SetImpactPoint first, because the offsets are measured in the marker's
// axes. The last test builds its own scene, with the layer switched off when the shell arrives.
class CloudsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlanetController::ResetStatics();
        scene.build([&] {
            auto& shellObj = scene.createObject("Shell");
            shellObj.addComponent<wb::MeshRenderer>();
            earth = &shellObj.addComponent<Earth>();
            auto& cloudObj = scene.createObject("Clouds", &shellObj.transform());
            cloudObj.addComponent<wb::MeshRenderer>();
            layer = &cloudObj.addComponent<Clouds>();
            marker = &scene.createObject("ImpactPoint").transform();
            layer->impactPoint = marker;
            earth->clouds = layer;
        });
        // Three shell vertices on the planet's -z face, one triangle.
        auto mesh = std::make_shared<wb::Mesh>();
        // Vertex 0 sits on the impact axis, vertex 1 is offset from it by 2 along x only and
        // vertex 2 by 3 along y only, so each push test sees a single component.
        mesh->setVertices({{0, 0, -10}, {2, 0, -10}, {0, 3, -10}});
        mesh->setNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
        mesh->setTriangles({0, 1, 2});
        mesh->setColors(std::vector<glm::vec4>(3, glm::vec4(0, 0.5f, 0, 1)));
        // Must follow the build, because the deck is made through earth->clouds, which is linked
        // only there.
        earth->SetChunk(mesh, nullptr, PlanetObject{});
    }
    void TearDown() override { PlanetController::ResetStatics(); }

    wb::Scene scene{"planet"};
    Earth* earth = nullptr;
    Clouds* layer = nullptr;
    wb::Transform* marker = nullptr;
};

}  // namespace

TEST_F(CloudsTest, DeckLiesOverTheShellVertexForVertex) {
    const auto& deck = layer->gameObject().getComponent<wb::MeshRenderer>()->mesh();
    ASSERT_TRUE(deck);
    ASSERT_EQ(deck->vertexCount(), 3);
    // The normal is (0, 0, -1), so the lift changes z alone, away from the planet's centre.
    EXPECT_EQ(deck->vertices()[1], glm::vec3(2, 0, -10 - Clouds::kCloudHeight));
    EXPECT_EQ(deck->triangles(), earth->mesh()->triangles());
    EXPECT_EQ(layer->vertColours, std::vector<glm::vec4>(3, glm::vec4(0.0f)));

    // A shell of another size gets a deck of its size, so no index can run past the cloud colours.
    auto bigger = std::make_shared<wb::Mesh>();
    // This mesh carries no normals, and its fourth vertex belongs to the second triangle only. The
    // check below takes the length of the lift, so it holds whichever way the winding turns the
    // computed normal.
    bigger->setVertices({{0, 0, -10}, {2, 0, -10}, {0, 3, -10}, {3, 3, -10}});
    bigger->setTriangles({0, 1, 2, 1, 3, 2});
    earth->SetChunk(bigger, nullptr, PlanetObject{});
    EXPECT_EQ(layer->vertColours.size(), 4u);
    EXPECT_NEAR(glm::length(layer->gameObject().getComponent<wb::MeshRenderer>()->mesh()->vertices()[3] -
                            glm::vec3(3, 3, -10)),
                Clouds::kCloudHeight, 1e-5f)
        << "lifted along normals worked out from the triangles";
    // There is no expectation here: index 7 is past the four colours, and the test passes if the
    // call simply returns.
    layer->UpdateVerts(5.0f, 7, 0.0f);  // out of range: ignored
}

TEST_F(CloudsTest, ImpactPointFacesTheCentre) {
    layer->SetImpactPoint(glm::vec3(0, 0, -10));
    EXPECT_EQ(layer->impactPointPos, glm::vec3(0, 0, -10));
    EXPECT_EQ(marker->position(), glm::vec3(0, 0, -10));
    EXPECT_NEAR(glm::dot(marker->forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    layer->SetImpactPoint(glm::vec3(0.0f));  // no direction at the centre: it keeps the last one
    EXPECT_NEAR(glm::dot(marker->forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
}

TEST_F(CloudsTest, AreaDamageBlowsHolesAndPushesOutwards) {
    layer->SetImpactPoint(glm::vec3(0, 0, -10));
    // Facing +z from -z, the marker's x axis is the world's x: vertex 1 lies 2 units along it.
    layer->UpdateVerts(1.0f, 1, 2.0f);
    const glm::vec4 c = layer->vertColours[1];
    EXPECT_FLOAT_EQ(c.a, 0.0f) << "d = R + 1: no hole";
    // The push reaches further than the hole, falling to zero at R + 2: f = 1 - 2/3 = 1/3. Times
    // -0.025 and the offset 2 scaled by 1/5, that gives about -0.0033.
    const float f = 1.0f - 2.0f / 3.0f;
    EXPECT_NEAR(c.r, f * -0.025f * (2.0f / 5.0f), 1e-7f);
    EXPECT_NEAR(c.b, 0.0f, 1e-7f);
    layer->UpdateVerts(3.0f, 1, 2.0f);
    EXPECT_NEAR(layer->vertColours[1].a, 0.5f, 1e-6f) << "holes add up";

    // The gauss variant takes the hole size directly. Vertex 2 is 3 units off the axis, yet the
    // push is the full -0.025, since its direction is normalised first.
    layer->UpdateVertsGauss(2, 0.9f);
    EXPECT_NEAR(layer->vertColours[2].a, 0.9f, 1e-6f);
    EXPECT_NEAR(layer->vertColours[2].b, -0.025f, 1e-6f) << "unit direction along the marker's y";
}

TEST_F(CloudsTest, ShockwaveSetsThePushWhileTheCloudHolds) {
    layer->SetImpactPoint(glm::vec3(0, 0, -10));
    // A large old value tells setting from adding: the wave must leave -0.1 * 0.5 * 0.6 = -0.03,
    // not something near 5.
    layer->vertColours[2].b = 5.0f;
    layer->UpdateVertsShockwave(4.0f, 2, 3.0f);
    EXPECT_NEAR(layer->vertColours[2].a, 0.25f, 1e-6f);
    const float f = 1.0f - 3.0f / 6.0f;
    EXPECT_NEAR(layer->vertColours[2].b, -0.1f * f * (3.0f / 5.0f), 1e-6f) << "set, not added";
    // Once the cloud is gone (alpha 1 or more) the push is left alone.
    layer->vertColours[2].a = 1.0f;
    layer->vertColours[2].b = 5.0f;
    // Distance 5 is still inside R + 2 = 6, so a push would have been about -0.01; the 5 that
    // stays proves that alpha alone stopped it.
    layer->UpdateVertsShockwave(4.0f, 2, 5.0f);
    EXPECT_FLOAT_EQ(layer->vertColours[2].b, 5.0f);
}

TEST_F(CloudsTest, ResetClearsTheMesh) {
    layer->vertColours[0] = glm::vec4(1, 2, 3, 4);
    // Changes to vertColours reach the mesh only through this call, whereas CloudsReset below
    // writes the cleared colours to the mesh by itself.
    layer->UpdateColours();
    const auto& deck = layer->gameObject().getComponent<wb::MeshRenderer>()->mesh();
    EXPECT_EQ(deck->colors()[0], glm::vec4(1, 2, 3, 4));
    layer->CloudsReset();
    EXPECT_EQ(deck->colors()[0], glm::vec4(0.0f));
}

TEST(CloudsLate, LayerSwitchedOffAtCreationKeepsTheDeckItWasGiven) {
    PlanetController::ResetStatics();
    wb::Scene scene{"planet"};
    Earth* earth = nullptr;
    wb::GameObject* cloudObj = nullptr;
    scene.build([&] {
        auto& shellObj = scene.createObject("Shell");
        shellObj.addComponent<wb::MeshRenderer>();
        earth = &shellObj.addComponent<Earth>();
        cloudObj = &scene.createObject("Clouds", &shellObj.transform());
        // Switched off before Clouds is added, so the component is attached to an inactive object
        // and the shell below arrives while it sleeps. Waking it must not drop the deck or the
        // colours made in the meantime.
        cloudObj->setActive(false);
        cloudObj->addComponent<wb::MeshRenderer>();
        earth->clouds = &cloudObj->addComponent<Clouds>();
    });
    auto mesh = std::make_shared<wb::Mesh>();
    mesh->setVertices({{0, 0, -10}, {2, 0, -10}, {0, 3, -10}});
    mesh->setTriangles({0, 1, 2});
    earth->SetChunk(mesh, nullptr, PlanetObject{});
    earth->SetClouds(true);  // wakes the layer
    const auto& deck = cloudObj->getComponent<wb::MeshRenderer>()->mesh();
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->vertexCount(), 3);
    EXPECT_EQ(earth->clouds->vertColours.size(), 3u);
    PlanetController::ResetStatics();
}
