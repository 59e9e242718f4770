// Effects through the real renderer on the offscreen GLES device: the geometry each kind of effect
// hands the render system, and a demo frame of an explosion, a beam and a trail on the starfield.
// With WB_WRITE_DOCS=1 the frame is also written to docs/effects-demo.png for people to judge.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/effects/EffectMaterials.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Starfield.h"
#include "tests/engine/effects/EffectsTestScene.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace wb;

namespace {

// One device for every GL test in the process, shared with the render tests.
GraphicsDevice& device() {
    return test::renderDevice();
}

Camera& addCamera(Scene& scene, const glm::vec3& at, const glm::vec3& lookAt) {
    auto& go = scene.createObject("Main Camera");
    go.setTag("MainCamera");
    // The position has to be set before lookAt, which aims from wherever the object stands at that
    // moment.
    go.transform().setPosition(at);
    go.transform().lookAt(lookAt);
    auto& cam = go.addComponent<Camera>();
    // Matches the output size the demo test gives the render system, so projected points and
    // captured pixels share one scale.
    cam.setPixelSize(960, 540);
    return cam;
}

// Sum of the first three channels, leaving out the fourth. With 8-bit channels it runs from 0 to
// 765 for white, the scale the thresholds below are set on.
int brightness(const PixelImage& img, int x, int y) {
    const auto p = img.pixel(x, y);
    return p[0] + p[1] + p[2];
}

// The brightest pixel in a box around (x, y).
int peak(const PixelImage& img, int x, int y, int r) {
    // Looks at (2r + 1) squared pixels, 169 for r = 6, so a check tolerates an effect landing a
    // few pixels off. The box is not clipped here, so (x, y) should lie at least r pixels inside
    // the image.
    int best = 0;
    for (int j = y - r; j <= y + r; ++j)
        for (int i = x - r; i <= x + r; ++i)
            best = std::max(best, brightness(img, i, j));
    return best;
}

}  // namespace

TEST(EffectsGeometry, ParticlesBecomeCameraFacingQuadsWithTheirLifetimeLook) {
    // Called for its side effect: the shared device must exist before the test touches materials
    // and meshes.
    device();
    test::EffectsScene s;
    Camera& cam = addCamera(s.scene, {0, 0, -10}, {0, 0, 0});
    ParticleSystem* ps = nullptr;
    s.scene.build([&] {
        auto& go = s.scene.createObject("Fx");
        ps = &go.addComponent<ParticleSystem>();
        // With automatic play off, the emit call below is the only source, and the quad count can
        // be exact.
        ps->main.playOnAwake = false;
        ps->main.startSize = 2.0f;
        ps->main.startLifetime = 1.0f;
        ps->main.startColor = Color(2, 1, 0.5f, 1);
        ps->main.startSpeed = 0.0f;
        ps->colorOverLifetime.enabled = true;
        ps->colorOverLifetime.color = Gradient::linear(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
        ps->sizeOverLifetime.enabled = true;
        ps->sizeOverLifetime.size = Curve::linear(1.0f, 0.0f);
    });
    ps->emit(5);
    s.frames(30);  // half their lives
    // One quad per live particle, each with four vertices of its own, hence the 20 vertices below.
    ASSERT_EQ(s.fx.buildGeometry(cam), 5);
    // Geometry is batched by material. This system leaves its blend at the default, so its quads
    // are expected in the additive batch.
    const Mesh* mesh = s.fx.batchMesh(EffectMaterials::particle(EffectBlend::Additive).get());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertexCount(), 20);
    const auto& v = mesh->vertices();
    EXPECT_NEAR(glm::distance(v[0], v[1]), 1.0f, 1e-3f);  // size 2 at half life, halved by the curve
    EXPECT_NEAR(v[0].z, v[2].z, 1e-5f);                   // flat to a camera looking along +Z
    // Red stays at 2: colours above 1 pass into the vertices unclamped, so that HDR can make them
    // glow. Alpha is the start value 1 times the gradient's 0.5 at half life.
    EXPECT_NEAR(mesh->colors()[0].x, 2.0f, 1e-3f);
    EXPECT_NEAR(mesh->colors()[0].w, 0.5f, 1e-2f);

    // Stretched sparks lie along their velocity.
    ps->rendering.mode = ParticleRenderMode::StretchedBillboard;
    ps->rendering.lengthScale = 4.0f;
    std::vector<Particle> p;
    ps->getParticles(p);
    // The particles were born with speed 0 and so have no direction to stretch along; an upward
    // velocity makes the long side vertical.
    for (Particle& q : p)
        q.velocity = {0, 3, 0};
    ps->setParticles(p);
    // Rebuilding fills the same Mesh object, so the pointer fetched earlier stays in use here and
    // after clear().
    s.fx.buildGeometry(cam);
    const auto& w = mesh->vertices();
    // The current size is 1, so a lengthScale of 4 gives a side of 4 along the velocity, while the
    // side across it keeps the width of 1.
    EXPECT_NEAR(std::abs(w[2].y - w[1].y), 4.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(w[1], w[0]), 1.0f, 1e-3f);

    // Nothing alive, nothing drawn.
    ps->clear();
    EXPECT_EQ(s.fx.buildGeometry(cam), 0);
    // The batch has to be emptied as well, or the last quads would stay in the mesh and could be
    // drawn again.
    EXPECT_EQ(mesh->vertexCount(), 0);
}

TEST(EffectsRender, DemoExplosionBeamAndTrailOnTheStarfield) {
    device();
    // The device is shared by the whole process, so shader globals set by an earlier test could
    // otherwise change this picture.
    Shader::clearGlobals();
    test::EffectsScene s;
    Scene& scene = s.scene;
    addCamera(scene, {0, 3, -24}, {0, -1.5f, 0});

    auto& sunObject = scene.createObject("Sun");
    // The vector points from the scene towards the sun; the minus sign turns it into the direction
    // the light travels.
    sunObject.transform().setRotation(lookRotation(-glm::normalize(glm::vec3(-0.75f, 0.5f, -0.45f))));
    auto& sun = sunObject.addComponent<Light>(LightType::Directional);
    sun.setColor(Color(1.0f, 0.95f, 0.86f, 1.0f));
    sun.setIntensity(1.1f);

    // A planet's curve along the bottom of the frame, for the effects to sit on.
    const glm::vec3 planetCentre(0, -23.5f, 6);
    constexpr float kPlanetRadius = 16.0f;
    auto& planet = scene.createObject("Planet");
    planet.transform().setPosition(planetCentre);
    auto rock = MeshShapes::icosphere(kPlanetRadius, 5);
    rock->setColors(
        std::vector<glm::vec4>(static_cast<std::size_t>(rock->vertexCount()), glm::vec4(0, 0, 0, 1)));
    planet.addComponent<MeshRenderer>(rock, Material::load("PlanetMaterials/Core/Basalt"));
    // Only the direction of dir matters, not its length, but it must not be zero. The result lies
    // exactly one radius from the centre.
    auto surface = [&](const glm::vec3& dir) { return planetCentre + glm::normalize(dir) * kPlanetRadius; };

    // The direction has length 1.079, so the point comes to about (-4.74, -8.68, 2.29).
    const glm::vec3 blast = surface({-0.32f, 1.0f, -0.25f});
    const glm::vec3 blastUp = glm::normalize(blast - planetCentre);
    const glm::vec3 hit = surface({0.42f, 1.0f, -0.3f});
    const glm::vec3 hitUp = glm::normalize(hit - planetCentre);

    scene.build([&] {
        // The explosion: a hot glow, an orange fireball, sparks, then grey smoke that drifts.
        auto& root = scene.createObject("Explosion");
        root.transform().setPosition(blast);
        // Turns the emitter's forward axis to the ground's outward normal, so the child emitters
        // below spray away from the planet and not along world +Z.
        root.transform().setRotation(lookRotation(blastUp));

        auto& glow = root.addComponent<ParticleSystem>();
        glow.main.startLifetime = MinMax<float>(0.4f, 0.6f);
        glow.main.startSpeed = 0.0f;
        glow.main.startSize = MinMax<float>(6.5f, 8.0f);
        glow.main.startColor = Color(1.5f, 0.55f, 0.16f, 0.3f);
        glow.shape.type = ParticleShapeType::Sphere;
        glow.shape.radius = 0.3f;
        // Between 14 * 0.4 = 5.6 and 14 * 0.6 = 8.4 glows are alive once the rate is steady. They
        // overlap and add up, which is why each has an alpha of only 0.3.
        glow.emission.rateOverTime = 14.0f;
        glow.colorOverLifetime.enabled = true;
        // Alpha rises from zero and returns to it, so the large quads do not pop in or out.
        glow.colorOverLifetime.color =
            Gradient{{0.0f, Color(1, 1, 1, 0)}, {0.3f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}};

        auto& fireObject = scene.createObject("Fire", &root.transform());
        auto& fire = fireObject.addComponent<ParticleSystem>();
        fire.main.startLifetime = MinMax<float>(0.5f, 0.9f);
        fire.main.startSpeed = MinMax<float>(1.5f, 4.0f);
        fire.main.startSize = MinMax<float>(1.6f, 3.0f);
        fire.main.startRotation = MinMax<float>(0.0f, 360.0f);
        fire.main.startColor = MinMax<Color>(Color(2.4f, 1.0f, 0.25f, 0.8f), Color(2.0f, 0.6f, 0.12f, 0.8f));
        // Negative, so the fire is pushed upwards, while the sparks below have a positive value
        // and fall back.
        fire.main.gravityModifier = -0.15f;
        fire.main.simulationSpace = SimulationSpace::World;
        fire.shape.type = ParticleShapeType::Hemisphere;
        fire.shape.radius = 0.7f;
        fire.emission.rateOverTime = 140.0f;
        fire.colorOverLifetime.enabled = true;
        // These colours multiply the start colour: a red of 2.4 is born at 2.4 * 1.2 = 2.88 and
        // cools to 1.44 as its alpha reaches zero.
        fire.colorOverLifetime.color = Gradient{{0.0f, Color(1.2f, 1.15f, 1.0f, 1.0f)},
                                                {0.35f, Color(1.0f, 0.7f, 0.45f, 0.9f)},
                                                {1.0f, Color(0.6f, 0.15f, 0.05f, 0.0f)}};
        fire.sizeOverLifetime.enabled = true;
        // The quads keep growing as they fade: one of size 3 ends at 3 * 1.4 = 4.2, by then fully
        // transparent.
        fire.sizeOverLifetime.size = Curve{{0.0f, 0.5f}, {0.4f, 1.1f}, {1.0f, 1.4f}};

        auto& sparksObject = scene.createObject("Sparks", &root.transform());
        auto& sparks = sparksObject.addComponent<ParticleSystem>();
        sparks.main.startLifetime = MinMax<float>(0.5f, 1.3f);
        sparks.main.startSpeed = MinMax<float>(6.0f, 15.0f);
        sparks.main.startSize = MinMax<float>(0.1f, 0.2f);
        sparks.main.startColor = Color(4.0f, 2.4f, 0.9f, 1.0f);
        sparks.main.gravityModifier = 0.7f;
        sparks.main.simulationSpace = SimulationSpace::World;
        sparks.shape.type = ParticleShapeType::Cone;
        sparks.shape.angle = 60.0f;
        sparks.shape.radius = 0.4f;
        sparks.emission.rateOverTime = 120.0f;
        sparks.colorOverLifetime.enabled = true;
        sparks.colorOverLifetime.color = Gradient::linear(Color(1, 1, 1, 1), Color(1.0f, 0.35f, 0.1f, 0.0f));
        sparks.rendering.mode = ParticleRenderMode::StretchedBillboard;
        sparks.rendering.lengthScale = 1.0f;
        sparks.rendering.velocityScale = 0.07f;

        auto& smokeObject = scene.createObject("Smoke", &root.transform());
        auto& smoke = smokeObject.addComponent<ParticleSystem>();
        // The run lasts 2.5 s, the shortest life here, so the smoke is still building up when the
        // frame is captured.
        smoke.main.startLifetime = MinMax<float>(2.5f, 4.0f);
        smoke.main.startSpeed = MinMax<float>(1.6f, 3.0f);
        smoke.main.startSize = MinMax<float>(1.8f, 3.2f);
        smoke.main.startRotation = MinMax<float>(0.0f, 360.0f);
        smoke.main.startColor =
            MinMax<Color>(Color(0.42f, 0.4f, 0.38f, 0.55f), Color(0.58f, 0.56f, 0.53f, 0.55f));
        smoke.main.simulationSpace = SimulationSpace::World;
        smoke.shape.type = ParticleShapeType::Cone;
        smoke.shape.angle = 30.0f;
        smoke.shape.radius = 0.8f;
        smoke.emission.rateOverTime = 26.0f;
        smoke.colorOverLifetime.enabled = true;
        smoke.colorOverLifetime.color = Gradient{
            {0.0f, Color(1, 1, 1, 0)}, {0.15f, Color(1, 1, 1, 1)}, {1.0f, Color(1.2f, 1.2f, 1.2f, 0)}};
        smoke.sizeOverLifetime.enabled = true;
        smoke.sizeOverLifetime.size = Curve::linear(0.7f, 2.4f);
        // Additive blending can only brighten what lies behind it, so grey smoke needs alpha
        // blending to cover the scene. This also gives the frame its second particle batch.
        smoke.rendering.blend = EffectBlend::Alpha;
        smoke.rotationOverLifetime.enabled = true;
        // The range spans zero, so puffs turn in both directions.
        smoke.rotationOverLifetime.angularVelocity = MinMax<float>(-20.0f, 20.0f);

        // The beam: a wide glow in the weapon's colour under a thin white-hot core, with a splash
        // of sparks where it strikes.
        const glm::vec3 from(15, 12, -4);
        auto& beamObject = scene.createObject("Beam");
        auto& glowLine = beamObject.addComponent<LineRenderer>();
        // World-space ends: the start lies off to the upper right and the other end is the same
        // surface point the splash is placed on.
        glowLine.setPositions({from, hit});
        glowLine.startWidth = glowLine.endWidth = 1.5f;
        glowLine.startColor = glowLine.endColor = Color(0.25f, 0.75f, 2.6f, 0.9f);
        // The core is a second LineRenderer on a child object, with the same two ends, so the thin
        // bright line runs down the middle of the wide glow.
        auto& coreObject = scene.createObject("Beam Core", &beamObject.transform());
        auto& coreLine = coreObject.addComponent<LineRenderer>();
        coreLine.setPositions({from, hit});
        coreLine.startWidth = coreLine.endWidth = 0.35f;
        coreLine.startColor = coreLine.endColor = Color(1.6f, 2.2f, 3.0f, 1.0f);

        auto& splashObject = scene.createObject("Beam Splash");
        splashObject.transform().setPosition(hit);
        // As with the explosion, the cone opens along the surface normal at the strike.
        splashObject.transform().setRotation(lookRotation(hitUp));
        auto& splash = splashObject.addComponent<ParticleSystem>();
        splash.main.startLifetime = MinMax<float>(0.3f, 0.8f);
        splash.main.startSpeed = MinMax<float>(3.0f, 8.0f);
        splash.main.startSize = MinMax<float>(0.06f, 0.14f);
        splash.main.startColor = MinMax<Color>(Color(1.5f, 2.5f, 4.0f, 1.0f), Color(4.0f, 3.0f, 1.5f, 1.0f));
        splash.main.gravityModifier = 0.5f;
        splash.main.simulationSpace = SimulationSpace::World;
        splash.shape.type = ParticleShapeType::Cone;
        splash.shape.angle = 70.0f;
        splash.shape.radius = 0.2f;
        splash.emission.rateOverTime = 140.0f;
        splash.colorOverLifetime.enabled = true;
        splash.colorOverLifetime.color = Gradient::linear(Color(1, 1, 1, 1), Color(1, 0.5f, 0.2f, 0));
        splash.rendering.mode = ParticleRenderMode::StretchedBillboard;
        splash.rendering.lengthScale = 1.0f;
        splash.rendering.velocityScale = 0.06f;
        auto& hitGlow =
            scene.createObject("Beam Glow", &splashObject.transform()).addComponent<ParticleSystem>();
        hitGlow.main.startLifetime = 0.3f;
        hitGlow.main.startSpeed = 0.0f;
        hitGlow.main.startSize = MinMax<float>(3.0f, 4.5f);
        hitGlow.main.startColor = Color(0.5f, 1.2f, 3.0f, 0.5f);
        // With no shape and no speed, every glow is born at the strike point and stays there.
        // About 30 * 0.3 = 9 overlap at a time.
        hitGlow.shape.enabled = false;
        hitGlow.emission.rateOverTime = 30.0f;
        hitGlow.colorOverLifetime.enabled = true;
        hitGlow.colorOverLifetime.color = Gradient::linear(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
    });

    // A missile curving in from the left, leaving its trail.
    auto& missile = scene.createObject("Missile");
    auto& trail = missile.addComponent<TrailRenderer>();
    // 1.1 s is 66 of the 150 frames, so the captured trail covers roughly the last 44 percent of
    // the flight.
    trail.time = 1.1f;
    // The missile moves about 0.08 units per frame, so a point is recorded every two or three
    // frames.
    trail.minVertexDistance = 0.15f;
    trail.widthMultiplier = 0.55f;
    // The curve scales the multiplier, so the width runs from 0.55 down to 0.055.
    trail.widthCurve = Curve{{0.0f, 1.0f}, {1.0f, 0.1f}};
    trail.colorGradient = Gradient{{0.0f, Color(3.0f, 2.4f, 1.4f, 1.0f)},
                                   {0.25f, Color(2.0f, 0.9f, 0.35f, 0.8f)},
                                   {1.0f, Color(0.6f, 0.2f, 0.1f, 0.0f)}};
    auto& head = missile.addComponent<ParticleSystem>();
    head.main.startLifetime = 0.15f;
    head.main.startSpeed = 0.0f;
    head.main.startSize = 1.1f;
    head.main.startColor = Color(3.0f, 2.2f, 1.2f, 0.8f);
    head.shape.enabled = false;
    head.emission.rateOverTime = 60.0f;
    // Each glow stays where it was born while the missile moves on, which leaves a short smear
    // behind the head.
    head.main.simulationSpace = SimulationSpace::World;
    // Takes the fraction of the flight, not seconds. The path runs from (-15, 7.5, -3) at 0 to
    // (-4, 5, -1) at 1, and the squared term bends it downwards.
    auto missileAt = [](float t) {
        return glm::vec3(-15.0f + 11.0f * t, 7.5f - 2.5f * t * t, -3.0f + 2.0f * t);
    };

    auto& rs = scene.system<RenderSystem>();
    rs.setOutputSize(960, 540);
    // The frame is read back with captureFrame, so nothing needs to be shown in a window.
    rs.setPresent(false);
    rs.setAmbientColor(Color(0.08f, 0.1f, 0.15f, 1.0f));
    rs.setSkybox(Starfield::generate());
    rs.setHdr(true);
    rs.setPostProfile(PostProfile::High);

    const int frames = 150;
    for (int i = 0; i < frames; ++i) {
        // The missile is moved before the frame runs, so the trail samples the new position. The
        // cast matters: integer division would give 0 on every pass.
        missile.transform().setPosition(missileAt(static_cast<float>(i) / frames));
        s.frames(1);
    }
    scene.render();
    const PixelImage frame = rs.captureFrame();
    // Only the presence of the variable is tested, so any value, even 0, writes the image.
    if (std::getenv("WB_WRITE_DOCS"))
        Screenshot::writePng(frame, std::string(WB_ASSETS_DIR) + "/../docs/effects-demo.png");

    // Every kind of effect reached the frame: particles in both blends, lines and the trail.
    EXPECT_GE(s.fx.batchCount(), 4);
    Camera* cam = rs.mainCamera();
    ASSERT_NE(cam, nullptr);
    // Projects a world point to whole pixels, dropping the fraction. The result indexes the
    // captured image directly, with no vertical flip.
    auto onScreen = [&](const glm::vec3& p) {
        const glm::vec3 sp = cam->worldToScreenPoint(p);
        return glm::ivec2(static_cast<int>(sp.x), static_cast<int>(sp.y));
    };
    // Sampled a little above the ground along the normal, where the rising fire is, and not at the
    // emitter itself.
    const glm::ivec2 b = onScreen(blast + blastUp * 0.8f);
    const glm::ivec2 h = onScreen(hit);
    // The beam's start is repeated here because the constant is local to the build callback; the
    // two must stay equal.
    const glm::ivec2 beamMid = onScreen((hit + glm::vec3(15, 12, -4)) * 0.5f);
    // Passed 44 frames before the last one, so this point is about 0.73 s old, inside the trail's
    // 1.1 s.
    const glm::ivec2 trailMid = onScreen(missileAt(0.7f));
    EXPECT_GT(peak(frame, b.x, b.y, 6), 600) << "the fireball glows";
    EXPECT_GT(peak(frame, h.x, h.y, 6), 600) << "the beam strikes hot";
    EXPECT_GT(peak(frame, beamMid.x, beamMid.y, 4), 450) << "the beam's core is bright";
    EXPECT_GT(peak(frame, trailMid.x, trailMid.y, 8), 250) << "the trail shows";
    // Away from everything the sky stays dark.
    EXPECT_LT(brightness(frame, 40, 500), 200);

    // The low profile (no HDR, no bloom, half scale) still shows every effect.
    rs.setHdr(false);
    rs.setPostProfile(PostProfile::Low);
    rs.setRenderScale(0.5f);
    scene.render();
    const PixelImage low = rs.captureFrame();
    if (std::getenv("WB_WRITE_DOCS"))
        Screenshot::writePng(low, std::string(WB_ASSETS_DIR) + "/../docs/effects-demo-low.png");
    // The pixel positions from the first capture are reused, which relies on the captured image
    // keeping its size at half render scale.
    EXPECT_GT(peak(low, b.x, b.y, 6), 600);
    EXPECT_GT(peak(low, beamMid.x, beamMid.y, 4), 450);
}
