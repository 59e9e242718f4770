/*
 * Holds the scene recipes, the active scene, the persistent scene and one pending load in a single
 * static State, and drives both scenes through the frame. Each phase runs on the active scene and
 * then on the persistent one before the next phase begins. A requested load is carried out at the
 * end of tick, after endOfFrame, by destroying the active scene and building the new one from its
 * recipe. Objects given to dontDestroyOnLoad move to the persistent scene and so outlive the
 * change.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace wb {
namespace {

struct Entry {
    std::string name;
    SceneManager::Recipe recipe;
};

struct State {
    std::vector<Entry> recipes;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::shared_ptr<SceneLoad> pending;
    Event<Scene&> loaded;
};

State& state() {
    static State s;
    return s;
}

// The position found here doubles as the scene's build index; -1 means the name is not registered.
int indexOf(const std::string& name) {
    auto& r = state().recipes;
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) return static_cast<int>(i);
    return -1;
}

void activate(int index) {
    State& s = state();
    // The old scene goes first, so its controllers let go of statics before the new ones take them.
    s.active.reset();
    auto scene = std::make_unique<Scene>(s.recipes[static_cast<std::size_t>(index)].name, index);
    Scene* raw = scene.get();
    // Stored before the recipe runs, so activeScene() already gives the new scene to the recipe
    // and to the awake hooks.
    s.active = std::move(scene);
    // Set before building as well, so the recipe and awake hooks do not run under the previous
    // scene's step.
    Time::setFixedDeltaTime(raw->fixedDeltaTime());
    raw->build([&] { s.recipes[static_cast<std::size_t>(index)].recipe(*raw); });
    // A recipe may change its fixed step while it builds.
    Time::setFixedDeltaTime(raw->fixedDeltaTime());
    // Listeners are called after the build has flushed its awake and enable hooks, but before the
    // scene's first runStarts.
    s.loaded.invoke(*raw);
}

}  // namespace

void SceneManager::registerScene(const std::string& name, Recipe recipe) {
    int i = indexOf(name);
    // Registering a known name swaps its recipe and keeps its index.
    if (i >= 0)
        state().recipes[static_cast<std::size_t>(i)].recipe = std::move(recipe);
    else
        state().recipes.push_back({name, std::move(recipe)});
}

bool SceneManager::hasScene(const std::string& name) {
    return indexOf(name) >= 0;
}

std::vector<std::string> SceneManager::sceneNames() {
    std::vector<std::string> out;
    for (auto& e : state().recipes)
        out.push_back(e.name);
    return out;
}

Scene* SceneManager::activeScene() {
    return state().active.get();
}

Scene& SceneManager::persistentScene() {
    State& s = state();
    if (!s.persistent) s.persistent = std::make_unique<Scene>("Persistent", -1);
    return *s.persistent;
}

// The active scene is destroyed inside this call, so it must not be made from a hook or routine of
// that scene.
bool SceneManager::loadSceneNow(const std::string& name) {
    int i = indexOf(name);
    if (i < 0) {
        Log::error("scene '" + name + "' is not in the scene list");
        return false;
    }
    activate(i);
    return true;
}

// True means the request was queued; the scene changes at the end of a tick.
bool SceneManager::loadScene(const std::string& name) {
    return loadSceneAsync(name) != nullptr;
}

bool SceneManager::loadScene(int buildIndex) {
    auto& r = state().recipes;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(r.size())) {
        Log::error("scene index " + std::to_string(buildIndex) + " is not in the scene list");
        return false;
    }
    return loadScene(r[static_cast<std::size_t>(buildIndex)].name);
}

// The caller can hold the change back by clearing allowSceneActivation on the result; tick then
// keeps progress at 0.9 until it is set again.
std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(const std::string& name) {
    if (indexOf(name) < 0) {
        Log::error("scene '" + name + "' is not in the scene list");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoad>();
    op->sceneName = name;
    // A newer request replaces one that has not activated yet.
    state().pending = op;
    return op;
}

void SceneManager::dontDestroyOnLoad(GameObject& obj) {
    Scene& p = persistentScene();
    if (&obj.scene() == &p) return;
    obj.scene().moveObjectTo(obj, p);
}

Event<Scene&>& SceneManager::sceneLoaded() {
    return state().loaded;
}

void SceneManager::tick(float realSeconds) {
    State& s = state();
    Time::beginFrame(realSeconds);
    Scene& p = persistentScene();
    // Looks at s.active anew for each phase instead of keeping a pointer from the start of the
    // tick.
    auto each = [&](auto fn) {
        if (s.active) fn(*s.active);
        fn(p);
    };
    while (Time::beginFixedStep()) {
        each([](Scene& sc) { sc.fixedStep(); });
        Time::endFixedStep();
    }
    each([](Scene& sc) { sc.update(); });
    each([](Scene& sc) { sc.runRoutines(); });
    each([](Scene& sc) { sc.lateUpdate(); });
    each([](Scene& sc) { sc.endOfFrame(); });

    if (s.pending) {
        auto op = s.pending;
        if (op->allowSceneActivation) {
            // Emptied before activating, so a load requested by the recipe or a loaded listener is
            // kept for the next tick; op keeps this request alive meanwhile.
            s.pending.reset();
            int i = indexOf(op->sceneName);
            if (i >= 0) activate(i);
            op->progress = 1.0f;
            op->isDone = true;
        } else {
            op->progress = 0.9f;
        }
    }
}

void SceneManager::render() {
    State& s = state();
    if (s.active) s.active->render();
    persistentScene().render();
}

void SceneManager::applicationPause(bool paused) {
    State& s = state();
    if (s.active) s.active->applicationPause(paused);
    persistentScene().applicationPause(paused);
}

void SceneManager::applicationQuit() {
    State& s = state();
    if (s.active) s.active->applicationQuit();
    persistentScene().applicationQuit();
}

GameObject* SceneManager::find(const std::string& name) {
    if (Scene* s = activeScene())
        if (GameObject* g = s->find(name)) return g;
    return persistentScene().find(name);
}

void SceneManager::shutdown() {
    State& s = state();
    s.pending.reset();
    // The active scene goes first, so its teardown hooks can still reach the persistent one.
    s.active.reset();
    s.persistent.reset();
}

void SceneManager::reset() {
    shutdown();
    // Cleared after shutdown, because the teardown hooks of the scenes may still look up scene
    // names.
    state().recipes.clear();
    state().loaded.clear();
}

// Goes through the scene that holds the object now, which may not be the one that created it.
void destroy(GameObject& obj) {
    obj.scene().destroy(obj);
}
void destroy(GameObject& obj, float delaySeconds) {
    obj.scene().destroy(obj, delaySeconds);
}
void destroy(Component& c) {
    c.scene().destroy(c);
}

}  // namespace wb
