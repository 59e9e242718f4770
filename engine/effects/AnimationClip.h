// Keyframed motion of named nodes under an animated object: local position, rotation and scale
// curves, linear or eased between keys, looping or held at the end, and events at clip times.
#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace wb {

/// How values move between two keys.
enum class Interpolation {
    Linear,  ///< constant speed between keys
    Smooth   ///< eases out of and into each key
};

/// Which local value of a node a curve drives.
enum class AnimatedProperty { Position, Rotation, Scale };

/// A key of a position or scale curve.
struct VectorKey {
    float time = 0.0f;      ///< seconds into the clip
    glm::vec3 value{0.0f};  ///< local position (units) or scale
};

/// A key of a rotation curve.
struct RotationKey {
    float time = 0.0f;            ///< seconds into the clip
    glm::quat value{1, 0, 0, 0};  ///< local rotation
};

/// An operation to call when playback passes a clip time.
struct AnimationEvent {
    float time = 0.0f;     ///< seconds into the clip
    std::string function;  ///< name of the handler registered on the Animator
};

/// One node property driven by keys.
struct AnimationCurveBinding {
    std::string path;  ///< node path under the animated object ("Body/Jaw"; "" is the object)
    AnimatedProperty property = AnimatedProperty::Position;  ///< which local value
    std::vector<VectorKey> vectors;                          ///< keys of position and scale curves, by time
    std::vector<RotationKey> rotations;                      ///< keys of rotation curves, by time
};

/// A clip of keyframed curves and events. Shared between animators through std::shared_ptr.
class AnimationClip {
  public:
    std::string name;                                     ///< for logs
    bool looping = true;                                  ///< wrap at the end (else hold the last pose)
    Interpolation interpolation = Interpolation::Linear;  ///< between keys

    /// An empty, unnamed clip.
    AnimationClip() = default;
    /// An empty clip called name.
    explicit AnimationClip(std::string clipName) : name(std::move(clipName)) {}

    /// Drives a node's local position (replacing an earlier curve of that node and property).
    void setPositionCurve(const std::string& path, std::vector<VectorKey> keys);
    /// Drives a node's local rotation.
    void setRotationCurve(const std::string& path, std::vector<RotationKey> keys);
    /// Drives a node's local scale.
    void setScaleCurve(const std::string& path, std::vector<VectorKey> keys);
    /// Calls the named handler when playback passes time (seconds).
    void addEvent(float time, std::string function);

    /// Seconds of the clip: its latest key or event (0 for an empty clip).
    float length() const { return length_; }
    /// The curves.
    const std::vector<AnimationCurveBinding>& bindings() const { return bindings_; }
    /// The events, by time.
    const std::vector<AnimationEvent>& events() const { return events_; }

    /// A position or scale curve's value at time (seconds, clamped to the keys).
    glm::vec3 sampleVector(const AnimationCurveBinding& binding, float time) const;
    /// A rotation curve's value at time.
    glm::quat sampleRotation(const AnimationCurveBinding& binding, float time) const;

  private:
    AnimationCurveBinding& bind(const std::string& path, AnimatedProperty property);
    float ease(float t) const;
    void grow(float time);

    std::vector<AnimationCurveBinding> bindings_;
    std::vector<AnimationEvent> events_;
    float length_ = 0.0f;
};

}  // namespace wb
