// A game object: a name, a tag, a layer, an active switch, a transform and its components. Created and
// owned by a scene; destroyed at the end of the frame in which destroy was asked for.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace wb {

class Scene;

/// A scene object. Create with Scene::createObject or a Template.
class GameObject : public Object {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    /// The object's name.
    const std::string& name() const { return name_; }
    /// Renames the object.
    void setName(std::string n) { name_ = std::move(n); }
    /// The designer tag ("Untagged" by default).
    const std::string& tag() const { return tag_; }
    /// Sets the tag.
    void setTag(std::string t) { tag_ = std::move(t); }
    /// True when the tag equals t.
    bool compareTag(const std::string& t) const { return tag_ == t; }
    /// Physics and rendering layer, 0..31.
    int layer() const { return layer_; }
    /// Sets the layer (clamped to 0..31).
    void setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    /// The object's own active switch.
    bool activeSelf() const { return activeSelf_; }
    /// True when this object and all its ancestors are active.
    bool activeInHierarchy() const;
    /// Switches the object on or off; hooks run on the whole subtree whose activity changes.
    void setActive(bool active);

    /// The transform (always present).
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    /// The owning scene.
    Scene& scene() const { return *scene_; }
    /// True once destroy has been asked for this object or an ancestor.
    bool destroyPending() const;

    /// Adds a component constructed from args; returns it. Its awake runs now, or when the object
    /// first becomes active, or at the end of the template or scene recipe being built.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), Component::hooksOf<T>());
        return ref;
    }
    /// The first component of type T (or derived), or null.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    /// True when a component of type T is found; stores it in out.
    template <class T>
    bool tryGetComponent(T*& out) const {
        out = getComponent<T>();
        return out != nullptr;
    }
    /// Every component of type T on this object.
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        return out;
    }
    /// The first T on this object or its descendants (depth first); inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (T* t = ch->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// Every T on this object and its descendants (depth first).
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    /// The first T on this object or its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    /// All components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Asks for this object (and its children) to be destroyed at the end of the frame.
    void destroy();

    /// Engine use: reacts to a change of parent that may have changed activity.
    void hierarchyActivationChanged(bool wasActiveInHierarchy);

  private:
    friend class Scene;
    friend class Component;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        for (Transform* ch : transform_.children())
            ch->gameObject().collectInChildren(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> c, unsigned hooks);
    void applyActivation(bool active);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool removed_ = false;  // torn down this frame; deleted when the scene compacts
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace wb
