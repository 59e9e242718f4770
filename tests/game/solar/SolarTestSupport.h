// A solar test world: a scene without world gravity, a gravity controller, bodies made from a small
// template (sphere collider, physics body, Body), stepped as the main loop steps it at the 0.01 s fixed
// step, one step per frame. Also a crater recorder standing in for a body's interior and a recorder of
// the bodies' progress events.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/effects/LineRenderer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/solar/Body.h"
#include "game/solar/GravityController.h"
#include "game/solar/SolarInterfaces.h"

namespace solartest {

/// Records every crater asked of a body's interior.
class CraterLog : public BodyTerrain {
  public:
    struct Crater {
        glm::vec3 pos;
        float radius, amplitude;
        wb::GameObject* cause;
    };
    std::vector<Crater> craters;
    void RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude,
                       wb::GameObject* cause) override {
        craters.push_back({pos, brushSize, amplitude, cause});
    }
};

/// What a test body is made of.
struct BodySetup {
    Body::BodyType type = Body::BodyType::Rocky;
    float mass = 1000.0f;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float radius = 0.5f;  ///< collider radius in object units (the object's scale is 1 unless scale is set)
    float scale = 1.0f;
    float triggerRadius = 0.0f;  ///< a star's swallowing volume: a child trigger on the star layer (0: none)
    std::function<void(wb::GameObject&, Body&)> extra = nullptr;  ///< more set-up before creation hooks run
};

/// The world; see the file comment.
struct SolarWorld {
    wb::LogCapture quiet;
    wb::Scene scene{"solar-test"};
    std::vector<std::pair<std::int32_t, AchievementType>> events;
    wb::EventToken token = 0;

    SolarWorld() {
        wb::Time::reset();
        wb::Time::setFixedDeltaTime(GravityController::_physicsTimeStep);
        GravityController::ClearSystem();
        scene.system<wb::PhysicsWorld>().setGravity(glm::vec3(0.0f));
        scene.build([&] { scene.createObject("Gravity").addComponent<GravityController>(); });
        token = Body::onValidateAchievementE.add(
            [this](std::int32_t v, AchievementType t) { events.emplace_back(v, t); });
    }
    ~SolarWorld() {
        Body::onValidateAchievementE.remove(token);
        scene.clear();
        GravityController::ClearSystem();
        wb::Time::reset();
    }

    /// Frames of 0.01 s: one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            wb::Time::beginFrame(GravityController::_physicsTimeStep);
            while (wb::Time::beginFixedStep()) {
                scene.fixedStep();
                wb::Time::endFixedStep();
            }
            scene.update();
            scene.runRoutines();
            scene.lateUpdate();
            scene.endOfFrame();
        }
    }

    /// A body made as the solar scene makes one (creation hooks run before this returns).
    Body& body(const BodySetup& setup) {
        Body* made = nullptr;
        scene.build([&] {
            wb::GameObject& g = scene.createObject("Body");
            g.transform().setPosition(setup.position);
            g.transform().setLocalScale(glm::vec3(setup.scale));
            const bool star = setup.type == Body::BodyType::Star;
            g.setLayer(star ? 16 : 10);
            auto& rb = g.addComponent<wb::Rigidbody>();
            rb.setMass(setup.mass);
            rb.setUseGravity(false);
            rb.setAngularDrag(0.0f);
            rb.setSleepThresholds(0.0f, 0.0f);
            g.addComponent<wb::SphereCollider>().setRadius(setup.radius);
            if (setup.triggerRadius > 0.0f) {
                wb::GameObject& t = scene.createObject("Swallow", &g.transform());
                t.setLayer(16);
                auto& c = t.addComponent<wb::SphereCollider>();
                c.setRadius(setup.triggerRadius);
                c.setIsTrigger(true);
            }
            g.addComponent<wb::LineRenderer>();
            auto& b = g.addComponent<Body>();
            b._bodyType = setup.type;
            b.initialVelocity = setup.velocity;
            if (setup.extra) setup.extra(g, b);
            made = &b;
        });
        return *made;
    }

    /// How many progress events of a type were raised.
    int count(AchievementType t) const {
        int n = 0;
        for (const auto& e : events)
            if (e.second == t) n += e.first;
        return n;
    }
};

}  // namespace solartest
