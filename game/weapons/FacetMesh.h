// Flat-shaded model building for the weapon families' meshes (missiles, fighters, ships, the dragon
// family): every triangle has its own three corners and one normal, and the scene's key light is baked
// into the vertex colours, which the unlit colour shaders draw as they are. A skinned model's corners
// also name the bones that carry them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/effects/SkinnedMeshRenderer.h"

namespace wb {
class Mesh;
}  // namespace wb

namespace FacetMesh {

/// Towards the scene's sun: upper left, slightly behind the camera's shoulder.
glm::vec3 keyLight();

/// How the key light is baked into a face's colour: ambient + diffuse x d + sheen x d^sheenPower, with
/// d the face's facing towards the light; keepAlpha keeps the colour's own opacity (else opaque).
struct Shading {
    float ambient = 0.3f;      ///< the floor that lets faces turned away still read
    float diffuse = 0.7f;      ///< the key light's share
    float sheen = 0.25f;       ///< a small highlight facing the light
    float sheenPower = 12.0f;  ///< how tight the highlight is
    bool keepAlpha = false;    ///< lit faces keep the colour's alpha
};

/// Builds one flat-shaded mesh; shapes are added in the model's own space.
class Builder {
  public:
    /// A corner of a skinned triangle: its place and the bones that carry it.
    struct Corner {
        glm::vec3 p;       ///< place in the model's space
        wb::BoneWeight w;  ///< bones that carry it
    };
    /// One band of a body of revolution about Z, from this ring to the next. A band may alternate with
    /// a second colour every `stripe` segments (panel lines, lights).
    struct Ring {
        float z, radius;    ///< place along Z and radius
        wb::Color colour;   ///< the band's colour
        float glow = 0.0f;  ///< above 0: drawn unlit at colour x glow
        int stripe = 0;     ///< segments per stripe of colour2 (0: none)
        wb::Color colour2{0, 0, 0};
        float glow2 = 0.0f;
    };
    /// A built skinned model: the mesh and one bone weight per vertex.
    struct Skin {
        std::shared_ptr<wb::Mesh> mesh;       ///< the mesh
        std::vector<wb::BoneWeight> weights;  ///< one per vertex
    };

    std::vector<glm::vec3> positions;     ///< three per triangle
    std::vector<glm::vec3> normals;       ///< the face normal at each corner
    std::vector<glm::vec4> colours;       ///< lit colour at each corner
    std::vector<std::uint32_t> indices;   ///< 0, 1, 2, ...
    std::vector<wb::BoneWeight> weights;  ///< bones of each corner (skinned models)

    /// A builder that lights its faces with shading.
    explicit Builder(Shading shading = Shading());

    /// Bone weight of the bone `index` alone.
    static wb::BoneWeight bone(int index);
    /// Bone weight shared by bones a and b, t of it b's.
    static wb::BoneWeight blend(int a, int b, float t);
    /// The bones that carry the corners of the plain shapes added from now on.
    void carriedBy(const wb::BoneWeight& w) { carrier_ = w; }

    /// A triangle facing away from inside (so callers need not mind the winding); a glow above 0
    /// draws it unlit at colour x glow.
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside, wb::Color colour,
             float glow = 0.0f);
    /// A skinned triangle; as tri.
    void tri(Corner a, Corner b, Corner c, const glm::vec3& inside, wb::Color colour, float glow = 0.0f);
    /// Two triangles a-b-c and a-c-d.
    void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec3& inside, wb::Color colour, float glow = 0.0f);
    /// A box round centre with half sizes h; its +Y face is sheared by topShift (swept wings, fins).
    void box(const glm::vec3& centre, const glm::vec3& h, wb::Color colour, float glow = 0.0f,
             const glm::vec3& topShift = glm::vec3(0.0f));
    /// A box whose +Y face is also scaled by topScale in X and Z about the box's axis (tapers). Its top
    /// corners are offset first and then placed, so at a scale of 1 they may differ from box()'s in
    /// the last bit: models keep the one they were made with.
    void taperedBox(const glm::vec3& centre, const glm::vec3& h, wb::Color colour, float glow = 0.0f,
                    const glm::vec3& topShift = glm::vec3(0.0f), float topScale = 1.0f);
    /// A body of revolution about Z, each band facing away from its own stretch of the axis; twist
    /// turns the segments about Z (radians).
    void lathe(const std::vector<Ring>& profile, int segments, float twist = 0.0f);
    /// A body of revolution about Z whose every band faces away from inside.
    void lathe(const std::vector<Ring>& profile, int segments, const glm::vec3& inside);
    /// A ring of square section round Z: radius, half thickness t, z centre; every studEvery-th
    /// segment is a stud of its own colour and glow.
    void hoop(float radius, float t, float z, int segments, wb::Color colour, float glow = 0.0f,
              int studEvery = 0, wb::Color stud = wb::Color(1, 1, 1), float studGlow = 0.0f);
    /// A faceted ball (an octahedron split twice, pushed out to the sphere).
    void ball(const glm::vec3& centre, float radius, wb::Color colour, float glow = 0.0f);

    /// The mesh of everything added (32-bit indices when it needs them); the builder is spent.
    std::shared_ptr<wb::Mesh> build();
    /// The mesh and its bone weights; the builder is spent.
    Skin buildSkin();

  private:
    void boxFaces(const glm::vec3 (&p)[8], const glm::vec3& inside, wb::Color colour, float glow);

    Shading shading_;
    wb::BoneWeight carrier_;
};

}  // namespace FacetMesh
