/*
 * Carries a scene's objects and components through awake, enable, start, the frame hooks, routines
 * and destruction. A destroy request only sets a flag and queues a Ref; endOfFrame later runs the
 * teardown hooks, marks things removed_ and has compact free them. Hooks can add components,
 * routines or further requests while they run, so work queues are swapped into a local list before
 * being walked, and the frame phases walk their vectors by index.
 */
#include "engine/core/Scene.h"

#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace wb {
namespace {
RoutineId g_nextRoutine = 0;  // ids stay unique when routines move between scenes
}

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    clear();
    // An entry holds a bare handle that frees nothing by itself, so frames that clear() did not
    // erase must be destroyed here.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // Systems go last, newest first, after every object has left them.
    while (!systems_.empty())
        systems_.pop_back();
}

// A parent from another scene is refused with a log entry, but the object is still created and
// returned as a root.
GameObject& Scene::createObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& g = *objects_.back();
    if (parent) {
        if (&parent->gameObject().scene() == this) {
            g.transform_.parent_ = parent;
            parent->children_.push_back(&g.transform_);
        } else {
            Log::error("an object cannot be parented to an object of another scene");
        }
    }
    return g;
}

GameObject* Scene::instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent, bool worldPlacement) {
    if (!t.state_) {
        Log::error("cannot copy an empty template");
        return nullptr;
    }
    GameObject* root = nullptr;
    // Awake and enable hooks are held back until this build ends, so they see the object complete
    // and already placed. Inside another build they wait for the outer one.
    build([&] {
        root = &createObject(t.state_->name, parent);
        if (t.state_->recipe) t.state_->recipe(*root);
        // Without worldPlacement the position and rotation arguments are ignored and the root
        // keeps what the recipe gave it.
        if (worldPlacement) {
            // Rotation first: the recipe may have set a local scale the position must not care about.
            root->transform().setRotation(rotation * root->transform().localRotation());
            root->transform().setPosition(position);
        }
    });
    return root;
}

// Outside a build the hooks run before this returns, but only on an active object; on an inactive
// one awake is not called here.
void Scene::registerComponent(Component& c) {
    components_.push_back(&c);
    if (constructing_ > 0) {
        c.awaitingConstruction_ = true;
        pendingAwake_.push_back(&c);
        return;
    }
    if (c.owner_->activeInHierarchy()) {
        awaken(c);
        // Everything is tested again because awake itself may have disabled, enabled or destroyed
        // the component or switched its object off.
        if (c.enabled_ && !c.live_ && !c.destroyPending_ && c.owner_->activeInHierarchy()) enableComponent(c);
    }
}

void Scene::flushConstruction() {
    std::vector<Component*> list;
    // The batch is taken out first, so a build started by one of the hooks below flushes its own
    // list and not this one.
    list.swap(pendingAwake_);
    // The whole batch is unmarked before the first awake, so no hook finds a neighbour from the
    // same batch still marked as waiting.
    for (Component* c : list)
        c->awaitingConstruction_ = false;
    for (Component* c : list) {
        if (c->destroyPending_ || c->removed_) continue;
        if (!c->owner_->activeInHierarchy()) continue;
        if (!c->awoken_) awaken(*c);
        if (c->enabled_ && !c->live_ && !c->destroyPending_ && c->owner_->activeInHierarchy())
            enableComponent(*c);
    }
}

void Scene::awaken(Component& c) {
    // destroyNow and destroyComponentNow read this flag: onDestroy is called only on components
    // whose awake was called.
    c.awoken_ = true;
    c.awake();
}

void Scene::enableComponent(Component& c) {
    c.live_ = true;
    c.onEnable();
    // The component may have moved to another scene in its own hooks: queue it where it lives now.
    if (!c.started_) c.owner_->scene().pendingStart_.push_back(Ref<Component>(c));
}

void Scene::disableComponent(Component& c) {
    c.live_ = false;
    c.onDisable();
}

// Only the object's own flag is set here. Its components are flagged in destroyNow, so they still
// get their hooks for the rest of the frame.
void Scene::destroy(GameObject& obj) {
    if (obj.destroyPending_) return;
    obj.destroyPending_ = true;
    pendingDestroyObjects_.push_back(Ref<GameObject>(obj));
}

void Scene::destroy(Component& c) {
    if (c.destroyPending_) return;
    c.destroyPending_ = true;
    pendingDestroyComponents_.push_back(Ref<Component>(c));
}

void Scene::destroy(GameObject& obj, float delaySeconds) {
    if (delaySeconds <= 0) {
        destroy(obj);
        return;
    }
    // The object is not flagged yet and behaves normally until it is due. A delay of 2 asked for
    // at time 5 is met by the first endOfFrame at time 7 or later.
    delayedDestroy_.push_back({Ref<GameObject>(obj), Time::time() + delaySeconds});
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    // Removed objects stay in the list until compact runs, so a call from a teardown hook has to
    // skip them.
    for (auto& o : objects_)
        if (!o->removed_) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->removed_ && !o->transform_.parent()) out.push_back(o.get());
    return out;
}

GameObject* Scene::find(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->removed_ && o->name_ == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Scene::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->removed_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// Called ahead of the fixed and frame hooks so that start comes before a component's first update
// of either kind. Entries left after 16 passes stay queued for the next call.
void Scene::runStarts() {
    // A start hook may enable more components; they start in the same pass, bounded against loops.
    for (int pass = 0; pass < 16 && !pendingStart_.empty(); ++pass) {
        std::vector<Ref<Component>> list;
        list.swap(pendingStart_);
        for (auto& ref : list) {
            Component* c = ref.get();
            // A component disabled before its start is dropped here; enableComponent queues it
            // again when it is next enabled.
            if (!c || c->started_ || !c->live_ || c->destroyPending_) continue;
            c->started_ = true;
            c->start();
        }
    }
}

void Scene::fixedStep() {
    runStarts();
    // The count is taken before the loop, so components added by a hook are not visited in this
    // pass.
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if ((c->hooks_ & Component::kFixedUpdate) && c->live_ && c->started_ && !c->destroyPending_)
            c->fixedUpdate();
    }
    // Systems step after the hooks, so they work on what fixedUpdate has just set.
    float dt = Time::fixedDeltaTime();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->fixedStep(dt);
}

void Scene::update() {
    runStarts();
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if ((c->hooks_ & Component::kUpdate) && c->live_ && c->started_ && !c->destroyPending_) c->update();
    }
    float dt = Time::deltaTime();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->frame(dt);
}

void Scene::runRoutines() {
    // Routines added while this pass runs lie beyond n and are first stepped in the next frame.
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        if (routines_[i].stopped) continue;
        Component* owner = routines_[i].owner.get();
        // An inactive object ends its routines for good; they do not resume when it is switched on
        // again. Disabling only the component is not tested here and does not stop them.
        if (!owner || owner->destroyPending_ || !owner->owner_->activeInHierarchy()) {
            routines_[i].stopped = true;
            continue;
        }
        // Marks the frame as executing, so an endOfFrame reached from inside the routine does not
        // destroy it under its own feet.
        routines_[i].running = true;
        Routine::Handle h = routines_[i].handle;
        bool done = stepRoutine(h);
        // The vector may have grown while the routine ran.
        routines_[i].running = false;
        if (done) routines_[i].stopped = true;
    }
    // Erasing waits until the loop is over, because it would shift the entries that the indices
    // refer to.
    std::erase_if(routines_, [](RoutineEntry& r) {
        if (!r.stopped || r.running) return false;
        if (r.handle) r.handle.destroy();
        return true;
    });
}

// Starts are not run here, so a component enabled during update or by a routine gets its first
// lateUpdate in the next frame.
void Scene::lateUpdate() {
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if ((c->hooks_ & Component::kLateUpdate) && c->live_ && c->started_ && !c->destroyPending_)
            c->lateUpdate();
    }
    float dt = Time::deltaTime();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->lateFrame(dt);
}

void Scene::render() {
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->render();
}

RoutineId Scene::addRoutine(Component& owner, Routine routine) {
    // Returning here also frees the coroutine, since routine still owns its frame.
    if (!owner.owner_->activeInHierarchy()) {
        Log::warning("a routine cannot start on an inactive object: " + owner.owner_->name());
        return 0;
    }
    Routine::Handle h = routine.release();
    // Incremented before use, so the first id is 1 and 0 is left to mean that nothing was started.
    RoutineId id = ++g_nextRoutine;
    bool done = startRoutineHandle(h);
    // A routine that finishes without waiting never enters routines_; its id is still returned,
    // and stopRoutine finds nothing for it.
    if (done) {
        h.destroy();
        return id;
    }
    routines_.push_back({id, Ref<Component>(owner), h});
    return id;
}

// Only marks the entry, so a routine may stop itself; the frame is destroyed in the clean-up of
// runRoutines or endOfFrame.
void Scene::stopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id) r.stopped = true;
}

void Scene::stopRoutinesOf(const Component& c) {
    for (auto& r : routines_)
        if (r.owner.id() == c.id()) r.stopped = true;
}

void Scene::collectSubtree(GameObject& obj, std::vector<GameObject*>& out) {
    out.push_back(&obj);
    for (Transform* ch : obj.transform_.children())
        collectSubtree(ch->gameObject(), out);
}

void Scene::destroyNow(GameObject& obj) {
    if (obj.removed_) return;
    std::vector<GameObject*> subtree;
    collectSubtree(obj, subtree);
    // The whole subtree is disabled before any onDestroy runs, so that hook finds the other
    // components of the subtree already disabled.
    for (GameObject* g : subtree) {
        g->destroyPending_ = true;
        for (auto& c : g->components_)
            if (c->live_) disableComponent(*c);
    }
    for (GameObject* g : subtree) {
        for (auto& c : g->components_) {
            stopRoutinesOf(*c);
            if (c->awoken_ && !c->removed_) c->onDestroy();
            c->removed_ = true;
            c->destroyPending_ = true;
        }
    }
    for (GameObject* g : subtree)
        g->removed_ = true;
    // Only the top of the subtree is unhooked, from a parent that may survive; the links inside go
    // away with the objects.
    obj.transform_.detachFromParent();
    needsCompact_ = true;
}

void Scene::destroyComponentNow(Component& c) {
    // destroyNow has already marked components of a destroyed object, so one that was also queued
    // by itself is not torn down twice.
    if (c.removed_) return;
    if (c.live_) disableComponent(c);
    stopRoutinesOf(c);
    if (c.awoken_) c.onDestroy();
    c.removed_ = true;
    needsCompact_ = true;
}

void Scene::endOfFrame() {
    if (!delayedDestroy_.empty()) {
        double now = Time::time();
        std::vector<DelayedDestroy> due;
        std::erase_if(delayedDestroy_, [&](DelayedDestroy& d) {
            if (!d.target) return true;
            if (d.at > now) return false;
            due.push_back(d);
            return true;
        });
        // Due objects join the pending queue and so are destroyed in the loop below, in this same
        // frame. An object that has moved goes to the queue of its present scene.
        for (auto& d : due)
            if (GameObject* g = d.target.get()) g->scene().destroy(*g);
    }
    // Teardown hooks may ask for more destruction, which the next pass picks up. Requests left
    // after 64 passes wait for the next frame.
    for (int pass = 0; pass < 64 && (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty());
         ++pass) {
        std::vector<Ref<GameObject>> objs;
        objs.swap(pendingDestroyObjects_);
        for (auto& r : objs)
            if (GameObject* g = r.get()) g->scene().destroyNow(*g);
        std::vector<Ref<Component>> comps;
        comps.swap(pendingDestroyComponents_);
        for (auto& r : comps)
            if (Component* c = r.get()) c->owner_->scene().destroyComponentNow(*c);
    }
    // Stopped routines are freed before compact, while the objects their locals may refer to still
    // exist.
    std::erase_if(routines_, [](RoutineEntry& r) {
        if (!r.stopped || r.running) return false;
        if (r.handle) r.handle.destroy();
        return true;
    });
    compact();
}

void Scene::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    // The raw pointer lists are filtered first, since removed_ and owner_ can only be read while
    // the components still exist.
    std::erase_if(components_, [](Component* c) { return c->removed_ || c->owner_->removed_; });
    std::erase_if(pendingAwake_, [](Component* c) { return c->removed_ || c->owner_->removed_; });
    for (auto& o : objects_) {
        if (o->removed_) continue;
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->removed_; });
    }
    // Pull the dead objects out first so that their destructors see a consistent scene.
    std::vector<std::unique_ptr<GameObject>> dead;
    for (auto& o : objects_)
        if (o->removed_) dead.push_back(std::move(o));
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
    dead.clear();
}

void Scene::applicationPause(bool paused) {
    // The size is read again on every turn, so components added by a hook are visited too. A
    // component whose start has not run yet also gets the call.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->live_ && !components_[i]->destroyPending_)
            components_[i]->onApplicationPause(paused);
}

void Scene::applicationQuit() {
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->live_ && !components_[i]->destroyPending_) components_[i]->onApplicationQuit();
}

void Scene::clear() {
    // Teardown hooks may create new objects, so the scene is emptied again, up to eight times.
    // Whatever is left after that is freed without going through destroyNow.
    for (int pass = 0; pass < 8 && !objects_.empty(); ++pass) {
        for (GameObject* g : rootObjects())
            destroy(*g);
        endOfFrame();
    }
    objects_.clear();
    components_.clear();
    pendingAwake_.clear();
    pendingStart_.clear();
}

void Scene::moveObjectTo(GameObject& obj, Scene& target) {
    if (&target == this) return;
    // The whole tree moves, even when obj is a child deep inside it.
    GameObject& root = obj.transform_.root().gameObject();
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    std::unordered_set<GameObject*> moving(subtree.begin(), subtree.end());
    for (auto& o : objects_) {
        if (o && moving.count(o.get())) target.objects_.push_back(std::move(o));
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
    std::vector<Component*> movedComps;
    std::erase_if(components_, [&](Component* c) {
        if (!moving.count(c->owner_)) return false;
        movedComps.push_back(c);
        return true;
    });
    for (GameObject* g : subtree)
        g->scene_ = &target;
    // Components keep their awoken, live and started state, so awake and onEnable are not
    // repeated. One still waiting for start is queued in the target, and the old scene's entry
    // does nothing once started_ is set.
    for (Component* c : movedComps) {
        target.components_.push_back(c);
        if (c->live_ && !c->started_) target.pendingStart_.push_back(Ref<Component>(*c));
    }
    std::erase_if(routines_, [&](RoutineEntry& r) {
        Component* c = r.owner.get();
        if (!c || !moving.count(c->owner_)) return false;
        target.routines_.push_back(r);
        return true;
    });
    // Told last, when objects, components and routines are all listed in the target and scene_
    // points there.
    for (Component* c : movedComps)
        c->onSceneMoved(*this, target);
}

}  // namespace wb
