#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "game/core/GameController.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponCatalogue.h"
#include "game/weapons/WeaponInterfaces.h"

using namespace wb;

namespace weaponbasetest {

std::vector<std::string> calls;

struct Shield : Component, ShieldTarget {
    void ShieldImpact(const glm::vec3&, float size) override {
        // std::to_string writes six decimals, hence entries such as "shield 4.000000" in the
        // expected lists.
        calls.push_back("shield " + std::to_string(size));
    }
};
struct Source : Component, PowerSourceTarget {
    void Damage(float amount) override { calls.push_back("source " + std::to_string(amount)); }
};
struct Ball : Component, BallTarget {
    void Damage(GameObject& ball, float damage) override {
        calls.push_back("ball " + ball.name() + " " + std::to_string(damage));
    }
};

}  // namespace weaponbasetest

using namespace weaponbasetest;

TEST(WeaponBaseTest, DamageAreaRoutesByLayerAndAShieldCanTakeTheWholeHit) {
    // The scene manager's state is static, so it is reset at the start and again at the end for
    // the next test.
    SceneManager::reset();
    SceneManager::registerScene("s", [](Scene&) {});
    ASSERT_TRUE(SceneManager::loadSceneNow("s"));
    Scene& s = *SceneManager::activeScene();
    s.createObject("Game").addComponent<GameController>();
    GameObject& shield = s.createObject("Shield");
    shield.setLayer(17);
    shield.addComponent<Shield>();
    GameObject& source = s.createObject("Source");
    source.setLayer(19);
    source.addComponent<Source>();
    GameObject& ball = s.createObject("Ball");
    ball.setLayer(15);
    ball.addComponent<Ball>();
    WeaponBase& weapon = s.createObject("Weapon").addComponent<WeaponBase>();
    // The source stands before the shield on purpose: with checkShield the shield must take the
    // whole hit even though it is found second, so no "source" entry may come first.
    std::vector<OverlapHit> bodies = {{&source, false}, {&shield, false}};
    // The mask tells the two queries apart: the ball mask gets the ball, anything else the bodies.
    // The weapon's own object is among the answers for balls and must leave no entry. The mask is
    // read at each call, so setting _ballMask afterwards is early enough.
    WeaponLinks::overlapSphere = [&](const glm::vec3&, float, std::uint32_t mask) {
        return mask == GameController::Control->_ballMask
                   ? std::vector<OverlapHit>{{&ball, false}, {&weapon.gameObject(), false}}
                   : bodies;
    };
    GameController::Control->_ballMask = 1u << 15;

    struct Case {
        bool hitShield, checkShield;
        std::vector<std::string> expected;
    };
    // The hit is made with 5 and 8. A shield met as one body among others gets half of the 8, one
    // that takes the whole hit gets all of it, and a hit already on a shield goes on to the balls
    // alone.
    const Case cases[] = {
        {false, false, {"source 10.000000", "shield 4.000000", "ball Ball 0.500000"}},
        {false, true, {"shield 8.000000"}},  // no ball detonation either
        {true, true, {"ball Ball 0.500000"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_FALSE(weapon.DamageArea({0, 0, 0}, 5, 8, false, c.hitShield, c.checkShield));
        EXPECT_EQ(calls, c.expected) << c.hitShield << c.checkShield;
    }
    EXPECT_TRUE(weapon.HitShield(17));
    EXPECT_FALSE(weapon.HitShield(10));
    // The lambda holds references to locals of this test, so it must be gone before they are.
    WeaponLinks::overlapSphere = nullptr;
    SceneManager::reset();
}

TEST(WeaponCatalogueTest, ShippedListIsCompleteAndBadDataIsNamed) {
    WeaponCatalogue cat;
    std::string error;
    ASSERT_TRUE(WeaponCatalogue::load(cat, error)) << error;
    EXPECT_EQ(cat._weapons.size(), 24u);
    // An ASSERT, since a negative index would be turned into a huge one by the cast below.
    ASSERT_GE(cat._celestialIndex, 0);
    EXPECT_EQ(cat._weapons[static_cast<std::size_t>(cat._celestialIndex)].name, "Celestial");
    for (const char* hold : {"Laser", "FreezeRay", "Railgun", "MeteorShower"}) {
        bool found = false;
        for (auto& r : cat._weapons)
            found |= r.name == hold && r.holdToFire && !r.gauss;
        EXPECT_TRUE(found) << hold;
    }

    // A bad entry costs only itself: the others load, the celestial index follows its record, and
    // the skipped line names the entry and field.
    const std::string good = R"({"_weaponColours":["#FF0000"],"_celestialIndex":1,"_weapons":[{"name":"A",
        "family":"beam","template":"Weapons/A","colourIndex":0,"intensity":1,"speed":5,"cluster":-1,
        "holdToFire":false,"gauss":false,"customisation":"Beam"},{"name":"B","family":"beam",
        "template":"Weapons/B","colourIndex":0,"intensity":2,"speed":5,"cluster":3,"holdToFire":true,
        "gauss":false,"customisation":"Beam"}]})";
    // The unspoiled text has to load without complaint, or the single edits below would prove
    // nothing. Its celestial index points at B, the second record.
    ASSERT_TRUE(WeaponCatalogue::parse(good, cat, error)) << error;
    EXPECT_EQ(cat._weapons.size(), 2u);
    EXPECT_TRUE(cat.skipped.empty());
    const std::pair<std::string, std::string> bad[] = {
        {R"("colourIndex":0)", R"("colourIndex":3)"},
        {R"("intensity":1)", R"("intensity":9)"},
        {R"("intensity":1)", R"("intensity":1e300)"},
        {R"("cluster":-1)", R"("cluster":0)"},
        {R"("customisation":"Beam")", R"("customisation":"Laser")"},
        {R"("gauss":false)", R"("gauss":1)"},
        {R"("name":"A")", R"("name":"B")"},
        // Beyond 64 bits signed: once read back wrapped, as the fixed cluster -1 (found by fuzzing).
        {R"("cluster":-1)", R"("cluster":18446744073709551615)"},
    };
    // Matched with bad by position, so the two lists must be kept in the same order.
    const char* reasons[] = {
        "weapons._weapons[0].colourIndex 3 is not a palette entry (0..0)",
        "weapons._weapons[0].intensity = 9 is outside 0.5..5",
        "weapons._weapons[0].intensity = 1e+300 is outside 0.5..5",
        "weapons._weapons[0].cluster 0 must be 1..100 or negative",
        "weapons._weapons[0].customisation 'Laser' is not Beam, Projectile, Cluster, NPC or Disabled",
        "weapons._weapons[0].gauss must be true or false",
        "weapons._weapons[1].name 'B' is listed twice",
        "weapons._weapons[0].cluster is out of range"};
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(bad[i].second);
        std::string text = good;
        // find gives the first match, so each edit lands in A, record 0. Only the doubled name is
        // blamed on record 1, as the second B is the one refused.
        text.replace(text.find(bad[i].first), bad[i].first.size(), bad[i].second);
        WeaponCatalogue partial;
        // A partly bad list still counts as loaded. What was left out is told in skipped, not by
        // the return value.
        ASSERT_TRUE(WeaponCatalogue::parse(text, partial, error)) << error;
        ASSERT_EQ(partial._weapons.size(), 1u);
        ASSERT_EQ(partial.skipped.size(), i == 6 ? 2u : 1u);  // a lost B takes the celestial index along
        EXPECT_EQ(partial.skipped[0], reasons[i]);
        EXPECT_EQ(partial._weapons[0].name, "B");
        // With A gone, B moves from 1 to 0 and the index moves with it. In case 6 the survivor is
        // A under the name B, while the record the index pointed at is lost.
        EXPECT_EQ(partial._celestialIndex, i == 6 ? -1 : 0);  // B's record, or none once B is gone
    }
    std::string noCelestial = good;
    noCelestial.replace(noCelestial.find(R"("_celestialIndex":1)"), 19, R"("_celestialIndex":4)");
    ASSERT_TRUE(WeaponCatalogue::parse(noCelestial, cat, error));
    EXPECT_EQ(cat._celestialIndex, -1);
    EXPECT_EQ(cat.skipped, std::vector<std::string>{"weapons._celestialIndex 4 is not a usable record"});

    // With no usable entry at all, the list is refused whole and the catalogue left as it was.
    std::string allBad = good;
    // Both passes look for the same text. The first has already changed A's speed, so the second
    // finds B's.
    for (const char* speed : {R"("speed":5)", R"("speed":5)"})
        allBad.replace(allBad.find(speed), 9, R"("speed":0)");
    // A copy holding two records, so that a refused list that still emptied the catalogue would be
    // noticed.
    WeaponCatalogue untouched = cat;
    EXPECT_FALSE(WeaponCatalogue::parse(allBad, untouched, error));
    EXPECT_EQ(error, "weapons._weapons has no usable entry: weapons._weapons[0].speed = 0 is outside 1..10");
    EXPECT_EQ(untouched._weapons.size(), 2u);
    EXPECT_FALSE(WeaponCatalogue::parse("{", cat, error));
    // Only the start of the message is compared, leaving the parser's own wording free.
    EXPECT_EQ(error.rfind("weapons: not valid JSON", 0), 0u);
}
