#include "game/scenes/GoldenRun.h"

#include <glm/vec2.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "game/planet/PlanetController.h"
#include "game/scenes/PlanetScene.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponController.h"

namespace {

bool armed = false;

/// One step of the script: from frame `at`, the weapon `weapon` (empty: keep the current one) is pressed
/// at (x, y) in 0..1 of the screen (origin top left) for `hold` frames while the point moves by (dx, dy)
/// a frame; `boost` turns the weapon's intensity up first (the HUD's slider, by that much); `reset`
/// resets the planet instead.
struct Step {
    int at;
    const char* weapon;
    float x, y;
    int hold;
    float dx, dy;
    float boost;
    bool reset;
};

constexpr Step kScript[] = {
    {40, "MissileSalvo", 0.50f, 0.50f, 2, 0, 0, 4.0f, false},
    {100, "Antimatter", 0.47f, 0.46f, 2, 0, 0, 4.5f, false},
    {170, "GaussGun", 0.53f, 0.55f, 2, 0, 0, 0, false},
    {230, "Laser", 0.45f, 0.52f, 60, 0.001f, 0, 4.0f, false},
    {330, "", 0, 0, 0, 0, 0, 0, true},
    {370, "LaserBlast", 0.52f, 0.48f, 2, 0, 0, 4.0f, false},
    {420, "FreezeRay", 0.50f, 0.53f, 40, 0, 0.001f, 0, false},
    {500, "MissileSalvo", 0.48f, 0.50f, 2, 0, 0, 0, false},
    {540, "Railgun", 0.55f, 0.47f, 2, 0, 0, 0, false},
    {640, "Antimatter", 0.50f, 0.50f, 2, 0, 0, 0, false},
};

glm::vec2 toPixels(float x, float y) {
    // Input counts pixels from the bottom left.
    const float w = static_cast<float>(wb::Screen::width()), h = static_cast<float>(wb::Screen::height());
    return {x * w, (1.0f - y) * h};
}

void select(const char* name, float boost) {
    WeaponController* wc = wb::SceneManager::findObjectOfType<WeaponController>();
    if (!wc) return;
    for (auto& rec : wc->_weapons)
        if (rec.name == name) {
            if (WeaponBase* w = rec._weaponObject.get()) wc->SetSelectedWeapon(w);
            if (boost != 0) wc->ChangeWeaponIntensity(boost);
            return;
        }
    wb::Log::error(std::string("golden run: no weapon '") + name + "'");
}

}  // namespace

void GoldenRun::build(wb::Scene& scene) {
    game::buildPlanetScene(scene);
    armed = true;
}

void GoldenRun::frame(int frameIndex) {
    if (!armed) return;
    for (const Step& s : kScript) {
        if (frameIndex < s.at || frameIndex > s.at + s.hold) continue;
        if (s.reset) {
            if (PlanetController* pc = wb::SceneManager::findObjectOfType<PlanetController>())
                pc->ResetPlanet();
            continue;
        }
        const int t = frameIndex - s.at;
        const glm::vec2 at = toPixels(s.x + s.dx * static_cast<float>(t), s.y + s.dy * static_cast<float>(t));
        if (t == 0) {
            if (*s.weapon) select(s.weapon, s.boost);
            wb::Input::touchDown(0, at);
        } else if (t < s.hold) {
            wb::Input::touchMove(0, at);
        } else {
            wb::Input::touchUp(0, at);
        }
    }
}
