// The marker a pooled template carries: how many copies its pool starts with, and which pool a copy
// was taken from.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/core/Pool.h"

namespace Core::Utilities {

/// Marks an object as poolable by the pool manager.
class Poolable : public wb::Component {
  public:
    /// Copies a template's pool makes when it is created (designer data).
    int initialPoolCapacity = 10;
    /// The pool this copy was taken from; set by PoolManager::GetPoolable, null otherwise.
    Pool<wb::Ref<Poolable>>* pool = nullptr;

    /// Moves back under the pool manager (keeping local placement) and returns to its pool.
    virtual void Repool();

    /// Repools obj when it was taken from a pool and a pool manager exists; destroys it otherwise.
    static void TryPool(wb::GameObject& obj);
    /// A copy of template_ from its pool when a pool manager exists and the template is poolable;
    /// otherwise a fresh copy. Null only when the template cannot be copied at all.
    static wb::GameObject* TryGetPoolable(const wb::Template& template_);
};

}  // namespace Core::Utilities
