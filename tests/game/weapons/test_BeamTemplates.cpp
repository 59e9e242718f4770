/*
 * Checks the beam weapons as the fixture sets them up: first the settings and wiring of the four
 * records looked up by name, then the pixels a firing laser leaves in a small rendered picture.
 * Both tests start after the set-up has registered the templates, loaded the catalogue and run one
 * frame, so the weapon objects already exist. The second fires through the controller, with the
 * pointer target and the weapon's own target set to the same object, before the effects and the
 * scene are rendered and read back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/effects/EffectsSystem.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "game/weapons/FreezeRay.h"
#include "game/weapons/GaussGun.h"
#include "game/weapons/Laser.h"
#include "game/weapons/Vortex.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/game/weapons/test_BeamFixture.h"

using namespace beamtest;

TEST_F(BeamScene, TheDesignerListFindsEveryBeamWeaponReadyToFire) {
    struct Case {
        const char* name;
        bool live, hold, gauss;
    };
    const Case cases[] = {{"Laser", true, true, false},
                          {"FreezeRay", true, true, false},
                          {"GaussGun", true, false, true},
                          {"Vortex", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponBase* w = record(c.name)._weaponObject.get();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->gameObject().activeInHierarchy(), c.live) << "in-place weapons live, spawned ones wait";
        EXPECT_EQ(w->_holdToFire, c.hold);
        EXPECT_EQ(w->_gauss, c.gauss);
        EXPECT_EQ(w->_weaponCustomisationType, WeaponCustomisationType::Beam);
        // A record carries a template just when its weapon is spawned. Vortex therefore has one
        // and its own object stays inactive, while the other three have none and fire from the
        // object already in the scene.
        EXPECT_EQ(static_cast<bool>(record(c.name)._weaponTemplate), !c.live);
        if (c.live) {
            EXPECT_EQ(w->transform().parent(), controller->_weaponSpawn.get())
                << "in-place weapons fire from the spawn point beside the camera";
        }
    }
    for (const char* name : {"Laser", "FreezeRay"}) {
        auto& beam = weapon<BeamWeapon>(name);
        ASSERT_TRUE(beam._beamMat && beam._glowMat) << name;
        EXPECT_NE(beam._beamMat, beam._glowMat) << "each line has its own material";
        EXPECT_EQ(beam._beamMat->shader()->name(), "beams/beam");
        ASSERT_TRUE(beam._beamAudioSource);
        EXPECT_TRUE(beam._beamAudioSource->clip()) << "the loop is in the sound bank";
        EXPECT_TRUE(beam._impactParticles);
        EXPECT_FALSE(beam._impactParticles->main.playOnAwake) << "no sparks before the first tick";
    }
    EXPECT_LT(weapon<FreezeRay>("FreezeRay")._amplitude, 0.0f) << "the ray cools instead of digging";
    EXPECT_TRUE(weapon<FreezeRay>("FreezeRay")._impactSource->clip());
    auto& gun = weapon<GaussGun>("GaussGun");
    EXPECT_TRUE(gun.fireSound);
    EXPECT_EQ(gun.particlesLength.size(), gun.particlesBurst.size());
    auto& cloud = weapon<Vortex>("Vortex");
    EXPECT_TRUE(cloud._shockSound);
    EXPECT_EQ(cloud._impactEffect.name(), BeamTemplates::kVortexStrike);
}

TEST_F(BeamScene, AFiredLaserDrawsAWhiteCoreInsideAGlowOfItsColour) {
    wb::test::renderDevice();
    for (const char* name : {"beams/beam"}) {
        auto shader = wb::Shader::find(name);
        ASSERT_TRUE(shader);
        EXPECT_NE(shader->program(), 0u) << "the beam shader compiles on GLES 3.0";
    }
    constexpr int kSize = 128;
    wb::Scene& scene = *wb::SceneManager::activeScene();
    wb::GameObject& camObj = scene.createObject("Camera");
    camObj.setTag("MainCamera");
    // With a 60 degree view from 12 units away, the picture reaches 12 * tan(30), about 6.9 units,
    // either side of z = 30. The beam runs from z = 60 to 0, so it crosses the full width and
    // neither end shows.
    camObj.transform().setPosition({12, 0, 30});
    camObj.transform().lookAt({0, 0, 30});
    auto& camera = camObj.addComponent<wb::Camera>();
    camera.setClearFlags(wb::CameraClear::SolidColor);
    camera.setBackgroundColor(wb::Color(0, 0, 0, 1));
    camera.setFieldOfView(60.0f);
    auto& rs = scene.system<wb::RenderSystem>();
    rs.setOutputSize(kSize, kSize);
    rs.setPresent(false);

    select("Laser");
    record("Laser").WeaponIntensity = 5.0f;
    record("Laser").WeaponColour = wb::Color(1.0f, 0.1f, 0.05f, 1.0f);
    wb::GameObject& ground = scene.createObject("Ground");
    ground.setLayer(10);
    aimAt(&ground);
    // Each pass ticks first and fires after, so the last shot follows the last tick and the held
    // beam gets no frame in which to switch off before the picture is taken.
    for (int i = 0; i < 20; ++i) {
        frame();
        controller->SpawnWeapon({0, 0, 0}, aim);
    }
    scene.system<wb::EffectsSystem>().render();
    rs.render();
    const wb::PixelImage image = rs.captureFrame();
    if (const char* out = std::getenv("WB_BEAM_PNG")) wb::Screenshot::writePng(image, out);
    // The beam runs across the picture along z at x = 0, through the middle row.
    const int mid = kSize / 2;
    int coreWhite = 0, glowRed = 0;
    for (int x = 0; x < kSize; ++x) {
        for (int y = mid - 12; y <= mid + 12; ++y) {
            const auto p = image.pixel(x, y);
            // A pixel cannot count for both: a core pixel has green above 200, and the glow test
            // would then ask for red above 420, beyond the limit of 255. The 25 middle rows are
            // scanned, 3200 pixels in all.
            if (p[0] > 230 && p[1] > 200 && p[2] > 200) ++coreWhite;
            if (p[0] > 80 && p[0] > 2 * p[1] + 20) ++glowRed;
        }
    }
    EXPECT_GT(coreWhite, kSize / 2) << "a white-hot core along the beam";
    EXPECT_GT(glowRed, kSize) << "a wider glow in the weapon's colour around it";
    EXPECT_LT(wb::test::countBright(image, 60), kSize * kSize / 3) << "the beam, not the whole screen";
}
