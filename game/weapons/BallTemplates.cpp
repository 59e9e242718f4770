// Sections: shared pieces; effects; the balls; registration.
#include "game/weapons/BallTemplates.h"

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/Ball.h"
#include "game/weapons/BallMeshes.h"
#include "game/weapons/DragonEgg.h"
#include "game/weapons/Present.h"
#include "game/weapons/ProjectileTemplates.h"
#include "game/weapons/WeaponCatalogue.h"

namespace BallTemplates {
namespace {

using wb::Color;
using wb::MinMax;

// ---- Shared pieces ----

std::shared_ptr<const wb::AudioClip> clip(const char* name) {
    return wb::AudioClip::load(std::string("sounds/") + name);
}

// A ball's body: the planet scene has no world gravity (each ball carries the planet's pull), a little
// air drag so a pile settles, and a sphere the size of the model.
wb::Rigidbody& ballBody(wb::GameObject& root, float radius, float mass) {
    root.setLayer(kBallLayer);
    auto& rb = root.addComponent<wb::Rigidbody>();
    rb.setUseGravity(false);
    rb.setMass(mass);
    rb.setDrag(0.3f);
    rb.setAngularDrag(0.6f);
    // A thrown ball can cover a lot of ground in one step; continuous detection keeps it from
    // passing through a surface between two steps.
    rb.setCollisionDetectionMode(wb::CollisionDetectionMode::Continuous);
    root.addComponent<wb::SphereCollider>().setRadius(radius);
    return rb;
}

// A burst of count particles, left behind in the world and removed when done.
wb::ParticleSystem& burst(wb::GameObject& obj, int count, MinMax<float> life, MinMax<float> speed,
                          MinMax<float> size, Color colour) {
    // Looping is off and the steady rate is 0, so the single burst at the start is the whole
    // effect. World space leaves the particles where they were thrown even if the emitter moves. A
    // count of 0 makes an empty system, which the combined effects put on their root to time the
    // removal.
    auto& ps = obj.addComponent<wb::ParticleSystem>();
    ps.main.duration = 0.5f;
    ps.main.looping = false;
    ps.main.startLifetime = life;
    ps.main.startSpeed = speed;
    ps.main.startSize = size;
    ps.main.startColor = colour;
    ps.main.simulationSpace = wb::SimulationSpace::World;
    ps.main.maxParticles = count * 2;
    // Removes the object once the system has finished. The systems on child objects set this back
    // to None, so that they go with the root and not on their own.
    ps.main.stopAction = wb::ParticleStopAction::Destroy;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {wb::ParticleBurst{0.0f, count, 1, 0.01f}};
    ps.shape.type = wb::ParticleShapeType::Sphere;
    ps.shape.radius = 0.3f;
    return ps;
}

wb::GameObject& child(wb::GameObject& parent, const char* name) {
    return parent.scene().createObject(name, &parent.transform());
}

// ---- The balls ----

// Everything a ball and a present share: body, look, sounds, effects and damage fields. A ball is half
// a unit across the middle; each hard bounce dents a small crater, the explosion a wide one.
void buildBall(wb::GameObject& root, Ball& ball, std::shared_ptr<wb::Mesh> mesh, const char* material) {
    // The ball component must already be on root, and the body is added first because _rb is
    // looked up below. Callers change what differs only after this returns, since the fields set
    // here overwrite earlier values.
    ballBody(root, 0.5f, 5.0f);
    root.addComponent<wb::MeshRenderer>(std::move(mesh), wb::Material::load(material));
    ball._rb = root.getComponent<wb::Rigidbody>();
    ball._fireSound = clip("ball_throw");
    ball._impactSound = clip("ball_bounce");
    ball._explosionSound = clip("explosion_medium");
    // These accessors build their templates on first use, so nothing has to prepare them
    // beforehand.
    ball._explosionBall = explosion();
    ball._particlesBallHit = hitSparks();
    ball._impactEffect = bounceDust();
    // Damage blends between these two by hit points: at 0.5 the red is (3.0 + 0.69) / 2 = 1.845.
    ball._damageColour = {Color(3.0f, 0.55f, 0.18f), Color(0.69f, 0.32f, 0.87f)};
    // Sets more than the crater: neighbours closer than 3 times this are swallowed, those found
    // out to 5 times are set off, and the explosion itself doubles it.
    ball._damageRange = 1.5f;
    ball._damageIntensity = 2.0f;
    ball._amplitude = 1.5f;
    ball._weaponCustomisationType = WeaponCustomisationType::Disabled;
}

wb::Template makeBall() {
    return wb::Template("Ball", [](wb::GameObject& root) {
        auto& ball = root.addComponent<Ball>();
        buildBall(root, ball, BallMeshes::ball(), "Effects/Ball");
        // Comes on top of the model's size: its radius of 0.5 becomes 0.65.
        root.transform().setLocalScale(glm::vec3(1.3f));
    });
}

// The weapons a present may hold, each copy with its own settings.
PresentWeapons held(const wb::Template& weapon, std::int32_t quantity, float intensity, float speed,
                    std::int32_t cluster, Color colour) {
    PresentWeapons e;
    e._quantity = quantity;
    e._weaponList._weaponTemplate = weapon;
    e._weaponList.WeaponIntensity = intensity;
    e._weaponList.WeaponSpeed = speed;
    e._weaponList.WeaponCluster = cluster;
    e._weaponList.WeaponColour = colour;
    return e;
}

wb::Template makePresent() {
    return wb::Template("Present", [](wb::GameObject& root) {
        auto& present = root.addComponent<Present>();
        buildBall(root, present, BallMeshes::present(), "Effects/Present");
        root.transform().setLocalScale(glm::vec3(1.1f));
        // Replaces the blast that buildBall assigned, as the colours below do too, so these lines
        // have to follow it.
        present._explosionBall = confetti();
        present._openSound = clip("present_open");
        present._damageColour = {Color(3.0f, 0.55f, 0.18f), Color(1.0f, 1.0f, 1.0f)};
        // The last entry asks for the ball template, and the egg in turn asks for the present.
        // Keep that chain one way: a ball that asked for the present could re-enter a
        // function-local static still being set up.
        present._weapons = {
            held(ProjectileTemplates::asteroid(), 3, 1.0f, 3.0f, 1, Color(1.0f, 0.58f, 0.0f)),
            held(ProjectileTemplates::laserBlast(), 4, 1.5f, 5.0f, 1, Color(1.0f, 0.23f, 0.19f)),
            held(ProjectileTemplates::antimatter(), 1, 1.0f, 5.0f, 1, Color(1.0f, 1.0f, 1.0f)),
            held(ball(), 5, 1.0f, 1.0f, 1, Color(0.69f, 0.32f, 0.87f)),
        };
        present.colourCombinations = {
            {Color::hex(0xD91E2A), Color::hex(0xFFD24A)},  // red paper, gold ribbon
            {Color::hex(0x1F8A4C), Color::hex(0xF5F0E6)},  // green paper, white ribbon
            {Color::hex(0x2D5BD8), Color::hex(0xFF6FB5)},  // blue paper, pink ribbon
            {Color::hex(0xF4F1EA), Color::hex(0xD91E2A)},  // white paper, red ribbon
            {Color::hex(0x7A3DD1), Color::hex(0x5FE3C0)},  // violet paper, mint ribbon
        };
    });
}

wb::Template makeBallEgg() {
    return wb::Template("BallEgg", [](wb::GameObject& root) {
        auto& ball = root.addComponent<Ball>();
        buildBall(root, ball, BallMeshes::egg(), "Effects/Ball");
        // Turns off the launch force and the bounce sound and dust, and turns on growth. Damage
        // also stops tinting, so the shell colours set below survive wear.
        ball.egg = true;
        // Used only if the egg bursts at a scale above 2, so one worn out early leaves nothing.
        ball.eggSpawn = present();
        if (auto* r = root.getComponent<wb::MeshRenderer>())
            if (wb::Material* m = r->material()) {
                m->setColor("_colour", Color(0.93f, 0.88f, 0.78f));
                m->setColor("_StripeColour", Color(0.55f, 0.42f, 0.3f, 0.6f));
            }
    });
}

wb::Template makeDragonEgg() {
    return wb::Template("DragonEgg", [](wb::GameObject& root) {
        // Set up without buildBall and with a smaller, lighter body: radius 0.4 against 0.5, mass
        // 3 against 5. It still shares the ball layer, which ballBody sets.
        ballBody(root, 0.4f, 3.0f);
        root.addComponent<wb::MeshRenderer>(BallMeshes::egg(), wb::Material::load("Effects/Ball"));
        if (auto* r = root.getComponent<wb::MeshRenderer>())
            if (wb::Material* m = r->material()) {
                m->setColor("_colour", Color(0.25f, 0.55f, 0.3f));
                m->setColor("_StripeColour", Color(1.6f, 0.75f, 0.2f, 0.8f));
            }
        auto& egg = root.addComponent<DragonEgg>();
        egg._rb = root.getComponent<wb::Rigidbody>();
        egg._weaponCustomisationType = WeaponCustomisationType::Disabled;
    });
}

}  // namespace

// ---- Effects ----

const wb::Template& explosion() {
    // The missile family's fireball, flash, sparks and smoke, with a ring of bright rubber shreds.
    static const wb::Template t("BallExplosion", [](wb::GameObject& root) {
        // Placed under the root so that removing the root takes it along.
        ProjectileTemplates::explosion(ProjectileTemplates::Blast::SelfDestruct)
            .instantiateUnder(root.transform());
        wb::ParticleSystem& shreds =
            burst(child(root, "Shreds"), 18, MinMax<float>(0.5f, 1.0f), MinMax<float>(5.0f, 11.0f),
                  MinMax<float>(0.15f, 0.3f), Color(2.2f, 1.0f, 2.6f));
        // The gradient ends at alpha 0, so the shreds fade out instead of vanishing at the end of
        // their life.
        shreds.colorOverLifetime.enabled = true;
        shreds.colorOverLifetime.color =
            wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(0.8f, 0.3f, 0.2f, 0)}});
        // Undoes the Destroy that burst set, leaving the removal to the root.
        shreds.main.stopAction = wb::ParticleStopAction::None;
        // An empty system on the root waits for all its children, then takes the whole blast away.
        burst(root, 0, 0.1f, 0.0f, 0.0f, Color(0, 0, 0, 0));
    });
    return t;
}

const wb::Template& hitSparks() {
    static const wb::Template t("BallHitSparks", [](wb::GameObject& root) {
        wb::ParticleSystem& sparks = burst(root, 12, MinMax<float>(0.2f, 0.45f), MinMax<float>(4.0f, 9.0f),
                                           MinMax<float>(0.08f, 0.16f), Color(3.0f, 2.2f, 1.2f));
        // Draws each spark as a streak along its motion, longer the faster it flies.
        sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        sparks.rendering.velocityScale = 0.04f;
    });
    return t;
}

const wb::Template& bounceDust() {
    static const wb::Template t("BallBounceDust", [](wb::GameObject& root) {
        wb::ParticleSystem& dust = burst(root, 5, MinMax<float>(0.6f, 1.1f), MinMax<float>(0.5f, 1.5f),
                                         MinMax<float>(0.5f, 0.9f), Color(0.5f, 0.45f, 0.4f, 0.5f));
        // Alpha blending lets the grey cover what is behind it; the start alpha of 0.5 fades to 0
        // through the gradient.
        dust.rendering.blend = wb::EffectBlend::Alpha;
        dust.colorOverLifetime.enabled = true;
        dust.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
    });
    return t;
}

const wb::Template& confetti() {
    // The present bursts open: the ball's blast, and confetti in the wrapping colours that flutters out.
    static const wb::Template t("PresentConfetti", [](wb::GameObject& root) {
        // The ball's whole blast, its own timing system included, becomes a child; the confetti
        // root still needs an empty system of its own to wait for the pieces added below.
        explosion().instantiateUnder(root.transform());
        burst(root, 0, 0.1f, 0.0f, 0.0f, Color(0, 0, 0, 0));
        const Color colours[] = {Color(2.0f, 0.3f, 0.35f), Color(2.0f, 1.6f, 0.4f), Color(0.4f, 1.6f, 0.6f),
                                 Color(0.5f, 0.8f, 2.2f), Color(1.8f, 0.7f, 1.8f)};
        int i = 0;
        // One system per colour, since each is given a single start colour: 5 colours of 14 pieces
        // make 70.
        for (const Color& c : colours) {
            wb::GameObject& obj = child(root, i++ % 2 ? "ConfettiA" : "ConfettiB");
            wb::ParticleSystem& bits = burst(obj, 14, MinMax<float>(1.2f, 2.2f), MinMax<float>(3.0f, 8.0f),
                                             MinMax<float>(0.12f, 0.22f), c);
            bits.main.stopAction = wb::ParticleStopAction::None;
            bits.main.startRotation = MinMax<float>(0.0f, 360.0f);
            bits.rotationOverLifetime.enabled = true;
            bits.rotationOverLifetime.angularVelocity = MinMax<float>(-360.0f, 360.0f);
            bits.colorOverLifetime.enabled = true;
            // Full strength up to 70% of the life, then a fade: a piece that lives 2 s starts to
            // fade at 1.4 s.
            bits.colorOverLifetime.color = wb::Gradient(
                {{0.0f, Color(1, 1, 1, 1)}, {0.7f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
        }
    });
    return t;
}

const wb::Template& ball() {
    // Built on the first call and shared by reference from then on, like the other three
    // accessors.
    static const wb::Template t = makeBall();
    return t;
}
const wb::Template& present() {
    static const wb::Template t = makePresent();
    return t;
}
const wb::Template& ballEgg() {
    static const wb::Template t = makeBallEgg();
    return t;
}
const wb::Template& dragonEgg() {
    static const wb::Template t = makeDragonEgg();
    return t;
}

// ---- Registration ----

void Register() {
    // Asking for the templates here also builds them. The two eggs are not registered by name
    // here; code reaches them through their accessors.
    WeaponTemplates::Register(kBallName, ball());
    WeaponTemplates::Register(kPresentName, present());
}

}  // namespace BallTemplates
