// Scenes are built from recipes registered by name. The manager keeps the active scene and the
// persistent scene (objects marked to survive loads live there), loads scenes with activation held
// back, raises the scene-loaded event and drives one frame of both scenes in the engine's order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace wb {

/// A scene load in progress. Activation happens at the end of a frame once allowed.
struct SceneLoad {
    std::string sceneName;             ///< the scene being loaded
    bool allowSceneActivation = true;  ///< the load may activate the new scene
    bool isDone = false;               ///< the new scene is active
    float progress = 0.0f;             ///< 0.9 while held back, 1 when done
};

/// The process-wide scene list and frame driver.
class SceneManager {
  public:
    using Recipe = std::function<void(Scene&)>;

    /// Registers a scene recipe under a name; its build index is its registration order.
    static void registerScene(const std::string& name, Recipe recipe);
    /// True when a scene of that name is registered.
    static bool hasScene(const std::string& name);
    /// Registered scene names in build order.
    static std::vector<std::string> sceneNames();

    /// The active scene, or null before the first load.
    static Scene* activeScene();
    /// The scene holding objects that survive loads (always there).
    static Scene& persistentScene();

    /// Replaces the active scene now with a fresh build of the named scene; false for an unknown name.
    static bool loadSceneNow(const std::string& name);
    /// Loads the named scene at the end of this frame; false for an unknown name (logged).
    static bool loadScene(const std::string& name);
    /// Loads by build index at the end of this frame.
    static bool loadScene(int buildIndex);
    /// Starts a load whose activation may be held back; null for an unknown name (logged).
    static std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
    /// Marks a root object to survive scene loads (it moves into the persistent scene).
    static void dontDestroyOnLoad(GameObject& obj);

    /// Raised after a new scene has been built and activated.
    static Event<Scene&>& sceneLoaded();

    /// One frame of realSeconds: starts, fixed steps, frame hooks, routines, after-update hooks,
    /// end of frame, then pending scene activation. Rendering is separate (render()).
    static void tick(float realSeconds);
    /// Draws the active scene, then the persistent one over it.
    static void render();
    /// Pause or resume hooks in every scene.
    static void applicationPause(bool paused);
    /// Quit hooks in every scene.
    static void applicationQuit();

    /// Finds the first active object with a name, in the active then the persistent scene.
    static GameObject* find(const std::string& name);
    /// Finds the first component of type T, in the active then the persistent scene.
    template <class T>
    static T* findObjectOfType(bool includeInactive = false) {
        if (Scene* s = activeScene())
            if (T* t = s->findObjectOfType<T>(includeInactive)) return t;
        return persistentScene().findObjectOfType<T>(includeInactive);
    }
    /// Every component of type T, in the active then the persistent scene.
    template <class T>
    static std::vector<T*> findObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        if (Scene* s = activeScene()) out = s->findObjectsOfType<T>(includeInactive);
        auto more = persistentScene().findObjectsOfType<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
        return out;
    }

    /// Destroys every scene and forgets the pending load (the recipes stay registered).
    static void shutdown();
    /// shutdown() and forget the recipes too (tests).
    static void reset();
};

/// Shorthand for destroying an object at the end of the frame.
void destroy(GameObject& obj);
/// Shorthand for destroying an object after a delay in game seconds.
void destroy(GameObject& obj, float delaySeconds);
/// Shorthand for destroying a component at the end of the frame.
void destroy(Component& c);

}  // namespace wb
