// The beam family's scene objects as recipes: the laser and freeze ray emitters (core and glow lines,
// the force field that carries the heat shimmer or frost mist along the beam, the impact effects, the
// looping sounds), the gauss gun turret (muzzle flash, the streak, sparks and smoke stretched along the
// shot, the force field that blows them down the line) and the vortex storm cloud with its bolt and the
// strike each bolt leaves. Colours above 1 are meant: bloom turns them into glow.
#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Template.h"

namespace wb {
class Material;
}

/// The beam family's templates, by the names the designer's weapon list gives them.
struct BeamTemplates {
    static constexpr const char* kLaser = "Weapons/Laser";                ///< the laser emitter
    static constexpr const char* kFreezeRay = "Weapons/FreezeRay";        ///< the freeze ray emitter
    static constexpr const char* kGaussGun = "Weapons/GaussGun";          ///< the gauss turret
    static constexpr const char* kVortex = "Weapons/Vortex";              ///< the storm cloud
    static constexpr const char* kVortexStrike = "Weapons/VortexStrike";  ///< where a bolt lands

    /// Registers every template above with WeaponTemplates (replacing earlier registrations).
    static void Register();

    /// The laser emitter.
    static wb::Template Laser();
    /// The freeze ray emitter.
    static wb::Template FreezeRay();
    /// The gauss gun turret.
    static wb::Template GaussGun();
    /// The vortex cloud (its bolts leave VortexStrike copies).
    static wb::Template Vortex();
    /// The flash, sparks and dust of one bolt strike; removes itself when spent.
    static wb::Template VortexStrike();

    /// A fresh beam-line material of the beams shader: white-hot centre of strength core, glow of the
    /// given colour times glow. Null (logged by the shader loader) when the shader is missing.
    static std::shared_ptr<wb::Material> BeamMaterial(float core, float glow, const wb::Color& colour);
};
