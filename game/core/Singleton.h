// The one-instance base of scene-wide services: the first instance wins and a later duplicate removes
// its own object at creation.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Core::Utilities {

/// Base of a component of which one live instance is kept in a static.
template <class T>
class Singleton : public wb::Component {
  public:
    /// The live instance, or null (a destroyed instance counts as absent).
    static T* instance() { return instance_.get(); }
    /// Replaces the instance.
    static void setInstance(T* value) { instance_ = wb::Ref<T>(value); }
    /// True when the instance refers to a live object.
    static bool instanceExists() { return instance_.get() != nullptr; }

    /// Becomes the instance, or destroys its own object when one already exists.
    void awake() override {
        if (instanceExists()) {
            gameObject().destroy();
            return;
        }
        instance_ = wb::Ref<T>(static_cast<T*>(this));
    }
    /// Clears the instance if it is this one.
    void onDestroy() override {
        if (instance_.get() == static_cast<T*>(this)) instance_.reset();
    }

  private:
    static inline wb::Ref<T> instance_;
};

}  // namespace Core::Utilities
