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
#include "engine/effects/TrailRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "game/solar/AsteroidBelt.h"
#include "game/solar/Body.h"
#include "game/solar/GravityController.h"
#include "game/solar/StarOrbital.h"
#include "game/solar/VoxelBody.h"
#include "game/weapons/ProjectileTemplates.h"

namespace {

using nlohmann::json;

// ---------------------------------------------------------------------------------------------------
// Reading the designer file
// ---------------------------------------------------------------------------------------------------

json loadSystem(const std::string& resourcePath) {
    std::string text;
    if (!wb::Resources::loadText(resourcePath, text)) {
        wb::Log::error("solar system: cannot read " + resourcePath);
        return json::object();
    }
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        wb::Log::error("solar system: " + resourcePath + " is not a JSON object");
        return json::object();
    }
    return doc;
}

wb::Color colourOf(const json& j, const char* key, wb::Color fallback) {
    if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return fallback;
    std::string s = j[key].get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6) return fallback;
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str(), &end, 16);
    if (!end || *end != '\0') return fallback;
    return wb::Color::hex(static_cast<unsigned>(v));
}

wb::Color hexColour(const json& j, wb::Color fallback) {
    json wrap = {{"c", j}};
    return colourOf(wrap, "c", fallback);
}

float num(const json& j, const char* key, float fallback) {
    return j.is_object() && j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
}

std::string text(const json& j, const char* key, const std::string& fallback) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : fallback;
}

// ---------------------------------------------------------------------------------------------------
// Looks
// ---------------------------------------------------------------------------------------------------

constexpr float kBodyRadius = 5.0f;  // local radius of every body: the scale sizes it

// Vertex colours carry impact glow (red) and temperature (blue) for the rock shader: a fresh body has
// neither.
std::shared_ptr<wb::Mesh> plainSphere(float radius, int subdivisions,
                                      const glm::vec4& colour = glm::vec4(0.0f)) {
    auto mesh = wb::MeshShapes::icosphere(radius, subdivisions);
    mesh->setColors(std::vector<glm::vec4>(mesh->vertices().size(), colour));
    return mesh;
}

// Glowing shapes (the star, halos, the black hole) take their colour from the material alone.
std::shared_ptr<wb::Mesh> glowSphere() {
    static auto mesh = plainSphere(kBodyRadius, 4, glm::vec4(1.0f));
    return mesh;
}

std::string hexText(const wb::Color& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", b(c.r), b(c.g), b(c.b));
    return buf;
}

std::shared_ptr<wb::Material> rockMaterial(const json& rock, float strata) {
    wb::Color a = wb::Color::hex(0x6E665E), b = wb::Color::hex(0x9A8E80), c = wb::Color::hex(0x3C3834);
    if (rock.is_array() && rock.size() == 3) {
        a = hexColour(rock[0], a);
        b = hexColour(rock[1], b);
        c = hexColour(rock[2], c);
    }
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

std::shared_ptr<wb::Material> colourMaterial(const char* shader, const wb::Color& c, float intensity) {
    json m = {{"shader", shader}, {"params", {{"_Color", {c.r, c.g, c.b, c.a}}, {"_Intensity", intensity}}}};
    if (std::string(shader) == "additive") m["queue"] = "additive";
    return wb::Material::fromJson(m.dump(), std::string("solar ") + shader);
}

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
    line.setPositionCount(0);
}

// A ring of fine bands in the planet's equator, as lines in the planet's own space.
void addRing(wb::Scene& scene, wb::GameObject& planet, const json& ring) {
    const float inner = num(ring, "inner", 7.0f), outer = num(ring, "outer", 11.0f);
    const int bands = std::max(1, static_cast<int>(num(ring, "bands", 6.0f)));
    const wb::Color c = colourOf(ring, "colour", wb::Color::hex(0xD8C8A8));
    wb::GameObject& holder = scene.createObject("Ring", &planet.transform());
    holder.transform().setLocalRotation(glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0)));
    for (int b = 0; b < bands; ++b) {
        const float t = bands == 1 ? 0.5f : static_cast<float>(b) / static_cast<float>(bands - 1);
        const float r = inner + (outer - inner) * t;
        wb::GameObject& band = scene.createObject("Band", &holder.transform());
        auto& line = band.addComponent<wb::LineRenderer>();
        line.useWorldSpace = false;
        line.blend = wb::EffectBlend::Alpha;
        const float alpha =
            0.35f + 0.3f * std::sin(static_cast<float>(b) * 1.7f) * std::sin(static_cast<float>(b) * 1.7f);
        line.startColor = line.endColor = wb::Color(c.r, c.g, c.b, alpha);
        line.startWidth = line.endWidth = (outer - inner) / static_cast<float>(bands) * 0.8f;
        std::vector<glm::vec3> pts;
        for (int i = 0; i <= 96; ++i) {
            const float a = static_cast<float>(i) / 96.0f * 6.2831853f;
            pts.emplace_back(r * std::cos(a), 0.0f, r * std::sin(a));
        }
        line.setPositions(pts);
    }
}

// ---------------------------------------------------------------------------------------------------
// Bodies
// ---------------------------------------------------------------------------------------------------

std::shared_ptr<const wb::AudioClip> sound(const char* name) {
    return wb::AudioClip::load(std::string("sounds/") + name);
}

Body& makeBody(wb::GameObject& g, Body::BodyType type, float mass, float scale) {
    g.transform().setLocalScale(glm::vec3(scale));
    g.setLayer(type == Body::BodyType::Star ? SolarLayers::kStar : SolarLayers::kBody);
    auto& rb = g.addComponent<wb::Rigidbody>();
    rb.setMass(mass);
    rb.setUseGravity(false);
    rb.setAngularDrag(0.0f);
    rb.setSleepThresholds(0.0f, 0.0f);
    g.addComponent<wb::SphereCollider>().setRadius(kBodyRadius);
    addOrbitLine(g);
    auto& body = g.addComponent<Body>();
    body._bodyType = type;
    body._explosion =
        ProjectileTemplates::explosion(type == Body::BodyType::Star ? ProjectileTemplates::Blast::Antimatter
                                                                    : ProjectileTemplates::Blast::Asteroid);
    return body;
}

// The carved ball the player sees: the voxel interior, meshed by the body itself.
void addInterior(wb::GameObject& g, Body& body, std::shared_ptr<wb::Material> material) {
    auto& look = g.addComponent<wb::MeshRenderer>(std::make_shared<wb::Mesh>(), std::move(material));
    auto& voxels = g.addComponent<VoxelBody>();
    voxels._meshRenderer = &look;
    static const auto impact = sound("asteroid_impact"), thud = sound("debris_rock_thud_1");
    voxels._impactSound = body._bodyType == Body::BodyType::Asteroid ? thud : impact;
    body._shellMaterial = &look;
    body._voxelMaterial = &look;
}

Body& makePlanet(wb::Scene& scene, wb::Transform& parent, const json& p, Body::BodyType type,
                 const glm::vec3& pos, const glm::vec3& velocity) {
    wb::GameObject& g = scene.createObject(text(p, "name", "Planet"), &parent);
    g.transform().setPosition(pos);
    Body& body = makeBody(g, type, num(p, "mass", 1000.0f), num(p, "scale", 1.0f));
    body.bodyName = text(p, "name", "Unnamed");
    body.initialVelocity = velocity;
    body._planetRotation = num(p, "rotation", 0.0f);
    addInterior(g, body, rockMaterial(p.value("rock", json()), num(p, "strata", 0.45f)));
    return body;
}

glm::vec3 onOrbit(float radius, float angleDeg) {
    const float a = glm::radians(angleDeg);
    return {radius * std::cos(a), 0.0f, radius * std::sin(a)};
}

// Counter-clockwise seen from above, at the circular speed about a mass gm (G × mass).
glm::vec3 circular(const glm::vec3& pos, float gm) {
    const float r = glm::length(pos);
    if (r <= 0.0f) return glm::vec3(0.0f);
    return glm::normalize(glm::vec3(pos.z, 0.0f, -pos.x)) * std::sqrt(gm / r);
}

Body& makeStar(wb::Scene& scene, wb::Transform& parent, const json& s) {
    wb::GameObject& g = scene.createObject(text(s, "name", "Star"), &parent);
    const float mass = num(s, "mass", 1e8f);
    Body& body = makeBody(g, Body::BodyType::Star, mass, num(s, "scale", 4.0f));
    body.bodyName = text(s, "name", "Star");
    body._planetRotation = num(s, "rotation", 0.05f);
    // The swallowing volume, on the star layer.
    wb::GameObject& volume = scene.createObject("Corona", &g.transform());
    volume.setLayer(SolarLayers::kStar);
    auto& trigger = volume.addComponent<wb::SphereCollider>();
    trigger.setRadius(kBodyRadius * 1.05f);
    trigger.setIsTrigger(true);

    const float glow = num(s, "glow", 3.0f);
    auto& core = g.addComponent<wb::MeshRenderer>(glowSphere(),
                                                  colourMaterial("unlit_color", wb::Color::white(), glow));
    wb::GameObject& halo = scene.createObject("Halo", &g.transform());
    halo.transform().setLocalScale(glm::vec3(1.18f));
    auto& haloLook = halo.addComponent<wb::MeshRenderer>(
        glowSphere(), colourMaterial("additive", wb::Color::white(), 0.16f));
    auto& star = g.addComponent<StarOrbital>();
    std::vector<wb::GradientKey> keys;
    if (s.contains("gradient") && s["gradient"].is_array())
        for (const json& k : s["gradient"])
            if (k.is_array() && k.size() == 2 && k[0].is_number())
                keys.push_back({k[0].get<float>(), hexColour(k[1], wb::Color::white())});
    if (keys.empty()) keys = {{0.0f, wb::Color::hex(0xFF7A3C)}, {1.0f, wb::Color::hex(0xFFE0A0)}};
    star._starGradient.setKeys(keys);
    star._maxStarTemp = 100000000.0f;
    star.colourBoost = glow;
    star._sunRenderers = {&core, &haloLook};
    wb::GameObject& streams = scene.createObject("Streams", &g.transform());
    star.ejectParticlesParent = &streams.transform();

    wb::GameObject& lightObj = scene.createObject("Starlight", &g.transform());
    auto& light = lightObj.addComponent<wb::Light>(wb::LightType::Point);
    light.setColor(colourOf(s, "light", wb::Color::hex(0xFFE2B8)));
    light.setRange(num(s, "lightRange", 1400.0f));
    light.setIntensity(num(s, "lightIntensity", 1.6f));
    return body;
}

void buildSystem(wb::GameObject& root, const json& doc) {
    wb::Scene& scene = root.scene();
    const float G = GravityController::_gravitationalConstant;
    const json star = doc.value("star", json::object());
    Body& sun = makeStar(scene, root.transform(), star);
    const float gmStar = G * num(star, "mass", 1e8f);
    glm::vec3 momentum(0.0f);

    for (const json& p : doc.value("planets", json::array())) {
        const Body::BodyType type =
            text(p, "type", "Rocky") == "Gas" ? Body::BodyType::Gas : Body::BodyType::Rocky;
        const glm::vec3 pos = onOrbit(num(p, "orbit", 100.0f), num(p, "angle", 0.0f));
        const glm::vec3 v = circular(pos, gmStar);
        Body& planet = makePlanet(scene, root.transform(), p, type, pos, v);
        momentum += v * num(p, "mass", 1000.0f);
        const wb::Color trail = colourOf(p, "trail", wb::Color::white());
        addTrail(planet.gameObject(), trail, num(p, "scale", 1.0f) * 4.0f, 5.0f);
        if (p.contains("ring")) addRing(scene, planet.gameObject(), p["ring"]);
        if (p.contains("moon") && p["moon"].is_object()) {
            const json& m = p["moon"];
            const glm::vec3 mpos = pos + glm::vec3(num(m, "distance", 10.0f), 0.0f, 0.0f);
            Body& moon = makePlanet(scene, root.transform(), m, Body::BodyType::Rocky, mpos, glm::vec3(0.0f));
            moon._orbitAround = &planet.transform();
            planet._childOrbit = &moon;
        }
    }

    const json belt = doc.value("belt", json::object());
    const int count = static_cast<int>(num(belt, "count", 0.0f));
    std::mt19937 rng(static_cast<unsigned>(num(belt, "seed", 1.0f)));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float inner = num(belt, "inner", 200.0f), outer = num(belt, "outer", 240.0f);
    const float thick = num(belt, "thickness", 2.0f);
    const float smin = num(belt, "scaleMin", 0.08f), smax = num(belt, "scaleMax", 0.2f);
    const float mass = num(belt, "mass", 5.0f);
    const json rock = belt.value("rock", json());
    const auto beltMaterial = rockMaterial(rock, 1.5f);
    for (int i = 0; i < count; ++i) {
        // Evenly spread round the belt with a little jitter, so neighbours start well apart.
        const float angle = (static_cast<float>(i) + 0.4f * unit(rng)) / static_cast<float>(count) * 360.0f;
        const float r = inner + (outer - inner) * unit(rng);
        glm::vec3 pos = onOrbit(r, angle);
        pos.y = (unit(rng) - 0.5f) * thick;
        const glm::vec3 v = circular(glm::vec3(pos.x, 0.0f, pos.z), gmStar);
        wb::GameObject& g = scene.createObject("Belt Rock", &root.transform());
        g.transform().setPosition(pos);
        g.transform().setRotation(
            glm::angleAxis(unit(rng) * 6.28f, glm::normalize(glm::vec3(unit(rng), 1.0f, unit(rng)))));
        Body& b = makeBody(g, Body::BodyType::Asteroid, mass, smin + (smax - smin) * unit(rng));
        b.bodyName = "Belt Rock";
        b.initialVelocity = v;
        b._planetRotation = 0.2f + unit(rng);
        addInterior(g, b, beltMaterial);
        momentum += v * mass;
    }
    // The star takes the opposite momentum: the system's centre of mass stays at rest.
    sun.initialVelocity = -momentum / num(star, "mass", 1e8f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------------------------------

void SolarSystem::BuildBody(wb::GameObject& obj, int type, float mass, float scale) {
    makeBody(obj, static_cast<Body::BodyType>(type), mass, scale);
}

wb::Template SolarSystem::System(const std::string& resourcePath) {
    auto doc = std::make_shared<json>(loadSystem(resourcePath));
    return wb::Template("Solar System", [doc](wb::GameObject& root) { buildSystem(root, *doc); });
}

wb::Template SolarSystem::BlackHole(const std::string& resourcePath) {
    auto doc = std::make_shared<json>(loadSystem(resourcePath).value("blackHole", json::object()));
    return wb::Template("Black Hole", [doc](wb::GameObject& g) {
        const json& b = *doc;
        wb::Scene& scene = g.scene();
        Body& body = makeBody(g, Body::BodyType::Blackhole, num(b, "mass", 3e7f), num(b, "scale", 1.2f));
        body.bodyName = "Black Hole";
        g.addComponent<wb::MeshRenderer>(
            glowSphere(), colourMaterial("unlit_color", wb::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f));
        // The accretion disc: hot near the horizon, violet further out, tilted a little.
        const wb::Color hot = colourOf(b, "discHot", wb::Color::hex(0xFFB060));
        const wb::Color cool = colourOf(b, "disc", wb::Color::hex(0xB070FF));
        wb::GameObject& disc = scene.createObject("Disc", &g.transform());
        disc.transform().setLocalRotation(glm::angleAxis(glm::radians(18.0f), glm::vec3(1, 0, 0)));
        for (int k = 0; k < 6; ++k) {
            const float t = static_cast<float>(k) / 5.0f;
            wb::GameObject& band = scene.createObject("Band", &disc.transform());
            auto& line = band.addComponent<wb::LineRenderer>();
            line.useWorldSpace = false;
            const wb::Color c = wb::Color::lerp(hot, cool, t);
            line.startColor = line.endColor = wb::Color(c.r * 2.0f, c.g * 2.0f, c.b * 2.0f, 0.9f - 0.6f * t);
            line.startWidth = line.endWidth = 1.4f;
            std::vector<glm::vec3> pts;
            const float r = 6.5f + 7.0f * t;
            for (int i = 0; i <= 72; ++i) {
                const float a = static_cast<float>(i) / 72.0f * 6.2831853f;
                pts.emplace_back(r * std::cos(a), 0.0f, r * std::sin(a));
            }
            line.setPositions(pts);
        }
        wb::GameObject& halo = scene.createObject("Lensing", &g.transform());
        halo.transform().setLocalScale(glm::vec3(1.6f));
        halo.addComponent<wb::MeshRenderer>(glowSphere(), colourMaterial("additive", cool, 0.18f));
    });
}

wb::Template SolarSystem::Rock() {
    return wb::Template("Sprayed Rock", [](wb::GameObject& g) {
        g.setLayer(SolarLayers::kRock);
        auto& rb = g.addComponent<wb::Rigidbody>();
        rb.setMass(1.0f);
        rb.setUseGravity(false);
        rb.setSleepThresholds(0.0f, 0.0f);
        // Radius 2 local: the random scale of 0.3..0.6 makes it 0.6..1.2 units.
        g.addComponent<wb::SphereCollider>().setRadius(2.0f);
        static const auto mesh = plainSphere(2.0f, 1);
        static const auto material = rockMaterial(json::array({"#7A6E62", "#A89882", "#403A34"}), 2.0f);
        g.addComponent<wb::MeshRenderer>(mesh, material);
        g.transform().setLocalScale(glm::vec3(0.45f));
        auto& rock = g.addComponent<AsteroidBelt>();
        rock._explosionEffect = ProjectileTemplates::explosion(ProjectileTemplates::Blast::Bolt);
        rock._explosionSound = sound("meteor_impact");
        rock.initialPoolCapacity = 60;
        addTrail(g, wb::Color::hex(0xFFC890), 0.8f, 0.6f);
    });
}
