// A scene owns its objects and its systems, and runs their hooks in the engine's frame order:
// fixed hooks; (physics in its system); frame hooks; routines; after-update hooks; render; end of
// frame, where the destruction asked for during the frame happens.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Template.h"

namespace wb {

/// A set of objects and systems that live and die together.
class Scene {
  public:
    /// A scene named name with a build index (its position in the scene list, -1 for none).
    explicit Scene(std::string name, int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene's name.
    const std::string& name() const { return name_; }
    /// Position in the registered scene list (-1 for scenes made by hand).
    int buildIndex() const { return buildIndex_; }

    /// Creates an empty object, optionally under a parent (local placement zero).
    GameObject& createObject(std::string name = "GameObject", Transform* parent = nullptr);
    /// Builds a copy of a template (see Template::instantiate).
    GameObject* instantiate(const Template& t, const glm::vec3& position = glm::vec3(0.0f),
                            const glm::quat& rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr,
                            bool worldPlacement = true);

    /// Asks for an object and its children to be destroyed at the end of this frame.
    void destroy(GameObject& obj);
    /// Asks for a component to be destroyed at the end of this frame.
    void destroy(Component& c);
    /// Asks for an object to be destroyed after a delay in game seconds.
    void destroy(GameObject& obj, float delaySeconds);

    /// Runs fn while the scene is being built: creation hooks wait until the outermost build ends.
    template <class Fn>
    void build(Fn&& fn) {
        ++constructing_;
        fn();
        if (--constructing_ == 0) flushConstruction();
    }
    /// True while a template or recipe is being built.
    bool constructing() const { return constructing_ > 0; }

    /// All objects, in creation order (including inactive ones and children).
    std::vector<GameObject*> objects() const;
    /// Root objects in creation order.
    std::vector<GameObject*> rootObjects() const;
    /// Number of objects (leak checks).
    std::size_t objectCount() const { return objects_.size(); }
    /// The first active object with this name, or null.
    GameObject* find(const std::string& name) const;
    /// The first active object with this tag, or null.
    GameObject* findWithTag(const std::string& tag) const;
    /// The first component of type T in the scene (active ones unless includeInactive).
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (c->destroyPending_) continue;
            if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->gameObject().activeInHierarchy()))
                return t;
        }
        return nullptr;
    }
    /// Every component of type T in the scene.
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (c->destroyPending_) continue;
            if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->gameObject().activeInHierarchy()))
                out.push_back(t);
        }
        return out;
    }

    /// The scene's system of type T, made on first use (T needs a constructor taking Scene&).
    template <class T>
    T& system() {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        if (it != systemIndex_.end()) return static_cast<T&>(*it->second);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        systemIndex_[std::type_index(typeid(T))] = sys.get();
        systems_.push_back(std::move(sys));
        std::stable_sort(systems_.begin(), systems_.end(),
                         [](const auto& a, const auto& b) { return a->order() < b->order(); });
        return ref;
    }
    /// The scene's system of type T, or null when none was made.
    template <class T>
    T* findSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    /// Fixed step for this scene in game seconds (applied to the clock when the scene activates).
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    /// Sets this scene's fixed step.
    void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }

    // Frame phases, called by the scene manager in this order.
    /// Start hooks of components enabled since the last call.
    void runStarts();
    /// One fixed step: fixed hooks, then each system's fixedStep.
    void fixedStep();
    /// Frame hooks, then each system's frame.
    void update();
    /// Resumes routines whose wait is over.
    void runRoutines();
    /// After-update hooks, then each system's lateFrame.
    void lateUpdate();
    /// Each system's render.
    void render();
    /// Destroys everything whose destruction was asked for.
    void endOfFrame();
    /// Pause and resume hooks.
    void applicationPause(bool paused);
    /// Quit hooks.
    void applicationQuit();
    /// Destroys every object now (hooks run), leaving an empty scene.
    void clear();

    /// Engine use: moves a root object and its subtree into another scene.
    void moveObjectTo(GameObject& root, Scene& target);

  private:
    friend class GameObject;
    friend class Component;

    struct RoutineEntry {
        RoutineId id;
        Ref<Component> owner;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };
    struct DelayedDestroy {
        Ref<GameObject> target;
        double at;
    };

    void registerComponent(Component& c);
    void flushConstruction();
    void awaken(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    RoutineId addRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutinesOf(const Component& c);
    void destroyNow(GameObject& obj);
    void destroyComponentNow(Component& c);
    void collectSubtree(GameObject& obj, std::vector<GameObject*>& out);
    void compact();

    std::string name_;
    int buildIndex_;
    float fixedDeltaTime_ = 0.02f;
    int constructing_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingAwake_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<GameObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<RoutineEntry> routines_;
    RoutineId nextRoutine_ = 0;
    bool needsCompact_ = false;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::unordered_map<std::type_index, SceneSystem*> systemIndex_;
};

}  // namespace wb
