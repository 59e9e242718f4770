// The models of the balls and presents, built from parametric shapes when first asked for and shared by
// every copy: the ball (a smooth sphere the ball shader stripes), the present (a gift box with a bow; the
// bow's vertices carry green 1 so the shader paints them in the ribbon colour) and the dragon egg.
#pragma once

#include <memory>

namespace wb {
class Mesh;
}

namespace BallMeshes {

/// A smooth ball of radius 0.5.
std::shared_ptr<wb::Mesh> ball();
/// A gift box of edge 1 centred on the origin with a bow of two loops and a knot on top (+Y).
std::shared_ptr<wb::Mesh> present();
/// An egg about 0.8 tall along +Y.
std::shared_ptr<wb::Mesh> egg();

}  // namespace BallMeshes
