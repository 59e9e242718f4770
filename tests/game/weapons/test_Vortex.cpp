/*
 * Fires the vortex cloud through the weapon controller and checks where it hangs, the bolts it
 * throws and how long it lives. The fixture sets a slab under the cloud as planet or shield, and
 * the scene it builds on records the sphere queries and damage calls, so a bolt is judged by its
 * line and by the entries it leaves in queries and calls. The random seed is set before each test
 * because bolts start at scattered points.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/effects/LineRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "game/weapons/Vortex.h"
#include "tests/game/weapons/test_BeamFixture.h"

using namespace beamtest;

namespace {

// The weapon spawn point is 60 units out on +z; the "planet" is a wide slab whose face is z = 0.5, so every
// bolt aimed down from the cloud finds it.
class VortexTest : public BeamScene {
  protected:
    // The base builds the active scene that the next lines add to, so it has to run first.
    void SetUp() override {
        BeamScene::SetUp();
        wb::Random::seed(7);
        wb::GameObject& shellObj = wb::SceneManager::activeScene()->createObject("Shell");
        PlanetController::_planetShell = shellObj.addComponent<Shell>();
        select("Vortex");
    }
    wb::GameObject& slab(int layer) {
        wb::GameObject& obj = wb::SceneManager::activeScene()->createObject("Slab");
        obj.setLayer(layer);
        obj.addComponent<wb::BoxCollider>().setSize({1000, 1000, 1});
        return obj;
    }
    // The half second lets the controller's fire delay run out before the shot. Returns the last
    // cloud found, or null if there is none.
    Vortex* spawn(const glm::vec3& at) {
        frame(0.5f);
        controller->SpawnWeapon(at);
        queries.clear();  // the controller's spawn-point test
        auto all = wb::SceneManager::activeScene()->findObjectsOfType<Vortex>();
        return all.empty() ? nullptr : all.back();
    }
    // Strikes already marked for destruction still stand among the root objects until the frame
    // ends, so they are left out.
    int strikes() const {
        int n = 0;
        for (wb::GameObject* obj : wb::SceneManager::activeScene()->rootObjects())
            n += obj->name() == BeamTemplates::kVortexStrike && !obj->destroyPending();
        return n;
    }
    // Runs frames until the cloud's first wait of 1 s is over and it has tried its first bolt.
    void untilFirstBolt(Vortex& v) {
        // _wait runs down frame by frame and is set anew when the cloud tries a bolt, so the first
        // rise means the try has just happened. The limit of 120 frames is 2 s, twice the first
        // wait.
        float before = v._wait;
        for (int i = 0; i < 120 && v._wait <= before; ++i) {
            before = v._wait;
            frame();
        }
    }
};

}  // namespace

TEST_F(VortexTest, HangsHalfAsFarAgainOutAndFacesThePlanet) {
    Vortex* v = spawn({0, 0, 100});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->transform().position(), glm::vec3(0, 0, 150));
    const glm::vec3 f = v->transform().forward();
    EXPECT_NEAR(f.z, -1.0f, 1e-5f);
    EXPECT_EQ(v->_hitPos, glm::vec3(0, 0, 100));
    EXPECT_EQ(v->_lineRenderer.get(), v->gameObject().getComponent<wb::LineRenderer>());
}

TEST_F(VortexTest, ABoltIsAJaggedLineToTheGroundThatScorchesIt) {
    slab(10);
    Vortex* v = spawn({0, 0, 10});
    ASSERT_NE(v, nullptr);
    untilFirstBolt(*v);
    wb::LineRenderer& bolt = *v->_lineRenderer;
    ASSERT_GE(bolt.positionCount(), 2);
    const glm::vec3 origin = bolt.getPosition(0);
    const glm::vec3 strike = bolt.getPosition(bolt.positionCount() - 1);
    EXPECT_NEAR(origin.z, 15.0f, 1e-4f);
    EXPECT_LE(std::abs(origin.x), 2.5f);
    EXPECT_LE(std::abs(origin.y), 2.5f);
    EXPECT_NEAR(strike.z, 0.5f, 1e-3f);
    // Three points per unit of length, cut to a whole number: a bolt straight down from 15 to 0.5
    // is 14.5 long and gets 43.
    EXPECT_EQ(bolt.positionCount(), static_cast<int>(3.0f * glm::distance(origin, strike)));
    EXPECT_FLOAT_EQ(bolt.startWidth, 1.0f);

    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].centre, strike);
    // The weapon's range is 1.5, so the query covers 3.75. The entries below follow from it: 3.75
    // + 0.2 = 3.95 and 3.5 x 1.5 = 5.25.
    EXPECT_FLOAT_EQ(queries[0].radius, 1.5f * 2.5f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("earth 1 3.95 ", 0), 0u)
        << "the area damage: half the intensity over 2.5 x range + 0.2";
    EXPECT_EQ(calls[1], "earth 2 5.25 " + v3(strike) + " 0") << "the bolt's own scorch, 3.5 x range";
    EXPECT_EQ(strikes(), 1);

    frame();
    EXPECT_NEAR(bolt.startWidth, 1.0f - 5.0f / 60.0f, 1e-4f) << "the bolt thins at 5 per second";
}

TEST_F(VortexTest, AShieldTakesTheBoltAndNothingBelowIsTouched) {
    wb::GameObject& shield = slab(17);
    shield.addComponent<Shield>();
    Vortex* v = spawn({0, 0, 10});
    ASSERT_NE(v, nullptr);
    untilFirstBolt(*v);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("shield (", 0), 0u);
    // The shield is told the plain range of 1.5, not the widened 3.75.
    EXPECT_EQ(calls[0].substr(calls[0].size() - 4), " 1.5");
    EXPECT_TRUE(queries.empty()) << "the area damage skips straight to the balls";
}

TEST_F(VortexTest, BoltsFallForNineSecondsAndTheCloudLeavesAfterTwelve) {
    Vortex* empty = spawn({0, 0, 10});
    ASSERT_NE(empty, nullptr);
    untilFirstBolt(*empty);
    EXPECT_TRUE(calls.empty()) << "ten tries that find nothing throw no bolt";
    EXPECT_EQ(strikes(), 0);
    // The first cloud must be gone before the slab appears, or its bolts would be counted with
    // those of the second.
    empty->Destroy();
    frame();

    slab(10);
    wb::Ref<Vortex> v = spawn({0, 0, 10});
    ASSERT_TRUE(v);
    int early = 0, late = 0;
    // _aliveTime counts down from 12, so above 3 are the nine seconds of bolts and below it the
    // quiet end. The bound of -1 ends the loop if the cloud fails to leave.
    while (v && v->_aliveTime > -1.0f) {
        queries.clear();
        frame(1.0f / 30.0f);
        // The frame may have removed the cloud, so the reference is tested again before _aliveTime
        // is read.
        if (!v) break;
        (v->_aliveTime > 3.0f ? early : late) += static_cast<int>(queries.size());
    }
    EXPECT_FALSE(v) << "the cloud removes itself";
    EXPECT_GE(early, 8 / 0.4);  // at least one bolt every 0.4 s for 8 s after the first second
    EXPECT_EQ(late, 0) << "the last 3 s are quiet";

    // A planet reset clears a live cloud at once.
    wb::Ref<Vortex> again = spawn({0, 0, 10});
    ASSERT_TRUE(again);
    PlanetController::onPlanetReset.invoke();
    frame();
    EXPECT_FALSE(again);
}
