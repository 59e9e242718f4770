// Sections: reading the designer file, looks (materials, meshes, trails, rings), bodies, the system,
// the black hole, the sprayed rock.
#include "game/solar/SolarSystem.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/EffectMaterials.h"
#include "engine/effects/Gradient.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "game/solar/AsteroidBelt.h"
#include "game/solar/BlackHoleOrbital.h"
#include "game/solar/Body.h"
#include "game/solar/BodySensor.h"
#include "game/solar/GravityController.h"
#include "game/solar/ParticleBelt.h"
#include "game/solar/PlanetRing.h"
#include "game/solar/StarExplode.h"
#include "game/solar/StarGlow.h"
#include "game/solar/StarOrbital.h"
#include "game/solar/VoxelBody.h"
#include "game/weapons/EjectParticles.h"
#include "game/weapons/ForcefieldBlast.h"
#include "game/weapons/ProjectileTemplates.h"

namespace {

using nlohmann::json;

// ---------------------------------------------------------------------------------------------------
// Reading the designer file
// ---------------------------------------------------------------------------------------------------

json loadSystem(const std::string& resourcePath) {
    // Both failure paths log and hand back an empty object instead of throwing. The builders then
    // run on their fallbacks: a missing file still gives a star of mass 1e8 and scale 4, with no
    // planets, no belt rocks (count 0) and no dust.
    std::string text;
    if (!wb::Resources::loadText(resourcePath, text)) {
        wb::Log::error("solar system: cannot read " + resourcePath);
        return json::object();
    }
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    // That value is not an object, so the test below catches it along with valid JSON of the wrong
    // kind, such as a bare array.
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        wb::Log::error("solar system: " + resourcePath + " is not a JSON object");
        return json::object();
    }
    return doc;
}

// Takes six hex digits with or without a leading '#', so "#FF8000" and "FF8000" both become
// 0xFF8000. A missing key, a value that is not a string or a text of another length gives the
// fallback without a log line. There is no alpha in this form.
wb::Color colourOf(const json& j, const char* key, wb::Color fallback) {
    // The contains test has to come before j[key]: indexing a const json with a key it lacks is
    // undefined behaviour, not a null result.
    if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return fallback;
    std::string s = j[key].get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6) return fallback;
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str(), &end, 16);
    // strtoul stops at the first character it cannot read. "12G456" would give 0x12 with end on
    // the 'G', so anything short of the terminator counts as a bad colour.
    if (!end || *end != '\0') return fallback;
    return wb::Color::hex(static_cast<unsigned>(v));
}

// Colours inside arrays have no key, so the value is wrapped in a one-entry object. That way rock
// and gradient colours go through the same checks as keyed ones.
wb::Color hexColour(const json& j, wb::Color fallback) {
    json wrap = {{"c", j}};
    return colourOf(wrap, "c", fallback);
}

// A wrong type counts as absent: "mass": "500" is a string, so the fallback is used and nothing is
// logged. Callers that read the same key in two places must pass the same fallback, or the two
// readings disagree when the key is missing.
float num(const json& j, const char* key, float fallback) {
    return j.is_object() && j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
}

// Follows the same rule as num: a number or null under the key gives the fallback, since
// get<std::string> on another type would throw.
std::string text(const json& j, const char* key, const std::string& fallback) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : fallback;
}

// ---------------------------------------------------------------------------------------------------
// Looks
// ---------------------------------------------------------------------------------------------------

constexpr float kBodyRadius = 5.0f;       // local radius of every body: the scale sizes it
// In local units of the blast object. RockExplosion uses it as the outer edge of its force field,
// which starts at 0.
constexpr float kRockBlastRange = 25.0f;  // reach of a burst rock's shove on the dust and streams
constexpr float kRockBlastPush = 300.0f;  // its strength (outward) for the moment it is on

// Vertex colours carry impact glow (red) and temperature (blue) for the rock shader: a fresh body has
// neither.
std::shared_ptr<wb::Mesh> plainSphere(float radius, int subdivisions,
                                      const glm::vec4& colour = glm::vec4(0.0f)) {
    // One colour is needed per vertex, so the mesh is made first and its vertex count sizes the
    // colour array.
    auto mesh = wb::MeshShapes::icosphere(radius, subdivisions);
    mesh->setColors(std::vector<glm::vec4>(mesh->vertices().size(), colour));
    return mesh;
}

// Glowing shapes (the star, halos, the black hole) take their colour from the material alone.
std::shared_ptr<wb::Mesh> glowSphere() {
    // Built once and shared by the star, its halo, the black hole and its halo, which differ only
    // by scale and material. Changing this mesh for one of them would change them all.
    static auto mesh = plainSphere(kBodyRadius, 4, glm::vec4(1.0f));
    return mesh;
}

// Rounds each channel to 0..255 and drops alpha: 0.5 becomes 127.5, rounds to 128 and prints as
// "80". The clamp keeps a channel to two digits, so a colour brighter than 1 loses its extra
// brightness here.
std::string hexText(const wb::Color& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // Exactly '#', six digits and the terminating zero.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", b(c.r), b(c.g), b(c.b));
    return buf;
}

// The three colours are replaced as a set only when the array has exactly three entries; null,
// which callers pass when the file has no "rock", keeps all the defaults. Within a full set, one
// unreadable entry falls back alone.
std::shared_ptr<wb::Material> rockMaterial(const json& rock, float strata) {
    wb::Color a = wb::Color::hex(0x6E665E), b = wb::Color::hex(0x9A8E80), c = wb::Color::hex(0x3C3834);
    if (rock.is_array() && rock.size() == 3) {
        a = hexColour(rock[0], a);
        b = hexColour(rock[1], b);
        c = hexColour(rock[2], c);
    }
    // Colours travel as "#RRGGBB" text here, while colourMaterial writes them as numbers. The
    // material is therefore limited to channels of 0..1, and brightness has to come from the
    // strength parameters.
    json m = {{"shader", "terrain"},
              {"params",
               {{"_RockA", hexText(a)},
                {"_RockB", hexText(b)},
                {"_RockC", hexText(c)},
                {"_StrataScale", strata},
                {"_NoiseScale", 0.6},
                {"_HeatScale", 0.4},
                {"_GlowStrength", 1.0}}}};
    return wb::Material::fromJson(m.dump(), "solar rock");
}

// Writes the colour as four plain numbers, so channels above 1 and the alpha survive. The
// "additive" shader also needs the additive queue set; other shaders keep the queue they get by
// default.
std::shared_ptr<wb::Material> colourMaterial(const char* shader, const wb::Color& c, float intensity) {
    json m = {{"shader", shader}, {"params", {{"_Color", {c.r, c.g, c.b, c.a}}, {"_Intensity", intensity}}}};
    if (std::string(shader) == "additive") m["queue"] = "additive";
    return wb::Material::fromJson(m.dump(), std::string("solar ") + shader);
}

// Width and alpha both run down to zero along the trail, so it thins and fades away instead of
// ending in a hard edge. The colour's own alpha is ignored in favour of 0.45.
void addTrail(wb::GameObject& obj, const wb::Color& c, float width, float seconds) {
    auto& trail = obj.addComponent<wb::TrailRenderer>();
    trail.time = seconds;
    trail.minVertexDistance = 0.8f;
    trail.widthMultiplier = width;
    trail.widthCurve = wb::Curve::linear(1.0f, 0.0f);
    trail.colorGradient =
        wb::Gradient{{0.0f, wb::Color(c.r, c.g, c.b, 0.45f)}, {1.0f, wb::Color(c.r, c.g, c.b, 0.0f)}};
}

// The orbit line the prediction draws into; it starts empty.
void addOrbitLine(wb::GameObject& obj) {
    auto& line = obj.addComponent<wb::LineRenderer>();
    line.startWidth = line.endWidth = 1.2f;
    // A soft line without the beams' white-hot core, so the colours read: red for the flung body.
    line.material = wb::EffectMaterials::trail(wb::EffectBlend::Additive);
    // An empty line draws nothing, so a body shows no orbit until points are set.
    line.setPositionCount(0);
}

// A flat annulus in the XZ plane (both faces, normals up and down), the ring dust's emitter.
std::shared_ptr<wb::Mesh> annulus(float inner, float outer, int segments) {
    // Vertices come in pairs, the inner one at index 2i and the outer one at 2i + 1. The loop runs
    // to i == segments, so the last pair lies on the first and the ring closes without wrapping an
    // index: 96 segments give 97 pairs, or 194 vertices.
    std::vector<glm::vec3> v;
    std::vector<std::uint32_t> t;
    for (int i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(segments) * 6.2831853f;
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        v.push_back(dir * inner);
        v.push_back(dir * outer);
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = static_cast<std::uint32_t>(2 * i), b = a + 1, c = a + 2, d = a + 3;
        // Each segment is a quad between pair i (a, b) and pair i + 1 (c, d). Its two triangles
        // are listed twice with opposite winding, so 96 segments make 384 triangles.
        t.insert(t.end(), {a, c, b, b, c, d, a, b, c, b, d, c});
    }
    auto mesh = std::make_shared<wb::Mesh>();
    mesh->setVertices(v);
    mesh->setTriangles(t);
    mesh->recalculateNormals();
    return mesh;
}

// A planet's ring of dust beside the planet (not under it): it follows the planet, lets its dust drift
// off when the planet is gone or something flies into it, and is pushed about by shockwaves and holes.
void addRing(wb::Scene& scene, wb::Transform& parent, wb::GameObject& planet, const json& ring) {
    // The holder is not a child of the planet and does not inherit its scale, so the radii are
    // multiplied by hand. With scale 2 the default ring of 7..11 spans 14..22 units, clear of the
    // planet's radius of 10. The planet must already have its final scale.
    const float scale = planet.transform().localScale().x;
    const float inner = num(ring, "inner", 7.0f) * scale, outer = num(ring, "outer", 11.0f) * scale;
    const wb::Color c = colourOf(ring, "colour", wb::Color::hex(0xD8C8A8));
    wb::GameObject& holder = scene.createObject(planet.name() + " Ring", &parent);
    holder.transform().setPositionAndRotation(planet.transform().position(), planet.transform().rotation());
    holder.setLayer(SolarLayers::kBody);
    // The trigger: a thin slab over the ring's span; the planet in its middle is not counted.
    auto& slab = holder.addComponent<wb::BoxCollider>();
    // The box is square, so its corners reach past the round ring: an outer radius of 11 gives 22
    // by 22 units, with corners about 15.6 from the centre.
    slab.setSize({outer * 2.0f, 1.0f, outer * 2.0f});
    slab.setIsTrigger(true);
    wb::GameObject& dustObj = scene.createObject("Ring Dust", &holder.transform());
    dustObj.transform().setLocalRotation(glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0)));
    auto& dust = dustObj.addComponent<wb::ParticleSystem>();
    dust.main.duration = 4.0f;
    dust.main.looping = true;
    dust.main.startLifetime = wb::MinMax<float>(3.0f, 5.0f);
    dust.main.startSpeed = wb::MinMax<float>(0.0f, 0.15f);
    dust.main.startSize = wb::MinMax<float>(0.35f * scale, 0.8f * scale);
    dust.main.startColor = wb::MinMax<wb::Color>(wb::Color(c.r, c.g, c.b, 0.55f),
                                                 wb::Color(c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 0.35f));
    // Local space carries the grains along as the holder follows the planet; in world space they
    // would be left strung out along the orbit.
    dust.main.simulationSpace = wb::SimulationSpace::Local;
    dust.main.maxParticles = 2400;
    // With an average life of 4 seconds, 520 a second settles near 2080 grains, under the cap of
    // 2400. Raise the cap along with the rate or the lifetime, or emission will stall at the
    // limit.
    dust.emission.rateOverTime = wb::MinMax<float>(520.0f);
    dust.shape.type = wb::ParticleShapeType::Mesh;
    dust.shape.mesh = annulus(inner, outer, 96);
    // Alpha rises over the first 15% of a grain's life and falls over the last 15%, so grains do
    // not pop in or out while the ring is constantly renewed.
    dust.colorOverLifetime.enabled = true;
    dust.colorOverLifetime.color = wb::Gradient{{0.0f, wb::Color(1, 1, 1, 0)},
                                                {0.15f, wb::Color::white()},
                                                {0.85f, wb::Color::white()},
                                                {1.0f, wb::Color(1, 1, 1, 0)}};
    dust.rendering.blend = wb::EffectBlend::Alpha;
    dust.externalForces.enabled = true;
    // Warm the ring up so it is whole from the first frame.
    dust.simulate(4.0f);
    dust.play();
    auto& follow = holder.addComponent<PlanetRing>();
    // This link is what ties the ring to its planet, as the two are siblings under the same
    // parent. The dust is a child of the holder and moves with it.
    follow._ringFollow = &planet.transform();
    follow._particles = &dust;
}

// A thin belt of dust grains round the star between the belt's radii: each grain that strikes a body
// carves a little crater, so a body flung through the belt comes out pitted.
void addDustBelt(wb::Scene& scene, wb::Transform& parent, float inner, float outer, float gmStar,
                 const wb::Color& c) {
    wb::GameObject& g = scene.createObject("Dust Belt", &parent);
    auto& dust = g.addComponent<wb::ParticleSystem>();
    // The middle of the belt sets one turning rate for the whole of it: a belt of 600..680 is
    // timed for radius 640.
    const float r = 0.5f * (inner + outer);
    dust.main.duration = 10.0f;
    dust.main.startLifetime = wb::MinMax<float>(6.0f, 10.0f);
    // Grains are born at rest; their motion round the star comes from the force field set up
    // below.
    dust.main.startSpeed = wb::MinMax<float>(0.0f);
    dust.main.startSize = wb::MinMax<float>(0.6f, 1.4f);
    dust.main.startColor =
        wb::MinMax<wb::Color>(wb::Color(c.r, c.g, c.b, 0.35f), wb::Color(c.r, c.g, c.b, 0.15f));
    dust.main.simulationSpace = wb::SimulationSpace::World;
    dust.main.maxParticles = 1500;
    // At 150 a second and at most 10 seconds of life, no more than 1500 grains are alive at once,
    // which is just the cap set above.
    dust.emission.rateOverTime = wb::MinMax<float>(150.0f);
    dust.shape.type = wb::ParticleShapeType::Mesh;
    dust.shape.mesh = annulus(inner, outer, 120);
    dust.colorOverLifetime.enabled = true;
    dust.colorOverLifetime.color = wb::Gradient{{0.0f, wb::Color(1, 1, 1, 0)},
                                                {0.2f, wb::Color::white()},
                                                {0.8f, wb::Color::white()},
                                                {1.0f, wb::Color(1, 1, 1, 0)}};
    dust.rendering.blend = wb::EffectBlend::Alpha;
    dust.collision.enabled = true;
    // The mask has a single layer bit, so grains hit what is on the body layer and pass through
    // the star and the sprayed rocks, which have layers of their own.
    dust.collision.collidesWith = 1u << SolarLayers::kBody;
    dust.collision.lifetimeLoss = 1.0f;  // a grain that strikes is spent
    dust.externalForces.enabled = true;
    // The grains circle the star with the belt: a field spinning at the belt's circular rate.
    wb::GameObject& spin = scene.createObject("Dust Spin", &g.transform());
    auto& field = spin.addComponent<wb::ParticleForceField>();
    field.shape = wb::ForceFieldShape::Cylinder;
    // The field is wider than the belt on both sides, so grains that drift off the edge still turn
    // with the rest: a belt of 600..680 gets a field of 480..816.
    field.startRange = inner * 0.8f;
    field.endRange = outer * 1.2f;
    field.length = 40.0f;
    // Circular speed divided by radius gives the angular rate in radians per second, turned here
    // into degrees. For gmStar 1e6 and r 640 the speed is about 39.5, the rate about 0.062 and the
    // stored value about -3.5. Grains inside the middle radius turn a little slower than a free
    // orbit there, and those outside a little faster.
    field.rotationSpeed = -glm::degrees(std::sqrt(gmStar / r) / r);
    field.rotationAttraction = 2.0f;
    dust.externalForces.influence.emplace_back(&field);
    // The warm-up comes after the field is linked, so that the grains made in advance follow the
    // same rules as those born later.
    dust.simulate(8.0f);
    dust.play();
    g.addComponent<ParticleBelt>().part = &dust;
}

// ---------------------------------------------------------------------------------------------------
// Bodies
// ---------------------------------------------------------------------------------------------------

std::shared_ptr<const wb::AudioClip> sound(const char* name) {
    return wb::AudioClip::load(std::string("sounds/") + name);
}

// The label over a body and the arrow toward it: made by the sensor at start from the scene's labels.
void addSensor(wb::GameObject& g, const BodyLabels& labels, const std::string& key) {
    // Belt rocks come through here too, with empty labels and an empty key. They still get the
    // sensor, only without the templates for an icon and an arrow.
    auto& sensor = g.addComponent<BodySensor>();
    sensor._bodyIconTemplate = labels.icon;
    sensor._bodyIndicatorTemplate = labels.indicator;
    sensor.localisedJsonKey = key;
}

// The common base of planets, moons, belt rocks, the star and the black hole. It leaves out the
// look, the sensor and the starting velocity, which callers add afterwards. Only the star goes on
// the star layer; a black hole shares the body layer with planets.
Body& makeBody(wb::GameObject& g, Body::BodyType type, float mass, float scale, bool interior = false) {
    // World radius is kBodyRadius times this scale: the default star at 4 is 20 units in radius,
    // and a belt rock at 0.1 is half a unit.
    g.transform().setLocalScale(glm::vec3(scale));
    g.setLayer(type == Body::BodyType::Star ? SolarLayers::kStar : SolarLayers::kBody);
    auto& rb = g.addComponent<wb::Rigidbody>();
    rb.setMass(mass);
    // The engine's uniform downward gravity would pull the bodies out of their orbits. Zero
    // angular drag keeps a spin from dying away, and zero sleep thresholds keep slow bodies from
    // being put to sleep in mid-flight.
    rb.setUseGravity(false);
    rb.setAngularDrag(0.0f);
    rb.setSleepThresholds(0.0f, 0.0f);
    // A carved body collides with the hull of its own interior mesh (it moves, so its exact triangles
    // cannot be used); the star and the black hole stay round.
    if (interior)
        g.addComponent<wb::MeshCollider>().setConvex(true);
    else
        g.addComponent<wb::SphereCollider>().setRadius(kBodyRadius);
    addOrbitLine(g);
    auto& body = g.addComponent<Body>();
    body._bodyType = type;
    // Only a star gets the growing explosion that destroys what it reaches; every other type, the
    // black hole included, gets the asteroid blast.
    body._explosion = type == Body::BodyType::Star
                          ? SolarSystem::StarExplosion()
                          : ProjectileTemplates::explosion(ProjectileTemplates::Blast::Asteroid);
    return body;
}

// Rock dust and sparks thrown out of a fresh crater (world space, so the body flies on without them).
const wb::Template& impactDust() {
    // Built on first use and shared: each body keeps this same template, and each instance made
    // from it runs the setup below afresh.
    static const wb::Template t("Crater Dust", [](wb::GameObject& g) {
        auto& ps = g.addComponent<wb::ParticleSystem>();
        ps.main.looping = false;
        // An instance stays quiet until it is told to play, so whoever makes one must also start
        // it.
        ps.main.playOnAwake = false;
        ps.main.duration = 0.2f;
        ps.main.startLifetime = wb::MinMax<float>(0.5f, 1.2f);
        ps.main.startSpeed = wb::MinMax<float>(4.0f, 14.0f);
        ps.main.startSize = wb::MinMax<float>(0.6f, 1.6f);
        ps.main.startColor =
            wb::MinMax<wb::Color>(wb::Color(2.2f, 1.2f, 0.5f, 1.0f), wb::Color(0.8f, 0.7f, 0.6f, 0.8f));
        ps.main.simulationSpace = wb::SimulationSpace::World;
        ps.main.maxParticles = 120;
        ps.emission.rateOverTime = wb::MinMax<float>(0.0f);
        // With the steady rate at zero, this one burst at time 0 is the only source of grains, 24
        // of them.
        ps.emission.bursts = {wb::ParticleBurst{0.0f, 24, 1, 0.01f}};
        ps.shape.type = wb::ParticleShapeType::Sphere;
        ps.shape.radius = 0.6f;
        ps.colorOverLifetime.enabled = true;
        ps.colorOverLifetime.color =
            wb::Gradient{{0.0f, wb::Color::white()}, {1.0f, wb::Color(0.6f, 0.5f, 0.4f, 0.0f)}};
        ps.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        ps.rendering.lengthScale = 1.5f;
    });
    return t;
}

// The carved ball the player sees: the voxel interior, meshed by the body itself, under a surface shell
// that stays dark except where craters glow (its red channel, drawn as added light).
void addInterior(wb::GameObject& g, Body& body, std::shared_ptr<wb::Material> material) {
    // The renderer starts with an empty mesh, and the same renderer is handed to VoxelBody, which
    // fills it. The body's type must be set before this call, because it picks the shell's detail
    // and the impact sound.
    auto& look = g.addComponent<wb::MeshRenderer>(std::make_shared<wb::Mesh>(), std::move(material));
    auto& voxels = g.addComponent<VoxelBody>();
    voxels._meshRenderer = &look;
    // One glow material serves the shells of all bodies. What differs from body to body has to
    // live in the shell's vertex colours, which is why each shell gets a mesh of its own below.
    static const auto glow = [] {
        json m = {{"shader", "additive"},
                  {"queue", "additive"},
                  {"params", {{"_Color", {1.0, 0.55, 0.2, 1.0}}, {"_Intensity", 0.55}}}};
        return wb::Material::fromJson(m.dump(), "solar crater glow");
    }();
    wb::GameObject& shellObj = g.scene().createObject("Shell", &g.transform());
    // Belt rocks are small and numerous, so their shells are one subdivision coarser than a
    // planet's. The shell radius is 5.05 against the body's 5, enough to lie over the uncarved
    // surface without the two flickering through each other.
    const bool small = body._bodyType == Body::BodyType::Asteroid;
    auto& shell = shellObj.addComponent<wb::MeshRenderer>(
        plainSphere(kBodyRadius * 1.01f, small ? 2 : 3, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)), glow);
    voxels._shell = &shell;
    voxels._impactParticlesTemplate = impactDust();
    // Loaded once for all bodies: asteroids get the thud, larger bodies the heavier impact.
    static const auto impact = sound("asteroid_impact"), thud = sound("debris_rock_thud_1");
    voxels._impactSound = body._bodyType == Body::BodyType::Asteroid ? thud : impact;
    // Both fields point at the renderer of the carved interior. The glowing shell is reached
    // through VoxelBody's _shell instead.
    body._shellMaterial = &look;
    body._voxelMaterial = &look;
}

// Used for planets and moons alike. The order inside matters: makeBody sets the type and scale
// that addInterior and, later, addRing read.
Body& makePlanet(wb::Scene& scene, wb::Transform& parent, const json& p, Body::BodyType type,
                 const glm::vec3& pos, const glm::vec3& velocity, const BodyLabels& labels) {
    wb::GameObject& g = scene.createObject(text(p, "name", "Planet"), &parent);
    g.transform().setPosition(pos);
    Body& body = makeBody(g, type, num(p, "mass", 1000.0f), num(p, "scale", 1.0f), true);
    addSensor(g, labels, text(p, "key", ""));
    body.bodyName = text(p, "name", "Unnamed");
    body.initialVelocity = velocity;
    body._planetRotation = num(p, "rotation", 0.0f);
    // A missing "rock" becomes a null value here, which rockMaterial answers with its default
    // colours.
    addInterior(g, body, rockMaterial(p.value("rock", json()), num(p, "strata", 0.45f)));
    return body;
}

// Angle 0 lies on +X and 90 degrees on +Z: radius 100 at 90 degrees is (0, 0, 100).
glm::vec3 onOrbit(float radius, float angleDeg) {
    const float a = glm::radians(angleDeg);
    return {radius * std::cos(a), 0.0f, radius * std::sin(a)};
}

// Counter-clockwise seen from above, at the circular speed about a mass gm (G × mass).
glm::vec3 circular(const glm::vec3& pos, float gm) {
    // The position is taken relative to the star, so its length is the orbit radius. For (100, 0,
    // 0) and gm 1e6 the direction is (0, 0, -1) and the speed sqrt(1e6 / 100) = 100. A body at the
    // centre has no direction to move in and gets zero, which avoids a division by zero.
    const float r = glm::length(pos);
    if (r <= 0.0f) return glm::vec3(0.0f);
    return glm::normalize(glm::vec3(pos.z, 0.0f, -pos.x)) * std::sqrt(gm / r);
}

// Unlike a planet, the star keeps a round collider and has no carved interior. Its starting
// velocity is left for buildSystem, which knows it only once all the orbits are summed.
Body& makeStar(wb::Scene& scene, wb::Transform& parent, const json& s, const BodyLabels& labels) {
    wb::GameObject& g = scene.createObject(text(s, "name", "Star"), &parent);
    const float mass = num(s, "mass", 1e8f);
    Body& body = makeBody(g, Body::BodyType::Star, mass, num(s, "scale", 4.0f));
    addSensor(g, labels, text(s, "key", ""));
    body.bodyName = text(s, "name", "Star");
    body._planetRotation = num(s, "rotation", 0.05f);
    // The swallowing volume, on the star layer.
    wb::GameObject& volume = scene.createObject("Corona", &g.transform());
    volume.setLayer(SolarLayers::kStar);
    auto& trigger = volume.addComponent<wb::SphereCollider>();
    // The trigger reaches 5% past the solid collider, 21 units against 20 at scale 4, so a body
    // enters the swallowing volume before it can bounce off the surface.
    trigger.setRadius(kBodyRadius * 1.05f);
    trigger.setIsTrigger(true);

    const float glow = num(s, "glow", 3.0f);
    // Core, halo and glow are all made white; the star's colours are a gradient, handed to
    // StarOrbital together with these three renderers.
    auto& core = g.addComponent<wb::MeshRenderer>(glowSphere(),
                                                  colourMaterial("unlit_color", wb::Color::white(), glow));
    wb::GameObject& halo = scene.createObject("Halo", &g.transform());
    halo.transform().setLocalScale(glm::vec3(1.18f));
    auto& haloLook = halo.addComponent<wb::MeshRenderer>(
        glowSphere(), colourMaterial("additive", wb::Color::white(), 0.16f));
    // Without bloom the star would be a flat disc: a soft glow around it, on the low levels only.
    static const auto glowDisc = StarGlow::Disc(kBodyRadius);
    wb::GameObject& glowObj = scene.createObject("Glow", &g.transform());
    auto& glowLook = glowObj.addComponent<wb::MeshRenderer>(
        glowDisc, colourMaterial("additive", wb::Color::white(), num(s, "lowGlow", 0.3f)));
    glowObj.addComponent<StarGlow>()._renderer = &glowLook;
    auto& star = g.addComponent<StarOrbital>();
    // Entries are pairs of a position and a colour, such as [0.5, "#FFCC88"]. A malformed pair is
    // skipped, a pair with an unreadable colour turns white, and if no pair is usable the two
    // default colours below take over.
    std::vector<wb::GradientKey> keys;
    if (s.contains("gradient") && s["gradient"].is_array())
        for (const json& k : s["gradient"])
            if (k.is_array() && k.size() == 2 && k[0].is_number())
                keys.push_back({k[0].get<float>(), hexColour(k[1], wb::Color::white())});
    if (keys.empty()) keys = {{0.0f, wb::Color::hex(0xFF7A3C)}, {1.0f, wb::Color::hex(0xFFE0A0)}};
    star._starGradient.setKeys(keys);
    star._maxStarTemp = 100000000.0f;
    star.colourBoost = glow;
    star._sunRenderers = {&core, &haloLook, &glowLook};
    // Streams hang under a child of their own so that they can be moved out from under the star
    // together when it goes.
    wb::GameObject& streams = scene.createObject("Streams", &g.transform());
    star.ejectParticlesParent = &streams.transform();

    wb::GameObject& lightObj = scene.createObject("Starlight", &g.transform());
    auto& light = lightObj.addComponent<wb::Light>(wb::LightType::Point);
    light.setColor(colourOf(s, "light", wb::Color::hex(0xFFE2B8)));
    light.setRange(num(s, "lightRange", 1400.0f));
    light.setIntensity(num(s, "lightIntensity", 1.6f));
    return body;
}

// The star comes first because its mass sets the speed of every orbit; its own velocity comes
// last, once the momentum of the planets and belt rocks is known.
void buildSystem(wb::GameObject& root, const json& doc, const BodyLabels& labels) {
    wb::Scene& scene = root.scene();
    // Taken from the gravity code itself, so the orbit speeds worked out here match the pull the
    // bodies will feel.
    const float G = GravityController::_gravitationalConstant;
    const json star = doc.value("star", json::object());
    Body& sun = makeStar(scene, root.transform(), star, labels);
    // The fallback of 1e8 repeats the one in makeStar and the one in the last line of this
    // function. All three must agree, or a file without a star mass gives orbits for a different
    // star.
    const float gmStar = G * num(star, "mass", 1e8f);
    // Sum of mass times velocity over planets and belt rocks. A planet of mass 1000 at speed 100
    // adds 1e5, which a star of mass 1e8 balances by moving at 0.001 the other way.
    glm::vec3 momentum(0.0f);

    for (const json& p : doc.value("planets", json::array())) {
        // Anything but the exact text "Gas" makes a rocky planet, a missing or misspelt type
        // included.
        const Body::BodyType type =
            text(p, "type", "Rocky") == "Gas" ? Body::BodyType::Gas : Body::BodyType::Rocky;
        const glm::vec3 pos = onOrbit(num(p, "orbit", 100.0f), num(p, "angle", 0.0f));
        const glm::vec3 v = circular(pos, gmStar);
        Body& planet = makePlanet(scene, root.transform(), p, type, pos, v, labels);
        // The fallback mass must stay equal to the one makePlanet uses, or the star would balance
        // a planet of the wrong mass.
        momentum += v * num(p, "mass", 1000.0f);
        const wb::Color trail = colourOf(p, "trail", wb::Color::white());
        // Four times the scale is 40% of the planet's width, since its diameter is ten times the
        // scale.
        addTrail(planet.gameObject(), trail, num(p, "scale", 1.0f) * 4.0f, 5.0f);
        // The key's presence is enough: "ring": {} gives a ring with the default radii and colour.
        // A moon, by contrast, has to be an object.
        if (p.contains("ring")) addRing(scene, root.transform(), planet.gameObject(), p["ring"]);
        if (p.contains("moon") && p["moon"].is_object()) {
            const json& m = p["moon"];
            // The distance is in world units from the planet's centre and always along +X,
            // whatever the planet's angle or scale. It must exceed the two radii together for the
            // moon to start clear of the planet.
            const glm::vec3 mpos = pos + glm::vec3(num(m, "distance", 10.0f), 0.0f, 0.0f);
            Body& moon =
                makePlanet(scene, root.transform(), m, Body::BodyType::Rocky, mpos, glm::vec3(0.0f), labels);
            // The moon is made with zero starting velocity and tied to its planet from both sides.
            // _childOrbit takes one body, so a planet has at most one moon.
            moon._orbitAround = &planet.transform();
            planet._childOrbit = &moon;
        }
    }

    const json belt = doc.value("belt", json::object());
    // Without a count there are no rocks: the loop never runs, and so its division by count is
    // never reached with zero.
    const int count = static_cast<int>(num(belt, "count", 0.0f));
    // A fixed seed gives the same belt each time the system is built. All the rocks draw from this
    // one sequence, so adding or removing a unit(rng) call in the loop changes every rock after
    // it.
    std::mt19937 rng(static_cast<unsigned>(num(belt, "seed", 1.0f)));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float inner = num(belt, "inner", 200.0f), outer = num(belt, "outer", 240.0f);
    const float thick = num(belt, "thickness", 2.0f);
    const float smin = num(belt, "scaleMin", 0.08f), smax = num(belt, "scaleMax", 0.2f);
    const float mass = num(belt, "mass", 5.0f);
    const json rock = belt.value("rock", json());
    // One material for all the rocks of the belt, so a change made to it for one rock would show
    // on every other.
    const auto beltMaterial = rockMaterial(rock, 1.5f);
    for (int i = 0; i < count; ++i) {
        // Evenly spread round the belt with a little jitter, so neighbours start well apart.
        const float angle = (static_cast<float>(i) + 0.4f * unit(rng)) / static_cast<float>(count) * 360.0f;
        const float r = inner + (outer - inner) * unit(rng);
        glm::vec3 pos = onOrbit(r, angle);
        // Centred on the orbit plane: a thickness of 2 spreads the rocks over -1..1.
        pos.y = (unit(rng) - 0.5f) * thick;
        // Height is left out, so the speed follows from the distance within the plane and the
        // velocity has no vertical part.
        const glm::vec3 v = circular(glm::vec3(pos.x, 0.0f, pos.z), gmStar);
        wb::GameObject& g = scene.createObject("Belt Rock", &root.transform());
        g.transform().setPosition(pos);
        // The axis has a fixed 1 in y, so it can never have zero length, which normalize could not
        // handle.
        g.transform().setRotation(
            glm::angleAxis(unit(rng) * 6.28f, glm::normalize(glm::vec3(unit(rng), 1.0f, unit(rng)))));
        // The defaults of 0.08..0.2 give radii of 0.4..1 units. Every rock has the same mass
        // whatever its size.
        Body& b = makeBody(g, Body::BodyType::Asteroid, mass, smin + (smax - smin) * unit(rng), true);
        addSensor(g, BodyLabels{}, "");  // belt rocks are many and nameless: no label
        b.bodyName = "Belt Rock";
        b.initialVelocity = v;
        b._planetRotation = 0.2f + unit(rng);
        addInterior(g, b, beltMaterial);
        momentum += v * mass;
    }
    // A belt of dust beyond the planets, apart from the rocks so that it leaves them alone.
    if (doc.contains("dust")) {
        const json& dust = doc["dust"];
        addDustBelt(scene, root.transform(), num(dust, "inner", 600.0f), num(dust, "outer", 680.0f), gmStar,
                    colourOf(dust, "colour", wb::Color::hex(0xB8A890)));
    }
    // The star takes the opposite momentum: the system's centre of mass stays at rest.
    sun.initialVelocity = -momentum / num(star, "mass", 1e8f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------------------------------

void SolarSystem::BuildBody(wb::GameObject& obj, int type, float mass, float scale) {
    // Gives a bare body with a round collider and no mesh, sensor or interior. The type is cast
    // unchecked, so it must be the number of a real Body::BodyType value.
    makeBody(obj, static_cast<Body::BodyType>(type), mass, scale);
}

wb::Template SolarSystem::System(const std::string& resourcePath, const BodyLabels& labels) {
    // The file is read once, when the template is made. The setup function shares ownership of the
    // parsed document, so it outlives this call and each instance is built from the same data;
    // later edits to the file need a new template.
    auto doc = std::make_shared<json>(loadSystem(resourcePath));
    return wb::Template("Solar System",
                        [doc, labels](wb::GameObject& root) { buildSystem(root, *doc, labels); });
}

wb::Template SolarSystem::StarStream() {
    return wb::Template("Star Stream", [](wb::GameObject& g) {
        auto& ps = g.addComponent<wb::ParticleSystem>();
        ps.main.looping = true;
        ps.main.duration = 2.0f;
        ps.main.playOnAwake = false;
        ps.main.startLifetime = wb::MinMax<float>(2.5f, 3.5f);
        ps.main.startSpeed = wb::MinMax<float>(2.0f, 6.0f);
        ps.main.startSize = wb::MinMax<float>(1.0f, 2.4f);
        // World space lets shed matter fly its own path toward the hole instead of being dragged
        // along with the star.
        ps.main.simulationSpace = wb::SimulationSpace::World;
        ps.main.maxParticles = 600;
        // At 140 a second and at most 3.5 seconds of life about 490 grains are alive, inside the
        // cap of 600.
        ps.emission.rateOverTime = wb::MinMax<float>(140.0f);
        ps.shape.type = wb::ParticleShapeType::Sphere;
        // Grains start at 4.75 local units, just under the star's surface at 5, so they seem to
        // well out of it.
        ps.shape.radius = kBodyRadius * 0.95f;
        ps.shape.radiusThickness = 0.0f;  // from the star's surface
        ps.colorOverLifetime.enabled = true;
        ps.colorOverLifetime.color = wb::Gradient{{0.0f, wb::Color(1, 1, 1, 0)},
                                                  {0.1f, wb::Color::white()},
                                                  {0.7f, wb::Color(1.0f, 0.8f, 0.9f, 0.8f)},
                                                  {1.0f, wb::Color(0.6f, 0.4f, 1.0f, 0)}};
        ps.sizeOverLifetime.enabled = true;
        ps.sizeOverLifetime.size = wb::Curve::linear(1.0f, 0.3f);
        ps.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        ps.rendering.lengthScale = 1.5f;
        ps.rendering.velocityScale = 0.04f;
        ps.externalForces.enabled = true;
        // Star matter that meets a body on its way bites into it; the strand that struck is spent.
        ps.collision.enabled = true;
        ps.collision.collidesWith = 1u << SolarLayers::kBody;
        ps.collision.lifetimeLoss = 1.0f;
        g.addComponent<EjectParticles>().part = &ps;
    });
}

wb::Template SolarSystem::RockExplosion() {
    static const wb::Template t("Rock Explosion", [](wb::GameObject& g) {
        // A short outward shove on the dust, the rings and the star streams round the burst, on again
        // each time the pooled burst is shown; the fire itself is the bolt's burst as a child.
        auto& field = g.addComponent<wb::ParticleForceField>();
        field.shape = wb::ForceFieldShape::Sphere;
        field.startRange = 0.0f;
        field.endRange = kRockBlastRange;
        // Positive gravity in a field pulls, as in the black hole below, so the minus sign is what
        // makes this one push.
        field.gravity = -kRockBlastPush;
        g.addComponent<ForcefieldBlast>().forceField = &field;
        ProjectileTemplates::explosion(ProjectileTemplates::Blast::Bolt).instantiateUnder(g.transform());
        g.scene().destroy(g, 4.0f);
    });
    return t;
}

wb::Template SolarSystem::StarExplosion() {
    static const wb::Template t("Star Explosion", [](wb::GameObject& g) {
        wb::Scene& scene = g.scene();
        // On the star layer: every body the growing sphere reaches destroys itself.
        g.setLayer(SolarLayers::kStar);
        auto& sphere = g.addComponent<wb::SphereCollider>();
        // Starts at the radius of an unscaled body; StarExplode grows it from there.
        sphere.setRadius(kBodyRadius);
        sphere.setIsTrigger(true);
        auto& field = g.addComponent<wb::ParticleForceField>();
        field.shape = wb::ForceFieldShape::Sphere;
        field.startRange = 0.0f;
        field.endRange = kBodyRadius;
        field.gravity = -80.0f;  // pushes dust, rings and streams outward with the front
        g.addComponent<StarExplode>();
        // The front: a shell of hot matter racing outward with the sphere; the object goes when it is done.
        auto& front = g.addComponent<wb::ParticleSystem>();
        front.main.looping = false;
        front.main.duration = 0.5f;
        // This is the time the front needs to reach full size at its growth rate. If growth were
        // 100 and the maximum 400, grains would live 4 seconds and cover 388..400 units at the
        // speeds below, so the visible shell keeps pace with the deadly sphere.
        front.main.startLifetime = wb::MinMax<float>(StarExplode::kMaxRadius / StarExplode::kGrowth);
        front.main.startSpeed = wb::MinMax<float>(StarExplode::kGrowth * 0.97f, StarExplode::kGrowth);
        front.main.startSize = wb::MinMax<float>(7.0f, 14.0f);
        front.main.startColor =
            wb::MinMax<wb::Color>(wb::Color(2.4f, 1.6f, 0.9f, 1.0f), wb::Color(1.8f, 0.8f, 0.4f, 1.0f));
        front.main.simulationSpace = wb::SimulationSpace::World;
        front.main.maxParticles = 1400;
        // The stop action ends the whole object, sphere and force field included, so the front's
        // lifetime also decides how long the explosion can destroy bodies. Looping has to stay
        // off, or it would never stop.
        front.main.stopAction = wb::ParticleStopAction::Destroy;
        front.emission.rateOverTime = wb::MinMax<float>(0.0f);
        // The cap on particles must stay above this count, or the front would come out thinned.
        front.emission.bursts = {wb::ParticleBurst{0.0f, 1200, 1, 0.01f}};
        front.shape.type = wb::ParticleShapeType::Sphere;
        front.shape.radius = kBodyRadius;
        front.shape.radiusThickness = 0.0f;
        front.colorOverLifetime.enabled = true;
        front.colorOverLifetime.color = wb::Gradient{{0.0f, wb::Color::white()},
                                                     {0.5f, wb::Color(1.0f, 0.6f, 0.5f, 0.8f)},
                                                     {1.0f, wb::Color(0.5f, 0.3f, 1.0f, 0.0f)}};
        front.sizeOverLifetime.enabled = true;
        // Grains swell to more than three times their starting size, which helps cover the gaps as
        // the same number spreads over an ever larger shell.
        front.sizeOverLifetime.size = wb::Curve::linear(0.6f, 2.0f);
        front.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        front.rendering.lengthScale = 3.0f;
        // The flash where the star was.
        wb::GameObject& flashObj = scene.createObject("Flash", &g.transform());
        // The flash is a child and goes when the front does, so its grains, living up to 2.2
        // seconds, show in full only if the front lasts at least that long.
        auto& flash = flashObj.addComponent<wb::ParticleSystem>();
        flash.main.looping = false;
        flash.main.duration = 0.5f;
        flash.main.startLifetime = wb::MinMax<float>(1.2f, 2.2f);
        flash.main.startSpeed = wb::MinMax<float>(0.0f, 25.0f);
        flash.main.startSize = wb::MinMax<float>(50.0f, 110.0f);
        flash.main.startColor = wb::MinMax<wb::Color>(wb::Color(3.0f, 2.6f, 2.2f, 1.0f));
        flash.main.simulationSpace = wb::SimulationSpace::World;
        flash.emission.rateOverTime = wb::MinMax<float>(0.0f);
        flash.emission.bursts = {wb::ParticleBurst{0.0f, 40, 1, 0.01f}};
        flash.shape.type = wb::ParticleShapeType::Sphere;
        flash.shape.radius = kBodyRadius * 2.0f;
        flash.colorOverLifetime.enabled = true;
        flash.colorOverLifetime.color =
            wb::Gradient{{0.0f, wb::Color::white()}, {1.0f, wb::Color(1.0f, 0.4f, 0.2f, 0.0f)}};
    });
    return t;
}

wb::Template SolarSystem::BlackHole(const std::string& resourcePath, const BodyLabels& labels) {
    // Only the "blackHole" section is kept. If it is missing, the empty object leaves every value
    // below to its fallback.
    auto doc = std::make_shared<json>(loadSystem(resourcePath).value("blackHole", json::object()));
    return wb::Template("Black Hole", [doc, labels](wb::GameObject& g) {
        const json& b = *doc;
        wb::Scene& scene = g.scene();
        Body& body = makeBody(g, Body::BodyType::Blackhole, num(b, "mass", 3e7f), num(b, "scale", 1.2f));
        body.bodyName = "Black Hole";
        addSensor(g, labels, text(b, "key", "WEAPON_BLACK_HOLE"));
        // What a star falls into: a volume that catches stars, and the pull on the matter they shed.
        const float scale = num(b, "scale", 1.2f);
        const float reach = num(b, "reach", 120.0f);
        wb::GameObject& volume = scene.createObject("Event Volume", &g.transform());
        volume.setLayer(SolarLayers::kBody);
        auto& catchSphere = volume.addComponent<wb::SphereCollider>();
        // The volume is a child and takes on the hole's scale, so the world reach is divided by it
        // first: 120 / 1.2 = 100 local units, which scale back to 120. The field's range below is
        // treated the same way.
        catchSphere.setRadius(reach / scale);
        catchSphere.setIsTrigger(true);
        auto& field = g.addComponent<wb::ParticleForceField>();
        field.shape = wb::ForceFieldShape::Sphere;
        field.startRange = 0.0f;
        field.endRange = BlackHoleOrbital::kDrainRange / scale;
        // Positive, so it draws matter in; the rotation makes the matter spiral, and the drag
        // slows it on the way.
        field.gravity = num(b, "pull", 140.0f);
        field.rotationSpeed = 120.0f;
        field.rotationAttraction = 1.5f;
        field.drag = 0.6f;
        auto& hole = g.addComponent<BlackHoleOrbital>();
        hole.ejectParticleObject = SolarSystem::StarStream();
        g.addComponent<wb::MeshRenderer>(
            glowSphere(), colourMaterial("unlit_color", wb::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f));
        // The accretion disc: hot near the horizon, violet further out, tilted a little.
        const wb::Color hot = colourOf(b, "discHot", wb::Color::hex(0xFFB060));
        const wb::Color cool = colourOf(b, "disc", wb::Color::hex(0xB070FF));
        wb::GameObject& disc = scene.createObject("Disc", &g.transform());
        disc.transform().setLocalRotation(glm::angleAxis(glm::radians(18.0f), glm::vec3(1, 0, 0)));
        // Six rings, with t running from 0 to 1 and the radius from 6.5 to 13.5. The step of 1.4
        // equals the line width, so at scale 1 the bands meet and read as one disc. The innermost
        // stays clear of the black sphere of radius 5.
        for (int k = 0; k < 6; ++k) {
            const float t = static_cast<float>(k) / 5.0f;
            wb::GameObject& band = scene.createObject("Band", &disc.transform());
            auto& line = band.addComponent<wb::LineRenderer>();
            // Points in local space let the band follow the hole and take the disc's tilt.
            line.useWorldSpace = false;
            const wb::Color c = wb::Color::lerp(hot, cool, t);
            // Doubling the channels makes the bands glow, while alpha falls from 0.9 at the inner
            // edge to 0.3 at the outer one.
            line.startColor = line.endColor = wb::Color(c.r * 2.0f, c.g * 2.0f, c.b * 2.0f, 0.9f - 0.6f * t);
            line.startWidth = line.endWidth = 1.4f;
            std::vector<glm::vec3> pts;
            const float r = 6.5f + 7.0f * t;
            // 73 points for 72 steps: the last lies on the first and closes the circle.
            for (int i = 0; i <= 72; ++i) {
                const float a = static_cast<float>(i) / 72.0f * 6.2831853f;
                pts.emplace_back(r * std::cos(a), 0.0f, r * std::sin(a));
            }
            line.setPositions(pts);
        }
        wb::GameObject& halo = scene.createObject("Lensing", &g.transform());
        halo.transform().setLocalScale(glm::vec3(1.6f));
        // The halo's radius is 8 local units, so its faint added light in the outer disc colour
        // also covers the first two bands, at 6.5 and 7.9.
        halo.addComponent<wb::MeshRenderer>(glowSphere(), colourMaterial("additive", cool, 0.18f));
    });
}

wb::Template SolarSystem::Rock() {
    return wb::Template("Sprayed Rock", [](wb::GameObject& g) {
        // A layer of its own keeps sprayed rocks out of the collision masks of the dust belt and
        // the star streams, which name only the body layer.
        g.setLayer(SolarLayers::kRock);
        auto& rb = g.addComponent<wb::Rigidbody>();
        rb.setMass(1.0f);
        rb.setUseGravity(false);
        rb.setSleepThresholds(0.0f, 0.0f);
        // Radius 2 local: the random scale of 0.3..0.6 makes it 0.6..1.2 units.
        g.addComponent<wb::SphereCollider>().setRadius(2.0f);
        // Mesh and material are made with the first rock and shared by all later ones, so a pool
        // of 60 costs one of each.
        static const auto mesh = plainSphere(2.0f, 1);
        static const auto material = rockMaterial(json::array({"#7A6E62", "#A89882", "#403A34"}), 2.0f);
        g.addComponent<wb::MeshRenderer>(mesh, material);
        // The middle of the 0.3..0.6 range, a radius of 0.9 units, which stands until a random
        // scale is set.
        g.transform().setLocalScale(glm::vec3(0.45f));
        auto& rock = g.addComponent<AsteroidBelt>();
        rock._explosionEffect = SolarSystem::RockExplosion();
        rock._explosionSound = sound("meteor_impact");
        rock.initialPoolCapacity = 60;
        addTrail(g, wb::Color::hex(0xFFC890), 0.8f, 0.6f);
    });
}
