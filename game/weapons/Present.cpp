/*
 * Adds a random wrapping and a random content to a ball. OnSpawn lets the ball set itself up first
 * and then tints its material; OnRemoved picks one entry of _weapons and launches its copies with
 * that entry's own settings. An empty list of looks or weapons skips that part.
 */
#include "game/weapons/Present.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"

void Present::OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    // The throw and the sound as for a ball; the wrapping on top.
    Ball::OnSpawn(hitPos, weaponSettings);
    if (colourCombinations.empty() || !_mat) return;
    const ColourCombinations& look = colourCombinations[static_cast<std::size_t>(
        wb::Random::range(0, static_cast<int>(colourCombinations.size())))];
    _mat->setColor("_WrappingColour", look._wrappingColour);
    _mat->setColor("_RibbonColour", look._ribbonColour);
}

void Present::OnRemoved() {
    if (_weapons.empty()) return;
    ++Opened;
    PlaySound(_openSound);
    PresentWeapons& entry =
        _weapons[static_cast<std::size_t>(wb::Random::range(0, static_cast<int>(_weapons.size())))];
    if (!entry._weaponList._weaponTemplate) return;
    const glm::vec3 pos = transform().position();
    const glm::quat rot = transform().rotation();
    // The scatter radius equals the quantity, so five copies start within 5 units of the present.
    // Each is then aimed at a point within 1 unit of its centre, so the copies head inwards.
    const float spread = static_cast<float>(entry._quantity);
    for (std::int32_t i = 0; i < entry._quantity; ++i) {
        wb::GameObject* copy = entry._weaponList._weaponTemplate.instantiate(
            gameObject().scene(), pos + wb::Random::insideUnitSphere() * spread, rot);
        if (WeaponBase* weapon = copy ? copy->getComponent<WeaponBase>() : nullptr) {
            weapon->OnSpawn(pos + wb::Random::insideUnitSphere(), entry._weaponList);
            ++Released;
        }
    }
}
