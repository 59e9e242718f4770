// The dragon's hatchlings: the dradpole swims straight away from the planet at 2 units/s, wiggling its
// tail between two poses, and is gone after 20 to 22.5 s; the dragon's clutch lays its eggs on time,
// no blast cracks them, and a grown egg hatches a dradpole when it bursts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "BallTestSupport.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/Ball.h"
#include "game/weapons/BallTemplates.h"
#include "game/weapons/Dradpole.h"
#include "game/weapons/DragonClutch.h"
#include "game/weapons/DragonTemplates.h"

using namespace balltest;

namespace {

float angle(const glm::quat& a, const glm::quat& b) {
    return 2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b))));
}

std::vector<Dradpole*> dradpoles(wb::Scene& scene) {
    std::vector<Dradpole*> out;
    for (Dradpole* d : scene.findObjectsOfType<Dradpole>())
        if (!d->gameObject().destroyPending()) out.push_back(d);
    return out;
}

}  // namespace

TEST(DradpoleTest, SwimsStraightAwayWigglingAndVanishesAfterTwentyToTwentyTwoAndAHalfSeconds) {
    BallScene s;
    const glm::vec3 start(3, 4, 12);
    wb::GameObject* obj = DragonTemplates::dradpole().instantiate(*s.scene, start);
    ASSERT_NE(obj, nullptr);
    Dradpole& d = *obj->getComponent<Dradpole>();
    EXPECT_GE(d.aliveTime, 20.0f);
    EXPECT_LE(d.aliveTime, 22.5f);
    EXPECT_GT(glm::dot(d.transform().forward(), glm::normalize(start)), 0.999f)
        << "faces away from the planet";
    ASSERT_TRUE(d.body && d.rots[0] && d.rots[1] && d.rb);

    // Wiggle: towards rots[1] for the first second, then the other way every quarter second.
    s.frames(45);  // 0.9 s
    EXPECT_TRUE(d.rotDir);
    EXPECT_LT(angle(d.body->localRotation(), d.rots[1]->localRotation()),
              angle(d.body->localRotation(), d.rots[0]->localRotation()));
    s.frames(10);  // 1.1 s
    EXPECT_FALSE(d.rotDir);
    s.frames(13);  // 1.36 s
    EXPECT_TRUE(d.rotDir);
    EXPECT_NEAR(glm::length(d.rb->velocity()), 2.0f, 1e-3f);
    EXPECT_NEAR(glm::length(d.rb->angularVelocity()), 0.0f, 1e-5f);
    // About 2.7 units out along the line from the centre.
    const glm::vec3 p = d.transform().position();
    EXPECT_NEAR(glm::distance(p, start), 2.0f * 1.36f, 0.15f);
    EXPECT_GT(glm::dot(glm::normalize(p - start), glm::normalize(start)), 0.999f);

    const wb::Ref<Dradpole> ref(d);
    s.frames(925);  // 19.86 s
    EXPECT_TRUE(ref && !ref->gameObject().destroyPending()) << "alive for 20 s at least";
    s.frames(135);  // 22.56 s
    EXPECT_TRUE(!ref || ref->gameObject().destroyPending()) << "gone by 22.5 s";
}

TEST(DradpoleTest, TheClutchLaysUnbreakableEggsOnTimeAndAGrownEggHatchesADradpole) {
    BallScene s;
    wb::GameObject& mother = s.scene->createObject("Dragon");
    mother.transform().setPosition({0, 30, 0});
    auto& clutch = mother.addComponent<DragonClutch>();
    clutch.egg = BallTemplates::ballEgg();
    clutch.hatchling = DragonTemplates::dradpole();
    auto eggs = [&] {
        std::vector<Ball*> out;
        for (Ball* b : s.scene->findObjectsOfType<Ball>())
            if (!b->gameObject().destroyPending()) out.push_back(b);
        return out;
    };
    const int laidBefore = DragonClutch::_laid;
    s.frames(195);  // 3.9 s
    EXPECT_TRUE(eggs().empty());
    s.frames(10);  // 4.1 s
    ASSERT_EQ(eggs().size(), 1u);
    Ball& egg = *eggs().front();
    EXPECT_TRUE(egg.egg);
    EXPECT_TRUE(egg.eggSpawn == DragonTemplates::dradpole());
    EXPECT_LT(egg.transform().position().y, 30.0f) << "laid below the dragon";
    egg.Damage(egg.gameObject(), 1000.0f);
    EXPECT_FALSE(egg._destroyed) << "no blast cracks a dragon's egg";
    EXPECT_EQ(DragonClutch::_laid, laidBefore + 1);

    // Grown past 2.5 it bursts and the hatchling swims off.
    egg.transform().setLocalScale(glm::vec3(2.49f));
    s.frames(20);
    EXPECT_EQ(dradpoles(*s.scene).size(), 1u) << "a grown egg hatches";

    // Three eggs in all, 20 s apart.
    s.frames(1000);  // 24.5 s
    EXPECT_EQ(DragonClutch::_laid, laidBefore + 2);
    s.frames(3000);  // 84.5 s
    EXPECT_EQ(DragonClutch::_laid, laidBefore + 3);
    EXPECT_EQ(clutch.eggsLeft, 0);
}
