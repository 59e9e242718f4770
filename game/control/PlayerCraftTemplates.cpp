/*
 * Builds the fighter and dragon templates from one shared recipe of body, model, flight settings
 * and explosion. Craft stores the model and breath recipes in the template's build function, which
 * fills a root object and runs the model recipe before the breath. A breath recipe is what sets
 * the dragon apart: it leaves out the engine sound and fills dragonFire, which PlayerFighter tests
 * when it fires. Fighter and Dragon each keep their template in a local static made on the first
 * call.
 */
#include "game/control/PlayerCraftTemplates.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/control/PlayerFighter.h"
#include "game/weapons/DragonTemplates.h"
#include "game/weapons/ProjectileMeshes.h"
#include "game/weapons/ProjectileTemplates.h"

namespace PlayerCraftTemplates {

wb::Template Craft(const char* name, ModelRecipe model, BreathRecipe breath) {
    return wb::Template(name, [model, breath](wb::GameObject& root) {
        // The craft's own bolts share its layer, which never collides with itself.
        root.setLayer(ProjectileTemplates::kProjectileLayer);
        auto& rb = root.addComponent<wb::Rigidbody>();
        // PlayerFighter::lateUpdate sets the velocity along the heading; gravity acting between
        // those updates would bend the path.
        rb.setUseGravity(false);
        rb.setMass(1.0f);
        rb.setAngularDrag(0.0f);
        rb.setCollisionDetectionMode(wb::CollisionDetectionMode::Continuous);
        root.addComponent<wb::SphereCollider>().setRadius(0.6f);
        // The model is a child so that it can bank by its local rotation while the root keeps the
        // true heading for flight, camera and bolts.
        wb::GameObject& modelObj = root.scene().createObject("Model", &root.transform());
        if (model) model(modelObj);
        // A fighter hums with its engines; a dragon flies on its wings and is heard by its fire.
        if (!breath) {
            auto& engine = root.addComponent<wb::AudioSource>();
            engine.setClip(wb::AudioClip::load("sounds/fighter_engine_loop"));
            engine.setVolume(0.2f);
            engine.setLoop(true);
            engine.setPlayOnAwake(true);
        }

        auto& craft = root.addComponent<PlayerFighter>();
        craft.m_fighter = wb::Ref<wb::Transform>(&modelObj.transform());
        // Fast enough to round the planet in about twenty seconds, slow enough to aim.
        craft.moveSpeed = 8.0f;
        craft.turnSpeed = 0.4f;
        craft.cameraOffset = {6.5f, 1.6f};
        craft.laserBlast = ProjectileTemplates::laserBlast();
        craft.explode = ProjectileTemplates::explosion(ProjectileTemplates::Blast::Asteroid);
        craft.explodeAudio = wb::AudioClip::load("sounds/explosion_medium");
        // Uses the model object after its recipe has run, so the breath can be fitted to finished
        // parts. If the recipe returns null, dragonFire stays empty and the craft fires lasers.
        if (breath) craft.dragonFire = wb::Ref<wb::ParticleSystem>(breath(modelObj));
    });
}

const wb::Template& Fighter() {
    static const wb::Template t = Craft("PlayerFighter", [](wb::GameObject& model) {
        model.addComponent<wb::MeshRenderer>(ProjectileMeshes::playerFighter(),
                                             wb::Material::load("Effects/UnlitColor"));
        // Engine trails: hot orange at the nozzles, cooling to a fading blue-grey.
        for (float x : {0.3f, -0.3f}) {
            wb::GameObject& exhaust = model.scene().createObject("Exhaust", &model.transform());
            exhaust.transform().setLocalPosition({x, -0.08f, -1.0f});
            auto& trail = exhaust.addComponent<wb::TrailRenderer>();
            trail.time = 0.6f;
            // Scales the width curve: 0.16 units at the nozzle, 0.08 halfway and nothing at the
            // end, where the trail is 0.6 seconds old.
            trail.widthMultiplier = 0.16f;
            trail.widthCurve = wb::Curve::linear(1.0f, 0.0f);
            trail.colorGradient = wb::Gradient({{0.0f, wb::Color(3.0f, 1.6f, 0.6f, 1.0f)},
                                                {0.3f, wb::Color(1.2f, 0.5f, 0.2f, 0.6f)},
                                                {1.0f, wb::Color(0.3f, 0.35f, 0.5f, 0.0f)}});
            // At 8 units a second the trail is 4.8 units long, so this spacing holds it to about
            // 32 points.
            trail.minVertexDistance = 0.15f;
        }
    });
    return t;
}

const wb::Template& Dragon() {
    static const wb::Template t =
        Craft("PlayerDragon", DragonTemplates::BuildCraftModel, DragonTemplates::BuildCraftBreath);
    return t;
}

}  // namespace PlayerCraftTemplates
