// Sections: shared pieces (materials, lines, particle presets, sounds); the laser and the freeze ray;
// the gauss gun; the vortex and its strike; registration.
#include "game/weapons/BeamTemplates.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "game/weapons/FreezeRay.h"
#include "game/weapons/GaussGun.h"
#include "game/weapons/Laser.h"
#include "game/weapons/Vortex.h"
#include "game/weapons/WeaponCatalogue.h"

namespace {

using wb::Color;
using wb::GameObject;
using wb::MinMax;
using wb::ParticleSystem;

// Layer of the planet's bodies, which sparks and splashes bounce off.
constexpr std::uint32_t kBodyMask = 1u << 10;
// Layer of shields, which stop a gauss shot.
constexpr std::uint32_t kShieldMask = 1u << 17;

// ---- Shared pieces ----

GameObject& child(GameObject& parent, const char* name) {
    // The new object joins the parent's own scene and hangs under its transform, so a recipe can
    // build its whole tree from the root it is handed.
    return parent.scene().createObject(name, &parent.transform());
}

// Turns a child so that its local axis `from` lies along its parent's axis `to`.
void align(GameObject& obj, const glm::vec3& from, const glm::vec3& to) {
    // Sets the rotation outright rather than adding to it, so a second call replaces the first.
    // Turning (0,1,0) onto (0,0,1) is a quarter turn about X: the child's +Y then points along the
    // parent's +Z, and its +Z along the parent's -Y.
    obj.transform().setLocalRotation(glm::quat(from, to));
}

// Makes a child holding one additive line with a material of its own, so recolouring one line
// leaves its neighbours alone. The caller gets the line back to store on the weapon. If the beam
// shader is missing, the line is still made, but with a null material.
wb::LineRenderer& beamLine(GameObject& parent, const char* name, float core, float glow, const Color& colour,
                           float width) {
    auto& line = child(parent, name).addComponent<wb::LineRenderer>();
    // Its points are world positions, so moving or turning the weapon does not carry the line
    // along; both ends have to be set again.
    line.useWorldSpace = true;
    line.startWidth = line.endWidth = width;
    line.blend = wb::EffectBlend::Additive;
    line.material = BeamTemplates::BeamMaterial(core, glow, colour);
    // Two points, start and end; whatever aims the line fills them in.
    line.setPositionCount(2);
    return line;
}

// A one-off effect: nothing until play(), then one short cycle whose burst goes off at once.
ParticleSystem& burst(GameObject& obj, int count, float duration = 0.04f) {
    // Sets up the common one-shot settings and returns the system for the caller to finish.
    // Callers override what differs afterwards, as the vortex strike does with playOnAwake, so
    // these defaults must be written first.
    auto& ps = obj.addComponent<ParticleSystem>();
    ps.main.looping = false;
    ps.main.playOnAwake = false;
    ps.main.duration = duration;
    // Particles live in world space, so those already in flight stay where they were thrown when
    // the emitter moves on to a new spot.
    ps.main.simulationSpace = wb::SimulationSpace::World;
    // No steady emission: the burst at time zero is the sole source, and a count of 0 gives an
    // effect that stays empty until a count is set.
    ps.emission.rateOverTime = MinMax<float>(0.0f);
    ps.emission.bursts = {wb::ParticleBurst{0.0f, count, 1, 0.01f}};
    return ps;
}

// Fades from bright to nothing over a particle's life; the start colour is multiplied in.
wb::Gradient hotFade(float peak) {
    // A peak above 1 pushes the birth colour into bloom. With peak 2.5, a start channel of 1.0 is
    // born at 2.5, has cooled to 1.0 at 35% of the life, and ends at 0.6 with alpha 0, so nothing
    // pops out of view.
    return wb::Gradient{{0.0f, Color(peak, peak, peak, 1.0f)},
                        {0.35f, Color(1, 1, 1, 0.8f)},
                        {1.0f, Color(0.6f, 0.6f, 0.6f, 0.0f)}};
}

// Makes particles collide with the planet's bodies alone; trigger volumes are ignored and no
// collision messages are sent, so these effects stay purely visual. Sparks and crystals pass a
// high bounce and low dampen to skip away, splash and frost the reverse so that they settle.
void bounceOffBodies(ParticleSystem& ps, float bounce, float dampen) {
    ps.collision.enabled = true;
    ps.collision.collidesWith = kBodyMask;
    ps.collision.bounce = bounce;
    ps.collision.dampen = dampen;
    ps.collision.hitTriggers = false;
    ps.collision.sendCollisionMessages = false;
}

// Adds a looping source to the object and returns it, so that the weapon can hold on to it. With
// playOnAwake false the loop stays silent until something plays it.
wb::AudioSource& loopSound(GameObject& obj, const char* clip, float volume, bool playOnAwake) {
    auto& source = obj.addComponent<wb::AudioSource>();
    // The clip is given by its bare name: "laser_beam_loop" loads "sounds/laser_beam_loop".
    source.setClip(wb::AudioClip::load(std::string("sounds/") + clip));
    source.setLoop(true);
    source.setVolume(volume);
    source.setPlayOnAwake(playOnAwake);
    return source;
}

// ---- The laser and the freeze ray ----

// The look of one beam weapon.
struct BeamLook {
    Color glow;         // the glow's colour (the laser's is replaced by the player's at each frame)
    Color shimmer;      // start colour of the particles along the beam
    float shimmerSize;  // their size
    const char* loop;   // the beam's sound
};

// The parts both beams share: the lines, the force field with the particles it carries, the sound.
void buildBeam(GameObject& root, BeamWeapon& beam, const BeamLook& look) {
    // The fields set through this reference belong to BeamWeapon, which is why one function serves
    // Laser and FreezeRay alike. The component must already be on the root, so each recipe adds it
    // before calling here.
    beam._holdToFire = true;
    beam._weaponCustomisationType = WeaponCustomisationType::Beam;
    beam._beamAudioSource = loopSound(root, look.loop, 0.55f, false);
    // Three lines are laid over each other, each wider and with a weaker core than the last: 0.125
    // wide with core 4, 0.25 with core 0.6, then 1.0 with no core at all. Together they read as a
    // hot thread inside a soft glow.
    beam._beam = beamLine(root, "Beam", 4.0f, 1.0f, look.glow, 0.125f);
    beam._beamGlow = beamLine(root, "BeamGlow", 0.6f, 3.0f, look.glow, 0.25f);
    // The weapon keeps no reference to this line, unlike the two above, so its object name is the
    // handle to it.
    beamLine(root, "BeamHalo", 0.0f, 0.9f, look.glow, 1.0f);

    // Two objects, because two rotations are involved: the weapon is given the pivot, while the
    // field below it keeps the fixed quarter turn from align(). Turning the pivot therefore never
    // overwrites that turn.
    GameObject& pivot = child(root, "ForceFieldPivot");
    GameObject& fieldObj = child(pivot, "ForceField");
    align(fieldObj, {0, 1, 0}, {0, 0, 1});  // the field's axis runs down the beam
    auto& field = fieldObj.addComponent<wb::ParticleForceField>();
    field.shape = wb::ForceFieldShape::Cylinder;
    field.endRange = 1.2f;
    // The field starts with no length, so it has no reach along the beam until a length is set
    // through _forcefield.
    field.length = 0.0f;
    // Given in the field's own axes: its +Y is the pivot's +Z after the align() above, so this
    // pushes along the beam and not upwards.
    field.direction = {0.0f, 18.0f, 0.0f};  // towards the target
    field.gravity = 12.0f;                  // and in onto the beam
    field.rotationSpeed = 240.0f;
    field.drag = 1.5f;
    beam._forcefieldTransform = pivot.transform();
    beam._forcefield = field;

    // Particles born along the whole beam that swirl in the field: the shimmer of the air it heats.
    GameObject& shimmerObj = child(fieldObj, "Shimmer");
    // The two turns chain: the shimmer's X lies on the field's Y, which lies on the pivot's Z.
    // Changing either align() alone would swing the emitting edge off the beam.
    align(shimmerObj, {1, 0, 0}, {0, 1, 0});  // the emitting edge lies along the field's axis
    auto& shimmer = shimmerObj.addComponent<ParticleSystem>();
    shimmer.main.simulationSpace = wb::SimulationSpace::World;
    shimmer.main.startLifetime = MinMax<float>(0.25f, 0.6f);
    shimmer.main.startSpeed = MinMax<float>(0.2f, 1.2f);
    // Sizes run from half the given size to the full one: 0.175 to 0.35 for the laser, 0.25 to 0.5
    // for the freeze ray.
    shimmer.main.startSize = MinMax<float>(look.shimmerSize * 0.5f, look.shimmerSize);
    shimmer.main.startColor = MinMax<Color>(look.shimmer);
    shimmer.main.maxParticles = 400;
    shimmer.shape.type = wb::ParticleShapeType::Edge;
    shimmer.shape.length = 1.0f;
    shimmer.shape.randomizeDirection = 1.0f;
    // This system is not a burst; its rate is zero here, so no shimmer appears until a rate is
    // set.
    shimmer.emission.rateOverTime = MinMax<float>(0.0f);
    shimmer.colorOverLifetime.enabled = true;
    // Alpha climbs from 0 to 0.7 over the first fifth of the life and falls back to 0, so
    // particles neither pop in nor cut off.
    shimmer.colorOverLifetime.color = wb::Gradient{
        {0.0f, Color(1, 1, 1, 0)}, {0.2f, Color(1.6f, 1.6f, 1.6f, 0.7f)}, {1.0f, Color(1, 1, 1, 0)}};
    shimmer.sizeOverLifetime.enabled = true;
    shimmer.sizeOverLifetime.size = wb::Curve::linear(0.6f, 1.4f);
    shimmer.externalForces.enabled = true;
    // With an empty layer mask no field is picked up by layer; the list on the next line names the
    // one that counts. The shimmer thus follows its own beam's field and not that of another
    // weapon firing nearby.
    shimmer.externalForces.influenceMask = 0;
    shimmer.externalForces.influence = {wb::Ref<wb::ParticleForceField>(field)};
    // Both beams list their shimmer here; the laser later adds its halo and sparks. Effects left
    // out of the list keep the fixed colours written in the recipe.
    beam._colourParticles.push_back(shimmer);
}

wb::Template laserTemplate() {
    return wb::Template(BeamTemplates::kLaser, [](GameObject& root) {
        // Added before anything else, because buildBeam() and the impact effects below store their
        // parts in its fields.
        auto& laser = root.addComponent<Laser>();
        // Burns through rock half as fast again as a plain blast: a held beam sinks a visible shaft.
        laser._amplitude = 1.5f;
        const Color red = Color::hex(0xFF3B30);
        buildBeam(root, laser, {red, red, 0.35f, "laser_beam_loop"});

        // Where the beam bites: a white-hot flash, a halo in the beam's colour, sparks that skip off the
        // rock and slower blobs of molten splash.
        GameObject& impact = child(root, "Impact");
        // The flash sits on the Impact object itself and is the system the weapon holds as
        // _impactParticles; the halo, sparks and splash are children of it, so they share its
        // position.
        auto& flash = burst(impact, 1);
        flash.main.startLifetime = MinMax<float>(0.06f, 0.1f);
        flash.main.startSpeed = MinMax<float>(0.0f);
        flash.main.startSize = MinMax<float>(1.8f, 2.6f);
        flash.main.startColor = MinMax<Color>(Color(4.0f, 3.6f, 3.2f, 1.0f));
        laser._impactParticles = flash;

        auto& halo = burst(child(impact, "Halo"), 1);
        halo.main.startLifetime = MinMax<float>(0.12f);
        halo.main.startSpeed = MinMax<float>(0.0f);
        halo.main.startSize = MinMax<float>(5.0f, 6.5f);
        halo.main.startColor = MinMax<Color>(red);
        halo.colorOverLifetime.enabled = true;
        halo.colorOverLifetime.color = hotFade(2.5f);
        // Listed as a colour particle because its start colour is plain red. The flash and the
        // molten splash are not listed: white heat and molten rock look the same whatever the
        // beam's colour.
        laser._colourParticles.push_back(halo);

        auto& sparks = burst(child(impact, "Sparks"), 10);
        sparks.main.startLifetime = MinMax<float>(0.25f, 0.6f);
        sparks.main.startSpeed = MinMax<float>(6.0f, 18.0f);
        sparks.main.startSize = MinMax<float>(0.15f, 0.3f);
        sparks.main.startColor = MinMax<Color>(red);
        // Bursts can overlap while the beam is held, so the cap covers many of them: 300 leaves
        // room for 30 bursts of 10 alive together.
        sparks.main.maxParticles = 300;
        sparks.shape.type = wb::ParticleShapeType::Sphere;
        sparks.shape.radius = 0.2f;
        sparks.colorOverLifetime.enabled = true;
        sparks.colorOverLifetime.color = hotFade(4.0f);
        sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        sparks.rendering.velocityScale = 0.04f;
        bounceOffBodies(sparks, 0.45f, 0.2f);
        laser._colourParticles.push_back(sparks);

        auto& molten = burst(child(impact, "MoltenSplash"), 3);
        molten.main.startLifetime = MinMax<float>(0.6f, 1.2f);
        molten.main.startSpeed = MinMax<float>(2.0f, 6.0f);
        molten.main.startSize = MinMax<float>(0.4f, 0.8f);
        molten.main.startColor = MinMax<Color>(Color(2.6f, 1.1f, 0.25f, 1.0f));
        molten.main.maxParticles = 120;
        molten.shape.type = wb::ParticleShapeType::Sphere;
        molten.shape.radius = 0.3f;
        molten.colorOverLifetime.enabled = true;
        // Multiplied by the start colour, this cools from glowing orange to dark red. Red goes
        // from 2.6 x 1.4 = 3.64 at birth to 2.6 at half life and 0.91 at the end, while green
        // drops faster, from 1.54 through 0.55 to about 0.09.
        molten.colorOverLifetime.color = wb::Gradient{{0.0f, Color(1.4f, 1.4f, 1.2f, 1)},
                                                      {0.5f, Color(1.0f, 0.5f, 0.25f, 0.9f)},
                                                      {1.0f, Color(0.35f, 0.08f, 0.03f, 0.0f)}};
        molten.sizeOverLifetime.enabled = true;
        molten.sizeOverLifetime.size = wb::Curve::linear(1.0f, 0.4f);
        bounceOffBodies(molten, 0.15f, 0.6f);
    });
}

wb::Template freezeRayTemplate() {
    return wb::Template(BeamTemplates::kFreezeRay, [](GameObject& root) {
        auto& ray = root.addComponent<FreezeRay>();
        // A negative amplitude makes every terrain tick cool rather than dig (and freezes debris).
        ray._amplitude = -1.0f;
        const Color ice(0.45f, 0.85f, 1.0f, 1.0f);
        buildBeam(root, ray, {ice, Color(0.8f, 0.95f, 1.0f, 0.8f), 0.5f, "freeze_ray_loop"});
        // A second loop on its own child, separate from the beam's sound so the two can be mixed
        // independently. It starts at volume 0 and not playing, so it needs both a volume and a
        // play before it is heard.
        ray._impactSource = loopSound(child(root, "ImpactSound"), "freeze_impact_loop", 0.0f, false);

        // Where the ray lands: a cold flash, a spray of frost and sharp glinting ice crystals.
        GameObject& impact = child(root, "Impact");
        // Same layout as the laser's impact: the flash on the parent object is what the weapon
        // holds, with frost and crystals below it. Neither of those joins _colourParticles, so
        // they keep their icy colours.
        auto& flash = burst(impact, 1);
        flash.main.startLifetime = MinMax<float>(0.08f, 0.12f);
        flash.main.startSpeed = MinMax<float>(0.0f);
        flash.main.startSize = MinMax<float>(2.8f, 3.6f);
        flash.main.startColor = MinMax<Color>(Color(1.6f, 2.6f, 3.4f, 0.8f));
        ray._impactParticles = flash;

        auto& frost = burst(child(impact, "FrostSpray"), 5);
        frost.main.startLifetime = MinMax<float>(0.5f, 1.1f);
        frost.main.startSpeed = MinMax<float>(2.0f, 6.0f);
        frost.main.startSize = MinMax<float>(0.8f, 1.8f);
        frost.main.startRotation = MinMax<float>(0.0f, 360.0f);
        frost.main.startColor = MinMax<Color>(Color(0.85f, 0.95f, 1.0f, 0.55f));
        frost.main.maxParticles = 200;
        frost.shape.type = wb::ParticleShapeType::Sphere;
        frost.shape.radius = 0.4f;
        frost.colorOverLifetime.enabled = true;
        frost.colorOverLifetime.color =
            wb::Gradient{{0.0f, Color(1, 1, 1, 0.9f)}, {1.0f, Color(0.7f, 0.85f, 1.0f, 0.0f)}};
        frost.sizeOverLifetime.enabled = true;
        frost.sizeOverLifetime.size = wb::Curve::linear(0.5f, 1.8f);
        frost.rotationOverLifetime.enabled = true;
        frost.rotationOverLifetime.angularVelocity = MinMax<float>(-60.0f, 60.0f);
        // Alpha blending lets the frost veil what lies behind it like mist; additive blending
        // would only brighten it.
        frost.rendering.blend = wb::EffectBlend::Alpha;
        bounceOffBodies(frost, 0.05f, 0.8f);

        auto& crystals = burst(child(impact, "IceCrystals"), 8);
        crystals.main.startLifetime = MinMax<float>(0.35f, 0.8f);
        crystals.main.startSpeed = MinMax<float>(5.0f, 14.0f);
        crystals.main.startSize = MinMax<float>(0.12f, 0.25f);
        crystals.main.startColor = MinMax<Color>(Color(2.2f, 2.8f, 3.4f, 1.0f));
        crystals.main.maxParticles = 240;
        crystals.shape.type = wb::ParticleShapeType::Sphere;
        crystals.shape.radius = 0.2f;
        crystals.colorOverLifetime.enabled = true;
        crystals.colorOverLifetime.color = hotFade(1.5f);
        crystals.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        // Crystals are drawn out by a length factor, where the laser's sparks use a velocity
        // factor, so they keep a needle shape as they slow down.
        crystals.rendering.lengthScale = 3.0f;
        bounceOffBodies(crystals, 0.5f, 0.1f);
    });
}

// ---- The gauss gun ----

// One of the effects stretched along a shot: an edge lying down the muzzle's line, burst at once.
ParticleSystem& alongShot(GameObject& muzzle, const char* name) {
    GameObject& obj = child(muzzle, name);
    // The edge emits along its local X, so X is turned onto the muzzle's +Z, the direction of
    // fire.
    align(obj, {1, 0, 0}, {0, 0, 1});
    // A count of 0 means that playing this effect as built shows nothing; the densities for the
    // three effects are handed to the gun in particlesBurst.
    auto& ps = burst(obj, 0, 0.05f);
    ps.shape.type = wb::ParticleShapeType::Edge;
    // Matches the distance of the End object, 200 units down the turret's Z. Change both together,
    // along with the position of ShotField.
    ps.shape.length = 200.0f;
    return ps;
}

wb::Template gaussGunTemplate() {
    return wb::Template(BeamTemplates::kGaussGun, [](GameObject& root) {
        auto& gun = root.addComponent<GaussGun>();
        gun._gauss = true;
        gun._weaponCustomisationType = WeaponCustomisationType::Beam;
        gun.shieldMask = kShieldMask;
        gun.fireSound = wb::AudioClip::load("sounds/gauss_shot");

        GameObject& turret = child(root, "Turret");
        // Muzzle and End are both children of the turret, so turning this one transform swings the
        // muzzle, the aim line and every effect on it together.
        gun.gaussRotate = turret.transform();
        GameObject& muzzle = child(turret, "Muzzle");
        gun.gaussPoint = muzzle.transform();
        GameObject& end = child(turret, "End");
        // Straight ahead of the muzzle on +Z, so the line from gaussPoint to gaussEnd is the line
        // of fire and 200 units its length.
        end.transform().setLocalPosition({0.0f, 0.0f, 200.0f});
        gun.gaussEnd = end.transform();

        // The muzzle flash: a white-gold cone blown forward.
        auto& flash = burst(muzzle, 24, 0.05f);
        flash.main.startLifetime = MinMax<float>(0.08f, 0.25f);
        flash.main.startSpeed = MinMax<float>(6.0f, 20.0f);
        flash.main.startSize = MinMax<float>(0.3f, 0.9f);
        flash.main.startColor = MinMax<Color>(Color(3.5f, 3.0f, 1.6f, 1.0f));
        flash.shape.type = wb::ParticleShapeType::Cone;
        flash.shape.angle = 18.0f;
        flash.shape.radius = 0.2f;
        flash.colorOverLifetime.enabled = true;
        flash.colorOverLifetime.color = hotFade(1.5f);
        gun.shootEffect = flash;

        // Down the line of fire: a searing streak, sparks the field blows along, and smoke left behind.
        auto& streak = alongShot(muzzle, "Streak");
        streak.main.startLifetime = MinMax<float>(0.25f, 0.45f);
        streak.main.startSpeed = MinMax<float>(0.0f, 0.5f);
        streak.main.startSize = MinMax<float>(0.5f, 0.9f);
        streak.main.startColor = MinMax<Color>(Color(2.4f, 2.1f, 1.1f, 0.8f));
        streak.main.maxParticles = 1200;
        streak.colorOverLifetime.enabled = true;
        streak.colorOverLifetime.color = hotFade(1.2f);
        streak.sizeOverLifetime.enabled = true;
        streak.sizeOverLifetime.size = wb::Curve::linear(1.0f, 0.2f);

        auto& sparks = alongShot(muzzle, "Sparks");
        sparks.main.startLifetime = MinMax<float>(0.4f, 1.1f);
        sparks.main.startSpeed = MinMax<float>(1.0f, 5.0f);
        sparks.main.startSize = MinMax<float>(0.06f, 0.16f);
        sparks.main.startColor = MinMax<Color>(Color(3.0f, 2.2f, 0.8f, 1.0f));
        sparks.main.maxParticles = 900;
        sparks.shape.randomizeDirection = 1.0f;
        sparks.colorOverLifetime.enabled = true;
        sparks.colorOverLifetime.color = hotFade(1.6f);
        sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        sparks.rendering.velocityScale = 0.05f;

        auto& smoke = alongShot(muzzle, "Smoke");
        smoke.main.startLifetime = MinMax<float>(1.2f, 2.2f);
        smoke.main.startSpeed = MinMax<float>(0.2f, 0.8f);
        smoke.main.startSize = MinMax<float>(0.8f, 1.6f);
        smoke.main.startRotation = MinMax<float>(0.0f, 360.0f);
        smoke.main.startColor = MinMax<Color>(Color(0.55f, 0.55f, 0.6f, 0.35f));
        smoke.main.maxParticles = 400;
        smoke.shape.randomizeDirection = 1.0f;
        smoke.colorOverLifetime.enabled = true;
        smoke.colorOverLifetime.color =
            wb::Gradient{{0.0f, Color(1, 1, 1, 0.8f)}, {1.0f, Color(0.8f, 0.8f, 0.85f, 0.0f)}};
        smoke.sizeOverLifetime.enabled = true;
        smoke.sizeOverLifetime.size = wb::Curve::linear(0.6f, 2.0f);
        smoke.rendering.blend = wb::EffectBlend::Alpha;

        // This list and the next go together by position: streak with 3.0, sparks with 3.0, smoke
        // with 0.6. Adding or reordering an effect means changing both.
        gun.particlesLength = {streak, sparks, smoke};
        gun.particlesBurst = {3.0f, 3.0f, 0.6f};

        // Open for two frames after a shot: shoves the sparks and smoke down the line and off its axis.
        GameObject& fieldObj = child(muzzle, "ShotField");
        fieldObj.transform().setLocalPosition({0.0f, 0.0f, 100.0f});  // the cylinder is centred
        align(fieldObj, {0, 1, 0}, {0, 0, 1});
        auto& field = fieldObj.addComponent<wb::ParticleForceField>();
        field.shape = wb::ForceFieldShape::Cylinder;
        field.endRange = 4.0f;
        // Zero length keeps the field shut. Because it is centred at 100, a length of 200 reaches
        // from the muzzle (100 - 100) to the End object (100 + 100).
        field.length = 0.0f;
        field.direction = {0.0f, 400.0f, 0.0f};
        // Negative, so it pushes away from the axis; the beam weapons use a positive value to draw
        // their shimmer in.
        field.gravity = -150.0f;
        gun.forceField = field;
        // The streak is left out on purpose of these forces, so it goes on marking the straight
        // line of the shot while sparks and smoke are blown away from it. The zero mask ties both
        // to this gun's own field.
        for (ParticleSystem* ps : {&sparks, &smoke}) {
            ps->externalForces.enabled = true;
            ps->externalForces.influenceMask = 0;
            ps->externalForces.influence = {wb::Ref<wb::ParticleForceField>(field)};
        }
    });
}

// ---- The vortex and its strike ----

wb::Template vortexStrikeTemplate() {
    return wb::Template(BeamTemplates::kVortexStrike, [](GameObject& root) {
        // The root carries the longest-lived part, so the whole strike goes once the dust has settled.
        auto& dust = burst(root, 6, 0.05f);
        // burst() turned this off. A strike has to start by itself when it appears, so all three
        // of its systems switch it back on.
        dust.main.playOnAwake = true;
        // Ending the dust destroys the root and with it the flash and sparks below. That cuts
        // nothing short, since the briefest dust (0.9 s) outlasts the longest spark (0.7 s) and
        // flash (0.14 s). Keep that order when changing lifetimes.
        dust.main.stopAction = wb::ParticleStopAction::Destroy;
        dust.main.startLifetime = MinMax<float>(0.9f, 1.6f);
        dust.main.startSpeed = MinMax<float>(0.5f, 2.0f);
        dust.main.startSize = MinMax<float>(1.0f, 2.2f);
        dust.main.startRotation = MinMax<float>(0.0f, 360.0f);
        dust.main.startColor = MinMax<Color>(Color(0.35f, 0.3f, 0.3f, 0.5f));
        dust.shape.type = wb::ParticleShapeType::Hemisphere;
        dust.shape.radius = 0.5f;
        dust.colorOverLifetime.enabled = true;
        dust.colorOverLifetime.color =
            wb::Gradient{{0.0f, Color(1, 1, 1, 0.9f)}, {1.0f, Color(1, 1, 1, 0.0f)}};
        dust.sizeOverLifetime.enabled = true;
        dust.sizeOverLifetime.size = wb::Curve::linear(0.6f, 1.8f);
        dust.rendering.blend = wb::EffectBlend::Alpha;

        auto& flash = burst(child(root, "Flash"), 1);
        flash.main.playOnAwake = true;
        flash.main.startLifetime = MinMax<float>(0.08f, 0.14f);
        flash.main.startSpeed = MinMax<float>(0.0f);
        flash.main.startSize = MinMax<float>(3.0f, 4.0f);
        flash.main.startColor = MinMax<Color>(Color(3.2f, 2.8f, 4.5f, 1.0f));

        auto& sparks = burst(child(root, "Sparks"), 22);
        sparks.main.playOnAwake = true;
        sparks.main.startLifetime = MinMax<float>(0.25f, 0.7f);
        sparks.main.startSpeed = MinMax<float>(5.0f, 15.0f);
        sparks.main.startSize = MinMax<float>(0.05f, 0.12f);
        sparks.main.startColor = MinMax<Color>(Color(2.4f, 2.0f, 4.0f, 1.0f));
        sparks.shape.type = wb::ParticleShapeType::Hemisphere;
        sparks.shape.radius = 0.3f;
        sparks.colorOverLifetime.enabled = true;
        sparks.colorOverLifetime.color = hotFade(1.4f);
        sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        sparks.rendering.velocityScale = 0.04f;
        bounceOffBodies(sparks, 0.4f, 0.2f);
    });
}

wb::Template vortexTemplate() {
    return wb::Template(BeamTemplates::kVortex, [](GameObject& root) {
        auto& vortex = root.addComponent<Vortex>();
        vortex._weaponCustomisationType = WeaponCustomisationType::Beam;
        // A bolt is a sharp strike, not a blast: small pits, a scorched patch of shell.
        vortex._damageIntensity = 2.0f;
        vortex._damageRange = 1.5f;
        vortex._shockSound = wb::AudioClip::load("sounds/vortex_shock");
        // Builds the strike recipe directly instead of looking it up by name, so a vortex has its
        // strike whether or not Register() has run. This is a separate template value from the one
        // registered under kVortexStrike.
        vortex._impactEffect = vortexStrikeTemplate();

        auto& bolt = root.addComponent<wb::LineRenderer>();
        bolt.useWorldSpace = true;
        // Zero width hides the bolt between strikes; it shows once a width is set.
        bolt.startWidth = bolt.endWidth = 0.0f;
        bolt.material = BeamTemplates::BeamMaterial(3.0f, 2.5f, Color(0.7f, 0.5f, 1.0f, 1.0f));
        // BeamMaterial() leaves _BeamSize at 0, so the bolt raises it here. The check is needed
        // because that function returns null when the shader is missing.
        if (bolt.material) bolt.material->setFloat("_BeamSize", 1.0f);
        vortex._lineRenderer = bolt;
        // Unlike the beams' loops, this one plays from the start: the storm is heard as long as
        // the cloud exists.
        vortex._loopingSources.push_back(loopSound(root, "vortex_loop", 0.5f, true));

        // The cloud faces the planet (+Z), so it spreads in its local XY plane and spins about Z.
        GameObject& swirlObj = child(root, "Swirl");
        align(swirlObj, {0, 1, 0}, {0, 0, 1});
        auto& swirl = swirlObj.addComponent<wb::ParticleForceField>();
        swirl.shape = wb::ForceFieldShape::Cylinder;
        // Wide enough for the whole cloud: a corner of the 7 by 7 box lies about 4.95 from the
        // axis, inside the 6 of the field, so every puff is born within the swirl.
        swirl.endRange = 6.0f;
        swirl.length = 4.0f;
        swirl.rotationSpeed = 70.0f;
        swirl.rotationAttraction = 2.0f;
        swirl.gravity = 0.6f;

        // Not built with burst(): the cloud emits steadily instead of firing once.
        auto& cloud = child(root, "Cloud").addComponent<ParticleSystem>();
        cloud.main.simulationSpace = wb::SimulationSpace::World;
        cloud.main.startLifetime = MinMax<float>(2.0f, 3.5f);
        cloud.main.startSpeed = MinMax<float>(0.1f, 0.5f);
        cloud.main.startSize = MinMax<float>(3.5f, 6.5f);
        cloud.main.startRotation = MinMax<float>(0.0f, 360.0f);
        cloud.main.startColor =
            MinMax<Color>(Color(0.16f, 0.14f, 0.24f, 0.75f), Color(0.3f, 0.26f, 0.4f, 0.75f));
        // At 36 puffs a second living 2.75 s on average, about 99 are alive at a time. Only if
        // nearly all lived the full 3.5 s (126) would the cap hold back new ones, so raise it
        // along with the rate or the lifetime.
        cloud.main.maxParticles = 120;
        cloud.emission.rateOverTime = MinMax<float>(36.0f);
        cloud.shape.type = wb::ParticleShapeType::Box;
        cloud.shape.boxSize = {7.0f, 7.0f, 1.2f};
        cloud.shape.randomizeDirection = 1.0f;
        cloud.colorOverLifetime.enabled = true;
        cloud.colorOverLifetime.color =
            wb::Gradient{{0.0f, Color(1, 1, 1, 0)}, {0.25f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}};
        cloud.rotationOverLifetime.enabled = true;
        cloud.rotationOverLifetime.angularVelocity = MinMax<float>(-25.0f, 25.0f);
        // The puffs are dark, and additive blending could not darken the background; alpha
        // blending lets them cover it.
        cloud.rendering.blend = wb::EffectBlend::Alpha;

        // Lightning lighting the cloud from inside.
        auto& glow = child(root, "CloudGlow").addComponent<ParticleSystem>();
        glow.main.simulationSpace = wb::SimulationSpace::World;
        glow.main.startLifetime = MinMax<float>(0.1f, 0.25f);
        glow.main.startSpeed = MinMax<float>(0.0f);
        glow.main.startSize = MinMax<float>(3.0f, 6.0f);
        glow.main.startColor = MinMax<Color>(Color(1.0f, 0.7f, 2.2f, 0.8f));
        glow.main.maxParticles = 20;
        glow.emission.rateOverTime = MinMax<float>(7.0f);
        glow.shape.type = wb::ParticleShapeType::Box;
        // Smaller than the cloud's box on all three axes, so the flashes start inside the cloud
        // and not at its rim.
        glow.shape.boxSize = {5.0f, 5.0f, 0.8f};
        glow.colorOverLifetime.enabled = true;
        glow.colorOverLifetime.color = hotFade(1.6f);
        // Both systems drift in the same swirl, so the flashes turn with the cloud. The zero mask
        // keeps other weapons' fields from stirring them.
        for (ParticleSystem* ps : {&cloud, &glow}) {
            ps->externalForces.enabled = true;
            ps->externalForces.influenceMask = 0;
            ps->externalForces.influence = {wb::Ref<wb::ParticleForceField>(swirl)};
        }
    });
}

}  // namespace

// ---- Registration ----

std::shared_ptr<wb::Material> BeamTemplates::BeamMaterial(float core, float glow, const wb::Color& colour) {
    std::shared_ptr<wb::Shader> shader = wb::Shader::find("beams/beam");
    // Callers must cope with null: beamLine() just stores it, while the vortex tests it before
    // setting a value.
    if (!shader) return nullptr;
    // A new material on each call, never a shared one, so a line can change its colour or strength
    // without altering other beams.
    auto material = std::make_shared<wb::Material>(shader);
    material->setName("Beam");
    material->setQueue(wb::RenderQueue::Additive);
    // A line is a flat strip that may be seen from either side, so neither face is culled.
    material->setCullMode(wb::CullMode::Off);
    material->setColor("_Color", colour);
    material->setFloat("_Core", core);
    material->setFloat("_Glow", glow);
    material->setFloat("_BeamSize", 0.0f);
    material->setFloat("_Ripple", 0.25f);
    material->setFloat("_RippleSpeed", 24.0f);
    return material;
}

// Each call makes a new template value. The recipes are free functions because inside this struct
// the name Laser means this function and hides the component class that the recipe adds; the same
// goes for the other three weapons.
wb::Template BeamTemplates::Laser() {
    return laserTemplate();
}
wb::Template BeamTemplates::FreezeRay() {
    return freezeRayTemplate();
}
wb::Template BeamTemplates::GaussGun() {
    return gaussGunTemplate();
}
wb::Template BeamTemplates::Vortex() {
    return vortexTemplate();
}
wb::Template BeamTemplates::VortexStrike() {
    return vortexStrikeTemplate();
}

// Stores each recipe under its weapon list name. Calling it again makes fresh templates and
// replaces the earlier ones. The order of the calls is free, since the vortex carries its own
// strike template and does not look for the registered one.
void BeamTemplates::Register() {
    WeaponTemplates::Register(kLaser, Laser());
    WeaponTemplates::Register(kFreezeRay, FreezeRay());
    WeaponTemplates::Register(kGaussGun, GaussGun());
    WeaponTemplates::Register(kVortex, Vortex());
    WeaponTemplates::Register(kVortexStrike, VortexStrike());
}
