// The celestial's blows: where it stands, how wide each punch is, and that a punch over a hole shows
// nothing and plays nothing.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/weapons/Celestial.h"
#include "tests/game/weapons/test_BeamFixture.h"

using namespace beamtest;

namespace {

class CelestialTest : public BeamScene {
  protected:
    Celestial& make() {
        wb::GameObject& obj = wb::SceneManager::activeScene()->createObject("Celestial");
        Celestial& c = obj.addComponent<Celestial>();
        c._punchPos = {{-3, 7, 20}, {3, 3.5f, 20}, {-2, 2.5f, 20}, {2.5f, 7.5f, 20}};
        c._damageRange = 10.0f;
        return c;
    }
    std::vector<float> radii() const {
        std::vector<float> out;
        for (const Query& q : queries)
            out.push_back(q.radius);
        return out;
    }
};

}  // namespace

TEST_F(CelestialTest, StandsTwentyUnitsBeyondTheTapFacingThePlanet) {
    Celestial& c = make();
    WeaponList settings;
    c.OnSpawn({0, 0, 10}, settings);
    // hitPos - 5 up, then 20 back along the way it faces (the planet centre).
    const glm::vec3 a(0, -5, 10);
    const glm::vec3 want = a + 20.0f * glm::normalize(a);
    const glm::vec3 p = c.transform().position();
    EXPECT_NEAR(glm::distance(p, want), 0.0f, 1e-3f);
    EXPECT_GT(glm::dot(c.transform().forward(), -glm::normalize(p)), 0.99f);
}

TEST_F(CelestialTest, EachPunchIsTwoUnitsWiderAndTheLastBlowHasTheFullRangeAtEveryPoint) {
    Celestial& c = make();
    for (int i = 0; i < 4; ++i)
        c.PunchDamage();
    EXPECT_EQ(radii(), (std::vector<float>{4, 6, 8, 10}));
    queries.clear();
    c.FadeOut();
    EXPECT_EQ(radii(), (std::vector<float>(4, 10.0f)));
    EXPECT_FALSE(c._fadeIn);
}

TEST_F(CelestialTest, APunchOverAHoleShowsNoImpactAndCountsNothing) {
    Celestial& c = make();
    const int before = Celestial::_punchesLanded;
    c.PunchDamage();  // nothing in the sphere: no terrain removed
    EXPECT_EQ(Celestial::_punchesLanded, before);
    EXPECT_EQ(c._punchIndex, 1);
}

TEST_F(CelestialTest, FadesOutAndRemovesItselfTwoSecondsLater) {
    Celestial& c = make();
    const wb::Ref<wb::GameObject> obj(c.gameObject());
    c.FadeOut();
    for (int i = 0; i < 20; ++i)
        frame(0.05f);  // faded at once (transparency was 0), 1 s of waiting
    ASSERT_TRUE(obj);
    EXPECT_FALSE(obj->destroyPending());
    for (int i = 0; i < 25; ++i)
        frame(0.05f);
    EXPECT_TRUE(!obj || obj->destroyPending());
    EXPECT_TRUE(wb::SceneManager::activeScene()->findObjectsOfType<Celestial>().empty() ||
                (obj && obj->destroyPending()));
}
