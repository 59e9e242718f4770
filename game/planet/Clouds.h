// The cloud layer over the Earth shell. Cloud vertex i lies over shell vertex i; its colour records how
// far the cloud there has been blown away (alpha: 0 = full cloud) and which way impacts pushed it (red and
// blue: the offset from the impact in the impact point's own x and y axes). The cover itself is drawn by
// the cloud shader; the colours only carve holes into it and make it drift.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Mesh;
class MeshRenderer;
class Transform;
}  // namespace wb
class Earth;

/// The cloud layer component (on a child of the shell object, with an identity local placement).
class Clouds : public wb::Component {
  public:
    /// Height of the cloud deck above the shell along the shell's normals, world units.
    static constexpr float kCloudHeight = 0.35f;

    /// The cloud mesh holder (found on the object at creation when not given).
    wb::Ref<wb::MeshRenderer> meshFilter;
    /// The shell below (found on a parent at creation).
    wb::Ref<Earth> earth;
    /// Working copy of the cloud mesh's colours.
    std::vector<glm::vec4> vertColours;
    /// Designer marker moved to each impact, facing the planet's centre (may be empty).
    wb::Ref<wb::Transform> impactPoint;
    /// The last impact position, world units.
    glm::vec3 impactPointPos{0.0f};

    /// Finds the mesh holder and the shell, and takes the cloud mesh's colours.
    void awake() override;

    /// Moves the impact point to point, facing the origin.
    void SetImpactPoint(const glm::vec3& point);
    /// Area damage of radius range, distance from the impact to vertex index.
    void UpdateVerts(float range, std::int32_t index, float distance);
    /// The gauss line passed over vertex index; fade is how much cloud it blows away.
    void UpdateVertsGauss(std::int32_t index, float fade);
    /// A shockwave of radius range, distance from its centre to vertex index.
    void UpdateVertsShockwave(float range, std::int32_t index, float distance);
    /// Every cloud colour back to (0, 0, 0, 0), written to the mesh.
    void CloudsReset();
    /// Writes the colours to the cloud mesh.
    void UpdateColours();

    /// Rebuilds the cloud deck over a shell mesh (same vertices, lifted along the normals) with whole
    /// cover, so cloud vertex i stays over shell vertex i whatever shape or size the shell has; a null
    /// or empty shell leaves no clouds.
    void FollowShell(const wb::Mesh* shell);

  private:
    // The offset from the impact to the shell vertex below cloud vertex index, in the impact point's axes.
    bool ImpactOffset(std::int32_t index, glm::vec3& offset) const;
    bool InRange(std::int32_t index) const;

    glm::quat impactRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::shared_ptr<wb::Mesh> mesh_;
};
