// A template is a named recipe that builds a fresh object tree. Copying one runs the recipe on a new
// root object, then the creation hooks of everything it made. Templates are values: cheap to copy,
// compared by recipe identity, empty by default.
#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

namespace wb {

class GameObject;
class Scene;
class Transform;

/// A named recipe for an object tree.
class Template {
  public:
    using Recipe = std::function<void(GameObject& root)>;

    Template() = default;
    /// A template named name whose recipe fills in a fresh root object of that name.
    Template(std::string name, Recipe recipe)
        : state_(std::make_shared<State>(State{std::move(name), std::move(recipe)})) {}

    /// True when it holds a recipe.
    bool valid() const { return static_cast<bool>(state_); }
    explicit operator bool() const { return valid(); }
    /// The template's name ("" when empty).
    const std::string& name() const;

    /// Builds a copy in scene at a world position and rotation, optionally under a parent.
    /// An empty template logs an error and returns null.
    GameObject* instantiate(Scene& scene, const glm::vec3& position = glm::vec3(0.0f),
                            const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                            Transform* parent = nullptr) const;
    /// Builds a copy in the active scene.
    GameObject* instantiate(const glm::vec3& position = glm::vec3(0.0f),
                            const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                            Transform* parent = nullptr) const;
    /// Builds a copy as a child of parent, keeping the recipe's local placement.
    GameObject* instantiateUnder(Transform& parent) const;

    /// Two templates are equal when they share one recipe.
    bool operator==(const Template& o) const { return state_ == o.state_; }

  private:
    struct State {
        std::string name;
        Recipe recipe;
    };
    friend class Scene;
    std::shared_ptr<const State> state_;
};

}  // namespace wb
