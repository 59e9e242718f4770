// Sections: meshes; the dome; the generator; the launch platforms.
#include "game/planet/ShieldScenery.h"

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "game/planet/MissilePlatform.h"
#include "game/planet/Shield.h"

namespace ShieldScenery {
namespace {

using wb::Color;

// ---- Meshes ----

// A ring of tube radius minor around the local Y axis at radius major.
std::shared_ptr<wb::Mesh> torus(float major, float minor, int segments = 40, int sides = 10) {
    std::vector<glm::vec3> verts;
    std::vector<std::uint32_t> tris;
    // Both loops run one step past the end, so the seam vertices are doubled: the default 40 by 10
    // ring has 41 * 11 = 451 vertices.
    for (int i = 0; i <= segments; ++i) {
        const float u = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 ring(std::cos(u), 0.0f, std::sin(u));
        for (int j = 0; j <= sides; ++j) {
            const float v = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(sides);
            // The tube's circle lies in the plane of the ring direction and Y. For a major radius
            // of 1.25 and a minor one of 0.09, v = 0 gives the outer edge at 1.34 and v = pi the
            // inner edge at 1.16.
            verts.push_back(ring * (major + minor * std::cos(v)) +
                            glm::vec3(0.0f, minor * std::sin(v), 0.0f));
        }
    }
    // Each step around the ring owns sides + 1 vertices in a row, so with 10 sides at(1, 2) is 13.
    const auto at = [sides](int i, int j) { return static_cast<std::uint32_t>(i * (sides + 1) + j); };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            // The two triangles share the diagonal from (i, j) to (i + 1, j + 1) and run the same
            // way round, so they face the same side.
            tris.insert(tris.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            tris.insert(tris.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    auto mesh = std::make_shared<wb::Mesh>();
    mesh->setVertices(std::move(verts));
    mesh->setTriangles(std::move(tris));
    // Comes last, because the normals depend on the vertices and triangles set above.
    mesh->recalculateNormals();
    return mesh;
}

std::shared_ptr<wb::Material> tinted(const char* material, const Color& colour) {
    auto m = wb::Material::load(material);
    // A material that fails to load is passed on as null, so the part is still built, without a
    // material.
    if (!m) return m;
    // The tint goes on a copy; colouring the loaded material itself would change it for everyone
    // else holding it.
    auto copy = std::make_shared<wb::Material>(*m);
    copy->setColor("_Color", colour);
    return copy;
}

wb::GameObject& part(wb::Scene& scene, wb::Transform& parent, const char* name,
                     std::shared_ptr<wb::Mesh> mesh, std::shared_ptr<wb::Material> material,
                     const glm::vec3& localPos, const glm::vec3& scale = glm::vec3(1.0f)) {
    // As a child of parent, the part takes its position in the parent's frame, where y is the
    // height above the ground once standOn has turned the root.
    wb::GameObject& g = scene.createObject(name, &parent);
    g.addComponent<wb::MeshRenderer>(std::move(mesh), std::move(material));
    g.transform().setLocalPosition(localPos);
    g.transform().setLocalScale(scale);
    return g;
}

// Stands obj on the sphere at pos, its up axis pointing away from the centre.
void standOn(wb::GameObject& obj, const glm::vec3& pos) {
    obj.transform().setPosition(pos);
    // The up direction comes from pos itself, so the sphere's centre must be the world origin. At
    // the origin there is no direction to normalize, hence the fixed Y axis.
    const glm::vec3 up = glm::length(pos) > 1e-4f ? glm::normalize(pos) : glm::vec3(0, 1, 0);
    // Fixes only the up axis; callers get no say in which way the object faces around it.
    obj.transform().setRotation(wb::fromToRotation(glm::vec3(0, 1, 0), up));
}

// The generator's end: a cyan flash, sparks and a slow ring of embers, removed when done.
wb::Template generatorBlast() {
    // The template is made on the first call and shared by later ones.
    static const wb::Template t("GeneratorBlast", [](wb::GameObject& root) {
        auto add = [&root](const char* name, int count, wb::MinMax<float> life, wb::MinMax<float> speed,
                           wb::MinMax<float> size, Color colour) -> wb::ParticleSystem& {
            wb::GameObject& g = root.scene().createObject(name, &root.transform());
            auto& ps = g.addComponent<wb::ParticleSystem>();
            ps.main.duration = 0.5f;
            // Each emitter fires once and its stop action then destroys it, so the blast needs no
            // outside cleanup.
            ps.main.looping = false;
            ps.main.startLifetime = life;
            ps.main.startSpeed = speed;
            ps.main.startSize = size;
            ps.main.startColor = colour;
            ps.main.simulationSpace = wb::SimulationSpace::World;
            ps.main.maxParticles = count * 2;
            ps.main.stopAction = wb::ParticleStopAction::Destroy;
            // No steady emission: all particles come from the burst at time 0.
            ps.emission.rateOverTime = 0.0f;
            ps.emission.bursts = {wb::ParticleBurst{0.0f, count, 1, 0.01f}};
            ps.shape.type = wb::ParticleShapeType::Sphere;
            ps.shape.radius = 0.5f;
            ps.colorOverLifetime.enabled = true;
            ps.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
            return ps;
        };
        // A single still particle that grows from 0.5 to 1.4 times its size of 9, so from 4.5 to
        // 12.6, within 0.15 s.
        wb::ParticleSystem& flash = add("Flash", 1, 0.15f, 0.0f, 9.0f, Color(2.5f, 4.0f, 4.5f));
        flash.sizeOverLifetime.enabled = true;
        flash.sizeOverLifetime.size = wb::Curve::linear(0.5f, 1.4f);
        wb::ParticleSystem& sparks =
            add("Sparks", 40, wb::MinMax<float>(0.4f, 0.9f), wb::MinMax<float>(6.0f, 16.0f),
                wb::MinMax<float>(0.12f, 0.25f), Color(1.6f, 3.2f, 3.6f));
        // Stretching along the velocity turns the fast sparks into streaks.
        sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        sparks.rendering.velocityScale = 0.05f;
        add("Fire", 12, wb::MinMax<float>(0.5f, 0.9f), wb::MinMax<float>(1.0f, 3.0f),
            wb::MinMax<float>(1.5f, 3.0f), Color(3.0f, 1.4f, 0.4f));
        wb::ParticleSystem& smoke =
            add("Smoke", 8, wb::MinMax<float>(2.0f, 3.5f), wb::MinMax<float>(0.4f, 1.2f),
                wb::MinMax<float>(2.0f, 3.2f), Color(0.3f, 0.32f, 0.35f, 0.55f));
        // The delay equals the flash's lifetime, so the smoke starts as the flash ends.
        smoke.main.startDelay = 0.15f;
        smoke.rendering.blend = wb::EffectBlend::Alpha;
    });
    return t;
}

}  // namespace

// ---- The dome ----

Shield& BuildShield(wb::Scene& scene, wb::Transform& parent, const char* name, float radius,
                    const glm::vec3& generatorPos) {
    wb::GameObject& dome = scene.createObject(name, &parent);
    dome.setLayer(kShieldLayer);
    // Fine enough that a hit's flash is round; the collider takes a coarser copy of the sphere.
    std::shared_ptr<wb::Mesh> mesh = wb::MeshShapes::icosphere(radius, 5);
    // Black means neither flash nor glow, since the shield uses red and green for those.
    mesh->setColors(std::vector<glm::vec4>(mesh->vertices().size(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
    auto material = wb::Material::load("Effects/Shield");
    // The shield writes its colour, dissolve value and hits into this material, so each dome needs
    // its own copy or all domes would change together.
    dome.addComponent<wb::MeshRenderer>(mesh, material ? std::make_shared<wb::Material>(*material) : nullptr);
    std::shared_ptr<wb::Mesh> hull = wb::MeshShapes::icosphere(radius, 3);
    dome.addComponent<wb::MeshCollider>().setMesh(hull->vertices(), hull->triangles());

    auto& shield = dome.addComponent<Shield>();
    shield._meshFilter = mesh;
    shield.shieldType = Shield::ShieldType::World;
    // The machine world's dome builds up and fades slowly, like a field charging.
    shield._activationSpeed = 0.4f;
    shield._collapseSound = wb::AudioClip::load("sounds/shield_down");
    shield._hitSound = wb::AudioClip::load("sounds/shield_hit");
    shield._activateShield = wb::AudioClip::load("sounds/shield_up");
    // The generator is a child of the dome, so switching the dome off or on takes the generator
    // with it.
    BuildGenerator(scene, dome.transform(), generatorPos, shield);
    // The caller has to switch the dome object on, as ActivateShield only does that for the
    // source's object. _shieldEnabled stays false here, so the shield then rises after its first
    // 10 s countdown unless it is activated sooner.
    dome.setActive(false);
    return shield;
}

Shield& BuildWorldShield(wb::Scene& scene, wb::Transform& parent) {
    // On the face the camera first sees, up and to the left of the middle, so it is the first thing
    // a player notices once the dome is down.
    const glm::vec3 site = glm::normalize(glm::vec3(0.3f, 0.55f, 0.78f)) * 15.2f;
    // The site lies 0.2 above the rock. The generator's highest reach is the outer ring at 2.7 +
    // 1.34 = 4.04, which puts it at 19.24, still under the dome's radius of 20; keep that margin
    // when changing either.
    return BuildShield(scene, parent, "MachineworldShield", kWorldDomeRadius, site);
}

// ---- The generator ----

ShieldPowerSource& BuildGenerator(wb::Scene& scene, wb::Transform& parent, const glm::vec3& pos,
                                  Shield& shield) {
    wb::GameObject& root = scene.createObject("ShieldGenerator", &parent);
    // The layer goes on the root because it carries the collider and the power source; the parts
    // are only drawn.
    root.setLayer(kPowerSourceLayer);
    standOn(root, pos);
    wb::Transform& t = root.transform();
    const Color hull(0.22f, 0.25f, 0.3f), trim(0.45f, 0.5f, 0.56f);
    const Color core(0.6f * 4.0f, 1.0f * 4.0f, 1.1f * 4.0f);
    // The pieces overlap along the up axis: the base spans 0 to 0.6, the pylon 0.4 to 2.6 and the
    // core 2.15 to 3.25, so no gaps show.
    part(scene, t, "Base", wb::MeshShapes::cylinder(1.5f, 0.6f, 8), tinted("Effects/UnlitColor", hull),
         {0.0f, 0.3f, 0.0f});
    part(scene, t, "Pylon", wb::MeshShapes::cylinder(0.35f, 2.2f, 8), tinted("Effects/UnlitColor", trim),
         {0.0f, 1.5f, 0.0f});
    part(scene, t, "Core", wb::MeshShapes::icosphere(0.55f, 2), tinted("Effects/Additive", core),
         {0.0f, 2.7f, 0.0f});
    wb::GameObject& outer = part(scene, t, "GyroOuter", torus(1.25f, 0.09f),
                                 tinted("Effects/UnlitColor", trim), {0.0f, 2.7f, 0.0f});
    // The inner ring reaches out to 0.98 and the outer one begins at 1.16, so they can turn about
    // the same centre without touching. The core, with radius 0.55, clears the inner ring's hole
    // of 0.82.
    wb::GameObject& inner = part(scene, t, "GyroInner", torus(0.9f, 0.08f),
                                 tinted("Effects/Additive", Color(0.5f, 1.6f, 2.0f)), {0.0f, 2.7f, 0.0f});
    // Tips the ring upright so that it starts crossing the outer one instead of lying in the same
    // plane.
    inner.transform().setLocalRotation(wb::angleAxis(90.0f, {1, 0, 0}));
    // Solid, so beams and blasts find it.
    auto& body = root.addComponent<wb::SphereCollider>();
    // The sphere spans -0.1 to 3.1 along the up axis, covering the base, the pylon and most of the
    // core.
    body.setRadius(1.6f);
    body.setCenter({0.0f, 1.5f, 0.0f});

    auto& source = root.addComponent<ShieldPowerSource>();
    // A few blasts or a couple of seconds of beam bring it down once the dome is off.
    source._startHp = source._currentHp = 40.0f;
    // The link is needed both ways: the source reads the shield's type when knocked out, and the
    // shield reads the source's hit points to recharge.
    source._shield = &shield;
    source._gyroOuter = outer.transform();
    source._gyroInner = inner.transform();
    source._destroyedEffect = generatorBlast();
    source._destroySound = wb::AudioClip::load("sounds/power_source_destroyed");
    shield._powerSource = &source;
    return source;
}

// ---- The launch platforms ----

wb::GameObject& BuildMissilePlatforms(wb::Scene& scene, wb::Transform& parent,
                                      std::vector<MissilePlatform*>* platforms) {
    wb::GameObject& holder = scene.createObject("MissilePlatforms", &parent);
    const Color hull(0.3f, 0.33f, 0.3f), rails(0.55f, 0.58f, 0.6f), light(3.0f, 0.6f, 0.4f);
    for (MissileDefenceCity city : {MissileDefenceCity::Washington, MissileDefenceCity::Moscow}) {
        const char* name = city == MissileDefenceCity::Washington ? "Washington" : "Moscow";
        wb::GameObject& root = scene.createObject(name, &holder.transform());
        standOn(root, MissilePlatform::CityPosition(city, 15.8f));
        wb::Transform& t = root.transform();
        part(scene, t, "Pad", wb::MeshShapes::cylinder(0.7f, 0.2f, 6), tinted("Effects/UnlitColor", hull),
             {0.0f, 0.1f, 0.0f});
        // Two tubes of radius 0.14 set 0.44 apart leave a gap of 0.16. Their tops end at 1.05,
        // just under the beacon, whose lowest point is at 1.06.
        for (float x : {-0.22f, 0.22f})
            part(scene, t, "Tube", wb::MeshShapes::cylinder(0.14f, 0.9f, 8),
                 tinted("Effects/UnlitColor", rails), {x, 0.6f, 0.0f});
        part(scene, t, "Beacon", wb::MeshShapes::icosphere(0.09f, 1), tinted("Effects/Additive", light),
             {0.0f, 1.15f, 0.0f});
        auto& zone = root.addComponent<wb::SphereCollider>();
        // As a trigger the zone reports what enters it without pushing bodies away.
        zone.setIsTrigger(true);
        zone.setRadius(kDefenceZoneRadius);
        auto& platform = root.addComponent<MissilePlatform>();
        platform.missileDefenceCity = city;
        // The list is optional and is appended to, not cleared. Its pointers do not own the
        // platforms, so they hold only while the scene keeps those objects.
        if (platforms) platforms->push_back(&platform);
    }
    // Both platforms hang under the holder, so switching this one object on brings up the pair.
    holder.setActive(false);
    return holder;
}

}  // namespace ShieldScenery
