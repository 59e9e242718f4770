// The antimatter torpedo on a planet without a shield: a small shockwave at the impact, then, 8.25 s
// later, the big blast, which reaches the Earth shell as a shockwave of its own.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/weapons/Antimatter.h"
#include "game/weapons/ProjectileTemplates.h"
#include "test_ProjectilesFixture.h"

using namespace projectiletest;

TEST(AntimatterBlastTest, AnUnshieldedBlastSendsItsShockwaveAcrossTheShellOnce) {
    wb::Random::seed(7);
    ProjectileScene s(8.0f);
    Antimatter& torpedo =
        *ProjectileTemplates::antimatter().instantiate(*s.scene, {0, 0, 25})->getComponent<Antimatter>();
    WeaponList settings;
    settings.WeaponIntensity = 2.0f;
    settings.WeaponSpeed = 5.0f;
    torpedo.OnSpawn({0, 0, 8}, settings);
    const float intensity = torpedo._damageIntensity, range = torpedo._damageRange;
    wb::Ref<Antimatter> ref = torpedo;
    for (int i = 0; i < 400 && !torpedo._destroyed; ++i)
        s.frames(1);
    ASSERT_TRUE(torpedo._destroyed);
    ASSERT_EQ(s.shell->hits.size(), 1u);
    EXPECT_TRUE(s.shell->hits[0].shockwave) << "the impact's own small shockwave";
    EXPECT_FLOAT_EQ(s.shell->hits[0].intensity(), intensity);
    EXPECT_FLOAT_EQ(s.shell->hits[0].range(), range / 3.0f);
    const glm::vec3 stuck = torpedo.transform().position();

    s.frames(400);  // 8.0 s: still counting down
    ASSERT_TRUE(ref);
    EXPECT_EQ(s.shell->hits.size(), 1u);
    s.frames(25);  // past 8.25 s
    EXPECT_FALSE(ref) << "gone after its blast";
    ASSERT_EQ(s.shell->hits.size(), 2u) << "the blast reaches the shell exactly once";
    const wbtest::FakeShell::Hit& blast = s.shell->hits[1];
    EXPECT_TRUE(blast.shockwave) << "as a spreading shockwave, not a direct hit";
    EXPECT_FLOAT_EQ(blast.intensity(), 10.0f);
    EXPECT_FLOAT_EQ(blast.range(), 7.0f);
    EXPECT_EQ(blast.pos, stuck);
    EXPECT_EQ(s.count("AntimatterExplosion"), 1);
}
