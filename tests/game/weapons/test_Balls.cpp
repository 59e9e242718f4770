// Bouncing balls, presents and eggs: wear by contacts and blasts, the explosion's swallowing and chain,
// shields, presents opening however they go, and the egg's growth.
#include <gtest/gtest.h>

#include "BallTestSupport.h"
#include "engine/core/Random.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "game/weapons/Ball.h"
#include "game/weapons/BallTemplates.h"
#include "game/weapons/Present.h"

using namespace balltest;

namespace {

// The scene owns the ball, so the reference holds only until a frame removes it. The template must
// carry a Ball, since the lookup is dereferenced unchecked.
Ball& ballAt(BallScene& s, const glm::vec3& pos, const wb::Template& t = BallTemplates::ball()) {
    wb::GameObject* obj = t.instantiate(*s.scene, pos);
    return *obj->getComponent<Ball>();
}

// A contact with obj at speed, the way the physics reports a ball striking a still surface below it.
wb::Collision contact(wb::GameObject& obj, float speed) {
    wb::Collision c;
    c.gameObject = &obj;
    // Velocity and normal both point up, so the speed along the normal is the whole of speed, with
    // no sideways part.
    c.relativeVelocity = glm::vec3(0.0f, speed, 0.0f);
    wb::ContactPoint p;
    p.normal = glm::vec3(0.0f, 1.0f, 0.0f);
    c.contacts.push_back(p);
    return c;
}

// Counts the weapon copies a present releases.
struct Released : WeaponBase {
    // Shared by all copies, because the test gets no handle on the ones a present releases. It
    // carries over between tests, so a test zeroes it before counting.
    static inline int spawned = 0;
    void OnSpawn(const glm::vec3&, WeaponList&) override { ++spawned; }
};

const wb::Template& releasedWeapon() {
    // Built on the first call and kept for the rest of the run, so it outlives the scene of any
    // one test.
    static const wb::Template t("Released", [](wb::GameObject& root) { root.addComponent<Released>(); });
    return t;
}

}  // namespace

TEST(BallsTest, HardContactsWearTheBallAndDentThePlanetSoftOnesDoNot) {
    BallScene s;
    Ball& ball = ballAt(s, {0, 16, 0});
    wb::GameObject& planet = s.terrain->gameObject();
    // hp and dents are running totals on one ball, not the cost of a single contact: 0.99 after
    // the first hard bounce, still 0.99 after the soft one, 0.98 after the second hard one. The
    // order of the cases therefore matters.
    struct Case {
        float speed;
        float hp;
        std::size_t dents;
    };
    // Hard bounces at 5 m/s cost 0.01 and carve a crater of the ball's range each; 3 m/s costs nothing.
    for (const Case& c : {Case{5.0f, 0.99f, 1}, Case{3.0f, 0.99f, 1}, Case{5.0f, 0.98f, 2}}) {
        ball.onCollisionEnter(contact(planet, c.speed));
        EXPECT_NEAR(ball._hp, c.hp, 1e-5f) << c.speed;
        ASSERT_EQ(s.terrain->hits.size(), c.dents) << c.speed;
        EXPECT_FLOAT_EQ(s.terrain->hits.back().size, ball._damageRange);
    }
    EXPECT_FLOAT_EQ(s.shell->hits.back().size, ball._damageRange * 2.0f);
    int more = 0;
    // The cap of 200 ends the loop even if the ball never wears out.
    while (!ball._destroyed && more < 200) {
        ball.onCollisionEnter(contact(planet, 5.0f));
        ++more;
    }
    // The 2 adds the hard bounces of the table above. At 0.01 each, 1.0 lasts 100 bounces, and the
    // tolerance of one allows for rounding in the repeated subtraction.
    EXPECT_NEAR(more + 2, 100, 1) << "about a hundred hard bounces use it up";
}

TEST(BallsTest, TwoDefaultBlastsSetABallOffAndItExplodesAfterItsFuse) {
    BallScene s;
    Ball& ball = ballAt(s, {0, 16, 0});
    WeaponBase& blaster = s.scene->createObject("Blaster").addComponent<WeaponBase>();
    // The count is static and may already hold explosions from earlier tests, so only the
    // difference is checked.
    const int before = Ball::Explosions;
    blaster.DetonateBall({0, 16, 0});
    EXPECT_FLOAT_EQ(ball._hp, 0.5f);
    EXPECT_FALSE(ball._destroyed);
    EXPECT_TRUE(s.terrain->hits.empty()) << "a blast on a ball only shows sparks";
    blaster.DetonateBall({0, 16, 0});
    EXPECT_TRUE(ball._destroyed);
    // Being set off and exploding are separate steps: _destroyed is true at once, while the count
    // waits for the fuse.
    EXPECT_EQ(Ball::Explosions, before);
    // Six frames of 0.02 s make 0.12 s, just past the fuse.
    s.frames(6);  // the 0.1 s fuse
    EXPECT_EQ(Ball::Explosions, before + 1);
    EXPECT_FALSE(s.terrain->hits.empty()) << "the explosion carves";
    EXPECT_EQ(Ball::Alive(), 0);
}

TEST(BallsTest, AnExplosionSwallowsCloseBallsGrowsAndSetsFartherOnesOff) {
    BallScene s;
    Ball& centre = ballAt(s, {0, 16, 0});
    const float range = centre._damageRange;
    std::vector<Ball*> close = {&ballAt(s, {2, 16, 0}), &ballAt(s, {-2, 16, 0}), &ballAt(s, {0, 16, 2})};
    // Four ranges away lies between the limits of three and five, so this ball is set off but not
    // swallowed.
    Ball& far = ballAt(s, {0, 16, -4.0f * range});
    Ball& outside = ballAt(s, {0, 16, 6.0f * range});
    s.frames(1);
    wb::Random::seed(5);
    // Called directly, without running the fuse, so the balls are still close to where they were
    // placed.
    centre.DetonateNeighbours();
    // Three swallowed: twice the range plus 3 / 2 (whole division).
    EXPECT_FLOAT_EQ(centre._damageRange, 2.0f * range + 1.0f);
    // No frame has run since the call, so the swallowed balls are only marked for removal and
    // their pointers can still be read.
    for (Ball* b : close) {
        EXPECT_TRUE(b->_neigbourDestroy);
        EXPECT_TRUE(b->gameObject().destroyPending());
        EXPECT_FALSE(b->NeighbourDestroy()) << "a ball is swallowed once";
    }
    EXPECT_TRUE(far._destroyed) << "beyond three ranges the neighbour is set off on its own fuse";
    EXPECT_FALSE(far._neigbourDestroy);
    EXPECT_FALSE(outside._destroyed) << "beyond five ranges nothing happens";
}

TEST(BallsTest, ABallAgainstAShieldCarvesNothing) {
    BallScene s;
    Ball& touching = ballAt(s, {0, 16, 0});
    // Set by hand with no shield in the scene, so the flag alone has to stop the damage.
    touching._touchingShield = true;
    touching.DamageArea(touching.gameObject());
    EXPECT_TRUE(s.terrain->hits.empty());
    EXPECT_TRUE(s.shell->hits.empty());

    // One merely near a shield carves nothing either; its contact with the shield hits the shield.
    RecordingShield& shield = s.shield({0, 30, 0}, 1.0f);
    Ball& near = ballAt(s, {0, 29.5f, 0});
    s.frames(1);
    near.onCollisionEnter(contact(shield.gameObject(), 6.0f));
    EXPECT_TRUE(near._touchingShield);
    ASSERT_EQ(shield.hits.size(), 1u);
    EXPECT_FLOAT_EQ(shield.hits[0].size, near._damageRange);
    EXPECT_TRUE(s.terrain->hits.empty());
    // Only the object is filled in, with no contact points or speed: the exit has to clear the
    // flag from that alone.
    wb::Collision gone;
    gone.gameObject = &shield.gameObject();
    near.onCollisionExit(gone);
    EXPECT_FALSE(near._touchingShield);
}

TEST(BallsTest, APresentReleasesItsWeaponHoweverItGoesEvenSwallowed) {
    BallScene s;
    // Replaces whatever the template put in the present with three copies of the counting weapon,
    // so each opening adds exactly 3.
    auto stock = [](Present& p) {
        PresentWeapons e;
        e._quantity = 3;
        e._weaponList._weaponTemplate = releasedWeapon();
        p._weapons = {e};
    };
    Released::spawned = 0;
    Present& swallowed = *BallTemplates::present().instantiate(*s.scene, {0, 16, 0})->getComponent<Present>();
    stock(swallowed);
    EXPECT_TRUE(swallowed.NeighbourDestroy());
    EXPECT_EQ(Released::spawned, 3);

    Present& reset = *BallTemplates::present().instantiate(*s.scene, {0, -16, 0})->getComponent<Present>();
    stock(reset);
    // The event also goes out while the swallowed present is only just opened. The total of 6 is 3
    // + 3, so that one released nothing more.
    PlanetController::onPlanetReset.invoke();
    EXPECT_EQ(Released::spawned, 6) << "the planet reset opens it too";
    // Lets the pending removals finish before the living balls are counted.
    s.frames(1);
    EXPECT_EQ(Ball::Alive(), 0);
    PlanetController::onPlanetReset.invoke();
    EXPECT_EQ(Released::spawned, 6) << "a present opens once";
}

TEST(BallsTest, AnEggGrowsBurstsAndLeavesItsSpawnWithoutHitColoursOrSounds) {
    BallScene s;
    Ball& egg = ballAt(s, {0, 16, 0}, BallTemplates::ballEgg());
    WeaponList none;
    egg.OnSpawn({0, 0, 0}, none);
    const wb::Color colour = egg._mat->getColor("_colour");
    egg.Damage(egg.gameObject(), 0.3f);
    EXPECT_EQ(egg._mat->getColor("_colour"), colour) << "eggs never change colour";
    // Sets the size by hand, already past 2, instead of waiting for the egg to grow.
    egg.transform().setLocalScale(glm::vec3(2.49f));
    // The egg may be gone by the time we look: read it through a weak handle.
    const wb::Ref<Ball> eggRef(egg);
    s.frames(10);
    EXPECT_TRUE(!eggRef || eggRef->_destroyed);
    s.frames(5);
    EXPECT_TRUE(!eggRef || eggRef->gameObject().destroyPending());
    int presents = 0;
    for (wb::GameObject* obj : s.scene->rootObjects())
        presents += obj->name() == "Present" && !obj->destroyPending() ? 1 : 0;
    EXPECT_EQ(presents, 1) << "grown past 2, the egg leaves its spawn";
}

TEST(BallsTest, ThrownBallsFallToThePlanetAndBounce) {
    BallScene s;
    Ball& ball = ballAt(s, {0, 40, 0});
    WeaponList none;
    ball.OnSpawn({0, 0, 0}, none);
    s.frames(2);
    wb::Rigidbody* rb = ball._rb.get();
    ASSERT_NE(rb, nullptr);
    EXPECT_LT(rb->velocity().y, -10.0f) << "thrown at the target";
    // A bounce off a still surface gives the rebound back.
    rb->setVelocity(glm::vec3(0.0f));
    // The speed was zeroed just before and no frame runs in between, so any upward speed
    // afterwards comes from the contact handler.
    wb::Collision c = contact(s.terrain->gameObject(), 10.0f);
    ball.onCollisionEnter(c);
    EXPECT_GT(rb->velocity().y, 2.0f);
    // Gas swallows the rebound.
    wb::GameObject& gas = s.scene->createObject("Gas");
    // The layer is all that sets this object apart: it has no collider or other component added.
    gas.setLayer(26);
    // Zeroed again to clear the first rebound, so a final speed of 0 shows that this contact added
    // nothing.
    rb->setVelocity(glm::vec3(0.0f));
    ball.onCollisionEnter(contact(gas, 10.0f));
    EXPECT_FLOAT_EQ(rb->velocity().y, 0.0f);
}
